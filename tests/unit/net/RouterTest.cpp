// The UDP router over real sockets on 127.0.0.1: exchange, ports, the bounded worker
// queue, hostile datagrams and the traffic counters.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "net/GroupKey.h"
#include "net/HostAddress.h"
#include "net/INetSession.h"
#include "net/Ka_MessageDispatch.h"
#include "net/Ka_MessageHandler.h"
#include "net/Ka_Router.h"
#include "net/MessageHeader.h"
#include "net/UdpSocket.h"
#include "tests/support/TestWait.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;
constexpr auto kPatience = 30s;  // "eventually" on a loaded machine

// A datagram with a network-order header and the given payload.
Bytes message(uint16_t type, const Bytes& payload, int declared = -1) {
  MessageHeader h;
  h.type = type;
  h.length = static_cast<uint16_t>(declared < 0 ? payload.size() : declared);
  h.to_network();
  Bytes out(MessageHeader::kSize + payload.size());
  h.write(out.data());
  std::copy(payload.begin(), payload.end(), out.begin() + MessageHeader::kSize);
  return out;
}

uint16_t type_of(const Bytes& datagram) {
  MessageHeader h;
  if (!MessageHeader::read(datagram.data(), datagram.size(), &h) || !h.to_host()) return 0;
  return h.type;
}

struct Seen {
  PeerAddress from;
  Bytes bytes;
};

// A router whose deliver records what reaches it (and can be held busy).
class ProbeRouter : public Ka_Router {
 public:
  ProbeRouter() : Ka_Router(nullptr) {}
  ~ProbeRouter() override {
    release();
    stop();
    close();
  }

  int deliver(uint16_t port, UDP_Packet* packet, int16_t length, uint8_t* data) override {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return !held_; });
    seen_.push_back({packet->address, Bytes(data, data + length)});
    if (seen_.size() > 64) seen_.pop_front();  // bounded, even under a flood
    ++count_;
    cv_.notify_all();
    if (!forward_) return 0;
    lock.unlock();
    return Ka_Router::deliver(port, packet, length, data);
  }
  void seal_refused(const PeerAddress& from, GroupSeal::Refusal why) override {
    std::lock_guard<std::mutex> lock(m_);
    refusals_.push_back({from.port(), why});
  }
  std::vector<std::pair<uint16_t, GroupSeal::Refusal>> refusals() {
    std::lock_guard<std::mutex> lock(m_);
    return refusals_;
  }
  void port_opened(uint16_t port) override { hooks_.push_back("opened " + std::to_string(port)); }
  void port_closed(uint16_t port) override { hooks_.push_back("closed " + std::to_string(port)); }

  void hold() {
    std::lock_guard<std::mutex> lock(m_);
    held_ = true;
  }
  void release() {
    std::lock_guard<std::mutex> lock(m_);
    held_ = false;
    cv_.notify_all();
  }
  void forward_to_dispatch() { forward_ = true; }

  // Waits until a packet of the type has been delivered; its copy, or an empty one.
  Seen wait_for_type(uint16_t type, std::chrono::milliseconds patience = kPatience) {
    std::unique_lock<std::mutex> lock(m_);
    Seen found;
    cv_.wait_for(lock, patience, [&] {
      for (const Seen& s : seen_)
        if (type_of(s.bytes) == type) return found = s, true;
      return false;
    });
    return found;
  }
  size_t count() {
    std::lock_guard<std::mutex> lock(m_);
    return count_;
  }
  std::vector<uint16_t> types() {
    std::lock_guard<std::mutex> lock(m_);
    std::vector<uint16_t> out;
    for (const Seen& s : seen_) out.push_back(type_of(s.bytes));
    return out;
  }
  const std::vector<std::string>& hooks() const { return hooks_; }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false;
  bool forward_ = false;
  std::deque<Seen> seen_;
  size_t count_ = 0;
  std::vector<std::string> hooks_;
  std::vector<std::pair<uint16_t, GroupSeal::Refusal>> refusals_;
};

class PlainHandler : public Ka_MessageHandler {
 public:
  explicit PlainHandler(const PeerAddress& peer) : Ka_MessageHandler(peer, nullptr) {}
  const char* type_name() const override { return "plain"; }
};

// Opens the first free port from `from` upward, as the engine does.
uint16_t open_free(Ka_Router& r, uint16_t from = 41000) {
  for (uint16_t p = from; p < from + 500; ++p)
    if (r.open(p) == 0) return p;
  ADD_FAILURE() << "no free port";
  return 0;
}

