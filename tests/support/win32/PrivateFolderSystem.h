#pragma once
// The real system for Windows-side tests, with the program's folder (where the
// settings file lives) moved to a private temporary folder of this test process.

#include <windows.h>

#include <string>

#include "platform/win32/Win32System.h"

class PrivateFolderSystem : public Win32System {
 public:
  // A fresh folder named after the test (and the process, so parallel runs differ).
  explicit PrivateFolderSystem(const std::string& name) {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    folder_ = std::string(base) + "vantrell-" + name + "-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
  }
  ~PrivateFolderSystem() override {
    DeleteFileA(file("vantrell.ini").c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  std::string executable_folder() override { return folder_; }
  std::string file(const char* name) const { return folder_ + "\\" + name; }

 private:
  std::string folder_;
};
