// The rules every message body shares, checked for each body type from one table:
// the marker rule (converting twice is converting once; an invalid marker is
// refused and leaves the bytes alone), a body one byte short of its fixed part is
// refused, and random bytes of any length never crash a parser or make it read or
// write outside the bytes given (the sanitizer build watches that).

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>

#include "net/CoreMessages.h"
#include "net/peers/CloneMessages.h"
#include "tests/support/WireBytes.h"

namespace {

template <typename M>
bool parses(uint8_t* bytes, size_t n) {
  M* body = body_at<M>(bytes, n);
  if (body) expect_sound(*body, n);
  return body != nullptr;
}

// Applies a conversion `times` times to the body at the start of bytes.
template <typename M, bool (*Convert)(M&)>
Bytes converted(Bytes bytes, int times) {
  for (int i = 0; i < times; ++i) Convert(*reinterpret_cast<M*>(bytes.data()));
  return bytes;
}

template <typename M>
Bytes wire_of(M host) {
  body_to_network(host);
  return bytes_of(host);
}

Bytes command_wire() {
  Bytes bytes = CLONE_Command::build(9, clone_cmd::kRestore, 1, 2, "text", 3);
  body_to_network(*CLONE_Command::in(bytes));
  return bytes;
}

Bytes held_keys_wire() {
  Bytes bytes = CLONE_HeldKeys::build({'W', CLONE_HeldKeys::label_word("heal"), 0x10});
  body_to_network(*CLONE_HeldKeys::in(bytes));
  return bytes;
}

// The host-order copy that read_body() gives, or nothing.
template <typename M>
Bytes copied(const Bytes& bytes) {
  std::optional<M> body = read_body<M>(bytes.data(), bytes.size());
  return body ? bytes_of(*body) : Bytes{};
}

struct BodyKind {
  const char* name;
  size_t fixed;
  Bytes wire;  // a sample in network order
  bool (*parses)(uint8_t*, size_t);
  Bytes (*to_host)(Bytes, int);
  Bytes (*to_network)(Bytes, int);
  Bytes (*read_copy)(const Bytes&);
};

template <typename M>
BodyKind kind(const char* name, Bytes wire) {
  return {name, M::kFixedSize, std::move(wire), &parses<M>, &converted<M, body_to_host<M>>,
          &converted<M, body_to_network<M>>, &copied<M>};
}

const std::vector<BodyKind>& kinds() {
  static const std::vector<BodyKind> all = {
      kind<CORE_Ping>("CORE_Ping", wire_of(CORE_Ping::make(0x01020304))),
      kind<CORE_Ping64>("CORE_Ping64", wire_of(CORE_Ping64::make(0x0102030405060708ull))),
      kind<CORE_TokenExchange>("CORE_TokenExchange", wire_of(CORE_TokenExchange::make(4321))),
      kind<CLONE_Key>("CLONE_Key", wire_of(CLONE_Key::make(0x100, 0x70, 0x3B0001, 5, 77))),
      kind<CLONE_Hotstring>("CLONE_Hotstring", wire_of(CLONE_Hotstring::make(0x100, "Heal", 77))),
      kind<CLONE_Mouse>("CLONE_Mouse", wire_of(CLONE_Mouse::make(0x201, 1, 0x00200010, 3, 4, 77))),
      kind<CLONE_ShortPair>("CLONE_ShortPair", wire_of(CLONE_ShortPair::make(3, 1, 77))),
      kind<CLONE_Ping>("CLONE_Ping", wire_of(CLONE_Ping::make(0, 123456))),
      kind<CLONE_Command>("CLONE_Command", command_wire()),
      kind<CLONE_RoundRobin_Add>("CLONE_RoundRobin_Add", wire_of(CLONE_RoundRobin_Add::make(5, 77))),
      kind<CLONE_RoundRobin_Key>("CLONE_RoundRobin_Key",
                                 wire_of(CLONE_RoundRobin_Key::make(0x100, 0x31, 1, 0, 5, 77))),
      kind<CLONE_HeldKeys>("CLONE_HeldKeys", held_keys_wire()),
  };
  return all;
}

// An exact-size heap copy, so that any access past the end is caught.
std::unique_ptr<uint8_t[]> exact_copy(const uint8_t* bytes, size_t n) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[n ? n : 1]);
  if (n) std::memcpy(copy.get(), bytes, n);
  return copy;
}

}  // namespace

