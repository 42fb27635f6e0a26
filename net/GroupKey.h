#pragma once
// The key a group of PCs seals its datagrams with, made from the text the user types
// on every PC of the group. The text goes through a password hash (Argon2id) with a
// fixed salt of this program, so the same text gives the same key on every PC, and
// guessing the text from a recorded datagram costs a memory-hard hash per guess. The
// limits keep the hash well under half a second on an ordinary PC; it runs once at
// start and again only when the text changes.
//
// The key bytes are wiped when the key goes.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class GroupKey {
 public:
  static constexpr size_t kSize = 32;
  using Bytes = std::array<uint8_t, kSize>;

  ~GroupKey();
  GroupKey(const GroupKey&) = delete;
  GroupKey& operator=(const GroupKey&) = delete;

  // The key for a group text; null for an empty text or when the hash cannot run
  // (no memory for it).
  static std::shared_ptr<const GroupKey> derive(const std::string& text);
  // A key nobody else has (never null): what a PC seals with when its text could not
  // be made into a key, so that it neither talks in clear nor takes anybody's datagrams.
  static std::shared_ptr<const GroupKey> unshared();

  const Bytes& bytes() const { return bytes_; }

  // Whether the crypto library could be started (it is started on first use).
  static bool library_ready();

 private:
  GroupKey() = default;

  Bytes bytes_{};
};
