// Two PCs linked through a poor link (LossyRelay on 127.0.0.1, a seeded share of the
// datagrams lost each way), keys typed on the first and read back from the second's
// game windows:
//   - at a tenth lost, 200 taps and holds of several lengths: no key left down at
//     the end, at most 1 press in 100 missing, none typed twice; with nothing lost
//     every press exactly once, a key held longer than the silence limit still down,
//     and every copy let through the seals (each is a datagram of its own);
//   - a key-up lost altogether (and a hotstring's, and one passed on to a third PC)
//     is let go of through the reports of held keys;
//   - a PC that reported held keys and then falls silent has them let go of, and the
//     status line says so;
//   - a PC that never reports (an earlier version) keeps the old rule: its keys go up
//     when its link closes, and never because it is quiet.
// Also with a group key on every PC (see tests/unit/CMakeLists.txt).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/clones/HeldKeys.h"
#include "net/KaLineStats.h"
#include "net/GroupSeal.h"
#include "net/MessageHeader.h"
#include "net/peers/CloneMessages.h"
#include "net/peers/HeldKeysReport.h"
#include "net/peers/KeyCopies.h"
#include "tests/support/LossyRelay.h"
#include "tests/support/PeerPc.h"

namespace {

using namespace winval;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What one window got of one key: its key-downs, and whether it is down at the end.
struct Tally {
  size_t downs = 0;
  bool down = false;
};

std::map<uint32_t, Tally> tally(Pc& pc, WindowHandle w) {
  std::map<uint32_t, Tally> out;
  for (const SimMessage& m : pc.desktop().log(w)) {
    if (m.sent) continue;
    const bool isDown = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    if (!isDown && m.message != WM_KEYUP && m.message != WM_SYSKEYUP) continue;
    Tally& t = out[static_cast<uint32_t>(m.wparam)];
    t.downs += isDown;
    t.down = isDown;
  }
  return out;
}

bool isDown(Pc& pc, WindowHandle w, uint32_t vk) { return tally(pc, w)[vk].down; }

// Nothing down in any of pc's windows: no key in their logs, no press in the book,
// no modifier in their threads' state.
bool nothingDown(Pc& pc) {
  for (WindowHandle w : pc.windows()) {
    for (const auto& [vk, t] : tally(pc, w))
      if (t.down) return false;
    if (pc.modifierDown(w)) return false;
  }
  for (uint32_t id : pc.localIds())
    if (!pc.core().heldKeys().heldBy(id).empty()) return false;
  return true;
}

std::string statusOf(Pc& pc) { return pc.core().texts().statusText.copy(); }

// B's link to A (through the relay): whether A has reported held keys on it.
bool reportsFrom(Pc& b, uint16_t relayPort) {
  bool reports = false;
  b.peers().router().for_each_peer(nullptr, [&](Vantrell_Handler& h) {
    if (h.address().port() == relayPort) reports = h.held_keys_report().peerReports();
  });
  return reports;
}

// The type of a plain datagram (0 for a sealed one: the relay cannot read it).
uint16_t typeOf(const std::vector<uint8_t>& d) {
  MessageHeader h;
  if (!MessageHeader::read(d.data(), d.size(), &h) || !h.to_host()) return 0;
  return h.type;
}

// One key event of the script: at ms after the start, message for vk.
struct Event {
  int ms;
  uint32_t message;
  uint32_t vk;
};

// 200 presses over about 1.8 s: W held from the start for 1.6 s (longer than a
// silent link is trusted), shorter holds of Q, E, R and left Shift, and taps of
// other keys between them (some while Shift is held).
std::vector<Event> script(std::map<uint32_t, size_t>& presses) {
  std::vector<Event> events;
  auto hold = [&](uint32_t vk, int from, int to) {
    events.push_back({from, WM_KEYDOWN, vk});
    events.push_back({to, WM_KEYUP, vk});
    ++presses[vk == VK_LSHIFT ? VK_SHIFT : vk];  // a window gets Shift by its generic code
  };
  hold('W', 0, 1600);
  hold('Q', 100, 400);
  hold('E', 500, 1200);
  hold(VK_LSHIFT, 700, 900);
  hold('R', 1300, 1350);
  const std::string taps = "ASDFGHJKLZXCVBNM123456789";
  for (int i = 0; i < 195; ++i) hold(static_cast<uint32_t>(taps[i % taps.size()]), 5 + i * 9, 8 + i * 9);
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.ms < b.ms; });
  return events;
}

