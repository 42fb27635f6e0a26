// The dispatch and its handlers, driven through the receive path with packets built
// here; what handlers send is caught on a Wire instead of a socket. Time is a test
// clock, so the recently-closed window and the time-outs need no sleeping.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>

#include "foundation/CallbackNodes.h"
#include "foundation/KaTimer.h"
#include "net/Ka_HandlerFactories.h"
#include "net/Ka_MessageDispatch.h"
#include "net/Ka_MessageHandler.h"
#include "net/PeerTrust.h"
#include "tests/support/DispatchTestKit.h"
#include "tests/support/TestWait.h"

namespace {

std::atomic<uint32_t> test_now{100000};
uint32_t test_clock() { return test_now.load(); }

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static uint16_t next_port = 52000;
    port = next_port++;
    test_now = 100000;
    dispatch.set_clock(&test_clock);
    factory = new TestFactory(nullptr, &wire);
    ASSERT_EQ(0, Ka_HandlerFactories::instance().add_for_port(port, factory));
  }
  void TearDown() override { Ka_HandlerFactories::instance().remove_for_port(port); }

  int feed(const PeerAddress& from, Bytes bytes) {
    return dispatch.receive(port, from, static_cast<int>(bytes.size()), bytes.data());
  }
  // The handler serving peer, made by a first datagram from it.
  TestHandler* link(const PeerAddress& from) {
    feed(from, packet(0, 9999));
    TestHandler* found = nullptr;
    dispatch.for_each_handler([&](Ka_MessageHandler* h) {
      if (h->address().same_peer(from)) found = static_cast<TestHandler*>(h);
    });
    return found;
  }
  // The same, and the peer answered under the link's own id, as a peer that heard
  // our token does: the link now sends what it has to say.
  TestHandler* answered(const PeerAddress& from) {
    TestHandler* h = link(from);
    if (h) feed(from, packet(h->address().local_id, 9998));
    return h;
  }

  Wire wire;  // before the dispatch, which says "shutdown" through it on the way out
  Ka_MessageDispatch dispatch{nullptr};
  TestFactory* factory = nullptr;  // owned by the registry
  uint16_t port = 0;
  const PeerAddress peer{"127.0.0.1", 4000};
};

