#pragma once
// Somebody else on the network who speaks the peer protocol: datagrams written byte
// by byte from the protocol's description (header, bodies, the link-id handshake),
// sent and heard with the system's own sockets, never through this program's
// classes, so that a test shows what a foreign program (an older version, or an
// attacker) can do. Everything goes to 127.0.0.1 only.
//
//   Speaker  a PC of its own on one port: links to a PC with the token exchange and
//            keeps everything it hears.
//   Relay    sits between a PC and the one it connects to, forwarding both ways and
//            recording every datagram (sealed envelopes stay as they are).
//   Sockets  any number of fresh ports that send a recording again.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/HandWrittenDatagram.h"

namespace outside {

using ::Bytes;
using ::get16;
using ::get32;
using ::put16;
using ::put32;

// Message types and window messages as the protocol numbers them.
constexpr uint16_t kPing64 = 55, kTokenExchange = 60, kKey = 207, kAdded = 211, kRemoved = 212, kRrKey = 213,
                   kCommand = 215, kMouse = 216, kMoveTo = 217, kHotstring = 218, kUpdate = 220, kNamesRequest = 221;
constexpr uint32_t kCommandLine = 110;  // the code of a 215 that runs commands on the PC
// The token exchange's reserved field, as this program's newer versions fill it: the
// sender reads the flags in a 212.
constexpr uint16_t kUnderstandsRouteFlags = 1;

// A datagram: link id, reserved 0, the byte-order marker, type, payload length, payload.
inline Bytes message(uint32_t link, uint16_t type, const Bytes& payload) {
  return hand_written_datagram(link, type, payload);
}

// Bodies: the marker, then the fields in their order.
inline Bytes body(uint16_t second_half, std::initializer_list<uint32_t> words) {
  Bytes b = {0x4E, 0x4E};
  put16(b, second_half);
  for (uint32_t w : words) put32(b, w);
  return b;
}
inline Bytes token_body(uint32_t token, uint16_t flags = 0) { return body(flags, {token}); }
inline Bytes key_body(uint32_t origin, uint32_t window_message, uint32_t code, uint32_t second = 0x00010001u,
                      uint32_t modifiers = 0) {
  return body(0, {origin, window_message, code, second, modifiers});
}
inline Bytes hotstring_body(uint32_t origin, uint32_t window_message, const std::string& text) {
  Bytes b = body(0, {origin, window_message});
  for (size_t i = 0; i < 32; ++i) b.push_back(i < text.size() && i < 31 ? static_cast<uint8_t>(text[i]) : 0);
  return b;
}
inline Bytes window_body(uint32_t origin, uint32_t clone_id, uint16_t flags = 0) {
  return body(flags, {origin, clone_id});
}
inline Bytes rr_key_body(uint32_t origin, uint32_t window_message, uint32_t code, uint32_t clone_id) {
  return body(0, {origin, window_message, code, 0x00010001u, 0, clone_id});
}
// 215 with code 110: text length with its NUL, origin, code, a, b, clone id 0, the text.
inline Bytes command_line_body(uint32_t origin, const std::string& text) {
  Bytes b = body(static_cast<uint16_t>(text.size() + 1), {origin, kCommandLine, 0, 0, 0});
  b.insert(b.end(), text.begin(), text.end());
  b.push_back(0);
  return b;
}
inline Bytes mouse_body(uint32_t origin, uint32_t window_message, uint32_t point) {
  Bytes b = body(0, {origin, window_message, 0, point});
  put16(b, 640);
  put16(b, 480);
  return b;
}

struct Heard {
  Bytes bytes;
  uint16_t from_port;
};

// One UDP socket on 127.0.0.1 at a port the system gives.
class Socket {
 public:
  Socket() : fd_(::socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in sa = address(0);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    timeval tv{0, 50000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    socklen_t len = sizeof sa;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
    port_ = ntohs(sa.sin_port);
  }
  ~Socket() { ::close(fd_); }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  uint16_t port() const { return port_; }
  void send(uint16_t to, const Bytes& b) {
    sockaddr_in sa = address(to);
    ::sendto(fd_, b.data(), b.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  }
  // The next datagram within about 50 ms (or only one that is there already).
  std::optional<Heard> receive(bool wait = true) {
    uint8_t buffer[65536];
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, wait ? 0 : MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0) return std::nullopt;
    return Heard{Bytes(buffer, buffer + n), ntohs(sa.sin_port)};
  }

 private:
  static sockaddr_in address(uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return sa;
  }
  int fd_;
  uint16_t port_ = 0;
};

// A thread that hands every datagram a socket hears to f until it ends.
class Listener {
 public:
  template <typename F>
  Listener(Socket& s, F f) : thread_([this, &s, f] {
      while (!stop_) {
        if (auto h = s.receive()) f(*h);
      }
    }) {}
  ~Listener() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A PC of its own: one socket, links made with the token exchange, everything heard kept.
class Speaker {
 public:
  explicit Speaker(uint16_t flags = 0) : flags_(flags), listener_(socket_, [this](const Heard& h) { keep(h); }) {}

