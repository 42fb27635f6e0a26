// Where the time of a key typed on another PC goes, under Wine with the real API
// and democlient.exe windows: PC A's engine sends the key, PC B's receive thread
// takes the datagram and queues it, B's worker dispatches it, and B's engine posts
// it into B's game windows. Figures are printed, never asserted.
//
// 1. The floor: a bare PostMessage of a key into a demo window, to the window's log.
// 2. Send -> receive -> worker: a router on 127.0.0.1 (the program's receive thread
//    and worker) stamping when its receive thread queues a datagram and when its
//    worker takes it up, from the moment a plain socket sent it; plain and sealed.
// 3. Worker -> post: a peer's key handed to B's engine as B's worker hands it on,
//    to each of B's windows' logs; both of B's delivery paths in turn.
// 4. The whole: two engines in this process linked over 127.0.0.1, the key handed
//    to A's engine, to each of B's windows' logs; both of B's paths in turn.
// 5. The copies: the two engines linked through a relay on 127.0.0.1 (nothing
//    lost), taps handed to A's engine; when each copy of a key event passed the
//    relay after the first, and the datagrams a key took (reports of held keys
//    included).
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "net/GroupKey.h"
#include "net/GroupSeal.h"
#include "net/INetSession.h"
#include "net/Ka_Router.h"
#include "net/MessageHeader.h"
#include "net/UdpSocket.h"
#include "net/peers/KeyCopies.h"
#include "net/peers/RouterPeers.h"
#include "platform/win32/Win32Platform.h"
#include "tests/bench/win32/KeyPathKit.h"
#include "tests/support/LoopbackPeers.h"
#include "tests/support/LossyRelay.h"

namespace {

using namespace keypath;

constexpr int kDatagrams = 400;
constexpr int kReceiverCounts[] = {1, 4};
constexpr uint32_t kPeerLink = 7;  // the link B's worker names for keys from A

// The time (µs since 1970) each event was posted and the log's times of the keys.
void measureBarePost(DemoClients& clients) {
  const std::vector<Client> one = startClients(clients, 1, "floor");
  if (!one[0].window) return;
  const unsigned long long since = wall_clock_us();
  std::vector<unsigned long long> posted;
  for (int i = 0; i < kTaps; ++i) {
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
      posted.push_back(wall_clock_us());
      PostMessageA(one[0].window, message, 'A' + i % 20, message == WM_KEYUP ? 0xC01E0001 : 0x001E0001);
      Sleep(kKeyGapMs);
    }
  }
  eventually([&] { return keyTimes(one[0], since).size() >= posted.size(); });
  const std::vector<unsigned long long> got = keyTimes(one[0], since);
  std::vector<double> ms;
  for (size_t e = 0; e < got.size() && e < posted.size(); ++e)
    ms.push_back((static_cast<double>(got[e]) - static_cast<double>(posted[e])) / 1000.0);
  print("a bare PostMessage to the window's log", ms, "ms");
}

// The program's router, telling when its receive thread queued a datagram and when
// its worker took it up (the worker hands on only whole, opened messages).
class StampingRouter : public Ka_Router {
 public:
  StampingRouter() : Ka_Router(nullptr) {}
  ~StampingRouter() override {
    stop();
    close();
  }
  bool enqueue(uint16_t port, const PeerAddress& address, int length, const uint8_t* data) override {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    received = t.QuadPart;
    return Ka_Router::enqueue(port, address, length, data);
  }
  int deliver(uint16_t, UDP_Packet*, int16_t, uint8_t*) override {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    taken = t.QuadPart;
    return 0;
  }
  std::atomic<long long> received{0};
  std::atomic<long long> taken{0};
};

void measureRouter(const char* groupKey) {
  StampingRouter router;
  GroupSeal sender;
  if (*groupKey) {
    const auto key = GroupKey::derive(groupKey);
    router.seal().set_key(key);
    sender.set_key(key);
  }
  uint16_t port = 0;
  for (uint16_t p = 44600; p < 45100 && port == 0; ++p)
    if (router.open(p) == 0) port = p;
  if (port == 0) {
    std::printf("  no free port for the router\n");
    return;
  }
  MessageHeader h;
  h.type = 201;
  h.length = 20;
  h.to_network();
  uint8_t datagram[MessageHeader::kSize + 20] = {};
  h.write(datagram);
  const UdpSocket::Handle s = UdpSocket::open();
  const PeerAddress to("127.0.0.1", port);
  std::vector<uint8_t> envelope;
  std::vector<double> hop, handOn;
  for (int i = 0; i < kDatagrams; ++i) {
    router.received = 0;
    router.taken = 0;
    size_t n = 0;
    const uint8_t* wire = sender.outgoing(datagram, sizeof datagram, envelope, &n);
    LARGE_INTEGER sent;
    QueryPerformanceCounter(&sent);
    UdpSocket::send_to(s, wire, static_cast<int>(n), to);
    if (!eventually([&] { return router.taken.load() != 0; }, std::chrono::seconds(2))) continue;  // lost
    LARGE_INTEGER received{}, taken{};
    received.QuadPart = router.received.load();
    taken.QuadPart = router.taken.load();
    hop.push_back(microseconds(sent, received));
    handOn.push_back(microseconds(received, taken));
    Sleep(2);  // both threads asleep again, as between a person's keys
  }
  UdpSocket::close(s);
  const std::string how = *groupKey ? "sealed" : "plain";
  print((how + ": sent to the receive thread queueing it").c_str(), hop, "us");
  print((how + ": queued to the worker taking it up").c_str(), handOn, "us");
}

