#include "engine/keyboard/RoundRobin.h"

#include "engine/EngineModes.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/DeliveryLanes.h"
#include "engine/clones/RoundRobinMembers.h"
#include "engine/settings/Settings.h"
#include "engine/settings/SoundIds.h"
#include "platform/WinValues.h"

namespace {

constexpr uint32_t kTransitionBit = 0x80000000u;

bool sameCodeAndBits(const Key& a, const Key& b) {
  return a.code() == b.code() && a.modifiers() == b.modifiers();
}

}  // namespace

RoundRobin::RoundRobin(EngineModes& modes, Settings& settings, CloneList& clones, RoundRobinMembers& members,
                       Component<IPeers>& peers, DeliveryLanes& lanes)
    : modes_(modes), settings_(settings), clones_(clones), members_(members), peers_(peers), lanes_(lanes) {}

bool RoundRobin::isRoundRobinKey(const Key& key) {
  return settings_.roundRobinKeys.with([&](auto& keys) {
    for (auto& [rrKey, last] : keys) {
      if (!rrKey.unset() && sameCodeAndBits(key, rrKey)) return true;
    }
    return false;
  });
}

bool RoundRobin::rotate(const Key& key, uint32_t& id) {
  return settings_.roundRobinKeys.with([&](auto& keys) {
    for (auto& [rrKey, last] : keys) {
      if (rrKey.unset() || !sameCodeAndBits(key, rrKey)) continue;
      id = members_.next(last);
      last = id;
      return true;
    }
    return false;
  });
}

int RoundRobin::roundRobin(uint32_t message, const Key& key, uint32_t time) {
  if (modes_.rrSuspended) return -4;
  if (key.unset()) return -1;
  if (members_.size() == 0) return -2;
  if (!isRoundRobinKey(key)) return -3;
  if (message != winval::WM_KEYUP) return 0;  // the key-down is swallowed
  uint32_t id = 0;
  if (!rotate(key, id)) return -3;
  {
    GateLock lock(clones_.gate());
    Clone* clone = clones_.findById(id);
    if (clone && clone->localWindowClone()) {
      typeInto(*clone, key);
      return 0;
    }
  }
  // A window of another PC: the key goes as it is (a hotstring with its label), and
  // the PC that owns the window types it as that window's own key.
  peers_->sendRoundRobinKey(message, key, id, time);
  return 0;
}

// A hotstring becomes the window's own key for it; any other key is typed as it is
// (the target's keymap turns keys into actions on the sending side only). A window
// with no key for a hotstring gets nothing, and no sound plays.
bool RoundRobin::typeInto(Clone& clone, const Key& key) {
  Key own = key;
  if (key.hotstring() && !clone.translateInward(key, own)) return false;
  Key down = own;
  down.set_second(own.second() & ~kTransitionBit);
  lanes_.post(clone, {{winval::WM_KEYDOWN, down, 0}, {winval::WM_KEYUP, own, 0}});
  settings_.sounds.play(sound_id::kRoundRobin);
  return true;
}

int RoundRobin::typeRoundRobinKey(uint32_t id, uint32_t, const Key& key) {
  GateLock lock(clones_.gate());
  Clone* clone = clones_.findById(id);
  if (!clone || !clone->localWindowClone()) return -1;
  typeInto(*clone, key);
  return 0;
}

bool RoundRobin::ownsWindow(uint32_t id) {
  GateLock lock(clones_.gate());
  Clone* clone = clones_.findById(id);
  return clone && clone->localWindowClone();
}

void RoundRobin::reset() {
  settings_.roundRobinKeys.with([](auto& keys) {
    for (auto& [rrKey, last] : keys) last = 0;
  });
}
