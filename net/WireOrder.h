#pragma once
// Byte order on the wire and the 16-bit byte-order marker that every packet header
// and every message body carries. The two marker values read the same in either
// byte order, so the marker itself is never swapped; it only tells whether the
// fields around it still wait for a conversion.

#include <bit>
#include <cstdint>

namespace wire {

constexpr uint16_t kNetworkMarker = 0x4E4E;  // fields are in network (big-endian) order
constexpr uint16_t kHostMarker = 0x4848;     // fields are in this machine's order

enum class Order { Host, Network, Invalid };

constexpr Order order_of(uint16_t marker) {
  if (marker == kHostMarker) return Order::Host;
  if (marker == kNetworkMarker) return Order::Network;
  return Order::Invalid;
}

// Network order is big-endian: on a little-endian machine a conversion swaps the
// bytes, on a big-endian one it changes nothing. Either way it is its own inverse,
// so the same function serves both directions.
constexpr uint16_t flip16(uint16_t v) {
  if constexpr (std::endian::native == std::endian::big) return v;
  return static_cast<uint16_t>((v >> 8) | (v << 8));
}

constexpr uint32_t flip32(uint32_t v) {
  if constexpr (std::endian::native == std::endian::big) return v;
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

constexpr int32_t flip32(int32_t v) { return static_cast<int32_t>(flip32(static_cast<uint32_t>(v))); }
constexpr int16_t flip16(int16_t v) { return static_cast<int16_t>(flip16(static_cast<uint16_t>(v))); }

}  // namespace wire
