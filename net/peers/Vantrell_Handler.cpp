#include "net/peers/Vantrell_Handler.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/clones/RoundRobinMembers.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "engine/keyboard/KeyRelease.h"
#include "engine/keyboard/RoundRobin.h"
#include "engine/mouse/MouseInput.h"
#include "foundation/MsClock.h"
#include "foundation/Observers.h"
#include "foundation/TextCase.h"
#include "net/CoreMessages.h"
#include "net/KaLineStats.h"
#include "net/NetMsgObserver.h"
#include "net/peers/CloneMessages.h"
#include "net/peers/IPeerRouter.h"
#include "net/peers/KeyCopies.h"
#include "net/peers/KeyRefusals.h"
#include "net/peers/PeerRequest.h"
#include "net/peers/PeerWinClone.h"
#include "net/peers/PeerWindowRoutes.h"
#include "platform/IInput.h"
#include "platform/ISystem.h"
#include "platform/WinValues.h"

namespace {
template <typename M>
void on(Vantrell_Handler* h, uint16_t type, void (Vantrell_Handler::*f)(M*)) {
  h->callbacks().list_for(type).add(new NetMsgObserver<Vantrell_Handler, M>(h, f));
}

void poke(Vantrell_Handler* h, uint16_t type, void (Vantrell_Handler::*f)()) {
  h->callbacks().list_for(type).add(new PokeObserver<Vantrell_Handler>(h, f));
}
}  // namespace

Vantrell_Handler::Vantrell_Handler(IPeerRouter& router, const PeerAddress& peer, KaTimer* timer)
    : Ka_MessageHandler(peer, timer), router_(router), colour_(LinkColour::next()), created_(now()) {}

Vantrell_Handler::~Vantrell_Handler() = default;

CentralCore& Vantrell_Handler::core() { return router_.core(); }

bool Vantrell_Handler::send_only() { return core().settings().sendOnly != 0; }

void Vantrell_Handler::register_handlers() {
  Ka_MessageHandler::register_handlers();
  using V = Vantrell_Handler;
  on<CLONE_Ping>(this, clone_msg::kPing, &V::on_clone_ping);
  on<CLONE_Ping>(this, clone_msg::kPingAck, &V::on_clone_ping_ack);
  on<CLONE_Key>(this, clone_msg::kKey, &V::on_key);
  on<CLONE_Hotstring>(this, clone_msg::kHotstring, &V::on_hotstring);
  on<CLONE_ShortPair>(this, clone_msg::kMode, &V::on_mode);
  on<CLONE_Command>(this, clone_msg::kCommand, &V::on_command);
  on<CLONE_Command>(this, clone_msg::kUpdate, &V::on_update);
  on<CLONE_RoundRobin_Add>(this, clone_msg::kRrAdded, &V::on_rr_added);
  on<CLONE_RoundRobin_Add>(this, clone_msg::kRrRemoved, &V::on_rr_removed);
  on<CLONE_RoundRobin_Add>(this, clone_msg::kCloneRemoved, &V::on_clone_removed);
  on<CLONE_RoundRobin_Add>(this, clone_msg::kRrReset, &V::on_rr_reset);
  on<CLONE_RoundRobin_Key>(this, clone_msg::kRrKey, &V::on_rr_key);
  on<CLONE_Hotstring>(this, clone_msg::kPeerName, &V::on_peer_name);
  on<CLONE_Mouse>(this, clone_msg::kMouse, &V::on_mouse);
  on<CLONE_Mouse>(this, clone_msg::kMouseMoveTo, &V::on_pointer_move);
  poke(this, clone_msg::kConnectionTest, &V::on_nothing);
  poke(this, clone_msg::kReqStatus, &V::on_nothing);
  poke(this, clone_msg::kReqUpdate, &V::on_req_update);
  on<CLONE_HeldKeys>(this, clone_msg::kHeldKeys, &V::on_held_keys);
}

// ---------------------------------------------------------------- sending

