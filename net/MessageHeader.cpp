#include "MessageHeader.h"

namespace {

// The marker stays as it is: it reads the same in both orders.
void swap_fields(MessageHeader& h) {
  h.link_id = wire::flip32(h.link_id);
  h.reserved = wire::flip16(h.reserved);
  h.type = wire::flip16(h.type);
  h.length = wire::flip16(h.length);
}

}  // namespace

bool MessageHeader::to_host() {
  switch (wire::order_of(marker)) {
    case wire::Order::Host:
      return true;
    case wire::Order::Network:
      swap_fields(*this);
      marker = wire::kHostMarker;
      return true;
    default:
      return false;
  }
}

bool MessageHeader::to_network() {
  switch (wire::order_of(marker)) {
    case wire::Order::Network:
      return true;
    case wire::Order::Host:
      swap_fields(*this);
      marker = wire::kNetworkMarker;
      return true;
    default:
      return false;
  }
}

bool MessageHeader::read(const void* data, size_t size, MessageHeader* out) {
  if (!data || !out || size < kSize) return false;
  std::memcpy(out, data, kSize);
  return true;
}
