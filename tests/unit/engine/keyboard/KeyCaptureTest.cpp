// The keyboard hook's side: the ring between the hook and the input thread, the
// thinning of fast key-downs, a full ring, and the wake-up of a waiting input
// thread when a key arrives.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/keyboard/InputThread.h"
#include "engine/keyboard/KeyCapture.h"
#include "platform/WinValues.h"
#include "tests/support/SimMachine.h"
#include "tests/support/TestWait.h"

namespace {

using namespace winval;

class KeyCaptureTest : public ::testing::Test, protected SimMachine {
 protected:
  KeyCaptureTest() { system_.now = 500000; }

  bool hook(uint32_t message, uint32_t vk, uint32_t gap) {
    system_.now += gap;
    KeyHookRecord r;
    r.vk = vk;
    r.time = system_.now;
    return capture_.queue(0, message, r);
  }

  size_t drain() {
    size_t n = 0;
    while (capture_.front()) {
      capture_.pop();
      ++n;
    }
    return n;
  }

  std::atomic<bool> setupOpen_{false};
  KeyCapture capture_{platform_, setupOpen_};
};

TEST_F(KeyCaptureTest, EntryCopiesTheEventAndTheForegroundWindow) {
  const WindowHandle w = desktop_.create_window("wow", "GxWindowClass");
  desktop_.set_foreground(w);
  KeyHookRecord r{'A', 0x1E, LLKHF_ALTDOWN, 1234};
  ASSERT_TRUE(capture_.queue(0, WM_SYSKEYDOWN, r));
  ASSERT_TRUE(capture_.queue(3, WM_SYSKEYUP, r));
  const KeyRingEntry* e = capture_.front();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->sequence, 1u);
  EXPECT_EQ(e->code, 0);
  EXPECT_EQ(e->message, WM_SYSKEYDOWN);
  EXPECT_EQ(e->received, &r);
  EXPECT_EQ(e->record.vk, 'A');
  EXPECT_EQ(e->record.scan, 0x1Eu);
  EXPECT_EQ(e->record.flags, LLKHF_ALTDOWN);
  EXPECT_EQ(e->record.time, 1234u);
  EXPECT_EQ(e->foreground, w);
  EXPECT_EQ(e->filled, 1);
  capture_.pop();
  EXPECT_EQ(capture_.front()->sequence, 2u);
  EXPECT_EQ(capture_.front()->code, 3);
}

TEST_F(KeyCaptureTest, RingHolds255EventsInOrderAndCountsThem) {
  for (int round = 0; round < 3; ++round) {  // and again, across the end of the ring
    for (uint32_t i = 0; i < KeyRing::kSize - 1; ++i) ASSERT_TRUE(hook(WM_KEYUP, i, 1));
    EXPECT_TRUE(capture_.ring().full());
    for (uint32_t i = 0; i < KeyRing::kSize - 1; ++i) {
      ASSERT_NE(capture_.front(), nullptr);
      EXPECT_EQ(capture_.front()->record.vk, i);
      capture_.pop();
    }
    EXPECT_TRUE(capture_.ring().empty());
  }
  EXPECT_EQ(capture_.ring().pushed(), 3u * 255u);
  EXPECT_EQ(capture_.ring().taken(), 3u * 255u);
}

TEST_F(KeyCaptureTest, EventIsDroppedWhenTheRingStaysFullFor50Ms) {
  for (uint32_t i = 0; i < KeyRing::kSize - 1; ++i) ASSERT_TRUE(hook(WM_KEYUP, 'A', 1));
  EXPECT_FALSE(hook(WM_KEYUP, 'B', 1));
  EXPECT_EQ(capture_.dropped(), 1u);
  EXPECT_EQ(capture_.ring().pushed(), 255u);
  capture_.pop();
  EXPECT_TRUE(hook(WM_KEYUP, 'C', 1));
  EXPECT_EQ(drain(), 255u);
}

