#include "engine/keys/PressTable.h"

#include <algorithm>
#include <cctype>

#include "platform/WinValues.h"

namespace {

constexpr uint64_t kLabelPress = 1ull << 63;
constexpr uint32_t kKeyUpBits = 0xC0000000u;  // previous state and transition
constexpr int32_t kAltBits = Key::kLAlt | Key::kRAlt;

// FNV-1a over the label's first characters, folded to lower case.
uint64_t labelHash(const char* text) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; text[i] != '\0' && i < Key::kLabelChars; ++i) {
    h ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(text[i])));
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace

const PressTable::ModifierKey PressTable::kModifierOrder[6] = {
    {winval::VK_LCONTROL, Key::kLCtrl}, {winval::VK_RCONTROL, Key::kRCtrl},
    {winval::VK_LSHIFT, Key::kLShift},  {winval::VK_RSHIFT, Key::kRShift},
    {winval::VK_LMENU, Key::kLAlt},     {winval::VK_RMENU, Key::kRAlt},
};

uint64_t PressTable::pressOf(const Key& key) {
  if (key.hotstring()) return kLabelPress | (labelHash(key.text().c_str()) >> 1);
  return key.code();
}

bool PressTable::sameKey(const Key& a, const Key& b) {
  return pressOf(a) == pressOf(b);
}

PressTable::Held* PressTable::find(uint64_t press) {
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.press == press; });
  return it == held_.end() ? nullptr : &*it;
}

bool PressTable::down(const Held& entry, Held& replaced) {
  Held* held = find(entry.press);
  if (!held) {
    if (held_.size() < kMaxPresses) held_.push_back(entry);
    return false;
  }
  // The same key again is the key repeating; anything else takes the press over.
  const bool other = !held->letGo && !sameKey(held->key, entry.key);
  if (other) replaced = *held;
  if (other || held->letGo) *held = entry;
  return other;
}

PressTable::Up PressTable::up(uint64_t press, const Key& key, Held& held) {
  if (!forget(press, held)) return Up::kUnknown;
  if (held.letGo) return Up::kLetGo;
  return sameKey(held.key, key) ? Up::kHeld : Up::kOther;
}

std::vector<PressTable::Held> PressTable::letGo(const std::function<bool(const Held&)>& pick) {
  std::vector<Held> out;
  for (Held& h : held_) {
    if (h.letGo || !pick(h)) continue;
    out.push_back(h);
    h.letGo = true;
  }
  return out;
}

bool PressTable::forget(uint64_t press, Held& held) {
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.press == press; });
  if (it == held_.end()) return false;
  held = *it;
  held_.erase(it);
  return true;
}

int32_t PressTable::modifiers() const {
  int32_t bits = 0;
  for (const Held& h : held_) {
    if (h.letGo) continue;
    bits |= Key::modifierBit(h.key.code()) | h.around;
  }
  return bits;
}

std::vector<PressTable::Step> PressTable::releaseSteps(const std::vector<Held>& entries, int32_t before,
                                                       int32_t after) {
  std::vector<Step> steps;
  for (const Held& h : entries) {
    if (Key::modifierBit(h.key.code())) continue;  // with the modifiers, below
    if (h.key.hotstring()) {
      steps.push_back({winval::WM_KEYUP, h.key});
      continue;
    }
    // A key let go of while Alt is down comes as a system key-up.
    const uint32_t message = (before & kAltBits) ? winval::WM_SYSKEYUP : winval::WM_KEYUP;
    steps.push_back({message, Key(h.key.code(), h.key.second() | kKeyUpBits, before)});
  }
  int32_t held = before;
  for (const ModifierKey& m : kModifierOrder) {
    if (!(before & m.bit) || (after & m.bit)) continue;
    held &= ~m.bit;
    steps.push_back({winval::WM_KEYUP, Key(m.code, kKeyUpBits, held)});
  }
  return steps;
}
