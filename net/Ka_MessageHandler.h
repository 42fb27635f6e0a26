#pragma once
// One peer's end of a link: its address and the two link ids, keep-alive and
// latency, traffic statistics, and a table of callbacks by message type.
//
// The router registers its send callback on send_requests() (fired with
// [bytes as int, pointer to the packet, pointer to the peer address, flags as short,
// pointer to the int result]) and its handler_closed callback on closed_list()
// (fired with [pointer to the handler]). Received packets reach receive() through
// the dispatch, already in host order in their header; callbacks registered with
// callbacks().list_for(type) get [pointer to the packet (MessageHeader*)].

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/CallbackMap.h"
#include "foundation/KaNumeric.h"
#include "foundation/KaString.h"
#include "foundation/MsgCB.h"
#include "foundation/MutexGate.h"
#include "net/CoreMessages.h"
#include "net/MessageHeader.h"
#include "net/PeerAddress.h"

class KaLineStats;
class KaTimer;
struct CORE_Ping;
struct CORE_Ping64;
struct CORE_TokenExchange;

class Ka_MessageHandler {
 public:
  // The millisecond clock the handler reads (timeGetTime unless a test sets another).
  using Clock = uint32_t (*)();

  static constexpr uint32_t kDefaultTimeout = 15000;
  static constexpr uint32_t kMinTimeout = 500;
  static constexpr uint32_t kPingInterval = 3000;
  static constexpr int kStatsSamples = 40;

  // The statistics sample on timer when one is given.
  Ka_MessageHandler(const PeerAddress& peer, KaTimer* timer);
  virtual ~Ka_MessageHandler();
  Ka_MessageHandler(const Ka_MessageHandler&) = delete;
  Ka_MessageHandler& operator=(const Ka_MessageHandler&) = delete;

  virtual bool may_ping() { return true; }
  virtual int on_ping(CORE_Ping* body);
  virtual int on_ping_ack(CORE_Ping* body);
  virtual int on_ping64(CORE_Ping64* body);
  virtual int on_ping64_ack(CORE_Ping64* body);
  virtual int ping_now() { return send_ping64(); }
  virtual void on_shutdown();
  // Learns the peer's id for the link and answers with ours. A new token from the
  // peer of a link that has one means the peer made a new link to us (it restarted):
  // the link takes the new id, lets go of what the old one carried (on_relinked) and
  // answers with its own id, which stays, so the peer never sees ours change.
  virtual int on_token_exchange(CORE_TokenExchange* body);
  // The peer's old link is gone (a new token came): what it carried is stale.
  virtual void on_relinked() {}
  // A link a peer opened (its first datagram came with link id 0) sends nothing but
  // its token and answers to pings until a datagram comes back under this
  // link's own id, which only a peer that received our token can write: so a
  // recorded or forged first datagram, whatever address it names, brings back one
  // token and no introduction, keys or keep-alives.
  void await_answer() { awaits_answer_ = true; }
  bool awaits_answer() const { return awaits_answer_.load(); }
  // The peer has shown that it heard our token (called once, under the gate).
  virtual void on_answered() {}

  // -2 closed, -1 dead (now closed), 1 a ping went out, 0 otherwise.
  virtual int tick(uint32_t now);

  // 12 + payload length after converting the header to host order; -2 for an
  // invalid header (or fewer than 12 bytes), -1 without packet.
  virtual int accept(MessageHeader* packet, int length);
  // 12 + payload length, then the header goes to network order; -2 when invalid.
  virtual int prepare(MessageHeader* packet);

  virtual void register_handlers();
  virtual const char* type_name() const = 0;
  virtual void close();
  // 0; a closed handler takes nothing.
  virtual int receive(MessageHeader* packet);

