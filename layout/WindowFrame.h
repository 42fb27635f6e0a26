#pragma once
// A game window's caption and sizing frame: taken away when the window goes into a
// screen region (it then fills the region exactly), given back when it leaves. The
// user hears a beep when the system refuses.

#include "foundation/KaRect.h"
#include "platform/IWindows.h"

class ISound;

class WindowFrame {
 public:
  // What both operations change in the style.
  static constexpr uint32_t kFrameStyle = 0x00C40000;  // WS_CAPTION | WS_THICKFRAME

  WindowFrame(IWindows& windows, ISound& sound) : windows_(windows), sound_(sound) {}

  // Caption and frame off, moved and sized to rect (screen coordinates), shown.
  // False (and a beep) when the style or the position could not be changed.
  bool makeBorderless(WindowHandle window, const KaRect& rect);
  // Caption and frame back, position and size as they are. False (and a beep) when
  // the system refused.
  bool restoreBorder(WindowHandle window);

 private:
  bool finish(WindowHandle window, bool ok);

  IWindows& windows_;
  ISound& sound_;
};
