#pragma once
// The small part of the sockets API the network layer uses, the same on every build:
// BSD sockets natively, Winsock 2.2 on Windows. Sockets are plain integers here,
// -1 when there is none.

#include <cstdint>
#include <string>

struct PeerAddress;

class UdpSocket {
 public:
  using Handle = intptr_t;
  static constexpr Handle kNone = -1;

  // How a receive ended when it returned no datagram. Traffic: something another
  // host can cause (a datagram larger than the buffer, the system's report of an
  // earlier send that found nobody), to be passed over at once.
  enum class Failure { None, Gone, TimedOut, Traffic, Other };

  // Winsock start-up and clean-up (nothing natively). startup stores the version the
  // system reports.
  static bool startup(uint16_t requested, uint16_t* reported);
  static void cleanup();

  // A UDP socket over IPv4, or kNone. On Windows the socket does not turn the
  // system's "port unreachable" for an earlier send into a failed receive.
  static Handle open();
  // Binds to every local address at the port; false when it cannot (port taken).
  static bool bind_any(Handle s, uint16_t port);
  // Lets a blocked receive return now and then, so that a lost wake-up datagram
  // cannot keep the receiving thread waiting for ever.
  static bool set_receive_timeout(Handle s, uint32_t ms);
  static void close(Handle s);

  // sendto's result: bytes sent, or a negative value.
  static int send_to(Handle s, const void* data, int length, const PeerAddress& to);
  // recvfrom's result: bytes received (>= 0) with *from filled, or -1 with *failure
  // telling why.
  static int receive_from(Handle s, void* buffer, int size, PeerAddress* from, Failure* failure);
  // The port the socket is bound to (host order), 0 when unknown.
  static uint16_t bound_port(Handle s);

  // The last error code of the calling thread, and clearing it.
  static int last_error();
  static void clear_error();

  // inet_addr: the address in network order, all bits set for a text it cannot read.
  static uint32_t parse_ipv4(const char* dotted);
  // The first IPv4 address of this host (gethostname, gethostbyname), or "".
  static std::string host_ipv4();
};
