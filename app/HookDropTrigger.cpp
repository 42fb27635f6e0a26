#include "app/HookDropTrigger.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/Win32Input.h"

HookDropTrigger::HookDropTrigger(std::string path) : path_(std::move(path)), thread_([this] { watch(); }) {}

HookDropTrigger::~HookDropTrigger() {
  stop_ = true;
  thread_.join();
}

void HookDropTrigger::watch() {
  while (!stop_) {
    if (GetFileAttributesA(path_.c_str()) != INVALID_FILE_ATTRIBUTES && DeleteFileA(path_.c_str())) {
      Win32Input::drop_keyboard_hook();
      std::printf("test: the keyboard hook was taken away\n");
      std::fflush(stdout);
    }
    Sleep(kPollMs);
  }
}
