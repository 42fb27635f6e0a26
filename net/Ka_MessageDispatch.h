#pragma once
// All message handlers of one router: maps link ids to handlers, makes a handler
// when a datagram arrives from a new peer or when we connect to one, hands every
// received packet to its handler, and ticks the handlers twice a second on the
// engine's timer so that pings go out and dead links are dropped.
//
// The handler map's gate is the router's handler-list lock (the peer lock): the
// receive path, the tick and everybody who walks the peers hold it, so a handler is
// never destroyed while another thread is using it. The tick takes the peer lock
// on the timer's thread while that thread holds the timer, so whoever holds the peer
// lock must not wait for the timer (add or cancel events, make or destroy a handler
// that samples on it): handlers for new peers are made outside the peer lock.
//
// A link that a peer opens on its own is made only with consent (PeerConsent): for a
// PC on this machine, one whose datagrams proved the group key, one this PC connected
// to, and one the user allowed. Any other PC of a private or link-local network only
// asks: its datagrams make no link and get no answer, and the user answers its request.
// accept_any_peer takes every PC without asking (the links it makes carry no consent).
// A refused PC makes no link at all, nor does one from elsewhere; every datagram that
// made no link is counted. One address holds at most kMaxLinksPerAddress links it
// opened itself, so that it cannot make this PC answer from port after port.

#include <atomic>
#include <cstdint>
#include <functional>
#include <random>

#include "foundation/KaMap.h"
#include "foundation/MutexGate.h"
#include "net/PeerAddress.h"
#include "net/PeerConsent.h"

class Ka_MessageHandler;
class KaTimer;

class Ka_MessageDispatch {
 public:
  using Clock = uint32_t (*)();

  static constexpr uint32_t kTickMs = 500;
  static constexpr uint32_t kClosedRefuseMs = 5000;
  static constexpr uint32_t kFirstId = 1001;
  static constexpr uint32_t kLastId = 32767;
  // More live handlers than a group of PCs ever needs; beyond, new peers are refused
  // so that a flood from many addresses cannot grow memory without bound.
  static constexpr size_t kMaxHandlers = 256;
  // Links one address may open on its own (a few PCs' instances behind one address).
  static constexpr size_t kMaxLinksPerAddress = 4;
  static constexpr int kDropped = -99;

  // What a datagram from a PC without a link comes to.
  enum class Admission {
    kConsented,  // a link, with consent
    kOpen,       // a link without consent (accept_any_peer)
    kAsked,      // no link: the PC's request waits for the user
    kRefused,    // no link, no request
  };

  explicit Ka_MessageDispatch(KaTimer* timer, bool accept_any_peer = false);
  virtual ~Ka_MessageDispatch();
  Ka_MessageDispatch(const Ka_MessageDispatch&) = delete;
  Ka_MessageDispatch& operator=(const Ka_MessageDispatch&) = delete;

  // A fresh local id (kFirstId..kLastId, not issued and not recently closed), or 0
  // when none is left.
  virtual uint32_t new_id(Ka_MessageHandler* handler);
  virtual void release_id(uint32_t id);
  virtual void tick_handlers(uint32_t now);
  virtual void expire_closed(uint32_t now);
  virtual void on_tick();
  // 0 when the id was put on the recently-closed list, 1 when it was there already.
  virtual int mark_closed(uint32_t id);
  // The handler's result, -1 without packet, kDropped when the packet is dropped.
  // Converts the header in place. proven: the datagram came sealed with the group key.
  virtual int receive(uint16_t port, const PeerAddress& from, int length, uint8_t* packet,
                      bool proven = false);
  virtual bool is_recently_closed(uint32_t id);
  virtual void ensure_tick();
  // Enters handler under address.local_id (and the dispatch then owns it); -1 without handler.
  virtual int register_handler(const PeerAddress& address, Ka_MessageHandler* handler);
  virtual int shutdown_peer(const PeerAddress& address);
  virtual void start();
  virtual void stop();

