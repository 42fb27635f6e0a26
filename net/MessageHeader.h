#pragma once
// The 12-byte header at the start of every datagram. Its fields travel in network
// byte order; the marker (WireOrder.h) says which order the header is in right now,
// so a conversion is done only when it is still due. A header with any other marker
// value is invalid and is never converted.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "net/WireOrder.h"

struct MessageHeader {
  static constexpr size_t kSize = 12;

  uint32_t link_id = 0;  // the receiver's id for the link, 0 when not known yet
  uint16_t reserved = 0;
  uint16_t marker = wire::kHostMarker;
  uint16_t type = 0;
  uint16_t length = 0;  // payload bytes after the header

  bool valid() const { return wire::order_of(marker) != wire::Order::Invalid; }
  bool in_host_order() const { return marker == wire::kHostMarker; }
  bool in_network_order() const { return marker == wire::kNetworkMarker; }

  // Both: true when the header is (now) in the asked order; false for an invalid
  // marker, which leaves the header untouched.
  bool to_host();
  bool to_network();
  // Flips every field but the marker, which reads the same in both orders.
  void swap_fields();

  // Copies the first 12 bytes of a datagram into *out; false when fewer arrived.
  static bool read(const void* data, size_t size, MessageHeader* out);
  // Writes the header's 12 bytes as they stand.
  void write(void* out) const { std::memcpy(out, this, kSize); }
};

static_assert(sizeof(MessageHeader) == MessageHeader::kSize, "the header is 12 bytes on the wire");
static_assert(offsetof(MessageHeader, marker) == 6, "marker at offset 6");
