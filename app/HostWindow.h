#pragma once
// The small window that hosts the engine until the main window exists: the
// keyboard hook needs a thread with a message loop, and the user needs something to
// close. It shows the engine's title, status and heartbeat, and ends the loop when
// it is closed (its Close button, the window manager, or WM_CLOSE from the console
// handler) or when a quit message arrives (the single-instance check posts one).

#include <windows.h>

#include <string>

class CentralCore;

class HostWindow {
 public:
  HostWindow() = default;
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  // core may be null (then the window only waits to be closed). False when the
  // window cannot be made.
  bool create(HINSTANCE instance, CentralCore* core);
  // The message loop of the calling thread, until WM_QUIT.
  void run();
  // What the main window does when it goes: the close sound, broadcasting stopped,
  // a pause so that the sound can be heard, then no more sounds while the program
  // shuts down.
  void teardown();
  HWND handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  // Reads the engine's texts; repaints and retitles only what changed.
  void refresh();
  void paint();

  HWND hwnd_ = nullptr;
  CentralCore* core_ = nullptr;
  std::string title_, status_, heartbeat_;
};
