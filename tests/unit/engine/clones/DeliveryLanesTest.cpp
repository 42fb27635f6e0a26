// Delivery lanes: every window of this PC typed into by a lane of its own. Per
// window the keys keep their order, a hotstring's modifiers, key and releases stay
// together (keyboard state included) while another source types into the same
// windows, a window removed mid-burst gets the key-ups of what it got and nothing
// more, a window that takes no messages holds up only itself and drops (and counts)
// what its full lane cannot hold, what goes straight to a window can wait for its
// lane, and shutting down runs every lane out.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/clones/DeliveryLanes.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestWait.h"

namespace {

using namespace winval;

using Strokes = std::vector<std::pair<bool, uint32_t>>;

class DeliveryLanesTest : public EngineFixture {
 protected:
  DeliveryLanesTest() { lanes().start(); }

  DeliveryLanes& lanes() { return core().deliveryLanes(); }

  // The typed-in window a and n other game windows.
  std::vector<WindowHandle> games(size_t n) {
    std::vector<WindowHandle> out;
    for (size_t i = 0; i < n; ++i) out.push_back(game("wow " + std::to_string(i)));
    return out;
  }

  // Down and up of each code, in turn.
  static Strokes tapped(const std::vector<uint32_t>& codes) {
    Strokes out;
    for (uint32_t c : codes) {
      out.emplace_back(true, c);
      out.emplace_back(false, c);
    }
    return out;
  }

  static std::vector<uint32_t> letters(size_t n) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < n; ++i) out.push_back('A' + static_cast<uint32_t>(i % 26));
    return out;
  }
};

TEST_F(DeliveryLanesTest, BurstReachesEveryWindowInOrderEachOnItsOwnLane) {
  const WindowHandle a = game("typed");
  const std::vector<WindowHandle> others = games(5);
  desktop_.set_foreground(a);
  const std::vector<uint32_t> codes = letters(40);
  for (uint32_t c : codes) stroke(c);
  lanes().drain();
  EXPECT_EQ(lanes().laneCount(), others.size() + 1) << "every window has its lane, the one typed in too";
  for (WindowHandle w : others) EXPECT_EQ(strokes(w), tapped(codes)) << w;
  EXPECT_TRUE(keys(a).empty()) << "the window typed in gets its key from the system";
  EXPECT_EQ(lanes().dropped(), 0u);
}

// A window that joins the list once the lanes run has its lane, joined to the game's
// input, before its first key; removing it ends the lane.
TEST_F(DeliveryLanesTest, AWindowAddedGetsItsLaneBeforeItsFirstKey) {
  EXPECT_EQ(lanes().laneCount(), 0u);
  const WindowHandle a = game("typed"), b = game("b");
  EXPECT_EQ(lanes().laneCount(), 2u);
  const uint32_t threadB = desktop_.window_thread(b);
  EXPECT_TRUE(eventually([&] { return desktop_.threads_sharing_input(threadB) == 1; })) << "no lane joined b's input";
  core().removeClone(cloneOf(a)->id());
  EXPECT_EQ(lanes().laneCount(), 1u);
}

TEST_F(DeliveryLanesTest, SequentialSwitchTypesOnTheCallerWindowAfterWindow) {
  const WindowHandle a = game("typed");
  const std::vector<WindowHandle> others = games(3);
  desktop_.set_foreground(a);
  stroke('Q');
  EXPECT_EQ(lanes().laneCount(), others.size() + 1);
  lanes().setSequential(true);
  EXPECT_FALSE(lanes().threaded());
  // No drain: switching over ran the lanes out, and W was typed before stroke returned.
  for (WindowHandle w : others) EXPECT_EQ(strokes(w), tapped({'Q'})) << w;
  stroke('W');
  for (WindowHandle w : others) EXPECT_EQ(strokes(w), tapped({'Q', 'W'})) << w;
  lanes().setSequential(false);
  stroke('E');
  lanes().drain();
  EXPECT_EQ(lanes().laneCount(), others.size() + 1);
  for (WindowHandle w : others) EXPECT_EQ(strokes(w), tapped({'Q', 'W', 'E'})) << w;
}

// A batch hands out the jobs first and wakes the lanes once it ends.
TEST_F(DeliveryLanesTest, BatchWakesItsLanesWhenItEnds) {
  const WindowHandle a = game("typed");
  const std::vector<WindowHandle> others = games(3);
  desktop_.set_foreground(a);
  stroke('Q');  // the lanes exist
  lanes().drain();
  {
    const DeliveryLanes::Batch batch(lanes());
    {
      const DeliveryLanes::Batch inner(lanes());
      for (WindowHandle w : others) lanes().post(*cloneOf(w), {{WM_KEYDOWN, key('W'), 0}});
    }
    settle();
    for (WindowHandle w : others) EXPECT_EQ(strokes(w), tapped({'Q'})) << "woken before the batch ended: " << w;
  }
  EXPECT_TRUE(eventually([&] {
    for (WindowHandle w : others) {
      if (strokes(w).size() != 3) return false;
    }
    return true;
  }));
  for (WindowHandle w : others) EXPECT_EQ(strokes(w).back(), std::make_pair(true, uint32_t{'W'})) << w;
}

