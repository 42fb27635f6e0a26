#include "platform/win32/Win32Processes.h"

#include <windows.h>

#include <vector>

namespace {

HANDLE handle_of(uintptr_t h) { return reinterpret_cast<HANDLE>(h); }

}  // namespace

bool Win32Processes::create_process(const ProcessStart& start, ProcessInfo& out) {
  // CreateProcessA may write into the command line: it gets a copy of its own.
  std::vector<char> line(start.commandLine.begin(), start.commandLine.end());
  line.push_back('\0');
  STARTUPINFOA info{};
  info.cb = sizeof info;
  if (start.placed) {
    info.dwFlags = STARTF_USESHOWWINDOW | STARTF_USESIZE | STARTF_USEPOSITION;
    info.wShowWindow = SW_SHOWNORMAL;
    info.dwX = static_cast<DWORD>(start.x);
    info.dwY = static_cast<DWORD>(start.y);
    info.dwXSize = static_cast<DWORD>(start.width);
    info.dwYSize = static_cast<DWORD>(start.height);
  }
  PROCESS_INFORMATION pi{};
  const char* folder = start.folder.empty() ? nullptr : start.folder.c_str();
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &info, &pi)) {
    return false;
  }
  CloseHandle(pi.hThread);
  out.handle = reinterpret_cast<uintptr_t>(pi.hProcess);
  out.id = pi.dwProcessId;
  return true;
}

uint32_t Win32Processes::wait_for_input_idle(uintptr_t process, uint32_t ms) {
  return WaitForInputIdle(handle_of(process), ms);
}

uintptr_t Win32Processes::open_process(uint32_t id, uint32_t access) {
  return reinterpret_cast<uintptr_t>(OpenProcess(access, FALSE, id));
}

bool Win32Processes::process_affinity(uintptr_t process, uint64_t& processMask, uint64_t& systemMask) {
  DWORD_PTR p = 0, s = 0;
  if (!GetProcessAffinityMask(handle_of(process), &p, &s)) return false;
  processMask = p;
  systemMask = s;
  return true;
}

bool Win32Processes::set_process_affinity(uintptr_t process, uint64_t mask) {
  return SetProcessAffinityMask(handle_of(process), static_cast<DWORD_PTR>(mask)) != FALSE;
}

void Win32Processes::close_handle(uintptr_t handle) {
  if (handle) CloseHandle(handle_of(handle));
}

std::string Win32Processes::last_error_text() {
  const DWORD code = GetLastError();
  char* text = nullptr;
  const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                 reinterpret_cast<LPSTR>(&text), 0, nullptr);
  std::string out = n && text ? std::string(text, n) : std::string();
  if (text) LocalFree(text);
  return out;
}
