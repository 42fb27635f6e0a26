#pragma once
// The tray icon's popup: six rows in the menu font near the icon, the row under the
// pointer highlighted; a click or Enter chooses, Escape or a click elsewhere
// dismisses. It runs its own message loop until it closes.

#include <windows.h>

class TrayPopup {
 public:
  static constexpr const char* kClassName = "VantrellTrayButtonMenuWnd";

  // The chosen command, 0 for none. A popup already open is closed instead.
  // motdAddressSet: whether the message of the day has an address (its row says so).
  static int run(POINT at, HWND owner, bool motdAddressSet = true);

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void paint(HWND hwnd);
  void hover(HWND hwnd, int row);
  // Destroys the window once: destroying it deactivates it, which closes it too.
  void close(HWND hwnd);

  HFONT font_ = nullptr;
  int rowHeight_ = 24;
  int indent_ = 16;
  int hovered_ = -1;
  int chosen_ = 0;
  bool motdAddressSet_ = true;
  bool closing_ = false;
};
