#include "net/Ka_MessageDispatch.h"

#include <algorithm>
#include <vector>

#include "foundation/KaTimer.h"
#include "foundation/MsClock.h"
#include "foundation/Observers.h"
#include "foundation/os/Os.h"
#include "net/HostAddress.h"
#include "net/KaLineStats.h"
#include "net/Ka_HandlerFactories.h"
#include "net/Ka_MessageHandler.h"
#include "net/Ka_MessageLog.h"
#include "net/MessageHeader.h"
#include "net/PeerTrust.h"

namespace {

std::atomic<long> tick_error_count{0};

// A catch-all must let a thread that is ending itself unwind.
void rethrow_if_exiting() {
  if (kaos::thread_exiting()) throw;
}

}  // namespace

Ka_MessageDispatch::Ka_MessageDispatch(KaTimer* timer, bool accept_any_peer)
    : timer_(timer),
      accept_any_peer_(accept_any_peer),
      ids_(kaos::time_ms() | 1u),
      clock_(&kaos::time_ms) {}

Ka_MessageDispatch::~Ka_MessageDispatch() {
  stopped_ = 1;
  stop();
  std::vector<Ka_MessageHandler*> left;
  for_each_handler([&](Ka_MessageHandler* h) { left.push_back(h); });
  for (Ka_MessageHandler* h : left) {
    handlers_.erase(h->address().local_id);
    h->drop();
    delete h;
  }
}

long Ka_MessageDispatch::tick_errors() { return tick_error_count.load(); }

void Ka_MessageDispatch::set_clock(Clock clock) { clock_ = clock ? clock : &kaos::time_ms; }

uint32_t Ka_MessageDispatch::new_id(Ka_MessageHandler* handler) {
  // The recently-closed gate is taken inside the issued gate here; nothing takes
  // the two the other way round.
  return issued_.with([&](auto& items) -> uint32_t {
    constexpr uint32_t kSpan = kLastId - kFirstId + 1;
    for (uint32_t tries = 0; tries < 4 * kSpan && items.size() < kSpan; ++tries) {
      const uint32_t id = kFirstId + static_cast<uint32_t>(ids_() % kSpan);
      if (items.count(id) || is_recently_closed(id)) continue;
      items.emplace(id, handler);
      return id;
    }
    return 0u;
  });
}

void Ka_MessageDispatch::release_id(uint32_t id) { issued_.erase(id); }

void Ka_MessageDispatch::tick_handlers(uint32_t now) {
  GateLock lock(peer_lock());
  std::vector<Ka_MessageHandler*> dead;
  for_each_handler([&](Ka_MessageHandler* h) {
    int r = 0;
    try {
      r = h->tick(now);
    } catch (...) {
      rethrow_if_exiting();
    }
    if (r < 0) dead.push_back(h);
  });
  // Still under the peer lock: nobody else may be using a handler while it goes.
  for (Ka_MessageHandler* h : dead) {
    const uint32_t id = h->address().local_id;
    handlers_.erase(id);
    try {
      h->close();
    } catch (...) {
      rethrow_if_exiting();
    }
    mark_closed(id);
    delete h;
  }
}

void Ka_MessageDispatch::expire_closed(uint32_t now) {
  std::vector<uint32_t> gone;
  recently_closed_.with([&](auto& items) {
    for (auto& [id, until] : items)
      if (ms_after(now, until) >= 0) gone.push_back(id);
  });
  for (uint32_t id : gone) {
    recently_closed_.erase(id);
    GateLock lock(peer_lock());
    if (!handler(id)) release_id(id);
  }
}

void Ka_MessageDispatch::on_tick() {
  if (stopped()) return;
  try {
    const uint32_t now = clock_();
    tick_handlers(now);
    expire_closed(now);
    consent_.expire(now);
  } catch (...) {
    rethrow_if_exiting();
    ++tick_error_count;
  }
}

int Ka_MessageDispatch::mark_closed(uint32_t id) {
  return recently_closed_.insert(id, clock_() + kClosedRefuseMs) ? 0 : 1;
}

bool Ka_MessageDispatch::is_recently_closed(uint32_t id) {
  uint32_t until = 0;
  return recently_closed_.get(id, until) && ms_after(until, clock_()) > 0;
}

Ka_MessageHandler* Ka_MessageDispatch::handler(uint32_t id) {
  Ka_MessageHandler* h = nullptr;
  return handlers_.get(id, h) ? h : nullptr;
}

size_t Ka_MessageDispatch::handler_count() { return handlers_.size(); }

Ka_MessageHandler* Ka_MessageDispatch::find_by_peer(const PeerAddress& from) {
  Ka_MessageHandler* found = nullptr;
  for_each_handler([&](Ka_MessageHandler* h) {
    if (!found && h->address().same_peer(from)) found = h;
  });
  return found;
}

void Ka_MessageDispatch::trust_address(uint32_t ipv4_n) { consent_.allow(ipv4_n); }

