// The window calls against real windows made here: the tree, texts, styles,
// placement, the window order, the foreground, and messages reaching a window
// procedure.
#include "platform/win32/Win32Windows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "platform/win32/Win32Input.h"
#include "tests/support/win32/WindowTestKit.h"

namespace {

constexpr UINT kPing = WM_APP + 7;
std::atomic<int> g_pings{0};
std::atomic<WPARAM> g_ping_wparam{0};
std::atomic<LPARAM> g_ping_lparam{0};

LRESULT CALLBACK test_proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == kPing) {
    g_ping_wparam = wp;
    g_ping_lparam = lp;
    ++g_pings;
    return 0x5A;
  }
  return DefWindowProcA(w, msg, wp, lp);
}

const char* test_class() {
  static const char* kClass = "VantrellWindowsTestClass";
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = test_proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kClass;
    return RegisterClassA(&wc) != 0;
  }();
  return registered ? kClass : nullptr;
}

WindowHandle h(HWND w) { return reinterpret_cast<WindowHandle>(w); }

using window_test::pumpUntil;

class Win32WindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(test_class(), nullptr);
    top_ = CreateWindowExA(0, test_class(), "game window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                           400, 300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(top_, nullptr);
    child_ = CreateWindowExA(0, test_class(), "render", WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, top_,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(child_, nullptr);
  }
  void TearDown() override {
    if (top_ && IsWindow(top_)) DestroyWindow(top_);
  }

  Win32Windows windows_;
  HWND top_ = nullptr;
  HWND child_ = nullptr;
};

