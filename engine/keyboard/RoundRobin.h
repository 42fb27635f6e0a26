#pragma once
// Round-robin keys: each press of one goes to the next member clone in turn (by
// identifier, wrapping), on this PC or, for a peer's window, through the peers.

#include <cstdint>

#include "engine/Component.h"
#include "engine/IPeers.h"
#include "engine/keys/Key.h"

class Clone;
class CloneList;
class DeliveryLanes;
class RoundRobinMembers;
class Settings;
struct EngineModes;

class RoundRobin {
 public:
  RoundRobin(EngineModes& modes, Settings& settings, CloneList& clones, RoundRobinMembers& members,
             Component<IPeers>& peers, DeliveryLanes& lanes);

  // 0 when consumed; -1 unset key, -2 no members, -3 not a round-robin key, -4 suspended.
  int roundRobin(uint32_t message, const Key& key, uint32_t time);
  // A peer asks this PC to type a round-robin key into the clone with that id: 0
  // when that clone is a game window of this PC (typed into when it has a key for
  // it); -1 otherwise, and the peer passes the key on unchanged.
  int typeRoundRobinKey(uint32_t id, uint32_t message, const Key& key);
  // Whether the clone with that id is a game window of this PC.
  bool ownsWindow(uint32_t id);
  // Every rotation starts again at the smallest identifier.
  void reset();

 private:
  bool isRoundRobinKey(const Key& key);
  // Picks the next member for a round-robin key; false when key is not one.
  bool rotate(const Key& key, uint32_t& id);
  // Types a round-robin key into a game window of this PC (on its delivery lane,
  // after what that window got before); false when the window has no key for it.
  bool typeInto(Clone& clone, const Key& key);

  EngineModes& modes_;
  Settings& settings_;
  CloneList& clones_;
  RoundRobinMembers& members_;
  Component<IPeers>& peers_;
  DeliveryLanes& lanes_;
};