uint32_t Vantrell_Handler::origin_or_new(uint32_t origin) { return origin ? origin : router_.new_origin(); }

int Vantrell_Handler::send_copied_bytes(uint16_t type, const void* body, size_t size) {
  return router_.key_copies().send(*this, type, body, size);
}

int Vantrell_Handler::send_key(uint32_t message, const Key& key, uint32_t origin) {
  return send_copied(clone_msg::kKey,
                     CLONE_Key::make(message, key.code(), key.second(), key.modifiers(), origin_or_new(origin)));
}

int Vantrell_Handler::send_hotstring(uint32_t message, const char* text, uint32_t origin) {
  return send_copied(clone_msg::kHotstring, CLONE_Hotstring::make(message, text, origin_or_new(origin)));
}

int Vantrell_Handler::send_mode(uint16_t mode, uint16_t state, uint32_t origin) {
  return send_body(clone_msg::kMode, CLONE_ShortPair::make(mode, state, origin_or_new(origin)));
}

int Vantrell_Handler::send_text_body(uint16_t type, uint32_t clone_id, uint32_t code, uint32_t a,
                                     uint32_t b, const char* text, uint32_t origin) {
  std::vector<uint8_t> bytes = CLONE_Command::build(clone_id, code, a, b, text, origin_or_new(origin));
  CLONE_Command* body = CLONE_Command::in(bytes);
  const size_t size = body->size();
  body_to_network(*body);
  return send(type, static_cast<int>(size), bytes.data());
}

int Vantrell_Handler::send_command(uint32_t clone_id, uint32_t code, uint32_t a, uint32_t b,
                                   const char* text, uint32_t origin) {
  return send_text_body(clone_msg::kCommand, clone_id, code, a, b, text, origin);
}

int Vantrell_Handler::send_update(uint32_t clone_id, uint32_t code, uint32_t a, uint32_t b,
                                  const char* text, uint32_t origin) {
  return send_text_body(clone_msg::kUpdate, clone_id, code, a, b, text, origin);
}

int Vantrell_Handler::send_rr_add_body(uint16_t type, uint32_t clone_id, uint32_t origin) {
  return send_body(type, CLONE_RoundRobin_Add::make(clone_id, origin_or_new(origin)));
}

int Vantrell_Handler::send_rr_added(uint32_t id, uint32_t origin) {
  return send_rr_add_body(clone_msg::kRrAdded, id, origin);
}
int Vantrell_Handler::send_rr_removed(uint32_t id, uint32_t origin) {
  return send_rr_add_body(clone_msg::kRrRemoved, id, origin);
}
int Vantrell_Handler::send_clone_removed(uint32_t id, uint32_t origin, uint16_t route_flags) {
  if (route_flags != 0 && !reads_route_flags()) return 0;
  CLONE_RoundRobin_Add body = CLONE_RoundRobin_Add::make(id, origin_or_new(origin));
  body.reserved = route_flags;
  return send_body(clone_msg::kCloneRemoved, body);
}

// A hotstring goes with its label: the PC that owns the window types it.
int Vantrell_Handler::send_rr_key(uint32_t message, const Key& key, uint32_t clone_id, uint32_t origin) {
  const char* label = key.hotstring() ? key.text().c_str() : nullptr;
  std::vector<uint8_t> bytes = CLONE_RoundRobin_Key::build(message, key.code(), key.second(), key.modifiers(),
                                                           clone_id, label, origin_or_new(origin));
  CLONE_RoundRobin_Key* body = CLONE_RoundRobin_Key::in(bytes);
  const size_t size = body->size();
  body_to_network(*body);
  return send_copied_bytes(clone_msg::kRrKey, bytes.data(), size);
}