TEST_F(Win32WindowsTest, TreeTextsAndClasses) {
  EXPECT_EQ(windows_.parent(h(child_)), h(top_));
  EXPECT_EQ(windows_.parent(h(top_)), 0u);
  EXPECT_TRUE(windows_.is_window(h(child_)));
  EXPECT_EQ(windows_.window_text(h(top_)), "game window");
  EXPECT_TRUE(windows_.set_window_text(h(top_), std::string(300, 'x')));
  EXPECT_EQ(windows_.window_text(h(top_)), std::string(255, 'x'));  // at most 255 characters
  EXPECT_EQ(windows_.class_name(h(child_)), test_class());
  EXPECT_TRUE(windows_.style(h(child_)) & WS_CHILD);
  EXPECT_FALSE(windows_.style(h(top_)) & WS_CHILD);

  uint32_t process = 0;
  EXPECT_EQ(windows_.window_thread(h(child_), &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());

  const std::vector<WindowHandle> tops = windows_.top_level_windows();
  EXPECT_NE(std::find(tops.begin(), tops.end(), h(top_)), tops.end());
  EXPECT_EQ(std::find(tops.begin(), tops.end(), h(child_)), tops.end());

  DestroyWindow(top_);
  EXPECT_FALSE(windows_.is_window(h(child_)));
  EXPECT_EQ(windows_.window_thread(h(top_)), 0u);
  EXPECT_EQ(windows_.window_text(h(top_)), "");
  top_ = nullptr;
}

TEST_F(Win32WindowsTest, StylesPlacementAndShowing) {
  const uint32_t style = windows_.style(h(top_));
  EXPECT_TRUE(windows_.set_style(h(top_), style & ~WS_THICKFRAME));
  EXPECT_FALSE(windows_.style(h(top_)) & WS_THICKFRAME);

  ASSERT_TRUE(windows_.set_window_pos(h(top_), 0, 50, 60, 320, 240, SWP_NOZORDER | SWP_FRAMECHANGED));
  KaRect r;
  ASSERT_TRUE(windows_.window_rect(h(top_), r));
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(r.bottom - r.top, 240);
  EXPECT_FALSE(windows_.window_rect(0, r));

  // A child at the parent's client point; the parent itself where no child is.
  POINT inside{20, 20};
  MapWindowPoints(child_, top_, &inside, 1);
  EXPECT_EQ(windows_.child_from_point(h(top_), inside.x, inside.y), h(child_));

  EXPECT_TRUE(windows_.is_window_visible(h(child_)));
  ShowWindow(top_, SW_HIDE);
  EXPECT_FALSE(windows_.is_window_visible(h(child_))) << "a child of a hidden window is not visible";
  ShowWindow(top_, SW_SHOW);
  EXPECT_FALSE(windows_.is_window_visible(0));

  EXPECT_TRUE(windows_.show_window(h(top_), SW_SHOWMINIMIZED));  // it was visible
  EXPECT_TRUE(IsIconic(top_));
  windows_.show_window(h(top_), SW_RESTORE);
  EXPECT_FALSE(IsIconic(top_));
  EXPECT_TRUE(windows_.update_window(h(top_)));
}

TEST_F(Win32WindowsTest, ForegroundFocusAndThePointBelow) {
  ASSERT_TRUE(windows_.set_window_pos(h(top_), h(HWND_TOPMOST), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW));
  EXPECT_TRUE(GetWindowLongA(top_, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(windows_.set_foreground_window(h(top_)));
  EXPECT_EQ(windows_.foreground_window(), h(top_));
  windows_.set_focus(h(child_));
  EXPECT_EQ(GetFocus(), child_);

  RECT c;
  GetWindowRect(child_, &c);
  EXPECT_EQ(windows_.window_from_point((c.left + c.right) / 2, (c.top + c.bottom) / 2), h(child_));
  EXPECT_TRUE(windows_.lock_set_foreground_window(LSFW_LOCK));
  EXPECT_TRUE(windows_.lock_set_foreground_window(LSFW_UNLOCK));
}

// What mouse cloning reads of a window: its client area and its place on the
// screen, the child under a point (skipping disabled and hidden ones when asked),
// the top-level window of a child, and the window holding the mouse capture.
TEST_F(Win32WindowsTest, ClientAreasChildrenUnderAPointAndTheTopLevelWindow) {
  KaRect client;
  ASSERT_TRUE(windows_.client_rect(h(child_), client));
  EXPECT_EQ(client, (KaRect{0, 0, 100, 80}));
  int32_t x = 5, y = 6;
  ASSERT_TRUE(windows_.client_to_screen(h(child_), x, y));
  POINT p{5, 6};
  ClientToScreen(child_, &p);
  EXPECT_EQ(x, p.x);
  EXPECT_EQ(y, p.y);
  ASSERT_TRUE(windows_.screen_to_client(h(child_), x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  const DWORD skip = CWP_SKIPDISABLED | CWP_SKIPINVISIBLE;
  EXPECT_EQ(windows_.child_from_point_ex(h(top_), 20, 20, skip), h(child_));
  EXPECT_EQ(windows_.child_from_point_ex(h(top_), 200, 200, skip), h(top_)) << "no child there";
  EnableWindow(child_, FALSE);
  EXPECT_FALSE(windows_.is_window_enabled(h(child_)));
  EXPECT_EQ(windows_.child_from_point_ex(h(top_), 20, 20, skip), h(top_)) << "a disabled child is skipped";
  EXPECT_EQ(windows_.child_from_point_ex(h(top_), 20, 20, 0), h(child_));
  EnableWindow(child_, TRUE);
  ShowWindow(child_, SW_HIDE);
  EXPECT_EQ(windows_.child_from_point_ex(h(top_), 20, 20, skip), h(top_)) << "a hidden child is skipped";
  EXPECT_EQ(windows_.root_window(h(child_)), h(top_));
  EXPECT_EQ(windows_.root_window(h(top_)), h(top_));
  EXPECT_TRUE(windows_.bring_window_to_top(h(top_)));
  SetCapture(top_);
  EXPECT_EQ(windows_.capture_window(), h(top_));
  ReleaseCapture();
  EXPECT_EQ(windows_.capture_window(), 0u);
}

TEST_F(Win32WindowsTest, PostedAndSentMessagesReachTheWindowProcedure) {
  Win32Input input;
  g_pings = 0;
  ASSERT_TRUE(input.post_message(h(child_), kPing, 0x41, 0x1E0001));
  ASSERT_TRUE(pumpUntil([] { return g_pings.load() == 1; }));
  EXPECT_EQ(g_ping_wparam.load(), 0x41u);
  EXPECT_EQ(g_ping_lparam.load(), 0x1E0001);
  EXPECT_EQ(input.send_message(h(top_), kPing, 2, -1), 0x5A);
  EXPECT_EQ(g_pings.load(), 2);
  EXPECT_EQ(g_ping_lparam.load(), -1);
  DestroyWindow(top_);
  top_ = nullptr;
  EXPECT_FALSE(input.post_message(h(child_), kPing, 0, 0));
}

}  // namespace
