// A running engine under hostile datagrams: random bytes, wrong markers, declared
// lengths that lie, forged link ids, unknown types, false envelopes, every clone body
// cut short, and a flood (also with a group key: see tests/unit/CMakeLists.txt). Nothing crashes, what waits stays bounded, a forged key is never typed, and
// a real key typed on the linked PC still arrives afterwards exactly once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "foundation/Sleep.h"
#include "net/UdpSocket.h"
#include "net/peers/CloneMessages.h"
#include "tests/support/DispatchTestKit.h"
#include "tests/support/PeerPc.h"

namespace {

using namespace winval;

// A socket of its own on 127.0.0.1 that sends whatever it is given to one port.
class Stranger {
 public:
  explicit Stranger(uint16_t to) : socket_(UdpSocket::open()), to_("127.0.0.1", to) {}
  ~Stranger() { UdpSocket::close(socket_); }
  void send(const Bytes& b) { UdpSocket::send_to(socket_, b.data(), static_cast<int>(b.size()), to_); }

 private:
  UdpSocket::Handle socket_;
  PeerAddress to_;
};

// The clone messages that carry a body, with the size of their fixed part.
struct BodyType {
  uint16_t type;
  size_t size;
};
const BodyType kBodies[] = {
    {clone_msg::kPing, CLONE_Ping::kFixedSize},          {clone_msg::kPingAck, CLONE_Ping::kFixedSize},
    {clone_msg::kKey, CLONE_Key::kFixedSize},            {clone_msg::kRrAdded, CLONE_RoundRobin_Add::kFixedSize},
    {clone_msg::kCloneRemoved, CLONE_RoundRobin_Add::kFixedSize},
    {clone_msg::kRrKey, CLONE_RoundRobin_Key::kFixedSize}, {clone_msg::kRrReset, CLONE_RoundRobin_Add::kFixedSize},
    {clone_msg::kCommand, CLONE_Command::kFixedSize},    {clone_msg::kMouse, CLONE_Mouse::kFixedSize},
    {clone_msg::kMouseMoveTo, CLONE_Mouse::kFixedSize},  {clone_msg::kHotstring, CLONE_Hotstring::kFixedSize},
    {clone_msg::kRrRemoved, CLONE_RoundRobin_Add::kFixedSize}, {clone_msg::kUpdate, CLONE_Command::kFixedSize},
    {clone_msg::kPeerName, CLONE_Hotstring::kFixedSize}, {clone_msg::kMode, CLONE_ShortPair::kFixedSize},
    {clone_msg::kHeldKeys, CLONE_HeldKeys::kFixedSize},
};

// The link id under which B knows A: what a forger would put into a header.
uint32_t link_id_of(Pc& b, Pc& a) {
  uint32_t id = 0;
  b.withLinkTo(a, [&](Vantrell_Handler& h) { id = h.address().local_id; });
  return id;
}

TEST_F(PeerTest, RunningEngineSurvivesHostileDatagramsAndStillTypesARealKey) {
  Pc a(1), b(2);
  b.core().modes().mouseCloning = true;
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  const uint32_t forgedLink = link_id_of(b, a);
  ASSERT_NE(0u, forgedLink);
  Stranger stranger(static_cast<uint16_t>(b.port()));
  std::mt19937 rng(20261214);

  // Bodies cut short by one byte, and empty, over the real link.
  ASSERT_TRUE(a.withLinkTo(b, [&](Vantrell_Handler& h) {
    for (const BodyType& t : kBodies) {
      Bytes body(t.size, 0);
      body[0] = body[1] = 0x4E;
      h.send(t.type, static_cast<int>(t.size - 1), body.data());
      h.send(t.type, 0, nullptr);
    }
  }));
  // A key under the link's id from somebody else's address is not the peer's key.
  const Bytes forgedKey = packet(forgedLink, clone_msg::kKey, body({0x60000001u, WM_KEYDOWN, 'Z', 0x2C0001u, 0}));
  for (int i = 0; i < 20; ++i) stranger.send(forgedKey);
  for (int i = 0; i < 3000; ++i) {
    switch (i % 7) {
      case 0: stranger.send(random_bytes(rng, rng() % 1500)); break;
      case 1: {  // wrong marker
        Bytes p = packet(0, clone_msg::kKey, random_bytes(rng, 24));
        p[6] = 0x12;
        stranger.send(p);
        break;
      }
      case 2: stranger.send(packet(0, kBodies[rng() % std::size(kBodies)].type, random_bytes(rng, 8), 0xFFFF)); break;
      case 3: stranger.send(packet(0, kBodies[rng() % std::size(kBodies)].type, random_bytes(rng, 40), 3)); break;
      case 4: stranger.send(packet(rng(), static_cast<uint16_t>(rng()), random_bytes(rng, rng() % 64))); break;
      case 5: {  // a sealed envelope's tag, then random bytes
        Bytes p = {0xFF, 'K', 'a', 'S', 'e', 'a', 'l', 0x01};
        const Bytes tail = random_bytes(rng, rng() % 200);
        p.insert(p.end(), tail.begin(), tail.end());
        stranger.send(p);
        break;
      }
      default: stranger.send(packet(forgedLink, static_cast<uint16_t>(300 + rng() % 60000), random_bytes(rng, 16)));
    }
  }
  // The flood: far more than the worker may keep waiting.
  const Bytes flood = packet(0, clone_msg::kConnectionTest);
  VantrellRouter& router = b.peers().router();
  size_t mostWaiting = 0;
  for (int i = 0; i < 100000; ++i) {
    stranger.send(flood);
    if (i % 1000 == 0) mostWaiting = std::max(mostWaiting, router.waiting_packets());
  }
  EXPECT_LE(mostWaiting, Ka_Router::kMaxWaitingPackets);
  // UDP keeps no datagram the socket has no room for: the real key must wait until
  // the flood has left the socket, not only the worker's queue.
  EXPECT_TRUE(eventually([&] {
    const int before = router.packet_stats().packets_in.value();
    sleep_ms(300);
    return router.waiting_packets() == 0 && router.packet_stats().packets_in.value() == before;
  }));
  EXPECT_LE(router.dispatch()->handler_count(), Ka_MessageDispatch::kMaxHandlers);

  a.advanceClock();
  a.typeDown('K');
  EXPECT_TRUE(receivedOnce(b, 'K'));
  for (WindowHandle w : b.windows()) EXPECT_TRUE(b.downs(w, 'Z').empty()) << "a forged key was typed";
}

// A peer that announces window after window: each link lists at most a few hundred,
// the rest are refused and counted, and the link still carries keys.
TEST_F(PeerTest, PeerAnnouncingEndlessWindowsIsCappedPerLink) {
  Pc a(1), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  const size_t before = b.clonesOfKind(PeerWinClone::kKind).size();
  constexpr uint32_t kAnnounced = Vantrell_Handler::kMaxRemoteWindows + 44;
  uint64_t refused = 0;
  // What b has taken in of the announcements: listed or refused.
  auto takenIn = [&] {
    b.withLinkTo(a, [&](Vantrell_Handler& h) { refused = h.refused_windows(); });
    return b.clonesOfKind(PeerWinClone::kKind).size() - before + refused;
  };
  // A batch at a time, the next once b has taken in the last: a busy machine's
  // receiving thread must not fall a socket buffer behind, or datagrams are lost on
  // the way and fewer than were sent reach the cap.
  constexpr uint32_t kBatch = 50;
  for (uint32_t first = 1; first <= kAnnounced; first += kBatch) {
    const uint32_t last = std::min(kAnnounced, first + kBatch - 1);
    ASSERT_TRUE(a.withLinkTo(b, [&](Vantrell_Handler& h) {
      for (uint32_t i = first; i <= last; ++i) h.send_rr_added(0x70000000u + i, 0x61000000u + i);
    }));
    ASSERT_TRUE(eventually([&] { return takenIn() >= last; })) << takenIn() << " of " << last << " taken in";
  }
  EXPECT_GT(refused, 0u);
  EXPECT_EQ(b.clonesOfKind(PeerWinClone::kKind).size(), Vantrell_Handler::kMaxRemoteWindows)
      << refused << " refused";
  EXPECT_EQ(before + kAnnounced - refused, Vantrell_Handler::kMaxRemoteWindows);
  a.typeDown('P');
  EXPECT_TRUE(receivedOnce(b, 'P'));
}

// Pings and their answers count as signs of life, as every other clone message does.
TEST_F(PeerTest, PingAndItsAnswerTickTheHeartbeat) {
  Pc a(1), b(1);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  sleep_ms(300);  // the names that follow a handshake have arrived
  for (uint16_t type : {clone_msg::kPing, clone_msg::kPingAck}) {
    SCOPED_TRACE(type);
    const std::string before = b.core().texts().heartbeat.copy();
    CLONE_Ping ping = CLONE_Ping::make(0, 1);
    body_to_network(ping);
    ASSERT_TRUE(a.withLinkTo(b, [&](Vantrell_Handler& h) { h.send(type, sizeof ping, &ping); }));
    EXPECT_TRUE(eventually([&] { return b.core().texts().heartbeat.copy() != before; }));
  }
}

}  // namespace
