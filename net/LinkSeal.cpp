#include "net/LinkSeal.h"

#include <sodium.h>

#include <cstring>

#include "net/GroupKey.h"

namespace {

constexpr uint8_t kTag[LinkSeal::kTagSize] = {0xFF, 'K', 'a', 'S', 'e', 'a', 'l', 0x01};

static_assert(LinkSeal::kNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(LinkSeal::kMacSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(GroupKey::kSize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);

constexpr size_t kSealedAt = LinkSeal::kTagSize + LinkSeal::kNonceSize;

void put64(uint8_t* p, uint64_t v) {
  for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

uint64_t get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

bool LinkSeal::looks_sealed(const uint8_t* data, size_t n) {
  return data && n >= kTagSize && std::memcmp(data, kTag, kTagSize) == 0;
}

bool LinkSeal::seal(const GroupKey& key, const Stamp& stamp, const uint8_t* data, size_t n,
                    std::vector<uint8_t>& out) {
  out.clear();
  if ((!data && n > 0) || !GroupKey::library_ready()) return false;
  out.resize(n + kOverhead);
  uint8_t* p = out.data();
  std::memcpy(p, kTag, kTagSize);
  randombytes_buf(p + kTagSize, kNonceSize);
  // The stamp and the datagram are laid out in place and encrypted where they lie.
  uint8_t* inner = p + kSealedAt;
  put64(inner, stamp.time_ms);
  put64(inner + 8, stamp.counter);
  if (n > 0) std::memcpy(inner + kStampSize, data, n);
  unsigned long long sealed = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(inner, &sealed, inner, kStampSize + n, kTag, kTagSize,
                                                 nullptr, p + kTagSize, key.bytes().data()) != 0 ||
      sealed != kStampSize + n + kMacSize) {
    out.clear();
    return false;
  }
  return true;
}

int LinkSeal::open(const GroupKey& key, uint8_t* data, size_t n, Stamp* stamp) {
  if (!looks_sealed(data, n) || n < kOverhead || !GroupKey::library_ready()) return -1;
  uint8_t* inner = data + kSealedAt;
  unsigned long long opened = 0;
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(inner, &opened, nullptr, inner, n - kSealedAt, data, kTagSize,
                                                 data + kTagSize, key.bytes().data()) != 0 ||
      opened < kStampSize)
    return -1;
  if (stamp) {
    stamp->time_ms = get64(inner);
    stamp->counter = get64(inner + 8);
  }
  const size_t length = static_cast<size_t>(opened) - kStampSize;
  std::memmove(data, inner + kStampSize, length);
  return static_cast<int>(length);
}
