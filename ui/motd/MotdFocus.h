#pragma once
// Whether the message of the day takes the keyboard, and who has it when the dialog
// closes by itself. Opened at start it never takes the foreground from a window that
// is not the program's own (a game window, any other program's window): it is shown
// without being activated, and the keys the player types go on into the game. When it
// closes by itself while it has the foreground (the player clicked into it), the
// foreground goes back to the window that had it when the dialog opened, not to the
// program's main window. Opened from the tray it is the user's request and comes
// forward as any dialog does.

#include "platform/IWindows.h"

class MotdFocus {
 public:
  // automatic: opened at start. foreground: the foreground window as the dialog
  // opens (0 for none); ours: it is one of this program's windows.
  MotdFocus(bool automatic, WindowHandle foreground, bool ours)
      : automatic_(automatic), foreground_(foreground), ours_(ours) {}

  // Shown activated (it takes the foreground) or shown behind the keyboard's window.
  bool activate() const { return !automatic_ || foreground_ == 0 || ours_; }
  // The dialog closes by itself: whether it has the foreground now, and whether the
  // window that had it at the opening still exists. The window to give the
  // foreground to, 0 to leave the foreground as it is.
  WindowHandle onOwnClose(bool active, bool openerStillThere) const {
    return active && automatic_ && !ours_ && openerStillThere ? foreground_ : 0;
  }
  // The foreground window as the dialog opened.
  WindowHandle opener() const { return foreground_; }

 private:
  bool automatic_;
  WindowHandle foreground_;
  bool ours_;
};