// A hotstring's modifier presses and key-down arrive together, and so do its key-up
// and the releases, with the modifiers down in the window's keyboard state for its
// own key and not for another, while a peer types plain keys into the same windows
// from another thread. (While the user holds the hotstring's key a peer's key may
// come between its key-down and key-up, as on the sequential path.)
TEST_F(DeliveryLanesTest, HotstringsStayWholeWhileAPeerTypesIntoTheSameWindows) {
  constexpr uint32_t kLink = 7;
  // Fewer jobs than a lane holds: nothing is dropped.
  constexpr int kHotstrings = 20, kPeerKeys = 40;
  const WindowHandle a = game("typed");
  const std::vector<WindowHandle> others = games(3);
  cloneOf(a)->giveKeymap(keymap("a", "k(112.0.0):hs(heal)\n").c_str());  // F1
  for (WindowHandle w : others) {
    cloneOf(w)->giveKeymap(keymap("w" + std::to_string(w), "k(51.0.5):hs(heal)\n").c_str());  // LCtrl+LShift+3
  }
  desktop_.set_foreground(a);
  std::atomic<bool> go{false};
  std::thread peer([&] {
    while (!go) std::this_thread::yield();
    for (int i = 0; i < kPeerKeys; ++i) {
      std::this_thread::yield();
      core().keyBroadcast().deliverFromPeer(kLink, WM_KEYDOWN, key('Z'));
      core().keyBroadcast().deliverFromPeer(kLink, WM_KEYUP, Key('Z', 0xC0000000u, 0));
    }
  });
  go = true;
  for (int i = 0; i < kHotstrings; ++i) stroke(VK_F1);
  peer.join();
  lanes().drain();

  const Strokes press = {{true, VK_CONTROL}, {true, VK_SHIFT}, {true, '3'}};
  const Strokes release = {{false, '3'}, {false, VK_CONTROL}, {false, VK_SHIFT}};
  for (WindowHandle w : others) {
    SCOPED_TRACE(w);
    const std::vector<SimMessage> got = keys(w);
    const Strokes s = strokes(w);
    int presses = 0, releases = 0, zs = 0;
    for (size_t i = 0; i < s.size();) {
      if (s[i].second == 'Z') {
        EXPECT_FALSE(got[i].key_down(VK_LCONTROL) || got[i].key_down(VK_LSHIFT))
            << "a peer's key at " << i << " sees a hotstring's modifier";
        ++zs;
        ++i;
        continue;
      }
      ASSERT_LE(i + press.size(), s.size()) << "a hotstring cut short at " << i;
      const Strokes here(s.begin() + i, s.begin() + i + press.size());
      ASSERT_TRUE(here == press || here == release) << "at " << i;
      EXPECT_TRUE(got[i + (here == press ? 2 : 0)].key_down(VK_LCONTROL) &&
                  got[i + (here == press ? 2 : 0)].key_down(VK_LSHIFT))
          << "its own key at " << i;
      ++(here == press ? presses : releases);
      i += press.size();
    }
    EXPECT_EQ(presses, kHotstrings);
    EXPECT_EQ(releases, kHotstrings);
    EXPECT_EQ(zs, 2 * kPeerKeys);
  }
}

TEST_F(DeliveryLanesTest, WindowRemovedMidBurstGetsTheKeyUpsOfWhatItGotAndNothingMore) {
  const WindowHandle a = game("typed");
  const WindowHandle b = game("b"), c = game("c");
  const uint32_t idB = cloneOf(b)->id();
  desktop_.set_foreground(a);
  desktop_.stall_posts(b, true);
  down('Q');
  down('W');
  stroke('E');
  ASSERT_TRUE(eventually([&] { return desktop_.stalled_posts() == 1; }));
  // The removal starts while b's lane still holds the burst, and waits for it to run
  // out (nothing here may take the lanes' lock meanwhile); b then answers again.
  std::thread remover([&] { core().removeClone(idB); });
  settle();
  desktop_.stall_posts(b, false);
  remover.join();
  EXPECT_EQ(lanes().laneCount(), 2u) << "the lanes of a and c alone are left";
  up('W');
  up('Q');
  stroke('R');
  lanes().drain();

  const Strokes s = strokes(b);
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(Strokes(s.begin(), s.begin() + 4), (Strokes{{true, 'Q'}, {true, 'W'}, {true, 'E'}, {false, 'E'}}));
  const Strokes ups(s.begin() + 4, s.end());
  EXPECT_TRUE((ups == Strokes{{false, 'Q'}, {false, 'W'}}) || (ups == Strokes{{false, 'W'}, {false, 'Q'}}));
  EXPECT_EQ(strokes(c), (Strokes{{true, 'Q'}, {true, 'W'}, {true, 'E'}, {false, 'E'}, {false, 'W'}, {false, 'Q'},
                                 {true, 'R'}, {false, 'R'}}));
}

