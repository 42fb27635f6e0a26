// Engines on 127.0.0.1 against somebody else who speaks the peer protocol
// (tests/support/OutsideSpeaker.h: datagrams written byte by byte, plain sockets):
// what a peer's datagram may make a PC do, what an older PC is sent, and what
// recorded envelopes of sealed links, sent again, can no longer do.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Sleep.h"
#include "net/peers/CloneMessages.h"
#include "net/peers/VantrellRouter.h"
#include "tests/support/OutsideSpeaker.h"
#include "tests/support/PeerPc.h"

namespace {

using namespace outside;

uint16_t port_of(Pc& pc) { return static_cast<uint16_t>(pc.port()); }

// How many messages with that number window w was given (posted or sent).
size_t given(Pc& pc, WindowHandle w, uint32_t message) {
  size_t n = 0;
  for (const SimMessage& m : pc.desktop().log(w)) n += m.message == message;
  return n;
}

bool listed(Pc& pc, uint32_t id) {
  for (uint32_t p : pc.clonesOfKind(PeerWinClone::kKind))
    if (p == id) return true;
  return false;
}

// The key whose arrival on every window of pc shows that what was sent before it
// has been handled (the worker takes a link's datagrams in order).
bool keyArrives(Speaker& s, Pc& pc, uint32_t origin, uint32_t vk) {
  s.send(port_of(pc), kKey, key_body(origin, winval::WM_KEYDOWN, vk));
  for (WindowHandle w : pc.windows())
    if (!eventually([&] { return !pc.downs(w, vk).empty(); })) return false;
  return true;
}

constexpr uint32_t WM_DESTROY = 0x0002, WM_SYSCOMMAND = 0x0112, SC_CLOSE = 0xF060;

// A key message (207), a hotstring (218) and a round-robin key (213) carry only keys
// going down and up into the games; the mouse message (216) only mouse messages.
TEST_F(PeerTest, APeersKeyMessagesCarryOnlyKeysIntoTheGames) {
  Pc b(2, "");
  b.core().modes().mouseCloning = true;
  Speaker s;
  ASSERT_NE(s.link(port_of(b)), 0u);
  const uint32_t target = b.localIds().front();
  const uint32_t foreign[] = {winval::WM_CLOSE, winval::WM_QUIT, WM_DESTROY, WM_SYSCOMMAND,
                              winval::WM_CHAR,  winval::WM_LBUTTONDOWN, winval::WM_ACTIVATE};
  uint32_t origin = 0x51000000u;
  for (uint32_t m : foreign) {
    s.send(port_of(b), kKey, key_body(++origin, m, m == WM_SYSCOMMAND ? SC_CLOSE : 'C'));
    s.send(port_of(b), kHotstring, hotstring_body(++origin, m, "C"));
    s.send(port_of(b), kRrKey, rr_key_body(++origin, m, 'C', target));
  }
  for (uint32_t m : {winval::WM_CLOSE, winval::WM_QUIT, winval::WM_KEYDOWN})
    s.send(port_of(b), kMouse, mouse_body(++origin, m, 0x00100010u));
  // The four that pass.
  s.send(port_of(b), kKey, key_body(++origin, winval::WM_SYSKEYDOWN, 'S'));
  s.send(port_of(b), kKey, key_body(++origin, winval::WM_SYSKEYUP, 'S'));
  s.send(port_of(b), kKey, key_body(++origin, winval::WM_KEYUP, 'K'));
  ASSERT_TRUE(keyArrives(s, b, ++origin, 'K'));
  settle();
  for (WindowHandle w : b.windows()) {
    for (uint32_t m : foreign) EXPECT_EQ(given(b, w, m), 0u) << "message " << m << " reached a game";
    EXPECT_EQ(b.posted(w, winval::WM_SYSKEYDOWN, 'S').size(), 1u);
    EXPECT_EQ(b.posted(w, winval::WM_SYSKEYUP, 'S').size(), 1u);
  }
  EXPECT_TRUE(b.mice().empty()) << "a message that is no mouse message went the mouse's way";
}

// The pointer of this PC moves for a peer only while mouse sharing is on.
TEST_F(PeerTest, APeerMovesThePointerOnlyWhileMouseSharingIsOn) {
  Pc b(1, "");
  Speaker s;
  ASSERT_NE(s.link(port_of(b)), 0u);
  s.send(port_of(b), kMoveTo, mouse_body(0x52000001u, winval::WM_MOUSEMOVE, (500u << 16) | 1000u));
  ASSERT_TRUE(keyArrives(s, b, 0x52000002u, 'M'));
  int32_t x = 0, y = 0;
  b.desktop().cursor_pos(x, y);
  EXPECT_FALSE(x == 1000 && y == 500) << "the pointer moved with mouse sharing off";
  b.core().modes().clickPassing = true;
  s.send(port_of(b), kMoveTo, mouse_body(0x52000003u, winval::WM_MOUSEMOVE, (500u << 16) | 1000u));
  EXPECT_TRUE(eventually([&] { return b.desktop().cursor_pos(x, y) && x == 1000 && y == 500; }));
}

// A 212 from a link that never announced the window leaves it listed.
TEST_F(PeerTest, OnlyALinkThatAnnouncedAWindowCanTakeItAway) {
  Pc a(1, ""), b(1, "");
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  Speaker s;
  ASSERT_NE(s.link(port_of(b)), 0u);
  const uint32_t w = a.localIds().front();
  s.send(port_of(b), kRemoved, window_body(0x53000001u, w));
  ASSERT_TRUE(keyArrives(s, b, 0x53000002u, 'P'));
  EXPECT_TRUE(listed(b, w)) << "a stranger took another PC's window off the list";
}

// A key without origin that a peer sends over both its links into a triangle: each
// PC types it once, nobody a second time for the copy its neighbour passed on.
TEST_F(PeerTest, AKeyWithoutOriginSentOverTwoLinksIsTypedOnceEverywhere) {
  Pc a(1, ""), b(1, "");
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a) && knows(a, b));
  Speaker s;
  ASSERT_NE(s.link(port_of(a)), 0u);
  ASSERT_NE(s.link(port_of(b)), 0u);
  s.send(port_of(a), kKey, key_body(0, winval::WM_KEYDOWN, 'Q'));
  s.send(port_of(b), kKey, key_body(0, winval::WM_KEYDOWN, 'Q'));
  EXPECT_TRUE(receivedOnce(a, 'Q'));
  EXPECT_TRUE(receivedOnce(b, 'Q'));
}

