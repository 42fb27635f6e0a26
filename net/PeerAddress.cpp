#include "net/PeerAddress.h"

#include <cstdio>
#include <cstring>

#include "net/UdpSocket.h"
#include "net/WireOrder.h"

PeerAddress::PeerAddress(const char* dotted, uint16_t port)
    : ipv4_n(UdpSocket::parse_ipv4(dotted)) {
  set_port(port);
}

PeerAddress PeerAddress::from_sockaddr(const void* sockaddr16) {
  PeerAddress a;
  if (!sockaddr16) return a;
  // Family first (2 bytes), then port and address, both already in network order.
  const auto* bytes = static_cast<const uint8_t*>(sockaddr16);
  std::memcpy(&a.port_n, bytes + 2, sizeof a.port_n);
  std::memcpy(&a.ipv4_n, bytes + 4, sizeof a.ipv4_n);
  return a;
}

uint16_t PeerAddress::port() const { return wire::flip16(port_n); }

void PeerAddress::set_port(uint16_t port) { port_n = wire::flip16(port); }

void PeerAddress::octets(uint8_t out[4]) const { std::memcpy(out, &ipv4_n, 4); }

void PeerAddress::set_octets(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  const uint8_t bytes[4] = {a, b, c, d};
  std::memcpy(&ipv4_n, bytes, 4);
}

std::string PeerAddress::dotted() const {
  uint8_t b[4];
  octets(b);
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
  return text;
}

bool PeerAddress::is_loopback() const {
  uint8_t b[4];
  octets(b);
  return b[0] == 127 && b[1] == 0 && b[2] == 0 && b[3] == 1;
}

bool PeerAddress::is_any() const { return ipv4_n == 0; }