// A plain socket that sends datagrams to a router on 127.0.0.1.
class RawSender {
 public:
  RawSender() : s_(UdpSocket::open()) { INetSession::instance(); }
  ~RawSender() { UdpSocket::close(s_); }
  int send(uint16_t port, const Bytes& bytes) {
    return UdpSocket::send_to(s_, bytes.data(), static_cast<int>(bytes.size()),
                              PeerAddress("127.0.0.1", port));
  }

 private:
  UdpSocket::Handle s_;
};

// After a burst the kernel may have dropped a datagram from a full socket buffer:
// sends again until it arrives.
Seen send_until_seen(RawSender& s, ProbeRouter& r, const Bytes& d) {
  const auto end = std::chrono::steady_clock::now() + kPatience;
  Seen seen;
  while (seen.bytes.empty() && std::chrono::steady_clock::now() < end) {
    s.send(r.port(), d);
    seen = r.wait_for_type(type_of(d), std::chrono::milliseconds(200));
  }
  return seen;
}

int send_via(Ka_Router& from, const Bytes& bytes, uint16_t to_port) {
  PeerAddress to("127.0.0.1", to_port);
  int result = 0;
  from.send(static_cast<uint16_t>(bytes.size()), const_cast<uint8_t*>(bytes.data()), &to, 0, &result);
  return result;
}

}  // namespace

TEST(Ka_Router, TwoRoutersExchangePacketsBothWaysAndCountThem) {
  ProbeRouter a, b;
  const uint16_t pa = open_free(a), pb = open_free(b, pa + 1);
  ASSERT_TRUE(a.is_open() && b.is_open());

  const Bytes ping = message(200, {1, 2, 3, 4, 5});
  ASSERT_EQ(send_via(a, ping, pb), static_cast<int>(ping.size()));
  Seen at_b = b.wait_for_type(200);
  EXPECT_EQ(at_b.bytes, ping);
  EXPECT_EQ(at_b.from.port(), pa);

  const Bytes pong = message(201, {9, 8, 7});
  ASSERT_EQ(send_via(b, pong, pa), static_cast<int>(pong.size()));
  Seen at_a = a.wait_for_type(201);
  EXPECT_EQ(at_a.bytes, pong);
  EXPECT_EQ(at_a.from.port(), pb);

  EXPECT_EQ(a.byte_stats().bytes_out.value(), static_cast<int>(ping.size()));
  EXPECT_EQ(a.packet_stats().packets_out.value(), 1);
  EXPECT_EQ(a.byte_stats().bytes_in.value(), static_cast<int>(pong.size()));
  EXPECT_EQ(a.packet_stats().packets_in.value(), 1);
  EXPECT_EQ(b.byte_stats().bytes_in.value(), static_cast<int>(ping.size()));
  EXPECT_EQ(b.packet_stats().packets_in.value(), 1);
  EXPECT_EQ(b.byte_stats().name(), KaString("Ka_Router"));
  EXPECT_EQ(b.packet_stats().name(), KaString("Ka_Router-pkt"));
}

TEST(Ka_Router, SendNeedsSocketAndArguments) {
  ProbeRouter r;
  Bytes data = message(1, {});
  PeerAddress to("127.0.0.1", 9);
  int result = 77;
  r.send(static_cast<uint16_t>(data.size()), data.data(), &to, 0, &result);
  EXPECT_EQ(result, -1);  // no socket
  EXPECT_EQ(r.packet_stats().packets_out.value(), 0);

  open_free(r);
  result = 77;
  EXPECT_EQ(r.send(0, data.data(), &to, 0, &result), -1);
  EXPECT_EQ(r.send(12, nullptr, &to, 0, &result), -1);
  EXPECT_EQ(r.send(12, data.data(), nullptr, 0, &result), -1);
  EXPECT_EQ(r.send(12, data.data(), &to, 0, nullptr), -1);
  EXPECT_EQ(result, 77);
}

TEST(Ka_Router, ATakenPortRefusesTheBindAndTheNextOneOpens) {
  ProbeRouter a, b;
  const uint16_t pa = open_free(a);
  EXPECT_EQ(b.open(pa), -2);
  EXPECT_FALSE(b.is_open());
  const uint16_t pb = open_free(b, pa);
  EXPECT_NE(pb, pa);
  EXPECT_EQ(b.port(), pb);
}

