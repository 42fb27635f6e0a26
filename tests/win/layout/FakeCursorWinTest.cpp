// The fake cursor windows through the real API: a new cursor window is hidden, made
// once, shown as a 10 x 10 topmost, click-through tool window that never takes the
// focus, destroyed by WM_CLOSE and made again; it paints only its arrow; and the
// cursors' thread carries out requests made on any other thread.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "layout/win32/FakeCursors.h"
#include "layout/win32/WnCursor.h"
#include "tests/support/TestWait.h"
#include "tests/support/win32/WindowTestKit.h"

namespace {

using window_test::pumpMessages;
using window_test::pumpUntil;

// A plain window of its own class (a static control would let the point through).
HWND plainWindow(int x, int y, int w, int h) {
  static const char* kClass = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "CursorTestGame";
    RegisterClassA(&wc);
    return "CursorTestGame";
  }();
  return CreateWindowExA(0, kClass, "game", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

RECT rectOf(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

TEST(WnCursor, ANewCursorWindowIsHiddenThoughItsStyleSaysVisible) {
  WnCursor cursor;
  ASSERT_EQ(cursor.create(), 0);
  EXPECT_NE(GetWindowLongA(cursor.handle(), GWL_STYLE) & WS_VISIBLE, WS_VISIBLE);
  EXPECT_FALSE(IsWindowVisible(cursor.handle()));
  EXPECT_FALSE(cursor.visible());
  const LONG ex = GetWindowLongA(cursor.handle(), GWL_EXSTYLE);
  const LONG want = WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE;
  EXPECT_EQ(ex & want, want);
  char name[64] = {};
  GetClassNameA(cursor.handle(), name, sizeof name);
  EXPECT_STREQ(name, "FakeCursor");
}

// What the cursor windows of this thread are told while they are made: where they
// are made, and every time one is shown.
struct CursorWatch {
  struct Seen {
    HWND window;
    UINT message;
    RECT place;
  };
  CursorWatch() {
    seen().clear();
    hook = SetWindowsHookExA(WH_CALLWNDPROC, &CursorWatch::proc, nullptr, GetCurrentThreadId());
  }
  ~CursorWatch() { UnhookWindowsHookEx(hook); }
  static std::vector<Seen>& seen() {
    static std::vector<Seen> all;
    return all;
  }
  static LRESULT CALLBACK proc(int code, WPARAM wparam, LPARAM lparam) {
    const auto* m = reinterpret_cast<const CWPSTRUCT*>(lparam);
    char name[32] = {};
    if (code == HC_ACTION && GetClassNameA(m->hwnd, name, sizeof name) && lstrcmpA(name, WnCursor::kClassName) == 0) {
      if (m->message == WM_CREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(m->lParam);
        seen().push_back({m->hwnd, WM_CREATE, RECT{cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy}});
      } else if ((m->message == WM_SHOWWINDOW && m->wParam) ||
                 (m->message == WM_WINDOWPOSCHANGING &&
                  (reinterpret_cast<const WINDOWPOS*>(m->lParam)->flags & SWP_SHOWWINDOW))) {
        seen().push_back({m->hwnd, WM_SHOWWINDOW, RECT{}});
      }
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
  }
  HHOOK hook;
};

// Made where it will first be, as large as it is, and never shown on the way: a
// cursor shown and hidden while being made flashed a 200 x 200 window at 10,10 (and
// its hiding waited some two seconds under Wine).
TEST(WnCursor, ItsWindowIsMadeHiddenAtItsPlaceAndShownOnlyWhenAskedTo) {
  CursorWatch watch;
  WnCursor cursor;
  const DWORD start = GetTickCount();
  cursor.ensure();
  std::printf("a cursor window made in %lu ms\n", GetTickCount() - start);
  pumpMessages();
  ASSERT_TRUE(cursor.isWindow());
  ASSERT_EQ(CursorWatch::seen().size(), 1u) << "shown while being made";
  EXPECT_EQ(CursorWatch::seen()[0].message, static_cast<UINT>(WM_CREATE));
  const RECT made = CursorWatch::seen()[0].place;
  EXPECT_EQ(made.left, 10);
  EXPECT_EQ(made.top, 10);
  EXPECT_EQ(made.right - made.left, WnCursor::kSize);
  EXPECT_EQ(made.bottom - made.top, WnCursor::kSize);
  EXPECT_FALSE(IsWindowVisible(cursor.handle()));
  cursor.showAt(300, 200);
  pumpMessages();
  EXPECT_TRUE(IsWindowVisible(cursor.handle()));
  EXPECT_GE(CursorWatch::seen().size(), 2u);
  EXPECT_EQ(CursorWatch::seen()[1].message, static_cast<UINT>(WM_SHOWWINDOW)) << "shown when asked";
  EXPECT_EQ(cursor.width(), WnCursor::kSize) << "its back buffer is its size";
}

TEST(WnCursor, CreatingTwiceMakesOneWindowAndTheClassIsRegisteredOnce) {
  WnCursor first, second;
  ASSERT_EQ(first.create(), 0);
  const HWND made = first.handle();
  EXPECT_EQ(first.create(), 0);
  EXPECT_EQ(first.handle(), made);
  ASSERT_EQ(second.create(), 0);
  EXPECT_NE(second.handle(), made);
  EXPECT_EQ(second.atom(), 0) << "the class was known already";
}

TEST(WnCursor, ShownAtAPointItIsA10By10TopmostWindowThereThatLeavesTheFocusAlone) {
  HWND game = plainWindow(100, 100, 600, 400);
  ASSERT_NE(game, nullptr);
  SetForegroundWindow(game);
  ASSERT_TRUE(pumpUntil([&] { return GetForegroundWindow() == game; }));
  WnCursor cursor;
  cursor.showAt(500, 300);
  pumpMessages();
  ASSERT_TRUE(IsWindowVisible(cursor.handle()));
  const RECT r = rectOf(cursor.handle());
  EXPECT_EQ(r.left, 500);
  EXPECT_EQ(r.top, 300);
  EXPECT_EQ(r.right - r.left, 10);
  EXPECT_EQ(r.bottom - r.top, 10);
  EXPECT_NE(GetWindowLongA(cursor.handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(GetForegroundWindow(), game) << "the game keeps the focus";
  EXPECT_EQ(WindowFromPoint(POINT{500, 300}), game) << "a click at the cursor's point reaches the game";
  cursor.showAt(520, 310);
  pumpMessages();
  EXPECT_EQ(rectOf(cursor.handle()).left, 520);
  EXPECT_EQ(GetForegroundWindow(), game);
  cursor.hideIfShown();
  EXPECT_FALSE(IsWindowVisible(cursor.handle()));
  EXPECT_EQ(cursor.hide(), -1) << "hidden already";
  DestroyWindow(game);
}

TEST(WnCursor, WmCloseDestroysTheWindowAndEnsureMakesANewOne) {
  WnCursor cursor;
  cursor.showAt(50, 50);
  const HWND first = cursor.handle();
  ASSERT_TRUE(IsWindow(first));
  SendMessageA(first, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(cursor.isWindow());
  EXPECT_EQ(cursor.handle(), nullptr);
  EXPECT_EQ(cursor.moveTo(1, 1), -1) << "no window";
  EXPECT_EQ(cursor.show(SW_SHOWNOACTIVATE), -1);
  cursor.ensure();
  EXPECT_TRUE(cursor.isWindow());
  EXPECT_NE(cursor.handle(), nullptr);
  EXPECT_FALSE(IsWindowVisible(cursor.handle())) << "made hidden";
}

// A 10 x 10 picture in a memory device context, filled grey: what the cursor paints.
struct Canvas {
  Canvas() {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, 10, 10);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, 10, 10};
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(dc, &all, grey);
    DeleteObject(grey);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

TEST(WnCursor, PaintsItsArrowAndNothingElse) {
  WnCursor cursor;
  Canvas canvas;
  cursor.paint(canvas.dc, RECT{0, 0, 10, 10});
  EXPECT_EQ(GetPixel(canvas.dc, 2, 2), RGB(0, 0, 0)) << "inside the arrow";
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 255, 255)) << "its white edge";
  EXPECT_EQ(GetPixel(canvas.dc, 8, 8), WnCursor::kSeeThrough) << "the see-through rest";
}

class RedDot : public CursorImage {
 public:
  bool draw(HDC dc) override {
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    return true;
  }
};

TEST(WnCursor, APictureTakesTheArrowsPlace) {
  RedDot dot;
  WnCursor cursor(&dot);
  Canvas canvas;
  cursor.paint(canvas.dc, RECT{0, 0, 10, 10});
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 2, 2), WnCursor::kSeeThrough);
}

TEST(FakeCursors, RequestsFromAnyThreadAreCarriedOutOnTheCursorsThread) {
  FakeCursors cursors;
  cursors.moveCursor(7, 400, 200);  // before the thread runs: it waits
  cursors.startMessageThread();
  cursors.startMessageThread();  // once only
  ASSERT_TRUE(eventually([&] { return cursors.windowOf(7) && IsWindowVisible(cursors.windowOf(7)); }));
  const HWND w = cursors.windowOf(7);
  EXPECT_EQ(GetWindowThreadProcessId(w, nullptr), cursors.threadId());
  EXPECT_TRUE(eventually([&] { return rectOf(w).left == 400 && rectOf(w).top == 200; }));
  for (int i = 0; i < 50; ++i) cursors.moveCursor(7, 410 + i, 210);
  EXPECT_TRUE(eventually([&] { return rectOf(w).left == 459 && rectOf(w).top == 210; })) << "the last point";
  cursors.hideCursor(7);
  EXPECT_TRUE(eventually([&] { return !IsWindowVisible(w); }));
  cursors.makeCursor(8);
  ASSERT_TRUE(eventually([&] { return cursors.windowOf(8) != nullptr; }));
  EXPECT_FALSE(IsWindowVisible(cursors.windowOf(8))) << "made, not shown";
  cursors.closeCursor(7);
  EXPECT_TRUE(eventually([&] { return !IsWindow(w) && cursors.windowOf(7) == nullptr; }));
  const HWND eight = cursors.windowOf(8);
  cursors.stopMessageThread();
  EXPECT_FALSE(IsWindow(eight)) << "the windows end with their thread";
}

}  // namespace
