// Random datagrams into the dispatch's receive path (seeded and bounded): random
// bytes, and packets that look right but carry random link ids, types, lengths and
// bodies, from trusted and untrusted senders. Nothing may crash or read past a
// datagram (the sanitizer build watches), and handlers come only from trusted peers.
// The same through a keyed router's worker: envelopes, broken envelopes and plain
// datagrams, where only what is sealed with the key reaches the dispatch.

#include <gtest/gtest.h>

#include <random>

#include "net/GroupKey.h"
#include "net/GroupSeal.h"
#include "net/Ka_HandlerFactories.h"
#include "net/Ka_MessageDispatch.h"
#include "net/PeerTrust.h"
#include "tests/support/DispatchTestKit.h"

namespace {

constexpr uint16_t kPort = 53999;

// A datagram of one of several shapes; known ids are those of live handlers.
Bytes shaped(std::mt19937& rng, const std::vector<uint32_t>& known) {
  const uint16_t types[] = {51, 52, 53, 54, 55, 56, 60, 9999, static_cast<uint16_t>(rng())};
  const uint32_t link = rng() % 3 == 0 ? 0 : (rng() % 2 && !known.empty() ? known[rng() % known.size()] : rng());
  Bytes payload = random_bytes(rng, rng() % 20);
  if (payload.size() >= 2 && rng() % 2) payload[0] = payload[1] = 0x4E;
  const int declared = rng() % 3 == 0 ? static_cast<int>(rng() % 0x10000) : -1;
  Bytes b = packet(link, types[rng() % 9], payload, declared);
  if (rng() % 8 == 0) b[6] = static_cast<uint8_t>(rng());                      // wrong marker
  if (rng() % 8 == 0) b.resize(rng() % b.size());                              // cut short
  return b;
}

TEST(DispatchFuzzTest, RandomDatagramsNeverCrashOrCreateWithoutCause) {
  Wire wire;
  Ka_MessageDispatch dispatch(nullptr);
  auto* factory = new TestFactory(nullptr, &wire);
  ASSERT_EQ(0, Ka_HandlerFactories::instance().add_for_port(kPort, factory));
  std::mt19937 rng(20261214);
  const PeerAddress senders[] = {{"127.0.0.1", 4000}, {"192.168.1.7", 1320}, {"10.9.8.7", 1320},
                                 {"8.8.8.8", 1320},   {"203.0.113.5", 1320}, {"172.32.0.1", 1320}};
  for (int i = 0; i < 20000; ++i) {
    std::vector<uint32_t> known;
    dispatch.for_each_handler([&](Ka_MessageHandler* h) { known.push_back(h->address().local_id); });
    Bytes b = rng() % 4 == 0 ? random_bytes(rng, rng() % 64) : shaped(rng, known);
    const PeerAddress& from = senders[rng() % 6];
    dispatch.receive(kPort, from, static_cast<int>(b.size()), b.data());
    if (i % 500 == 0) dispatch.tick_handlers(dispatch.now() + static_cast<uint32_t>(rng() % 20000));
  }
  dispatch.for_each_handler([&](Ka_MessageHandler* h) {
    EXPECT_TRUE(h->address().same_peer(senders[0]) || h->address().same_peer(senders[1]) ||
                h->address().same_peer(senders[2]));
  });
  EXPECT_LE(dispatch.handler_count(), 3u);
  EXPECT_GT(dispatch.refused_count(), 0);
  EXPECT_GT(factory->made.load(), 0);
  Ka_HandlerFactories::instance().remove_for_port(kPort);
}

// One of the shapes a keyed PC may be sent: a good envelope of a shaped datagram,
// the same changed or cut, one sealed with another key, a plain datagram, random
// bytes behind the envelope's tag, or random bytes.
Bytes keyed_shape(std::mt19937& rng, GroupSeal& ours, GroupSeal& theirs, const std::vector<uint32_t>& known,
                  bool* good) {
  *good = false;
  const Bytes inner = shaped(rng, known);
  Bytes buffer;
  size_t n = 0;
  const uint8_t* wire = nullptr;
  switch (rng() % 6) {
    case 0:
    case 1:
      wire = ours.outgoing(inner.data(), inner.size(), buffer, &n);
      *good = rng() % 3 != 0;
      if (!*good) {
        if (rng() % 2) buffer[rng() % n] ^= static_cast<uint8_t>(1u << (rng() % 8));
        else n = rng() % n;
      }
      return Bytes(wire, wire + n);
    case 2:
      wire = theirs.outgoing(inner.data(), inner.size(), buffer, &n);
      return Bytes(wire, wire + n);
    case 3: return inner;
    case 4: {
      Bytes b = {0xFF, 'K', 'a', 'S', 'e', 'a', 'l', 0x01};
      const Bytes tail = random_bytes(rng, rng() % 120);
      b.insert(b.end(), tail.begin(), tail.end());
      return b;
    }
    default: return random_bytes(rng, rng() % 64);
  }
}

TEST(DispatchFuzzTest, AKeyedRouterLetsOnlyItsKeysEnvelopesThrough) {
  Ka_Router router(nullptr);
  const auto key = GroupKey::derive("fuzzed group");
  router.seal().set_key(key);
  GroupSeal ours, theirs;
  ours.set_key(key);
  theirs.set_key(GroupKey::derive("another group"));
  auto* factory = new TestFactory(nullptr, nullptr);
  ASSERT_EQ(0, Ka_HandlerFactories::instance().add_for_port(kPort, factory));
  std::mt19937 rng(20261215);
  // Good envelopes come from two trusted senders; everybody sends the rest. The
  // addresses are only data: the router is never opened and its handlers are
  // attached to nothing, so nothing is sent anywhere.
  const PeerAddress sealers[] = {{"192.168.1.7", 1320}, {"10.9.8.7", 1320}};
  const PeerAddress others[] = {{"192.168.1.66", 1320}, {"127.0.0.1", 4000}, {"8.8.8.8", 1320}};
  int good = 0;
  for (int round = 0; round < 40; ++round) {
    std::vector<uint32_t> known;
    router.dispatch()->for_each_handler([&](Ka_MessageHandler* h) { known.push_back(h->address().local_id); });
    Ka_Router::PacketQueue queue;
    for (int i = 0; i < 500; ++i) {
      bool sealed_well = false;
      const Bytes b = keyed_shape(rng, ours, theirs, known, &sealed_well);
      good += sealed_well;
      const PeerAddress& from = sealed_well ? sealers[rng() % 2] : others[rng() % 3];
      queue.push_back(new UDP_Packet(from, kPort, b.data(), static_cast<int>(b.size())));
    }
    queue.push_back(new UDP_Packet());  // the stop marker: the worker returns
    router.worker_loop(&queue);
    router.dispatch()->tick_handlers(router.dispatch()->now() + static_cast<uint32_t>(rng() % 20000));
  }
  router.dispatch()->for_each_handler([&](Ka_MessageHandler* h) {
    EXPECT_TRUE(h->address().same_peer(sealers[0]) || h->address().same_peer(sealers[1]));
  });
  using R = GroupSeal::Refusal;
  for (R why : {R::NotSealed, R::DoesNotOpen}) EXPECT_GT(router.seal().refused(why), 0u);
  EXPECT_GT(good, 0);
  EXPECT_GT(factory->made.load(), 0);
  Ka_HandlerFactories::instance().remove_for_port(kPort);
}

}  // namespace
