// Engines linked over real UDP sockets on 127.0.0.1, each on its own simulated
// desktop: the peers' windows in each clone list, keys typed on one PC reaching
// the game windows of the others once, passing on along a chain of PCs without
// coming back, mode switches, send-only PCs, and the link colours.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CentralCore.h"
#include "Clone.h"
#include "CloneList.h"
#include "Ka_MessageDispatch.h"
#include "Ka_Router.h"
#include "LinkColour.h"
#include "PeerClone.h"
#include "PeerWinClone.h"
#include "Platform.h"
#include "RouterPeers.h"
#include "SimDesktop.h"
#include "SimSecrets.h"
#include "SimSound.h"
#include "SimSystem.h"
#include "TestFiles.h"
#include "TestWait.h"
#include "WinValues.h"

namespace {

using namespace winval;

// One PC: an engine with its game windows and a router on the first free port from 47500 up.
class Pc {
 public:
  explicit Pc(int games) {
    system_.folder = dir_.path().string();
    // Clone identifiers come from the clock: PCs whose clocks agree to the
    // millisecond would name their windows alike.
    static uint32_t serial = 0;
    system_.now = 1000000 + 100 * (++serial % 9);
    system_.add_monitor(0, 0, 1920, 1080);
    platform_.windows = &desktop_;
    platform_.input = &desktop_;
    platform_.system = &system_;
    platform_.secrets = &secrets_;
    platform_.sound = &sound_;
    core_ = std::make_unique<CentralCore>(platform_);
    core_->active = true;
    core_->installKeyboardHook();
    auto peers = std::make_unique<RouterPeers>(*core_);
    peers_ = peers.get();
    core_->setPeers(std::move(peers));
    core_->setLocalAddress("127.0.0.1");
    for (int32_t p = 47500; p < 47800 && core_->port() == 0; ++p) core_->setPort(p);
    peers_->startRouter();
    for (int i = 0; i < games; ++i) {
      const std::string title = "game " + std::to_string(i);
      const WindowHandle w = desktop_.create_window(title, "GxWindowClass", 0);
      core_->addWindowClone(w, false, title.c_str(), false, false, false, false, Key());
      windows_.push_back(w);
    }
  }

  CentralCore& core() { return *core_; }
  RouterPeers& peers() { return *peers_; }
  const std::vector<WindowHandle>& windows() const { return windows_; }
  int32_t port() { return core_->port(); }

  // Message ids are built from the clock's millisecond and a counter that wraps at
  // 100: a clock that never moves would soon build ids its peers have seen.
  void advanceClock() { system_.now += 1; }

  int connect(Pc& other) { return peers_->connectPeer("127.0.0.1:" + std::to_string(other.port())); }

  // One key-down through the keyboard hook, typed into this PC's first game window.
  void typeDown(uint32_t vk) {
    desktop_.set_foreground(windows_.front());
    system_.now += 50;
    KeyHookRecord r;
    r.vk = vk;
    r.scan = desktop_.map_virtual_key(vk, MAPVK_VK_TO_VSC);
    r.time = system_.now;
    desktop_.feed_key(WM_KEYDOWN, r);
    core_->drainKeyRing();
  }

  // The posted key-downs of vk that window w received.
  std::vector<SimMessage> downs(WindowHandle w, uint32_t vk) {
    std::vector<SimMessage> out;
    for (const SimMessage& m : desktop_.log(w)) {
      if (m.message == WM_KEYDOWN && m.wparam == vk && !m.sent) out.push_back(m);
    }
    return out;
  }

  // The identifiers of the clones of kind in this PC's list.
  std::vector<uint32_t> clonesOfKind(int32_t kind) {
    std::vector<uint32_t> out;
    core_->clones().forEach([&](Clone& c) {
      if (c.kind() == kind) out.push_back(c.id());
    });
    return out;
  }
  std::vector<uint32_t> localIds() { return clonesOfKind(Clone::kLocalWindow); }
  bool minimised(WindowHandle w) {
    SimWindow info;
    return desktop_.window(w, info) && info.minimized;
  }
  // Runs f on the clone with that identifier, under the clone list's lock; false when none.
  template <typename F>
  bool withClone(uint32_t id, F&& f) {
    CloneList& clones = core_->clones();
    GateLock lock(clones.gate());
    Clone* c = clones.findById(id);
    if (c) f(*c);
    return c != nullptr;
  }

 private:
  TempDir dir_;
  SimDesktop desktop_;
  SimSystem system_;
  SimSecrets secrets_;
  SimSound sound_;
  Platform platform_;
  std::unique_ptr<CentralCore> core_;
  RouterPeers* peers_ = nullptr;
  std::vector<WindowHandle> windows_;
};

class PeerGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The router names a peer on this PC by the PC's address; the tests talk to
    // 127.0.0.1 only, so they need a PC whose own address is that.
    if (Ka_Router::local_address() != "127.0.0.1") GTEST_SKIP() << "this host is not known as 127.0.0.1";
  }

  // True once `to` lists every game window of `from` as a peer window clone.
  static bool knows(Pc& to, Pc& from) {
    return eventually([&] {
      std::vector<uint32_t> peerWindows = to.clonesOfKind(PeerWinClone::kKind);
      for (uint32_t id : from.localIds()) {
        bool found = false;
        for (uint32_t p : peerWindows) found = found || p == id;
        if (!found) return false;
      }
      return true;
    });
  }

  static bool receivedOnce(Pc& pc, uint32_t vk) {
    for (WindowHandle w : pc.windows()) {
      if (!eventually([&] { return !pc.downs(w, vk).empty(); })) return false;
    }
    settle();
    for (WindowHandle w : pc.windows()) {
      if (pc.downs(w, vk).size() != 1) return false;
    }
    return true;
  }
};

