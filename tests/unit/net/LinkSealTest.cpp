// The sealed envelope: what goes in comes out with its stamp, and an envelope that
// was changed anywhere, cut short, or sealed with another key never opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <sodium.h>

#include "net/GroupKey.h"
#include "net/LinkSeal.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::shared_ptr<const GroupKey> key() {
  static const std::shared_ptr<const GroupKey> k = GroupKey::derive("four words of key");
  return k;
}

// A datagram of n bytes that differ from each other.
Bytes datagram(size_t n) {
  Bytes d(n);
  for (size_t i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(i * 7 + 3);
  return d;
}

Bytes sealed(const Bytes& d, LinkSeal::Stamp stamp = {1700000000123ull, 42}) {
  Bytes out;
  EXPECT_TRUE(LinkSeal::seal(*key(), stamp, d.data(), d.size(), out));
  return out;
}

// Opens a copy; -1 when it does not open, else the datagram in *out.
int open_copy(const GroupKey& k, Bytes envelope, Bytes* out = nullptr, LinkSeal::Stamp* stamp = nullptr) {
  const int n = LinkSeal::open(k, envelope.data(), envelope.size(), stamp);
  if (n >= 0 && out) out->assign(envelope.begin(), envelope.begin() + n);
  return n;
}

TEST(LinkSealTest, WhatGoesInComesOutWithItsStamp) {
  ASSERT_NE(key(), nullptr);
  for (size_t n : {size_t{0}, size_t{1}, size_t{12}, size_t{40}, size_t{1060}, size_t{10176}}) {
    const Bytes d = datagram(n);
    const Bytes envelope = sealed(d, {0x0123456789ABCDEFull, 0xFEDCBA9876543210ull});
    ASSERT_EQ(envelope.size(), n + LinkSeal::kOverhead);
    EXPECT_TRUE(LinkSeal::looks_sealed(envelope.data(), envelope.size()));
    Bytes back;
    LinkSeal::Stamp stamp;
    ASSERT_EQ(open_copy(*key(), envelope, &back, &stamp), static_cast<int>(n));
    EXPECT_EQ(back, d);
    EXPECT_EQ(stamp.time_ms, 0x0123456789ABCDEFull);
    EXPECT_EQ(stamp.counter, 0xFEDCBA9876543210ull);
  }
}

TEST(LinkSealTest, NothingOfTheDatagramOrStampStandsInClearAndNoncesDiffer) {
  const Bytes d(64, 'k');  // a key message would be as plain as this
  const Bytes a = sealed(d), b = sealed(d);
  EXPECT_NE(a, b);
  const Bytes run(8, 'k');
  EXPECT_EQ(std::search(a.begin(), a.end(), run.begin(), run.end()), a.end());
  // The header of a plain datagram starts with a link id below 65536: never the tag.
  const Bytes plain = {0, 0, 0x03, 0xE9, 0, 0, 0x4E, 0x4E, 0, 201, 0, 0};
  EXPECT_FALSE(LinkSeal::looks_sealed(plain.data(), plain.size()));
  EXPECT_FALSE(LinkSeal::looks_sealed(a.data(), LinkSeal::kTagSize - 1));
}

TEST(LinkSealTest, AFlippedBitAnywhereKeepsItShut) {
  const Bytes envelope = sealed(datagram(40));
  for (size_t i = 0; i < envelope.size(); ++i) {
    for (int bit = 0; bit < 8; ++bit) {
      Bytes changed = envelope;
      changed[i] ^= static_cast<uint8_t>(1u << bit);
      EXPECT_EQ(open_copy(*key(), changed), -1) << "byte " << i << " bit " << bit;
    }
  }
}

TEST(LinkSealTest, AnEnvelopeCutShortOrLengthenedKeepsItShut) {
  const Bytes envelope = sealed(datagram(40));
  for (size_t n = 0; n < envelope.size(); ++n) {
    EXPECT_EQ(open_copy(*key(), Bytes(envelope.begin(), envelope.begin() + n)), -1) << n << " bytes";
  }
  Bytes longer = envelope;
  longer.push_back(0);
  EXPECT_EQ(open_copy(*key(), longer), -1);
}

TEST(LinkSealTest, AnotherKeyKeepsItShut) {
  const auto other = GroupKey::derive("four words of kez");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(open_copy(*other, sealed(datagram(40))), -1);
  EXPECT_EQ(open_copy(*GroupKey::unshared(), sealed(datagram(40))), -1);
}

TEST(LinkSealTest, TheSameTextMakesTheSameKeyAndAnEmptyTextNone) {
  const auto again = GroupKey::derive("four words of key");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->bytes(), key()->bytes());
  EXPECT_NE(GroupKey::derive("Four words of key")->bytes(), key()->bytes());
  EXPECT_EQ(GroupKey::derive(""), nullptr);
  EXPECT_NE(GroupKey::unshared()->bytes(), GroupKey::unshared()->bytes());
}

