#pragma once
// Helpers for tests that compare message bodies with hand-written wire bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <type_traits>

#include "net/MessageBody.h"
#include "net/peers/CloneMessages.h"

using Bytes = std::vector<uint8_t>;

// The bytes of a body as they stand in memory.
template <typename M>
Bytes bytes_of(const M& body) {
  Bytes out(sizeof body);
  std::memcpy(out.data(), &body, sizeof body);
  return out;
}

// Both directions of one layout: the wire bytes read as the expected host-order
// body, and the host-order body converted for sending gives the wire bytes.
template <typename M>
void expect_wire_layout(const M& host, const Bytes& wire) {
  ASSERT_EQ(wire.size(), sizeof(M));
  Bytes received = wire;
  M* got = body_at<M>(received.data(), received.size());
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(received, bytes_of(host)) << "wire bytes read in host order";

  M sending = host;
  ASSERT_TRUE(body_to_network(sending));
  EXPECT_EQ(bytes_of(sending), wire) << "host body converted for the wire";
}

// A body's own promises after it was accepted from n received bytes.
template <typename M>
void expect_sound(const M& body, size_t n) {
  EXPECT_EQ(body.marker, wire::kHostMarker);
  if constexpr (std::is_same_v<M, CLONE_Command>) {
    EXPECT_LE(body.text_length, CLONE_Command::kMaxTextLength);
    EXPECT_LE(body.size(), n);
    if (body.text_length > 0) {
      EXPECT_LT(body.text_view().size(), body.text_length);
    }
  }
  if constexpr (std::is_same_v<M, CLONE_Hotstring>) {
    EXPECT_LE(body.text_view().size(), 31u);
  }
  if constexpr (std::is_same_v<M, CLONE_HeldKeys>) {
    EXPECT_LE(body.count, CLONE_HeldKeys::kMaxWords);
    EXPECT_LE(body.size(), n);
    body.lists(0);  // reads every word it keeps: inside the bytes
  }
}