bool Ka_MessageDispatch::on_this_machine(const PeerAddress& from) const {
  uint8_t o[4];
  from.octets(o);
  return o[0] == 127 || (from.ipv4_n != 0 && from.ipv4_n == self_ipv4_n_.load());
}

// A refused PC stays refused whatever else it is; only the user lets it in again.
Ka_MessageDispatch::Admission Ka_MessageDispatch::admit(const PeerAddress& from, bool proven) {
  if (consent_.refused(from.ipv4_n)) return Admission::kRefused;
  if (proven || consent_.allowed(from.ipv4_n) || (!this_machine_asks_ && on_this_machine(from)))
    return Admission::kConsented;
  if (accept_any_peer_) return Admission::kOpen;
  if (!peer_trust::is_local_network(from) && !on_this_machine(from)) return Admission::kRefused;
  consent_.ask(from, clock_());
  return Admission::kAsked;
}

size_t Ka_MessageDispatch::links_of(uint32_t ipv4_n) {
  size_t n = 0;
  for_each_handler([&](Ka_MessageHandler* h) {
    if (h->address().ipv4_n == ipv4_n) ++n;
  });
  return n;
}

// A handler made for a new peer, not yet registered; null when the peer may not
// open a link, no factory serves the port, or no id is left.
Ka_MessageHandler* Ka_MessageDispatch::make_for(uint16_t port, const PeerAddress& from, bool proven) {
  const Admission admission = admit(from, proven);
  if (admission == Admission::kAsked || admission == Admission::kRefused || handler_count() >= kMaxHandlers ||
      links_of(from.ipv4_n) >= kMaxLinksPerAddress) {
    ++refused_;
    return nullptr;
  }
  PeerAddress address = from;
  address.remote_id = 0;
  address.local_id = 0;
  Ka_MessageHandler* h = Ka_HandlerFactories::instance().create_for_port(port, &address);
  if (!h || !adopt(h)) return nullptr;
  h->set_consented(admission == Admission::kConsented);
  h->await_answer();
  return h;
}

// Gives a new handler its local id and our clock; false (the handler discarded)
// when no id is free.
bool Ka_MessageDispatch::adopt(Ka_MessageHandler* h) {
  const uint32_t id = new_id(h);
  if (id == 0) {
    discard(h);
    return false;
  }
  h->address().remote_id = 0;
  h->address().local_id = id;
  h->set_clock(clock_);
  return true;
}

// Takes a handler that never served a packet away again without a word to the peer;
// its closed list still hears of it, so whoever attached to it can let go. Not
// under the peer lock (see deliver_new).
void Ka_MessageDispatch::discard(Ka_MessageHandler* h) {
  const uint32_t id = h->address().local_id;
  h->drop();
  h->close();
  if (id != 0) release_id(id);
  delete h;
}

Ka_MessageHandler* Ka_MessageDispatch::route(const PeerAddress& from, uint32_t link_id, bool* new_peer) {
  if (link_id == 0) {
    Ka_MessageHandler* h = find_by_peer(from);
    *new_peer = h == nullptr;
    return h;
  }
  if (link_id < kFirstId || is_recently_closed(link_id)) return nullptr;
  Ka_MessageHandler* h = handler(link_id);
  return h && h->address().same_peer(from) ? h : nullptr;
}

int Ka_MessageDispatch::deliver(Ka_MessageHandler* h, uint8_t* packet, int length) {
  auto* header = reinterpret_cast<MessageHeader*>(packet);
  if (h->closed() || h->accept(header, length) < 0) return kDropped;
  Ka_MessageLog::log_packet(true, h, h->address(), length, header->type);
  const int arrived = length - static_cast<int>(MessageHeader::kSize);
  header->length = static_cast<uint16_t>(std::clamp<int>(header->length, 0, std::max(arrived, 0)));
  h->stats()->count_in(length);
  h->stats()->count_packet_in();
  return h->receive(header);
}

// The first packet of a new peer. Its handler is made and, if it cannot stay,
// destroyed outside the peer lock: a factory (and a handler going) may need the
// timer, whose thread holds the timer while it waits for the peer lock to tick.
int Ka_MessageDispatch::deliver_new(uint16_t port, const PeerAddress& from, uint8_t* packet, int length,
                                    bool proven) {
  Ka_MessageHandler* fresh = make_for(port, from, proven);
  if (!fresh) return kDropped;
  bool keep = false;
  int result = kDropped;
  try {
    GateLock lock(peer_lock());
    // A connect may have made a link to this peer meanwhile: then this packet is dropped.
    if (!find_by_peer(from) && fresh->accept(reinterpret_cast<MessageHeader*>(packet), length) >= 0 &&
        register_handler(fresh->address(), fresh) == 0) {
      keep = true;
      result = deliver(fresh, packet, length);
    }
  } catch (...) {
    rethrow_if_exiting();
    if (!keep) discard(fresh);
    throw;
  }
  if (!keep) discard(fresh);
  return result;
}