TEST(Ka_Router, ReopeningTheSamePortKeepsItAndANewPortMovesTheRouter) {
  ProbeRouter r;
  EXPECT_EQ(r.port(), Ka_Router::kInitialPort);
  const uint16_t p = open_free(r);
  EXPECT_EQ(r.open(p), 0);
  ASSERT_EQ(r.hooks().size(), 1u);

  // Moving to another port (the first free one above) closes p first, even when
  // a port on the way is taken.
  uint16_t q = 0;
  for (uint16_t c = p + 1; c < p + 500 && q == 0; ++c)
    if (r.open(c) == 0) q = c;
  ASSERT_NE(q, 0);
  const std::vector<std::string> expected = {"opened " + std::to_string(p), "closed " + std::to_string(p),
                                             "opened " + std::to_string(q)};
  EXPECT_EQ(r.hooks(), expected);

  RawSender s;
  s.send(q, message(300, {1}));
  EXPECT_EQ(r.wait_for_type(300).bytes, message(300, {1}));
}

TEST(Ka_Router, StopTwiceStopsOnceAndCloseForgetsTheSocket) {
  ProbeRouter r;
  // Ports no other test looks through: none running beside this one takes the port
  // between the close and the open again.
  const uint16_t p = open_free(r, 44000);
  r.stop();
  r.stop();
  EXPECT_TRUE(r.is_stopped());
  EXPECT_EQ(r.hooks().back(), "closed " + std::to_string(p));
  EXPECT_EQ(r.hooks().size(), 2u);
  r.close();
  EXPECT_FALSE(r.is_open());
  // The port is free again.
  ProbeRouter again;
  EXPECT_EQ(again.open(p), 0);
}

TEST(Ka_Router, ADatagramFromLoopbackIsKnownByTheHostAddress) {
  ProbeRouter r;
  const uint16_t p = open_free(r);
  RawSender s;
  s.send(p, message(310, {}));
  const Seen seen = r.wait_for_type(310);
  const std::string host = HostAddress::local();
  EXPECT_EQ(seen.from.dotted(), host == "0.0.0.0" ? "127.0.0.1" : host);
}

TEST(Ka_Router, DatagramsThatCannotBeMessagesNeverReachTheDispatch) {
  ProbeRouter r;
  const uint16_t p = open_free(r);
  RawSender s;
  Bytes wrong_marker = message(320, {1, 2});
  wrong_marker[6] = 0x4E;
  wrong_marker[7] = 0x48;
  const std::vector<Bytes> bad = {{}, {1, 2, 3}, {'s', 't', 'o', 'p', 0}, Bytes(11, 0x4E), wrong_marker};
  for (const Bytes& d : bad) s.send(p, d);
  s.send(p, message(321, {7}));
  ASSERT_EQ(r.wait_for_type(321).bytes, message(321, {7}));
  EXPECT_EQ(r.count(), 1u);  // an empty datagram did not stop the worker either
  EXPECT_EQ(r.malformed_packets(), bad.size());
}

TEST(Ka_Router, DeclaredLengthsLargerOrSmallerThanTheDatagram) {
  ProbeRouter r;
  const uint16_t p = open_free(r);
  RawSender s;
  const Bytes longer = message(330, {1, 2, 3}, 4000);  // claims more than arrived
  const Bytes shorter = message(331, {1, 2, 3, 4, 5, 6}, 2);
  s.send(p, longer);
  s.send(p, shorter);
  // Both go on whole; readers take min(declared, arrived).
  EXPECT_EQ(r.wait_for_type(330).bytes, longer);
  EXPECT_EQ(r.wait_for_type(331).bytes, shorter);
  EXPECT_EQ(r.short_payload_packets(), 1u);
  EXPECT_EQ(r.malformed_packets(), 0u);
}

