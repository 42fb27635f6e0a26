#pragma once
// The program's router: makes a Vantrell_Handler (and its PeerClone in the engine's
// clone list) for every peer PC, enters the clone message names, and remembers the
// last origin ids it has handled so that a message travelling round a group of PCs
// is dropped where it has been before.
//
// One 100 ms tick on the timer serves every link: it sends each link's kept pointer
// move and its report of the keys held through it (HeldKeysReport) and, every fifth
// time, rebuilds its status line. It runs under the peer lock,
// so no link can go away underneath it. A change of the engine's station name is
// announced to every peer.
//
// A peer refused for its group key is told on the engine's status line (KeyRefusals
// keeps that rare) and in the status of its link, if this PC has one to it.
//
// The requests of PCs that ask to link (the dispatch's PeerConsent) are shown as
// PeerRequest rows in the clone list, brought in line on the tick, and the status line
// names a new one. The PCs the user allowed always are the settings' allowedPeers:
// handed to the consent at start, added to and taken off as the user answers.
//
// The router knows its links; a link knows the router only as its IPeerRouter.

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <string>

#include "net/Ka_Router.h"
#include "net/peers/IPeerRouter.h"
#include "net/peers/KeyCopies.h"
#include "net/peers/KeyRefusals.h"

class CentralCore;
class Vantrell_Handler;

class VantrellRouter : public Ka_Router, public IPeerRouter {
 public:
  // The handler factory's name for the links this PC opens.
  static constexpr const char* kFactoryName = "C2S";
  // An origin is remembered this long, however many others come meanwhile (up to
  // kSeenIds of them: past that the oldest are forgotten sooner).
  static constexpr uint32_t kSeenMs = 30000;
  static constexpr size_t kSeenIds = 65536;
  static constexpr int32_t kTickMs = 100;
  static constexpr uint32_t kStatusEvery = 5;  // ticks: the status lines every 500 ms

  VantrellRouter(CentralCore& core, KaTimer* timer);
  ~VantrellRouter() override;

  int handler_closed(MsgArgs* args) override;
  void port_opened(uint16_t port) override;
  void register_names() override;
  void port_closed(uint16_t port) override;
  void seal_refused(const PeerAddress& from, GroupSeal::Refusal why) override;
  // The factory: [result slot, peer address].
  int16_t create_handler(void* result, void* address);

  // The name this router's factory is registered under for outgoing links: "C2S"
  // when it was free, else one of its own (several engines in one process).
  std::string factory_name();

  // ---- IPeerRouter (an origin is remembered for kSeenMs)
  bool first_sight(uint32_t origin) override;
  uint32_t new_origin() override;
  void for_each_peer(Vantrell_Handler* except, const std::function<void(Vantrell_Handler&)>& f) override;
  MutexGate* peer_lock() override;
  CentralCore& core() override { return core_; }
  KeyRefusals& key_refusals() override { return refusals_; }
  KeyCopies& key_copies() override { return copies_; }
  bool engine_attached() const override { return attached_.load(); }
  void refuse_peer(const PeerAddress& peer) override;

  // ---- consent (the user-interface thread)
  // The settings' allowed PCs become allowed (at start).
  void allow_stored();
  // Allowed from now on; with always, kept in the settings (which are saved).
  void allow_peer(const PeerAddress& peer, bool always);
  // Where the request of the PeerRequest row with that identifier came from; false
  // when there is no such row.
  bool request_of(uint32_t id, PeerAddress* from);
  // The request rows in line with the consent's requests (the tick does it).
  void sync_requests();

  void detach_engine() { attached_ = false; }

  // The 100 ms tick (the timer calls it; tests may too).
  void tick();

 private:
  void remove_peer_clones(Ka_MessageHandler* handler);
  void announce_name();
  // Adds or takes off the address in the settings' allowedPeers; true when it changed.
  bool store_allowed(const PeerAddress& peer, bool allowed);

  CentralCore& core_;
  KaTimer* timer_;
  uint32_t ticks_ = 0;
  std::atomic<bool> attached_{true};
  std::mutex seen_gate_;
  std::deque<std::pair<uint32_t, uint32_t>> seen_order_;  // (origin, when), oldest first
  std::unordered_set<uint32_t> seen_;
  std::mutex name_gate_;
  std::string name_;
  std::string own_name_;
  KeyRefusals refusals_;
  std::atomic<uint64_t> requests_seen_{0};
  KeyCopies copies_{*this};  // last: its thread reaches the links through this router
};