TEST_F(PeerGroupTest, LinkedPcsListEachOthersWindowsAndAPeerClone) {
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

TEST_F(PeerGroupTest, KeyTypedOnOnePcReachesEveryWindowOfTheOtherOnceWithItsParameter) {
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

TEST_F(PeerGroupTest, ModeSwitchReachesThePeer) {
  Pc a(1), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  a.advanceClock();
  a.core().setKeymapsSuspended(true, true);
  EXPECT_TRUE(eventually([&] { return b.core().keymapsSuspended.load(); }));
  a.advanceClock();
  a.core().setKeymapsSuspended(false, true);
  EXPECT_TRUE(eventually([&] { return !b.core().keymapsSuspended.load(); }));
}

TEST_F(PeerGroupTest, KeyIsPassedAlongAChainAndNotBack) {
  Pc a(1), b(1), c(2);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_EQ(0, b.connect(c));
  ASSERT_TRUE(knows(b, a));
  ASSERT_TRUE(knows(c, b));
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

TEST_F(PeerGroupTest, SendOnlyPcPassesKeysOnButTypesNothing) {
  Pc a(1), b(1), c(1);
  b.core().settings().sendOnly = 1;
  ASSERT_EQ(0, a.connect(b));
  ASSERT_EQ(0, b.connect(c));
  ASSERT_TRUE(knows(b, a));
  ASSERT_TRUE(knows(c, b));
  a.typeDown('W');
  EXPECT_TRUE(receivedOnce(c, 'W'));
  settle();
  EXPECT_TRUE(b.downs(b.windows().front(), 'W').empty());
}

TEST_F(PeerGroupTest, ClosedLinkTakesThePeersClonesOffTheList) {
  Pc a(2), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  a.peers().closeAll();
  EXPECT_TRUE(eventually([&] {
    return b.clonesOfKind(PeerWinClone::kKind).empty() && b.clonesOfKind(PeerClone::kKind).empty();
  }));
  EXPECT_EQ(b.localIds().size(), 1u);
}

TEST_F(PeerGroupTest, WindowCommandForAWindowTwoHopsAwayIsPassedOn) {
  Pc a(1), b(1), c(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_EQ(0, b.connect(c));
  ASSERT_TRUE(knows(a, c));
  const uint32_t onC = c.localIds().front();
  a.advanceClock();
  ASSERT_TRUE(a.withClone(onC, [](Clone& clone) { clone.minimise(); }));
  EXPECT_TRUE(eventually([&] { return c.minimised(c.windows().front()); }));
  EXPECT_FALSE(b.minimised(b.windows().front()));
}

TEST_F(PeerGroupTest, ClosingALinkTellsTheNextPcThatThoseWindowsAreGone) {
  Pc a(2), b(1), c(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_EQ(0, b.connect(c));
  ASSERT_TRUE(knows(c, a));
  ASSERT_TRUE(knows(c, b));
  const std::vector<uint32_t> onB = b.localIds();
  for (Pc* pc : {&a, &b, &c}) pc->advanceClock();
  a.peers().closeAll();
  EXPECT_TRUE(eventually([&] { return c.clonesOfKind(PeerWinClone::kKind) == onB; }));
  const std::vector<uint32_t> onC = c.localIds();
  EXPECT_TRUE(eventually([&] { return b.clonesOfKind(PeerWinClone::kKind) == onC; }));
}

TEST(PeerConnectTest, HostMustBeADottedAddressOtherThanThisPc) {
  if (Ka_Router::local_address() != "127.0.0.1") GTEST_SKIP() << "this host is not known as 127.0.0.1";
  Pc a(0);
  const std::string self = "127.0.0.1:" + std::to_string(a.port());
  for (const std::string& text : {std::string("0.0.0.0:47999"), std::string("no.such.host:47999"),
                                  std::string("nonsense"), self}) {
    EXPECT_EQ(-1, a.peers().connectPeer(text)) << text;
  }
  EXPECT_FALSE(a.peers().hasPeers());
}

TEST(SeenIdTest, RepeatedOriginIsDroppedUntilAHundredOthersHaveComeSince) {
  Pc a(0);
  VantrellRouter& r = a.peers().router();
  EXPECT_TRUE(r.first_sight(0));
  EXPECT_TRUE(r.first_sight(0));  // no origin: always handled
  EXPECT_TRUE(r.first_sight(7));
  EXPECT_FALSE(r.first_sight(7));
  for (uint32_t id = 1000; id < 1099; ++id) ASSERT_TRUE(r.first_sight(id));
  EXPECT_FALSE(r.first_sight(7));  // still among the last hundred
  EXPECT_TRUE(r.first_sight(2000));
  EXPECT_TRUE(r.first_sight(7));  // forgotten once a hundred others came after it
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