TEST(Ka_Router, HostileDatagramsThroughTheDispatchNeverCrash) {
  ProbeRouter r;
  r.forward_to_dispatch();
  const uint16_t p = open_free(r);
  RawSender s;
  std::mt19937 rng(1234);
  for (int i = 0; i < 3000; ++i) {
    Bytes d(rng() % 120);
    for (auto& b : d) b = static_cast<uint8_t>(rng());
    if (d.size() >= 12 && i % 2 == 0) d[6] = d[7] = (i % 4 == 0) ? 0x4E : 0x48;  // valid marker
    s.send(p, d);
    if (i % 50 == 0) std::this_thread::sleep_for(1ms);
  }
  for (uint32_t link : {0u, 1001u, 0xFFFFFFFFu}) {
    Bytes d = message(55, {0x4E, 0x4E, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 60000);
    const uint32_t net = wire::flip32(link);
    std::memcpy(d.data(), &net, 4);
    s.send(p, d);
  }
  EXPECT_FALSE(send_until_seen(s, r, message(340, {1})).bytes.empty());
  EXPECT_TRUE(r.is_open());
}

TEST(Ka_Router, TheWorkerQueueIsBoundedUnderAFlood) {
  ProbeRouter r;
  const uint16_t p = open_free(r);
  RawSender s;
  const Bytes d = message(350, {1, 2, 3, 4});
  r.hold();  // the worker sits in its first delivery
  size_t most_waiting = 0;
  const auto end = std::chrono::steady_clock::now() + kPatience;
  for (int i = 0; i < 400000 && r.dropped_packets() == 0 && std::chrono::steady_clock::now() < end; ++i) {
    s.send(p, d);
    if (i % 256 == 0) {
      most_waiting = std::max(most_waiting, r.waiting_packets());
      std::this_thread::sleep_for(1ms);  // let the receive thread keep up with the sender
    }
  }
  most_waiting = std::max(most_waiting, r.waiting_packets());
  EXPECT_GT(r.dropped_packets(), 0u);
  EXPECT_LE(most_waiting, Ka_Router::kMaxWaitingPackets);

  r.release();
  ASSERT_TRUE(eventually([&] { return r.waiting_packets() == 0; }, kPatience));
  EXPECT_EQ(send_until_seen(s, r, message(351, {9})).bytes, message(351, {9}));
}

TEST(Ka_Router, DeliverPassesOnlyPacketsLongerThanThreeBytes) {
  Ka_Router r(nullptr);
  UDP_Packet three(PeerAddress("127.0.0.1", 1), 1, "abc", 3);
  EXPECT_EQ(r.deliver(1, &three, three.length, three.data()), -1);
  EXPECT_EQ(r.deliver(1, &three, 3, nullptr), -1);
}

TEST(Ka_Router, AnAttachedHandlerSendsThroughTheRouterUntilItCloses) {
  ProbeRouter a, b;
  open_free(a);
  const uint16_t pb = open_free(b, a.port() + 1);
  PlainHandler h(PeerAddress("127.0.0.1", pb));
  h.address().local_id = 4321;
  h.address().remote_id = 1234;
  a.attach(&h);

  const uint8_t body[4] = {1, 2, 3, 4};
  EXPECT_EQ(h.send(222, sizeof body, body), 16);
  const Seen seen = b.wait_for_type(222);
  ASSERT_EQ(seen.bytes.size(), 16u);
  const Bytes link = {0x00, 0x00, 0x04, 0xD2};  // the peer's id for the link, on the wire
  EXPECT_EQ(Bytes(seen.bytes.begin(), seen.bytes.begin() + 4), link);
  EXPECT_EQ(a.packet_stats().packets_out.value(), 1);

  h.close();  // says "shutdown" through the router, then reports its closing
  EXPECT_TRUE(a.dispatch()->is_recently_closed(4321));
  EXPECT_EQ(h.send_requests().count(), 0);
  EXPECT_FALSE(b.wait_for_type(54).bytes.empty());
}

// ---------------------------------------------------------------- group keys

namespace {

std::shared_ptr<const GroupKey> group_key(const char* text) {
  static const std::shared_ptr<const GroupKey> ours = GroupKey::derive("our group");
  static const std::shared_ptr<const GroupKey> theirs = GroupKey::derive("their group");
  return std::string(text) == "our group" ? ours : theirs;
}

// A socket of the test's own on a free port, which takes what a router sends it.
class Tap {
 public:
  Tap() : s_(UdpSocket::open()) {
    INetSession::instance();
    for (uint16_t p = 43000; p < 43500 && port_ == 0; ++p)
      if (UdpSocket::bind_any(s_, p)) port_ = p;
    UdpSocket::set_receive_timeout(s_, 200);
  }
  ~Tap() { UdpSocket::close(s_); }
  uint16_t port() const { return port_; }
  Bytes take() {
    std::vector<uint8_t> buffer(Ka_Router::kReceiveBufferSize);
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      PeerAddress from;
      UdpSocket::Failure failure;
      const int n = UdpSocket::receive_from(s_, buffer.data(), static_cast<int>(buffer.size()), &from, &failure);
      if (n > 0) return Bytes(buffer.begin(), buffer.begin() + n);
    }
    return {};
  }
  void send(uint16_t port, const Bytes& bytes) {
    UdpSocket::send_to(s_, bytes.data(), static_cast<int>(bytes.size()), PeerAddress("127.0.0.1", port));
  }

 private:
  UdpSocket::Handle s_;
  uint16_t port_ = 0;
};

}  // namespace