TEST_F(KeyCaptureTest, KeyDownsCloserThanTheThinningIntervalAreNotQueued) {
  struct Case {
    const char* what;
    uint32_t message;
    uint32_t gap;
    bool setup;
    bool queued;
    uint32_t vk = 'A';
  };
  const Case cases[] = {
      {"key-down 39 ms after", WM_KEYDOWN, 39, false, false},
      {"key-down 40 ms after", WM_KEYDOWN, 40, false, true},
      {"key-up 1 ms after", WM_KEYUP, 1, false, true},
      {"system key-down 1 ms after", WM_SYSKEYDOWN, 1, false, true},
      {"system key-up 1 ms after", WM_SYSKEYUP, 1, false, true},
      {"key-down 9 ms after, settings open", WM_KEYDOWN, 9, true, false},
      {"key-down 10 ms after, settings open", WM_KEYDOWN, 10, true, true},
      // A modifier's press is never thinned: the engine would not know it is held.
      {"Shift 30 ms after", WM_KEYDOWN, 30, false, true, VK_SHIFT},
      {"Ctrl 1 ms after", WM_KEYDOWN, 1, false, true, VK_CONTROL},
      {"Alt 1 ms after", WM_KEYDOWN, 1, false, true, VK_MENU},
      {"left Shift 30 ms after", WM_KEYDOWN, 30, false, true, VK_LSHIFT},
      {"right Alt 1 ms after", WM_KEYDOWN, 1, false, true, VK_RMENU},
      {"left Ctrl 1 ms after, settings open", WM_KEYDOWN, 1, true, true, VK_LCONTROL},
      {"Caps Lock 1 ms after", WM_KEYDOWN, 1, false, false, VK_CAPITAL},
      {"left Windows key 1 ms after", WM_KEYDOWN, 1, false, false, VK_LWIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setupOpen_ = c.setup;
    ASSERT_TRUE(hook(WM_KEYUP, 'A', 1000));
    EXPECT_EQ(hook(c.message, c.vk, c.gap), c.queued);
    drain();
  }
}

TEST_F(KeyCaptureTest, ThinnedKeyDownDoesNotMoveTheLastQueuedTime) {
  ASSERT_TRUE(hook(WM_KEYDOWN, 'A', 1000));
  EXPECT_FALSE(hook(WM_KEYDOWN, 'A', 30));  // an auto-repeat
  EXPECT_TRUE(hook(WM_KEYDOWN, 'A', 30));   // 60 ms after the last queued one
  EXPECT_EQ(capture_.thinned(), 1u);
}

TEST_F(KeyCaptureTest, HookWakesTheWaitingInputThread) {
  std::atomic<bool> woke{false};
  std::thread consumer([&] {
    capture_.waitForKey(600000);
    woke = true;
  });
  // Wait until it really waits, so the key goes into the ring it found empty.
  ASSERT_TRUE(eventually([&] { return capture_.consumerWaiting(); }));
  EXPECT_TRUE(hook(WM_KEYUP, 'A', 1));
  EXPECT_TRUE(eventually([&] { return woke.load(); }));
  consumer.join();
}

TEST_F(KeyCaptureTest, WithoutTheWakeTheInputThreadSleepsOnUntilItsWaitEnds) {
  capture_.setWakeOnKey(false);
  std::atomic<bool> woke{false};
  std::thread consumer([&] {
    capture_.waitForKey(600000);
    woke = true;
  });
  ASSERT_TRUE(eventually([&] { return capture_.consumerWaiting(); }));
  EXPECT_TRUE(hook(WM_KEYUP, 'A', 1));
  settle();
  EXPECT_FALSE(woke);
  capture_.interrupt();
  consumer.join();
  EXPECT_TRUE(woke);
}

TEST(InputThreadBackOff, WaitsGrowBy1MsTo20ThenStayAt100) {
  uint32_t wait = 0;
  std::vector<uint32_t> seen;
  for (int i = 0; i < 23; ++i) seen.push_back(wait = InputThread::nextWait(wait));
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(seen[i], i + 1);
  EXPECT_EQ(seen[20], 100u);
  EXPECT_EQ(seen[22], 100u);
}

}  // namespace