int Ka_MessageDispatch::receive(uint16_t port, const PeerAddress& from, int length, uint8_t* packet,
                                bool proven) {
  if (!packet) return -1;
  try {
    MessageHeader header;
    if (length < 0 || !MessageHeader::read(packet, static_cast<size_t>(length), &header) || !header.to_host())
      return kDropped;
    {
      GateLock lock(peer_lock());
      bool new_peer = false;
      if (Ka_MessageHandler* h = route(from, header.link_id, &new_peer)) return deliver(h, packet, length);
      if (!new_peer) return kDropped;
    }
    return deliver_new(port, from, packet, length, proven);
  } catch (...) {
    rethrow_if_exiting();
    return kDropped;
  }
}

void Ka_MessageDispatch::ensure_tick() {
  GateLock lock(tick_gate_);
  if (ticking_ || !timer_) return;
  auto* cb = new PokeObserver<Ka_MessageDispatch>(this, &Ka_MessageDispatch::on_tick);
  const int32_t id = timer_->add(static_cast<int32_t>(kTickMs), cb, false);
  if (id == -1) {
    delete cb;  // the timer did not take it
    return;
  }
  tick_event_ = id;
  ticking_ = true;
}

int Ka_MessageDispatch::register_handler(const PeerAddress& address, Ka_MessageHandler* handler) {
  if (!handler) return -1;
  const uint32_t id = address.local_id;
  GateLock lock(peer_lock());
  Ka_MessageHandler* there = this->handler(id);
  if (id == 0 || (there && there != handler)) return -2;
  handler->address() = address;
  handler->set_clock(clock_);
  issued_.insert(id, handler);
  handlers_.insert(id, handler);
  return 0;
}

int Ka_MessageDispatch::shutdown_peer(const PeerAddress& address) {
  GateLock lock(peer_lock());
  Ka_MessageHandler* h = handler(address.local_id);
  if (!h) return -1;
  h->send_shutdown();
  return 0;
}

Ka_MessageHandler* Ka_MessageDispatch::connect(const char* name, const PeerAddress& address, bool register_it,
                                               const Prepare& prepare) {
  if (!name) return nullptr;
  PeerAddress peer = address;
  peer.remote_id = 0;
  peer.local_id = 0;
  // The router names a peer on this PC by this PC's own address; so must we, or
  // its answers would not find the link.
  const PeerAddress self(HostAddress::local().c_str(), 0);
  if ((peer.is_loopback() || peer.is_any()) && !self.is_any()) peer.ipv4_n = self.ipv4_n;
  // The user chose this peer: its answers (and later its new links) are welcome.
  trust_address(peer.ipv4_n);
  if (register_it) {
    if (Ka_MessageHandler* linked = greet_linked(peer, prepare)) return linked;
  }
  Ka_MessageHandler* h = Ka_HandlerFactories::instance().create_for_name(name, &peer);
  if (!h || !adopt(h)) return nullptr;
  h->set_consented(true);
  if (prepare) prepare(*h);
  if (register_it) return register_connected(h, prepare);
  h->send_token();
  return h;
}

Ka_MessageHandler* Ka_MessageDispatch::greet_linked(const PeerAddress& peer, const Prepare& prepare) {
  GateLock lock(peer_lock());
  Ka_MessageHandler* h = find_by_peer(peer);
  if (!h || h->closed()) return nullptr;
  if (prepare) prepare(*h);
  h->send_token_unlinked();
  return h;
}

Ka_MessageHandler* Ka_MessageDispatch::register_connected(Ka_MessageHandler* h, const Prepare& prepare) {
  bool registered = false;
  {
    GateLock lock(peer_lock());
    Ka_MessageHandler* there = find_by_peer(h->address());
    registered = (!there || there->closed()) && register_handler(h->address(), h) == 0;
    if (registered) h->send_token();
  }
  if (registered) return h;
  // Not under the peer lock: a handler going may need the timer.
  const PeerAddress peer = h->address();
  discard(h);
  return greet_linked(peer, prepare);
}

void Ka_MessageDispatch::start() {
  stopped_ = 0;
  // The router names datagrams from this PC by its own address, which need not be
  // a private one: such a peer is still one of ours.
  self_ipv4_n_ = PeerAddress(HostAddress::local().c_str(), 0).ipv4_n;
  ensure_tick();
  if (timer_) timer_->start();
}

void Ka_MessageDispatch::stop() {
  for_each_handler([](Ka_MessageHandler* h) { h->send_shutdown(); });
  stopped_ = 1;
  // Waits for a tick that is running now, so none runs after this returns.
  GateLock lock(tick_gate_);
  if (timer_ && ticking_) timer_->cancel_target(this);
  tick_event_ = 0;
  ticking_ = false;
}
