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
constexpr uint8_t kSenderMark[4] = {'K', 'S', 'i', 'd'};
constexpr size_t kHeaderSize = 12;

void put64(uint8_t* p, uint64_t v) {
  for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<uint8_t>(v);
}

uint64_t get64(const uint8_t* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

// The datagram of m opened bytes carries a sender's identity after it when its
// header (in network order) declares exactly the bytes before the identity.
bool carries_sender(const uint8_t* d, size_t m) {
  if (m < kHeaderSize + LinkSeal::kSenderSize || d[6] != 0x4E || d[7] != 0x4E) return false;
  const size_t declared = (static_cast<size_t>(d[10]) << 8) | d[11];
  const size_t datagram = m - LinkSeal::kSenderSize;
  return kHeaderSize + declared == datagram && std::memcmp(d + datagram, kSenderMark, sizeof kSenderMark) == 0;
}

}  // namespace

bool LinkSeal::looks_sealed(const uint8_t* data, size_t n) {
  return data && n >= kTagSize && std::memcmp(data, kTag, kTagSize) == 0;
}

bool LinkSeal::seal(const GroupKey& key, const Stamp& stamp, const uint8_t* data, size_t n,
                    std::vector<uint8_t>& out) {
  out.clear();
  if ((!data && n > 0) || !GroupKey::library_ready()) return false;
  const size_t trailer = stamp.sender != 0 ? kSenderSize : 0;
  out.resize(n + trailer + kOverhead);
  uint8_t* p = out.data();
  std::memcpy(p, kTag, kTagSize);
  randombytes_buf(p + kTagSize, kNonceSize);
  // The stamp and the datagram are laid out in place and encrypted where they lie.
  uint8_t* inner = p + kSealedAt;
  put64(inner, stamp.time_ms);
  put64(inner + 8, stamp.counter);
  if (n > 0) std::memcpy(inner + kStampSize, data, n);
  if (trailer) {
    std::memcpy(inner + kStampSize + n, kSenderMark, sizeof kSenderMark);
    put64(inner + kStampSize + n + sizeof kSenderMark, stamp.sender);
  }
  const size_t plain = kStampSize + n + trailer;
  unsigned long long sealed = 0;
  if (crypto_aead_xchacha20poly1305_ietf_encrypt(inner, &sealed, inner, plain, kTag, kTagSize, nullptr,
                                                 p + kTagSize, key.bytes().data()) != 0 ||
      sealed != plain + kMacSize) {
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
  size_t length = static_cast<size_t>(opened) - kStampSize;
  const uint8_t* datagram = inner + kStampSize;
  uint64_t sender = 0;
  if (carries_sender(datagram, length)) {
    length -= kSenderSize;
    sender = get64(datagram + length + sizeof kSenderMark);
  }
  if (stamp) {
    stamp->time_ms = get64(inner);
    stamp->counter = get64(inner + 8);
    stamp->sender = sender;
  }
  std::memmove(data, datagram, length);
  return static_cast<int>(length);
}
