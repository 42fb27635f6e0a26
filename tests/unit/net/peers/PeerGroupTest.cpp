// Engines linked over real UDP sockets on 127.0.0.1, each on its own simulated
// desktop: the peers' windows in each clone list, keys typed on one PC reaching
// the game windows of the others once, passing on along a chain of PCs without
// coming back, mode switches, send-only PCs, and the link colours.

#include <gtest/gtest.h>


#include <algorithm>
#include <atomic>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/clones/Clone.h"
#include "foundation/Sleep.h"
#include "net/HostAddress.h"
#include "net/UdpSocket.h"
#include "net/peers/CloneMessages.h"
#include "net/peers/LinkColour.h"
#include "platform/WinValues.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/PeerPc.h"
#include "tests/support/RecordingPeers.h"

namespace {

using namespace winval;

std::vector<uint32_t> concat(std::vector<uint32_t> a, const std::vector<uint32_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(PeerTest, LinkedPcsListEachOthersWindowsAndAPeerClone) {
  Pc a(2), b(2);
  ASSERT_NE(0, a.port());
  ASSERT_NE(0, b.port());
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  ASSERT_TRUE(knows(a, b));
  EXPECT_EQ(b.clonesOfKind(PeerClone::kKind).size(), 1u);
  EXPECT_EQ(a.clonesOfKind(PeerClone::kKind).size(), 1u);
  EXPECT_EQ(b.clonesOfKind(PeerWinClone::kKind).size(), 2u);
}

TEST_F(PeerTest, PcsAddingWindowsInTheSameMillisecondNameThemDifferently) {
  Pc a(3), b(3);  // both clocks at the same millisecond and second
  for (uint32_t id : a.localIds()) {
    for (uint32_t other : b.localIds()) EXPECT_NE(id, other);
  }
  ASSERT_EQ(0, a.connect(b));
  EXPECT_TRUE(knows(b, a));
  EXPECT_TRUE(knows(a, b));
  EXPECT_EQ(a.clonesOfKind(PeerWinClone::kKind).size(), 3u);
  EXPECT_EQ(b.clonesOfKind(PeerWinClone::kKind).size(), 3u);
}

TEST_F(PeerTest, KeyTypedOnOnePcReachesEveryWindowOfTheOtherOnceWithItsParameter) {
  Pc a(2), b(2);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  a.typeDown('A');
  ASSERT_TRUE(receivedOnce(b, 'A'));
  for (WindowHandle w : b.windows()) {
    // Scan code 0x1E in bits 16-23, a repeat count of 1; a first press.
    EXPECT_EQ(static_cast<uint32_t>(b.downs(w, 'A').front().lparam), 0x001E0001u);
  }
}

TEST_F(PeerTest, ModeSwitchReachesEveryPcOfTheChain) {
  Pc a(1), b(1), c(1);
  ASSERT_TRUE(linkChain(a, b, c));
  a.advanceClock();
  a.core().setKeymapsSuspended(true, true);
  EXPECT_TRUE(eventually([&] { return b.core().modes().keymapsSuspended.load() && c.core().modes().keymapsSuspended.load(); }));
  a.advanceClock();
  a.core().setKeymapsSuspended(false, true);
  EXPECT_TRUE(eventually([&] { return !b.core().modes().keymapsSuspended.load() && !c.core().modes().keymapsSuspended.load(); }));
}

TEST_F(PeerTest, KeyIsPassedAlongAChainAndNotBack) {
  Pc a(1), b(1), c(2);
  ASSERT_TRUE(linkChain(a, b, c));
  const size_t typedOnA = a.downs(a.windows().front(), 'Q').size();
  a.typeDown('Q');
  const size_t afterLocal = a.downs(a.windows().front(), 'Q').size();
  EXPECT_TRUE(receivedOnce(b, 'Q'));
  EXPECT_TRUE(receivedOnce(c, 'Q'));
  settle();
  // Nothing came back to A after its own fan-out.
  EXPECT_LE(afterLocal, typedOnA + 1);
  EXPECT_EQ(a.downs(a.windows().front(), 'Q').size(), afterLocal);
}

TEST_F(PeerTest, KeyTypedOnceInARingReachesEachWindowOnceAndNothingComesBack) {
  Pc a(1), b(2), c(1);
  ASSERT_TRUE(linkChain(a, b, c));
  ASSERT_EQ(0, c.connect(a));  // and C-A: a ring
  ASSERT_TRUE(knows(a, c) && knows(c, a));
  const WindowHandle typed = a.windows().front();
  a.typeDown('K');
  EXPECT_TRUE(receivedOnce(b, 'K'));
  EXPECT_TRUE(receivedOnce(c, 'K'));
  settle();
  EXPECT_TRUE(a.downs(typed, 'K').empty()) << "the key came back into the window it was typed in";
}

// A triangle: closing A-B leaves every window listed on every PC, reached now
// through C; nobody is told that a window went.
TEST_F(PeerTest, ClosingOneLinkOfATriangleKeepsTheWindowsReachableThroughTheOthers) {
  Pc a(2), b(1), c(1);
  ASSERT_TRUE(linkChain(a, b, c));
  ASSERT_EQ(0, a.connect(c));
  // The new link has announced the windows it leads to.
  auto leadsTo = [](Pc& on, Pc& via, Pc& owner) {
    return eventually([&] {
      bool all = true;
      on.withLinkTo(via, [&](Vantrell_Handler& h) {
        for (uint32_t id : owner.localIds()) all = all && h.knows_remote(id);
      });
      return all;
    });
  };
  ASSERT_TRUE(leadsTo(a, c, b) && leadsTo(a, c, c) && leadsTo(c, a, a) && leadsTo(b, c, a));
  for (Pc* pc : {&a, &b, &c}) pc->advanceClock();
  ASSERT_TRUE(a.closeLinkTo(b));
  EXPECT_TRUE(eventually([&] { return b.clonesOfKind(PeerClone::kKind).size() == 1; })) << "B saw the link go";
  settle();
  auto sorted = [](std::vector<uint32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  auto peersOf = [&](Pc& x, Pc& y) { return sorted(concat(x.localIds(), y.localIds())); };
  EXPECT_EQ(sorted(a.clonesOfKind(PeerWinClone::kKind)), peersOf(b, c));
  EXPECT_EQ(sorted(b.clonesOfKind(PeerWinClone::kKind)), peersOf(a, c));
  EXPECT_EQ(sorted(c.clonesOfKind(PeerWinClone::kKind)), peersOf(a, b));
  EXPECT_EQ(a.clonesOfKind(PeerClone::kKind).size(), 1u);
  EXPECT_EQ(c.clonesOfKind(PeerClone::kKind).size(), 2u);
  // And keys still reach B's window from A, through C.
  a.advanceClock();
  a.typeDown('T');
  EXPECT_TRUE(receivedOnce(b, 'T'));
  // Once C-A closes as well, B is out of A's reach.
  for (Pc* pc : {&a, &b, &c}) pc->advanceClock();
  ASSERT_TRUE(a.closeLinkTo(c));
  EXPECT_TRUE(eventually([&] { return a.clonesOfKind(PeerWinClone::kKind).empty(); }));
  EXPECT_TRUE(eventually([&] { return sorted(b.clonesOfKind(PeerWinClone::kKind)) == c.localIds(); }));
  EXPECT_TRUE(eventually([&] { return sorted(c.clonesOfKind(PeerWinClone::kKind)) == b.localIds(); }));
}

// A triangle of PCs, each also linked to a fourth, D, and each reaching D's window
// through D and one neighbour, round the triangle (A through B, B through C, C
// through A): when D leaves, each moves the window to that neighbour, which made a
// circle that kept the window listed for ever (and in round robin, where its turns
// typed nothing). Once no way leads to D, the window leaves every list.
TEST_F(PeerTest, AWindowNoWayLeadsToLeavesEveryListAlsoWhenTheWaysFormACircle) {
  Pc a(1), b(1), c(1), d(1);
  for (auto [x, y] : {std::pair<Pc*, Pc*>{&d, &a}, {&d, &b}, {&d, &c}, {&a, &b}, {&b, &c}, {&c, &a}}) {
    ASSERT_EQ(0, x->connect(*y));
    ASSERT_TRUE(knows(*y, *x) && knows(*x, *y));
  }
  const uint32_t w = d.localIds().front();
  auto via = [&](Pc& on, Pc& neighbour) {
    bool known = false;
    on.withLinkTo(neighbour, [&](Vantrell_Handler& h) { known = h.knows_remote(w); });
    return known;
  };
  ASSERT_TRUE(eventually([&] { return via(a, b) && via(a, c) && via(b, c) && via(b, a) && via(c, a) && via(c, b); }));
  // Each keeps one neighbour as a way, round the triangle.
  a.withLinkTo(c, [&](Vantrell_Handler& h) { h.forget_remote(w); });
  b.withLinkTo(a, [&](Vantrell_Handler& h) { h.forget_remote(w); });
  c.withLinkTo(b, [&](Vantrell_Handler& h) { h.forget_remote(w); });
  for (Pc* pc : {&a, &b, &c, &d}) pc->advanceClock();
  d.peers().closeAll();
  auto lists = [&](Pc& pc) {
    for (uint32_t id : pc.clonesOfKind(PeerWinClone::kKind))
      if (id == w) return true;
    return false;
  };
  EXPECT_TRUE(eventually([&] { return !lists(a) && !lists(b) && !lists(c); }))
      << "still listed on A " << lists(a) << ", B " << lists(b) << ", C " << lists(c);
  for (Pc* pc : {&a, &b, &c}) EXPECT_FALSE(pc->core().roundRobinMembers().contains(w));
  // The triangle's own windows stay where they were.
  EXPECT_TRUE(knows(a, b) && knows(a, c) && knows(b, c) && knows(b, a) && knows(c, a) && knows(c, b));
}

TEST_F(PeerTest, ExclusionFromRoundRobinAndALaterRemovalReachThePeers) {
  Pc a(2), b(1);
  const uint32_t left = a.localIds().front(), kept = a.localIds().back();
  ASSERT_TRUE(a.withClone(left, [](Clone& c) { c.toggleRoundRobin(); }));  // before the link
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  auto member = [&](uint32_t id) { return b.core().roundRobinMembers().contains(id); };
  EXPECT_TRUE(eventually([&] { return !member(left) && member(kept); })) << "announced as left out";
  a.advanceClock();
  // While linked, as the clone menu does it: the peer lock before the clone list's (a
  // toggle under the list's gate alone waits for the peer lock while the worker,
  // holding it, waits for the list).
  ASSERT_EQ(0, a.core().cloneCommand(kept, IEngineControl::CloneCommand::kToggleRoundRobin));
  EXPECT_TRUE(eventually([&] { return !member(kept); }));
  EXPECT_TRUE(b.withClone(kept, [](Clone&) {})) << "still listed";
  a.advanceClock();
  a.core().cloneRegistry().removeCloneById(kept, true);
  EXPECT_TRUE(eventually([&] { return !b.withClone(kept, [](Clone&) {}); })) << "the removal reached B";
}

TEST_F(PeerTest, PeersWindowIsRenamedWithoutAnnouncingAnything) {
  Pc a(1), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  const uint32_t onA = a.localIds().front();
  a.advanceClock();
  ASSERT_TRUE(a.withClone(onA, [](Clone& c) { dynamic_cast<WinClone&>(c).displayName = "healer one"; }));
  EXPECT_TRUE(eventually([&] {
    bool named = false;
    b.withClone(onA, [&](Clone& c) { named = dynamic_cast<WinClone&>(c).displayName == "healer one"; });
    return named;
  }));
}

// A window of this PC announces its name under its identifier; the clones of a
// peer's windows announce nothing (the name is their own PC's to announce).
class CloneNameTest : public EngineFixture {};

TEST_F(CloneNameTest, OnlyThisPcsWindowsAnnounceTheirNamesUnderTheirIdentifiers) {
  auto recording = std::make_unique<RecordingPeers>();
  RecordingPeers& peers = *recording;
  core().setPeers(std::move(recording));
  const WindowHandle w = game("wow");
  peers.clear();
  cloneOf(w)->displayName = "tank";
  PeerWinClone remote(core().cloneRegistry().context(), nullptr, 0x4242);
  remote.displayName = "someone";
  remote.refreshWindowText();
  EXPECT_EQ(peers.lines(), (std::vector<std::string>{"name " + std::to_string(cloneOf(w)->id()) + " tank"}));
}

TEST_F(PeerTest, SendOnlyPcPassesKeysOnButTypesNothing) {
  Pc a(1), b(1), c(1);
  b.core().settings().sendOnly = 1;
  ASSERT_TRUE(linkChain(a, b, c));
  a.typeDown('W');
  EXPECT_TRUE(receivedOnce(c, 'W'));
  settle();
  EXPECT_TRUE(b.downs(b.windows().front(), 'W').empty());
}

TEST_F(PeerTest, ClosedLinkTakesThePeersClonesOffTheList) {
  Pc a(2), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  a.peers().closeAll();
  EXPECT_TRUE(eventually([&] {
    return b.clonesOfKind(PeerWinClone::kKind).empty() && b.clonesOfKind(PeerClone::kKind).empty();
  }));
  EXPECT_EQ(b.localIds().size(), 1u);
}

TEST_F(PeerTest, WindowCommandForAWindowTwoHopsAwayIsPassedOn) {
  Pc a(1), b(1), c(1);
  ASSERT_TRUE(linkChain(a, b, c));
  const uint32_t onC = c.localIds().front();
  a.advanceClock();
  ASSERT_TRUE(a.withClone(onC, [](Clone& clone) { clone.minimise(); }));
  EXPECT_TRUE(eventually([&] { return c.minimised(c.windows().front()); }));
  EXPECT_FALSE(b.minimised(b.windows().front()));
}

TEST_F(PeerTest, ClosingALinkTellsTheNextPcThatThoseWindowsAreGone) {
  Pc a(2), b(1), c(1);
  ASSERT_TRUE(linkChain(a, b, c));
  const std::vector<uint32_t> onB = b.localIds();
  for (Pc* pc : {&a, &b, &c}) pc->advanceClock();
  a.peers().closeAll();
  EXPECT_TRUE(eventually([&] { return c.clonesOfKind(PeerWinClone::kKind) == onB; }));
  const std::vector<uint32_t> onC = c.localIds();
  EXPECT_TRUE(eventually([&] { return b.clonesOfKind(PeerWinClone::kKind) == onC; }));
}

// A key held on A while A's links go: B's windows get its key-up once B's link to A
// closes (at once when A says so, within the link's time-out when A falls silent),
// and C's windows, which got the key through B, get it from B.
TEST_F(PeerTest, KeyHeldOnAPcThatGoesAwayIsLetGoOfOnEveryOtherPc) {
  struct Case {
    const char* what;
    void (*cut)(Pc& a, Pc& b);
  };
  const Case cases[] = {
      {"A's router stops", [](Pc& a, Pc&) { a.peers().router().stop(); }},
      {"A falls silent", [](Pc& a, Pc& b) {
         // A pulled cable: nothing at all leaves A for B, not even a shutdown.
         ASSERT_TRUE(a.withLinkTo(b, [&](Vantrell_Handler& h) {
           delete h.send_requests().remove_by_target(static_cast<Ka_Router*>(&a.peers().router()));
         }));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pc a(1), b(2), pcC(1);
    ASSERT_TRUE(linkChain(a, b, pcC));
    ASSERT_TRUE(b.withLinkTo(a, [](Vantrell_Handler& h) { h.set_timeout(500, "short"); }));
    a.typeDown('W');
    ASSERT_TRUE(receivedOnce(b, 'W'));
    ASSERT_TRUE(receivedOnce(pcC, 'W'));
    for (Pc* pc : {&b, &pcC}) {
      for (WindowHandle w : pc->windows()) EXPECT_TRUE(pc->ups(w, 'W').empty());
    }
    c.cut(a, b);
    for (Pc* pc : {&b, &pcC}) {
      for (WindowHandle w : pc->windows()) {
        EXPECT_TRUE(eventually([&] { return pc->ups(w, 'W').size() == 1; })) << "window " << w;
      }
    }
    settle();
    for (WindowHandle w : pcC.windows()) EXPECT_EQ(pcC.ups(w, 'W').size(), 1u) << "a second key-up";
  }
}

// An engine started the way the program starts it: settings file, port search,
// title, the router on the real network and the saved auto-connection.
class StartedPc : SimMachine {
 public:
  explicit StartedPc(const std::string& settings) {
    write_bytes(dir_.file("vantrell.ini"), settings);
    core_ = std::make_unique<CentralCore>(platform_);
    core_->setPeers(std::make_unique<RouterPeers>(*core_));
    window_ = desktop_.create_window("game", "GxWindowClass", 0);
    started_ = core_->start();
    core_->addWindowClone(window_, false, "game", false, false, false, false, Key());
  }
  bool started() const { return started_; }
  CentralCore& core() { return *core_; }
  RouterPeers& peers() { return dynamic_cast<RouterPeers&>(*core_->peers()); }
  uint32_t windowId() { return core_->cloneRegistry().findClone(window_)->id(); }
  bool lists(uint32_t id) {
    CloneList& clones = core_->clones();
    GateLock lock(clones.gate());
    return clones.findById(id) != nullptr;
  }

 private:
  std::unique_ptr<CentralCore> core_;
  WindowHandle window_ = 0;
  bool started_ = false;
};

// A socket bound to a port whose next port is free (other tests, and this one with
// and without the group key, run at the same time): the port, 0 when none was found.
uint16_t takeAPortBeforeAFreeOne(UdpSocket::Handle& taken) {
  for (uint16_t port = 47900; port < 48400; port += 2) {
    taken = UdpSocket::open();
    if (UdpSocket::bind_any(taken, port)) {
      const UdpSocket::Handle next = UdpSocket::open();
      const bool nextFree = UdpSocket::bind_any(next, static_cast<uint16_t>(port + 1));
      UdpSocket::close(next);
      if (nextFree) return port;
    }
    UdpSocket::close(taken);
  }
  taken = UdpSocket::kNone;
  return 0;
}

TEST_F(PeerTest, StartedEngineSearchesAPortShowsItAndMakesTheSavedConnection) {
  // The settings' port is taken: the search goes on to the next one.
  UdpSocket::Handle taken = UdpSocket::kNone;
  const uint16_t port = takeAPortBeforeAFreeOne(taken);
  ASSERT_NE(port, 0);
  const std::string next = std::to_string(port + 1);
  auto b = std::make_unique<StartedPc>("[general]\nport=" + std::to_string(port) + "\nmultiple_instances=1\n");
  ASSERT_TRUE(b->started());
  EXPECT_EQ(b->core().address().port(), port + 1);
  EXPECT_NE(b->core().texts().titleText.copy().find(": " + next + " )"), std::string::npos)
      << b->core().texts().titleText.copy();

  StartedPc a("[general]\nport=" + std::to_string(port + 50) + "\nmultiple_instances=1\nauto_connect=1,'127.0.0.1:" +
              next + "'\n");
  ASSERT_TRUE(a.started());
  EXPECT_TRUE(a.peers().autoConnectionUp());
  EXPECT_TRUE(eventually([&] { return b->lists(a.windowId()) && a.lists(b->windowId()); }));

  // The peer goes away: the saved connection is down again and its window leaves.
  const uint32_t gone = b->windowId();
  b.reset();
  EXPECT_TRUE(eventually([&] { return !a.peers().autoConnectionUp() && !a.lists(gone); }));
  UdpSocket::close(taken);
}

TEST(PeerConnectTest, HostMustBeADottedAddressOtherThanThisPc) {
  if (HostAddress::local() != "127.0.0.1") GTEST_SKIP() << "this host is not known as 127.0.0.1";
  Pc a(0);
  const std::string self = "127.0.0.1:" + std::to_string(a.port());
  for (const std::string& text : {std::string("0.0.0.0:47999"), std::string("no.such.host:47999"),
                                  std::string("nonsense"), self, std::string("127.0.0.1:65536"),
                                  std::string("127.0.0.1:0")}) {
    EXPECT_EQ(-1, a.peers().connectPeer(text)) << text;
  }
  EXPECT_FALSE(a.peers().hasPeers());
  EXPECT_EQ(0, a.peers().connectPeer("127.0.0.1:65535")) << "the last port is a port";
}

TEST_F(PeerTest, PcJoiningLaterLearnsTheWindowsOfTheWholeGroup) {
  Pc a(2), b(1), c(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  ASSERT_EQ(0, b.connect(c));
  EXPECT_TRUE(knows(c, a));
  EXPECT_TRUE(knows(c, b));
  EXPECT_TRUE(knows(a, c));
  // B's own window, echoed back by nobody, is still B's alone.
  EXPECT_EQ(b.localIds().size(), 1u);
  // A's windows leave C's list with the link that reaches them.
  for (Pc* pc : {&a, &b, &c}) pc->advanceClock();
  a.peers().closeAll();
  EXPECT_TRUE(eventually([&] { return c.clonesOfKind(PeerWinClone::kKind) == b.localIds(); }));
}

// Command lines from A for B and C, which both know the command "raid".
class CommandLineTest : public PeerTest {
 protected:
  static void linkToTwoRaiders(Pc& a, Pc& b, Pc& c) {
    Command raid("raid");
    for (Pc* pc : {&b, &c}) pc->core().settings().commands.insert(KaString("raid"), raid);
    ASSERT_EQ(0, a.connect(b));
    ASSERT_EQ(0, a.connect(c));
    ASSERT_TRUE(knows(b, a));
    ASSERT_TRUE(knows(c, a));
  }
};

TEST_F(CommandLineTest, CommandLineRunsOnThePcOfThatNameOnly) {
  Pc a(1), b(1), c(1);
  b.core().settings().name = "healer";
  c.core().settings().name = "tank";
  ASSERT_NO_FATAL_FAILURE(linkToTwoRaiders(a, b, c));
  // The names arrive after the links: the command goes out once A knows them.
  ASSERT_TRUE(eventually([&] {
    std::string named;
    a.withLinkTo(b, [&](Vantrell_Handler& h) { named = h.peer_name(); });
    return named == "healer";
  }));
  a.advanceClock();
  a.core().peers()->sendCommandLine("HEALER", "raid;unknown");
  EXPECT_TRUE(eventually([&] { return b.core().commandQueue().size() == 1; }));
  settle();
  EXPECT_EQ(b.core().commandQueue().size(), 1u);
  EXPECT_EQ(c.core().commandQueue().size(), 0u);
}

// "Run..." on a peer PC's row: the command line goes to that PC alone and runs
// there; the other row kinds have no command line to send.
TEST_F(CommandLineTest, RunOnAPeersRowRunsTheCommandLineOnThatPcOnly) {
  Pc a(1), b(1), c(1);
  ASSERT_NO_FATAL_FAILURE(linkToTwoRaiders(a, b, c));
  uint32_t rowOfB = 0;
  ASSERT_TRUE(eventually([&] {
    for (uint32_t id : a.clonesOfKind(PeerClone::kKind)) {
      a.withClone(id, [&](Clone& clone) {
        auto* peer = dynamic_cast<PeerClone*>(&clone);
        bool isB = false;
        a.withLinkTo(b, [&](Vantrell_Handler& h) { isB = peer && peer->handler() == &h; });
        if (isB) rowOfB = id;
      });
    }
    return rowOfB != 0;
  }));
  a.advanceClock();
  EXPECT_EQ(a.core().runCommandOnPeer(rowOfB, "raid;unknown"), 0);
  EXPECT_TRUE(eventually([&] { return b.core().commandQueue().size() == 1; }));
  settle();
  EXPECT_EQ(b.core().commandQueue().size(), 1u);
  EXPECT_EQ(c.core().commandQueue().size(), 0u) << "the other PC runs nothing";
  EXPECT_EQ(a.core().commandQueue().size(), 0u);
  EXPECT_EQ(a.core().runCommandOnPeer(a.localIds().front(), "raid"), -1) << "a window of this PC";
  EXPECT_EQ(a.core().runCommandOnPeer(12345, "raid"), -1) << "no such row";
}

TEST_F(PeerTest, HotstringIsTypedAsEachReceiversOwnKey) {
  Pc a(1), b(1), c(1);
  a.giveKeymap(0, "k(112.0.0):hs(heal)\n");  // F1 on A is the hotstring
  b.giveKeymap(0, "k(51.0.0):hs(heal)\n");   // B's game types it with 3
  c.giveKeymap(0, "k(52.0.0):hs(heal)\n");   // C's with 4
  ASSERT_TRUE(linkChain(a, b, c));
  a.typeDown(VK_F1);
  EXPECT_TRUE(receivedOnce(b, '3'));
  EXPECT_TRUE(receivedOnce(c, '4'));
  EXPECT_TRUE(b.downs(b.windows().front(), VK_F1).empty());
  EXPECT_TRUE(c.downs(c.windows().front(), '3').empty());
}

TEST_F(PeerTest, RoundRobinKeyForAWindowOfTheThirdPcReachesOnlyThatWindow) {
  Pc a(1), b(1), c(2);
  ASSERT_TRUE(linkChain(a, b, c));
  const uint32_t target = c.localIds().back();
  WindowHandle targetWindow = 0;
  ASSERT_TRUE(c.withClone(target, [&](Clone& clone) { targetWindow = clone.window(); }));
  a.advanceClock();
  ASSERT_TRUE(a.withClone(target, [](Clone&) {}))
      << "A lost the clone of C's window " << std::hex << target << ": A lists "
      << ::testing::PrintToString(a.clonesOfKind(PeerWinClone::kKind));
  // Not a window of A: A types nothing and the key goes to the peers as it is.
  EXPECT_NE(0, a.core().roundRobin().typeRoundRobinKey(target, WM_KEYUP, Key('R', 0x13, 0)));
  a.core().peers()->sendRoundRobinKey(WM_KEYUP, Key('R', 0x13, 0), target, 0);
  EXPECT_TRUE(eventually([&] { return c.downs(targetWindow, 'R').size() == 1; }));
  settle();
  EXPECT_EQ(c.downs(targetWindow, 'R').size(), 1u);
  for (WindowHandle w : c.windows()) {
    if (w != targetWindow) {
      EXPECT_TRUE(c.downs(w, 'R').empty());
    }
  }
  EXPECT_TRUE(b.downs(b.windows().front(), 'R').empty());
  EXPECT_TRUE(a.downs(a.windows().front(), 'R').empty());
}

// A round-robin hotstring whose turn falls to a window two PCs away crosses the PC
// between unchanged, with its label, and the PC that owns the window types it as
// that window's own key.
TEST_F(PeerTest, RoundRobinHotstringForAWindowTwoPcsAwayIsTypedThereAsItsOwnKey) {
  Pc a(1), b(1), c(1);
  b.giveKeymap(0, "k(51.0.0):hs(heal)\n");
  c.giveKeymap(0, "k(52.0.0):hs(heal)\n");
  ASSERT_TRUE(linkChain(a, b, c));
  const uint32_t target = c.localIds().front();
  const Key heal("heal");
  a.core().settings().roundRobinKeys.insert(heal, target - 1);  // C's window has the next turn
  a.advanceClock();
  EXPECT_EQ(0, a.core().roundRobin().roundRobin(WM_KEYUP, heal, 0));
  const WindowHandle onC = c.windows().front();
  EXPECT_TRUE(eventually([&] { return c.downs(onC, '4').size() == 1; }));
  settle();
  EXPECT_EQ(c.downs(onC, '4').size(), 1u);
  EXPECT_TRUE(b.downs(b.windows().front(), '3').empty()) << "not B's turn";
  for (const SimMessage& m : c.desktop().log(onC)) EXPECT_NE(m.wparam, 0u) << "no key code 0";
}

// Pointer moves from a peer are passed on at most once per 100 ms tick, the last one
// winning; a click is passed on at once; every message is played here as it comes.
TEST_F(PeerTest, BurstOfPointerMovesIsPassedOnAsTheLastOne) {
  Pc a(1), b(1), c(1);
  b.core().modes().mouseCloning = true;
  c.core().modes().mouseCloning = true;
  ASSERT_TRUE(linkChain(a, b, c));
  constexpr int kMoves = 50;
  ASSERT_TRUE(a.withLinkTo(b, [&](Vantrell_Handler& h) {
    for (int i = 1; i <= kMoves; ++i) {
      CLONE_Mouse m = CLONE_Mouse::make(WM_MOUSEMOVE, 0, CLONE_Mouse::pack_point(static_cast<int16_t>(i), 7), 0,
                                        0, 0x51000000u + static_cast<uint32_t>(i));
      body_to_network(m);
      h.send(clone_msg::kMouse, sizeof m, &m);
    }
    CLONE_Mouse click = CLONE_Mouse::make(WM_LBUTTONDOWN, 1, CLONE_Mouse::pack_point(3, 4), 0, 0, 0x52000000u);
    body_to_network(click);
    h.send(clone_msg::kMouse, sizeof click, &click);
  }));
  ASSERT_TRUE(eventually([&] { return b.mice().size() == kMoves + 1; }));
  ASSERT_TRUE(eventually([&] { return c.mice().size() >= 2; }));
  sleep_ms(300);  // three more ticks: nothing else is pending
  const auto got = c.mice();
  std::vector<uint32_t> moves;
  bool clicked = false;
  for (const auto& m : got) {
    if (m.message == WM_MOUSEMOVE) moves.push_back(m.point);
    clicked = clicked || (m.message == WM_LBUTTONDOWN && m.point == CLONE_Mouse::pack_point(3, 4));
  }
  EXPECT_TRUE(clicked);
  // The burst may straddle one tick, no more.
  EXPECT_GE(moves.size(), 1u);
  EXPECT_LE(moves.size(), 2u);
  EXPECT_EQ(moves.back(), CLONE_Mouse::pack_point(kMoves, 7));
}

TEST_F(PeerTest, MouseMessagesAreIgnoredWhileNoMouseSharingIsOn) {
  Pc a(1), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  ASSERT_TRUE(a.withLinkTo(b, [&](Vantrell_Handler& h) {
    CLONE_Mouse click = CLONE_Mouse::make(WM_LBUTTONDOWN, 1, 0, 0, 0, 0x53000000u);
    body_to_network(click);
    h.send(clone_msg::kMouse, sizeof click, &click);
  }));
  // A key sent after the click arrives after it: by then the click was dropped.
  a.typeDown('M');
  ASSERT_TRUE(receivedOnce(b, 'M'));
  EXPECT_TRUE(b.mice().empty());
}

TEST_F(PeerTest, PointerMoveToAPointMovesThisPcsCursorThere) {
  Pc a(1), b(1);
  b.core().modes().mouseCloning = true;  // without mouse sharing a peer moves nothing
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  ASSERT_TRUE(a.withLinkTo(b, [&](Vantrell_Handler& h) {
    CLONE_Mouse m = CLONE_Mouse::make(WM_MOUSEMOVE, 0, CLONE_Mouse::pack_point(1919, 540), 0, 0, 0x54000000u);
    body_to_network(m);
    h.send(clone_msg::kMouseMoveTo, sizeof m, &m);
  }));
  int32_t x = 0, y = 0;
  EXPECT_TRUE(eventually([&] { return b.desktop().cursor_pos(x, y) && x == 1919 && y == 540; }))
      << x << "," << y;
}

TEST_F(PeerTest, StatusLineShowsTheLinksLatencyAndTraffic) {
  Pc a(1), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  std::string status;
  ASSERT_TRUE(eventually([&] {
    b.withLinkTo(a, [&](Vantrell_Handler& h) { status = h.status_line.c_str(); });
    return !status.empty();
  }));
  EXPECT_TRUE(std::regex_match(status, std::regex(R"(ping\( +\d+\.\d\d ms \)  \d{4,}\( \d{4,} \) Bps\n)")))
      << status;
  // The peer PC's clone shows it.
  const uint32_t peerClone = b.clonesOfKind(PeerClone::kKind).front();
  EXPECT_TRUE(b.withClone(peerClone, [](Clone& c) {
    EXPECT_EQ(dynamic_cast<PeerClone&>(c).getStatus().rfind("ping(", 0), 0u);
  }));
}

// The link's timer rewrites its status line while the clone grid reads the peer's
// clone on another thread: every read is a whole text the link wrote (the
// ThreadSanitizer run of these tests shows the two never touch the text at once).
TEST_F(PeerTest, TheLinksStatusIsReadWholeWhileItsTimerRewritesIt) {
  Pc a(1), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  Vantrell_Handler* link = nullptr;
  ASSERT_TRUE(b.withLinkTo(a, [&](Vantrell_Handler& h) { link = &h; }));
  const std::vector<uint32_t> peers = b.clonesOfKind(PeerClone::kKind);
  ASSERT_EQ(peers.size(), 1u);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 20000; ++i) link->status_line = std::string(1 + (i * 37) % 400, 'a' + i % 26).c_str();
    done = true;
  });
  size_t torn = 0, reads = 0;
  while (!done) {
    b.withClone(peers.front(), [&](Clone& c) {
      const std::string s = c.getStatus();
      ++reads;
      torn += !s.empty() && s.find_first_not_of(s.front()) != std::string::npos;
    });
  }
  writer.join();
  EXPECT_GT(reads, 0u);
  EXPECT_EQ(torn, 0u) << "of " << reads << " reads";
}

TEST_F(PeerTest, NewStationNameIsAnnouncedAndNamesThePeersClone) {
  Pc a(1), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  a.advanceClock();
  a.core().settings().name = "raid-leader";
  EXPECT_TRUE(eventually([&] {
    bool named = false;
    for (uint32_t id : b.clonesOfKind(PeerClone::kKind)) {
      b.withClone(id, [&](Clone& c) { named = dynamic_cast<WinClone&>(c).displayName.c_str() == std::string("raid-leader"); });
    }
    return named;
  }));
}

TEST_F(PeerTest, LinksFromAnyAddressFollowTheSetting) {
  for (uint8_t any : {0, 1}) {
    Pc a(0);
    a.core().settings().acceptAnyPeer = any;
    a.peers().startRouter();
    EXPECT_EQ(a.peers().router().dispatch()->accept_any_peer(), any != 0);
  }
}

TEST_F(PeerTest, SilentPeerIsDroppedWithItsClones) {
  Pc a(2), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  // A's link stops sending anything at all, pings and answers alike (a pulled cable).
  ASSERT_TRUE(a.withLinkTo(b, [&](Vantrell_Handler& h) {
    delete h.send_requests().remove_by_target(static_cast<Ka_Router*>(&a.peers().router()));
  }));
  ASSERT_TRUE(b.withLinkTo(a, [](Vantrell_Handler& h) { h.set_timeout(500, "short"); }));
  EXPECT_TRUE(eventually([&] {
    return b.clonesOfKind(PeerWinClone::kKind).empty() && b.clonesOfKind(PeerClone::kKind).empty();
  }));
}

TEST(SeenIdTest, RepeatedOriginIsDroppedForThirtySecondsHoweverManyOthersCome) {
  Pc a(0);
  VantrellRouter& r = a.peers().router();
  EXPECT_TRUE(r.first_sight(0));
  EXPECT_TRUE(r.first_sight(0));  // no origin: always handled
  EXPECT_TRUE(r.first_sight(7));
  EXPECT_FALSE(r.first_sight(7));
  // A replay after a thousand other messages is still dropped.
  for (uint32_t id = 1000; id < 2000; ++id) ASSERT_TRUE(r.first_sight(id));
  EXPECT_FALSE(r.first_sight(7));
  a.advanceClock(VantrellRouter::kSeenMs - 1);
  EXPECT_FALSE(r.first_sight(7));
  EXPECT_FALSE(r.first_sight(1999));
  a.advanceClock(1);
  EXPECT_TRUE(r.first_sight(7)) << "forgotten once its time is over";
  // Memory stays bounded: a flood forgets its oldest first.
  for (uint32_t id = 100000; id < 100000 + VantrellRouter::kSeenIds; ++id) ASSERT_TRUE(r.first_sight(id));
  EXPECT_TRUE(r.first_sight(7));
  EXPECT_FALSE(r.first_sight(100000 + VantrellRouter::kSeenIds - 1));
  // What this PC builds is dropped if it comes back.
  EXPECT_FALSE(r.first_sight(r.new_origin()));
}

TEST(LinkColourTest, EachLinkLowersOneComponentAndTheSixthIsWhiteAgain) {
  LinkColour::reset_sequence();
  const uint16_t reds[] = {223, 191, 159, 127, 95, 255};
  LinkColour c;
  for (uint16_t red : reds) {
    c = LinkColour::next();
    EXPECT_EQ(c.red, red);
  }
  EXPECT_EQ(c.colorref(), 0xFFFFFFu);
  EXPECT_EQ(LinkColour::next().green, 223);
}

}  // namespace
