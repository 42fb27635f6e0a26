#include "engine/keyboard/KeyPipeline.h"

#include <cstdio>
#include <vector>

#include "engine/EngineModes.h"
#include "engine/EngineTexts.h"
#include "engine/ModeSwitches.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "engine/keyboard/KeyBroadcast.h"
#include "engine/keyboard/KeyRelease.h"
#include "engine/settings/Settings.h"
#include "engine/settings/SoundIds.h"
#include "foundation/MsClock.h"
#include "foundation/MsgArgs.h"
#include "platform/ISystem.h"
#include "platform/WinValues.h"

namespace {

bool keyDown(uint32_t m) { return m == winval::WM_KEYDOWN || m == winval::WM_SYSKEYDOWN; }
bool keyUp(uint32_t m) { return m == winval::WM_KEYUP || m == winval::WM_SYSKEYUP; }

// The mouse toggles: each flips a flag, sounds and says so in the status line. A
// flag the settings file keeps is switched there too, so that the next save (and
// the settings dialog) has what the hotkey made of it.
struct Toggle {
  Key Settings::*key;
  std::atomic<bool> EngineModes::*flag;
  uint8_t Settings::*stored;  // null: not kept
  const char* name;
};
constexpr Toggle kToggles[] = {
    {&Settings::toggleFfm, &EngineModes::focusFollowsMouse, &Settings::mouseFocus, "focus-follows-mouse"},
    {&Settings::toggleMc, &EngineModes::mouseCloning, &Settings::mouseCloning, "mouse-cloning"},
    {&Settings::toggleMe, &EngineModes::mouseEcho, nullptr, "mouse-echo"},
};

void flipOverride(const KeyPipeline::Parts& p) { p.switches.setOverride(!p.modes.overrideOn, true); }
void flipDnp(const KeyPipeline::Parts& p) { p.switches.setDnpSuspended(!p.modes.dnpSuspended, true); }
void flipKeymaps(const KeyPipeline::Parts& p) { p.switches.setKeymapsSuspended(!p.modes.keymapsSuspended, true); }
void flipRoundRobin(const KeyPipeline::Parts& p) { p.switches.setRrSuspended(!p.modes.rrSuspended, true); }
void passClicks(const KeyPipeline::Parts& p) { p.commands.push_back(Command("@mouseclickpassing")); }

// The engine's hotkeys, all tested on every event: one key bound to several acts on each.
struct EngineHotkey {
  Key Settings::*key;
  Key Settings::*alternative;  // null: none
  void (*act)(const KeyPipeline::Parts&);
};
constexpr EngineHotkey kEngineHotkeys[] = {
    {&Settings::overrideHotkey, &Settings::overrideHotkey2, flipOverride},
    {&Settings::dnpHotkey, nullptr, flipDnp},
    {&Settings::keymapHotkey, nullptr, flipKeymaps},
    {&Settings::rrHotkey, nullptr, flipRoundRobin},
    {&Settings::passClicksHotkey, nullptr, passClicks},
};

// Only one swap command is being made at a time, whatever engine asks.
std::atomic<bool> g_queuingSwap{false};

}  // namespace

KeyPipeline::KeyPipeline(const Parts& parts) : p_(parts) {}

uint32_t KeyPipeline::messageParam(const KeyHookRecord& r) {
  uint32_t l = 1;
  l |= (r.scan & 0xFF) << 16;
  l |= (r.flags & winval::LLKHF_EXTENDED) ? 1u << 24 : 0;
  l |= (r.flags & winval::LLKHF_ALTDOWN) ? 1u << 29 : 0;
  l |= (r.flags & 0x40) ? 1u << 30 : 0;
  l |= (r.flags & winval::LLKHF_UP) ? 1u << 31 : 0;
  return l;
}

bool KeyPipeline::matches(const Key& event, const Key& bound) {
  return !bound.unset() && event.code() == bound.code() && event.modifiers() == bound.modifiers();
}

bool KeyPipeline::debounced(uint32_t time) const {
  return ms_after(time, p_.modes.toggleDebounceUntil.load()) >= 0;
}