// Three peers announcing 200 windows each: this PC lists a few hundred of them, all
// links together, and counts the rest as refused; the links still carry keys.
TEST_F(PeerTest, TheWindowsOfAllPeersTogetherAreBounded) {
  Pc b(1, "");
  Speaker s[3];
  constexpr uint32_t kEach = 200;
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(s[i].link(port_of(b)), 0u);
    for (uint32_t n = 1; n <= kEach; ++n) {
      s[i].send(port_of(b), kAdded, window_body(0x62000000u + i * 1000 + n, 0x72000000u + i * 1000 + n));
      if (n % 50 == 0) sleep_ms(5);  // a socket buffer's worth at a time
    }
  }
  auto refused = [&] {
    uint64_t n = 0;
    b.peers().router().for_each_peer(nullptr, [&](Vantrell_Handler& h) { n += h.refused_windows(); });
    return n;
  };
  EXPECT_TRUE(eventually([&] { return refused() == 3 * kEach - Vantrell_Handler::kMaxPeerWindows; }))
      << refused() << " refused";
  EXPECT_EQ(b.clonesOfKind(PeerWinClone::kKind).size(), Vantrell_Handler::kMaxPeerWindows);
  EXPECT_TRUE(keyArrives(s[2], b, 0x62100000u, 'W'));
}

// When B loses its only way to a window, the PC that reads route news hears it with
// the flag; an older PC, which would read the flag as "gone", hears nothing.
TEST_F(PeerTest, TheRouteLostFlagGoesOnlyToPcsThatSaidTheyReadIt) {
  Pc a(1, ""), b(1, "");
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  Speaker older, newer(kUnderstandsRouteFlags);
  ASSERT_NE(older.link(port_of(b)), 0u);
  ASSERT_NE(newer.link(port_of(b)), 0u);
  const uint32_t w = a.localIds().front();
  auto announced = [&](Speaker& s) {
    for (const Bytes& m : s.heard(port_of(b), kAdded))
      if (get32(m, 20) == w) return true;
    return false;
  };
  ASSERT_TRUE(eventually([&] { return announced(older) && announced(newer); }));
  ASSERT_TRUE(a.closeLinkTo(b));
  auto flagged = [&](Speaker& s) {
    size_t n = 0;
    for (const Bytes& m : s.heard(port_of(b), kRemoved)) n += get32(m, 20) == w && get16(m, 14) != 0;
    return n;
  };
  EXPECT_TRUE(eventually([&] { return flagged(newer) > 0; }));
  EXPECT_TRUE(eventually([&] { return !listed(b, w); }));
  settle();
  EXPECT_EQ(flagged(older), 0u) << "an older PC was sent a flag it reads as gone";
}

