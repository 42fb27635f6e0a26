#include "engine/keyboard/KeyRelease.h"

#include "engine/EngineModes.h"
#include "engine/clones/HeldKeys.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "engine/keyboard/PeerPresses.h"
#include "platform/WinValues.h"

namespace {

bool anything(uint32_t, const PressTable::Held&) { return true; }

}  // namespace

KeyRelease::KeyRelease(EngineModes& modes, HeldKeys& windows, PeerPresses& peers, KeyBroadcast& broadcast)
    : modes_(modes), windows_(windows), peers_(peers), broadcast_(broadcast) {}

bool KeyRelease::noteKey(uint32_t message, uint32_t vk) {
  if (vk >= down_.size()) return true;
  if (winval::is_key_down(message)) down_.set(vk);
  if (!winval::is_key_up(message)) return true;
  const bool taken = down_.test(vk);
  down_.reset(vk);
  return taken;
}

void KeyRelease::pressEnded(const Key& typed) {
  windows_.pressEnded({HeldKeys::kThisPc, typed});
  peers_.pressEnded(typed);
}

void KeyRelease::letGoAll() {
  windows_.letGo(anything);
  peers_.letGo(anything);
}

void KeyRelease::letGoThisPc() {
  auto ours = [](uint32_t source, const PressTable::Held&) { return source == HeldKeys::kThisPc; };
  windows_.letGo(ours);
  peers_.letGo(ours);
}

void KeyRelease::letGoTranslated() {
  auto translated = [](uint32_t source, const PressTable::Held& h) {
    return source == HeldKeys::kThisPc && !PressTable::sameKey(h.typed, h.key);
  };
  windows_.letGo(translated);
  peers_.letGo(translated);
}

void KeyRelease::letGoBlocked() {
  if (modes_.dnpSuspended) return;  // the list keeps nothing now
  auto blocked = [this](uint32_t source, const PressTable::Held& h) {
    return source == HeldKeys::kThisPc && broadcast_.blocked(h.typed);
  };
  windows_.letGo(blocked);
  peers_.letGo(blocked);
}

void KeyRelease::passedOn(uint32_t link, uint32_t message, const Key& key) { peers_.passedOn(link, message, key); }

void KeyRelease::linkClosed(uint32_t link) {
  windows_.dropSource(link);
  peers_.dropSource(link);
}

void KeyRelease::linkHolds(uint32_t link, const std::function<bool(const Key&)>& stillHeld) {
  auto gone = [&](uint32_t source, const PressTable::Held& h) { return source == link && !stillHeld(h.typed); };
  windows_.letGo(gone);
  peers_.letGo(gone);
}

bool KeyRelease::linkSilent(uint32_t link) {
  auto all = [link](uint32_t source, const PressTable::Held&) { return source == link; };
  const size_t windows = windows_.letGo(all);
  return peers_.letGo(all) + windows > 0;
}
