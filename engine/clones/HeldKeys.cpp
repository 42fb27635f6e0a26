#include "engine/clones/HeldKeys.h"

#include <utility>

#include "engine/EngineModes.h"
#include "engine/clones/Clone.h"
#include "foundation/MutexGate.h"
#include "platform/WinValues.h"

HeldKeys::HeldKeys(MutexGate& listGate, FindListed findListed, const EngineModes& modes, DeliveryLanes& lanes)
    : listGate_(listGate), findListed_(std::move(findListed)), modes_(modes), lanes_(lanes) {}

int32_t HeldKeys::Window::modifiers() const {
  int32_t bits = 0;
  for (const auto& [source, table] : bySource) bits |= table.modifiers();
  return bits;
}

// ---------------------------------------------------------------- typing

void HeldKeys::post(Window& w, uint32_t message, const Key& key, uint64_t hookedUs) {
  w.typing.push_back({message, key, 0, hookedUs});
  w.state = key.modifiers();
}

bool HeldKeys::flush(Clone& clone, Window& w) {
  if (w.typing.empty()) return true;
  DeliveryLanes::Job job;
  job.swap(w.typing);
  return lanes_.post(clone, std::move(job));
}

void HeldKeys::dropped(Window& w, const Press& press, int32_t stateBefore) {
  w.state = stateBefore;
  auto table = w.bySource.find(press.source);
  if (table == w.bySource.end()) return;
  const uint64_t id = PressTable::pressOf(press.typed);
  table->second.letGo([&](const PressTable::Held& h) { return h.press == id; });
}

// Each press is posted with the modifiers pressed so far (itself included), so the
// window's thread sees them pile up as a typing user's would.
void HeldKeys::pressAround(Window& w, int32_t around) {
  int32_t held = 0;
  for (const PressTable::ModifierKey& m : PressTable::kModifierOrder) {
    if (!(around & m.bit)) continue;
    held |= m.bit;
    post(w, winval::WM_KEYDOWN, Key(m.code, 0, held));
  }
}

// Each release is posted with its own modifier already up; after the last one the
// window's thread sees the modifiers the user really holds, not the hotstring's.
void HeldKeys::releaseAround(Window& w, int32_t around) {
  const int32_t real = static_cast<int32_t>(modes_.modifierState.load());
  int32_t held = around;
  for (const PressTable::ModifierKey& m : PressTable::kModifierOrder) {
    if (!(around & m.bit)) continue;
    held &= ~m.bit;
    post(w, winval::WM_KEYUP, Key(m.code, 0, (held | real) & ~m.bit));
  }
}

void HeldKeys::deliver(Clone& clone, const Press& press, uint32_t message, const Key& key, int32_t around) {
  GateLock lock(listGate_);
  Window& w = windows_[clone.id()];
  const int32_t state = w.state;
  type(w, press, message, key, around);
  if (!flush(clone, w) && winval::is_key_down(message)) dropped(w, press, state);
}

void HeldKeys::type(Window& w, const Press& press, uint32_t message, const Key& key, int32_t around) {
  PressTable& table = w.bySource[press.source];
  const uint64_t id = PressTable::pressOf(press.typed);
  const bool plain = message == winval::WM_KEYDOWN || message == winval::WM_KEYUP;
  if (!plain) around = 0;  // only a plain key-down or key-up has modifiers pressed around it
  if (winval::is_key_down(message)) {
    PressTable::Held replaced;
    if (table.down({id, press.typed, key, around, false}, replaced)) release(w, {replaced});
    pressAround(w, around);
    post(w, message, key, press.hookedUs);
    return;
  }
  if (!winval::is_key_up(message)) {
    post(w, message, key, press.hookedUs);
    return;
  }
  PressTable::Held held;
  switch (table.up(id, key, held)) {
    case PressTable::Up::kHeld:
      post(w, message, key, press.hookedUs);
      if (plain) releaseAround(w, held.around);
      break;
    case PressTable::Up::kOther:
      // What the press typed here is not what its key stands for now: that goes up.
      release(w, {held});
      break;
    case PressTable::Up::kLetGo:
      break;
    case PressTable::Up::kUnknown:
      post(w, message, key, press.hookedUs);
      releaseAround(w, around);
      break;
  }
  if (table.empty()) w.bySource.erase(press.source);
}

void HeldKeys::typedInto(Clone& clone, const Press& press, uint32_t message) {
  if (!winval::is_key_up(message)) return;
  GateLock lock(listGate_);
  auto win = windows_.find(clone.id());
  if (win == windows_.end()) return;
  auto table = win->second.bySource.find(press.source);
  if (table == win->second.bySource.end()) return;
  PressTable::Held held;
  table->second.forget(PressTable::pressOf(press.typed), held);
  if (table->second.empty()) win->second.bySource.erase(table);
}

