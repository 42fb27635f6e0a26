#include "net/Ka_MessageHandler.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "foundation/MsClock.h"
#include "foundation/MsgArgs.h"
#include "foundation/Observers.h"
#include "foundation/os/Os.h"
#include "net/CoreMessages.h"
#include "net/KaLineStats.h"
#include "net/Ka_MessageLog.h"
#include "net/MessageBody.h"
#include "net/NetMsgObserver.h"

namespace {

// The largest payload a datagram of the router's receive buffer can carry.
constexpr int kMaxPayload = 10240 - static_cast<int>(MessageHeader::kSize);

// The core types whose callbacks a closing handler takes off its map.
constexpr uint16_t kCoreTypes[] = {Ka_MessageHandler::kPing,     Ka_MessageHandler::kPingAck,
                                   Ka_MessageHandler::kPing64,   Ka_MessageHandler::kPing64Ack,
                                   Ka_MessageHandler::kShutdown, Ka_MessageHandler::kIgnored};

}  // namespace

Ka_MessageHandler::Ka_MessageHandler(const PeerAddress& peer, KaTimer* timer)
    : callbacks_(this),
      general_(this),
      peer_(peer),
      stats_(std::make_unique<KaLineStats>("member", timer, kStatsSamples)),
      name_("unspecified"),
      send_requests_(this),
      closed_list_(this),
      clock_(&kaos::time_ms) {
  last_rx_ = clock_();
  next_ping_ = last_rx_ + ping_interval_;
}

Ka_MessageHandler::~Ka_MessageHandler() { stats_->stop(); }

// The link's times restart on the new clock, so that they compare with its readings.
void Ka_MessageHandler::set_clock(Clock clock) {
  clock_ = clock ? clock : &kaos::time_ms;
  refresh_rx();
}

