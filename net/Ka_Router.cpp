#include "net/Ka_Router.h"

#include <cstdlib>
#include <vector>

#include "foundation/Observers.h"
#include "foundation/os/Os.h"
#include "net/HostAddress.h"
#include "net/INetSession.h"
#include "net/Ka_MessageDispatch.h"
#include "net/Ka_MessageHandler.h"
#include "net/MessageNames.h"
#include "net/UdpSocket.h"

namespace {

// A blocked receive returns this often to look at the stop flag, in case the
// wake-up datagram is lost (a full socket buffer under a flood drops it).
// A stop wakes the receive thread with a datagram of its own; the time-out is only a
// safety net (each one costs the receive thread four requests to Wine's server).
constexpr uint32_t kReceivePollMs = 1000;

const char kStopDatagram[5] = {'s', 't', 'o', 'p', '\0'};

UdpSocket::Handle handle_of(const std::atomic<intptr_t>& s) { return s.load(); }

}  // namespace

Ka_Router::Ka_Router(KaTimer* timer)
    : receiver_(new PokeObserver<Ka_Router>(this, &Ka_Router::receive_loop)),
      worker_(new UDPPacketObserver<Ka_Router, PacketQueue>(this, &Ka_Router::worker_loop, &queue_)),
      dispatch_(new Ka_MessageDispatch(timer)),
      bytes_("Ka_Router", timer, kHistorySamples),
      packets_("Ka_Router-pkt", timer, kHistorySamples) {
  receiver_.set_name("router receive");
  worker_.set_name("router worker");
  INetSession::instance();
  register_names();
  dispatch_->ensure_tick();
}

Ka_Router::~Ka_Router() {
  stop();
  close();
  drain_queue();
  // The dispatch goes while the statistics and the socket field still exist: its
  // handlers may still call send and handler_closed on their way out.
  dispatch_.reset();
}

int Ka_Router::handler_closed(MsgArgs* args) {
  auto* h = static_cast<Ka_MessageHandler*>(ka_observer::pointer_at(args, 0));
  if (!h) return -1;
  if (dispatch_) dispatch_->mark_closed(h->address().local_id);  // null while the router goes
  delete h->send_requests().remove_by_target(this);
  return 0;
}

int Ka_Router::send(uint16_t length, void* data, void* address, uint16_t flags, void* result) {
  (void)flags;
  if (!data || length == 0 || !address || !result) return -1;
  const UdpSocket::Handle s = handle_of(socket_);
  // Each sending thread seals into a buffer of its own.
  thread_local std::vector<uint8_t> envelope;
  size_t wire_n = 0;
  const uint8_t* wire = seal_.outgoing(static_cast<const uint8_t*>(data), length, envelope, &wire_n);
  int sent = s == UdpSocket::kNone || !wire
                 ? -1
                 : UdpSocket::send_to(s, wire, static_cast<int>(wire_n), *static_cast<PeerAddress*>(address));
  if (sent > 0) {
    bytes_.count_out(sent);
    packets_.count_packet_out();
  }
  // The sender hears of its own datagram's length when the whole envelope went.
  if (sent == static_cast<int>(wire_n)) sent = length;
  *static_cast<int*>(result) = sent;
  return sent;
}

int Ka_Router::deliver(uint16_t port, UDP_Packet* packet, int16_t length, uint8_t* data) {
  if (!packet || !data || length <= 3 || !dispatch_) return -1;
  return dispatch_->receive(port, packet->address, length, data, packet->sealed);
}

bool Ka_Router::screen(UDP_Packet* packet) {
  const MessageHeader* h = packet->header();
  if (!h || !h->valid()) {
    ++malformed_;
    return false;
  }
  MessageHeader copy = *h;
  copy.to_host();
  if (copy.length > packet->length - static_cast<int>(MessageHeader::kSize)) ++short_payload_;
  return true;
}

bool Ka_Router::unseal(UDP_Packet* packet) {
  GroupSeal::Refusal why;
  if (seal_.incoming(*packet, &why)) return true;
  seal_refused(packet->address, why);
  return false;
}

void Ka_Router::worker_loop(PacketQueue* queue) {
  kaos::sleep_ms(1);
  std::srand(kaos::time_ms());
  for (;;) {
    UDP_Packet* raw = nullptr;
    queue->pop_front(raw);
    std::unique_ptr<UDP_Packet> packet(raw);
    if (!packet || packet->is_stop_marker()) return;
    try {
      if (unseal(packet.get()) && screen(packet.get()))
        deliver(packet->port, packet.get(), packet->length, packet->data());
    } catch (...) {
      if (kaos::thread_exiting()) throw;
      // a packet whose delivery fails is dropped; the worker goes on
    }
  }
}

