#pragma once
// The router's seals: with a group key every datagram goes out in a sealed envelope
// (LinkSeal) and only envelopes that open with the key, and are neither replays nor
// late (ReplayGuard), come in; without a key datagrams go and come plain, as they
// always did, and envelopes are refused. Refused datagrams are counted by reason and
// never reach the dispatch, so they make no handler.
//
// The key may change at any time (the user changes the group text); senders and the
// worker each take the key as it stands when they begin.
//
// Each key gets a random sender identity of this PC, sealed into every envelope, by
// which receivers tell replays (ReplayGuard); an envelope with this PC's own
// identity that comes back is refused. The sender's time in the stamp runs on this
// PC's steady clock from the wall clock's reading when the key was set, so a clock
// that is set back or forward meanwhile never makes this PC's datagrams look late.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "net/LinkSeal.h"
#include "net/ReplayGuard.h"

class GroupKey;
struct UDP_Packet;

class GroupSeal {
 public:
  enum class Refusal {
    NoKeyHere,    // an envelope, and this PC has no key
    NotSealed,    // a plain datagram, and this PC has a key
    DoesNotOpen,  // another key, or cut short or changed on the way
    Replayed,     // seen before
    Late,         // held back on its way for longer than the window
    Reflected,    // this PC's own envelope, sent back to it
    Crowded,      // a new sender while the replay table is full of live ones
  };
  static constexpr size_t kRefusals = 7;
  // The largest datagram that can be sealed: its envelope must still fit the
  // receiver's buffer.
  static constexpr size_t kMaxSealed = 10240 - LinkSeal::kOverhead - LinkSeal::kSenderSize;

  GroupSeal();

  // Null: no key (plain datagrams). A new key forgets what the old one let in.
  void set_key(std::shared_ptr<const GroupKey> key);
  bool keyed() const;

  // What goes on the wire for data[0, n): the data itself without a key, else its
  // envelope in `buffer`. Null (nothing may be sent) when it cannot be sealed.
  const uint8_t* outgoing(const uint8_t* data, size_t n, std::vector<uint8_t>& buffer, size_t* wire_n);

  // True when the packet may go on to the dispatch: a plain one without a key, or an
  // envelope opened in place (the packet then holds the datagram). False when it is
  // refused; it is counted and *why says why.
  bool incoming(UDP_Packet& packet, Refusal* why);

  uint32_t refused(Refusal why) const { return refused_[static_cast<size_t>(why)].load(); }
  uint32_t refused_total() const;

  // The clocks of the stamps: the sender's time (ms since 1970 UTC) and this PC's
  // steady clock for arrivals. Tests may set their own.
  using Clock = int64_t (*)();
  void set_clocks(Clock wall, Clock steady);
  int64_t steady_now() const { return steady_(); }
  static int64_t steady_ms();
  // This PC's identity under the current key (0 without a key).
  uint64_t sender_id() const { return sender_.load(); }

 private:
  std::shared_ptr<const GroupKey> key() const;
  bool refuse(Refusal why, Refusal* out);

  mutable std::mutex gate_;
  std::shared_ptr<const GroupKey> key_;
  // The time stamp sealed now: the wall clock at set_key plus the steady time since.
  uint64_t stamp_time() const;

  std::atomic<uint64_t> counter_{0};
  std::atomic<uint64_t> sender_{0};
  std::atomic<int64_t> wall_at_key_{0};
  std::atomic<int64_t> steady_at_key_{0};
  ReplayGuard replays_;
  std::array<std::atomic<uint32_t>, kRefusals> refused_{};
  Clock wall_;
  Clock steady_;
};
