#pragma once
// Datagrams of the peer protocol written byte by byte in network order, as its
// description gives them (a 12-byte header: link id, reserved 0, the byte-order
// marker, type, payload length; then the payload), with no class of the program's
// own: the dispatch tests and the outside speaker both write what arrives this way.

#include <cstddef>
#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}
inline void put32(Bytes& b, uint32_t v) {
  put16(b, v >> 16);
  put16(b, v & 0xFFFF);
}
inline uint16_t get16(const Bytes& b, size_t at) { return static_cast<uint16_t>((b[at] << 8) | b[at + 1]); }
inline uint32_t get32(const Bytes& b, size_t at) { return (uint32_t{get16(b, at)} << 16) | get16(b, at + 2); }

// The header, then the payload; declared < 0 declares the payload's real size.
inline Bytes hand_written_datagram(uint32_t link, uint16_t type, const Bytes& payload = {}, int declared = -1) {
  Bytes b;
  put32(b, link);
  put16(b, 0);
  b.push_back(0x4E);
  b.push_back(0x4E);
  put16(b, type);
  put16(b, static_cast<uint32_t>(declared < 0 ? payload.size() : static_cast<size_t>(declared)));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}
