#pragma once
// The UDP router: one socket bound to a local port, a receive thread that only copies
// datagrams into a queue, and a worker thread that runs the whole receive path (the
// message dispatch and its handlers). Handlers send through the router by a
// HandlerReqSendObserver bound to send().
//
// The worker's queue is bounded: while kMaxWaitingPackets datagrams wait, new ones
// are dropped and counted (dropped_packets()), so a flood cannot eat the memory.
// Datagrams that cannot be a message (shorter than a header, or with an invalid
// marker) are counted and never reach the dispatch.
//
// With a group key (seal().set_key) every datagram leaves sealed and only sealed
// ones that open with the key come in (GroupSeal); the others are counted and
// reported to seal_refused, on the worker thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/MsgArgs.h"
#include "foundation/MutexGate.h"
#include "foundation/Observers.h"
#include "foundation/SlimQueue.h"
#include "foundation/Thread.h"
#include "net/GroupSeal.h"
#include "net/KaLineStats.h"
#include "net/PeerAddress.h"
#include "net/UDP_Packet.h"

class KaTimer;
class Ka_MessageDispatch;
class Ka_MessageHandler;

class Ka_Router {
 public:
  // The receive thread and the worker own no windows: their hand-over stays within
  // the process.
  using PacketQueue = SlimQueue<UDP_Packet*>;

  static constexpr size_t kMaxWaitingPackets = 4096;
  static constexpr int kReceiveBufferSize = 10240;
  static constexpr uint16_t kInitialPort = 9000;
  static constexpr int kHistorySamples = 40;

  // No socket yet; starts the dispatch's tick on the timer (which may be null).
  explicit Ka_Router(KaTimer* timer);
  virtual ~Ka_Router();
  Ka_Router(const Ka_Router&) = delete;
  Ka_Router& operator=(const Ka_Router&) = delete;

  // A handler has closed: args [handler]. Its id goes on the recently-closed list
  // and the router's callbacks come off the handler.
  virtual int handler_closed(MsgArgs* args);
  // Sends length bytes to *address (a PeerAddress) and stores sendto's result (an
  // int, -1 without socket) into *result. Flags are ignored.
  virtual int send(uint16_t length, void* data, void* address, uint16_t flags, void* result);
  // Hands a dequeued packet to the dispatch (data present, length above 3). The
  // worker calls it only for packets with a whole, valid header.
  virtual int deliver(uint16_t port, UDP_Packet* packet, int16_t length, uint8_t* data);
  virtual void worker_loop(PacketQueue* queue);
  // Copies a datagram into a new packet and queues it for the worker; false when the
  // queue is full and the datagram was dropped.
  virtual bool enqueue(uint16_t port, const PeerAddress& address, int length, const uint8_t* data);
  virtual void port_opened(uint16_t port) { (void)port; }
  // Enters the core message names into the process-wide name table.
  virtual void register_names();
  virtual void idle_hook() {}
  virtual void receive_loop();
  virtual void port_closed(uint16_t port) { (void)port; }
  // A datagram from `from` was refused by the seals (worker thread).
  virtual void seal_refused(const PeerAddress& from, GroupSeal::Refusal why) { (void)from, (void)why; }

  // 0, -1 no socket, -2 the port cannot be bound (taken): the caller tries the next.
  int open(uint16_t port);
  void start();
  void stop();
  void close();
  bool is_open() const;
  bool is_stopped() const { return stopped_.load() != 0; }
  uint16_t port() const { return port_.load(); }

  // Makes h send through this router and report its closing here.
  void attach(Ka_MessageHandler* h);

  Ka_MessageDispatch* dispatch() { return dispatch_.get(); }
  KaLineStats& byte_stats() { return bytes_; }
  // The group key and what the seals refused.
  GroupSeal& seal() { return seal_; }
  KaLineStats& packet_stats() { return packets_; }

  // Datagrams dropped because the worker queue was full.
  uint32_t dropped_packets() const { return dropped_.load(); }
  // Datagrams that reached the worker but could not be a message (shorter than a
  // header, or an invalid marker); they never reach deliver.
  uint32_t malformed_packets() const { return malformed_.load(); }
  // Datagrams whose header declares more payload than arrived (passed on; the
  // dispatch clamps the length to what arrived).
  uint32_t short_payload_packets() const { return short_payload_.load(); }
  size_t waiting_packets() { return queue_.size(); }
  // Receives that ended in a failure other than a time-out, and the pauses the
  // receive thread took after one (only for a failure no other host can cause).
  uint32_t receive_failures() const { return receive_failures_.load(); }
  uint32_t receive_pauses() const { return receive_pauses_.load(); }

 protected:
  PacketQueue& queue() { return queue_; }

 private:
  // False when the packet must not reach deliver (counted).
  bool screen(UDP_Packet* packet);
  // False when the seals refuse the packet; a sealed one is opened in place.
  bool unseal(UDP_Packet* packet);
  void start_threads();
  void wake_receiver();
  void drain_queue();

  std::atomic<uint8_t> stopped_{1};
  Thread receiver_;
  Thread worker_;
  std::unique_ptr<Ka_MessageDispatch> dispatch_;
  std::atomic<intptr_t> socket_{-1};
  std::atomic<uint16_t> port_{kInitialPort};
  KaLineStats bytes_;
  KaLineStats packets_;
  GroupSeal seal_;
  PacketQueue queue_;
  MutexGate life_gate_;  // open/start/stop/close from several threads
  std::atomic<uint32_t> dropped_{0};
  std::atomic<uint32_t> malformed_{0};
  std::atomic<uint32_t> short_payload_{0};
  std::atomic<uint32_t> receive_failures_{0};
  std::atomic<uint32_t> receive_pauses_{0};
};

// The router's handlers answer in 16 bits, so its callback results are narrowed to a
// signed 16-bit value.
template <>
struct ObserverResult<Ka_Router> {
  static int apply(int r) { return static_cast<int16_t>(r); }
};
