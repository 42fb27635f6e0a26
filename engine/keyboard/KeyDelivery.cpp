#include "engine/keyboard/KeyDelivery.h"

#include "engine/clones/HeldKeys.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "engine/keyboard/KeyRelease.h"
#include "engine/keyboard/PeerPresses.h"

KeyDelivery::KeyDelivery(EngineModes& modes, Settings& settings, ISystem& system, CloneList& clones,
                         RoundRobin& roundRobin, Component<IPeers>& peers, DeliveryLanes& lanes)
    : heldKeys_(std::make_unique<HeldKeys>(clones, modes, lanes)),
      peerPresses_(std::make_unique<PeerPresses>(peers, system)),
      broadcast_(std::make_unique<KeyBroadcast>(modes, settings, system, clones, roundRobin, *heldKeys_,
                                                *peerPresses_, lanes)),
      release_(std::make_unique<KeyRelease>(modes, *heldKeys_, *peerPresses_, *broadcast_)) {}

KeyDelivery::~KeyDelivery() = default;
