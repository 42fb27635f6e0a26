#pragma once
// The clones that take turns for round-robin keys, by identifier: this PC's windows
// and the windows the peers announced. A change made here is told to the peers
// when asked.

#include <cstdint>
#include <vector>

#include "engine/Component.h"
#include "engine/IPeers.h"
#include "foundation/KaMap.h"

class RoundRobinMembers {
 public:
  explicit RoundRobinMembers(Component<IPeers>& peers);
  RoundRobinMembers(const RoundRobinMembers&) = delete;
  RoundRobinMembers& operator=(const RoundRobinMembers&) = delete;

  void add(uint32_t id, bool notifyPeers);
  void remove(uint32_t id, bool notifyPeers);
  // Forgets the identifier without telling anyone (its clone has gone).
  void erase(uint32_t id) { set_.erase(id); }
  size_t size() { return set_.size(); }
  bool contains(uint32_t id) {
    uint8_t unused = 0;
    return set_.get(id, unused);
  }
  // The identifiers in order.
  std::vector<uint32_t> ids();
  // The next identifier after last, wrapping to the smallest; 0 when there is none.
  uint32_t next(uint32_t last);

 private:
  Component<IPeers>& peers_;
  KaMap<uint32_t, uint8_t> set_;
};
