#pragma once
// A child window that shows a panel's picture: painted through a buffer (so that
// dragging never flickers) by the panel's painter, and handing the panel its mouse
// messages when it wants them. The settings dialog's maximizer preview and the setup
// wizard's layout preview are such windows.

#include <windows.h>

#include <functional>

class PreviewWindow {
 public:
  // Paints the whole client area (its size given) into a buffer's device context.
  using Painter = std::function<void(HDC dc, const RECT& client)>;
  // A mouse message of the window, with its parameters.
  using MouseHandler = std::function<void(UINT message, WPARAM wparam, LPARAM lparam)>;

  PreviewWindow() = default;
  PreviewWindow(const PreviewWindow&) = delete;
  PreviewWindow& operator=(const PreviewWindow&) = delete;

  // Makes the window as control id of parent at the rectangle (the parent's client
  // coordinates), with the given cursor and extra styles. False when it could not be made.
  bool create(HWND parent, int id, const RECT& at, LPCSTR cursor, DWORD style, Painter painter,
              MouseHandler mouse = {});
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void paint(HDC target);

  HWND window_ = nullptr;
  HCURSOR cursor_ = nullptr;
  Painter painter_;
  MouseHandler mouse_;
};