// A and B linked through the relay (nothing lost yet), each knowing the other's windows.
bool linkThrough(LossyRelay& relay, Pc& a, Pc& b) {
  return relay.port() != 0 && a.peers().connectPeer("127.0.0.1:" + std::to_string(relay.port())) == 0 &&
         eventually([&] { return a.clonesOfKind(PeerWinClone::kKind).size() == b.localIds().size() &&
                                 b.clonesOfKind(PeerWinClone::kKind).size() == a.localIds().size(); });
}

// The datagrams a's link to the relay has sent so far.
size_t sentThrough(Pc& a, LossyRelay& relay) {
  size_t n = 0;
  a.peers().router().for_each_peer(nullptr, [&](Vantrell_Handler& h) {
    if (h.address().port() == relay.port()) n = static_cast<size_t>(h.stats()->packets_out.value());
  });
  return n;
}

// Types the key-up of vk on a while everything from a to b is lost: the relay has
// judged the key-up and all its copies before anything passes again.
void loseKeyUp(Pc& a, LossyRelay& relay, uint32_t vk) {
  relay.setLoss(1.0, 0.0);
  KeyCopies& copies = a.peers().router().key_copies();
  const uint64_t before = copies.copies();
  a.typeUp(vk);
  ASSERT_TRUE(eventually([&] { return copies.copies() >= before + KeyCopies::kCopyDelaysMs.size(); }));
  const size_t sent = sentThrough(a, relay);
  ASSERT_TRUE(eventually([&] {
    return relay.count(LossyRelay::kForth, false) + relay.count(LossyRelay::kForth, true) >= sent;
  }));
  relay.setLoss(0.0);
}

struct LossCase {
  double loss;
  size_t mostMissing;  // presses of 200 that may not arrive
};

TEST_F(PeerTest, TapsAndHoldsThroughALossyLinkArriveOnceAndNoneStaysDown) {
  const LossCase cases[] = {{0.0, 0}, {0.10, 2}};
  for (const LossCase& c : cases) {
    SCOPED_TRACE("a share of " + std::to_string(c.loss) + " lost each way");
    Pc a(1), b(2);
    LossyRelay relay(a.port(), b.port(), 26);
    ASSERT_TRUE(linkThrough(relay, a, b));
    relay.setLoss(c.loss);
    GroupSeal& seal = b.peers().router().seal();
    const uint64_t replayedBefore = seal.refused(GroupSeal::Refusal::Replayed) + seal.refused(GroupSeal::Refusal::Late);
    const size_t forthBefore = relay.count(LossyRelay::kForth, false) + relay.count(LossyRelay::kForth, true);

    std::map<uint32_t, size_t> presses;
    const std::vector<Event> events = script(presses);
    const auto start = Clock::now();
    bool wChecked = false;
    for (const Event& e : events) {
      std::this_thread::sleep_until(start + milliseconds(e.ms));
      if (e.vk == 'W' && e.message == WM_KEYUP) {
        // Held for 1.6 s over a live link: still down wherever its key-down arrived.
        for (WindowHandle w : b.windows()) {
          const Tally t = tally(b, w)['W'];
          if (c.loss == 0.0 || t.downs > 0) {
            EXPECT_TRUE(t.down) << "W was let go of while it was held";
          }
        }
        wChecked = true;
      }
      a.typeKey(e.message, e.vk);
    }
    EXPECT_TRUE(wChecked);

    EXPECT_TRUE(eventually([&] { return nothingDown(b); })) << "a key was left down on the other PC";
    settle();
    for (WindowHandle w : b.windows()) {
      std::map<uint32_t, Tally> got = tally(b, w);
      size_t missing = 0;
      std::string lost;
      for (const auto& [vk, n] : presses) {
        EXPECT_LE(got[vk].downs, n) << "key " << vk << " typed twice";
        if (got[vk].downs < n) lost += " " + std::to_string(vk);
        missing += n - std::min(n, got[vk].downs);
      }
      EXPECT_LE(missing, c.mostMissing) << "presses missing of 200, of the keys" << lost;
    }
    const uint64_t replayed = seal.refused(GroupSeal::Refusal::Replayed) + seal.refused(GroupSeal::Refusal::Late);
    EXPECT_EQ(replayed, replayedBefore) << "a copy was refused as a replay";
    const size_t forth = relay.count(LossyRelay::kForth, false) + relay.count(LossyRelay::kForth, true) - forthBefore;
    EXPECT_GE(forth, events.size() * KeyCopies::kSends) << "every key event goes " << KeyCopies::kSends << " times";
    EXPECT_NE(statusOf(b), HeldKeysReport::silentText(PeerAddress("127.0.0.1", relay.port())));
  }
}

