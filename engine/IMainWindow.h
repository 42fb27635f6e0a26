#pragma once
// What the engine asks of the program's main window: its handle, for the
// bring-to-front hotkey, and its command line, which runs the start-up command as
// if the user had typed it. This class is also the engine's default before a main
// window is attached: no handle, and nothing runs.

#include "platform/IWindows.h"

class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  virtual WindowHandle handle() const { return 0; }
  virtual void runCommandLine(const char* text) {}
};
