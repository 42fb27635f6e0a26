#pragma once
// A received datagram waiting in a worker's queue: who sent it, on which local port it
// arrived, and an owned copy of its bytes. A packet without bytes tells the worker
// to stop; a received empty datagram still gets a (one-byte) buffer so that nobody
// outside can stop the worker.

#include <cstdint>
#include <memory>

#include "net/MessageHeader.h"
#include "net/PeerAddress.h"

struct UDP_Packet {
  PeerAddress address;
  int16_t length = 0;  // bytes that arrived
  uint16_t port = 0;   // local port it arrived on
  int64_t arrived_ms = 0;  // when it arrived, on the router's steady clock
  bool sealed = false;     // it came sealed with the group key (opened in place)
  std::unique_ptr<uint8_t[]> bytes;

  // The stop marker.
  UDP_Packet() = default;
  // A copy of length bytes (a negative length counts as 0).
  UDP_Packet(const PeerAddress& from, uint16_t local_port, const void* data, int length);

  bool is_stop_marker() const { return !bytes; }
  uint8_t* data() { return bytes.get(); }
  // The header in place, or null when fewer than 12 bytes arrived.
  MessageHeader* header();
};
