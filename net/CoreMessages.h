#pragma once
// The core messages that every message handler speaks: the two pings, the link-id
// handshake, shutdown and ignored. Bodies are packed wire layouts; the multi-byte
// fields are in network order on the wire (see MessageBody.h for conversions).

#include <cstddef>
#include <cstdint>

#include "net/MessageBody.h"
#include "net/WireOrder.h"

namespace core_msg {
constexpr uint16_t kPing = 51;           // CORE_Ping
constexpr uint16_t kPingAck = 52;        // CORE_Ping, echoing the time
constexpr uint16_t kIgnored = 53;        // no body; the receiver closes the link
constexpr uint16_t kShutdown = 54;       // no body; sent once when this side closes
constexpr uint16_t kPing64 = 55;         // CORE_Ping64
constexpr uint16_t kPing64Ack = 56;      // CORE_Ping64, echoing the counter
constexpr uint16_t kTokenExchange = 60;  // CORE_TokenExchange
}  // namespace core_msg

#pragma pack(push, 1)

// A millisecond-clock ping (51) or its answer (52).
struct CORE_Ping {
  static constexpr size_t kFixedSize = 8;
  uint16_t marker;
  uint16_t reserved;
  uint32_t time;  // the sender's millisecond clock

  static CORE_Ping make(uint32_t time);
  void swap_fields();
};

// A high-resolution ping (55) or its answer (56); the 64-bit counter travels as
// two 32-bit halves, each converted on its own.
struct CORE_Ping64 {
  static constexpr size_t kFixedSize = 12;
  uint16_t marker;
  uint16_t reserved;
  uint32_t high;
  uint32_t low;

  static CORE_Ping64 make(uint64_t counter);
  uint64_t counter() const { return (uint64_t{high} << 32) | low; }
  void swap_fields();
};

// The link-id handshake (60): the sender's own id for the link.
struct CORE_TokenExchange {
  static constexpr size_t kFixedSize = 8;
  uint16_t marker;
  uint16_t reserved;
  uint32_t token;

  static CORE_TokenExchange make(uint32_t token);
  void swap_fields();
};

#pragma pack(pop)

static_assert(sizeof(CORE_Ping) == 8 && offsetof(CORE_Ping, time) == 4);
static_assert(sizeof(CORE_Ping64) == 12 && offsetof(CORE_Ping64, high) == 4 &&
              offsetof(CORE_Ping64, low) == 8);
static_assert(sizeof(CORE_TokenExchange) == 8 && offsetof(CORE_TokenExchange, token) == 4);
