#pragma once
// The system's windows, one thin call each.

#include "platform/IWindows.h"

class Win32Windows : public IWindows {
 public:
  WindowHandle foreground_window() override;
  WindowHandle parent(WindowHandle w) override;
  bool is_window(WindowHandle w) override;
  std::string window_text(WindowHandle w) override;
  bool set_window_text(WindowHandle w, const std::string& text) override;
  std::string class_name(WindowHandle w) override;
  bool window_rect(WindowHandle w, KaRect& out) override;
  uint32_t style(WindowHandle w) override;
  bool set_style(WindowHandle w, uint32_t style) override;
  bool set_window_pos(WindowHandle w, WindowHandle insert_after, int x, int y, int cx, int cy,
                      uint32_t flags) override;
  bool show_window(WindowHandle w, int command) override;
  bool update_window(WindowHandle w) override;
  std::vector<WindowHandle> top_level_windows() override;
  WindowHandle window_from_point(int x, int y) override;
  WindowHandle child_from_point(WindowHandle parent, int x, int y) override;
  uint32_t window_thread(WindowHandle w, uint32_t* process_id = nullptr) override;
  bool set_foreground_window(WindowHandle w) override;
  WindowHandle set_focus(WindowHandle w) override;
  bool lock_set_foreground_window(uint32_t code) override;
  bool is_window_visible(WindowHandle w) override;
  WindowHandle child_from_point_ex(WindowHandle parent, int x, int y, uint32_t flags) override;
  bool client_rect(WindowHandle w, KaRect& out) override;
  bool client_to_screen(WindowHandle w, int32_t& x, int32_t& y) override;
  bool screen_to_client(WindowHandle w, int32_t& x, int32_t& y) override;
  bool is_window_enabled(WindowHandle w) override;
  WindowHandle root_window(WindowHandle w) override;
  bool bring_window_to_top(WindowHandle w) override;
  WindowHandle capture_window() override;
};