  // Makes a handler through the factory registered under name, gives it a new
  // local id, registers it when asked (else the caller owns it) and sends its
  // token. The peer's address is allowed from now on. Null when nothing was made.
  // prepare sees the handler before anyone else can (before it is registered), the
  // place to attach to its closed list. Not under the peer lock: the factory runs
  // here, and it may take the peer lock itself.
  // When asked to register and a link to that peer exists already, that link serves
  // (prepare sees it, under the peer lock) and says its token once more with link id
  // 0: a peer that restarted meanwhile takes it as a new link, a live one ignores it.
  using Prepare = std::function<void(Ka_MessageHandler&)>;
  Ka_MessageHandler* connect(const char* name, const PeerAddress& address, bool register_it,
                             const Prepare& prepare = {});

  // The handler registered under id, or null. Only meaningful while the peer lock is held.
  Ka_MessageHandler* handler(uint32_t id);
  size_t handler_count();
  MutexGate& peer_lock() { return handlers_.gate(); }
  // Runs f(handler) for every handler under the peer lock.
  template <typename F>
  void for_each_handler(F&& f) {
    handlers_.with([&](auto& items) {
      for (auto& entry : items) f(entry.second);
    });
  }

  // Datagrams from unknown peers are accepted from any address when set.
  void set_accept_any_peer(bool on) { accept_any_peer_ = on; }
  bool accept_any_peer() const { return accept_any_peer_.load(); }
  // New links are accepted from ip (network order) from now on.
  void trust_address(uint32_t ipv4_n);
  // What a datagram from `from`, a PC without a link, comes to (a request is noted).
  Admission admit(const PeerAddress& from, bool proven);
  // 127/8, or the address this PC goes by (taken at start).
  bool on_this_machine(const PeerAddress& from) const;
  // For the tests of consent: a PC on this machine asks like any other.
  void set_this_machine_asks(bool on) { this_machine_asks_ = on; }
  PeerConsent& consent() { return consent_; }
  // Unsolicited datagrams that made no handler: for want of consent, because of where
  // they came from, or because the handler table or the address's links are full.
  long refused_count() const { return refused_.load(); }

  bool stopped() const { return stopped_.load() != 0; }
  // The id of the 500 ms event on the timer, 0 when none.
  int32_t tick_event() const { return tick_event_; }
  void set_clock(Clock clock);
  uint32_t now() const { return clock_(); }

  // Exceptions caught in ticks, by every dispatch of the process.
  static long tick_errors();

 private:
  Ka_MessageHandler* find_by_peer(const PeerAddress& from);
  size_t links_of(uint32_t ipv4_n);
  Ka_MessageHandler* make_for(uint16_t port, const PeerAddress& from, bool proven);
  Ka_MessageHandler* greet_linked(const PeerAddress& peer, const Prepare& prepare);
  // Registers a handler of connect unless a link to its peer came meanwhile; that
  // link then serves, and the handler is discarded. Null when registering failed.
  Ka_MessageHandler* register_connected(Ka_MessageHandler* h, const Prepare& prepare);
  // The handler for a packet, or null; *new_peer tells that link id 0 came from a
  // peer without a handler. Under the peer lock.
  Ka_MessageHandler* route(const PeerAddress& from, uint32_t link_id, bool* new_peer);
  int deliver(Ka_MessageHandler* h, uint8_t* packet, int length);
  int deliver_new(uint16_t port, const PeerAddress& from, uint8_t* packet, int length, bool proven);
  void discard(Ka_MessageHandler* h);
  bool adopt(Ka_MessageHandler* h);

  KaMap<uint32_t, Ka_MessageHandler*> handlers_;
  KaMap<uint32_t, Ka_MessageHandler*> issued_;
  KaMap<uint32_t, uint32_t> recently_closed_;
  KaTimer* timer_;
  int32_t tick_event_ = 0;
  bool ticking_ = false;
  MutexGate tick_gate_;
  std::atomic<uint8_t> stopped_{0};
  std::atomic<bool> accept_any_peer_;
  std::atomic<long> refused_{0};
  std::atomic<bool> this_machine_asks_{false};
  std::atomic<uint32_t> self_ipv4_n_{0};
  PeerConsent consent_;
  std::minstd_rand ids_;
  Clock clock_;
};