int Vantrell_Handler::send_mouse(uint32_t message, uint32_t value, uint32_t point, uint16_t first,
                                  uint16_t second, uint32_t origin) {
  CLONE_Mouse b = CLONE_Mouse::make(message, value, point, first, second, origin_or_new(origin));
  body_to_network(b);
  if (message == winval::WM_MOUSEMOVE) {
    GateLock lock(state_gate_);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&b);
    pending_move_.assign(bytes, bytes + sizeof b);
    return 0;
  }
  return send(clone_msg::kMouse, static_cast<int>(sizeof b), &b);
}

void Vantrell_Handler::announce_pending_name() {
  {
    GateLock lock(state_gate_);
    if (!name_pending_ || ms_after(now(), next_name_at_) < 0) return;
  }
  announce_name();
}

void Vantrell_Handler::flush_mouse() {
  std::vector<uint8_t> body;
  {
    GateLock lock(state_gate_);
    body.swap(pending_move_);
  }
  if (!body.empty()) send(clone_msg::kMouse, static_cast<int>(body.size()), body.data());
}

void Vantrell_Handler::refresh_status() {
  KaLineStats& s = *stats();
  s.sample();
  char text[128];
  GroupSeal::Refusal why;
  if (router_.key_refusals().recent(address(), now(), &why)) {
    std::snprintf(text, sizeof text, "refused: %s\n", KeyRefusals::reason_text(why));
    status_line = text;
    return;
  }
  std::snprintf(text, sizeof text, "ping( %6.2lf ms )  %04.0lf( %04.0lf ) Bps\n",
                static_cast<double>(latency().value()), s.bytes_in_rate.value(), s.bytes_out_rate.value());
  status_line = text;
}

int Vantrell_Handler::announce_name() {
  const std::string name = core().settings().name.c_str();
  if (name.empty()) return 0;
  {
    GateLock lock(state_gate_);
    const uint32_t t = now();
    name_pending_ = name_sent_ && ms_after(t, next_name_at_) < 0;
    if (name_pending_) return 0;
    name_sent_ = true;
    next_name_at_ = t + kNameInterval;
  }
  return send_body(clone_msg::kPeerName, CLONE_Hotstring::make(0, name.c_str(), router_.new_origin()));
}

// ---------------------------------------------------------------- the link

// Only a token that taught the link the peer's id (a new link, or the peer's new run)
// brings an introduction: the handshake's third message, or a token said again, does not.
// On a link the peer opened, the introduction waits until the peer answered our token.
int Vantrell_Handler::on_token_exchange(CORE_TokenExchange* body) {
  const uint32_t known = address().remote_id;
  const int result = Ka_MessageHandler::on_token_exchange(body);
  if (address().remote_id == known || awaits_answer() || !router_.engine_attached()) return result;
  if (introductions_.ask(now())) introduce();
  return result;
}

// The peer that opened this link answered our token (which it can only have had
// once its own token taught us its id): it is there, and meets us.
void Vantrell_Handler::on_answered() {
  if (linked() && router_.engine_attached() && introductions_.ask(now())) introduce();
}

// Tells the new peer about every game window of this PC and the names of every
// clone, and asks for the names of its clones.
void Vantrell_Handler::introduce() {
  announce_clones();
  announce_name();
  send(clone_msg::kReqUpdate, 0, nullptr);
}

// The peer restarted and linked anew: the windows of its old link went with it.
void Vantrell_Handler::on_relinked() { let_go_of_link(); }

void Vantrell_Handler::answer_waiting() {
  if (closed() || !router_.engine_attached()) return;
  const uint32_t t = now();
  if (introductions_.due(t)) introduce();
  if (name_answers_.due(t)) send_clone_names();
}

// Besides this PC's own windows, the windows it reaches through its other links:
// a PC joining a group learns them all, whenever the group's links came up.
void Vantrell_Handler::announce_clones() {
  std::vector<uint32_t> local;
  core().clones().forEach([&](Clone& c) {
    auto* peerWindow = dynamic_cast<PeerWinClone*>(&c);
    if (c.localWindowClone() || (peerWindow && peerWindow->handler() != this)) local.push_back(c.id());
  });
  // Each announcement takes an id of its own: a run of consecutive ids would meet
  // the next ids this PC builds in the same millisecond, and peers would drop those.
  // A window left out of round robin is listed, then left out there too.
  RoundRobinMembers& members = core().roundRobinMembers();
  for (uint32_t id : local) {
    send_rr_added(id, 0);
    if (!members.contains(id)) send_rr_removed(id, 0);
  }
  send_clone_names();
}

