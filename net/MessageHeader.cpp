#include "net/MessageHeader.h"

#include "net/MessageBody.h"

void MessageHeader::swap_fields() {
  link_id = wire::flip32(link_id);
  reserved = wire::flip16(reserved);
  type = wire::flip16(type);
  length = wire::flip16(length);
}

// The same marker rules as a body's.
bool MessageHeader::to_host() { return body_to_host(*this); }

bool MessageHeader::to_network() { return body_to_network(*this); }

bool MessageHeader::read(const void* data, size_t size, MessageHeader* out) {
  if (!data || !out || size < kSize) return false;
  std::memcpy(out, data, kSize);
  return true;
}
