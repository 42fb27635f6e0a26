#include "platform/win32/Win32System.h"

#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <cstring>
#include <vector>

namespace {

BOOL CALLBACK collect_monitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  auto* list = reinterpret_cast<std::vector<MonitorInfo>*>(data);
  MONITORINFOEXA info;
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  MonitorInfo m;
  m.id = static_cast<uint16_t>(list->size());
  m.handle = reinterpret_cast<uintptr_t>(monitor);
  if (GetMonitorInfoA(monitor, &info)) {
    m.rect = KaRect{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right,
                    info.rcMonitor.bottom};
    m.work = KaRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    m.flags = info.dwFlags;
    static_assert(sizeof m.device == sizeof info.szDevice);
    std::memcpy(m.device, info.szDevice, sizeof m.device);
    m.device[sizeof m.device - 1] = '\0';
  }
  list->push_back(m);
  return TRUE;
}

bool query_string(HKEY root, const std::string& key, const std::string& value, REGSAM view,
                  std::string& out) {
  HKEY handle;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &handle) != ERROR_SUCCESS)
    return false;
  DWORD type = 0, size = 0;
  bool ok =
      RegQueryValueExA(handle, value.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ);
  std::vector<char> data(size + 1, '\0');
  ok = ok && RegQueryValueExA(handle, value.c_str(), nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &size) == ERROR_SUCCESS;
  RegCloseKey(handle);
  if (!ok) return false;
  // The stored text need not end in a NUL: the extra byte makes sure it does.
  data[std::min<size_t>(size, data.size() - 1)] = '\0';
  out = data.data();
  return true;
}

// The program's own file, however long its path; empty when it cannot be read.
std::string program_path() {
  std::vector<char> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::string();
    if (n < path.size()) return std::string(path.data(), n);
    if (path.size() >= 32768) return std::string();
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::string Win32System::executable_folder() {
  if (have_folder_) return folder_;
  const std::string full = program_path();
  if (full.empty()) return std::string();
  const size_t cut = full.find_last_of('\\');
  folder_ = cut == std::string::npos ? std::string() : full.substr(0, cut);
  have_folder_ = true;
  return folder_;
}

std::string Win32System::program_version() {
  const std::string path = program_path();
  DWORD ignored = 0;
  const DWORD size = path.empty() ? 0 : GetFileVersionInfoSizeA(path.c_str(), &ignored);
  if (size == 0) return std::string();
  std::vector<char> block(size);
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data()) ||
      !VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &length) || length < sizeof *info ||
      info->dwSignature != VS_FFI_SIGNATURE) {
    return std::string();
  }
  char text[64];
  const unsigned build = LOWORD(info->dwFileVersionLS);
  std::snprintf(text, sizeof text, build ? "%u.%u.%u.%u" : "%u.%u.%u", HIWORD(info->dwFileVersionMS),
                LOWORD(info->dwFileVersionMS), HIWORD(info->dwFileVersionLS), build);
  return text;
}

std::string Win32System::computer_name() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  return GetComputerNameA(name, &size) ? std::string(name, size) : std::string();
}

int Win32System::system_metric(int index) { return GetSystemMetrics(index); }

std::vector<MonitorInfo> Win32System::monitors() {
  std::vector<MonitorInfo> list;
  EnumDisplayMonitors(nullptr, nullptr, collect_monitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

bool Win32System::read_registry_string(uint32_t root, const std::string& key,
                                       const std::string& value, std::string& out) {
  // The predefined roots are 32-bit numbers that the system sign-extends into handles.
  HKEY base = reinterpret_cast<HKEY>(static_cast<intptr_t>(static_cast<int32_t>(root)));
  return query_string(base, key, value, 0, out) ||
         query_string(base, key, value, KEY_WOW64_32KEY, out);
}

void Win32System::set_timer_resolution(bool fine) {
  if (fine)
    timeBeginPeriod(1);
  else
    timeEndPeriod(1);
}

uint32_t Win32System::time_ms() { return timeGetTime(); }

uint64_t Win32System::time_us() {
  static const int64_t frequency = [] {
    LARGE_INTEGER f;
    return QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 1000000;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const int64_t seconds = now.QuadPart / frequency;
  return static_cast<uint64_t>(seconds) * 1000000u +
         static_cast<uint64_t>((now.QuadPart - seconds * frequency) * 1000000 / frequency);
}

int64_t Win32System::calendar_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

// The run-time library's generator draws on the system's (RtlGenRandom); the clock
// and the process id are mixed in as well.
uint32_t Win32System::random32() {
  std::random_device device;
  return device() ^ timeGetTime() ^ (GetCurrentProcessId() * 2654435761u);
}

void Win32System::sleep_ms(uint32_t ms) { Sleep(ms); }

bool Win32System::get_system_parameter(uint32_t action, uint32_t& value) {
  UINT v = 0;
  if (!SystemParametersInfoA(action, 0, &v, 0)) return false;
  value = v;
  return true;
}

bool Win32System::set_system_parameter(uint32_t action, uint32_t value) {
  return SystemParametersInfoA(action, 0, reinterpret_cast<PVOID>(static_cast<uintptr_t>(value)),
                               SPIF_SENDCHANGE | SPIF_UPDATEINIFILE) != FALSE;
}

uintptr_t Win32System::create_instance_mutex(const std::string& name) {
  HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
  if (!h) return 0;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(h);
    return 0;
  }
  return reinterpret_cast<uintptr_t>(h);
}

void Win32System::release_instance_mutex(uintptr_t handle) {
  if (!handle) return;
  HANDLE h = reinterpret_cast<HANDLE>(handle);
  ReleaseMutex(h);
  CloseHandle(h);
}

int Win32System::message_box(const std::string& text, const std::string& caption, uint32_t flags) {
  return MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags);
}

void Win32System::post_quit_message(int code) { PostQuitMessage(code); }
