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

// True and the datagram in *out when the receiver lets it in.
bool take(GroupSeal& receiver, const Bytes& wire, Bytes* out = nullptr, R* why = nullptr, int64_t at = 0) {
  UDP_Packet p(kFrom, 1320, wire.data(), static_cast<int>(wire.size()));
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

}  // namespace