bool Ka_Router::enqueue(uint16_t port, const PeerAddress& address, int length, const uint8_t* data) {
  // Only the receive thread queues datagrams, so the size cannot grow between the
  // check and the push.
  if (queue_.size() >= kMaxWaitingPackets) {
    ++dropped_;
    return false;
  }
  auto* packet = new UDP_Packet(address, port, data, length);
  packet->arrived_ms = seal_.steady_now();
  queue_.push_back(packet);
  return true;
}

void Ka_Router::register_names() { MessageNames::instance().add_core_names(); }

void Ka_Router::receive_loop() {
  std::vector<uint8_t> buffer(kReceiveBufferSize);
  const PeerAddress self(HostAddress::local().c_str(), 0);
  while (!is_stopped()) {
    PeerAddress from;
    UdpSocket::Failure failure = UdpSocket::Failure::None;
    const int n = UdpSocket::receive_from(handle_of(socket_), buffer.data(), kReceiveBufferSize,
                                          &from, &failure);
    if (is_stopped()) break;
    if (n < 0) {
      if (failure == UdpSocket::Failure::Gone) break;
      if (failure == UdpSocket::Failure::TimedOut) continue;
      ++receive_failures_;
      UdpSocket::clear_error();
      // What another host can cause is passed over at once: a pause for each would
      // let a stream of them slow every receive. A failure of this PC's own does
      // not keep the thread spinning.
      if (failure != UdpSocket::Failure::Traffic) {
        ++receive_pauses_;
        kaos::sleep_ms(1);
      }
      continue;
    }
    // A peer on this PC is known by this PC's real address.
    if ((from.is_loopback() || from.is_any()) && !self.is_any()) from.ipv4_n = self.ipv4_n;
    if (n > 0) {
      bytes_.count_in(n);
      packets_.count_packet_in();
    }
    enqueue(port(), from, n, buffer.data());
  }
}

int Ka_Router::open(uint16_t port) {
  GateLock lock(life_gate_);
  if (is_open() && port == port_.load()) return 0;
  stop();
  close();
  const UdpSocket::Handle s = UdpSocket::open();
  if (s == UdpSocket::kNone) return -1;
  if (!UdpSocket::bind_any(s, port)) {
    UdpSocket::close(s);
    return -2;
  }
  UdpSocket::set_receive_timeout(s, kReceivePollMs);
  socket_ = s;
  port_ = port;
  port_opened(port);
  start();
  return 0;
}

void Ka_Router::start() {
  GateLock lock(life_gate_);
  if (!is_open() || receiver_.running() || worker_.running()) return;
  drain_queue();  // a stop marker left from an earlier stop would end the new worker
  stopped_ = 0;
  dispatch_->start();
  receiver_.start();
  worker_.start();
}

void Ka_Router::wake_receiver() {
  PeerAddress self("127.0.0.1", port());
  UdpSocket::send_to(handle_of(socket_), kStopDatagram, sizeof kStopDatagram, self);
}

void Ka_Router::stop() {
  GateLock lock(life_gate_);
  if (stopped_.exchange(1)) return;
  dispatch_->stop();
  port_closed(port());
  wake_receiver();
  queue_.push_back(new UDP_Packet());  // the stop marker, past the bound
  kaos::sleep_ms(1);
  receiver_.join();
  worker_.join();
  UdpSocket::close(socket_.exchange(UdpSocket::kNone));
}

void Ka_Router::close() {
  GateLock lock(life_gate_);
  if (!is_open()) return;
  stop();
  UdpSocket::close(socket_.exchange(UdpSocket::kNone));
}

bool Ka_Router::is_open() const { return socket_.load() != UdpSocket::kNone; }

void Ka_Router::attach(Ka_MessageHandler* h) {
  if (!h) return;
  h->send_requests().add(new HandlerReqSendObserver<Ka_Router>(this, &Ka_Router::send));
  h->closed_list().add(new Observer<Ka_Router>(this, &Ka_Router::handler_closed));
}

void Ka_Router::drain_queue() {
  queue_.clear([](UDP_Packet*& p) {
    delete p;
    p = nullptr;
  });
}