TEST(Ka_Router, RoutersWithTheSameKeyExchangeSealedDatagrams) {
  ProbeRouter a, b;
  a.seal().set_key(group_key("our group"));
  b.seal().set_key(group_key("our group"));
  const uint16_t pa = open_free(a), pb = open_free(b, pa + 1);
  const Bytes ping = message(200, {1, 2, 3, 4, 5});
  // The sender hears of its datagram's own length; the wire carries the envelope.
  ASSERT_EQ(send_via(a, ping, pb), static_cast<int>(ping.size()));
  EXPECT_EQ(b.wait_for_type(200).bytes, ping);
  EXPECT_EQ(a.byte_stats().bytes_out.value(), static_cast<int>(ping.size() + LinkSeal::kOverhead + LinkSeal::kSenderSize));
  EXPECT_EQ(b.byte_stats().bytes_in.value(), static_cast<int>(ping.size() + LinkSeal::kOverhead + LinkSeal::kSenderSize));
  const Bytes pong = message(201, {9});
  ASSERT_EQ(send_via(b, pong, pa), static_cast<int>(pong.size()));
  EXPECT_EQ(a.wait_for_type(201).bytes, pong);
  EXPECT_EQ(b.seal().refused_total(), 0u);
}

TEST(Ka_Router, AKeyedRouterTakesNothingButItsOwnKeysEnvelopes) {
  ProbeRouter keyed, plain, other;
  keyed.seal().set_key(group_key("our group"));
  other.seal().set_key(group_key("their group"));
  const uint16_t pk = open_free(keyed), pp = open_free(plain, pk + 1), po = open_free(other, pp + 1);
  RawSender raw;
  send_via(plain, message(400, {1}), pk);
  send_via(other, message(401, {2}), pk);
  raw.send(pk, Bytes(40, 0xFF));  // the tag's first byte, then nothing of an envelope
  // And the other way round: a plain router takes no envelope.
  send_via(keyed, message(402, {3}), pp);
  ASSERT_TRUE(eventually([&] { return keyed.seal().refused_total() == 3 && plain.seal().refused_total() == 1; },
                         kPatience));
  using R = GroupSeal::Refusal;
  EXPECT_EQ(keyed.seal().refused(R::NotSealed), 2u);
  EXPECT_EQ(keyed.seal().refused(R::DoesNotOpen), 1u);
  EXPECT_EQ(plain.seal().refused(R::NoKeyHere), 1u);
  EXPECT_EQ(keyed.count(), 0u);
  EXPECT_EQ(plain.count(), 0u);
  EXPECT_EQ(keyed.malformed_packets(), 0u);  // refused before they could be judged as messages
  // Who was refused and why, in no particular order (three senders).
  auto told = keyed.refusals();
  auto expected = std::vector<std::pair<uint16_t, R>>{{pp, R::NotSealed}, {po, R::DoesNotOpen}, {0, R::NotSealed}};
  for (auto& [port, why] : told)
    if (port != pp && port != po) port = 0;  // the raw socket's port
  std::sort(expected.begin(), expected.end());
  std::sort(told.begin(), told.end());
  EXPECT_EQ(told, expected);
  EXPECT_EQ(plain.refusals(), (std::vector<std::pair<uint16_t, R>>{{pk, R::NoKeyHere}}));
}

TEST(Ka_Router, ARecordedEnvelopeSentAgainIsRefusedAsAReplay) {
  ProbeRouter a, b;
  a.seal().set_key(group_key("our group"));
  b.seal().set_key(group_key("our group"));
  open_free(a);
  const uint16_t pb = open_free(b, a.port() + 1);
  Tap tap;
  ASSERT_NE(tap.port(), 0);
  send_via(a, message(410, {4, 2}), tap.port());
  const Bytes recorded = tap.take();
  ASSERT_EQ(recorded.size(), message(410, {4, 2}).size() + LinkSeal::kOverhead + LinkSeal::kSenderSize);
  tap.send(pb, recorded);
  EXPECT_EQ(b.wait_for_type(410).bytes, message(410, {4, 2}));
  for (int i = 0; i < 3; ++i) tap.send(pb, recorded);
  ASSERT_TRUE(eventually([&] { return b.seal().refused(GroupSeal::Refusal::Replayed) == 3; }, kPatience));
  EXPECT_EQ(b.count(), 1u);
}
