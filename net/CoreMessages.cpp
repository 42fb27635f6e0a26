#include "net/CoreMessages.h"

using wire::flip32;

CORE_Ping CORE_Ping::make(uint32_t time) { return CORE_Ping{wire::kHostMarker, 0, time}; }

void CORE_Ping::swap_fields() {
  reserved = wire::flip16(reserved);
  time = flip32(time);
}

CORE_Ping64 CORE_Ping64::make(uint64_t counter) {
  return CORE_Ping64{wire::kHostMarker, 0, static_cast<uint32_t>(counter >> 32),
                     static_cast<uint32_t>(counter)};
}

void CORE_Ping64::swap_fields() {
  reserved = wire::flip16(reserved);
  high = flip32(high);
  low = flip32(low);
}

CORE_TokenExchange CORE_TokenExchange::make(uint32_t token) {
  return CORE_TokenExchange{wire::kHostMarker, 0, token};
}

void CORE_TokenExchange::swap_fields() {
  reserved = wire::flip16(reserved);
  token = flip32(token);
}
