#include "net/peers/VantrellRouter.h"

#include <algorithm>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/MessageStamp.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/clones/CloneList.h"
#include "foundation/MsClock.h"
#include "foundation/Observers.h"
#include "net/Ka_HandlerFactories.h"
#include "net/Ka_MessageDispatch.h"
#include "net/MessageNames.h"
#include "net/peers/CloneMessageTypes.h"
#include "net/peers/PeerClone.h"
#include "net/peers/PeerRequest.h"
#include "net/peers/Vantrell_Handler.h"
#include "platform/ISystem.h"

VantrellRouter::VantrellRouter(CentralCore& core, KaTimer* timer)
    : Ka_Router(timer), core_(core), timer_(timer) {
  // The base constructor entered the core names only.
  clone_message_types::add_names(MessageNames::instance());
  core_.settings().name.changes().add(new PokeObserver<VantrellRouter>(this, &VantrellRouter::announce_name));
  if (timer_) timer_->add(kTickMs, new PokeObserver<VantrellRouter>(this, &VantrellRouter::tick), false);
}

VantrellRouter::~VantrellRouter() {
  attached_ = false;
  copies_.stop();
  // Waits for a tick that is running now; none comes after.
  if (timer_) timer_->cancel_target(this);
  delete core_.settings().name.changes().remove_by_target(this);
  stop();
  close();
}

void VantrellRouter::tick() {
  const bool status = ++ticks_ % kStatusEvery == 0;
  for_each_peer(nullptr, [&](Vantrell_Handler& h) {
    h.flush_mouse();
    h.announce_pending_name();
    h.answer_waiting();
    h.held_keys_report().tick(h.now());
    if (status) h.refresh_status();
  });
  sync_requests();
}

void VantrellRouter::announce_name() {
  if (!attached_) return;
  for_each_peer(nullptr, [](Vantrell_Handler& h) { h.announce_name(); });
}

void VantrellRouter::register_names() {
  Ka_Router::register_names();
  clone_message_types::add_names(MessageNames::instance());
}

int VantrellRouter::handler_closed(MsgArgs* args) {
  const int result = Ka_Router::handler_closed(args);
  const MsgArg* e = args ? args->at(0) : nullptr;
  auto* handler = e ? static_cast<Ka_MessageHandler*>(e->as_pointer()) : nullptr;
  if (handler && attached_) remove_peer_clones(handler);
  return result;
}

void VantrellRouter::remove_peer_clones(Ka_MessageHandler* handler) {
  CloneList& clones = core_.clones();
  GateLock lock(clones.gate());
  std::vector<uint32_t> ids;
  clones.forEach([&](Clone& c) {
    auto* peer = dynamic_cast<PeerClone*>(&c);
    if (peer && peer->handler() == handler) ids.push_back(c.id());
  });
  for (uint32_t id : ids) clones.remove(id);
}

// A name of our own when "C2S" is taken by another router of this process.
void VantrellRouter::port_opened(uint16_t port) {
  auto& factories = Ka_HandlerFactories::instance();
  factories.add_for_port(port, new HandlerFactoryObserver<VantrellRouter>(this, &VantrellRouter::create_handler));
  std::lock_guard<std::mutex> lock(name_gate_);
  auto* named = new HandlerFactoryObserver<VantrellRouter>(this, &VantrellRouter::create_handler);
  if (factories.add_for_name(kFactoryName, named) == 0) {
    name_ = kFactoryName;
    return;
  }
  name_ = std::string(kFactoryName) + "@" + std::to_string(port);
  if (factories.add_for_name(name_.c_str(), named) != 0) {
    delete named;
    name_.clear();
  }
}

void VantrellRouter::port_closed(uint16_t port) {
  auto& factories = Ka_HandlerFactories::instance();
  factories.remove_for_port(port);
  std::lock_guard<std::mutex> lock(name_gate_);
  if (!name_.empty()) factories.remove_for_name(name_.c_str());
  name_.clear();
}

void VantrellRouter::seal_refused(const PeerAddress& from, GroupSeal::Refusal why) {
  Ka_MessageDispatch* d = dispatch();
  if (!attached_ || !d || !refusals_.note(from, why, d->now())) return;
  core_.texts().statusText = KeyRefusals::status_text(from, why).c_str();
}

std::string VantrellRouter::factory_name() {
  std::lock_guard<std::mutex> lock(name_gate_);
  return name_;
}

int16_t VantrellRouter::create_handler(void* result, void* address) {
  auto** slot = static_cast<Ka_MessageHandler**>(result);
  auto* peer = static_cast<PeerAddress*>(address);
  if (!slot || !peer || !attached_) return 0;
  auto* h = new Vantrell_Handler(*this, *peer, nullptr);
  *slot = h;
  attach(h);
  h->register_handlers();
  auto* clone = new PeerClone(core_.cloneRegistry().context(), h);
  if (!core_.clones().insert(clone)) delete clone;
  return 0;
}

