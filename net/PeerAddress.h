#pragma once
// The address of a peer (an IPv4 socket address laid out as the sockets API wants
// it) plus the two ids of the link: the one the peer gave it and the one we gave it.
// Two addresses name the same peer when port and IPv4 address match; the ids are
// not compared, so a packet from a known peer finds its link before ids are known.

#include <cstdint>
#include <string>

struct PeerAddress {
  static constexpr uint16_t kFamilyIPv4 = 2;  // AF_INET on every platform we build for

  // The socket address part: exactly 16 bytes, handed to sendto as it stands.
  uint16_t family = kFamilyIPv4;
  uint16_t port_n = 0;  // network byte order
  uint32_t ipv4_n = 0;  // network byte order
  uint8_t zero[8] = {};
  // The link's ids.
  uint32_t remote_id = 0;  // the peer's id for this link, 0 until learned
  uint32_t local_id = 0;   // our id for this link

  PeerAddress() = default;
  // From a dotted text (parsed as inet_addr does) and a host-order port.
  PeerAddress(const char* dotted, uint16_t port);
  // From a 16-byte IPv4 socket address as recvfrom fills it.
  static PeerAddress from_sockaddr(const void* sockaddr16);

  const void* sockaddr() const { return &family; }
  static constexpr int kSockaddrSize = 16;

  uint16_t port() const;  // host order
  void set_port(uint16_t port);
  // The four address bytes in wire order, e.g. {127, 0, 0, 1}.
  void octets(uint8_t out[4]) const;
  void set_octets(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
  // The dotted text as inet_ntoa gives it.
  std::string dotted() const;

  // One number for the peer (address and port, not the ids), to key tables by peer.
  uint64_t peer_key() const { return (static_cast<uint64_t>(ipv4_n) << 16) | port_n; }

  bool is_loopback() const;  // 127.0.0.1 exactly
  bool is_any() const;       // 0.0.0.0

  bool same_peer(const PeerAddress& other) const {
    return port_n == other.port_n && ipv4_n == other.ipv4_n;
  }
  bool operator==(const PeerAddress& other) const { return same_peer(other); }
  bool operator!=(const PeerAddress& other) const { return !same_peer(other); }
};

static_assert(sizeof(PeerAddress) == 24, "socket address (16) and two ids");