// A peer's key handed to B's engine as B's worker does it.
void measureWorkerToPost(Win32Platform& m, int n) {
  DemoClients clients;
  const std::vector<Client> cs = startClients(clients, n, "post" + std::to_string(n));
  CentralCore b(m.platform);
  b.modes().active = true;
  addClones(b, cs);
  const std::array<FanOut, 2> f = tapTurns(b, cs, [&](uint32_t message, const Key& key) {
    b.keyBroadcast().deliverFromPeer(kPeerLink, message, key);
  });
  printFanOut(std::to_string(n) + " windows, sequential", n, f[0]);
  printFanOut(std::to_string(n) + " windows, lanes", n, f[1]);
}

// One PC of the linked pair: an engine with its router on 127.0.0.1, plain links.
struct Pc {
  Pc(Win32Platform& m, int32_t from) : core(std::make_unique<CentralCore>(m.platform)) {
    core->modes().active = true;
    core->settings().groupKey = "";
    peers = &startLoopbackPeers(*core, from);
  }
  std::string address() const { return loopbackAddress(*core); }

  std::unique_ptr<CentralCore> core;
  RouterPeers* peers = nullptr;
};

void measureWhole(Win32Platform& m, int n) {
  DemoClients clients;
  const std::vector<Client> cs = startClients(clients, n, "whole" + std::to_string(n));
  Pc a(m, 47700), b(m, 47900);
  addClones(*b.core, cs);
  a.peers->connectPeer(b.address());
  const auto typeOnA = [&](uint32_t message, const Key& key) { a.core->keyBroadcast().broadcastKey(0, message, key); };
  // The link is up once a key gets through.
  const bool linked = eventually([&] {
    const unsigned long long since = wall_clock_us();
    typeOnA(WM_KEYDOWN, Key(kProbeKey, 1, 0));
    typeOnA(WM_KEYUP, Key(kProbeKey, 0xC0000001u, 0));
    return eventually([&] { return keyTimes(cs[0], since, true).size() >= 2; }, std::chrono::milliseconds(300));
  });
  if (!linked) {
    std::printf("  %d windows: the two engines did not link on 127.0.0.1\n", n);
    return;
  }
  const std::array<FanOut, 2> f = tapTurns(*b.core, cs, typeOnA);
  printFanOut(std::to_string(n) + " windows, B sequential", n, f[0]);
  printFanOut(std::to_string(n) + " windows, B lanes", n, f[1]);
}

void measureCopies(Win32Platform& m) {
  constexpr DWORD kHeldMs = 30;
  Pc a(m, 47700), b(m, 47900);
  LossyRelay relay(a.core->address().port(), b.core->address().port());
  a.peers->connectPeer("127.0.0.1:" + std::to_string(relay.port()));
  const auto typeOnA = [&](uint32_t message, const Key& key) { a.core->keyBroadcast().broadcastKey(0, message, key); };
  const auto forth = [&] { return relay.count(LossyRelay::kForth, false); };
  // The link is up once B answers through the relay.
  if (!eventually([&] { return relay.count(LossyRelay::kBack, false) > 0; })) {
    std::printf("  the two engines did not link through the relay\n");
    return;
  }
  Sleep(1200);  // the link's first words are over
  const size_t before = forth();
  for (int i = 0; i < kTaps; ++i) {
    const uint32_t vk = 'A' + i % 20;
    typeOnA(WM_KEYDOWN, Key(vk, 0x001E0001, 0));
    Sleep(kHeldMs);
    typeOnA(WM_KEYUP, Key(vk, 0xC01E0001u, 0));
    Sleep(kHeldMs);
  }
  Sleep(1200);  // the reports after the last key
  const std::vector<std::vector<double>> copies = relay.copyDelays();
  for (size_t i = 0; i < copies.size(); ++i)
    print(("send " + std::to_string(i + 2) + " of a key event, after its first").c_str(), copies[i], "ms");
  std::printf("  %-48s %8.2f  (%zu datagrams for %d keys)\n", "datagrams per key, A to B",
              static_cast<double>(forth() - before) / kTaps, forth() - before, kTaps);
}

}  // namespace

int main() {
  Win32Platform machine;
  DemoClients clients;
  if (!clients.found()) return 1;
  INetSession::instance();
  std::printf("(every figure below is from a machine shared with other work: read medians, not single runs)\n");
  std::printf("the floor, %d taps %lu ms apart:\n", kTaps, kKeyGapMs);
  measureBarePost(clients);
  std::printf("a datagram through the router on 127.0.0.1, %d datagrams 2 ms apart:\n", kDatagrams);
  measureRouter("");
  measureRouter("measure group");
  std::printf("B's worker hands a peer's key to its engine, to each window's log (%d taps each way):\n", kTaps);
  for (int n : kReceiverCounts) measureWorkerToPost(machine, n);
  std::printf("the whole: the key handed to A's engine, to each of B's windows' logs (%d taps each way):\n", kTaps);
  for (int n : kReceiverCounts) measureWhole(machine, n);
  std::printf("each key event sent %zu times, through a relay, %d taps held 30 ms, 30 ms apart:\n", KeyCopies::kSends,
              kTaps);
  measureCopies(machine);
  return 0;
}