  virtual int send_ping();
  virtual int send_ping_ack(uint32_t time);
  virtual int send_ping64();
  virtual int send_ping64_ack(uint32_t low, uint32_t high);
  // Sends "shutdown" at most once, and never on a closed link.
  virtual int send_shutdown();
  virtual int send_token();
  // The token with link id 0, as on a new link, to a peer this link may know no more.
  int send_token_unlinked();
  // What this side says of itself in its token exchange: bits in the exchange's
  // reserved field, which earlier versions send as 0 and never read.
  virtual uint16_t features() const { return 0; }
  // What the peer said of itself in its latest token exchange (0: nothing, or an
  // earlier version).
  uint16_t peer_features() const { return peer_features_.load(); }
  virtual int hook_a() { return -1; }
  // Bytes sent, 0 when nothing went out. data may be null only when length is 0.
  virtual int send(uint16_t type, int length, const void* data, int16_t flags = 0);
  // timeout := max(ms, 500); -1 (nothing changes) without name.
  virtual int set_timeout(uint32_t ms, const char* name);
  // Closed at once, silently: no "shutdown", no closed-list notification.
  virtual void drop();
  virtual int hook_b() { return 0; }
  virtual int hook_c() { return 0; }

  CallbackMap& callbacks() { return callbacks_; }
  // Notified after the type's own list, with the same arguments.
  MsgCB& general() { return general_; }
  MsgCB& send_requests() { return send_requests_; }
  MsgCB& closed_list() { return closed_list_; }
  MutexGate& gate() { return gate_; }

  PeerAddress& address() { return peer_; }
  const PeerAddress& address() const { return peer_; }
  KaLineStats* stats() { return stats_.get(); }
  KaNumeric<int, FmtLong>& latency() { return latency_; }
  KaString& name() { return name_; }

  bool closed() const { return closed_.load() != 0; }
  // Whether the PC of this link has consent (this PC connected to it, it is on this
  // machine, proved the group key or the user allowed it), not only an open door.
  bool consented() const { return consented_.load(); }
  void set_consented(bool on) { consented_ = on; }
  // Both ends know each other's id for the link (the token-exchange is done).
  bool linked() const { return peer_.remote_id != 0; }
  bool shutdown_sent() const { return shutdown_sent_.load() != 0; }
  bool shutdown_received() const { return shutdown_received_.load() != 0; }
  uint32_t timeout() const { return timeout_.load(); }
  uint32_t last_rx() const { return last_rx_.load(); }
  uint32_t next_ping() const { return next_ping_.load(); }

  void set_clock(Clock clock);
  uint32_t now() const { return clock_(); }

  // The current high-resolution counter and its ticks per second.
  static uint64_t hires_counter();
  static uint64_t hires_frequency();

  static constexpr uint16_t kPing = core_msg::kPing;
  static constexpr uint16_t kPingAck = core_msg::kPingAck;
  static constexpr uint16_t kIgnored = core_msg::kIgnored;
  static constexpr uint16_t kShutdown = core_msg::kShutdown;
  static constexpr uint16_t kPing64 = core_msg::kPing64;
  static constexpr uint16_t kPing64Ack = core_msg::kPing64Ack;
  static constexpr uint16_t kTokenExchange = core_msg::kTokenExchange;

 protected:
  // Sends a body made in host order: converted to network order on the way.
  template <typename M>
  int send_body(uint16_t type, M body) {
    body_to_network(body);
    return send(type, static_cast<int>(sizeof body), &body);
  }
  void mark_closed() { closed_ = 1; }
  // Takes this handler's own callbacks for type off the map and destroys them.
  void remove_own_callbacks(uint16_t type);

 private:
  void refresh_rx();
  // Our token for the link, with what this side says of itself.
  CORE_TokenExchange token_body();
  static bool answers_handshake(uint16_t type);
  int send_on_link(uint32_t link_id, uint16_t type, int length, const void* data, int16_t flags);

  CallbackMap callbacks_;
  MsgCB general_;
  PeerAddress peer_;
  std::unique_ptr<KaLineStats> stats_;
  KaNumeric<int, FmtLong> latency_;
  KaString name_;
  std::atomic<uint8_t> closed_{0};
  std::atomic<uint8_t> shutdown_sent_{0};
  std::atomic<uint8_t> shutdown_received_{0};
  std::atomic<bool> consented_{false};
  std::atomic<bool> awaits_answer_{false};
  uint8_t close_done_ = 0;
  MsgCB send_requests_;
  MsgCB closed_list_;
  MutexGate gate_;
  Clock clock_;
  std::atomic<uint32_t> last_rx_{0};
  std::atomic<uint32_t> timeout_{kDefaultTimeout};
  uint32_t ping_interval_ = kPingInterval;
  std::atomic<uint32_t> next_ping_{0};
  std::atomic<uint16_t> peer_features_{0};
};
