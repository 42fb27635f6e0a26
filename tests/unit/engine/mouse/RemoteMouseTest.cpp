// Mouse messages from a peer played into this PC's game windows: click passing
// (fake cursors follow the pointer, clicks land with the real pointer at the same
// relative place of every window), mouse cloning (the deepest enabled, visible
// child takes the press and keeps the release, after the keys typed before it), and
// messages no game must get.
#include <gtest/gtest.h>

#include <thread>

#include "engine/clones/WinClone.h"
#include "engine/mouse/RemoteMouse.h"
#include "tests/support/MouseFixture.h"
#include "tests/support/TestWait.h"

namespace {

using namespace winval;

uint32_t pack(int32_t x, int32_t y) { return (static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF); }

class RemoteMouseTest : public MouseFixture {
 protected:
  // Three game windows of different sizes, each with a frame around its client area.
  RemoteMouseTest() {
    const KaRect rects[] = {{0, 0, 408, 328}, {500, 0, 1308, 628}, {0, 700, 208, 878}};
    for (const KaRect& r : rects) {
      const WindowHandle w = gameAt("w", r);
      desktop_.set_frame(w, KaRect{4, 24, 4, 4});
      windows_.push_back(w);
    }
    cursors_->clear();
  }
  void remote(uint32_t message, int32_t x, int32_t y, uint32_t wparam = 0, int32_t width = 400,
              int32_t height = 300) {
    mouse().applyRemote(0, message, wparam, pack(x, y), width, height, 0);
  }
  uint32_t idOf(WindowHandle w) { return cloneOf(w)->id(); }
  std::vector<WindowHandle> windows_;
};

TEST_F(RemoteMouseTest, ClickPassingMovesEachWindowsFakeCursorToTheSameRelativePlace) {
  core().modes().clickPassing = true;
  remote(WM_MOUSEMOVE, 200, 150);  // the middle of a 400 x 300 source
  EXPECT_EQ(cursors_->lines(), (std::vector<std::string>{
                                   "move " + std::to_string(idOf(windows_[0])) + " 204,174",   // 400 x 300 at 4,24
                                   "move " + std::to_string(idOf(windows_[1])) + " 904,324",   // 800 x 600 at 504,24
                                   "move " + std::to_string(idOf(windows_[2])) + " 104,799",   // 200 x 150 at 4,724
                               }));
  EXPECT_TRUE(queued().empty()) << "a move clicks nothing";
}

TEST_F(RemoteMouseTest, ClickPassingClicksTheCentreOfEveryWindowAtItsCentre) {
  core().modes().clickPassing = true;
  remote(WM_LBUTTONDOWN, 200, 150);
  remote(WM_LBUTTONUP, 200, 150);
  const std::vector<std::string> commands = runCommands();
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_EQ(commands[3], "@click." + [&] {
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(windows_[0]));
    return std::string(hex);
  }() + ".204.174.1") << "the release clicks the left button";
  const std::pair<int32_t, int32_t> centres[] = {{200, 150}, {400, 300}, {100, 75}};
  for (size_t i = 0; i < windows_.size(); ++i) {
    SCOPED_TRACE(i);
    const std::vector<SimMessage> got = mouseMessages(windows_[i]);
    ASSERT_EQ(got.size(), 2u) << "one click, with the real pointer";
    EXPECT_EQ(got[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(got[1].message, WM_LBUTTONUP);
    for (const SimMessage& m : got) {
      EXPECT_NEAR(lowX(m.lparam), centres[i].first, 1);
      EXPECT_NEAR(highY(m.lparam), centres[i].second, 1);
    }
    EXPECT_TRUE(cursors_->saw("hide " + std::to_string(idOf(windows_[i])))) << "its own arrow is hidden";
  }
}

TEST_F(RemoteMouseTest, OnlyWindowsThatPassMiceTakePart) {
  core().modes().clickPassing = true;
  cloneOf(windows_[1])->togglePassMice();
  remote(WM_MOUSEMOVE, 10, 10);
  EXPECT_EQ(cursors_->lines().size(), 2u);
  EXPECT_FALSE(cursors_->saw("move " + std::to_string(idOf(windows_[1])) + " 524,44"));
}

TEST_F(RemoteMouseTest, MessagesThatCannotBePlayedChangeNothing) {
  struct Case {
    const char* what;
    uint32_t message;
    int32_t width, height;
    bool cloning;
  };
  const Case cases[] = {
      {"a source of width 0", WM_LBUTTONUP, 0, 300, false},
      {"a source of height 0", WM_MOUSEMOVE, 400, 0, false},
      {"a negative size", WM_LBUTTONUP, -400, -300, true},
      {"a window message that is no mouse message", WM_CLOSE, 400, 300, true},
      {"a quit", WM_QUIT, 400, 300, false},
      {"a key", WM_KEYDOWN, 400, 300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core().modes().clickPassing = !c.cloning;
    core().modes().mouseCloning = c.cloning;
    remote(c.message, 200, 150, 0, c.width, c.height);
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(cursors_->lines().empty());
    for (WindowHandle w : windows_) EXPECT_TRUE(desktop_.log(w).empty());
  }
}

TEST_F(RemoteMouseTest, OverrideKeepsThePeersMouseOut) {
  core().modes().clickPassing = true;
  core().modes().overrideOn = true;
  remote(WM_MOUSEMOVE, 10, 10);
  remote(WM_LBUTTONUP, 10, 10);
  EXPECT_TRUE(cursors_->lines().empty());
  EXPECT_TRUE(queued().empty());
}

TEST_F(RemoteMouseTest, APointOutsideTheSourceLandsOnTheTargetsEdge) {
  core().modes().clickPassing = true;
  remote(WM_MOUSEMOVE, 30000, -5);
  EXPECT_TRUE(cursors_->saw("move " + std::to_string(idOf(windows_[0])) + " 403,24"));
}

// ---------------------------------------------------------------- mouse cloning

class MouseCloningTest : public RemoteMouseTest {
 protected:
  MouseCloningTest() {
    core().modes().mouseCloning = true;
    // The first window renders into a child with a disabled and a hidden child of its own.
    view_ = desktop_.create_window("view", "View", windows_[0], 0, KaRect{4, 24, 404, 324});
    button_ = desktop_.create_window("button", "Button", view_, 0, KaRect{104, 124, 304, 224});
    off_ = desktop_.create_window("off", "Button", view_, 0, KaRect{184, 164, 224, 184});
    desktop_.set_enabled(off_, false);
    hidden_ = desktop_.create_window("hidden", "Button", button_, 0, KaRect{194, 164, 234, 194});
    desktop_.show_window(hidden_, SW_HIDE);
  }
  std::vector<SimMessage> posted(WindowHandle w, uint32_t message) const {
    std::vector<SimMessage> out;
    for (const SimMessage& m : desktop_.log(w)) {
      if (m.message == message) out.push_back(m);
    }
    return out;
  }
  WindowHandle view_ = 0, button_ = 0, off_ = 0, hidden_ = 0;
};

TEST_F(MouseCloningTest, ThePressGoesToTheDeepestEnabledVisibleChildWhichKeepsTheRelease) {
  remote(WM_LBUTTONDOWN, 200, 150, MK_LBUTTON);  // over button_, its disabled and its hidden child
  remote(WM_MOUSEMOVE, 390, 290, MK_LBUTTON);     // dragged far out of button_
  remote(WM_LBUTTONUP, 390, 290);
  remote(WM_MOUSEMOVE, 390, 290);                 // after the release: where the pointer is
  const std::vector<SimMessage> down = posted(button_, WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(lowX(down[0].lparam), 100);
  EXPECT_EQ(highY(down[0].lparam), 50);
  const std::vector<SimMessage> moves = posted(button_, WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].wparam, MK_LBUTTON);
  EXPECT_EQ(lowX(moves[0].lparam), 199) << "clamped into the child's client area";
  EXPECT_EQ(highY(moves[0].lparam), 99);
  EXPECT_EQ(posted(button_, WM_LBUTTONUP).size(), 1u) << "the release goes to the child that took the press";
  EXPECT_EQ(posted(view_, WM_MOUSEMOVE).size(), 1u) << "the last move goes where the pointer is";
  EXPECT_TRUE(posted(off_, WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(posted(hidden_, WM_LBUTTONDOWN).empty());
}

TEST_F(MouseCloningTest, APressActivatesTheChildAndItsAncestorsAndSetsTheCursor) {
  remote(WM_RBUTTONDOWN, 200, 150, MK_RBUTTON);
  const intptr_t lparam = (WM_RBUTTONDOWN << 16) | HTCLIENT;
  for (WindowHandle w : {button_, view_, windows_[0]}) {
    const std::vector<SimMessage> activate = posted(w, WM_MOUSEACTIVATE);
    ASSERT_EQ(activate.size(), 1u);
    EXPECT_TRUE(activate[0].sent);
    EXPECT_EQ(activate[0].wparam, windows_[0]) << "the top-level window";
    EXPECT_EQ(activate[0].lparam, lparam);
  }
  const std::vector<SimMessage> cursor = posted(button_, WM_SETCURSOR);
  ASSERT_EQ(cursor.size(), 1u);
  EXPECT_EQ(cursor[0].wparam, button_);
  const std::vector<SimMessage> down = posted(button_, WM_RBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_FALSE(down[0].sent) << "three windows take part: posted";
}

TEST_F(MouseCloningTest, WithOneWindowAClickIsSentWithThePointerOnThePoint) {
  for (size_t i = 1; i < windows_.size(); ++i) cloneOf(windows_[i])->togglePassMice();
  desktop_.set_cursor(1, 2);
  remote(WM_LBUTTONDOWN, 200, 150, MK_LBUTTON);
  remote(WM_LBUTTONUP, 200, 150);
  remote(WM_MOUSEMOVE, 20, 15);
  EXPECT_TRUE(posted(button_, WM_LBUTTONDOWN)[0].sent);
  EXPECT_TRUE(posted(button_, WM_LBUTTONUP)[0].sent);
  EXPECT_FALSE(posted(view_, WM_MOUSEMOVE)[0].sent) << "moves are posted";
  EXPECT_EQ(desktop_.cursor_moves(), (std::vector<std::pair<int32_t, int32_t>>{{204, 174}, {1, 2}, {204, 174}, {1, 2}}));
}

TEST_F(MouseCloningTest, XButtonsAreHeldAndMovesCarryThem) {
  remote(WM_XBUTTONDOWN, 200, 150, XBUTTON2 << 16);
  remote(WM_MOUSEMOVE, 210, 150);
  remote(WM_XBUTTONUP, 210, 150, XBUTTON2 << 16);
  remote(WM_MOUSEMOVE, 200, 150);
  const std::vector<SimMessage> moves = posted(button_, WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].wparam, MK_XBUTTON2);
  EXPECT_EQ(moves[1].wparam, 0u) << "released";
}

TEST_F(MouseCloningTest, TheFakeCursorFollowsMovesInEveryWindow) {
  remote(WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(cursors_->lines(), (std::vector<std::string>{"move " + std::to_string(idOf(windows_[0])) + " 4,24",
                                                         "move " + std::to_string(idOf(windows_[1])) + " 504,24",
                                                         "move " + std::to_string(idOf(windows_[2])) + " 4,724"}));
}

// A window's keys are typed by its delivery lane; a press from a peer goes straight
// to it, but only once the keys typed before have (a Shift pressed, then a click).
TEST_F(MouseCloningTest, APressWaitsForTheKeysTypedIntoTheWindowBeforeIt) {
  desktop_.set_foreground(windows_[2]);
  ASSERT_TRUE(holdUpLaneWithShift(windows_[0])) << "the lane is held up in its post";
  std::thread peer([&] { remote(WM_LBUTTONDOWN, 200, 150, MK_LBUTTON | MK_SHIFT); });
  settle();
  EXPECT_TRUE(posted(button_, WM_LBUTTONDOWN).empty()) << "the press overtook the key before it";
  desktop_.stall_posts(windows_[0], false);
  peer.join();
  EXPECT_EQ(strokes(windows_[0]), shiftTapped());
  EXPECT_EQ(posted(button_, WM_LBUTTONDOWN).size(), 1u);
}

TEST(RemoteMouseScale, PointsKeepTheirRelativePlace) {
  struct Case {
    int32_t x, y, sw, sh, w, h;
    bool clamp;
    int32_t wantX, wantY;
  };
  const Case cases[] = {
      {200, 150, 400, 300, 800, 600, false, 400, 300},
      {399, 299, 400, 300, 200, 150, false, 199, 149},
      {-10, 500, 400, 300, 200, 150, true, 0, 149},
      {2147483647, 2147483647, 1, 1, 65535, 65535, true, 65534, 65534},
  };
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    RemoteMouse::scale(x, y, c.sw, c.sh, c.w, c.h, c.clamp);
    EXPECT_EQ(x, c.wantX);
    EXPECT_EQ(y, c.wantY);
  }
}

}  // namespace