TEST(MessageBody, ConvertingTwiceIsConvertingOnce) {
  for (const BodyKind& k : kinds()) {
    SCOPED_TRACE(k.name);
    Bytes host = k.to_host(k.wire, 1);
    EXPECT_NE(host, k.wire);
    EXPECT_EQ(k.to_host(k.wire, 2), host);
    EXPECT_EQ(k.to_network(host, 1), k.wire);
    EXPECT_EQ(k.to_network(host, 2), k.wire);
    EXPECT_EQ(k.to_network(k.wire, 1), k.wire) << "a body already in network order stays";
  }
}

TEST(MessageBody, InvalidMarkerIsRefusedAndLeftAlone) {
  const uint16_t markers[] = {0x0000, 0x4E48, 0x484E, 0xFFFF, 0x4849};
  for (const BodyKind& k : kinds()) {
    for (uint16_t marker : markers) {
      SCOPED_TRACE(std::string(k.name) + " marker " + std::to_string(marker));
      Bytes bad = k.wire;
      std::memcpy(bad.data(), &marker, 2);
      Bytes received = bad;
      EXPECT_FALSE(k.parses(received.data(), received.size()));
      EXPECT_EQ(received, bad);
      EXPECT_EQ(k.to_host(bad, 1), bad);
      EXPECT_EQ(k.to_network(bad, 1), bad);
    }
  }
}

TEST(MessageBody, EveryBodyShortOfItsFixedPartIsRefused) {
  for (const BodyKind& k : kinds()) {
    SCOPED_TRACE(k.name);
    auto whole = exact_copy(k.wire.data(), k.fixed);
    EXPECT_TRUE(k.parses(whole.get(), k.fixed));
    for (size_t n = 0; n < k.fixed; ++n) {
      auto cut = exact_copy(k.wire.data(), n);
      EXPECT_FALSE(k.parses(cut.get(), n)) << "length " << n;
    }
  }
}

TEST(MessageBody, ReadingACopyLeavesTheBytesAlone) {
  for (const BodyKind& k : kinds()) {
    SCOPED_TRACE(k.name);
    const Bytes wire = k.wire;
    Bytes copy = k.read_copy(wire);
    EXPECT_EQ(wire, k.wire);
    Bytes host = k.to_host(wire, 1);
    host.resize(k.fixed);
    if (std::string(k.name) == "CLONE_Command" || std::string(k.name) == "CLONE_HeldKeys") {
      host[2] = host[3] = 0;  // a copy of the fixed part keeps no text, no list
    }
    EXPECT_EQ(copy, host);
    EXPECT_TRUE(k.read_copy(Bytes(wire.begin(), wire.begin() + k.fixed - 1)).empty());
  }
}

TEST(MessageBody, NullBytesAreRefused) {
  for (const BodyKind& k : kinds()) EXPECT_FALSE(k.parses(nullptr, 64)) << k.name;
}

// Random bytes, sometimes with a valid marker so that the field checks are reached,
// of lengths around every body size and up to past the longest command text.
TEST(MessageBody, RandomBytesNeverCrashAParser) {
  std::mt19937 rng(20261214);
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes buffer(1200);
  for (int round = 0; round < 3000; ++round) {
    size_t n = rng() % 4 == 0 ? rng() % buffer.size() : rng() % 64;
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(byte(rng));
    if (n >= 2 && rng() % 2) {
      uint16_t marker = rng() % 2 ? wire::kNetworkMarker : wire::kHostMarker;
      std::memcpy(buffer.data(), &marker, 2);
    }
    for (const BodyKind& k : kinds()) {
      auto copy = exact_copy(buffer.data(), n);
      bool accepted = k.parses(copy.get(), n);
      uint16_t marker = 0;
      if (n >= 2) std::memcpy(&marker, buffer.data(), 2);
      EXPECT_EQ(accepted, n >= k.fixed && wire::order_of(marker) != wire::Order::Invalid)
          << k.name << " length " << n;
    }
  }
}