// A window whose posts hang: the others get every key meanwhile, its full lane drops
// key-downs (counted; nothing is lost without a count) and with them their key-ups,
// keeps the key-ups of what it queued, and once it answers it gets what it kept in
// order.
TEST_F(DeliveryLanesTest, WindowThatTakesNoMessagesHoldsUpOnlyItself) {
  const WindowHandle a = game("typed");
  const WindowHandle b = game("b"), stuck = game("stuck"), d = game("d");
  desktop_.set_foreground(a);
  desktop_.stall_posts(stuck, true);
  const std::vector<uint32_t> codes = letters(DeliveryLanes::kDepth + 40);
  const Strokes all = tapped(codes);
  // Typed as fast as the answering windows take the keys, as a user would.
  for (size_t i = 0; i < codes.size(); ++i) {
    stroke(codes[i]);
    ASSERT_TRUE(eventually([&] { return strokes(b).size() == 2 * (i + 1) && strokes(d).size() == 2 * (i + 1); }))
        << "the other windows get every key while one window hangs: key " << i;
  }
  EXPECT_EQ(strokes(b), all);
  EXPECT_EQ(strokes(d), all);
  EXPECT_EQ(desktop_.stalled_posts(), 1);
  EXPECT_GT(lanes().dropped(), 0u);

  desktop_.stall_posts(stuck, false);
  lanes().drain();
  const Strokes got = strokes(stuck);
  EXPECT_EQ(got.size() + 2 * lanes().dropped(), all.size())
      << "every key arrived whole or was counted as dropped";
  // What arrived is the typed sequence with whole strokes left out, in order: every
  // key-down it got is followed by its key-up, and no key-up comes alone.
  size_t next = 0;
  for (size_t i = 0; i < got.size(); i += 2) {
    while (next < all.size() && all[next] != got[i]) next += 2;
    ASSERT_LT(next + 1, all.size()) << "out of order at " << i;
    ASSERT_LT(i + 1, got.size());
    EXPECT_EQ(got[i + 1], all[next + 1]) << "at " << i;
    next += 2;
  }
}

// What goes straight to a window (the mouse's messages) waits until its lane has
// typed the keys before it; for a window that hangs, only a while.
TEST_F(DeliveryLanesTest, CatchingUpWaitsForTheLaneAndGivesUpOnAWindowThatHangs) {
  const WindowHandle a = game("typed"), slow = game("slow");
  desktop_.set_foreground(a);
  const uint32_t id = cloneOf(slow)->id();
  EXPECT_TRUE(lanes().catchUp(id, 0)) << "an idle lane: nothing to wait for";

  desktop_.stall_posts(slow, true);
  stroke('Q');
  ASSERT_TRUE(eventually([&] { return desktop_.stalled_posts() == 1; }));
  std::atomic<bool> caughtUp{false};
  std::thread mouse([&] { caughtUp = lanes().catchUp(id, 60000); });
  settle();
  EXPECT_FALSE(caughtUp) << "returned while the lane still held the key";
  desktop_.stall_posts(slow, false);
  mouse.join();
  EXPECT_TRUE(caughtUp);
  EXPECT_EQ(strokes(slow), tapped({'Q'})) << "every key typed before is there when it returns";

  desktop_.stall_posts(slow, true);
  stroke('W');
  EXPECT_FALSE(lanes().catchUp(id, 30)) << "a window that hangs is waited for only so long";
  desktop_.stall_posts(slow, false);
}

TEST_F(DeliveryLanesTest, ShutdownRunsEveryLaneOutAndJoinsIt) {
  const WindowHandle a = game("typed");
  const std::vector<WindowHandle> others = games(4);
  desktop_.set_foreground(a);
  desktop_.stall_posts(others[1], true);
  down('1');  // held through the shutdown: every window gets its key-up
  const std::vector<uint32_t> codes = letters(20);
  for (uint32_t c : codes) stroke(c);
  ASSERT_TRUE(eventually([&] { return desktop_.stalled_posts() == 1; }));
  std::thread answer([&] {
    settle();
    desktop_.stall_posts(others[1], false);
  });
  core_.reset();
  answer.join();
  Strokes want = {{true, '1'}};
  for (const auto& s : tapped(codes)) want.push_back(s);
  want.emplace_back(false, '1');
  for (WindowHandle w : others) EXPECT_EQ(strokes(w), want) << w;
}

}  // namespace
