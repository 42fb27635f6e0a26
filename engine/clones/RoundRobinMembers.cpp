#include "engine/clones/RoundRobinMembers.h"

RoundRobinMembers::RoundRobinMembers(Component<IPeers>& peers) : peers_(peers) {}

void RoundRobinMembers::add(uint32_t id, bool notifyPeers) {
  set_.insert(id, 1);
  if (notifyPeers) peers_->sendRoundRobinMember(id, true);
}

void RoundRobinMembers::remove(uint32_t id, bool notifyPeers) {
  set_.erase(id);
  if (notifyPeers) peers_->sendRoundRobinMember(id, false);
}

std::vector<uint32_t> RoundRobinMembers::ids() {
  return set_.with([](auto& members) {
    std::vector<uint32_t> out;
    out.reserve(members.size());
    for (auto& [id, unused] : members) out.push_back(id);
    return out;
  });
}

uint32_t RoundRobinMembers::next(uint32_t last) {
  return set_.with([&](auto& members) -> uint32_t {
    auto it = members.upper_bound(last);
    if (it == members.end()) it = members.begin();
    return it == members.end() ? 0 : it->first;
  });
}
