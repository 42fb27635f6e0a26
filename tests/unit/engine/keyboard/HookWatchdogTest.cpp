// The keyboard hook cannot silently die: when the system removes it behind the
// engine's back, the watchdog notices (input the hook did not see, then a probe the
// hook does not answer), installs it again with the mouse hook, counts it and says
// so; a hook that is alive is left alone however much the mouse moves. And an input
// thread that takes no keys any more is reported instead of being waited on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/keyboard/HookWatchdog.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingComponents.h"

namespace {

using namespace winval;

using Strokes = std::vector<std::pair<bool, uint32_t>>;

class HookWatchdogTest : public EngineFixture {
 protected:
  HookWatchdogTest() {
    auto mouse = std::make_unique<RecordingMouseComponent>();
    mouse_ = mouse.get();
    core().mouse().install(std::move(mouse));
    a_ = game("World of Warcraft a");
    b_ = game("World of Warcraft b");
    desktop_.set_foreground(a_);
  }

  HookWatchdog& watchdog() { return core().hookWatchdog(); }
  // One engine tick, after ms.
  void tick(uint32_t ms = 1000) {
    system_.now += ms;
    watchdog().check();
  }
  size_t downsInB(uint32_t vk) {
    size_t n = 0;
    for (const SimMessage& m : keys(b_)) n += m.message == WM_KEYDOWN && m.wparam == vk;
    return n;
  }
  std::string status() { return core().texts().statusText.c_str(); }

  RecordingMouseComponent* mouse_ = nullptr;
  WindowHandle a_ = 0, b_ = 0;
};

TEST_F(HookWatchdogTest, HookTheSystemRemovedIsInstalledAgainAndKeysFlowOnce) {
  stroke('A');
  ASSERT_EQ(downsInB('A'), 1u);
  desktop_.remove_hooks_silently();
  stroke('B');  // the system took it; the hook never saw it
  EXPECT_EQ(downsInB('B'), 0u);

  tick();  // input the hook did not see: a probe, unanswered
  EXPECT_EQ(desktop_.probes_sent(), 1);
  EXPECT_EQ(watchdog().reinstalls(), 0u);
  tick();  // still unanswered: the hook is gone
  EXPECT_EQ(watchdog().reinstalls(), 1u);
  EXPECT_EQ(desktop_.hook_count(), 1u);
  EXPECT_TRUE(mouse_->saw("reinstall hook"));
  EXPECT_EQ(status(), "keyboard hook lost: installed again (1)");

  stroke('C');
  EXPECT_EQ(downsInB('C'), 1u);
  // The same handle still removes it at the end.
  core().keyCapture().removeHook();
  EXPECT_EQ(desktop_.hook_count(), 0u);
}

// Key-ups typed while the hook was gone were never seen: what the user held goes up
// once the hook is back, and the engine no longer counts Shift as held.
TEST_F(HookWatchdogTest, KeysHeldWhenTheHookWentAreLetGoOfOnceItIsBack) {
  down(VK_LSHIFT);
  down('W');
  desktop_.remove_hooks_silently();
  up('W');
  up(VK_LSHIFT);
  const Strokes before = strokes(b_);
  EXPECT_EQ(before, (Strokes{{true, VK_SHIFT}, {true, 'W'}}));
  tick();
  tick();
  ASSERT_EQ(watchdog().reinstalls(), 1u);
  EXPECT_EQ(strokes(b_), (Strokes{{true, VK_SHIFT}, {true, 'W'}, {false, 'W'}, {false, VK_SHIFT}}));
  EXPECT_EQ(core().modes().modifierState.load(), 0u);
  stroke('C');
  const auto got = keys(b_);
  ASSERT_FALSE(got.empty());
  EXPECT_FALSE(got.back().key_down(VK_SHIFT)) << "C came without the Shift let go of unseen";
}

TEST_F(HookWatchdogTest, LiveHookAnswersItsProbeAndIsLeftAlone) {
  stroke('A');
  desktop_.touch_input(system_.now + 100);  // the mouse moved: input no keyboard hook sees
  tick();
  EXPECT_EQ(desktop_.probes_sent(), 1);
  tick();
  tick();
  EXPECT_EQ(watchdog().reinstalls(), 0u);
  EXPECT_FALSE(mouse_->saw("reinstall hook"));
  EXPECT_EQ(status(), "");
  // The probe is the hook's own: it reaches no window and no ring.
  EXPECT_TRUE(keys(b_).size() == 2u);
  EXPECT_EQ(core().keyCapture().ring().pushed(), 2u);
  EXPECT_EQ(core().keyCapture().probesSeen(), 1u);
}

TEST_F(HookWatchdogTest, ProbesGoNoMoreOftenThanTheirInterval) {
  uint32_t input = system_.now;
  for (int i = 0; i < 10; ++i) {  // ten seconds of mouse moves and no key
    input += 1000;
    desktop_.touch_input(input);
    tick();
  }
  const int expected = static_cast<int>(10 * 1000 / HookWatchdog::kProbeIntervalMs);
  EXPECT_GE(desktop_.probes_sent(), expected);
  EXPECT_LE(desktop_.probes_sent(), expected + 1);
  EXPECT_EQ(watchdog().reinstalls(), 0u);
}

TEST_F(HookWatchdogTest, NothingIsProbedWithoutInputTheHookMissed) {
  stroke('A');
  tick();
  tick();
  EXPECT_EQ(desktop_.probes_sent(), 0);
}

TEST_F(HookWatchdogTest, RefusedProbeDecidesNothing) {
  desktop_.remove_hooks_silently();
  desktop_.refuse_probes(true);
  stroke('A');
  tick();
  tick();
  EXPECT_EQ(watchdog().reinstalls(), 0u);
  desktop_.refuse_probes(false);
  tick();
  tick();
  EXPECT_EQ(watchdog().reinstalls(), 1u);
}

TEST_F(HookWatchdogTest, NoWatchingWithoutAHookOrWhileStopping) {
  core().modes().stopping = true;
  desktop_.remove_hooks_silently();
  stroke('A');
  tick();
  tick();
  core().modes().stopping = false;
  core().keyCapture().removeHook();
  tick();
  tick();
  EXPECT_EQ(desktop_.probes_sent(), 0);
  EXPECT_EQ(watchdog().reinstalls(), 0u);
}

// Feeds key events to the hook without the input thread taking them.
TEST_F(HookWatchdogTest, StuckInputThreadIsReportedAndTheHookStopsWaitingOnIt) {
  KeyHookRecord r;
  r.vk = 'Z';
  r.flags = LLKHF_UP;
  for (uint32_t i = 0; i < KeyRing::kSize - 1; ++i) {
    r.time = system_.now += 50;
    desktop_.feed_key(WM_KEYUP, r);
  }
  KeyCapture& capture = core().keyCapture();
  EXPECT_FALSE(capture.stalled());
  r.time = system_.now += 50;
  desktop_.feed_key(WM_KEYUP, r);  // waits for room, in vain, and drops it
  EXPECT_TRUE(capture.stalled());
  EXPECT_EQ(capture.dropped(), 1u);
  tick();
  EXPECT_EQ(status(), "keys are not taken: the input thread is stuck (1 dropped)");
  r.time = system_.now += 50;
  desktop_.feed_key(WM_KEYUP, r);  // no second wait: dropped at once
  EXPECT_EQ(capture.dropped(), 2u);

  core().inputThread().processQueuedKey();
  EXPECT_FALSE(capture.stalled());
  tick();
  EXPECT_EQ(status(), "keys are taken again");
}

}  // namespace