TEST(PeerTrustTest, LocalNetworksAreTrustedAndOthersAreNot) {
  struct Case {
    const char* ip;
    bool local;
  } cases[] = {
      {"127.0.0.1", true},       {"127.255.10.1", true},     {"10.0.0.1", true},
      {"10.255.255.255", true},  {"172.16.0.1", true},       {"172.31.255.254", true},
      {"172.15.255.255", false}, {"172.32.0.1", false},      {"192.168.1.20", true},
      {"192.169.0.1", false},    {"192.167.255.255", false}, {"169.254.3.4", true},
      {"169.253.0.1", false},    {"169.255.0.1", false},     {"8.8.8.8", false},
      {"11.0.0.1", false},       {"126.255.255.255", false}, {"128.0.0.1", false},
      {"0.0.0.0", false},        {"255.255.255.255", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.local, peer_trust::is_local_network(PeerAddress(c.ip, 1320))) << c.ip;
}

TEST_F(DispatchTest, StrangerOnTheInternetMakesNoHandlerAndIsCounted) {
  const PeerAddress stranger("8.8.8.8", 1320);
  EXPECT_EQ(Ka_MessageDispatch::kDropped, feed(stranger, packet(0, 60, body({4321}))));
  EXPECT_EQ(Ka_MessageDispatch::kDropped, feed(stranger, packet(0, 55, body({1, 2}))));
  EXPECT_EQ(0, factory->made.load());
  EXPECT_EQ(0u, dispatch.handler_count());
  EXPECT_EQ(2, dispatch.refused_count());
  EXPECT_TRUE(wire.sent().empty());
}

TEST_F(DispatchTest, AcceptAnyPeerLiftsTheLimit) {
  dispatch.set_accept_any_peer(true);
  EXPECT_EQ(0, feed(PeerAddress("8.8.8.8", 1320), packet(0, 9999)));
  EXPECT_EQ(1u, dispatch.handler_count());
  EXPECT_EQ(0, dispatch.refused_count());
}

TEST_F(DispatchTest, AddressWeConnectedToMayOpenLinks) {
  const PeerAddress chosen("8.8.4.4", 1320);
  ASSERT_EQ(0, Ka_HandlerFactories::instance().add_for_name("dispatch-test-connect",
                                                            new TestFactory(nullptr, &wire)));
  Ka_MessageHandler* h = dispatch.connect("dispatch-test-connect", chosen, true);
  Ka_HandlerFactories::instance().remove_for_name("dispatch-test-connect");
  ASSERT_NE(nullptr, h);
  // Another port of the same PC opens a link of its own; other strangers still do not.
  EXPECT_EQ(0, feed(PeerAddress("8.8.4.4", 1321), packet(0, 9999)));
  EXPECT_EQ(Ka_MessageDispatch::kDropped, feed(PeerAddress("8.8.4.5", 1321), packet(0, 9999)));
  EXPECT_EQ(2u, dispatch.handler_count());
  EXPECT_EQ(1, dispatch.refused_count());
}

// Who may open a link on their own, from a token-exchange: the PC on this machine,
// one that proved the group key, one the user allowed or this PC connected to, any
// with accept_any_peer (without consent); a PC of a private network only asks, and
// one from elsewhere is refused. Neither gets an answer. A refusal beats everything.
TEST_F(DispatchTest, WhoMayLinkWithoutBeingAsked) {
  enum Outcome { kLinks, kLinksWithoutConsent, kAsks, kRefused };
  struct Case {
    const char* name;
    const char* ip;
    bool proven;
    std::function<void(Ka_MessageDispatch&, uint32_t)> before;
    Outcome outcome;
  };
  const auto nothing = [](Ka_MessageDispatch&, uint32_t) {};
  const Case cases[] = {
      {"a PC of a private network", "192.168.1.7", false, nothing, kAsks},
      {"a link-local PC", "169.254.3.4", false, nothing, kAsks},
      {"a PC on the internet", "8.8.8.8", false, nothing, kRefused},
      {"this machine", "127.0.0.1", false, nothing, kLinks},
      {"this machine, asking for the tests", "127.0.0.1", false,
       [](Ka_MessageDispatch& d, uint32_t) { d.set_this_machine_asks(true); }, kAsks},
      {"the group key proven", "192.168.1.7", true, nothing, kLinks},
      {"the group key proven from the internet", "8.8.8.8", true, nothing, kLinks},
      {"allowed by the user", "192.168.1.7", false, [](Ka_MessageDispatch& d, uint32_t ip) { d.consent().allow(ip); },
       kLinks},
      {"connected to", "10.9.8.7", false, [](Ka_MessageDispatch& d, uint32_t ip) { d.trust_address(ip); }, kLinks},
      {"accept_any_peer", "8.8.8.8", false, [](Ka_MessageDispatch& d, uint32_t) { d.set_accept_any_peer(true); },
       kLinksWithoutConsent},
      {"refused, with accept_any_peer", "192.168.1.7", false,
       [](Ka_MessageDispatch& d, uint32_t ip) {
         d.set_accept_any_peer(true);
         d.consent().refuse(ip);
       },
       kRefused},
      {"refused, with the group key", "192.168.1.7", true,
       [](Ka_MessageDispatch& d, uint32_t ip) { d.consent().refuse(ip); }, kRefused},
      {"refused on this machine", "127.0.0.1", false, [](Ka_MessageDispatch& d, uint32_t ip) { d.consent().refuse(ip); },
       kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wire.clear();
    Ka_MessageDispatch d(nullptr);
    const PeerAddress from(c.ip, 1320);
    c.before(d, from.ipv4_n);
    Bytes token = packet(0, 60, body({0x0777}));
    const int r = d.receive(port, from, static_cast<int>(token.size()), token.data(), c.proven);
    const bool links = c.outcome == kLinks || c.outcome == kLinksWithoutConsent;
    EXPECT_EQ(links ? 0 : Ka_MessageDispatch::kDropped, r);
    ASSERT_EQ(links ? 1u : 0u, d.handler_count());
    d.for_each_handler([&](Ka_MessageHandler* h) { EXPECT_EQ(c.outcome == kLinks, h->consented()); });
    EXPECT_EQ(links ? 1u : 0u, wire.sent().size()) << "only a link answers";
    EXPECT_EQ(c.outcome == kAsks ? 1u : 0u, d.consent().requests().size());
    EXPECT_EQ(links ? 0 : 1, d.refused_count());
  }
}

// A stranger of the network sending everything from many ports and addresses: no
// link, not one datagram back, and its requests stay a short list.
TEST_F(DispatchTest, StrangerFromManyPortsAndAddressesGetsNoLinkNoAnswerAndFewRequests) {
  for (int i = 0; i < 4000; ++i) {
    PeerAddress from;
    from.set_octets(192, 168, static_cast<uint8_t>(i % 40), 7);
    from.set_port(static_cast<uint16_t>(20000 + i));
    const uint16_t types[] = {60, 207, 221, 215, 55, 51, 211};
    feed(from, packet(0, types[i % 7], body({static_cast<uint32_t>(i + 1), 0x100, 'K', 0, 0})));
  }
  EXPECT_EQ(0u, dispatch.handler_count());
  EXPECT_EQ(0, factory->made.load());
  EXPECT_TRUE(wire.sent().empty());
  EXPECT_EQ(PeerConsent::kMaxRequests, dispatch.consent().requests().size());
  EXPECT_EQ(4000, dispatch.refused_count());
  EXPECT_GT(dispatch.consent().requests_refused(), 0u);
}

// One address opens at most a few links of its own, however many ports it uses, so
// that a flood of token-exchanges makes only a few answers.
TEST_F(DispatchTest, OneAddressHoldsAFewLinks) {
  for (uint16_t p = 0; p < 600; ++p) feed(PeerAddress("127.0.0.1", static_cast<uint16_t>(30000 + p)), packet(0, 60, body({1001u + p})));
  EXPECT_EQ(Ka_MessageDispatch::kMaxLinksPerAddress, dispatch.handler_count());
  EXPECT_EQ(static_cast<int>(Ka_MessageDispatch::kMaxLinksPerAddress), wire.count(60));
  EXPECT_EQ(600 - static_cast<long>(Ka_MessageDispatch::kMaxLinksPerAddress), dispatch.refused_count());
  // Another address still links.
  EXPECT_EQ(0, feed(PeerAddress("127.0.0.2", 30000), packet(0, 60, body({5555}))));
}

// The peer restarted and links anew from the same address with a new token: the link
// takes it and answers with its own id (which stays), so both ends speak again. Under
// our id too (the peer's new link answering ours).
TEST_F(DispatchTest, NewTokenFromTheSameAddressRelinks) {
  EXPECT_EQ(0, feed(peer, packet(0, 60, body({0x04D2}))));
  Ka_MessageHandler* h = nullptr;
  dispatch.for_each_handler([&](Ka_MessageHandler* x) { h = x; });
  ASSERT_NE(nullptr, h);
  const uint32_t ours = h->address().local_id;
  wire.clear();
  EXPECT_EQ(0, feed(peer, packet(0, 60, body({0x0999}))));
  EXPECT_EQ(0x0999u, h->address().remote_id);
  EXPECT_EQ(ours, h->address().local_id);
  ASSERT_EQ(1u, wire.sent().size());
  EXPECT_EQ(packet(0x0999, 60, body({ours})), wire.sent()[0]);
  EXPECT_EQ(0, feed(peer, packet(ours, 60, body({0x0AAA}))));
  EXPECT_EQ(0x0AAAu, h->address().remote_id);
  EXPECT_EQ(packet(0x0AAA, 60, body({ours})), wire.sent().back());
  EXPECT_EQ(1u, dispatch.handler_count());
  // The same token again is the handshake's third message: nothing.
  EXPECT_EQ(0, feed(peer, packet(ours, 60, body({0x0AAA}))));
  EXPECT_EQ(2u, wire.sent().size());
}

// Connecting to a PC that is linked already makes no second link: the link serves,
// and says its token once more with link id 0 (a peer that restarted takes it as new).
TEST_F(DispatchTest, ConnectToALinkedPeerUsesThatLink) {
  EXPECT_EQ(0, feed(peer, packet(0, 60, body({0x04D2}))));
  Ka_MessageHandler* linked = nullptr;
  dispatch.for_each_handler([&](Ka_MessageHandler* x) { linked = x; });
  ASSERT_NE(nullptr, linked);
  ASSERT_EQ(0, Ka_HandlerFactories::instance().add_for_name("dispatch-test-again", new TestFactory(nullptr, &wire)));
  int prepared = 0;
  wire.clear();
  Ka_MessageHandler* h = dispatch.connect("dispatch-test-again", peer, true, [&](Ka_MessageHandler&) { ++prepared; });
  Ka_HandlerFactories::instance().remove_for_name("dispatch-test-again");
  EXPECT_EQ(linked, h);
  EXPECT_EQ(1u, dispatch.handler_count());
  EXPECT_EQ(1, prepared);
  ASSERT_EQ(1u, wire.sent().size());
  EXPECT_EQ(packet(0, 60, body({linked->address().local_id})), wire.sent()[0]);
  EXPECT_EQ(0x04D2u, linked->address().remote_id) << "the link keeps what it knows";
}

TEST_F(DispatchTest, ConnectSendsTokenWithLinkIdZero) {
  ASSERT_EQ(0, Ka_HandlerFactories::instance().add_for_name("Dispatch-Test-Name",
                                                            new TestFactory(nullptr, &wire)));
  Ka_MessageHandler* h = dispatch.connect("dispatch-test-name", peer, true);
  Ka_HandlerFactories::instance().remove_for_name("dispatch-test-name");
  ASSERT_NE(nullptr, h);
  const uint32_t a = h->address().local_id;
  EXPECT_GT(a, 1000u);
  EXPECT_LE(a, 32767u);
  EXPECT_EQ(h, dispatch.handler(a));
  Bytes expected = {0, 0, 0, 0, 0, 0, 0x4E, 0x4E, 0, 60, 0, 8, 0x4E, 0x4E, 0, 0};
  put32(expected, a);
  ASSERT_EQ(1u, wire.sent().size());
  EXPECT_EQ(expected, wire.sent()[0]);

  // The peer answers with its token on our id; we learn it and confirm with ours.
  EXPECT_EQ(0, feed(peer, packet(a, 60, body({7777}))));
  EXPECT_EQ(7777u, h->address().remote_id);
  Bytes confirm = {0, 0, 0x1E, 0x61, 0, 0, 0x4E, 0x4E, 0, 60, 0, 8, 0x4E, 0x4E, 0, 0};
  put32(confirm, a);
  ASSERT_EQ(2u, wire.sent().size());
  EXPECT_EQ(confirm, wire.sent()[1]);
}

TEST_F(DispatchTest, TokenFromNewPeerIsAnsweredWithOurs) {
  EXPECT_EQ(0, feed(peer, packet(0, 60, body({0x04D2}))));
  ASSERT_EQ(1u, dispatch.handler_count());
  Ka_MessageHandler* h = nullptr;
  dispatch.for_each_handler([&](Ka_MessageHandler* x) { h = x; });
  EXPECT_EQ(0x04D2u, h->address().remote_id);
  Bytes expected = {0, 0, 0x04, 0xD2, 0, 0, 0x4E, 0x4E, 0, 60, 0, 8, 0x4E, 0x4E, 0, 0};
  put32(expected, h->address().local_id);
  ASSERT_EQ(1u, wire.sent().size());
  EXPECT_EQ(expected, wire.sent()[0]);

  // The third message of the handshake (the same token again) changes nothing.
  EXPECT_EQ(0, feed(peer, packet(h->address().local_id, 60, body({0x04D2}))));
  EXPECT_EQ(1u, wire.sent().size());
  // A zero token teaches nothing either.
  EXPECT_EQ(0, feed(PeerAddress("127.0.0.1", 4001), packet(0, 60, body({0}))));
  EXPECT_EQ(1u, wire.sent().size());
}

TEST_F(DispatchTest, TwoPacketsWithLinkIdZeroMakeOneHandler) {
  EXPECT_EQ(0, feed(peer, packet(0, 9999)));
  EXPECT_EQ(0, feed(peer, packet(0, 9999)));
  EXPECT_EQ(1u, dispatch.handler_count());
  EXPECT_EQ(1, factory->made.load());
  // Another port is another peer.
  EXPECT_EQ(0, feed(PeerAddress("127.0.0.1", 4001), packet(0, 9999)));
  EXPECT_EQ(2u, dispatch.handler_count());
}

TEST_F(DispatchTest, PingsAreAnsweredEchoingTheirValue) {
  TestHandler* h = link(peer);
  ASSERT_NE(nullptr, h);
  wire.clear();
  feed(peer, packet(0, 51, body({0x01020304})));
  feed(peer, packet(0, 55, body({0xA1A2A3A4, 0xB1B2B3B4})));
  const std::vector<Bytes> sent = wire.sent();
  ASSERT_EQ(2u, sent.size());
  EXPECT_EQ(packet(0, 52, body({0x01020304})), sent[0]);
  EXPECT_EQ(packet(0, 56, body({0xA1A2A3A4, 0xB1B2B3B4})), sent[1]);
}

TEST_F(DispatchTest, PingAckMeasuresLatency) {
  TestHandler* h = link(peer);
  ASSERT_NE(nullptr, h);
  feed(peer, packet(0, 52, body({test_now.load() - 40})));
  EXPECT_EQ(40, h->latency().value());
  // A ping64 answer echoing our counter gives a latency too.
  h->latency() = -1;
  const uint64_t c = Ka_MessageHandler::hires_counter();
  feed(peer, packet(0, 56, body({static_cast<uint32_t>(c >> 32), static_cast<uint32_t>(c)})));
  EXPECT_GE(h->latency().value(), 0);
}

TEST_F(DispatchTest, TickPingsEveryIntervalAndNotBefore) {
  TestHandler* h = answered(peer);
  ASSERT_NE(nullptr, h);
  wire.clear();
  dispatch.tick_handlers(test_now + 2999);
  EXPECT_EQ(0, wire.count(55));
  dispatch.tick_handlers(test_now + 3000);
  EXPECT_EQ(1, wire.count(55));
  dispatch.tick_handlers(test_now + 3500);
  EXPECT_EQ(1, wire.count(55));
}

// A first datagram (recorded, or sent under somebody else's address) that nobody
// follows under the link's id brings back the token and nothing more: no keep-alive,
// no message of the link's own, not even a shutdown when it times out.
TEST_F(DispatchTest, ALinkNobodyAnswersSendsOnlyItsTokenUntilThePeerAnswers) {
  auto handlers = [&] {
    size_t n = 0;
    dispatch.for_each_handler([&](Ka_MessageHandler*) { ++n; });
    return n;
  };
  feed(peer, packet(0, Ka_MessageHandler::kTokenExchange, body({0x2345})));
  TestHandler* silent = link(peer);
  ASSERT_NE(nullptr, silent);
  silent->send(9997, 0, nullptr);
  dispatch.tick_handlers(test_now + 3000);
  dispatch.tick_handlers(test_now + 6000);
  dispatch.tick_handlers(test_now + 30000);
  dispatch.tick_handlers(test_now + 30001);
  ASSERT_EQ(1u, wire.sent().size()) << "a link nobody answered sent more than its token";
  EXPECT_EQ(1, wire.count(Ka_MessageHandler::kTokenExchange));
  EXPECT_EQ(0u, handlers()) << "the unanswered link outlived its time-out";

  test_now += 31000;
  const PeerAddress other("127.0.0.1", 4003);
  feed(other, packet(0, Ka_MessageHandler::kTokenExchange, body({0x3456})));
  TestHandler* h = link(other);
  ASSERT_NE(nullptr, h);
  feed(other, packet(h->address().local_id, 9998));
  wire.clear();
  h->send(9997, 0, nullptr);
  dispatch.tick_handlers(test_now + 3000);
  EXPECT_EQ(1, wire.count(9997));
  EXPECT_EQ(1, wire.count(55)) << "the answered link keeps itself alive";
}

TEST_F(DispatchTest, RecentlyClosedIdIsRefusedForFiveSeconds) {
  TestHandler* h = link(peer);
  ASSERT_NE(nullptr, h);
  const uint32_t id = h->address().local_id;
  h->close();
  dispatch.tick_handlers(test_now);  // the closed handler goes
  EXPECT_EQ(nullptr, dispatch.handler(id));

  // A new handler under the same id: only the recently-closed list can refuse it.
  PeerAddress again = peer;
  again.local_id = id;
  auto* fresh = new TestHandler(again, nullptr);
  fresh->register_handlers();
  ASSERT_EQ(0, dispatch.register_handler(again, fresh));

  test_now += 3000;
  EXPECT_TRUE(dispatch.is_recently_closed(id));
  EXPECT_EQ(Ka_MessageDispatch::kDropped, feed(peer, packet(id, 9999)));
  EXPECT_FALSE(fresh->got(9999));

  test_now += 3000;
  dispatch.on_tick();
  EXPECT_FALSE(dispatch.is_recently_closed(id));
  EXPECT_EQ(0, feed(peer, packet(id, 9999)));
  EXPECT_TRUE(fresh->got(9999));
}

TEST_F(DispatchTest, NewIdsAvoidIssuedAndRecentlyClosedIds) {
  std::set<uint32_t> seen;
  for (int i = 0; i < 200; ++i) {
    const uint32_t id = dispatch.new_id(nullptr);
    EXPECT_GE(id, 1001u);
    EXPECT_LE(id, 32767u);
    EXPECT_TRUE(seen.insert(id).second) << id;
    if (i % 2) dispatch.mark_closed(id), dispatch.release_id(id);
  }
}

TEST_F(DispatchTest, MarkClosedTellsWhetherTheIdWasThere) {
  EXPECT_EQ(0, dispatch.mark_closed(5000));
  EXPECT_EQ(1, dispatch.mark_closed(5000));
}

TEST_F(DispatchTest, SilentLinkClosesAfterItsTimeout) {
  TestHandler* h = link(peer);
  ASSERT_NE(nullptr, h);
  ASSERT_EQ(0, h->set_timeout(100, "short"));
  EXPECT_EQ(500u, h->timeout());
  int closed = 0;
  h->closed_list().add(new CPokeNode([](Callback* n) {
    ++*static_cast<int*>(n->context());
    return 0;
  }))->set_context(&closed);
  wire.clear();

  dispatch.tick_handlers(test_now + 500);
  EXPECT_EQ(1u, dispatch.handler_count());
  dispatch.tick_handlers(test_now + 501);
  EXPECT_EQ(0u, dispatch.handler_count());
  EXPECT_EQ(1, closed);
  // A dead link is not told anything.
  EXPECT_EQ(0, wire.count(54));
}

TEST_F(DispatchTest, AnyPacketKeepsTheLinkAlive) {
  TestHandler* h = link(peer);
  ASSERT_NE(nullptr, h);
  h->set_timeout(1000, "t");
  test_now += 900;
  feed(peer, packet(0, 9999));
  dispatch.tick_handlers(test_now + 900);
  EXPECT_EQ(1u, dispatch.handler_count());
}

TEST_F(DispatchTest, TimerTickClosesDeadLinksUntilStopped) {
  KaTimer timer;
  {
    Ka_MessageDispatch ticking(&timer);
    ticking.set_clock(&test_clock);
    ticking.ensure_tick();
    const int32_t event = ticking.tick_event();
    EXPECT_NE(0, event);
    ticking.ensure_tick();
    EXPECT_EQ(event, ticking.tick_event());
    EXPECT_EQ(1u, timer.events().size());

    Bytes b = packet(0, 9999);
    ASSERT_EQ(0, ticking.receive(port, peer, static_cast<int>(b.size()), b.data()));
    ticking.start();
    test_now += Ka_MessageHandler::kDefaultTimeout + 1;
    EXPECT_TRUE(eventually([&] { return ticking.handler_count() == 0; }));

    ticking.stop();
    EXPECT_EQ(0, ticking.tick_event());
    EXPECT_TRUE(eventually([&] { return timer.events().empty(); }));
  }
  timer.stop();
}

TEST(HandlerTest, SetTimeoutHasAFloorAndNeedsAName) {
  struct Case {
    uint32_t ms;
    uint32_t expected;
  } cases[] = {{0, 500}, {100, 500}, {499, 500}, {500, 500}, {501, 501}, {20000, 20000}};
  for (const Case& c : cases) {
    TestHandler h(PeerAddress("127.0.0.1", 1), nullptr);
    EXPECT_EQ(0, h.set_timeout(c.ms, "x"));
    EXPECT_EQ(c.expected, h.timeout()) << c.ms;
    EXPECT_STREQ("x", h.name().c_str());
  }
  TestHandler h(PeerAddress("127.0.0.1", 1), nullptr);
  EXPECT_STREQ("unspecified", h.name().c_str());
  EXPECT_EQ(-1, h.set_timeout(1000, nullptr));
  EXPECT_EQ(Ka_MessageHandler::kDefaultTimeout, h.timeout());
}

TEST_F(DispatchTest, ShutdownAndIgnoredBothCloseTheLink) {
  for (uint16_t type : {uint16_t{54}, uint16_t{53}}) {
    const PeerAddress from("127.0.0.1", static_cast<uint16_t>(5000 + type));
    TestHandler* h = link(from);
    ASSERT_NE(nullptr, h);
    wire.clear();
    EXPECT_EQ(0, feed(from, packet(0, type)));
    EXPECT_TRUE(h->closed()) << type;
    EXPECT_TRUE(h->shutdown_received()) << type;
    // Closed: nothing more is taken, and the next tick removes it without a reply.
    EXPECT_EQ(Ka_MessageDispatch::kDropped, feed(from, packet(0, 9999)));
    dispatch.tick_handlers(test_now);
    EXPECT_EQ(0u, dispatch.handler_count()) << type;
    EXPECT_EQ(0, wire.count(54)) << type;
  }
}

TEST_F(DispatchTest, SendShutdownTwiceSendsOnce) {
  TestHandler* h = answered(peer);
  ASSERT_NE(nullptr, h);
  feed(peer, packet(0, 60, body({0x2345})));
  wire.clear();
  h->send_shutdown();
  h->send_shutdown();
  h->close();
  const std::vector<Bytes> sent = wire.sent();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(Bytes({0, 0, 0x23, 0x45, 0, 0, 0x4E, 0x4E, 0, 54, 0, 0}), sent[0]);
}

TEST_F(DispatchTest, ShutdownGoesOncePerLinkWhoeverAsks) {
  TestHandler* a = answered(peer);
  TestHandler* b = answered(PeerAddress("127.0.0.1", 4001));
  TestHandler* c = answered(PeerAddress("127.0.0.1", 4002));
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  ASSERT_NE(nullptr, c);
  wire.clear();
  a->close();
  a->close();
  EXPECT_EQ(1, wire.count(54));
  EXPECT_EQ(0, dispatch.shutdown_peer(b->address()));
  EXPECT_EQ(0, dispatch.shutdown_peer(b->address()));
  EXPECT_EQ(2, wire.count(54));
  dispatch.stop();
  EXPECT_EQ(3, wire.count(54));
  EXPECT_TRUE(dispatch.stopped());
  EXPECT_EQ(-1, dispatch.shutdown_peer(PeerAddress("127.0.0.1", 9)));
}

TEST_F(DispatchTest, ForgedAndMalformedPacketsAreDroppedAndMakeNothing) {
  TestHandler* h = link(peer);
  ASSERT_NE(nullptr, h);
  const uint32_t id = h->address().local_id;
  const PeerAddress other("127.0.0.1", 4100);
  Bytes bad_marker = packet(0, 9999);
  bad_marker[6] = 0x12;
  const Bytes whole = packet(0, 9999);
  struct Case {
    const char* what;
    PeerAddress from;
    Bytes bytes;
  } cases[] = {
      {"known id from another peer", other, packet(id, 9999)},
      {"id below the id range", peer, packet(500, 9999)},
      {"id never issued", peer, packet(id == 32767 ? 32766 : id + 1, 9999)},
      {"invalid marker", other, bad_marker},
      {"shorter than a header", other, Bytes(whole.begin(), whole.begin() + 11)},
      {"one byte", other, Bytes{0}},
  };
  wire.clear();
  for (Case& c : cases) EXPECT_EQ(Ka_MessageDispatch::kDropped, feed(c.from, c.bytes)) << c.what;
  EXPECT_EQ(-1, dispatch.receive(port, other, 12, nullptr));
  EXPECT_EQ(1, factory->made.load());
  EXPECT_EQ(1u, dispatch.handler_count());
  EXPECT_EQ(std::vector<uint16_t>{9999}, h->received());
  EXPECT_TRUE(wire.sent().empty());
}

TEST_F(DispatchTest, TruncatedCoreBodiesAreNotDelivered) {
  TestHandler* h = link(peer);
  ASSERT_NE(nullptr, h);
  wire.clear();
  struct Case {
    uint16_t type;
    Bytes full;
  } cases[] = {{51, body({1})}, {52, body({1})}, {55, body({1, 2})}, {56, body({1, 2})}, {60, body({77})}};
  for (Case& c : cases) {
    Bytes cut(c.full.begin(), c.full.end() - 1);
    // The header claims the whole body; one byte less arrived.
    EXPECT_EQ(0, feed(peer, packet(0, c.type, cut, static_cast<int>(c.full.size())))) << c.type;
  }
  EXPECT_TRUE(wire.sent().empty());
  EXPECT_EQ(0u, h->address().remote_id);
  EXPECT_EQ(0, h->latency().value());
  EXPECT_FALSE(h->closed());
}

TEST_F(DispatchTest, DeclaredLengthIsClampedToWhatArrived) {
  TestHandler* h = link(peer);
  ASSERT_NE(nullptr, h);
  uint16_t declared = 0;
  h->callbacks().list_for(4242).add(new CNode(&declared, [](void*, void* out, MsgArgs* args) {
    auto* header = static_cast<MessageHeader*>(ka_observer::pointer_at(args, 0));
    *static_cast<uint16_t*>(out) = header->length;
    return 0;
  }));
  EXPECT_EQ(0, feed(peer, packet(0, 4242, Bytes{1, 2, 3, 4}, 100)));
  EXPECT_EQ(4, declared);
  EXPECT_EQ(0, feed(peer, packet(0, 4242, Bytes{1, 2, 3, 4}, 2)));
  EXPECT_EQ(2, declared);
}

TEST_F(DispatchTest, UnknownTypesReachOnlyTheGeneralLists) {
  TestHandler* h = link(peer);
  ASSERT_NE(nullptr, h);
  wire.clear();
  EXPECT_EQ(0, feed(peer, packet(0, 0xFFFF, Bytes(40, 0xEE))));
  EXPECT_TRUE(h->got(0xFFFF));
  EXPECT_TRUE(wire.sent().empty());
  EXPECT_FALSE(h->closed());
}

TEST_F(DispatchTest, HandlerTableIsBounded) {
  dispatch.set_accept_any_peer(true);  // every PC may link
  for (int i = 0; i < static_cast<int>(Ka_MessageDispatch::kMaxHandlers) + 10; ++i) {
    PeerAddress from;
    from.set_octets(10, 1, static_cast<uint8_t>(i / 250), static_cast<uint8_t>(1 + i % 250));
    from.set_port(20000);
    feed(from, packet(0, 9999));
  }
  EXPECT_EQ(Ka_MessageDispatch::kMaxHandlers, dispatch.handler_count());
  EXPECT_EQ(10, dispatch.refused_count());
}

TEST_F(DispatchTest, NoFactoryForThePortMakesNothing) {
  Bytes b = packet(0, 9999);
  EXPECT_EQ(Ka_MessageDispatch::kDropped,
            dispatch.receive(static_cast<uint16_t>(port + 10000), peer, static_cast<int>(b.size()), b.data()));
  EXPECT_EQ(0u, dispatch.handler_count());
}

TEST(HandlerFactoriesTest, OneFactoryPerPortAndName) {
  Ka_HandlerFactories& r = Ka_HandlerFactories::instance();
  auto* first = new TestFactory(nullptr, nullptr);
  TestFactory second(nullptr, nullptr);
  ASSERT_EQ(0, r.add_for_port(61001, first));
  EXPECT_EQ(-1, r.add_for_port(61001, &second));
  ASSERT_EQ(0, r.add_for_name("Factory-Test", new TestFactory(nullptr, nullptr)));
  EXPECT_EQ(-1, r.add_for_name("FACTORY-TEST", &second));
  EXPECT_EQ(-1, r.add_for_name(nullptr, &second));

  PeerAddress a("127.0.0.1", 7);
  Ka_MessageHandler* h = r.create_for_port(61001, &a);
  ASSERT_NE(nullptr, h);
  EXPECT_TRUE(h->address().same_peer(a));
  delete h;
  h = r.create_for_name("factory-test", &a);
  EXPECT_NE(nullptr, h);
  delete h;

  EXPECT_TRUE(r.remove_for_port(61001));
  EXPECT_FALSE(r.remove_for_port(61001));
  EXPECT_TRUE(r.remove_for_name("factory-test"));
  EXPECT_EQ(nullptr, r.create_for_port(61001, &a));
  EXPECT_EQ(nullptr, r.create_for_name("factory-test", &a));
  EXPECT_EQ(0, second.made.load());
}

}  // namespace