void KeyPipeline::processKeyEvent(const KeyRingEntry& entry) {
  if (entry.code != 0) return;
  // The window the system gives the key to may not be the foreground the hook saw:
  // the foreground can change after the hook read it (a click into another window
  // taken a moment later, a busy system) and before the key is queued to a window.
  // Read once more here, before this key's own actions move it: a key must never
  // come back into the window it was typed in, so neither window gets a copy.
  const WindowHandle foregroundNow = p_.windows.foreground_window();
  p_.modes.lastForeground = entry.foreground;
  const uint32_t l = messageParam(entry.record);
  const bool taken = p_.release.noteKey(entry.message, entry.record.vk);
  trackModifiers(entry.message, entry.record.vk);
  const Key key(entry.record.vk, l, static_cast<int32_t>(p_.modes.modifierState.load()));
  const uint32_t time = entry.record.time;
  toggles(key, time);
  frontKeys(entry.message, key, time);
  const bool broadcastable = entry.foreground != 0 && p_.modes.active && !p_.modes.setupOpen;
  const bool notifies = !broadcastable || clonePath(entry, key, foregroundNow, taken);
  // Whatever became of the key-up, no window keeps holding the key.
  if (keyUp(entry.message)) p_.release.pressEnded(key);
  if (notifies) notify(entry, l);
}

void KeyPipeline::trackModifiers(uint32_t message, uint32_t code) {
  const uint32_t bit = static_cast<uint32_t>(Key::modifierBit(code));
  uint32_t before = 0;
  if (keyDown(message)) {
    p_.modes.keyHeld = true;
    if (bit) before = p_.modes.modifierState.fetch_or(bit);
    if (bit && !(before & bit)) ++p_.modes.modifierChanges;
  } else if (keyUp(message)) {
    p_.modes.keyHeld = false;
    if (bit) before = p_.modes.modifierState.fetch_and(~bit);
    if (bit && (before & bit)) ++p_.modes.modifierChanges;
  }
}

void KeyPipeline::toggles(const Key& key, uint32_t time) {
  if (!debounced(time)) return;
  bool any = false;
  for (const Toggle& t : kToggles) {
    if (!matches(key, p_.settings.*t.key)) continue;
    std::atomic<bool>& flag = p_.modes.*t.flag;
    const bool on = !flag;
    flag = on;
    if (t.stored) p_.settings.*t.stored = on ? 1 : 0;
    p_.settings.sounds.play(on ? sound_id::kClickPassingOn : sound_id::kClickPassingOff);
    char text[64];
    std::snprintf(text, sizeof text, "%s: %s", t.name, on ? "ON" : "OFF");
    p_.texts.statusText = text;
    any = true;
  }
  if (!any) return;
  p_.mouse->updateHook();
  p_.modes.toggleDebounceUntil = time + kHotkeyRest;
}

void KeyPipeline::frontKeys(uint32_t message, const Key& key, uint32_t time) {
  // Nothing is brought forward while a mouse button is held, but the bring-to-front
  // hotkey's note follows its key all the same.
  const bool mouseFree = p_.modes.mouseButtonState == 0;
  bringToFrontHotkey(message, key, time, mouseFree);
  if (!mouseFree || p_.modes.overrideOn || p_.modes.setupOpen || message != winval::WM_KEYUP) return;
  if (key.unset() || key.hotstring()) return;
  bringClonesToTop(key);
}

// A window is not brought forward while a key is held, and the hotkey's own press
// is one: the hotkey acts when it is let go (a tap brings the main window to the
// front), and its rest starts then. Only the hotkey's own key-up acts, with its
// modifiers still down; any key-up of its code ends the note, acting or not.
void KeyPipeline::bringToFrontHotkey(uint32_t message, const Key& key, uint32_t time, bool mouseFree) {
  if (keyDown(message)) {
    if (mouseFree && debounced(time) && matches(key, p_.settings.hotkeyBringToFront)) frontKeyPressed_ = key;
    else if (key.code() == frontKeyPressed_.code() && !matches(key, frontKeyPressed_)) frontKeyPressed_ = Key();
    return;
  }
  if (!keyUp(message) || frontKeyPressed_.unset() || key.code() != frontKeyPressed_.code()) return;
  const bool own = matches(key, frontKeyPressed_);
  frontKeyPressed_ = Key();
  if (!own || !mouseFree) return;
  p_.modes.toggleDebounceUntil = time + kFrontKeyRest;
  if (!p_.modes.setupOpen && p_.mainWindow.installed()) p_.registry.bringToFront(p_.mainWindow->handle());
}