// 220 with the display name of every clone in the list.
void Vantrell_Handler::send_clone_names() {
  std::vector<std::pair<uint32_t, std::string>> names;
  core().clones().forEach([&](Clone& c) {
    if (c.kind() == PeerRequest::kKind) return;  // a request of this PC's own, for its user only
    if (auto* w = dynamic_cast<WinClone*>(&c)) names.emplace_back(c.id(), w->displayName.c_str());
  });
  for (const auto& [id, name] : names) send_update(id, clone_cmd::kName, 0, 0, name.c_str(), 0);
}

void Vantrell_Handler::on_held_keys(CLONE_HeldKeys* b) {
  if (b && !closing() && router_.engine_attached()) held_report_.received(*b);
}

void Vantrell_Handler::on_req_update() {
  if (closed() || !router_.engine_attached()) return;
  if (name_answers_.ask(now())) send_clone_names();
}

void Vantrell_Handler::close() {
  if (!closing_.exchange(true)) let_go_of_link();
  Ka_MessageHandler::close();
}

// The windows reached through this link move to another link that leads to them;
// those it alone led to leave this PC's list, and the other peers are told.
void Vantrell_Handler::let_go_of_link() {
  if (!router_.engine_attached()) return;
  MutexGate* peers = router_.peer_lock();
  if (!peers) return;
  GateLock lock(*peers);
  for (uint32_t id : remote_clone_ids()) peer_routes::lose(router_, *this, id);
  // No key-up comes through here any more: what this link pressed goes up.
  core().keyRelease().linkClosed(address().local_id);
}

void Vantrell_Handler::end_by_user() {
  router_.refuse_peer(address());
  send_shutdown();
}

// ---------------------------------------------------------------- receipts

namespace {

// What a peer's key message may type into the games: keys going down and up, and no
// other window message (a close or a quit would reach every game).
bool key_message(uint32_t message) { return winval::is_key_down(message) || winval::is_key_up(message); }

// What the mouse messages from a peer may carry: mouse messages alone.
bool mouse_message(uint32_t message) { return message >= winval::WM_MOUSEMOVE && message <= winval::WM_MOUSEHWHEEL; }

}  // namespace

// A message that came without an origin cannot be told apart from its copies on
// other links: the PC it was sent to acts on it, and nobody passes it on (each PC
// it went to would give it an origin of its own, and the others would act twice).
void Vantrell_Handler::pass_on(uint32_t origin, const std::function<void(Vantrell_Handler&)>& f) {
  if (origin != 0) router_.for_each_peer(this, f);
}

template <typename M>
bool Vantrell_Handler::fresh(const M* body, bool heartbeat) {
  if (!body || !router_.engine_attached()) return false;
  if (heartbeat) core().texts().tickHeartbeat();
  return router_.first_sight(body->origin);
}

void Vantrell_Handler::on_clone_ping(CLONE_Ping* body) {
  if (!body || !router_.engine_attached()) return;
  core().texts().tickHeartbeat();
  send_body(clone_msg::kPingAck, CLONE_Ping::make(0, body->time));
}

void Vantrell_Handler::on_clone_ping_ack(CLONE_Ping* body) {
  if (body && router_.engine_attached()) core().texts().tickHeartbeat();
}

void Vantrell_Handler::on_key(CLONE_Key* b) {
  if (!b || !key_message(b->message) || !fresh(b, true)) return;
  const uint32_t origin = b->origin;
  const Key key = Key(b->code, b->second, b->modifiers);
  const uint32_t message = b->message;
  pass_on(origin, [&](Vantrell_Handler& h) { h.send_key(message, key, origin); });
  core().keyRelease().passedOn(address().local_id, message, key);
  if (!send_only()) core().keyBroadcast().deliverFromPeer(address().local_id, message, key);
}

