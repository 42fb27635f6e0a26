#include "net/peers/KeyRefusals.h"

#include <algorithm>
#include <cstdio>

#include "foundation/MsClock.h"

bool KeyRefusals::about_key(GroupSeal::Refusal why) {
  return why == GroupSeal::Refusal::NoKeyHere || why == GroupSeal::Refusal::NotSealed ||
         why == GroupSeal::Refusal::DoesNotOpen;
}

const char* KeyRefusals::reason_text(GroupSeal::Refusal why) {
  switch (why) {
    case GroupSeal::Refusal::NoKeyHere: return "it uses a group key and this PC has none";
    case GroupSeal::Refusal::NotSealed: return "it has no group key";
    case GroupSeal::Refusal::DoesNotOpen: return "it has another group key";
    case GroupSeal::Refusal::Replayed: return "a datagram came again";
    case GroupSeal::Refusal::Late: return "a datagram came late";
    case GroupSeal::Refusal::Reflected: return "this PC's own datagram came back";
    case GroupSeal::Refusal::Crowded: return "too many PCs talk at once";
  }
  return "refused";
}

std::string KeyRefusals::status_text(const PeerAddress& from, GroupSeal::Refusal why) {
  char text[160];
  std::snprintf(text, sizeof text, "Peer %s : %d refused: %s", from.dotted().c_str(), static_cast<int>(from.port()),
                reason_text(why));
  return text;
}

// The peer's entry; when the table is full the peer refused longest ago makes room.
KeyRefusals::Entry& KeyRefusals::entry_for(Key key, uint32_t now) {
  auto it = peers_.find(key);
  if (it != peers_.end()) return it->second;
  if (peers_.size() >= kMaxPeers) {
    peers_.erase(std::max_element(peers_.begin(), peers_.end(), [&](const auto& a, const auto& b) {
      return ms_after(now, a.second.last) < ms_after(now, b.second.last);
    }));
  }
  return peers_[key];
}

bool KeyRefusals::note(const PeerAddress& from, GroupSeal::Refusal why, uint32_t now) {
  if (!about_key(why)) return false;
  std::lock_guard<std::mutex> lock(gate_);
  Entry& e = entry_for(from.peer_key(), now);
  const bool changed = e.why != why;
  e.why = why;
  e.last = now;
  const bool peer_due = !e.told || changed || ms_after(now, e.reported) >= static_cast<int32_t>(kReportEveryMs);
  const bool quiet_over = !told_any_ || ms_after(now, last_told_) >= static_cast<int32_t>(kQuietMs);
  if (!peer_due || !quiet_over) return false;
  e.told = true;
  e.reported = now;
  told_any_ = true;
  last_told_ = now;
  return true;
}

bool KeyRefusals::recent(const PeerAddress& peer, uint32_t now, GroupSeal::Refusal* why) {
  std::lock_guard<std::mutex> lock(gate_);
  auto it = peers_.find(peer.peer_key());
  if (it == peers_.end() || ms_after(now, it->second.last) > static_cast<int32_t>(kShowForMs)) return false;
  if (why) *why = it->second.why;
  return true;
}
