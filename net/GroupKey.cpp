#include "net/GroupKey.h"

#include <sodium.h>

namespace {

// The program's own salt: the same on every PC, so the same text makes the same key.
constexpr char kSalt[crypto_pwhash_SALTBYTES + 1] = "vantrell.group.1";
static_assert(sizeof kSalt - 1 == crypto_pwhash_SALTBYTES);

}  // namespace

bool GroupKey::library_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

GroupKey::~GroupKey() { sodium_memzero(bytes_.data(), bytes_.size()); }

std::shared_ptr<const GroupKey> GroupKey::derive(const std::string& text) {
  if (text.empty() || !library_ready()) return nullptr;
  std::shared_ptr<GroupKey> key(new GroupKey());
  if (crypto_pwhash(key->bytes_.data(), key->bytes_.size(), text.data(), text.size(),
                    reinterpret_cast<const unsigned char*>(kSalt), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                    crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return nullptr;
  return key;
}

std::shared_ptr<const GroupKey> GroupKey::unshared() {
  std::shared_ptr<GroupKey> key(new GroupKey());
  // Without the library nothing is sealed or opened with any key, so the zero key
  // left then is never used.
  if (library_ready()) randombytes_buf(key->bytes_.data(), key->bytes_.size());
  return key;
}