void Vantrell_Handler::on_hotstring(CLONE_Hotstring* b) {
  if (!b || !key_message(b->message) || !fresh(b, true)) return;
  const uint32_t origin = b->origin;
  const std::string text(b->text_view());
  const uint32_t message = b->message;
  pass_on(origin, [&](Vantrell_Handler& h) { h.send_hotstring(message, text.c_str(), origin); });
  const Key hotstring(text.c_str());
  core().keyRelease().passedOn(address().local_id, message, hotstring);
  if (!send_only()) core().keyBroadcast().deliverFromPeer(address().local_id, message, hotstring);
}

void Vantrell_Handler::on_mode(CLONE_ShortPair* b) {
  if (!fresh(b, false)) return;
  const uint32_t origin = b->origin;
  const uint16_t mode = b->mode, state = b->state;
  pass_on(origin, [&](Vantrell_Handler& h) { h.send_mode(mode, state, origin); });
  if (send_only()) return;
  const bool on = state != 0;
  CentralCore& c = core();
  switch (mode) {
    case clone_mode::kOverride: c.setOverride(on, false); break;
    case clone_mode::kDoNotPass: c.setDnpSuspended(on, false); break;
    case clone_mode::kRoundRobin: c.setRrSuspended(on, false); break;
    case clone_mode::kKeymaps: c.setKeymapsSuspended(on, false); break;
    case clone_mode::kClickPassing: c.setClickPassing(on, false); break;
    default: break;
  }
}

// A command line launches programs here: only a PC with consent may send one, over
// a link whose handshake is done.
bool Vantrell_Handler::takes_command_line() {
  if (linked() && consented()) return true;
  refused_command_lines_.fetch_add(1);
  return false;
}

void Vantrell_Handler::on_command(CLONE_Command* b) {
  if (!b || (b->code == clone_cmd::kCommandLine && !takes_command_line())) return;
  if (!fresh(b, true)) return;
  const std::string text(b->text_view());
  const uint32_t id = b->clone_id, code = b->code, a = b->a, bb = b->b;
  const uint32_t origin = b->origin;
  const int r = core().runRemoteWindowCommand(id, static_cast<int32_t>(code), static_cast<int32_t>(a),
                                              static_cast<int32_t>(bb), text.c_str());
  if (r == 0 || code == clone_cmd::kCommandLine) return;
  pass_on(origin, [&](Vantrell_Handler& h) { h.send_command(id, code, a, bb, text.c_str(), origin); });
}

void Vantrell_Handler::on_update(CLONE_Command* b) {
  if (!fresh(b, true)) return;
  const std::string text(b->text_view());
  const uint32_t id = b->clone_id, code = b->code, a = b->a, bb = b->b;
  const uint32_t origin = b->origin;
  core().cloneRegistry().applyCloneUpdate(id, static_cast<int32_t>(code), static_cast<int32_t>(a), static_cast<int32_t>(bb),
                          text.c_str());
  pass_on(origin, [&](Vantrell_Handler& h) { h.send_update(id, code, a, bb, text.c_str(), origin); });
}

// Every link that announces a window leads to it, also when the announcement came
// through another link first (its origin was seen): that is how a window stays
// listed when one of several links to it closes.
void Vantrell_Handler::on_rr_added(CLONE_RoundRobin_Add* b) {
  if (!b || b->clone_id == 0 || !router_.engine_attached()) return;
  const uint32_t id = b->clone_id;
  const bool first = router_.first_sight(b->origin);
  const uint32_t origin = b->origin;
  CloneList& clones = core().clones();
  {
    GateLock lock(clones.gate());
    Clone* existing = clones.findById(id);
    // A window of this PC announced back to it stays ours.
    if (existing && !dynamic_cast<PeerWinClone*>(existing)) return;
    if (!existing && !room_for_peer_window(clones)) return;
    if (!remember_remote(id) || !first) return;
    if (!existing) {
      auto* clone = new PeerWinClone(core().cloneRegistry().context(), this, id);
      if (!clones.insert(clone)) delete clone;
    }
  }
  core().roundRobinMembers().add(id, false);
  pass_on(origin, [&](Vantrell_Handler& h) { h.send_rr_added(id, origin); });
}