// A key-up lost on the way, copies and all: the next reports of what A holds let it
// go on B, and on C where B passed it on; what is still held stays down.
TEST_F(PeerTest, AKeyUpLostOnTheWayIsLetGoOfByTheReports) {
  Pc a(1), b(2), c(1);
  LossyRelay relay(a.port(), b.port(), 7);
  ASSERT_TRUE(linkThrough(relay, a, b));
  ASSERT_EQ(0, b.connect(c));
  ASSERT_TRUE(knows(c, a));
  a.giveKeymap(0, "k(112.0.0):hs(heal)\n");   // F1 is "heal" on A
  b.giveKeymap(1, "k(51.0.0):hs(heal)\n");    // and 3 in B's second window
  a.typeDown('Q');  // held throughout
  a.typeDown('K');
  a.typeDown(VK_F1);
  const WindowHandle b1 = b.windows()[0], b2 = b.windows()[1], c1 = c.windows()[0];
  ASSERT_TRUE(eventually([&] { return isDown(b, b1, 'K') && isDown(b, b2, '3') && isDown(c, c1, 'K'); }));
  loseKeyUp(a, relay, 'K');
  loseKeyUp(a, relay, VK_F1);
  EXPECT_TRUE(eventually([&] { return !isDown(b, b1, 'K') && !isDown(b, b2, '3') && !isDown(c, c1, 'K'); }))
      << "the keys whose key-ups were lost stayed down";
  EXPECT_NE(statusOf(b), HeldKeysReport::silentText(PeerAddress("127.0.0.1", relay.port())));
  settle();
  EXPECT_TRUE(isDown(b, b1, 'Q') && isDown(c, c1, 'Q')) << "a key still held was let go of";
  a.typeUp('Q');
  EXPECT_TRUE(eventually([&] { return nothingDown(b) && nothingDown(c); }));
}

TEST_F(PeerTest, AReportingPcThatFallsSilentHasItsKeysLetGoOfAndTheStatusLineSaysSo) {
  Pc a(1), b(2);
  LossyRelay relay(a.port(), b.port(), 3);
  ASSERT_TRUE(linkThrough(relay, a, b));
  a.typeDown('W');
  ASSERT_TRUE(eventually([&] { return isDown(b, b.windows()[0], 'W') && reportsFrom(b, relay.port()); }));
  relay.setLoss(1.0);  // the link fails both ways
  const std::string silent = HeldKeysReport::silentText(PeerAddress("127.0.0.1", relay.port()));
  EXPECT_TRUE(eventually([&] { return nothingDown(b) && statusOf(b) == silent; })) << statusOf(b);
  relay.setLoss(0.0);
  a.typeUp('W');  // arrives after all: nothing more is typed
  settle();
  for (WindowHandle w : b.windows()) EXPECT_EQ(b.ups(w, 'W').size(), 1u);
}

// An earlier version sends no reports (the relay drops them here) and each key once.
TEST_F(PeerTest, APcThatNeverReportsKeepsItsKeysDownUntilItsLinkCloses) {
  if (!testGroupKey().empty()) GTEST_SKIP() << "an earlier version has no group key";
  Pc a(1), b(2);
  LossyRelay relay(a.port(), b.port(), 5);
  ASSERT_TRUE(linkThrough(relay, a, b));
  relay.setRule([](LossyRelay::Way way, const std::vector<uint8_t>& d) {
    return way == LossyRelay::kForth && typeOf(d) == clone_msg::kHeldKeys;
  });
  const std::string taps = "ASDFGHJKL";
  for (char t : taps) {
    a.typeDown(static_cast<uint32_t>(t));
    a.typeUp(static_cast<uint32_t>(t));
  }
  a.typeDown('W');
  for (char t : taps) EXPECT_TRUE(receivedOnce(b, static_cast<uint32_t>(t))) << t;
  // Held, its key-up lost, and the link quiet for longer than a reporting PC may be.
  loseKeyUp(a, relay, 'W');
  std::this_thread::sleep_for(milliseconds(HeldKeysReport::kSilentMs + HeldKeysReport::kEveryMs * 2));
  EXPECT_FALSE(reportsFrom(b, relay.port()));
  for (WindowHandle w : b.windows()) EXPECT_TRUE(isDown(b, w, 'W')) << "let go of before its link closed";
  a.peers().router().for_each_peer(nullptr, [&](Vantrell_Handler& h) {
    if (h.address().port() == relay.port()) h.close();
  });
  EXPECT_TRUE(eventually([&] { return nothingDown(b); })) << "still down after the link closed";
}

}  // namespace
