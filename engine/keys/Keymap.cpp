#include "engine/keys/Keymap.h"

#include "foundation/TextCase.h"
#include "platform/IInput.h"
#include "platform/WinValues.h"

bool Keymap::insert(const Key& from, const Key& to) {
  GateLock lock(gate_);
  return items_.emplace(from, to).second;
}

void Keymap::clear() {
  GateLock lock(gate_);
  items_.clear();
}

size_t Keymap::size() const {
  GateLock lock(gate_);
  return items_.size();
}

std::vector<KeyPair> Keymap::entries() const {
  GateLock lock(gate_);
  std::vector<KeyPair> out;
  out.reserve(items_.size());
  for (const auto& [from, to] : items_) out.push_back(KeyPair{from, to});
  return out;
}

Key Keymap::translateOutward(const Key& key) const {
  GateLock lock(gate_);
  for (const auto& [from, to] : items_) {
    if (from.code() == key.code() && from.modifiers() == key.modifiers()) return to;
  }
  return key;
}

bool Keymap::translateInward(const Key& key, IInput* input, Key& out) const {
  out = key;
  if (key.unset() || key.text().empty()) return false;
  GateLock lock(gate_);
  for (const auto& [from, to] : items_) {
    // An entry without a label would otherwise stand for every key.
    if (to.text().empty() || ka_strnicmp(to.text().c_str(), key.text().c_str(), Key::kLabelChars) != 0) continue;
    const uint32_t scan = input ? input->map_virtual_key(from.code(), winval::MAPVK_VK_TO_VSC) : 0;
    out = from;
    out.set_second((scan << 16) + 1);
    return true;
  }
  return false;
}
