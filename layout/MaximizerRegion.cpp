#include "layout/MaximizerRegion.h"

#include "layout/MonitorTable.h"
#include "platform/WinValues.h"

void MaximizerRegion::applyRegion(WindowHandle window, IWindows& windows, const MonitorTable& monitors) {
  current = window;
  if (window == 0 || !windows.is_window(window)) return;
  const KaRect r = monitors.screenRect(spec);
  // What the game makes of the move is its own affair: the result is not needed.
  windows.set_window_pos(window, spec.alwaysOnTop ? winval::HWND_TOPMOST : winval::HWND_NOTOPMOST, r.left, r.top,
                         spec.width(), spec.height(), winval::SWP_SHOWWINDOW | winval::SWP_FRAMECHANGED);
}
