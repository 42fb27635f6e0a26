// Datagrams per second through the router on loopback: a plain socket sends, the
// receive thread queues, the worker hands each packet to a trivial handler. Twice:
// plain datagrams (/0), and with a group key (/1), where the sender seals each one
// and the worker opens it and checks it against the replay window. And the time the
// group key takes to make from its text.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "net/GroupKey.h"
#include "net/GroupSeal.h"
#include "net/INetSession.h"
#include "net/Ka_Router.h"
#include "net/MessageHeader.h"
#include "net/UdpSocket.h"

namespace {

class CountingRouter : public Ka_Router {
 public:
  CountingRouter() : Ka_Router(nullptr) {}
  ~CountingRouter() override {
    stop();
    close();
  }
  int deliver(uint16_t, UDP_Packet* packet, int16_t length, uint8_t*) override {
    delivered.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(length, std::memory_order_relaxed);
    return packet ? 0 : -1;
  }
  std::atomic<int64_t> delivered{0};
  std::atomic<int64_t> bytes{0};
};

void BM_RouterReceiveToHandler(benchmark::State& state) {
  INetSession::instance();
  CountingRouter router;
  const bool keyed = state.range(0) != 0;
  GroupSeal sender;
  if (keyed) {
    const auto key = GroupKey::derive("bench group");
    router.seal().set_key(key);
    sender.set_key(key);
  }
  std::vector<uint8_t> envelope;
  uint16_t port = 0;
  for (uint16_t p = 44000; p < 44500 && port == 0; ++p)
    if (router.open(p) == 0) port = p;
  if (port == 0) {
    state.SkipWithError("no free port");
    return;
  }
  MessageHeader h;
  h.type = 201;
  h.length = 20;
  h.to_network();
  uint8_t datagram[32] = {};
  h.write(datagram);
  const UdpSocket::Handle s = UdpSocket::open();
  const PeerAddress to("127.0.0.1", port);
  int64_t sent = 0, lost = 0;
  for (auto _ : state) {
    // Keep a few hundred datagrams in flight, so that the socket buffer does not
    // overflow; what has not arrived after 5 ms counts as lost.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
    while (sent - lost - router.delivered.load() > 256) {
      if (std::chrono::steady_clock::now() > give_up) {
        lost = sent - router.delivered.load();
        break;
      }
      std::this_thread::yield();
    }
    size_t n = 0;
    const uint8_t* wire = sender.outgoing(datagram, sizeof datagram, envelope, &n);
    if (UdpSocket::send_to(s, wire, static_cast<int>(n), to) > 0) ++sent;
  }
  // Let the worker finish what the kernel let through (it may drop some under load).
  for (int i = 0; i < 200 && router.delivered.load() < sent; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  UdpSocket::close(s);
  state.SetItemsProcessed(router.delivered.load());
  state.counters["delivered"] = static_cast<double>(router.delivered.load());
  state.counters["sent"] = static_cast<double>(sent);
  state.counters["lost"] = static_cast<double>(sent - router.delivered.load());
  state.counters["queue_drops"] = static_cast<double>(router.dropped_packets());
  state.counters["refused"] = static_cast<double>(router.seal().refused_total());
  state.SetLabel(keyed ? "sealed" : "plain");
}
BENCHMARK(BM_RouterReceiveToHandler)->Arg(0)->Arg(1)->UseRealTime();

// What the group key costs at start (and when the user changes it): the password
// hash that makes the key from its text.
void BM_GroupKeyFromText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(GroupKey::derive("our raid group"));
}
BENCHMARK(BM_GroupKeyFromText)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
