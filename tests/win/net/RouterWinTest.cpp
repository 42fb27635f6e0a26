// The router on Winsock: two routers exchange a packet over loopback both ways, and
// a taken port refuses the bind; with the static libsodium of the Windows build, two
// routers with one group key exchange sealed packets and one with another key is
// refused.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "net/GroupKey.h"
#include "net/INetSession.h"
#include "net/Ka_Router.h"
#include "net/MessageHeader.h"
#include "net/UdpSocket.h"
#include "tests/support/TestWait.h"

namespace {

// Counts packets of one type that reach the dispatch.
class CountingRouter : public Ka_Router {
 public:
  explicit CountingRouter(uint16_t type) : Ka_Router(nullptr), type_(type) {}
  ~CountingRouter() override {
    stop();
    close();
  }
  int deliver(uint16_t, UDP_Packet* packet, int16_t, uint8_t*) override {
    const MessageHeader* h = packet->header();
    MessageHeader copy = *h;
    if (copy.to_host() && copy.type == type_) {
      from_port = packet->address.port();
      ++seen;
    }
    return 0;
  }
  std::atomic<int> seen{0};
  std::atomic<int> from_port{0};

 private:
  uint16_t type_;
};

uint16_t open_free(Ka_Router& r, uint16_t from) {
  for (uint16_t p = from; p < from + 500; ++p)
    if (r.open(p) == 0) return p;
  return 0;
}

int send_message(Ka_Router& from, uint16_t type, uint16_t to_port) {
  MessageHeader h;
  h.type = type;
  h.length = 4;
  h.to_network();
  uint8_t bytes[16] = {};
  h.write(bytes);
  PeerAddress to("127.0.0.1", to_port);
  int result = 0;
  from.send(sizeof bytes, bytes, &to, 0, &result);
  return result;
}

}  // namespace

TEST(RouterWin, WinsockSessionStarts) {
  EXPECT_TRUE(INetSession::instance().ready());
  EXPECT_EQ(INetSession::instance().version(), INetSession::kRequestedVersion);
}

TEST(RouterWin, TwoRoutersExchangeAPacketOverLoopback) {
  CountingRouter a(210), b(211);
  const uint16_t pa = open_free(a, 43000);
  const uint16_t pb = open_free(b, pa + 1);
  ASSERT_NE(pa, 0);
  ASSERT_NE(pb, 0);

  EXPECT_EQ(send_message(a, 211, pb), 16);
  ASSERT_TRUE(eventually([&] { return b.seen.load() == 1; }, std::chrono::seconds(30)));
  EXPECT_EQ(b.from_port.load(), pa);

  EXPECT_EQ(send_message(b, 210, pa), 16);
  ASSERT_TRUE(eventually([&] { return a.seen.load() == 1; }, std::chrono::seconds(30)));
  EXPECT_EQ(a.from_port.load(), pb);

  CountingRouter c(0);
  EXPECT_EQ(c.open(pa), -2);
}

TEST(RouterWin, RoutersWithOneGroupKeyExchangeSealedPacketsAndAnotherKeyIsRefused) {
  const auto ours = GroupKey::derive("our group");
  ASSERT_NE(ours, nullptr);
  const auto theirs = GroupKey::derive("their group");
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(ours->bytes(), theirs->bytes());
  CountingRouter a(220), b(221), x(222);
  a.seal().set_key(ours);
  b.seal().set_key(ours);
  x.seal().set_key(theirs);
  const uint16_t pa = open_free(a, 43100);
  const uint16_t pb = open_free(b, pa + 1);
  const uint16_t px = open_free(x, pb + 1);
  ASSERT_NE(pa, 0);
  ASSERT_NE(pb, 0);
  ASSERT_NE(px, 0);

  EXPECT_EQ(send_message(a, 221, pb), 16);
  ASSERT_TRUE(eventually([&] { return b.seen.load() == 1; }, std::chrono::seconds(30)));
  EXPECT_EQ(send_message(b, 220, pa), 16);
  ASSERT_TRUE(eventually([&] { return a.seen.load() == 1; }, std::chrono::seconds(30)));

  send_message(x, 221, pb);
  ASSERT_TRUE(eventually([&] { return b.seal().refused(GroupSeal::Refusal::DoesNotOpen) == 1; },
                         std::chrono::seconds(30)));
  EXPECT_EQ(b.seen.load(), 1);
}

namespace {

// A port that was open a moment ago and is closed now: nobody listens there.
uint16_t dead_port(uint16_t from) {
  CountingRouter gone(0);
  return open_free(gone, from);
}

}  // namespace

// Datagrams sent to a peer that went away bring the system's "port unreachable"
// back; the receives that follow go on as if nothing had come.
TEST(RouterWin, APeerThatWentAwayLeavesTheReceivesAlone) {
  CountingRouter a(230), b(231);
  const uint16_t pa = open_free(a, 43200);
  const uint16_t pb = open_free(b, pa + 1);
  const uint16_t gone = dead_port(pb + 1);
  ASSERT_NE(gone, 0);
  for (int i = 0; i < 20; ++i) send_message(a, 300, gone);
  EXPECT_EQ(send_message(b, 230, pa), 16);
  ASSERT_TRUE(eventually([&] { return a.seen.load() == 1; }, std::chrono::seconds(30)));
  EXPECT_EQ(a.receive_failures(), 0u);
  EXPECT_EQ(a.receive_pauses(), 0u);
}

// Datagrams larger than the receive buffer, which the system reports as failed
// receives, are passed over at once: none makes the receive thread pause.
TEST(RouterWin, DatagramsLargerThanTheBufferCostNoPause) {
  CountingRouter a(232), b(233);
  const uint16_t pa = open_free(a, 43300);
  open_free(b, pa + 1);
  const UdpSocket::Handle raw = UdpSocket::open();
  ASSERT_NE(raw, UdpSocket::kNone);
  const std::vector<uint8_t> big(Ka_Router::kReceiveBufferSize * 2, 0x55);
  for (int i = 0; i < 50; ++i)
    UdpSocket::send_to(raw, big.data(), static_cast<int>(big.size()), PeerAddress("127.0.0.1", pa));
  UdpSocket::close(raw);
  EXPECT_EQ(send_message(b, 232, pa), 16);
  ASSERT_TRUE(eventually([&] { return a.seen.load() == 1; }, std::chrono::seconds(30)));
  EXPECT_EQ(a.receive_pauses(), 0u) << a.receive_failures() << " failed receives";
}
