#pragma once
// The program's end of a link to one peer PC. It speaks the clone messages: what
// arrives is applied to this PC's engine and passed on to every other peer (each
// message once, by its origin id), and the engine's keys, modes and clone news go
// out through the send_ operations. The peer's game windows enter the engine's
// clone list as PeerWinClones while the link lives.
//
// Receiving runs on the router's worker thread under the peer lock; senders hold
// the peer lock too (the router's peers take it), so a handler never goes away
// while it is in use.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/keys/Key.h"
#include "foundation/KaString.h"
#include "net/Ka_MessageHandler.h"
#include "net/MessageBody.h"
#include "net/peers/HeldKeysReport.h"
#include "net/peers/AnswerPace.h"
#include "net/peers/LinkColour.h"

class CentralCore;
class CloneList;
class IPeerRouter;
struct CLONE_Command;
struct CLONE_HeldKeys;
struct CLONE_Hotstring;
struct CLONE_Key;
struct CLONE_Mouse;
struct CLONE_Ping;
struct CLONE_RoundRobin_Add;
struct CLONE_RoundRobin_Key;
struct CLONE_ShortPair;

class Vantrell_Handler : public Ka_MessageHandler {
 public:
  static constexpr uint32_t kNameInterval = 2000;
  // Game windows one link may announce; the rest are refused (and counted).
  static constexpr size_t kMaxRemoteWindows = 256;
  // This PC introduces itself (its windows and names, after a token-exchange) and
  // answers a request for its clones' names (221) at most once in this long per link.
  static constexpr uint32_t kAnswerInterval = 1000;
  // Windows of other PCs this PC lists, all links together (a group has a few dozen);
  // announcements past it are refused and counted on the link that made them.
  static constexpr size_t kMaxPeerWindows = 400;

  Vantrell_Handler(IPeerRouter& router, const PeerAddress& peer, KaTimer* timer);
  ~Vantrell_Handler() override;

  int on_token_exchange(CORE_TokenExchange* body) override;
  void on_relinked() override;
  void on_answered() override;
  void register_handlers() override;
  const char* type_name() const override { return "Vantrell"; }
  void close() override;
  virtual int hook_d() { return 0; }

  // ---- sends (origin 0 takes a new message id); keys, hotstrings and round-robin
  // keys go more than once (KeyCopies)
  int send_key(uint32_t message, const Key& key, uint32_t origin);
  int send_hotstring(uint32_t message, const char* text, uint32_t origin);
  int send_mode(uint16_t mode, uint16_t state, uint32_t origin);
  int send_command(uint32_t clone_id, uint32_t code, uint32_t a, uint32_t b, const char* text,
                   uint32_t origin);
  int send_update(uint32_t clone_id, uint32_t code, uint32_t a, uint32_t b, const char* text,
                  uint32_t origin);
  int send_rr_added(uint32_t clone_id, uint32_t origin);
  int send_rr_removed(uint32_t clone_id, uint32_t origin);
  // With route flags (CLONE_RoundRobin_Add::kRouteLost, kRouteProbe): not "the
  // window is gone" but news of the ways to it; sent only to a PC that reads them
  // (earlier versions read every 212 as gone), to others nothing is sent.
  int send_clone_removed(uint32_t clone_id, uint32_t origin, uint16_t route_flags = 0);
  // What this PC says of itself in its token exchange.
  static constexpr uint16_t kReadsRouteFlags = 1;
  uint16_t features() const override { return kReadsRouteFlags; }
  bool reads_route_flags() const { return (peer_features() & kReadsRouteFlags) != 0; }
  int send_rr_key(uint32_t message, const Key& key, uint32_t clone_id, uint32_t origin);
  // 216; a pointer move is not sent but kept (replacing an older one) until the
  // next flush_mouse.
  int send_mouse(uint32_t message, uint32_t value, uint32_t point, uint16_t first, uint16_t second,
                 uint32_t origin);
  // The engine's station name (222), at most once every kNameInterval ms and only
  // while it is not empty. A name that comes sooner is sent by announce_pending_name
  // once the interval is over, so the peer never keeps an old name.
  int announce_name();
  void announce_pending_name();

