#pragma once
// Windows-side tests that start democlient.exe: where the build put it (beside the
// test programs' folders), a private folder for copies of it and their logs, and
// its log read back (the start line with its window, the window and affinity lines
// it writes as they change).

#include <windows.h>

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

  // Remembers a process or window started elsewhere, so that it is ended with this object.
  void own(DWORD pid) {
    if (HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid)) processes_.push_back(p);
  }
  void own(HWND window) { windows_.push_back(window); }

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
  // The window of the client that writes log, once it has started; null if it never does.
  static HWND window(const std::string& log) {
    unsigned long long hwnd = 0;
    // Activation and focus lines may come first: the window gets them while it is made.
    eventually([&] {
      for (const std::string& line : lines(log)) {
        if (std::sscanf(line.c_str(), "start hwnd=%llx", &hwnd) == 1) return true;
      }
      return false;
    });
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(hwnd));
  }

 private:
  std::string exe_;
  std::string dir_;
  std::vector<HANDLE> processes_;
  std::vector<HWND> windows_;
};
