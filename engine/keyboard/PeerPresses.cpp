#include "engine/keyboard/PeerPresses.h"

#include "engine/MessageStamp.h"
#include "platform/WinValues.h"

PeerPresses::PeerPresses(Component<IPeers>& peers, ISystem& system) : peers_(peers), system_(system) {}

void PeerPresses::sendNow(uint32_t message, const Key& key) {
  IPeers& peers = *peers_;
  if (!peers.hasPeers()) return;
  const uint32_t stamp = MessageStamp::next(system_);
  if (key.hotstring()) peers.sendHotstring(message, key, stamp);
  else peers.sendKey(message, key, stamp);
}

void PeerPresses::sendAll(const std::vector<PressTable::Step>& steps) {
  for (const PressTable::Step& s : steps) sendNow(s.message, s.key);
}

// The peers keep no modifiers pressed around keys: a key's own modifier bits say it.
std::vector<PressTable::Step> PeerPresses::steps(const std::vector<PressTable::Held>& entries) {
  int32_t before = 0;
  for (const PressTable::Held& h : entries) before |= Key::modifierBit(h.key.code());
  return PressTable::releaseSteps(entries, before, 0);
}

void PeerPresses::send(const Key& typed, uint32_t message, const Key& key) {
  std::vector<PressTable::Step> out;
  {
    std::lock_guard<std::mutex> lock(mu_);
    PressTable& table = bySource_[kThisPc];
    const uint64_t id = PressTable::pressOf(typed);
    PressTable::Held held;
    if (winval::is_key_down(message)) {
      if (table.down({id, typed, key, 0, false}, held)) out = steps({held});
      out.push_back({message, key});
    } else if (winval::is_key_up(message)) {
      switch (table.up(id, key, held)) {
        case PressTable::Up::kHeld:
        case PressTable::Up::kUnknown: out.push_back({message, key}); break;
        case PressTable::Up::kOther: out = steps({held}); break;
        case PressTable::Up::kLetGo: break;
      }
    } else {
      out.push_back({message, key});
    }
  }
  sendAll(out);
}

void PeerPresses::passedOn(uint32_t link, uint32_t message, const Key& key) {
  std::lock_guard<std::mutex> lock(mu_);
  PressTable& table = bySource_[link];
  const uint64_t id = PressTable::pressOf(key);
  PressTable::Held held;
  if (winval::is_key_down(message)) table.down({id, key, key, 0, false}, held);
  else if (winval::is_key_up(message)) table.up(id, key, held);
  if (table.empty()) bySource_.erase(link);
}

size_t PeerPresses::letGo(const Pick& pick) {
  std::vector<PressTable::Held> gone;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& [source, table] : bySource_) {
      const uint32_t from = source;
      for (PressTable::Held& h : table.letGo([&](const PressTable::Held& e) { return pick(from, e); })) {
        gone.push_back(std::move(h));
      }
    }
  }
  sendAll(steps(gone));
  return gone.size();
}

void PeerPresses::pressEnded(const Key& typed) {
  PressTable::Held held;
  bool found = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto table = bySource_.find(kThisPc);
    if (table == bySource_.end()) return;
    found = table->second.forget(PressTable::pressOf(typed), held);
    if (table->second.empty()) bySource_.erase(table);
  }
  if (found && !held.letGo) sendAll(steps({held}));
}

void PeerPresses::dropSource(uint32_t link) {
  std::vector<PressTable::Held> gone;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto table = bySource_.find(link);
    if (table == bySource_.end()) return;
    gone = table->second.letGo([](const PressTable::Held&) { return true; });
    bySource_.erase(table);
  }
  sendAll(steps(gone));
}

std::vector<PressTable::Held> PeerPresses::held(uint32_t source) {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<PressTable::Held> out;
  auto table = bySource_.find(source);
  if (table == bySource_.end()) return out;
  for (const PressTable::Held& h : table->second.entries()) {
    if (!h.letGo) out.push_back(h);
  }
  return out;
}

// A key that came through link never went back to it.
std::vector<Key> PeerPresses::heldThrough(uint32_t link) {
  std::lock_guard<std::mutex> lock(mu_);
  std::vector<Key> out;
  for (const auto& [source, table] : bySource_) {
    if (source == link) continue;
    for (const PressTable::Held& h : table.entries()) {
      if (!h.letGo) out.push_back(h.key);
    }
  }
  return out;
}
