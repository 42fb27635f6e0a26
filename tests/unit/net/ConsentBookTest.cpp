// The book of which PCs may link (PeerConsent): requests one per address, bounded and
// forgotten when silent; allowing and refusing answer them; every list bounded, and
// what falls out of one makes a PC ask again, never lets it in.

#include <gtest/gtest.h>

#include "net/PeerConsent.h"

namespace {

PeerAddress at(uint8_t last, uint16_t port = 1320) {
  PeerAddress a;
  a.set_octets(192, 168, 1, last);
  a.set_port(port);
  return a;
}

TEST(ConsentBookTest, OneRequestPerAddressWhateverItsPorts) {
  PeerConsent book;
  const uint64_t before = book.version();
  for (uint16_t port = 1320; port < 1420; ++port) EXPECT_TRUE(book.ask(at(7, port), 1000 + port));
  ASSERT_EQ(book.requests().size(), 1u);
  const PeerConsent::Request r = book.requests().front();
  EXPECT_EQ(r.from.port(), 1320) << "the row shows where it first asked from";
  EXPECT_EQ(r.first_ms, 1000u + 1320u);
  EXPECT_EQ(r.last_ms, 1000u + 1419u);
  EXPECT_EQ(book.version(), before + 1) << "only the new request is a change";
  EXPECT_FALSE(book.allowed(r.from.ipv4_n));
}

TEST(ConsentBookTest, RequestsAreBoundedAndTheRestCounted) {
  PeerConsent book;
  for (uint8_t i = 1; i <= 200; ++i) book.ask(at(i), 5);
  EXPECT_EQ(book.requests().size(), PeerConsent::kMaxRequests);
  EXPECT_EQ(book.requests_refused(), 200 - PeerConsent::kMaxRequests);
  // The first ones stay: a flood of newcomers does not push out who asked first.
  EXPECT_EQ(book.requests().front().from.ipv4_n, at(1).ipv4_n);
}

TEST(ConsentBookTest, SilentRequestIsForgottenAndRoomMadeForAnother) {
  PeerConsent book;
  book.ask(at(1), 0);
  book.ask(at(2), 0);
  book.ask(at(2), PeerConsent::kRequestKeptMs - 1);  // still asking
  const uint64_t before = book.version();
  book.expire(PeerConsent::kRequestKeptMs - 1);
  EXPECT_EQ(book.requests().size(), 2u);
  EXPECT_EQ(book.version(), before);
  book.expire(PeerConsent::kRequestKeptMs);
  ASSERT_EQ(book.requests().size(), 1u);
  EXPECT_EQ(book.requests().front().from.ipv4_n, at(2).ipv4_n);
  EXPECT_GT(book.version(), before);
  // Across the clock's wrap too.
  PeerConsent wrapping;
  wrapping.ask(at(3), 0xFFFFFF00u);
  wrapping.expire(0xFFFFFF00u + 1000);
  EXPECT_EQ(wrapping.requests().size(), 1u);
}

TEST(ConsentBookTest, AllowingAndRefusingAnswerTheRequestAndUndoEachOther) {
  PeerConsent book;
  const uint32_t seven = at(7).ipv4_n, eight = at(8).ipv4_n;
  book.ask(at(7), 1);
  book.ask(at(8), 1);
  book.allow(seven);
  book.refuse(eight);
  EXPECT_TRUE(book.requests().empty());
  EXPECT_TRUE(book.allowed(seven));
  EXPECT_FALSE(book.refused(seven));
  EXPECT_TRUE(book.refused(eight));
  EXPECT_FALSE(book.allowed(eight));
  book.refuse(seven);
  book.allow(eight);
  EXPECT_TRUE(book.refused(seven) && !book.allowed(seven));
  EXPECT_TRUE(book.allowed(eight) && !book.refused(eight));
  EXPECT_EQ(book.allowed_addresses(), std::vector<uint32_t>{eight});
}

TEST(ConsentBookTest, FullListsForgetTheirOldestWhichThenAsksAgain) {
  PeerConsent book;
  auto ip = [](uint32_t i) {
    PeerAddress a;
    a.set_octets(10, 0, static_cast<uint8_t>(i / 200), static_cast<uint8_t>(i % 200));
    return a.ipv4_n;
  };
  for (uint32_t i = 0; i <= PeerConsent::kMaxAllowed; ++i) book.allow(ip(i));
  EXPECT_FALSE(book.allowed(ip(0))) << "the oldest allowed is forgotten";
  EXPECT_FALSE(book.refused(ip(0))) << "and not refused: it asks again";
  EXPECT_TRUE(book.allowed(ip(1)));
  EXPECT_EQ(book.allowed_addresses().size(), PeerConsent::kMaxAllowed);
  for (uint32_t i = 0; i <= PeerConsent::kMaxRefused; ++i) book.refuse(ip(1000 + i));
  EXPECT_FALSE(book.refused(ip(1000)));
  EXPECT_FALSE(book.allowed(ip(1000))) << "a forgotten refusal never lets one in";
  EXPECT_TRUE(book.refused(ip(1001)));
}

}  // namespace