// Under the clone list's gate: whether another PC's window may still be listed here.
bool Vantrell_Handler::room_for_peer_window(CloneList& clones) {
  size_t listed = 0;
  clones.forEach([&](Clone& c) { listed += c.kind() == PeerWinClone::kKind; });
  if (listed < kMaxPeerWindows) return true;
  refused_windows_.fetch_add(1);
  return false;
}

bool Vantrell_Handler::remember_remote(uint32_t id) {
  GateLock lock(state_gate_);
  if (remote_ids_.count(id)) return true;
  if (remote_ids_.size() >= kMaxRemoteWindows) {
    refused_windows_.fetch_add(1);
    return false;
  }
  remote_ids_.insert(id);
  return true;
}

bool Vantrell_Handler::knows_remote(uint32_t id) {
  GateLock lock(state_gate_);
  return remote_ids_.count(id) != 0;
}

bool Vantrell_Handler::forget_remote(uint32_t id) {
  GateLock lock(state_gate_);
  return remote_ids_.erase(id) != 0;
}

// 212, 214 and 219 share their steps: drop what was seen, act here, pass on with
// the same origin.
void Vantrell_Handler::on_announcement(CLONE_RoundRobin_Add* b, uint16_t type,
                                       const std::function<void(uint32_t)>& act) {
  if (!fresh(b, false)) return;
  const uint32_t id = b->clone_id;
  const uint32_t origin = b->origin;
  act(id);
  pass_on(origin, [&](Vantrell_Handler& h) { h.send_rr_add_body(type, id, origin); });
}

// Left out of round robin: the window stays listed (and a later 212 still removes it).
void Vantrell_Handler::on_rr_removed(CLONE_RoundRobin_Add* b) {
  on_announcement(b, clone_msg::kRrRemoved, [this](uint32_t id) {
    if (knows_remote(id)) core().roundRobinMembers().remove(id, false);
  });
}

// Gone from the group: every PC takes it off its list. A PC that only lost its way
// to the window says so to its neighbours alone, and it is not passed on.
// Only a link that announced the window may say it is gone; what another link says
// of it is not taken, and does not use up its origin, so the word of a link that
// leads to the window still counts when it comes.
void Vantrell_Handler::on_clone_removed(CLONE_RoundRobin_Add* b) {
  if (!b) return;
  if (b->reserved & (CLONE_RoundRobin_Add::kRouteLost | CLONE_RoundRobin_Add::kRouteProbe)) {
    on_route_news(b);
    return;
  }
  if (!knows_remote(b->clone_id)) return;
  on_announcement(b, clone_msg::kCloneRemoved, [this](uint32_t id) { peer_routes::forget(router_, id); });
}

// A PC that reaches the window only through this one says so (route lost), and a
// probe follows every PC's way to the window: it ends at the PC that owns it, and
// one that comes back here shows that this PC's way leads round in a circle.
void Vantrell_Handler::on_route_news(CLONE_RoundRobin_Add* b) {
  if (!router_.engine_attached()) return;
  const uint32_t id = b->clone_id, origin = b->origin;
  const bool probe = (b->reserved & CLONE_RoundRobin_Add::kRouteProbe) != 0;
  if (!router_.first_sight(origin)) {
    if (probe) peer_routes::circled(router_, id);
    return;
  }
  if (b->reserved & CLONE_RoundRobin_Add::kRouteLost) peer_routes::lose(router_, *this, id);
  if (probe && origin != 0) peer_routes::follow(router_, id, origin);
}

