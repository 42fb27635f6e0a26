// The internal commands: how each text reads (hostile ones too) and what each does
// on the command thread: bringing the window under the pointer forward, click
// passing on and off, hiding the fake cursors, clicking and moving with the real
// pointer (after the keys typed before), and handing the swap and the click in all
// windows to the main window.
#include <gtest/gtest.h>

#include <thread>

#include "engine/mouse/InternalCommand.h"
#include "tests/support/MouseFixture.h"
#include "tests/support/TestWait.h"

namespace {

using namespace winval;
using K = InternalCommand::Kind;

TEST(InternalCommandParse, EachCommandReadsItsFieldsAndNothingElse) {
  struct Case {
    const char* text;
    int result;
    K kind = K::kPushFocus;
    WindowHandle window = 0;
    std::array<int32_t, 6> numbers{};
  };
  const Case cases[] = {
      {"pushfocus", 0, K::kPushFocus},
      {"mouseclickpassing", 0, K::kClickPassing},
      {"cursor.0", 0, K::kCursor},
      {"cursor.-7", 0, K::kCursor, 0, {-7}},
      {"swap.1a2B.122.4.-2147483648", 0, K::kSwap, 0x1a2b, {122, 4, INT32_MIN}},
      {"gclick.10010.200.150.400.300.1", 0, K::kGClick, 0x10010, {200, 150, 400, 300, 1}},
      {"click.ffffffffffffffff.0.-1.16", 0, K::kClick, ~WindowHandle{0}, {0, -1, 16}},
      {"moveto.0.5.6", 0, K::kMoveTo, 0, {5, 6}},
      {"mouse-echo-to.3.4", 0, K::kMouseEchoTo, 0, {3, 4}},
      {"", -1},
      {"nothing", -2},
      {"pushfocus.now", -3},
      {"Click.1.2.3.4", -2},
      {"clicks.1.2.3.4", -2},
      {"cursor", -3},                          // no number
      {"cursor.", -3},                         // an empty number
      {"cursor.0.0", -3},                      // one too many
      {"click.10010.100.200", -3},             // no button
      {"click.10010.100..1", -3},
      {"click.1g.100.200.1", -3},              // not hexadecimal
      {"click.10000000000000000.1.2.1", -3},   // 17 hexadecimal digits
      {"click.10010.2147483648.0.1", -3},      // past 32 bits
      {"click.10010.99999999999.0.1", -3},
      {"click.10010.-.0.1", -3},
      {"click.10010.+5.0.1", -3},
      {"click.10010. 5.0.1", -3},
      {"gclick.10010.1.2.3.4", -3},
      {"swap", -3},
      {"moveto...", -3},
      {"mouse-echo-to", -3},
      {".", -2},
      {"..........", -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    InternalCommand command;
    EXPECT_EQ(InternalCommand::parse(c.text, command), c.result);
    if (c.result != 0) continue;
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.window, c.window);
    EXPECT_EQ(command.numbers, c.numbers);
    InternalCommand again;
    ASSERT_EQ(InternalCommand::parse(command.text(), again), 0) << command.text();
    EXPECT_EQ(again.window, command.window);
    EXPECT_EQ(again.numbers, command.numbers);
  }
}

TEST(InternalCommandParse, VeryLongAndBinaryTextsAreRefused) {
  InternalCommand command;
  EXPECT_EQ(InternalCommand::parse("click." + std::string(100000, '1') + ".1.1.1", command), -3);
  EXPECT_EQ(InternalCommand::parse(std::string(100000, '.'), command), -2);
  EXPECT_EQ(InternalCommand::parse(std::string("click\0.1.1.1.1", 14), command), -2);
  EXPECT_EQ(InternalCommand::parse(std::string("cursor.0\0", 9), command), -3);
}

class InternalCommandsTest : public MouseFixture {
 protected:
  InternalCommandsTest() {
    a_ = gameAt("a", KaRect{0, 0, 400, 300});
    b_ = gameAt("b", KaRect{500, 0, 900, 300});
    desktop_.set_foreground(a_);
    cursors_->clear();
  }
  int run(const std::string& text) { return mouse().runInternalCommand(text); }
  static std::string hex(WindowHandle w) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(w));
    return text;
  }
  WindowHandle a_ = 0, b_ = 0;
};

