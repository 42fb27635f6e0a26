// The router's seals, one datagram at a time: with the same key on both ends a
// datagram arrives as it was sent; every other pairing, a replay and a datagram held
// back too long are refused and counted by reason, and nothing refused comes through.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/GroupKey.h"
#include "net/GroupSeal.h"
#include "net/UDP_Packet.h"

namespace {

using Bytes = std::vector<uint8_t>;
using R = GroupSeal::Refusal;

std::shared_ptr<const GroupKey> key_of(const std::string& text) {
  static const std::shared_ptr<const GroupKey> ours = GroupKey::derive("the group");
  static const std::shared_ptr<const GroupKey> theirs = GroupKey::derive("another group");
  if (text.empty()) return nullptr;
  return text == "the group" ? ours : theirs;
}

const PeerAddress kFrom("192.168.1.7", 1320);
const Bytes kDatagram = {0, 0, 0x03, 0xE9, 0, 0, 0x4E, 0x4E, 0, 207, 0, 4, 0x4E, 0x4E, 1, 2};

// What the sender puts on the wire for kDatagram.
Bytes on_wire(GroupSeal& sender) {
  Bytes buffer;
  size_t n = 0;
  const uint8_t* wire = sender.outgoing(kDatagram.data(), kDatagram.size(), buffer, &n);
  EXPECT_NE(wire, nullptr);
  return wire ? Bytes(wire, wire + n) : Bytes();
}

// True and the datagram in *out when the receiver lets it in (from kFrom unless told).
bool take(GroupSeal& receiver, const Bytes& wire, Bytes* out = nullptr, R* why = nullptr, int64_t at = 0,
          const PeerAddress& from = kFrom) {
  UDP_Packet p(from, 1320, wire.data(), static_cast<int>(wire.size()));
  p.arrived_ms = at;
  R refusal = R::NotSealed;
  const bool in = receiver.incoming(p, &refusal);
  if (in && out) out->assign(p.data(), p.data() + p.length);
  if (why) *why = refusal;
  return in;
}

TEST(GroupSealTest, OnlyTheSameKeyOrNoKeyOnBothEndsLetsADatagramIn) {
  struct Case {
    const char* sender;
    const char* receiver;
    bool in;
    R why;
  };
  const Case cases[] = {
      {"", "", true, R::NotSealed},
      {"the group", "the group", true, R::NotSealed},
      {"", "the group", false, R::NotSealed},
      {"the group", "", false, R::NoKeyHere},
      {"another group", "the group", false, R::DoesNotOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("sender '") + c.sender + "', receiver '" + c.receiver + "'");
    GroupSeal sender, receiver;
    sender.set_key(key_of(c.sender));
    receiver.set_key(key_of(c.receiver));
    const Bytes wire = on_wire(sender);
    EXPECT_EQ(wire == kDatagram, *c.sender == 0);
    Bytes got;
    R why = R::Late;
    ASSERT_EQ(take(receiver, wire, &got, &why), c.in);
    if (c.in) {
      EXPECT_EQ(got, kDatagram);
      EXPECT_EQ(receiver.refused_total(), 0u);
    } else {
      EXPECT_EQ(why, c.why);
      EXPECT_EQ(receiver.refused(c.why), 1u);
      EXPECT_EQ(receiver.refused_total(), 1u);
    }
  }
}

TEST(GroupSealTest, AReplayedEnvelopeIsRefusedAndTheNextOneIsNot) {
  GroupSeal sender, receiver;
  sender.set_key(key_of("the group"));
  receiver.set_key(key_of("the group"));
  const Bytes first = on_wire(sender);
  ASSERT_TRUE(take(receiver, first));
  R why = R::NotSealed;
  EXPECT_FALSE(take(receiver, first, nullptr, &why));
  EXPECT_EQ(why, R::Replayed);
  EXPECT_TRUE(take(receiver, on_wire(sender)));
  EXPECT_FALSE(take(receiver, first));
  EXPECT_EQ(receiver.refused(R::Replayed), 2u);
}

TEST(GroupSealTest, AnEnvelopeHeldBackLongerThanTheWindowIsRefused) {
  GroupSeal sender, receiver;
  sender.set_key(key_of("the group"));
  receiver.set_key(key_of("the group"));
  const Bytes held = on_wire(sender);
  ASSERT_TRUE(take(receiver, on_wire(sender), nullptr, nullptr, 1000));
  R why = R::NotSealed;
  EXPECT_FALSE(take(receiver, held, nullptr, &why, 1000 + ReplayGuard::kLateMs + 500));
  EXPECT_EQ(why, R::Late);
}

TEST(GroupSealTest, ANewKeyStartsAfreshAndTooLargeADatagramIsNotSent) {
  GroupSeal seal;
  seal.set_key(key_of("the group"));
  EXPECT_TRUE(seal.keyed());
  const Bytes big(GroupSeal::kMaxSealed + 1, 0);
  Bytes buffer;
  size_t n = 0;
  EXPECT_EQ(seal.outgoing(big.data(), big.size(), buffer, &n), nullptr);
  EXPECT_NE(seal.outgoing(big.data(), GroupSeal::kMaxSealed, buffer, &n), nullptr);
  seal.set_key(nullptr);
  EXPECT_FALSE(seal.keyed());
  EXPECT_EQ(seal.outgoing(big.data(), big.size(), buffer, &n), big.data());
  EXPECT_EQ(n, big.size());
}

// A seal on clocks the test sets: each PC's wall clock and steady clock.
struct Clocks {
  static int64_t wall[3];
  static int64_t steady[3];
};
int64_t Clocks::wall[3] = {};
int64_t Clocks::steady[3] = {};
template <int I>
int64_t wall_of() { return Clocks::wall[I]; }
template <int I>
int64_t steady_of() { return Clocks::steady[I]; }

// Another port of kFrom's host: what a replayer writes on its copies.
PeerAddress port_of_a(uint16_t port) { return PeerAddress("192.168.1.7", port); }

// One recording sent again from 300 addresses (more than the replay state ever held
// of addresses) meets the counters of the one PC that sealed it: none comes in, and
// afterwards the recording is still refused under the sender's own address while
// the sender's next datagram is not.
TEST(GroupSealTest, ARecordingSentFromManyAddressesIsRefusedEveryTimeAndTheSenderGoesOn) {
  GroupSeal a, b;
  a.set_key(key_of("the group"));
  b.set_key(key_of("the group"));
  const Bytes recorded = on_wire(a);
  ASSERT_TRUE(take(b, recorded));
  int in = 0;
  for (uint16_t port = 2000; port < 2300; ++port) in += take(b, recorded, nullptr, nullptr, 1, port_of_a(port));
  EXPECT_EQ(in, 0) << "copies from other ports came in";
  R why = R::NotSealed;
  EXPECT_FALSE(take(b, recorded, nullptr, &why, 2));
  EXPECT_EQ(why, R::Replayed);
  EXPECT_TRUE(take(b, on_wire(a), nullptr, nullptr, 3));
}

// B's own envelope, or a third PC's with far higher counters, sent to B under A's
// address: neither moves what B knows of A, so A's next datagram still comes in.
TEST(GroupSealTest, AnotherPcsEnvelopeUnderASendersAddressLeavesThatSenderAlone) {
  Clocks::wall[0] = 1700000000000;
  Clocks::wall[1] = Clocks::wall[0] + 10000;  // B's and C's counters stand far above A's
  Clocks::wall[2] = Clocks::wall[0] + 20000;
  GroupSeal a, b, c;
  a.set_clocks(&wall_of<0>, &steady_of<0>);
  b.set_clocks(&wall_of<1>, &steady_of<1>);
  c.set_clocks(&wall_of<2>, &steady_of<2>);
  for (GroupSeal* s : {&a, &b, &c}) s->set_key(key_of("the group"));
  ASSERT_TRUE(take(b, on_wire(a)));
  R why = R::NotSealed;
  EXPECT_FALSE(take(b, on_wire(b), nullptr, &why, 1)) << "B took its own envelope";
  EXPECT_EQ(why, R::Reflected);
  EXPECT_TRUE(take(b, on_wire(a), nullptr, nullptr, 2)) << "B's own envelope moved A's window";
  const Bytes fromC = on_wire(c);  // sent to somebody else; B never saw it
  take(b, fromC, nullptr, nullptr, 3);
  EXPECT_TRUE(take(b, on_wire(a), nullptr, nullptr, 4)) << "C's envelope moved A's window";
  EXPECT_FALSE(take(b, fromC, nullptr, nullptr, 5, port_of_a(2000)));
}

// The first datagram of a link (link id 0: a token exchange) recorded and sent from
// fifty ports comes in once: it is the same PC's envelope each time.
TEST(GroupSealTest, AFirstDatagramSentAgainFromFiftyPortsComesInOnce) {
  GroupSeal a, b;
  a.set_key(key_of("the group"));
  b.set_key(key_of("the group"));
  const Bytes exchange = {0, 0, 0, 0, 0, 0, 0x4E, 0x4E, 0, 60, 0, 8, 0x4E, 0x4E, 0, 0, 0, 0, 0x13, 0x88};
  Bytes buffer;
  size_t n = 0;
  const uint8_t* wire = a.outgoing(exchange.data(), exchange.size(), buffer, &n);
  ASSERT_NE(wire, nullptr);
  const Bytes first(wire, wire + n);
  int in = 0;
  Bytes got;
  for (uint16_t port = 3000; port < 3050; ++port) {
    Bytes out;
    if (take(b, first, &out, nullptr, 0, port_of_a(port))) {
      ++in;
      got = out;
    }
  }
  EXPECT_EQ(in, 1);
  EXPECT_EQ(got, exchange);
  EXPECT_EQ(b.refused(R::Replayed), 49u);
}

// A's wall clock is set back ten seconds (and later forward an hour) between two
// datagrams: what B sees of A's time runs on as A's steady clock does.
TEST(GroupSealTest, ASendersClockSetBackOrForwardKeepsItsDatagramsComingIn) {
  Clocks::wall[0] = 1700000000000;
  Clocks::steady[0] = 5000;
  GroupSeal a, b;
  a.set_clocks(&wall_of<0>, &steady_of<0>);
  a.set_key(key_of("the group"));
  b.set_key(key_of("the group"));
  ASSERT_TRUE(take(b, on_wire(a), nullptr, nullptr, 100));
  Clocks::wall[0] -= 10000;
  Clocks::steady[0] += 100;
  EXPECT_TRUE(take(b, on_wire(a), nullptr, nullptr, 200)) << "refused after the clock went back";
  Clocks::wall[0] += 3600000;
  Clocks::steady[0] += 100;
  EXPECT_TRUE(take(b, on_wire(a), nullptr, nullptr, 300));
  // And a datagram held back still is late.
  const Bytes held = on_wire(a);
  Clocks::steady[0] += 100;
  ASSERT_TRUE(take(b, on_wire(a), nullptr, nullptr, 400));
  R why = R::NotSealed;
  EXPECT_FALSE(take(b, held, nullptr, &why, 400 + ReplayGuard::kLateMs + 200));
  EXPECT_EQ(why, R::Late);
}

}  // namespace