// ---- sealed links: the outside speaker records envelopes on the way and sends them again

const std::string kSealKey = "four PCs and a stranger";

// A links to B through a relay that records every envelope; B knows A by the
// relay's address.
struct RecordedLink {
  explicit RecordedLink(Pc& a, Pc& b) : relay(port_of(b)), a_(a) {}
  bool up(Pc& b) {
    return a_.peers().connectPeer("127.0.0.1:" + std::to_string(relay.port())) == 0 &&
           knowsWindowsOf(b, a_) && knowsWindowsOf(a_, b);
  }
  Relay relay;

 private:
  Pc& a_;
};

// Every envelope A sent, sent again from 300 ports and then from A's own address,
// long after B forgot the key's origin: the key is typed once.
TEST_F(PeerTest, ARecordedKeySentAgainFromManyPortsAndFromItsSendersAddressIsTypedOnce) {
  Pc a(1, kSealKey), b(1, kSealKey);
  RecordedLink link(a, b);
  ASSERT_TRUE(link.up(b));
  a.advanceClock();
  a.typeDown('K');
  ASSERT_TRUE(receivedOnce(b, 'K'));
  b.advanceClock(VantrellRouter::kSeenMs + 1000);
  const std::vector<Bytes> recorded = link.relay.from_client();
  Crowd crowd(300);
  for (const Bytes& e : recorded) {
    crowd.send_each(port_of(b), e);
    sleep_ms(10);
  }
  for (const Bytes& e : recorded) link.relay.send_as_client(e);
  a.advanceClock();
  a.typeDown('L');
  ASSERT_TRUE(receivedOnce(b, 'L'));
  settle();
  EXPECT_EQ(b.downs(b.windows().front(), 'K').size(), 1u) << "a recorded key was typed again";
  EXPECT_EQ(crowd.answers(), 0u);
}

// B's own envelopes (its counters stand above A's) sent to B under A's address: A's
// keys still come in.
TEST_F(PeerTest, APcsOwnEnvelopesSentBackUnderItsPeersAddressLeaveTheLinkUp) {
  Pc a(1, kSealKey);
  sleep_ms(20);  // B's key, and so its counters, come later than A's
  Pc b(1, kSealKey);
  RecordedLink link(a, b);
  ASSERT_TRUE(link.up(b));
  for (const Bytes& e : link.relay.from_target()) link.relay.send_as_client(e);
  a.advanceClock();
  a.typeDown('R');
  EXPECT_TRUE(receivedOnce(b, 'R'));
}

// A's first envelope (its token exchange, link id 0) sent again from fifty ports
// makes no peer row on B, and B sends nothing to any of them.
TEST_F(PeerTest, ARecordedFirstEnvelopeSentFromFiftyPortsMakesNoLinkAndNoAnswer) {
  Pc a(1, kSealKey), b(1, kSealKey);
  RecordedLink link(a, b);
  ASSERT_TRUE(link.up(b));
  const std::vector<Bytes> recorded = link.relay.from_client();
  ASSERT_FALSE(recorded.empty());
  Crowd crowd(50);
  crowd.send_each(port_of(b), recorded.front());
  a.advanceClock();
  a.typeDown('G');
  ASSERT_TRUE(receivedOnce(b, 'G'));
  sleep_ms(300);
  EXPECT_EQ(b.clonesOfKind(PeerClone::kKind).size(), 1u);
  EXPECT_EQ(crowd.answers(), 0u);
}

// The same envelope sent to B's next run, which knows nothing of A's counters: B
// answers with its token alone, and the keys typed on B meanwhile go nowhere near
// whoever sent the recording.
TEST_F(PeerTest, ARecordedFirstEnvelopeSentToAPcThatRestartedBringsBackOnlyItsToken) {
  Pc a(1, kSealKey);
  Bytes first;
  {
    Pc b(1, kSealKey);
    RecordedLink link(a, b);
    ASSERT_TRUE(link.up(b));
    first = link.relay.from_client().front();
  }
  Pc b(1, kSealKey);
  Crowd crowd(1);
  crowd.send_each(port_of(b), first);
  size_t answers = 0;
  ASSERT_TRUE(eventually([&] { return (answers += crowd.answers()) > 0; }));
  b.typeDown('T');
  b.typeUp('T');
  sleep_ms(300);  // the key's copies go within 12 ms, the introduction at once
  answers += crowd.answers();
  EXPECT_EQ(answers, 1u);
}

}  // namespace
