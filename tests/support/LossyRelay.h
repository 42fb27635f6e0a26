#pragma once
// A poor link between two PCs of a test, on 127.0.0.1: a socket of its own that
// passes every datagram from one PC to the other and back, dropping a seeded share
// of them each way, as a lossy wireless link does (each datagram lost or not on its
// own draw). The first PC connects to the relay's port in place of the second's;
// the second sees the relay as the first.
//
// It notes every datagram (which way, when, its bytes, whether it was dropped), so a
// test can tell what went over the wire (and a measurement when each copy of a key
// came), and can send a noted one again.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "net/Ka_Router.h"
#include "net/MessageHeader.h"
#include "net/PeerAddress.h"
#include "net/UdpSocket.h"
#include "net/peers/CloneMessages.h"

class LossyRelay {
 public:
  enum Way { kForth = 0, kBack = 1 };  // from the first PC to the second, and back
  struct Datagram {
    Way way;
    std::chrono::steady_clock::time_point at;
    std::vector<uint8_t> bytes;
    bool dropped;
  };
  // Whether to drop a datagram besides the share lost (a test's own rule).
  using Rule = std::function<bool(Way, const std::vector<uint8_t>&)>;

  LossyRelay(int32_t first, int32_t second, uint32_t seed = 1)
      : ends_{static_cast<uint16_t>(first), static_cast<uint16_t>(second)}, draws_{std::mt19937(seed), std::mt19937(seed + 1)} {
    socket_ = UdpSocket::open();
    // A port the system chooses: none that a test running beside this one could take.
    if (UdpSocket::bind_any(socket_, 0)) port_ = UdpSocket::bound_port(socket_);
    UdpSocket::set_receive_timeout(socket_, 50);
    thread_ = std::thread([this] { run(); });
  }
  ~LossyRelay() {
    stop_ = true;
    thread_.join();
    UdpSocket::close(socket_);
  }
  LossyRelay(const LossyRelay&) = delete;
  LossyRelay& operator=(const LossyRelay&) = delete;

  // 0 when no port was free.
  uint16_t port() const { return port_; }

  // The share of the datagrams lost from now on, each way (0 none, 1 all).
  void setLoss(double forth, double back) {
    std::lock_guard<std::mutex> lock(mutex_);
    loss_[kForth] = forth;
    loss_[kBack] = back;
  }
  void setLoss(double both) { setLoss(both, both); }
  void setRule(Rule rule) {
    std::lock_guard<std::mutex> lock(mutex_);
    rule_ = std::move(rule);
  }

  std::vector<Datagram> seen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }
  size_t count(Way way, bool dropped) {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_[way][dropped ? 1 : 0];
  }
  // For the key, hotstring and round-robin key messages that came forth in plain
  // datagrams: how many ms after the first of its copies each further copy of a
  // message came, by copy (the first row: the second copy of each message).
  std::vector<std::vector<double>> copyDelays() {
    std::map<uint32_t, std::vector<std::chrono::steady_clock::time_point>> byOrigin;
    for (const Datagram& d : seen()) {
      const std::optional<uint32_t> origin = keyOrigin(d);
      if (origin) byOrigin[*origin].push_back(d.at);
    }
    std::vector<std::vector<double>> delays;
    for (const auto& [origin, times] : byOrigin) {
      if (delays.size() < times.size() - 1) delays.resize(times.size() - 1);
      for (size_t i = 1; i < times.size(); ++i)
        delays[i - 1].push_back(std::chrono::duration<double, std::milli>(times[i] - times[0]).count());
    }
    return delays;
  }

  // Sends bytes on as if they had come the given way.
  void resend(Way way, const std::vector<uint8_t>& bytes) { sendTo(ends_[1 - way], bytes); }

 private:
  static constexpr size_t kMaxNoted = 200000;

  // The message id of a plain key message that came forth (its body's origin).
  static std::optional<uint32_t> keyOrigin(const Datagram& d) {
    MessageHeader h;
    if (d.way != kForth || !MessageHeader::read(d.bytes.data(), d.bytes.size(), &h) || !h.to_host()) return {};
    if (h.type != clone_msg::kKey && h.type != clone_msg::kRrKey && h.type != clone_msg::kHotstring) return {};
    if (d.bytes.size() < MessageHeader::kSize + 8) return {};
    const uint8_t* o = d.bytes.data() + MessageHeader::kSize + 4;
    return (uint32_t{o[0]} << 24) | (uint32_t{o[1]} << 16) | (uint32_t{o[2]} << 8) | o[3];
  }

  void run() {
    std::vector<uint8_t> buffer(Ka_Router::kReceiveBufferSize);
    while (!stop_) {
      PeerAddress from;
      UdpSocket::Failure failure;
      const int n = UdpSocket::receive_from(socket_, buffer.data(), static_cast<int>(buffer.size()), &from, &failure);
      if (n <= 0) continue;
      const Way way = from.port() == ends_[kForth] ? kForth : kBack;
      std::vector<uint8_t> d(buffer.begin(), buffer.begin() + n);
      if (!drop(way, d)) sendTo(ends_[1 - way], d);
    }
  }

  bool drop(Way way, const std::vector<uint8_t>& d) {
    std::lock_guard<std::mutex> lock(mutex_);
    const bool lost = std::uniform_real_distribution<double>(0.0, 1.0)(draws_[way]) < loss_[way];
    const bool dropped = lost || (rule_ && rule_(way, d));
    ++counts_[way][dropped ? 1 : 0];
    if (seen_.size() < kMaxNoted) seen_.push_back({way, std::chrono::steady_clock::now(), d, dropped});
    return dropped;
  }

  void sendTo(uint16_t port, const std::vector<uint8_t>& d) {
    UdpSocket::send_to(socket_, d.data(), static_cast<int>(d.size()), PeerAddress("127.0.0.1", port));
  }

  const uint16_t ends_[2];
  UdpSocket::Handle socket_ = UdpSocket::kNone;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::mt19937 draws_[2];
  double loss_[2] = {0, 0};
  Rule rule_;
  size_t counts_[2][2] = {};
  std::vector<Datagram> seen_;
  std::thread thread_;  // last: it starts once everything above is made
};