  uint16_t port() const { return socket_.port(); }

  // The token exchange with the PC at `to`: our token out with link id 0, its token
  // back, ours again under its id. The PC's id for this link, 0 when none came.
  uint32_t link(uint16_t to, uint32_t token = 4242) {
    socket_.send(to, message(0, kTokenExchange, token_body(token, flags_)));
    for (int i = 0; i < 100; ++i) {
      for (const Heard& h : heard(to)) {
        if (h.bytes.size() >= 20 && get16(h.bytes, 8) == kTokenExchange) {
          const uint32_t theirs = get32(h.bytes, 16);
          std::lock_guard<std::mutex> lock(mutex_);
          links_.push_back({to, theirs});
          socket_.send(to, message(theirs, kTokenExchange, token_body(token, flags_)));
          return theirs;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }
  // A message over the link to `to` (link id 0 when there is none).
  void send(uint16_t to, uint16_t type, const Bytes& payload) { socket_.send(to, message(link_id(to), type, payload)); }
  // As a program that restarted on the same port: no link to the PC at `from`, and
  // nothing heard from it yet.
  void forget(uint16_t from) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(links_, [&](const auto& l) { return l.first == from; });
    std::erase_if(heard_, [&](const Heard& h) { return h.from_port == from; });
  }

  // What the PC at `from` sent us so far.
  std::vector<Heard> heard(uint16_t from) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Heard> out;
    for (const Heard& h : heard_)
      if (h.from_port == from) out.push_back(h);
    return out;
  }
  // Its messages of one type.
  std::vector<Bytes> heard(uint16_t from, uint16_t type) {
    std::vector<Bytes> out;
    for (const Heard& h : heard(from))
      if (h.bytes.size() >= 12 && get16(h.bytes, 8) == type) out.push_back(h.bytes);
    return out;
  }

 private:
  void keep(const Heard& h) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (heard_.size() < 100000) heard_.push_back(h);
  }
  uint32_t link_id(uint16_t to) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [port, id] : links_)
      if (port == to) return id;
    return 0;
  }

  uint16_t flags_;
  Socket socket_;
  std::mutex mutex_;
  std::vector<Heard> heard_;
  std::vector<std::pair<uint16_t, uint32_t>> links_;
  Listener listener_;
};

// Between a PC (the first to send to the relay) and the PC at `target`: forwards
// both ways and records what each side sent.
class Relay {
 public:
  explicit Relay(uint16_t target)
      : target_(target), listener_(socket_, [this](const Heard& h) { forward(h); }) {}

  uint16_t port() const { return socket_.port(); }
  std::vector<Bytes> from_client() {
    std::lock_guard<std::mutex> lock(mutex_);
    return from_client_;
  }
  std::vector<Bytes> from_target() {
    std::lock_guard<std::mutex> lock(mutex_);
    return from_target_;
  }
  // Sends bytes to the target from the relay's own port: the client's address there.
  void send_as_client(const Bytes& b) { socket_.send(target_, b); }

 private:
  void forward(const Heard& h) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (h.from_port == target_) {
      from_target_.push_back(h.bytes);
      if (client_) socket_.send(client_, h.bytes);
      return;
    }
    client_ = h.from_port;
    from_client_.push_back(h.bytes);
    socket_.send(target_, h.bytes);
  }

  uint16_t target_;
  uint16_t client_ = 0;
  Socket socket_;
  std::mutex mutex_;
  std::vector<Bytes> from_client_, from_target_;
  Listener listener_;
};

// n fresh ports, each a stranger of its own, that count what comes back to them.
class Crowd {
 public:
  explicit Crowd(size_t n) {
    for (size_t i = 0; i < n; ++i) sockets_.emplace_back(new Socket());
  }
  ~Crowd() {
    for (Socket* s : sockets_) delete s;
  }
  size_t size() const { return sockets_.size(); }
  void send_each(uint16_t to, const Bytes& b) {
    for (Socket* s : sockets_) s->send(to, b);
  }
  // Datagrams that came back to any of them and wait to be read.
  size_t answers() {
    size_t n = 0;
    for (Socket* s : sockets_)
      while (s->receive(false)) ++n;
    return n;
  }

 private:
  std::vector<Socket*> sockets_;
};

}  // namespace outside