  // ---- receipts (the NetMsgObservers call these with bodies in host order)
  void on_clone_ping(CLONE_Ping* body);
  void on_clone_ping_ack(CLONE_Ping* body);
  void on_key(CLONE_Key* body);
  void on_hotstring(CLONE_Hotstring* body);
  void on_mode(CLONE_ShortPair* body);
  void on_command(CLONE_Command* body);
  void on_update(CLONE_Command* body);
  void on_rr_added(CLONE_RoundRobin_Add* body);
  void on_rr_removed(CLONE_RoundRobin_Add* body);
  void on_clone_removed(CLONE_RoundRobin_Add* body);
  void on_route_news(CLONE_RoundRobin_Add* body);
  void on_rr_reset(CLONE_RoundRobin_Add* body);
  void on_rr_key(CLONE_RoundRobin_Key* body);
  void on_peer_name(CLONE_Hotstring* body);
  void on_mouse(CLONE_Mouse* body);
  void on_pointer_move(CLONE_Mouse* body);
  void on_req_update();
  void on_held_keys(CLONE_HeldKeys* body);
  void on_nothing() {}

  // ---- the router's 100 ms tick (on the timer thread, under the peer lock)
  // Sends the kept pointer move, if any.
  void flush_mouse();
  // Gives the answers that waited for their interval (kAnswerInterval).
  void answer_waiting();
  // Samples the link's traffic and rebuilds status_line: latency and bytes per second.
  void refresh_status();

  // While closing, the handler takes no more messages from the engine's broadcasts.
  bool closing() const { return closing_.load(); }
  std::string peer_name();
  std::vector<uint32_t> remote_clone_ids();
  // Whether this link announced the window; forgetting says whether it had.
  bool knows_remote(uint32_t id);
  bool forget_remote(uint32_t id);
  // Windows refused because this link had announced kMaxRemoteWindows already, or
  // this PC listed kMaxPeerWindows.
  uint64_t refused_windows() const { return refused_windows_.load(); }
  // Command lines (215 code 110) refused: the link is not linked, or its PC has no consent.
  uint64_t refused_command_lines() const { return refused_command_lines_.load(); }
  // The user removed this PC: the link ends, and the PC is refused until allowed again.
  void end_by_user();
  const LinkColour& colour() const { return colour_; }
  // What the link says of the keys held through it, both ways (the router ticks it).
  HeldKeysReport& held_keys_report() { return held_report_; }
  KaString status_line;

 private:
  CentralCore& core();
  bool send_only();
  int send_text_body(uint16_t type, uint32_t clone_id, uint32_t code, uint32_t a, uint32_t b,
                     const char* text, uint32_t origin);
  int send_rr_add_body(uint16_t type, uint32_t clone_id, uint32_t origin);
  void on_announcement(CLONE_RoundRobin_Add* body, uint16_t type, const std::function<void(uint32_t)>& act);
  uint32_t origin_or_new(uint32_t origin);
  // A key message: the body made in host order goes to network order, then with its copies.
  template <typename M>
  int send_copied(uint16_t type, M body) {
    body_to_network(body);
    return send_copied_bytes(type, &body, sizeof body);
  }
  int send_copied_bytes(uint16_t type, const void* body, size_t size);
  // A received message is handled when it has a body, the engine still listens and
  // its origin is new here; heartbeat first for the messages that count as one.
  template <typename M>
  bool fresh(const M* body, bool heartbeat);
  void pass_on_mouse(const CLONE_Mouse& m);
  // f for every other link, unless the message came without an origin.
  void pass_on(uint32_t origin, const std::function<void(Vantrell_Handler&)>& f);
  bool mouse_shared();
  bool room_for_peer_window(CloneList& clones);
  // Records a window announced through this link; false when the link is full.
  bool remember_remote(uint32_t id);
  void introduce();
  void announce_clones();
  void send_clone_names();
  // The windows the link led to and the keys it held, let go of (the link closes, or
  // the peer restarted).
  void let_go_of_link();
  bool takes_command_line();
  void rename_peer_clone(const std::string& name);

  IPeerRouter& router_;
  MutexGate state_gate_;  // remote ids, peer name
  std::unordered_set<uint32_t> remote_ids_;
  std::atomic<uint64_t> refused_windows_{0};
  std::atomic<uint64_t> refused_command_lines_{0};
  AnswerPace introductions_{kAnswerInterval};
  AnswerPace name_answers_{kAnswerInterval};
  KaString peer_name_;
  uint32_t next_name_at_ = 0;
  bool name_sent_ = false;
  bool name_pending_ = false;
  std::vector<uint8_t> pending_move_;  // a CLONE_Mouse body in network order, or empty
  LinkColour colour_;
  uint32_t created_;
  std::atomic<bool> closing_{false};
  HeldKeysReport held_report_{*this, router_};
};