bool VantrellRouter::first_sight(uint32_t origin) {
  if (origin == 0) return true;
  const uint32_t now = core_.platform().system->time_ms();
  std::lock_guard<std::mutex> lock(seen_gate_);
  while (!seen_order_.empty() &&
         (seen_order_.size() >= kSeenIds || ms_after(now, seen_order_.front().second) >= int32_t{kSeenMs})) {
    seen_.erase(seen_order_.front().first);
    seen_order_.pop_front();
  }
  if (!seen_.insert(origin).second) return false;
  seen_order_.emplace_back(origin, now);
  return true;
}

uint32_t VantrellRouter::new_origin() {
  const uint32_t id = MessageStamp::next(*core_.platform().system);
  first_sight(id);
  return id;
}

MutexGate* VantrellRouter::peer_lock() {
  Ka_MessageDispatch* d = dispatch();
  return d ? &d->peer_lock() : nullptr;
}

void VantrellRouter::for_each_peer(Vantrell_Handler* except,
                                   const std::function<void(Vantrell_Handler&)>& f) {
  Ka_MessageDispatch* d = dispatch();
  if (!d) return;
  GateLock lock(d->peer_lock());
  d->for_each_handler([&](Ka_MessageHandler* h) {
    auto* v = dynamic_cast<Vantrell_Handler*>(h);
    if (v && v != except && !v->closing() && !v->closed()) f(*v);
  });
}

// ---------------------------------------------------------------- consent

void VantrellRouter::sync_requests() {
  Ka_MessageDispatch* d = dispatch();
  if (!d || !attached_) return;
  PeerConsent& consent = d->consent();
  const uint64_t version = consent.version();
  if (version == requests_seen_.load()) return;
  requests_seen_ = version;
  const std::vector<PeerConsent::Request> asking = consent.requests();
  auto asks = [&](const PeerAddress& from) {
    for (const PeerConsent::Request& r : asking)
      if (r.from.ipv4_n == from.ipv4_n) return true;
    return false;
  };
  CloneList& clones = core_.clones();
  std::vector<uint32_t> answered;
  std::string newest;
  {
    GateLock lock(clones.gate());
    std::vector<uint32_t> shown;
    clones.forEach([&](Clone& c) {
      auto* row = dynamic_cast<PeerRequest*>(&c);
      if (!row) return;
      if (asks(row->from())) shown.push_back(row->from().ipv4_n);
      else answered.push_back(c.id());
    });
    for (uint32_t id : answered) clones.remove(id);
    for (const PeerConsent::Request& r : asking) {
      if (std::find(shown.begin(), shown.end(), r.from.ipv4_n) != shown.end()) continue;
      auto* row = new PeerRequest(core_.cloneRegistry().context(), *this, r.from);
      if (!clones.insert(row)) {
        delete row;
        continue;
      }
      newest = PeerRequest::text(r.from);
    }
  }
  // Words only: no window of ours comes forward over a game.
  if (!newest.empty()) core_.texts().statusText = (newest + ": allow it from its row's menu").c_str();
}

bool VantrellRouter::request_of(uint32_t id, PeerAddress* from) {
  CloneList& clones = core_.clones();
  GateLock lock(clones.gate());
  auto* row = dynamic_cast<PeerRequest*>(clones.findById(id));
  if (!row) return false;
  if (from) *from = row->from();
  return true;
}

bool VantrellRouter::store_allowed(const PeerAddress& peer, bool allowed) {
  const std::string dotted = peer.dotted();
  return core_.settings().allowedPeers.with([&](std::vector<KaString>& list) {
    const auto at = std::find_if(list.begin(), list.end(), [&](const KaString& s) { return dotted == s.c_str(); });
    const bool there = at != list.end();
    if (allowed == there) return false;
    if (allowed) {
      if (list.size() >= Settings::kMaxAllowedPeers) list.erase(list.begin());
      list.push_back(KaString(dotted.c_str()));
    } else {
      list.erase(at);
    }
    return true;
  });
}

void VantrellRouter::allow_stored() {
  Ka_MessageDispatch* d = dispatch();
  if (!d) return;
  std::vector<uint32_t> stored;
  core_.settings().allowedPeers.with([&](std::vector<KaString>& list) {
    for (const KaString& text : list) {
      const PeerAddress a(text.c_str(), 0);
      if (!a.is_any() && a.ipv4_n != 0xFFFFFFFFu) stored.push_back(a.ipv4_n);
    }
  });
  for (uint32_t ip : stored) d->consent().allow(ip);
}

void VantrellRouter::allow_peer(const PeerAddress& peer, bool always) {
  if (Ka_MessageDispatch* d = dispatch()) d->consent().allow(peer.ipv4_n);
  if (always && store_allowed(peer, true)) core_.settings().saveSettings();
}

void VantrellRouter::refuse_peer(const PeerAddress& peer) {
  if (Ka_MessageDispatch* d = dispatch()) d->consent().refuse(peer.ipv4_n);
  if (store_allowed(peer, false)) core_.settings().saveSettings();
}
