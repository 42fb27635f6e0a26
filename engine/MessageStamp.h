#pragma once
// The stamp handed with every key message to the peers (and the origin of every
// message this PC starts): the clock's millisecond, the calendar second and a
// counter, so that peers can tell a new message from one seen before.

#include <cstdint>

class ISystem;

class MessageStamp {
 public:
  static uint32_t next(ISystem& system);
};