TEST_F(InternalCommandsTest, ClickMovesThePointerBringsTheWindowForwardAndClicks) {
  cloneOf(b_)->setCurrent(false);
  EXPECT_EQ(run("click." + hex(b_) + ".700.100.1"), 0);
  EXPECT_EQ(desktop_.foreground_window(), b_);
  EXPECT_TRUE(cursors_->saw("hide " + std::to_string(cloneOf(b_)->id())));
  const std::vector<SimMouseInput> inputs = desktop_.mouse_inputs();
  ASSERT_EQ(inputs.size(), 3u);
  EXPECT_EQ(inputs[0].flags, MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
  EXPECT_EQ(inputs[0].cursor_x, 700);
  EXPECT_EQ(inputs[0].cursor_y, 100);
  EXPECT_EQ(inputs[1].flags, MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN);
  EXPECT_EQ(inputs[2].flags, MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP);
  EXPECT_EQ(mouseMessages(b_).size(), 2u);
  EXPECT_EQ(system_.sleeps().back(), 50u);
  EXPECT_FALSE(desktop_.input_shared(desktop_.current_thread_id(), desktop_.window_thread(b_))) << "let go again";
}

// A window's keys are typed by its delivery lane: a passed click waits until the
// keys typed before it have reached the window.
TEST_F(InternalCommandsTest, AClickWaitsForTheKeysTypedIntoTheWindowBefore) {
  ASSERT_TRUE(holdUpLaneWithShift(b_)) << "the lane is held up in its post";
  std::thread commands([&] { run("click." + hex(b_) + ".700.100.1"); });
  settle();
  EXPECT_TRUE(desktop_.mouse_inputs().empty()) << "clicked before the key came";
  desktop_.stall_posts(b_, false);
  commands.join();
  EXPECT_EQ(strokes(b_), shiftTapped());
  EXPECT_EQ(mouseMessages(b_).size(), 2u);
}

TEST_F(InternalCommandsTest, ButtonsOfAClick) {
  struct Case {
    int32_t button;
    std::vector<uint32_t> flags;  // after the move
  };
  const Case cases[] = {
      {2, {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP}},
      {16, {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP}},
      {0, {}},
      {4, {}},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(run("click." + hex(a_) + ".10.10." + std::to_string(c.button)), 0);
    const std::vector<SimMouseInput> inputs = desktop_.mouse_inputs();
    ASSERT_EQ(inputs.size(), seen + 1 + c.flags.size());
    for (size_t i = 0; i < c.flags.size(); ++i) EXPECT_EQ(inputs[seen + 1 + i].flags, c.flags[i]);
    seen = inputs.size();
  }
}

TEST_F(InternalCommandsTest, CommandsOnANullWindowDoNothing) {
  EXPECT_EQ(run("click.0.10.10.1"), 0);
  EXPECT_EQ(run("moveto.0.10.10"), 0);
  EXPECT_TRUE(desktop_.mouse_inputs().empty());
}

TEST_F(InternalCommandsTest, MoveToBringsTheWindowForwardAndMovesThePointer) {
  EXPECT_EQ(run("moveto." + hex(b_) + ".600.50"), 0);
  EXPECT_EQ(desktop_.foreground_window(), b_);
  int32_t x = 0, y = 0;
  desktop_.cursor_pos(x, y);
  EXPECT_EQ(x, 600);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(system_.sleeps().back(), 30u);
}

TEST_F(InternalCommandsTest, CursorZeroHidesEveryFakeCursorOtherNumbersNothing) {
  EXPECT_EQ(run("cursor.1"), 0);
  EXPECT_TRUE(cursors_->lines().empty());
  EXPECT_EQ(run("cursor.0"), 0);
  EXPECT_EQ(cursors_->lines(), (std::vector<std::string>{"hide " + std::to_string(cloneOf(a_)->id()),
                                                         "hide " + std::to_string(cloneOf(b_)->id())}));
}

TEST_F(InternalCommandsTest, SwapAndGClickGoToTheMainWindowWithTheirText) {
  EXPECT_EQ(run("swap.10010.122.0.0"), 0);
  EXPECT_EQ(run("gclick.10010.1.2.3.4.1"), 0);
  EXPECT_EQ(mainWindow_.lines(), (std::vector<std::string>{"request 0 swap.10010.122.0.0",
                                                           "request 1 gclick.10010.1.2.3.4.1"}));
}

TEST_F(InternalCommandsTest, MouseEchoToIsAcceptedAndDoesNothing) {
  EXPECT_EQ(run("mouse-echo-to.5.6"), 0);
  EXPECT_TRUE(desktop_.mouse_inputs().empty());
  EXPECT_TRUE(mainWindow_.lines().empty());
  EXPECT_EQ(run("mouse-echo-to.5"), -3);
  EXPECT_EQ(run("unknown"), -2);
  EXPECT_EQ(run(""), -1);
}

TEST_F(InternalCommandsTest, PushFocusWaitsForButtonsAndKeysToBeLetGo) {
  desktop_.set_cursor(600, 100);
  core().modes().keyHeld = true;
  EXPECT_EQ(run("pushfocus"), 0);
  EXPECT_EQ(desktop_.foreground_window(), a_);
  core().modes().keyHeld = false;
  core().modes().mouseButtonState = MouseButtons::kRight;
  EXPECT_EQ(run("pushfocus"), 0);
  EXPECT_EQ(desktop_.foreground_window(), a_);
  core().modes().mouseButtonState = 0;
  EXPECT_EQ(run("pushfocus"), 0);
  EXPECT_EQ(desktop_.foreground_window(), b_);
}

TEST_F(InternalCommandsTest, ClickPassingFlipsWithSoundStatusPeersAndCursors) {
  EXPECT_EQ(run("mouseclickpassing"), 0);
  EXPECT_TRUE(core().modes().clickPassing);
  EXPECT_STREQ(core().texts().statusText.c_str(), "mouse-click-passing: ON");
  EXPECT_TRUE(mouse().capture().hookInstalled());
  EXPECT_TRUE(queued().empty());
  EXPECT_EQ(run("mouseclickpassing"), 0);
  EXPECT_FALSE(core().modes().clickPassing);
  EXPECT_STREQ(core().texts().statusText.c_str(), "");
  EXPECT_EQ(queued(), std::vector<std::string>{"@cursor.0"}) << "no arrow stays standing";
  EXPECT_FALSE(mouse().capture().hookInstalled());
  EXPECT_EQ(sounds(), (std::vector<std::string>{"clickpass_on.wav", "clickpass_off.wav"}));
  EXPECT_TRUE(peers_->saw("mode 4 on"));
  EXPECT_TRUE(peers_->saw("mode 4 off"));
}

}  // namespace
