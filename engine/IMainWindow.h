#pragma once
// What the engine asks of the program's main window: its handle, for the
// bring-to-front hotkey, and its command line, which runs the start-up command as
// if the user had typed it.

#include "platform/IWindows.h"

class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  virtual WindowHandle handle() const = 0;
  virtual void runCommandLine(const char* text) = 0;
};
