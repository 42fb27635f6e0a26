#pragma once
// The real machine: every Win32 backend wired into one Platform, for the program
// and for the Windows-side tests and measurements that run the engine for real.

#include "platform/Platform.h"
#include "platform/win32/Win32Input.h"
#include "platform/win32/Win32Processes.h"
#include "platform/win32/Win32Secrets.h"
#include "platform/win32/Win32Sound.h"
#include "platform/win32/Win32System.h"
#include "platform/win32/Win32Windows.h"

class Win32Platform {
 public:
  Win32Platform() : platform{&windows, &input, &system, &secrets, &sound, &processes} {}
  // The platform points into this object: it never moves.
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  Win32Windows windows;
  Win32Input input;
  Win32System system;
  Win32Secrets secrets;
  Win32Sound sound;
  Win32Processes processes;
  Platform platform;
};
