// Links between two routers over real UDP sockets on 127.0.0.1: the link-id
// handshake, pings and latency, time-outs and the two ways a peer closes a link.

#include <gtest/gtest.h>

#include <string>

#include "foundation/KaTimer.h"
#include "net/HostAddress.h"
#include "net/Ka_HandlerFactories.h"
#include "net/Ka_MessageDispatch.h"
#include "net/Ka_Router.h"
#include "net/UdpSocket.h"
#include "tests/support/DispatchTestKit.h"
#include "tests/support/TestWait.h"

namespace {

// One PC: a router on the first free port from 47100 up, making TestHandlers for
// datagrams from new peers and for connections under its own name.
class Node {
 public:
  explicit Node(bool ticking) : router_(ticking ? &timer_ : nullptr) {
    static int serial = 0;
    name_ = "peer-link-" + std::to_string(++serial);
    for (uint16_t p = 47100; p < 47400 && port_ == 0; ++p)
      if (router_.open(p) == 0) port_ = p;
    KaTimer* stats_timer = ticking ? &timer_ : nullptr;
    Ka_HandlerFactories::instance().add_for_port(port_, new TestFactory(&router_, nullptr, stats_timer));
    Ka_HandlerFactories::instance().add_for_name(name_.c_str(), new TestFactory(&router_, nullptr, stats_timer));
  }
  ~Node() {
    router_.stop();
    router_.close();
    Ka_HandlerFactories::instance().remove_for_port(port_);
    Ka_HandlerFactories::instance().remove_for_name(name_.c_str());
    timer_.stop();
  }

  TestHandler* connect(const Node& other) {
    return static_cast<TestHandler*>(
        dispatch().connect(name_.c_str(), PeerAddress("127.0.0.1", other.port_), true));
  }
  Ka_MessageDispatch& dispatch() { return *router_.dispatch(); }
  size_t links() { return dispatch().handler_count(); }
  // Runs f on the only link, under the peer lock; false when there is not exactly one.
  template <typename F>
  bool with_link(F&& f) {
    GateLock lock(dispatch().peer_lock());
    if (links() != 1) return false;
    dispatch().for_each_handler([&](Ka_MessageHandler* h) { f(static_cast<TestHandler*>(h)); });
    return true;
  }
  uint16_t port() const { return port_; }

 private:
  KaTimer timer_;  // outlives the router, whose dispatch ticks on it
  Ka_Router router_;
  uint16_t port_ = 0;
  std::string name_;
};

// The peer's id for the link, read under the link's gate: the router's worker
// writes it there when the token comes.
uint32_t remote_of(TestHandler* h) {
  GateLock lock(h->gate());
  return h->address().remote_id;
}

class PeerLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The router names a peer on this PC by the PC's address; the tests talk to
    // 127.0.0.1 only, so they need a PC whose own address is that.
    if (HostAddress::local() != "127.0.0.1") GTEST_SKIP() << "this host is not known as 127.0.0.1";
  }
};

TEST_F(PeerLinkTest, RoutersExchangeTokensAndMeasureLatency) {
  Node a(true), b(true);
  ASSERT_NE(0, a.port());
  ASSERT_NE(0, b.port());
  TestHandler* ha = a.connect(b);
  ASSERT_NE(nullptr, ha);

  uint32_t b_local = 0, b_remote = 0;
  ASSERT_TRUE(eventually([&] {
    return b.with_link([&](TestHandler* hb) {
      b_local = hb->address().local_id;
      b_remote = hb->address().remote_id;
    }) && b_remote != 0 && remote_of(ha) != 0;
  }));
  EXPECT_EQ(ha->address().local_id, b_remote);
  EXPECT_EQ(b_local, remote_of(ha));

  ha->latency() = -1;
  EXPECT_GT(ha->ping_now(), 0);
  EXPECT_TRUE(eventually([&] { return ha->got(Ka_MessageHandler::kPing64Ack); }));
  EXPECT_GE(ha->latency().value(), 0);

  ha->latency() = -1;
  EXPECT_GT(ha->send_ping(), 0);
  EXPECT_TRUE(eventually([&] { return ha->got(Ka_MessageHandler::kPingAck); }));
  EXPECT_GE(ha->latency().value(), 0);
}

TEST_F(PeerLinkTest, SilentLinkClosesAfterItsTimeout) {
  Node quiet(false), b(true);  // the quiet side never ticks, so never pings
  ASSERT_NE(nullptr, quiet.connect(b));
  ASSERT_TRUE(eventually([&] {
    uint32_t remote = 0;
    return b.with_link([&](TestHandler* h) { remote = h->address().remote_id; }) && remote != 0;
  }));
  ASSERT_TRUE(b.with_link([](TestHandler* h) { h->set_timeout(500, "short"); }));
  EXPECT_TRUE(eventually([&] { return b.links() == 0; }));
  EXPECT_EQ(1u, quiet.links());
}

TEST_F(PeerLinkTest, ShutdownAndIgnoredCloseThePeersLink) {
  for (bool ignored : {false, true}) {
    Node a(true), b(true);
    TestHandler* ha = a.connect(b);
    ASSERT_NE(nullptr, ha);
    ASSERT_TRUE(eventually([&] { return b.links() == 1 && remote_of(ha) != 0; }));
    if (ignored) {
      GateLock lock(a.dispatch().peer_lock());
      EXPECT_GT(ha->send(Ka_MessageHandler::kIgnored, 0, nullptr), 0);
    } else {
      GateLock lock(a.dispatch().peer_lock());
      ha->close();
    }
    EXPECT_TRUE(eventually([&] { return b.links() == 0; })) << ignored;
    if (!ignored) {
      EXPECT_TRUE(eventually([&] { return a.links() == 0; }));
    }
  }
}

TEST_F(PeerLinkTest, TwoDatagramsWithLinkIdZeroMakeOneHandler) {
  Node b(true);
  UdpSocket::Handle s = UdpSocket::open();
  ASSERT_NE(UdpSocket::kNone, s);
  ASSERT_TRUE(UdpSocket::bind_any(s, 0));
  const PeerAddress to("127.0.0.1", b.port());
  Bytes first = packet(0, 9999), second = packet(0, 9999);
  EXPECT_GT(UdpSocket::send_to(s, first.data(), static_cast<int>(first.size()), to), 0);
  EXPECT_GT(UdpSocket::send_to(s, second.data(), static_cast<int>(second.size()), to), 0);
  size_t seen = 0;
  EXPECT_TRUE(eventually([&] { return b.with_link([&](TestHandler* h) { seen = h->received().size(); }) && seen == 2; }));
  EXPECT_EQ(1u, b.links());
  UdpSocket::close(s);
}

}  // namespace
