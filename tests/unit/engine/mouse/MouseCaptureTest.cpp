// The mouse hook's side: what an entry holds, the thinning of pointer moves (clicks
// are never thinned), a full ring, and the wake-up of the input thread waiting in
// the key capture's wait.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/keyboard/KeyCapture.h"
#include "engine/mouse/MouseCapture.h"
#include "platform/WinValues.h"
#include "tests/support/SimMachine.h"
#include "tests/support/TestWait.h"

namespace {

using namespace winval;

class MouseCaptureTest : public ::testing::Test, protected SimMachine {
 protected:
  MouseCaptureTest() { system_.now = 500000; }

  bool hook(uint32_t message, uint32_t gap, int32_t x = 5, int32_t y = 5) {
    system_.now += gap;
    return capture_.queue(0, message, MouseHookRecord{x, y, 0, 0, system_.now});
  }
  size_t drain() {
    size_t n = 0;
    for (; capture_.front(); ++n) capture_.pop();
    return n;
  }

  std::atomic<bool> setupOpen_{false};
  KeyCapture keys_{platform_, setupOpen_};
  MouseCapture capture_{platform_, setupOpen_, keys_};
};

TEST_F(MouseCaptureTest, EntryHoldsTheEventTheWindowsUnderAndInFrontAndTheCapture) {
  const WindowHandle game = desktop_.create_window("wow", "GxWindowClass", 0, 0, KaRect{0, 0, 400, 300});
  const WindowHandle child = desktop_.create_window("view", "View", game, 0, KaRect{10, 10, 200, 200});
  const WindowHandle other = desktop_.create_window("other", "Other", 0, 0, KaRect{500, 0, 900, 300});
  desktop_.set_foreground(other);
  desktop_.set_capture(other);
  ASSERT_TRUE(capture_.queue(0, WM_XBUTTONDOWN, MouseHookRecord{20, 30, XBUTTON2 << 16, LLMHF_INJECTED, 777}));
  const MouseRingEntry* e = capture_.front();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->sequence, 1u);
  EXPECT_EQ(e->message, WM_XBUTTONDOWN);
  EXPECT_EQ(e->window, child) << "the deepest window under the point";
  EXPECT_EQ(e->x, 20);
  EXPECT_EQ(e->y, 30);
  EXPECT_EQ(e->mouseData, XBUTTON2 << 16);
  EXPECT_EQ(e->flags, LLMHF_INJECTED);
  EXPECT_EQ(e->time, 777u);
  EXPECT_EQ(e->foreground, other);
  EXPECT_EQ(e->capture, other);
  EXPECT_EQ(e->filled, 1);
}

TEST_F(MouseCaptureTest, MovesCloserThanTheThinningIntervalAreNotQueuedClicksAlwaysAre) {
  struct Case {
    const char* what;
    uint32_t message;
    uint32_t gap;
    bool setup;
    bool queued;
  };
  const Case cases[] = {
      {"move 19 ms after", WM_MOUSEMOVE, 19, false, false},
      {"move 20 ms after", WM_MOUSEMOVE, 20, false, true},
      {"move 4 ms after, settings open", WM_MOUSEMOVE, 4, true, false},
      {"move 5 ms after, settings open", WM_MOUSEMOVE, 5, true, true},
      {"left press 0 ms after", WM_LBUTTONDOWN, 0, false, true},
      {"left release 1 ms after", WM_LBUTTONUP, 1, false, true},
      {"right press 1 ms after", WM_RBUTTONDOWN, 1, false, true},
      {"middle release 1 ms after", WM_MBUTTONUP, 1, false, true},
      {"X press 1 ms after", WM_XBUTTONDOWN, 1, false, true},
      {"wheel 1 ms after", WM_MOUSEWHEEL, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setupOpen_ = c.setup;
    ASSERT_TRUE(hook(WM_LBUTTONUP, 1000));
    EXPECT_EQ(hook(c.message, c.gap), c.queued);
    drain();
  }
}

TEST_F(MouseCaptureTest, AClickCountsAsTheLastQueuedEventForTheMovesAfterIt) {
  ASSERT_TRUE(hook(WM_MOUSEMOVE, 1000));
  ASSERT_TRUE(hook(WM_LBUTTONDOWN, 15));
  EXPECT_FALSE(hook(WM_MOUSEMOVE, 15)) << "15 ms after the click, 30 ms after the move";
  EXPECT_TRUE(hook(WM_MOUSEMOVE, 5));
  EXPECT_EQ(capture_.thinned(), 1u);
  EXPECT_EQ(drain(), 3u);
}

TEST_F(MouseCaptureTest, RingHolds1023EventsThenDropsAfterWaiting) {
  for (uint32_t i = 0; i < MouseCapture::Ring::kSize - 1; ++i) ASSERT_TRUE(hook(WM_LBUTTONDOWN, 1, i, 0));
  EXPECT_FALSE(hook(WM_LBUTTONUP, 1)) << "full for 50 ms";
  EXPECT_EQ(capture_.dropped(), 1u);
  ASSERT_NE(capture_.front(), nullptr);
  EXPECT_EQ(capture_.front()->x, 0);
  capture_.pop();
  EXPECT_TRUE(hook(WM_LBUTTONUP, 1));
  EXPECT_EQ(drain(), 1023u);
}

TEST_F(MouseCaptureTest, AClickWakesTheInputThreadWaitingForKeys) {
  std::atomic<bool> woke{false};
  std::thread consumer([&] {
    keys_.waitForKey(600000, [&] { return !capture_.empty(); });
    woke = true;
  });
  ASSERT_TRUE(eventually([&] { return keys_.consumerWaiting(); }));
  EXPECT_TRUE(hook(WM_LBUTTONDOWN, 1));
  EXPECT_TRUE(eventually([&] { return woke.load(); }));
  consumer.join();
}

TEST_F(MouseCaptureTest, AnInputThreadThatFindsMouseEventsWaitingDoesNotSleep) {
  ASSERT_TRUE(hook(WM_LBUTTONDOWN, 1));
  std::atomic<bool> done{false};
  std::thread consumer([&] {
    keys_.waitForKey(600000, [&] { return !capture_.empty(); });
    done = true;
  });
  EXPECT_TRUE(eventually([&] { return done.load(); }));
  consumer.join();
}

TEST_F(MouseCaptureTest, HookIsInstalledOnceAndRemoved) {
  EXPECT_TRUE(capture_.installHook());
  EXPECT_TRUE(capture_.installHook());
  EXPECT_EQ(desktop_.hook_count(), 0u) << "the key hooks are counted apart";
  EXPECT_EQ(desktop_.feed_mouse(WM_LBUTTONDOWN, MouseHookRecord{1, 1, 0, 0, 1}), 1);
  capture_.removeHook();
  EXPECT_FALSE(capture_.hookInstalled());
  EXPECT_EQ(desktop_.feed_mouse(WM_LBUTTONDOWN, MouseHookRecord{1, 1, 0, 0, 1}), 0);
  EXPECT_EQ(drain(), 1u);
}

}  // namespace
