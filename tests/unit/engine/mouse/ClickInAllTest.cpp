// The main window's click in all windows: the source first, then every other game
// window at the same relative place (at most 31 of them), each activated as a
// click would (once the keys typed before have reached it), the pointer back where
// it was and the source in front at the end.
#include <gtest/gtest.h>

#include <thread>

#include "tests/support/MouseFixture.h"
#include "tests/support/TestWait.h"

namespace {

using namespace winval;

class ClickInAllTest : public MouseFixture {
 protected:
  // n game windows, each of its own thread; the first is 400 x 300, the others 200 x 150.
  void games(int n) {
    for (int i = 0; i < n; ++i) {
      const int32_t w = i == 0 ? 400 : 200, h = i == 0 ? 300 : 150;
      const int32_t x = (i % 8) * 220, y = (i / 8) * 170;
      windows_.push_back(gameAt("w" + std::to_string(i), KaRect{x, y, x + w, y + h}));
    }
  }
  std::vector<WindowHandle> clickedWindows() const {
    std::vector<WindowHandle> out;
    for (const SimMouseInput& in : desktop_.mouse_inputs()) {
      if (in.flags & MOUSEEVENTF_LEFTDOWN) out.push_back(in.window);
    }
    return out;
  }
  std::vector<WindowHandle> windows_;
};

TEST_F(ClickInAllTest, EveryWindowIsClickedAtTheSameRelativePlaceTheSourceFirst) {
  games(3);
  mouse().clickInAllWindows(windows_[0], 100, 60, 400, 300, 1);
  EXPECT_EQ(clickedWindows(), windows_);
  const std::pair<int32_t, int32_t> points[] = {{100, 60}, {50, 30}, {50, 30}};
  for (size_t i = 0; i < windows_.size(); ++i) {
    const std::vector<SimMessage> got = mouseMessages(windows_[i]);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(lowX(got[0].lparam), points[i].first, 1);
    EXPECT_NEAR(highY(got[0].lparam), points[i].second, 1);
    std::vector<uint32_t> activation;
    for (const SimMessage& m : desktop_.log(windows_[i])) {
      if (m.sent) activation.push_back(m.message);
    }
    activation.resize(3);  // the source is brought forward once more at the end
    EXPECT_EQ(activation, (std::vector<uint32_t>{WM_MOUSEACTIVATE, WM_ACTIVATEAPP, WM_ACTIVATE}));
  }
  EXPECT_EQ(desktop_.brought_to_top(), windows_);
  const SimMouseInput last = desktop_.mouse_inputs().back();
  EXPECT_EQ(last.flags, MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE) << "the pointer goes back";
  EXPECT_NEAR(last.cursor_x, 100, 1);
  EXPECT_NEAR(last.cursor_y, 60, 1);
  EXPECT_EQ(desktop_.foreground_window(), windows_[0]);
  const uint32_t source = desktop_.window_thread(windows_[0]);
  for (WindowHandle w : windows_) {
    EXPECT_FALSE(desktop_.input_shared(source, desktop_.window_thread(w)) && w != windows_[0]) << "let go";
  }
  EXPECT_FALSE(desktop_.input_shared(source, desktop_.current_thread_id()));
}

TEST_F(ClickInAllTest, FortyClonesGiveTheSourceAnd31OthersAClick) {
  games(41);
  mouse().clickInAllWindows(windows_[0], 10, 10, 400, 300, 1);
  const std::vector<WindowHandle> clicked = clickedWindows();
  ASSERT_EQ(clicked.size(), 32u);
  EXPECT_EQ(clicked, std::vector<WindowHandle>(windows_.begin(), windows_.begin() + 32));
}

TEST_F(ClickInAllTest, NothingHappensWhenTheSourcesInputCannotBeJoinedOrItsSizeIsNone) {
  games(2);
  desktop_.fail_attaches(1);
  mouse().clickInAllWindows(windows_[0], 10, 10, 400, 300, 1);
  mouse().clickInAllWindows(windows_[0], 10, 10, 0, 300, 1);
  mouse().clickInAllWindows(0, 10, 10, 400, 300, 1);
  EXPECT_TRUE(desktop_.mouse_inputs().empty());
}

TEST_F(ClickInAllTest, RightAndMiddleButtons) {
  games(2);
  mouse().clickInAllWindows(windows_[0], 10, 10, 400, 300, 2);
  mouse().clickInAllWindows(windows_[0], 10, 10, 400, 300, 16);
  std::vector<uint32_t> downs;
  for (const SimMouseInput& in : desktop_.mouse_inputs()) {
    if (in.flags & (MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_MIDDLEDOWN)) downs.push_back(in.flags);
  }
  EXPECT_EQ(downs, (std::vector<uint32_t>{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_MIDDLEDOWN,
                                          MOUSEEVENTF_MIDDLEDOWN}));
}

// A window's keys are typed by its delivery lane: it is clicked once the keys typed
// before have reached it.
TEST_F(ClickInAllTest, AWindowIsClickedAfterTheKeysTypedBefore) {
  games(2);
  desktop_.set_foreground(windows_[0]);
  ASSERT_TRUE(holdUpLaneWithShift(windows_[1])) << "the lane is held up in its post";
  std::thread ui([&] { mouse().clickInAllWindows(windows_[0], 100, 60, 400, 300, 1); });
  settle();
  EXPECT_EQ(clickedWindows(), std::vector<WindowHandle>{windows_[0]}) << "clicked before its key came";
  desktop_.stall_posts(windows_[1], false);
  ui.join();
  EXPECT_EQ(strokes(windows_[1]), shiftTapped());
  EXPECT_EQ(clickedWindows(), windows_);
}

}  // namespace