// A whole datagram: header in network order declaring its payload, then the payload.
Bytes whole_datagram(uint16_t type, size_t payload) {
  Bytes d = {0, 0, 0x03, 0xE9, 0, 0, 0x4E, 0x4E, static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type),
             static_cast<uint8_t>(payload >> 8), static_cast<uint8_t>(payload)};
  for (size_t i = 0; i < payload; ++i) d.push_back(static_cast<uint8_t>(i * 5 + 1));
  return d;
}

TEST(LinkSealTest, TheSendersIdentityComesOutAndTheDatagramStaysWhatWasSent) {
  for (size_t payload : {size_t{0}, size_t{8}, size_t{1000}}) {
    const Bytes d = whole_datagram(207, payload);
    const Bytes envelope = sealed(d, {1700000000123ull, 42, 0x1122334455667788ull});
    ASSERT_EQ(envelope.size(), d.size() + LinkSeal::kOverhead + LinkSeal::kSenderSize);
    Bytes back;
    LinkSeal::Stamp stamp;
    ASSERT_EQ(open_copy(*key(), envelope, &back, &stamp), static_cast<int>(d.size()));
    EXPECT_EQ(back, d);
    EXPECT_EQ(stamp.sender, 0x1122334455667788ull);
    EXPECT_EQ(stamp.counter, 42u);
    // An envelope without identity (what earlier versions seal) opens without one.
    ASSERT_EQ(open_copy(*key(), sealed(d), &back, &stamp), static_cast<int>(d.size()));
    EXPECT_EQ(back, d);
    EXPECT_EQ(stamp.sender, 0u);
  }
  // Bytes that are not a whole datagram keep whatever follows them.
  const Bytes odd = datagram(40);
  Bytes back;
  LinkSeal::Stamp stamp;
  ASSERT_EQ(open_copy(*key(), sealed(odd, {1, 2, 9}), &back, &stamp), static_cast<int>(40 + LinkSeal::kSenderSize));
  EXPECT_EQ(stamp.sender, 0u);
}

// How an earlier version opens an envelope: the stamp, then its datagram read
// through the length its header declares. The identity after it is never read.
TEST(LinkSealTest, AnEarlierVersionOpensAnEnvelopeWithIdentityAsItsOwn) {
  const Bytes d = whole_datagram(211, 12);
  Bytes envelope = sealed(d, {1700000000123ull, 42, 77});
  uint8_t* inner = envelope.data() + LinkSeal::kTagSize + LinkSeal::kNonceSize;
  unsigned long long opened = 0;
  ASSERT_EQ(crypto_aead_xchacha20poly1305_ietf_decrypt(
                inner, &opened, nullptr, inner, envelope.size() - LinkSeal::kTagSize - LinkSeal::kNonceSize,
                envelope.data(), LinkSeal::kTagSize, envelope.data() + LinkSeal::kTagSize, key()->bytes().data()),
            0);
  const Bytes stampBytes(inner, inner + 8);
  EXPECT_EQ(stampBytes, (Bytes{0, 0, 0x01, 0x8B, 0xCF, 0xE5, 0x68, 0x7B}));
  const uint8_t* datagram = inner + LinkSeal::kStampSize;
  const size_t declared = (datagram[10] << 8) | datagram[11];
  EXPECT_EQ(Bytes(datagram, datagram + 12 + declared), d);
  EXPECT_GE(opened, LinkSeal::kStampSize + d.size());
}

}  // namespace
