#pragma once
// Window queries and commands: everything the engine asks of the window system.
// Handles are plain integers (0 is "no window"); the numbers for styles, show
// commands and position flags are the system's own (see WinValues.h).

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KaRect.h"

using WindowHandle = uintptr_t;  // 0 is "no window"

class IWindows {
 public:
  virtual ~IWindows() = default;

  virtual WindowHandle foreground_window() = 0;
  virtual WindowHandle parent(WindowHandle w) = 0;  // GetParent
  virtual bool is_window(WindowHandle w) = 0;
  // The title the system keeps (never a message to the window), at most 255 characters.
  virtual std::string window_text(WindowHandle w) = 0;
  virtual bool set_window_text(WindowHandle w, const std::string& text) = 0;
  virtual std::string class_name(WindowHandle w) = 0;
  virtual bool window_rect(WindowHandle w, KaRect& out) = 0;
  virtual uint32_t style(WindowHandle w) = 0;  // GWL_STYLE
  virtual bool set_style(WindowHandle w, uint32_t style) = 0;
  virtual bool set_window_pos(WindowHandle w, WindowHandle insert_after, int x, int y, int cx, int cy,
                              uint32_t flags) = 0;
  virtual bool show_window(WindowHandle w, int command) = 0;
  virtual bool update_window(WindowHandle w) = 0;
  // The top-level windows in the system's order (EnumWindows).
  virtual std::vector<WindowHandle> top_level_windows() = 0;
  virtual WindowHandle window_from_point(int x, int y) = 0;
  virtual WindowHandle child_from_point(WindowHandle parent, int x, int y) = 0;  // client coordinates
  // ChildWindowFromPointEx with winval::CWP_* flags: the child of parent under the
  // point (client coordinates of parent), parent itself when no child is there, 0
  // when the point is outside parent.
  virtual WindowHandle child_from_point_ex(WindowHandle parent, int x, int y, uint32_t flags) = 0;
  // GetClientRect: 0, 0, width, height.
  virtual bool client_rect(WindowHandle w, KaRect& out) = 0;
  // ClientToScreen and ScreenToClient of one point, in place.
  virtual bool client_to_screen(WindowHandle w, int32_t& x, int32_t& y) = 0;
  virtual bool screen_to_client(WindowHandle w, int32_t& x, int32_t& y) = 0;
  virtual bool is_window_enabled(WindowHandle w) = 0;
  // GetAncestor(GA_ROOT): the top-level window w belongs to (w itself for one).
  virtual WindowHandle root_window(WindowHandle w) = 0;
  virtual bool bring_window_to_top(WindowHandle w) = 0;
  // GetCapture: the window of the calling thread that holds the mouse capture.
  virtual WindowHandle capture_window() = 0;
  // GetWindowThreadProcessId: the thread that owns the window (0 when it is gone).
  virtual uint32_t window_thread(WindowHandle w, uint32_t* process_id = nullptr) = 0;
  virtual bool set_foreground_window(WindowHandle w) = 0;
  virtual WindowHandle set_focus(WindowHandle w) = 0;
  virtual bool lock_set_foreground_window(uint32_t code) = 0;  // LSFW_LOCK / LSFW_UNLOCK
  // IsWindowVisible: the window and its ancestors have the visible style.
  virtual bool is_window_visible(WindowHandle w) = 0;
};
