#pragma once
// Handlers, factories and packets for the dispatch tests: a handler that records the
// types it receives, a "wire" that records what handlers send instead of sending
// it, a factory for the process-wide registry, and packets written byte by byte in
// network order.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

#include "foundation/Callback.h"
#include "foundation/MsgArgs.h"
#include "foundation/Observers.h"
#include "net/Ka_MessageHandler.h"
#include "net/Ka_Router.h"
#include "net/MessageHeader.h"
#include "net/PeerAddress.h"
#include "tests/support/HandWrittenDatagram.h"

// A datagram: header in network order, then the payload; declared < 0 declares the
// payload's real size.
inline Bytes packet(uint32_t link, uint16_t type, const Bytes& payload = {}, int declared = -1) {
  return hand_written_datagram(link, type, payload, declared);
}

inline Bytes random_bytes(std::mt19937& rng, size_t n) {
  Bytes b(n);
  for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
  return b;
}

// A body of marker, two reserved bytes and the given 32-bit words.
inline Bytes body(std::initializer_list<uint32_t> words) {
  Bytes b = {0x4E, 0x4E, 0, 0};
  for (uint32_t w : words) put32(b, w);
  return b;
}

class TestHandler : public Ka_MessageHandler {
 public:
  TestHandler(const PeerAddress& peer, KaTimer* timer) : Ka_MessageHandler(peer, timer) {
    general().add(new Observer<TestHandler>(this, &TestHandler::seen));
  }
  const char* type_name() const override { return "test"; }

  std::vector<uint16_t> received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return types_;
  }
  bool got(uint16_t type) {
    for (uint16_t t : received())
      if (t == type) return true;
    return false;
  }

 private:
  int seen(MsgArgs* args) {
    auto* h = static_cast<MessageHeader*>(ka_observer::pointer_at(args, 0));
    std::lock_guard<std::mutex> lock(mutex_);
    if (h) types_.push_back(h->type);
    return 0;
  }

  std::mutex mutex_;
  std::vector<uint16_t> types_;
};

// Takes what handlers send and keeps the bytes; reports them as sent.
class Wire {
 public:
  void attach(Ka_MessageHandler* h) { h->send_requests().add(new Recorder(this)); }

  std::vector<Bytes> sent() {
    std::lock_guard<std::mutex> lock(mutex_);
    return sent_;
  }
  int count(uint16_t type) {
    int n = 0;
    for (const Bytes& b : sent())
      if (b.size() >= 10 && ((b[8] << 8) | b[9]) == type) ++n;
    return n;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_.clear();
  }

 private:
  class Recorder : public Callback {
   public:
    explicit Recorder(Wire* wire) : wire_(wire) {}
    int fire(MsgArgs* args) override {
      const int n = ka_observer::int_at(args, 0, 0);
      auto* data = static_cast<const uint8_t*>(ka_observer::pointer_at(args, 1));
      auto* result = static_cast<int*>(ka_observer::pointer_at(args, 4));
      if (!data || n <= 0 || !result) return 0;
      std::lock_guard<std::mutex> lock(wire_->mutex_);
      wire_->sent_.emplace_back(data, data + n);
      *result = n;
      return 0;
    }
    int poke() override { return 0; }

   private:
    Wire* wire_;
  };

  std::mutex mutex_;
  std::vector<Bytes> sent_;
};

// A registry factory: makes a TestHandler that sends through the router (or onto the
// wire) and registers its core messages.
class TestFactory : public Callback {
 public:
  TestFactory(Ka_Router* router, Wire* wire, KaTimer* timer = nullptr)
      : router_(router), wire_(wire), timer_(timer) {}
  int fire(MsgArgs* args) override {
    auto** slot = static_cast<Ka_MessageHandler**>(ka_observer::pointer_at(args, 0));
    auto* address = static_cast<PeerAddress*>(ka_observer::pointer_at(args, 1));
    if (!slot || !address) return 0;
    auto* h = new TestHandler(*address, timer_);
    if (router_) router_->attach(h);
    if (wire_) wire_->attach(h);
    h->register_handlers();
    *slot = h;
    ++made;
    return 0;
  }
  int poke() override { return 0; }

  std::atomic<int> made{0};

 private:
  Ka_Router* router_;
  Wire* wire_;
  KaTimer* timer_;
};
