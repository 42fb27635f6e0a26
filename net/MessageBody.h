#pragma once
// What every message body shares: the marker rule for converting a body between
// network and host order, and safe access to a body inside received bytes.
//
// A body type M is a packed struct that starts with `uint16_t marker` and gives
//   static constexpr size_t kFixedSize;   // bytes before any variable text
//   void swap_fields();                   // flips every field but the marker
// and, when it carries a text whose length it declares,
//   void fit(size_t available);           // clamps that length to the bytes there
// Conversions go through the marker, so converting twice is the same as once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "net/WireOrder.h"

// Converts a body to host order: a network-order body is flipped field by field and
// marked host; a host-order body stays as it is. False (and untouched) when the
// marker is neither.
template <typename M>
bool body_to_host(M& body) {
  switch (wire::order_of(body.marker)) {
    case wire::Order::Host:
      return true;
    case wire::Order::Network:
      body.swap_fields();
      body.marker = wire::kHostMarker;
      return true;
    default:
      return false;
  }
}

// The reverse, done by a sender just before the body goes into a packet.
template <typename M>
bool body_to_network(M& body) {
  switch (wire::order_of(body.marker)) {
    case wire::Order::Network:
      return true;
    case wire::Order::Host:
      body.swap_fields();
      body.marker = wire::kNetworkMarker;
      return true;
    default:
      return false;
  }
}

// The body at the start of `length` received bytes, converted to host order in
// place (and, for a body with text, its text length clamped to what arrived).
// Null, with the bytes untouched, when they are too few for the body's fixed part
// or the marker is invalid. Never reads or writes past bytes + length.
template <typename M>
M* body_at(void* bytes, size_t length) {
  if (!bytes || length < M::kFixedSize) return nullptr;
  uint16_t marker = 0;
  std::memcpy(&marker, bytes, sizeof marker);
  if (wire::order_of(marker) == wire::Order::Invalid) return nullptr;
  M* body = static_cast<M*>(bytes);
  body_to_host(*body);
  if constexpr (requires(M& m) { m.fit(size_t{}); }) body->fit(length);
  return body;
}

// A host-order copy of the fixed part of a body read from received bytes; nothing
// when the bytes are too few or the marker is invalid. The bytes are left as they
// are. A copy holds no text beyond the fixed part, so a declared text length comes
// out as 0; read such bodies in place with body_at().
template <typename M>
std::optional<M> read_body(const void* bytes, size_t length) {
  if (!bytes || length < sizeof(M)) return std::nullopt;
  M body;
  std::memcpy(&body, bytes, sizeof body);
  if (!body_to_host(body)) return std::nullopt;
  if constexpr (requires(M& m) { m.fit(size_t{}); }) body.fit(sizeof body);
  return body;
}
