#pragma once
// The input thread's decisions on one key event: the message parameter a real key
// message would carry, the modifier state, the toggles and hotkeys, the clone that
// owns the foreground window, its keymap, and whether the key is broadcast.

#include <cstdint>

#include "engine/Component.h"
#include "engine/IMainWindow.h"
#include "engine/IMouse.h"
#include "engine/IRegions.h"
#include "engine/keyboard/KeyRingEntry.h"
#include "engine/keys/Key.h"
#include "engine/settings/Command.h"
#include "foundation/GRDeque.h"
#include "foundation/MsgCB.h"
#include "foundation/MutexGate.h"
#include "platform/IWindows.h"

class Clone;
class CloneList;
class CloneRegistry;
class EngineTexts;
class ISystem;
class KeyBroadcast;
class KeyRelease;
class ModeSwitches;
class Settings;
struct EngineModes;

class KeyPipeline {
 public:
  // How long the engine's keys rest after acting.
  static constexpr uint32_t kHotkeyRest = 300;
  static constexpr uint32_t kFrontKeyRest = 400;

  // What the pipeline reads and acts on.
  struct Parts {
    EngineModes& modes;
    Settings& settings;
    ISystem& system;
    IWindows& windows;
    EngineTexts& texts;
    CloneList& clones;
    CloneRegistry& registry;
    ModeSwitches& switches;
    KeyBroadcast& broadcast;
    KeyRelease& release;
    GRDeque<Command, MutexGate>& commands;
    Component<IMainWindow>& mainWindow;
    Component<IRegions>& regions;
    Component<IMouse>& mouse;
  };

  explicit KeyPipeline(const Parts& parts);

  void processKeyEvent(const KeyRingEntry& entry);

  // Raw key notification, for the settings panels that capture keys:
  // [hook record copy, 0, modifierState, foreground, L, message].
  MsgCB& rawKeyNotification() { return rawKeys_; }

  // The message parameter built from the hook's record.
  static uint32_t messageParam(const KeyHookRecord& record);
  // The event key matches a bound key by code and modifier bits; an unset bound key
  // never matches (a hotstring would otherwise equal it).
  static bool matches(const Key& event, const Key& bound);

 private:
  void trackModifiers(uint32_t message, uint32_t code);
  bool debounced(uint32_t time) const;
  void toggles(const Key& key, uint32_t time);
  void frontKeys(uint32_t message, const Key& key, uint32_t time);
  void bringToFrontHotkey(uint32_t message, const Key& key, uint32_t time, bool mouseFree);
  void bringClonesToTop(const Key& key);
  // Steps from the owner search to the broadcast; false when the event stops
  // without the raw notification. A key-up whose key-down was never taken is not
  // broadcast (taken false).
  bool clonePath(const KeyRingEntry& entry, const Key& key, WindowHandle foregroundNow, bool taken);
  bool makeCurrent(Clone* owner);
  bool suspendHotkey(const Key& key, uint32_t time);
  bool engineHotkeys(const Key& key, uint32_t time);
  void regionSwap(uint32_t message, const Key& key, WindowHandle foreground);
  void notify(const KeyRingEntry& entry, uint32_t lparam);

  Parts p_;
  MsgCB rawKeys_{this};
  // The bring-to-front hotkey (code and modifiers) while it is down; unset otherwise.
  Key frontKeyPressed_;
};
