#include "net/UDP_Packet.h"

#include <cstring>

UDP_Packet::UDP_Packet(const PeerAddress& from, uint16_t local_port, const void* data, int length)
    : address(from), port(local_port) {
  if (length < 0 || !data) length = 0;
  if (length > INT16_MAX) length = INT16_MAX;
  this->length = static_cast<int16_t>(length);
  // Never an empty buffer: a packet without bytes would stop the worker.
  bytes.reset(new uint8_t[length > 0 ? static_cast<size_t>(length) : 1]());
  if (length > 0) std::memcpy(bytes.get(), data, static_cast<size_t>(length));
}

MessageHeader* UDP_Packet::header() {
  if (!bytes || length < static_cast<int>(MessageHeader::kSize)) return nullptr;
  return reinterpret_cast<MessageHeader*>(bytes.get());
}