void HeldKeys::passedOver(Clone& clone, const Press& press, uint32_t message) {
  GateLock lock(listGate_);
  Window& w = windows_[clone.id()];
  skip(w, press, message);
  flush(clone, w);
}

void HeldKeys::skip(Window& w, const Press& press, uint32_t message) {
  const uint64_t id = PressTable::pressOf(press.typed);
  if (winval::is_key_up(message)) {
    endPress(w, press.source, id);
    return;
  }
  if (!winval::is_key_down(message)) return;
  // Marked as let go of: when the press's key-up comes as something this window
  // has a key for (a keymap switched meanwhile), it still types nothing here.
  PressTable& table = w.bySource[press.source];
  PressTable::Held none;
  none.press = id;
  none.typed = press.typed;
  none.letGo = true;
  PressTable::Held replaced;
  if (table.down(none, replaced)) release(w, {replaced});
}

void HeldKeys::endPress(Window& w, uint32_t source, uint64_t press) {
  auto table = w.bySource.find(source);
  PressTable::Held held;
  const bool found = table != w.bySource.end() && table->second.forget(press, held);
  if (found && table->second.empty()) w.bySource.erase(table);
  if (found && !held.letGo) release(w, {held});
  else clearStaleModifiers(w);
}

// ---------------------------------------------------------------- letting go

void HeldKeys::release(Window& w, const std::vector<PressTable::Held>& entries) {
  const int32_t after = w.modifiers();
  int32_t before = after;
  for (const PressTable::Held& h : entries) before |= Key::modifierBit(h.key.code()) | h.around;
  for (const PressTable::Step& step : PressTable::releaseSteps(entries, before, after)) {
    post(w, step.message, step.key);
  }
  clearStaleModifiers(w);
}

// A key typed with a modifier leaves it in the thread's state even when the window
// never got that modifier's key-down (it was pressed elsewhere): once neither the
// window nor the user holds it, the state is put right without typing anything.
void HeldKeys::clearStaleModifiers(Window& w) {
  const int32_t keep = w.modifiers() | static_cast<int32_t>(modes_.modifierState.load());
  const int32_t stale = w.state & ~keep;
  if (!stale) return;
  w.state &= keep;
  w.typing.push_back({0, Key(), stale});
}

void HeldKeys::forEachWindow(const std::function<void(Clone&, Window&)>& f) {
  const DeliveryLanes::Batch batch(lanes_);  // the lanes woken after the gate is let go
  GateLock lock(listGate_);
  for (auto& [id, w] : windows_) {
    Clone* clone = findListed_(id);
    if (!clone) continue;
    f(*clone, w);
    flush(*clone, w);
  }
}

size_t HeldKeys::letGo(const Pick& pick) {
  size_t count = 0;
  forEachWindow([&](Clone& clone, Window& w) {
    std::vector<PressTable::Held> gone;
    for (auto& [source, table] : w.bySource) {
      const uint32_t from = source;
      for (PressTable::Held& h : table.letGo([&](const PressTable::Held& e) { return pick(from, e); })) {
        gone.push_back(std::move(h));
      }
    }
    // One release per window: its keys go up before any of its modifiers.
    if (!gone.empty()) release(w, gone);
    count += gone.size();
  });
  return count;
}

void HeldKeys::letGoWindow(Clone& clone) {
  GateLock lock(listGate_);
  auto win = windows_.find(clone.id());
  if (win == windows_.end()) return;
  std::vector<PressTable::Held> gone;
  for (auto& [source, table] : win->second.bySource) {
    for (PressTable::Held& h : table.letGo([](const PressTable::Held&) { return true; })) gone.push_back(std::move(h));
  }
  if (!gone.empty()) release(win->second, gone);
  flush(clone, win->second);
}

void HeldKeys::pressEnded(const Press& press) {
  const uint64_t id = PressTable::pressOf(press.typed);
  forEachWindow([&](Clone& clone, Window& w) { endPress(w, press.source, id); });
}

void HeldKeys::dropSource(uint32_t source) {
  forEachWindow([&](Clone& clone, Window& w) {
    auto table = w.bySource.find(source);
    if (table == w.bySource.end()) return;
    std::vector<PressTable::Held> gone = table->second.letGo([](const PressTable::Held&) { return true; });
    w.bySource.erase(table);
    if (!gone.empty()) release(w, gone);
  });
}

std::vector<PressTable::Held> HeldKeys::heldBy(uint32_t cloneId) {
  GateLock lock(listGate_);
  std::vector<PressTable::Held> out;
  auto win = windows_.find(cloneId);
  if (win == windows_.end()) return out;
  for (auto& [source, table] : win->second.bySource) {
    for (const PressTable::Held& h : table.entries()) {
      if (!h.letGo) out.push_back(h);
    }
  }
  return out;
}

void HeldKeys::windowRemoved(Clone& clone) {
  letGoWindow(clone);
  lanes_.retire(clone.id());
  GateLock lock(listGate_);
  windows_.erase(clone.id());
}