// The windows are brought forward after the clone list is let go: a game that does
// not answer must not hold up every other walk of the list.
void KeyPipeline::bringClonesToTop(const Key& key) {
  std::vector<WindowHandle> windows;
  p_.clones.forEach([&](Clone& clone) {
    if (clone.localWindowClone() && matches(key, clone.bringToTopKey())) windows.push_back(clone.window());
  });
  for (WindowHandle w : windows) p_.registry.bringToFront(w);
}

bool KeyPipeline::makeCurrent(Clone* owner) {
  Clone* current = p_.clones.current();
  if (current != owner) {
    if (current) current->setCurrent(false);
    p_.clones.setCurrent(owner);
    if (owner) owner->setCurrent(true);
  }
  return owner != nullptr;
}

bool KeyPipeline::suspendHotkey(const Key& key, uint32_t time) {
  if (!debounced(time) || !matches(key, p_.settings.suspendHotkey)) return false;
  p_.modes.toggleDebounceUntil = time + kHotkeyRest;
  return !p_.modes.setupOpen;
}

bool KeyPipeline::clonePath(const KeyRingEntry& entry, const Key& key, WindowHandle foregroundNow, bool taken) {
  const uint32_t time = entry.record.time;
  bool heldBack = false;
  {
    GateLock lock(p_.clones.gate());
    Clone* owner = p_.clones.findOwner(entry.foreground, true);
    // Keys typed outside the game windows are never broadcast.
    if (!makeCurrent(owner)) return true;
    const Key translated = p_.modes.keymapsSuspended ? key : owner->translateOutward(key);
    if (suspendHotkey(key, time)) {
      owner->toggleSuspended();
      heldBack = true;
    }
    if (owner->suspended() || owner->receiveOnly()) heldBack = true;
    if (!translated.hotstring() && owner->passOnlyHotstrings()) return false;
  }
  // Outside the clone list's gate: the hotkeys tell the peers, whose lock comes first.
  if (engineHotkeys(key, time) && !p_.modes.setupOpen) heldBack = true;
  regionSwap(entry.message, key, entry.foreground);
  if (heldBack) return false;
  if (p_.modes.overrideOn || !taken) return true;
  const int result = p_.broadcast.broadcastKey(entry.foreground, entry.message, key, foregroundNow, entry.hookedUs);
  // After the copies went out: the heartbeat's followers (the main window) come second.
  p_.texts.tickHeartbeat();
  return result != 1;
}

bool KeyPipeline::engineHotkeys(const Key& key, uint32_t time) {
  if (!debounced(time)) return false;
  bool acted = false;
  for (const EngineHotkey& h : kEngineHotkeys) {
    const bool hit = matches(key, p_.settings.*h.key) ||
                     (h.alternative && matches(key, p_.settings.*h.alternative));
    if (!hit) continue;
    h.act(p_);
    acted = true;
  }
  if (acted) p_.modes.toggleDebounceUntil = time + kHotkeyRest;
  return acted;
}

void KeyPipeline::regionSwap(uint32_t message, const Key& key, WindowHandle foreground) {
  if (p_.modes.mouseButtonState != 0 || p_.modes.overrideOn || p_.modes.setupOpen) return;
  if (message != winval::WM_KEYUP || g_queuingSwap.exchange(true)) return;
  if (p_.regions->findSwap(key, foreground)) {
    char text[96];
    std::snprintf(text, sizeof text, "@swap.%lx.%ld.%ld.%ld", static_cast<unsigned long>(foreground),
                  static_cast<long>(key.code()), static_cast<long>(key.modifiers()),
                  static_cast<long>(static_cast<int32_t>(key.second())));
    p_.commands.push_back(Command(text));
  }
  g_queuingSwap = false;
}

void KeyPipeline::notify(const KeyRingEntry& entry, uint32_t lparam) {
  MsgCB& list = rawKeys_;
  if (list.empty()) return;
  MsgArgs args;
  args.add_pointer(const_cast<KeyHookRecord*>(&entry.record));
  args.add_int(0);
  args.add_int(static_cast<int32_t>(p_.modes.modifierState.load()));
  args.add_int(static_cast<int32_t>(entry.foreground));
  args.add_int(static_cast<int32_t>(lparam));
  args.add_int(static_cast<int32_t>(entry.message));
  list.fire(&args);
}
