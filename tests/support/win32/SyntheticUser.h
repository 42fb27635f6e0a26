#pragma once
// A user at the mouse and keyboard for Windows-side tests. The input goes through
// SendInput, the system's own input queue, so windows get exactly the messages a
// real mouse and keyboard give them: hit tests, capture, header drags, menus.
//
// The user acts on a thread of its own while the test's thread keeps its windows'
// messages going (a menu or a drag runs a loop of its own there): the test calls
// act(script), which pumps messages until the script is done. A script waits on
// what the screen shows (a window visible, an edit box open), never on sleeps alone.
//
// Input is desktop-wide: a test using this must not run beside other Windows tests
// (RUN_SERIAL).

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/win32/WindowTestKit.h"

class SyntheticUser {
 public:
  // Runs script on the user's thread and this thread's messages meanwhile (through
  // the dialog's keyboard navigation when dialog is given). False when the script
  // failed (what() says why) or was not done within patience.
  bool act(const std::function<void(SyntheticUser&)>& script, HWND dialog = nullptr, DWORD patienceMs = 30000) {
    dialog_ = dialog;
    windowsThread_ = GetCurrentThreadId();
    failure_.clear();
    done_ = false;
    std::thread user([&] {
      script(*this);
      done_ = true;
    });
    const DWORD start = GetTickCount();
    while (!done_) {
      window_test::pumpMessages(dialog_);
      // Past its time the script's later steps do nothing, so it ends soon.
      if (GetTickCount() - start > patienceMs) abandon_ = true;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    user.join();
    if (abandon_ && failure_.empty()) failure_ = "the script did not finish in time";
    abandon_ = false;
    window_test::pumpMessages(dialog_);
    return failure_.empty();
  }
  const std::string& what() const { return failure_; }

  // ---- on the user's thread

  // True once pred holds (ten seconds unless given); otherwise the script fails
  // with what and the later steps do nothing.
  bool waitFor(const std::function<bool()>& pred, const char* what, DWORD patienceMs = 10000) {
    const DWORD start = GetTickCount();
    while (!failed()) {
      if (pred()) return true;
      if (GetTickCount() - start > patienceMs) fail(std::string("timed out waiting for ") + what);
      Sleep(10);
    }
    return false;
  }
  void fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
  }
  bool failed() const { return !failure_.empty() || abandon_; }

  // The pointer to a point of the screen, in a few steps as a hand moves it.
  void moveTo(POINT to, int steps = 4) {
    POINT from;
    GetCursorPos(&from);
    for (int i = 1; i <= steps && !failed(); ++i) {
      moveExactly(POINT{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
  }
  void click(POINT at) { buttonAt(at, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }
  void rightClick(POINT at) { buttonAt(at, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }
  // Left button down at from, moved to to in steps, released there.
  void drag(POINT from, POINT to) {
    moveTo(from);
    mouse(MOUSEEVENTF_LEFTDOWN, from);
    moveTo(to, 8);
    mouse(MOUSEEVENTF_LEFTUP, to);
  }
  // Two clicks at one place within the double-click time.
  void doubleClick(POINT at) {
    moveTo(at);
    for (int i = 0; i < 2; ++i) {
      mouse(MOUSEEVENTF_LEFTDOWN, at);
      mouse(MOUSEEVENTF_LEFTUP, at);
    }
    lastClick_ = at;
    lastClickTick_ = GetTickCount();
  }

  void key(WORD vk) {
    keyEvent(vk, 0);
    keyEvent(vk, KEYEVENTF_KEYUP);
  }
  // A key with a modifier held (Shift+End: chord(VK_SHIFT, VK_END)).
  void chord(WORD modifier, WORD vk) {
    keyEvent(modifier, 0);
    key(vk);
    keyEvent(modifier, KEYEVENTF_KEYUP);
  }
  // Letters, digits and spaces, as typed on a US keyboard (upper case with Shift).
  void type(const std::string& text) {
    for (char c : text) {
      const SHORT vk = VkKeyScanA(c);
      if (vk == -1) {
        fail(std::string("no key types '") + c + "'");
        return;
      }
      const bool shift = (vk >> 8) & 1;
      if (shift) keyEvent(VK_SHIFT, 0);
      key(static_cast<WORD>(vk & 0xFF));
      if (shift) keyEvent(VK_SHIFT, KEYEVENTF_KEYUP);
    }
  }

  // The window with the keyboard focus among the test's windows (GetFocus only
  // answers for the caller's own thread).
  HWND focus() const {
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(windowsThread_, &info) ? info.hwndFocus : nullptr;
  }

  // A point of a window's client area on the screen.
  static POINT onScreen(HWND window, POINT client) {
    ClientToScreen(window, &client);
    return client;
  }
  static POINT middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

 private:
  // An absolute move lands on pixel (dx * width) >> 16: the smallest dx that gives x.
  static INPUT absoluteAt(POINT p, DWORD flags) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((p.x * 65536LL + width - 1) / width);
    in.mi.dy = static_cast<LONG>((p.y * 65536LL + height - 1) / height);
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
  }

  void moveExactly(POINT p) {
    INPUT in = absoluteAt(p, 0);
    SendInput(1, &in, sizeof in);
    waitFor(
        [&] {
          POINT now;
          return GetCursorPos(&now) && now.x == p.x && now.y == p.y;
        },
        "the pointer to arrive");
  }

  // A click is a single click: one at the same place soon after the last would be
  // a double click, so the hand waits out the double-click time first.
  void buttonAt(POINT at, DWORD down, DWORD up) {
    const bool samePlace = std::abs(at.x - lastClick_.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                           std::abs(at.y - lastClick_.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    const DWORD since = GetTickCount() - lastClickTick_;
    if (samePlace && since <= GetDoubleClickTime()) Sleep(GetDoubleClickTime() - since + 50);
    moveTo(at);
    mouse(down, at);
    mouse(up, at);
    lastClick_ = at;
    lastClickTick_ = GetTickCount();
  }

  // A button goes down or up at a place of its own: under Wine a move of the pointer
  // to where it was a moment ago (the window system's late echo of an earlier move)
  // can come in between, and a button event without a place would then land there.
  void mouse(DWORD flags, POINT at) {
    if (failed()) return;
    INPUT in = absoluteAt(at, flags);
    if (SendInput(1, &in, sizeof in) != 1) fail("the system refused the mouse input");
    Sleep(30);  // a hand's pace; every result is still waited for by the script
  }

  void keyEvent(WORD vk, DWORD flags) {
    if (failed()) return;
    window_test::sendKey(vk, flags);
    Sleep(20);
  }

  POINT lastClick_{-1000, -1000};
  DWORD lastClickTick_ = 0;
  HWND dialog_ = nullptr;
  DWORD windowsThread_ = 0;
  std::atomic<bool> done_{false};
  std::atomic<bool> abandon_{false};
  std::string failure_;  // written by the user's thread, read after it ended
};