uint64_t Ka_MessageHandler::hires_counter() {
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

uint64_t Ka_MessageHandler::hires_frequency() {
  using P = std::chrono::steady_clock::period;
  return static_cast<uint64_t>(P::den / P::num);
}

int Ka_MessageHandler::on_ping(CORE_Ping* body) { return body ? send_ping_ack(body->time) : 0; }

int Ka_MessageHandler::on_ping_ack(CORE_Ping* body) {
  if (body) latency_ = static_cast<int>(last_rx_.load() - body->time);
  return 0;
}

int Ka_MessageHandler::on_ping64(CORE_Ping64* body) { return body ? send_ping64_ack(body->low, body->high) : 0; }

int Ka_MessageHandler::on_ping64_ack(CORE_Ping64* body) {
  if (!body) return 0;
  // The echo is the peer's word: a forged counter must not make a nonsense latency
  // overflow, so the result is kept within an int of milliseconds.
  const int64_t ticks = static_cast<int64_t>(hires_counter() - body->counter());
  const double ms = static_cast<double>(ticks) * 1000.0 / static_cast<double>(hires_frequency());
  latency_ = static_cast<int>(std::clamp(ms, 0.0, 2147483647.0));
  return 0;
}

void Ka_MessageHandler::on_shutdown() {
  shutdown_received_ = 1;
  closed_ = 1;
}

int Ka_MessageHandler::on_token_exchange(CORE_TokenExchange* body) {
  if (body) peer_features_ = body->reserved;
  if (!body || body->token == 0 || body->token == peer_.remote_id) return 0;
  if (peer_.remote_id != 0) on_relinked();
  peer_.remote_id = body->token;
  return send_token();
}

int Ka_MessageHandler::tick(uint32_t now) {
  if (closed()) return -2;
  if (ms_after(now, last_rx_) > static_cast<int32_t>(timeout_.load())) {
    closed_ = 1;
    return -1;
  }
  if (ms_after(now, next_ping_) < 0 || !may_ping()) return 0;
  send_ping64();
  next_ping_ = now + ping_interval_;
  return 1;
}

int Ka_MessageHandler::accept(MessageHeader* packet, int length) {
  if (!packet) return -1;
  if (length < static_cast<int>(MessageHeader::kSize) || !packet->to_host()) return -2;
  return static_cast<int>(MessageHeader::kSize) + packet->length;
}

int Ka_MessageHandler::prepare(MessageHeader* packet) {
  if (!packet || !packet->valid()) return -2;
  const int n = static_cast<int>(MessageHeader::kSize) + (packet->in_host_order() ? packet->length
                                                                                   : wire::flip16(packet->length));
  packet->to_network();
  return n;
}

void Ka_MessageHandler::register_handlers() {
  using H = Ka_MessageHandler;
  callbacks_.list_for(kPing).add(new NetMsgObserver<H, CORE_Ping>(this, &H::on_ping));
  callbacks_.list_for(kPingAck).add(new NetMsgObserver<H, CORE_Ping>(this, &H::on_ping_ack));
  callbacks_.list_for(kPing64).add(new NetMsgObserver<H, CORE_Ping64>(this, &H::on_ping64));
  callbacks_.list_for(kPing64Ack).add(new NetMsgObserver<H, CORE_Ping64>(this, &H::on_ping64_ack));
  callbacks_.list_for(kShutdown).add(new PokeObserver<H>(this, &H::on_shutdown));
  callbacks_.list_for(kIgnored).add(new PokeObserver<H>(this, &H::on_shutdown));
  callbacks_.list_for(kTokenExchange).add(new NetMsgObserver<H, CORE_TokenExchange>(this, &H::on_token_exchange));
  refresh_rx();
}

void Ka_MessageHandler::remove_own_callbacks(uint16_t type) {
  MsgCB* list = callbacks_.find(type);
  if (!list) return;
  while (Callback* cb = list->remove_by_target(this)) delete cb;
}

void Ka_MessageHandler::close() {
  {
    GateLock lock(gate_);
    // Only the first close tells anybody: the owner and the dispatch may both close.
    if (close_done_) return;
    close_done_ = 1;
    if (!shutdown_sent() && !shutdown_received()) send_shutdown();
    closed_ = 1;
    for (uint16_t type : kCoreTypes) remove_own_callbacks(type);
  }
  MsgArgs args;
  args.add_pointer(this);
  closed_list_.fire(&args);
}

int Ka_MessageHandler::receive(MessageHeader* packet) {
  refresh_rx();
  GateLock lock(gate_);
  if (closed() || !packet) return 0;
  if (awaits_answer() && packet->link_id != 0 && packet->link_id == peer_.local_id) {
    awaits_answer_ = false;
    on_answered();
  }
  MsgArgs args;
  args.add_pointer(packet);
  callbacks_.monitor().fire(&args);
  if (MsgCB* list = callbacks_.find(packet->type)) list->fire(&args);
  general_.fire(&args);
  return 0;
}

int Ka_MessageHandler::send_ping() { return send_body(kPing, CORE_Ping::make(clock_())); }

int Ka_MessageHandler::send_ping_ack(uint32_t time) { return send_body(kPingAck, CORE_Ping::make(time)); }

int Ka_MessageHandler::send_ping64() { return send_body(kPing64, CORE_Ping64::make(hires_counter())); }

int Ka_MessageHandler::send_ping64_ack(uint32_t low, uint32_t high) {
  return send_body(kPing64Ack, CORE_Ping64::make((uint64_t{high} << 32) | low));
}

int Ka_MessageHandler::send_shutdown() {
  GateLock lock(gate_);
  if (shutdown_sent() || closed()) return 0;
  shutdown_sent_ = 1;
  closed_ = 1;
  return send(kShutdown, 0, nullptr);
}

CORE_TokenExchange Ka_MessageHandler::token_body() {
  CORE_TokenExchange body = CORE_TokenExchange::make(peer_.local_id);
  body.reserved = features();
  return body;
}

int Ka_MessageHandler::send_token() { return send_body(kTokenExchange, token_body()); }

int Ka_MessageHandler::send_token_unlinked() {
  CORE_TokenExchange body = token_body();
  body_to_network(body);
  return send_on_link(0, kTokenExchange, static_cast<int>(sizeof body), &body, 0);
}

int Ka_MessageHandler::send(uint16_t type, int length, const void* data, int16_t flags) {
  return send_on_link(peer_.remote_id, type, length, data, flags);
}

// What a link that awaits its peer's answer may send: one datagram for each the peer
// sent. Not even a shutdown: a peer that never showed it heard us has nothing to
// close, and the id it named may be a real link of the PC at that address.
bool Ka_MessageHandler::answers_handshake(uint16_t type) {
  return type == kTokenExchange || type == kPingAck || type == kPing64Ack;
}

int Ka_MessageHandler::send_on_link(uint32_t link_id, uint16_t type, int length, const void* data, int16_t flags) {
  if (length < 0 || length > kMaxPayload || (length > 0 && !data)) return 0;
  if (awaits_answer() && !answers_handshake(type)) return 0;
  std::vector<uint8_t> bytes(MessageHeader::kSize + static_cast<size_t>(length));
  MessageHeader header;
  header.link_id = link_id;
  header.type = type;
  header.length = static_cast<uint16_t>(length);
  header.write(bytes.data());
  if (length > 0) std::memcpy(bytes.data() + MessageHeader::kSize, data, static_cast<size_t>(length));
  auto* packet = reinterpret_cast<MessageHeader*>(bytes.data());
  Ka_MessageLog::log_packet(false, this, peer_, static_cast<int>(bytes.size()), type);

  int result = 0;
  const int n = prepare(packet);
  if (n > 0) {
    MsgArgs args;
    args.add_int(n).add_pointer(packet).add_pointer(&peer_).add_short(flags).add_pointer(&result);
    send_requests_.fire(&args);
  }
  if (result <= 0) return 0;
  stats_->count_out(result);
  stats_->count_packet_out();
  return result;
}

int Ka_MessageHandler::set_timeout(uint32_t ms, const char* name) {
  if (!name) return -1;
  timeout_ = std::max(ms, kMinTimeout);
  name_ = name;
  return 0;
}

void Ka_MessageHandler::drop() {
  stats_->stop();
  closed_ = 1;
}

void Ka_MessageHandler::refresh_rx() {
  const uint32_t now = clock_();
  last_rx_ = now;
  next_ping_ = now + ping_interval_;
}
