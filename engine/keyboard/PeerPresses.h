#pragma once
// What the peer PCs hold down because this PC sent it: the keys of this PC's user,
// and the keys of each link that this PC passed on to its other peers. Every key
// this PC sends its peers goes through send(), so that the peers always get the
// key-up of what they got the key-down of (a keymap switched in between changes
// nothing), and whatever the peers would not get the key-up of from this PC (its
// user's key-up went elsewhere, override came on, the link a key came through
// closed) is let go of here: the peers get its key-up.
//
// Decisions are taken under this book's own lock; nothing is sent while it is held
// (the peers' lock comes first).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "engine/Component.h"
#include "engine/IPeers.h"
#include "engine/keys/PressTable.h"

class ISystem;

class PeerPresses {
 public:
  // The source of this PC's user's keys; keys passed on are kept under their link's id.
  static constexpr uint32_t kThisPc = 0;
  using Pick = std::function<bool(uint32_t source, const PressTable::Held&)>;

  PeerPresses(Component<IPeers>& peers, ISystem& system);

  // Sends key (what typed became) to every peer for this PC's user.
  void send(const Key& typed, uint32_t message, const Key& key);
  // A key that arrived through link and was passed on to the other peers.
  void passedOn(uint32_t link, uint32_t message, const Key& key);

  // The peers get the key-ups of the presses pick accepts; those stay marked. How
  // many there were.
  size_t letGo(const Pick& pick);
  // This PC's user let go of typed, whatever became of the key-up.
  void pressEnded(const Key& typed);
  // The link is gone: the other peers get the key-ups of what it pressed.
  void dropSource(uint32_t link);

  // What the peers hold now from source (not let go of).
  std::vector<PressTable::Held> held(uint32_t source);
  // What the peer at the end of link holds now because this PC sent it: the keys
  // (as the peers got them) of this PC's user and of every other link, not let go of.
  std::vector<Key> heldThrough(uint32_t link);

 private:
  void sendNow(uint32_t message, const Key& key);
  void sendAll(const std::vector<PressTable::Step>& steps);
  static std::vector<PressTable::Step> steps(const std::vector<PressTable::Held>& entries);

  Component<IPeers>& peers_;
  ISystem& system_;
  std::mutex mu_;
  std::map<uint32_t, PressTable> bySource_;
};
