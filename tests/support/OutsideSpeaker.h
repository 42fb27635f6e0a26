#pragma once
// Another PC as the protocol's description has it, not as this program's classes
// make it: datagrams written byte by byte (the 12-byte header and the bodies in
// network order, each body with its marker), sent from a socket of its own to one
// port of 127.0.0.1, and what comes back read as bytes. The stranger of the tests
// that show what a datagram may and may not make a PC do, and an older PC.

#include <cstdint>
#include <string>
#include <vector>

#include "net/PeerAddress.h"
#include "net/UdpSocket.h"
#include "tests/support/DispatchTestKit.h"

class OutsideSpeaker {
 public:
  // Message types and codes as the protocol numbers them.
  static constexpr uint16_t kShutdown = 54, kPing64 = 55, kTokenExchange = 60;
  static constexpr uint16_t kRrAdded = 211, kCommand = 215, kKey = 207, kUpdate = 220, kNamesRequest = 221;
  static constexpr uint32_t kCommandLine = 110;
  static constexpr uint32_t kKeyDown = 0x100;

  // A socket on a port of its own, sending to 127.0.0.1:to.
  explicit OutsideSpeaker(uint16_t to) : socket_(UdpSocket::open()), to_("127.0.0.1", to) {
    UdpSocket::bind_any(socket_, 0);
    UdpSocket::set_receive_timeout(socket_, 50);
  }
  ~OutsideSpeaker() { UdpSocket::close(socket_); }
  OutsideSpeaker(const OutsideSpeaker&) = delete;
  OutsideSpeaker& operator=(const OutsideSpeaker&) = delete;

  uint16_t port() const { return UdpSocket::bound_port(socket_); }
  void send(const Bytes& datagram) {
    UdpSocket::send_to(socket_, datagram.data(), static_cast<int>(datagram.size()), to_);
  }

  // ---- datagrams (link: the receiver's id for the link, 0 when not known)
  static Bytes token_exchange(uint32_t link, uint32_t token) { return packet(link, kTokenExchange, body({token})); }
  static Bytes ping64(uint32_t link) { return packet(link, kPing64, body({1, 2})); }
  static Bytes names_request(uint32_t link) { return packet(link, kNamesRequest); }
  static Bytes shutdown(uint32_t link) { return packet(link, kShutdown); }
  // 207: origin, window message, the key's code, second number and modifier bits.
  static Bytes key(uint32_t link, uint32_t origin, uint32_t vk, uint32_t message = kKeyDown) {
    return packet(link, kKey, body({origin, message, vk, 0, 0}));
  }
  // 211: a game window of this PC, by its identifier.
  static Bytes window(uint32_t link, uint32_t origin, uint32_t id) { return packet(link, kRrAdded, body({origin, id})); }
  // 215 with code 110: marker, text length with its NUL, origin, code, a, b, clone id, text.
  static Bytes command_line(uint32_t link, uint32_t origin, const std::string& text) {
    Bytes b = {0x4E, 0x4E};
    put16(b, static_cast<uint16_t>(text.size() + 1));
    for (uint32_t w : {origin, kCommandLine, 0u, 0u, 0u}) put32(b, w);
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
    return packet(link, kCommand, b);
  }

  // ---- what came back
  // Every datagram that arrives until none has come for quiet_ms.
  std::vector<Bytes> collect(uint32_t quiet_ms = 300) {
    std::vector<Bytes> got;
    std::vector<uint8_t> buffer(10240);
    for (uint32_t silent = 0; silent < quiet_ms;) {
      PeerAddress from;
      UdpSocket::Failure failure = UdpSocket::Failure::None;
      const int n = UdpSocket::receive_from(socket_, buffer.data(), static_cast<int>(buffer.size()), &from, &failure);
      if (n < 0) {
        silent += 50;
        continue;
      }
      silent = 0;
      got.emplace_back(buffer.begin(), buffer.begin() + n);
    }
    return got;
  }

  static uint32_t word(const Bytes& b, size_t at) {
    return at + 4 <= b.size() ? (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3]
                              : 0;
  }
  static uint32_t link_of(const Bytes& b) { return word(b, 0); }
  static uint16_t type_of(const Bytes& b) { return b.size() >= 10 ? static_cast<uint16_t>((b[8] << 8) | b[9]) : 0; }
  // The token of a token-exchange (after the header, the body's marker and reserved bytes).
  static uint32_t token_of(const Bytes& b) { return word(b, 16); }
  static size_t count(const std::vector<Bytes>& got, uint16_t type) {
    size_t n = 0;
    for (const Bytes& b : got) n += type_of(b) == type;
    return n;
  }

 private:
  UdpSocket::Handle socket_;
  PeerAddress to_;
};
