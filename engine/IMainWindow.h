#pragma once
// What the engine asks of the program's main window: its handle, for the
// bring-to-front hotkey, its command line, which runs the start-up command as if
// the user had typed it, and the requests that must run on the user-interface
// thread. This class is also the engine's default before a main window is
// attached: no handle, nothing runs, and requests are refused.

#include <string>

#include "platform/IWindows.h"

class IMainWindow {
 public:
  // What the engine's threads ask the main window to do on its own thread: the
  // region swap and the click in all windows, with the internal command's text
  // ("swap.%lx.%ld.%ld.%ld", "gclick.%lx.%ld.%ld.%ld.%ld.%ld"), and installing the
  // mouse hook (IEngineControl::updateMouseHook), which must run on that thread.
  enum class Request { kRegionSwap, kClickInAll, kMouseHook };

  virtual ~IMainWindow() = default;
  virtual WindowHandle handle() const { return 0; }
  virtual void runCommandLine(const char* text) {}
  // Any thread: hands the request to the window's thread; false when it could not.
  virtual bool postRequest(Request request, const std::string& text) { return false; }
};
