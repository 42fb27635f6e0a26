#pragma once
// The stamp handed with every key message to the peers (and the origin of every
// message this PC starts): the clock's millisecond, the calendar second and a
// counter, so that peers can tell a new message from one seen before, mixed with a
// random number the process chose at its first stamp, so that two PCs stamping in
// the same millisecond do not make the same id. Never 0 (0 is "no id").

#include <cstdint>

class ISystem;

class MessageStamp {
 public:
  static uint32_t next(ISystem& system);
  // The clock part: (now mod 1000) << 7 | seconds << 17 | (n mod 100).
  static uint32_t compose(uint32_t now, int64_t seconds, uint32_t n);
};
