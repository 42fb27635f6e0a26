#pragma once
// Peers whose datagrams were refused for their group key: one that has none while
// this PC has one, one whose envelopes this PC cannot open (another key), or one that
// seals while this PC has no key. The status line tells the user, at most once every
// kReportEveryMs for one peer and once every kQuietMs in all, so a stream of refused
// datagrams (or a flood from many addresses) never floods the user with messages;
// a link to such a peer says so in the link list while refusals keep coming.
//
// Replays and late datagrams are not key trouble: they are only counted.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "net/GroupSeal.h"
#include "net/PeerAddress.h"

class KeyRefusals {
 public:
  static constexpr uint32_t kReportEveryMs = 10000;
  static constexpr uint32_t kQuietMs = 1000;
  // A link says it is refused this long after the last refusal.
  static constexpr uint32_t kShowForMs = 5000;
  static constexpr size_t kMaxPeers = 64;

  // Whether a refusal for this reason is about the group key.
  static bool about_key(GroupSeal::Refusal why);
  // What the user reads about a peer refused for why, e.g. "it has another group key".
  static const char* reason_text(GroupSeal::Refusal why);
  // The status line for a refused peer.
  static std::string status_text(const PeerAddress& from, GroupSeal::Refusal why);

  // Notes a refusal at now (ms); true when it is to be told now.
  bool note(const PeerAddress& from, GroupSeal::Refusal why, uint32_t now);
  // The key refusal of this peer in the last kShowForMs, if any.
  bool recent(const PeerAddress& peer, uint32_t now, GroupSeal::Refusal* why);

 private:
  struct Entry {
    GroupSeal::Refusal why = GroupSeal::Refusal::NotSealed;
    uint32_t last = 0;      // the last refusal
    uint32_t reported = 0;  // the last time it was told
    bool told = false;
  };
  using Key = uint64_t;  // PeerAddress::peer_key
  Entry& entry_for(Key key, uint32_t now);

  std::mutex gate_;
  std::map<Key, Entry> peers_;
  uint32_t last_told_ = 0;
  bool told_any_ = false;
};
