#pragma once
// What types keys into the windows and the peers, and remembers what they hold:
// the windows' book of held keys, the peers', the fan-out and the releases. They
// are made and end together; the engine owns them as one. The windows' book hears
// from here when a clone leaves the list, and a game window of this PC that joins
// the list gets its delivery lane at once.

#include <memory>

#include "engine/Component.h"
#include "engine/IPeers.h"

class CloneList;
class DeliveryLanes;
class HeldKeys;
class ISystem;
class KeyBroadcast;
class KeyRelease;
class MsgArgs;
class PeerPresses;
class RoundRobin;
class Settings;
struct EngineModes;

class KeyDelivery {
 public:
  KeyDelivery(EngineModes& modes, Settings& settings, ISystem& system, CloneList& clones, RoundRobin& roundRobin,
              Component<IPeers>& peers, DeliveryLanes& lanes);
  ~KeyDelivery();
  KeyDelivery(const KeyDelivery&) = delete;
  KeyDelivery& operator=(const KeyDelivery&) = delete;

  HeldKeys& heldKeys() { return *heldKeys_; }
  PeerPresses& peerPresses() { return *peerPresses_; }
  KeyBroadcast& broadcast() { return *broadcast_; }
  KeyRelease& release() { return *release_; }

  // Every game window of this PC listed now gets its lane (the lanes just started).
  void prepareLanes();

 private:
  int onCloneAdded(MsgArgs* args);
  int onCloneRemoving(MsgArgs* args);

  CloneList& clones_;
  DeliveryLanes& lanes_;
  std::unique_ptr<HeldKeys> heldKeys_;
  std::unique_ptr<PeerPresses> peerPresses_;
  std::unique_ptr<KeyBroadcast> broadcast_;
  std::unique_ptr<KeyRelease> release_;
};
