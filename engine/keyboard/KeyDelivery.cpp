#include "engine/keyboard/KeyDelivery.h"

#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/DeliveryLanes.h"
#include "engine/clones/HeldKeys.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "engine/keyboard/KeyRelease.h"
#include "engine/keyboard/PeerPresses.h"
#include "foundation/Observers.h"

KeyDelivery::KeyDelivery(EngineModes& modes, Settings& settings, ISystem& system, CloneList& clones,
                         RoundRobin& roundRobin, Component<IPeers>& peers, DeliveryLanes& lanes)
    : clones_(clones),
      lanes_(lanes),
      heldKeys_(std::make_unique<HeldKeys>(
          clones.gate(), [&clones](uint32_t id) { return clones.findById(id); }, modes, lanes)),
      peerPresses_(std::make_unique<PeerPresses>(peers, system)),
      broadcast_(std::make_unique<KeyBroadcast>(modes, settings, system, clones, roundRobin, *heldKeys_,
                                                *peerPresses_, lanes)),
      release_(std::make_unique<KeyRelease>(modes, *heldKeys_, *peerPresses_, *broadcast_)) {
  clones_.added().add(new Observer<KeyDelivery>(this, &KeyDelivery::onCloneAdded));
  clones_.removing().add(new Observer<KeyDelivery>(this, &KeyDelivery::onCloneRemoving));
}

KeyDelivery::~KeyDelivery() {
  delete clones_.added().remove_by_target(this);
  delete clones_.removing().remove_by_target(this);
}

void KeyDelivery::prepareLanes() {
  clones_.forEach([this](Clone& clone) {
    if (clone.localWindowClone()) lanes_.prepare(clone);
  });
}

// Under the list's gate, the clone just inserted.
int KeyDelivery::onCloneAdded(MsgArgs*) {
  Clone* clone = clones_.announced();
  if (clone && clone->localWindowClone()) lanes_.prepare(*clone);
  return 0;
}

// Under the list's gate, before the clone is deleted.
int KeyDelivery::onCloneRemoving(MsgArgs*) {
  if (Clone* clone = clones_.announced()) heldKeys_->windowRemoved(*clone);
  return 0;
}
