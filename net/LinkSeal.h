#pragma once
// The sealed envelope of a datagram between PCs that share a group key. The whole
// datagram (header and body) travels inside, encrypted and authenticated with
// XChaCha20-Poly1305 under a random nonce, together with the sender's time and a
// counter that the receiver uses to refuse replays (ReplayGuard):
//
//   offset  size  field
//   0       8     tag: FF 'K' 'a' 'S' 'e' 'a' 'l' 01 (authenticated, in clear)
//   8       24    nonce
//   32      8     sender's time, ms since 1970 UTC      } encrypted,
//   40      8     sender's counter                      } big-endian
//   48      n     the datagram                          }
//   48 + n  16    authentication tag
//
// Since this version the datagram inside is followed by the sender's identity, a
// random number each PC draws for its key, so that a receiver judges replays by who
// sealed the envelope rather than by the address it came from (which anybody can
// write on a datagram):
//
//   48 + n  4     'K' 'S' 'i' 'd'                       } encrypted too
//   52 + n  8     sender id, big-endian                 }
//
// Earlier versions read the datagram at offset 48 and never look past the length
// its header declares, so they take these envelopes as they took their own; an
// envelope from an earlier version has nothing after its datagram (its header's
// length accounts for every byte), and opens without a sender.
//
// The tag tells an envelope from a plain datagram at a glance: a plain one starts
// with a link id below 65536, and bytes 6 and 7 are never a header's byte-order
// marker, so a PC that knows nothing of seals drops an envelope as malformed.

#include <cstddef>
#include <cstdint>
#include <vector>

class GroupKey;

class LinkSeal {
 public:
  static constexpr size_t kTagSize = 8;
  static constexpr size_t kNonceSize = 24;
  static constexpr size_t kStampSize = 16;
  static constexpr size_t kMacSize = 16;
  static constexpr size_t kOverhead = kTagSize + kNonceSize + kStampSize + kMacSize;
  // What the sender's identity adds after the datagram.
  static constexpr size_t kSenderSize = 12;

  // When the sender sealed it, by its own clock, its counter and who it is (0: no
  // identity; an earlier version sealed it).
  struct Stamp {
    uint64_t time_ms = 0;
    uint64_t counter = 0;
    uint64_t sender = 0;
  };

  // Starts with the envelope's tag (and is long enough to hold it).
  static bool looks_sealed(const uint8_t* data, size_t n);

  // The envelope of n bytes into out; false (out empty) when sealing is impossible.
  // A stamp with a sender puts the identity after the datagram (data must then be a
  // whole datagram, header and payload, for a receiver to find it).
  static bool seal(const GroupKey& key, const Stamp& stamp, const uint8_t* data, size_t n,
                   std::vector<uint8_t>& out);

  // Opens the envelope in data[0, n) in place: on success the datagram stands at
  // data[0, result) and *stamp holds the sender's stamp (the identity taken off the
  // end when there is one). -1 when it does not open:
  // not an envelope, cut short, changed on the way, or sealed with another key.
  static int open(const GroupKey& key, uint8_t* data, size_t n, Stamp* stamp);
};
