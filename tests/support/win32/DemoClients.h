#pragma once
// Windows-side tests that start democlient.exe: where the build put it (beside the
// test programs' folders), a private folder for copies of it and their logs, and
// its log read back (the start line with its window and process, the window and
// affinity lines it writes as they change). Every client ends with this object:
// those it started or was told of, those whose start line names them, and any
// still running a program from its folder (a client the engine launched whose
// window was never found).

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <string>
#include <vector>

#include "tests/support/TestWait.h"

class DemoClients {
 public:
  DemoClients() {
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder(self);
    folder.resize(folder.find_last_of('\\'));
    // Test programs live two folders below the build tree: <build>\tests\<kind>\.
    exe_ = folder + "\\..\\..\\app\\democlient.exe";
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    char name[64];
    std::snprintf(name, sizeof name, "vantrell-demo-%lu-%lu", GetCurrentProcessId(), GetTickCount());
    dir_ = std::string(temp) + name;
    CreateDirectoryA(dir_.c_str(), nullptr);
  }
  ~DemoClients() {
    // The clients end with this object: whatever a test left running is closed.
    for (HWND w : windows_) PostMessageA(w, WM_CLOSE, 0, 0);
    for (const std::string& log : logs_) {
      if (const Started s = startedNow(log); s.pid) own(s.pid);
    }
    for (DWORD pid : runningFromHere()) own(pid);
    for (HANDLE p : processes_) {
      if (WaitForSingleObject(p, 5000) != WAIT_OBJECT_0) TerminateProcess(p, 1);
      WaitForSingleObject(p, 5000);
      CloseHandle(p);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  DemoClients(const DemoClients&) = delete;
  DemoClients& operator=(const DemoClients&) = delete;

  const std::string& exe() const { return exe_; }
  const std::string& dir() const { return dir_; }
  std::string file(const std::string& name) const { return dir_ + "\\" + name; }
  bool exists() const { return GetFileAttributesA(exe_.c_str()) != INVALID_FILE_ATTRIBUTES; }
  // exists(), saying where it was looked for when it is not there.
  bool found() const {
    if (exists()) return true;
    std::printf("democlient.exe not found at %s\n", exe_.c_str());
    return false;
  }

  // A folder under dir() (with the folders above it).
  std::string folder(const std::string& relative) {
    std::error_code ec;
    std::filesystem::create_directories(file(relative), ec);
    return file(relative);
  }
  // A copy of democlient.exe under dir() as relative (folders made as needed).
  std::string copy(const std::string& relative) {
    const std::string to = file(relative);
    folder(relative.substr(0, relative.find_last_of('\\')));
    CopyFileA(exe_.c_str(), to.c_str(), FALSE);
    return to;
  }

  // Starts democlient.exe with a title and a log ("x y width height" in place, or
  // its own place); false when it cannot be started.
  bool start(const std::string& title, const std::string& log, const std::string& place = "") {
    std::string line = "\"" + exe_ + "\" \"" + title + "\" \"" + log + "\"" + (place.empty() ? "" : " " + place);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    own(pi.dwProcessId);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
  }

  // Remembers a process or window started elsewhere, so that it is ended with this object.
  void own(DWORD pid) {
    if (HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid)) processes_.push_back(p);
  }
  void own(HWND window) { windows_.push_back(window); }
  // A client started elsewhere that writes log: its process is ended with this
  // object once its start line names it, even when its window was never found.
  void expect(const std::string& log) { logs_.push_back(log); }

  struct Started {
    HWND window = nullptr;
    DWORD pid = 0;
  };
  // What the start line of the client that writes log names, once it has started;
  // nothing if it never does.
  static Started started(const std::string& log) {
    Started s;
    eventually([&] { return (s = startedNow(log)).pid != 0; });
    return s;
  }
  // What the start line names now (nothing before it is written).
  static Started startedNow(const std::string& log) {
    Started s;
    for (const std::string& line : lines(log)) {
      unsigned long long hwnd = 0;
      unsigned long pid = 0;
      if (std::sscanf(line.c_str(), "start hwnd=%llx pid=%lu", &hwnd, &pid) == 2) {
        s.window = reinterpret_cast<HWND>(static_cast<uintptr_t>(hwnd));
        s.pid = pid;
        break;
      }
    }
    return s;
  }
  // The processes that run a program from this object's folder.
  std::vector<DWORD> runningFromHere() const {
    std::vector<DWORD> out;
    HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (all == INVALID_HANDLE_VALUE) return out;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(all, &entry); more; more = Process32Next(all, &entry)) {
      HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
      if (!p) continue;
      char path[MAX_PATH] = {};
      DWORD size = MAX_PATH;
      if (QueryFullProcessImageNameA(p, 0, path, &size) && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path,
                                                                           static_cast<int>(dir_.size()), dir_.c_str(),
                                                                           static_cast<int>(dir_.size())) == CSTR_EQUAL) {
        out.push_back(entry.th32ProcessID);
      }
      CloseHandle(p);
    }
    CloseHandle(all);
    return out;
  }

  static std::vector<std::string> lines(const std::string& log) {
    std::vector<std::string> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  static bool saw(const std::string& log, const std::string& line) {
    for (const std::string& l : lines(log)) {
      if (l == line) return true;
    }
    return false;
  }
  // The window of the client that writes log, once it has started; null if it never
  // does. (Activation and focus lines may come first: the window gets them while it
  // is made.)
  static HWND window(const std::string& log) { return started(log).window; }

 private:
  std::string exe_;
  std::string dir_;
  std::vector<HANDLE> processes_;
  std::vector<HWND> windows_;
  std::vector<std::string> logs_;
};
