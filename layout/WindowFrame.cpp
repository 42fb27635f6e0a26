#include "layout/WindowFrame.h"

#include "platform/ISound.h"
#include "platform/WinValues.h"

bool WindowFrame::makeBorderless(WindowHandle window, const KaRect& rect) {
  const bool styled = windows_.set_style(window, windows_.style(window) & ~kFrameStyle);
  const bool placed = styled && windows_.set_window_pos(window, winval::HWND_TOP, rect.left, rect.top,
                                                        rect.width(), rect.height(),
                                                        winval::SWP_FRAMECHANGED);
  return finish(window, placed);
}

bool WindowFrame::restoreBorder(WindowHandle window) {
  const bool styled = windows_.set_style(window, windows_.style(window) | kFrameStyle);
  const bool placed =
      styled && windows_.set_window_pos(window, winval::HWND_TOP, 0, 0, 0, 0,
                                        winval::SWP_FRAMECHANGED | winval::SWP_NOZORDER | winval::SWP_NOMOVE |
                                            winval::SWP_NOSIZE);
  return finish(window, placed);
}

bool WindowFrame::finish(WindowHandle window, bool ok) {
  if (ok) windows_.show_window(window, winval::SW_SHOW);
  else sound_.beep(winval::MB_SIMPLE_BEEP);
  return ok;
}
