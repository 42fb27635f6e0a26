#pragma once
// The engine's sound events by number, guarded by one gate: a lookup, a change and
// the start of a sound all hold it, so an event is never destroyed while it plays.
// Once muted (when the program closes), nothing plays any more.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/MsgCB.h"
#include "foundation/MutexGate.h"

class IniFileDB;
class ISound;
class SettingsReader;
class SoundEvent;

class SoundEventTable {
 public:
  // Events without their own number fall back to this one; none is registered, so
  // they beep.
  static constexpr int32_t kFallbackId = 101;

  explicit SoundEventTable(ISound* sound);
  ~SoundEventTable();
  SoundEventTable(const SoundEventTable&) = delete;
  SoundEventTable& operator=(const SoundEventTable&) = delete;

  // Takes the event; an event held under the same number is destroyed first. Fires
  // the added list with [pointer to the table]. True when an event was replaced;
  // false (and nothing happens) for null.
  bool add(std::unique_ptr<SoundEvent> event);
  // The event, or null. The pointer stays valid only while gate() is held.
  SoundEvent* find(int32_t id);
  // 0 and nothing when muted; the event's play when it exists; otherwise, with
  // fallback, the fallback event's play or a beep (-1); without fallback -1.
  int play(int32_t id, int a = -1, int b = -1, bool fallback = true);
  void clear();
  void setMuted(bool muted);
  bool muted() const { return muted_.load(); }
  size_t size();

  // Section "sounds": enabled and file of the events held (ids the table does not
  // hold are ignored); saved in ascending id order.
  void loadSettings(const SettingsReader& in);
  void saveSettings(IniFileDB& db);

  // Runs f(map of id to event) under the gate.
  template <typename F>
  auto with(F&& f) {
    GateLock lock(gate_);
    return f(events_);
  }

  MsgCB& added() { return added_; }
  MutexGate& gate() { return gate_; }

 private:
  void loadEntry(const char* value);

  ISound* sound_;
  std::map<int32_t, std::unique_ptr<SoundEvent>> events_;
  MutexGate gate_;
  MsgCB added_{this};
  std::atomic<bool> muted_{false};  // read by every thread that plays
};