void Vantrell_Handler::on_rr_reset(CLONE_RoundRobin_Add* b) {
  on_announcement(b, clone_msg::kRrReset, [this](uint32_t) { core().roundRobin().reset(); });
}

// The PC that owns the window types the key; every other PC passes it on unchanged.
void Vantrell_Handler::on_rr_key(CLONE_RoundRobin_Key* b) {
  if (!b || !key_message(b->message) || !fresh(b, true)) return;
  const uint32_t id = b->clone_id, message = b->message;
  const uint32_t origin = b->origin;
  const std::string label(b->label_view());
  const bool hotstring = (b->second & Key::kHotstringBit) != 0 && !label.empty();
  const Key key = hotstring ? Key(label.c_str()) : Key(b->code, b->second, b->modifiers);
  RoundRobin& rr = core().roundRobin();
  if (send_only() ? rr.ownsWindow(id) : rr.typeRoundRobinKey(id, message, key) == 0) return;
  pass_on(origin, [&](Vantrell_Handler& h) { h.send_rr_key(message, key, id, origin); });
}

// Both mouse messages go on as 216; pointer moves wait for the next flush.
void Vantrell_Handler::pass_on_mouse(const CLONE_Mouse& m) {
  const uint32_t origin = m.origin;
  pass_on(origin, [&](Vantrell_Handler& h) {
    h.send_mouse(m.message, m.value, m.point, m.first_short, m.second_short, origin);
  });
}

// Mouse messages count only while this PC plays mouse input from peers.
bool Vantrell_Handler::mouse_shared() {
  const EngineModes& m = core().modes();
  return m.clickPassing || m.mouseCloning;
}

void Vantrell_Handler::on_mouse(CLONE_Mouse* b) {
  if (!b || !router_.engine_attached() || !mouse_message(b->message) || !mouse_shared()) return;
  CentralCore& c = core();
  if (!router_.first_sight(b->origin)) return;
  c.texts().tickHeartbeat();
  const CLONE_Mouse m = *b;
  pass_on_mouse(m);
  if (!send_only()) c.mouse()->applyRemote(0, m.message, m.value, m.point, m.first_short, m.second_short, 0);
}

// The point is in this PC's screen pixels; the system wants 0..65535 across the screen.
void Vantrell_Handler::on_pointer_move(CLONE_Mouse* b) {
  if (!b || !router_.engine_attached() || !mouse_shared() || !fresh(b, false)) return;
  CentralCore& c = core();
  c.texts().tickHeartbeat();
  const CLONE_Mouse m = *b;
  pass_on_mouse(m);
  Platform& p = c.platform();
  MouseInput(*p.input, *p.system).moveTo(m.x(), m.y());
}

void Vantrell_Handler::on_peer_name(CLONE_Hotstring* b) {
  if (!b || !router_.engine_attached()) return;
  const std::string name(b->text_view());
  {
    GateLock lock(state_gate_);
    if (ka_stricmp(name.c_str(), peer_name_.c_str()) == 0) return;
    peer_name_ = name.c_str();
  }
  rename_peer_clone(name);
}

void Vantrell_Handler::rename_peer_clone(const std::string& name) {
  CloneList& clones = core().clones();
  GateLock lock(clones.gate());
  clones.forEach([&](Clone& c) {
    auto* p = dynamic_cast<PeerClone*>(&c);
    if (p && p->handler() == this && c.kind() == PeerClone::kKind) {
      p->setPeerName(name);
      p->refreshWindowText();
    }
  });
}

std::string Vantrell_Handler::peer_name() {
  GateLock lock(state_gate_);
  return peer_name_.c_str();
}

std::vector<uint32_t> Vantrell_Handler::remote_clone_ids() {
  GateLock lock(state_gate_);
  return std::vector<uint32_t>(remote_ids_.begin(), remote_ids_.end());
}
