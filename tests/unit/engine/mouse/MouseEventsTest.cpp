// The input thread's decisions on mouse events: the buttons held, focus following
// the pointer from one game window to another (never with a button held), the mouse
// map (a held button repeats its key's key-down and sends one key-up; a wheel turn
// taps its key), the raw notification for a settings panel, and the events a peer
// plays while click passing is on.
#include <gtest/gtest.h>

#include "engine/mouse/RawMouseEvent.h"
#include "engine/settings/Settings.h"
#include "foundation/MsgArgs.h"
#include "tests/support/MouseFixture.h"

namespace {

using namespace winval;

class MouseEventsTest : public MouseFixture {
 protected:
  MouseEventsTest() {
    a_ = gameAt("a", KaRect{0, 0, 400, 300});
    b_ = gameAt("b", KaRect{500, 0, 900, 300});
    desktop_.set_foreground(a_);
    peers_->clear();
  }
  WindowHandle a_ = 0, b_ = 0;
};

TEST_F(MouseEventsTest, ButtonStateFollowsPressesAndReleases) {
  struct Case {
    const char* what;
    uint32_t message;
    uint32_t data;
    uint32_t held;  // after the event
  };
  const Case cases[] = {
      {"left down", WM_LBUTTONDOWN, 0, 1},
      {"right down", WM_RBUTTONDOWN, 0, 3},
      {"middle down", WM_MBUTTONDOWN, 0, 7},
      {"first X down", WM_XBUTTONDOWN, XBUTTON1 << 16, 15},
      {"second X down", WM_XBUTTONDOWN, XBUTTON2 << 16, 31},
      {"a move changes nothing", WM_MOUSEMOVE, 0, 31},
      {"a wheel turn changes nothing", WM_MOUSEWHEEL, 120u << 16, 31},
      {"right up", WM_RBUTTONUP, 0, 29},
      {"first X up", WM_XBUTTONUP, XBUTTON1 << 16, 21},
      {"left up", WM_LBUTTONUP, 0, 20},
      {"middle up", WM_MBUTTONUP, 0, 16},
      {"second X up", WM_XBUTTONUP, XBUTTON2 << 16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mouseEvent(c.message, 1000, 600, c.data);  // over no game window: the state is kept all the same
    EXPECT_EQ(core().modes().mouseButtonState.load(), c.held);
  }
}

TEST_F(MouseEventsTest, FocusFollowsThePointerFromOneGameWindowToTheOther) {
  core().modes().focusFollowsMouse = true;
  core().modes().lastForeground = a_;  // the user typed into a
  moveTo(100, 100);
  EXPECT_TRUE(runCommands().empty()) << "a is in front, and its clone becomes current";
  EXPECT_EQ(core().clones().current(), cloneOf(a_));
  moveTo(600, 100);
  EXPECT_EQ(runCommands(), std::vector<std::string>{"@pushfocus"});
  EXPECT_EQ(desktop_.foreground_window(), b_);
  EXPECT_EQ(core().clones().current(), cloneOf(b_));
  moveTo(650, 120);
  EXPECT_TRUE(runCommands().empty());
  moveTo(100, 100);
  EXPECT_EQ(runCommands(), std::vector<std::string>{"@pushfocus"});
  EXPECT_EQ(desktop_.foreground_window(), a_) << "back to the window typed into last";
  EXPECT_EQ(core().clones().current(), cloneOf(a_));
}

TEST_F(MouseEventsTest, FocusStaysWhileAButtonIsHeldOrReleased) {
  core().modes().focusFollowsMouse = true;
  mouseEvent(WM_LBUTTONDOWN, 100, 100);
  moveTo(600, 100);  // dragging from a into b
  EXPECT_TRUE(runCommands().empty());
  mouseEvent(WM_LBUTTONUP, 600, 100);
  EXPECT_TRUE(runCommands().empty()) << "not on the release itself";
  EXPECT_EQ(desktop_.foreground_window(), a_);
  moveTo(610, 100);
  EXPECT_EQ(runCommands(), std::vector<std::string>{"@pushfocus"});
}

TEST_F(MouseEventsTest, FocusFollowsOnlyWhenOnAndOverGameWindows) {
  moveTo(600, 100);
  EXPECT_TRUE(runCommands().empty()) << "off";
  core().modes().focusFollowsMouse = true;
  moveTo(1500, 900);
  EXPECT_TRUE(runCommands().empty()) << "over no game window";
}

TEST_F(MouseEventsTest, OnePushFocusWaitsAtATime) {
  core().modes().focusFollowsMouse = true;
  desktop_.refuse_foreground(true);  // b never comes forward
  for (int i = 0; i < 5; ++i) moveTo(600 + i * 10, 100);
  EXPECT_EQ(runCommands(), std::vector<std::string>{"@pushfocus"});
  moveTo(700, 100);
  EXPECT_EQ(runCommands(), std::vector<std::string>{"@pushfocus"}) << "the next one after it ran";
}

TEST_F(MouseEventsTest, MiddleButtonMappedToKey1RepeatsItsKeyDownWhileHeldAndSendsOneKeyUp) {
  core().settings().mouseMap.insert(Key(VK_MBUTTON, 0, 0), Key('1', 0, 0));
  mouseEvent(WM_MBUTTONDOWN, 100, 100);
  moveTo(110, 100);
  moveTo(120, 100);
  mouseEvent(WM_MBUTTONUP, 120, 100);
  moveTo(130, 100);
  const std::vector<std::pair<bool, uint32_t>> want = {{true, '1'}, {true, '1'}, {true, '1'}, {false, '1'}};
  EXPECT_EQ(strokes(a_), want) << "no window was typed into: a gets the key too";
  EXPECT_EQ(strokes(b_), want);
  ASSERT_EQ(keys(b_).size(), 4u);
  EXPECT_EQ(keys(b_)[0].lparam & 0x40000000, 0) << "the first key-down is a press";
  EXPECT_NE(keys(b_)[1].lparam & 0x40000000, 0) << "the next ones repeat it";
  EXPECT_EQ(peers_->lines(), (std::vector<std::string>{"key 256 49", "key 256 49", "key 256 49", "key 257 49"}));
}

TEST_F(MouseEventsTest, MouseMapHonoursModifiersAndActsOnlyOverGameWindows) {
  core().settings().mouseMap.insert(Key(VK_XBUTTON1, Key::kLShift, Key::kLShift), Key(VK_F1, 0, 0));
  mouseEvent(WM_XBUTTONDOWN, 100, 100, XBUTTON1 << 16);
  mouseEvent(WM_XBUTTONUP, 100, 100, XBUTTON1 << 16);
  EXPECT_TRUE(strokes(b_).empty()) << "without Shift the button maps to nothing";
  core().modes().modifierState = Key::kLShift;
  mouseEvent(WM_XBUTTONDOWN, 1500, 900, XBUTTON1 << 16);
  mouseEvent(WM_XBUTTONUP, 1500, 900, XBUTTON1 << 16);
  EXPECT_TRUE(strokes(b_).empty()) << "over no game window";
  mouseEvent(WM_XBUTTONDOWN, 100, 100, XBUTTON1 << 16);
  mouseEvent(WM_XBUTTONUP, 100, 100, XBUTTON1 << 16);
  EXPECT_EQ(strokes(b_), (std::vector<std::pair<bool, uint32_t>>{{true, VK_F1}, {false, VK_F1}}));
}

// Whatever happened between the press over a game window and the release, the key
// the button held down goes up in every window and at the peers.
TEST_F(MouseEventsTest, AMappedButtonsKeyUpGoesWhereItsKeyDownWent) {
  struct Case {
    const char* what;
    void (*between)(CentralCore&);
    int32_t releaseX, releaseY;
  };
  const Case cases[] = {
      {"released over no game window", [](CentralCore&) {}, 1500, 900},
      {"released while a settings dialog is open", [](CentralCore& c) { c.modes().setupOpen = true; }, 100, 100},
      {"released with Shift held, which the map has no entry for",
       [](CentralCore& c) { c.modes().modifierState = Key::kLShift; }, 100, 100},
      {"released after the map was emptied", [](CentralCore& c) { c.settings().mouseMap.erase(Key(VK_MBUTTON, 0, 0)); }, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core().settings().mouseMap.insert(Key(VK_MBUTTON, 0, 0), Key('1', 0, 0));
    desktop_.clear_logs();
    peers_->clear();
    mouseEvent(WM_MBUTTONDOWN, 100, 100);
    c.between(core());
    mouseEvent(WM_MBUTTONUP, c.releaseX, c.releaseY);
    const std::vector<std::pair<bool, uint32_t>> want = {{true, '1'}, {false, '1'}};
    EXPECT_EQ(strokes(b_), want);
    EXPECT_EQ(peers_->lines(), (std::vector<std::string>{"key 256 49", "key 257 49"}));
    core().modes().setupOpen = false;
    core().modes().modifierState = 0;
  }
}

TEST_F(MouseEventsTest, AHeldButtonThatComesToStandForAnotherKeyLetsGoOfTheFirst) {
  core().settings().mouseMap.insert(Key(VK_MBUTTON, 0, 0), Key('1', 0, 0));
  core().settings().mouseMap.insert(Key(VK_MBUTTON, Key::kLShift, Key::kLShift), Key(VK_F1, 0, 0));
  mouseEvent(WM_MBUTTONDOWN, 100, 100);
  core().modes().modifierState = Key::kLShift;
  moveTo(110, 100);
  mouseEvent(WM_MBUTTONUP, 110, 100);
  EXPECT_EQ(strokes(b_), (std::vector<std::pair<bool, uint32_t>>{
                             {true, '1'}, {false, '1'}, {true, VK_F1}, {false, VK_F1}}));
}

TEST_F(MouseEventsTest, AMappedButtonPressedOutsideTheGameWindowsSendsNoKeyUp) {
  core().settings().mouseMap.insert(Key(VK_MBUTTON, 0, 0), Key('1', 0, 0));
  mouseEvent(WM_MBUTTONDOWN, 1500, 900);
  mouseEvent(WM_MBUTTONUP, 100, 100);
  EXPECT_TRUE(strokes(b_).empty()) << "no key went down";
  EXPECT_TRUE(peers_->lines().empty());
}

TEST_F(MouseEventsTest, AWheelTurnTapsItsMappedKey) {
  core().settings().mouseMap.insert(Key(256, 0, 0), Key(VK_PRIOR, 0, 0));
  core().settings().mouseMap.insert(Key(512, 0, 0), Key(VK_NEXT, 0, 0));
  mouseEvent(WM_MOUSEWHEEL, 100, 100, 120u << 16);
  mouseEvent(WM_MOUSEWHEEL, 100, 100, static_cast<uint32_t>(-240) << 16);
  mouseEvent(WM_MOUSEWHEEL, 100, 100, 0);  // no turn at all
  EXPECT_EQ(strokes(b_), (std::vector<std::pair<bool, uint32_t>>{
                             {true, VK_PRIOR}, {false, VK_PRIOR}, {true, VK_NEXT}, {false, VK_NEXT}}));
}

TEST_F(MouseEventsTest, NothingIsPassedOnWithOverrideOrASettingsDialogOpen) {
  core().settings().mouseMap.insert(Key(VK_MBUTTON, 0, 0), Key('1', 0, 0));
  core().modes().clickPassing = true;
  for (auto mode : {&EngineModes::overrideOn, &EngineModes::setupOpen}) {
    core().modes().*mode = true;
    mouseEvent(WM_MBUTTONDOWN, 100, 100);
    mouseEvent(WM_MBUTTONUP, 100, 100);
    core().modes().*mode = false;
  }
  EXPECT_TRUE(strokes(b_).empty());
  EXPECT_TRUE(peers_->lines().empty());
}

TEST_F(MouseEventsTest, RawNotificationTellsASettingsPanelEveryClickAndAMoveEvery100Ms) {
  std::vector<RawMouseEvent> seen;
  struct Sink {
    static int take(void*, void* sink, MsgArgs* args) {
      static_cast<std::vector<RawMouseEvent>*>(sink)->push_back(
          *static_cast<RawMouseEvent*>(args->at(0)->as_pointer()));
      return 0;
    }
  };
  mouse().rawMouseNotification().add_node(&seen, &Sink::take);
  core().modes().setupOpen = true;
  core().modes().modifierState = Key::kLCtrl;
  moveTo(1500, 900);  // over no game window: told all the same
  mouseEvent(WM_MOUSEMOVE, 1510, 900, 0, 0, 60);
  mouseEvent(WM_MOUSEMOVE, 1520, 900, 0, 0, 40);
  mouseEvent(WM_RBUTTONDOWN, 1520, 900, 0, 0, 1);
  mouseEvent(WM_RBUTTONUP, 1520, 900, 0, 0, 1);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].hook.x, 1500);
  EXPECT_EQ(seen[1].hook.x, 1520) << "the move 60 ms after is left out";
  EXPECT_EQ(seen[2].message, WM_RBUTTONDOWN);
  EXPECT_EQ(seen[2].held, 2u);
  EXPECT_EQ(seen[2].changed, 2u);
  EXPECT_EQ(seen[2].released, 0u);
  EXPECT_EQ(seen[3].held, 0u);
  EXPECT_EQ(seen[3].released, 2u);
  EXPECT_EQ(seen[3].modifiers, static_cast<uint32_t>(Key::kLCtrl));
  delete mouse().rawMouseNotification().remove_by_target(&seen);
}

TEST_F(MouseEventsTest, WithClickPassingOnTheUsersEventsOverAGameWindowGoToThePeers) {
  desktop_.set_frame(a_, KaRect{4, 24, 4, 4});  // a client area of 392 x 272 at 4,24
  moveTo(104, 124);
  EXPECT_TRUE(peers_->lines().empty()) << "click passing off";
  core().modes().clickPassing = true;
  core().modes().modifierState = Key::kRShift;
  moveTo(104, 124);
  mouseEvent(WM_LBUTTONDOWN, 104, 124);
  mouseEvent(WM_LBUTTONUP, 104, 124);
  mouseEvent(WM_XBUTTONDOWN, 104, 124, XBUTTON2 << 16);
  mouseEvent(WM_MOUSEWHEEL, 104, 124, 120u << 16);                     // not played by peers
  mouseEvent(WM_LBUTTONDOWN, 104, 124, 0, LLMHF_INJECTED);             // played here by a program
  mouseEvent(WM_LBUTTONDOWN, 1500, 900);                               // over no game window
  EXPECT_EQ(peers_->lines(), (std::vector<std::string>{
                                 "mouse 512 w=4 at 100,100 of 392x272",
                                 "mouse 513 w=5 at 100,100 of 392x272",
                                 "mouse 514 w=4 at 100,100 of 392x272",
                                 "mouse 523 w=131140 at 100,100 of 392x272",
                             }));
}

}  // namespace
