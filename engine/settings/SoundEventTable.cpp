#include "engine/settings/SoundEventTable.h"

#include <string>

#include "engine/settings/FileSoundEvent.h"
#include "engine/settings/SettingsReader.h"
#include "engine/settings/SettingsValues.h"
#include "engine/settings/SoundEvent.h"
#include "foundation/IniFileDB.h"
#include "foundation/MsgArgs.h"
#include "foundation/TextScan.h"
#include "platform/ISound.h"
#include "platform/WinValues.h"

namespace {

constexpr const char* kSection = "sounds";

}  // namespace

SoundEventTable::SoundEventTable(ISound* sound) : sound_(sound) {}

SoundEventTable::~SoundEventTable() { clear(); }

bool SoundEventTable::add(std::unique_ptr<SoundEvent> event) {
  if (!event) return false;
  GateLock lock(gate_);
  const int32_t id = event->id();
  const bool replaced = events_.erase(id) > 0;
  events_.emplace(id, std::move(event));
  if (!added_.empty()) {
    MsgArgs args;
    args.add_pointer(this);
    added_.fire(&args);
  }
  return replaced;
}

SoundEvent* SoundEventTable::find(int32_t id) {
  GateLock lock(gate_);
  auto it = events_.find(id);
  return it == events_.end() ? nullptr : it->second.get();
}

int SoundEventTable::play(int32_t id, int a, int b, bool fallback) {
  if (muted_) return 0;
  GateLock lock(gate_);
  if (SoundEvent* event = find(id)) return event->play(a, b);
  if (!fallback) return -1;
  if (SoundEvent* event = find(kFallbackId)) return event->play(a, b);
  if (sound_) sound_->beep(winval::MB_SIMPLE_BEEP);
  return -1;
}

void SoundEventTable::clear() {
  GateLock lock(gate_);
  events_.clear();
}

void SoundEventTable::setMuted(bool muted) { muted_.store(muted); }

size_t SoundEventTable::size() {
  GateLock lock(gate_);
  return events_.size();
}

void SoundEventTable::loadEntry(const char* value) {
  int32_t id = 0, enabled = 0;
  std::string file;
  const int fields = ka_scan(value, "%d,%d,'%[^']'", {&id, &enabled, &file});
  if (fields < 2) return;
  // Two fields are an empty file only when its quotes are there and empty: a quote
  // without its end leaves the file as it was.
  const bool hasFile = fields == 3 || ka_scan_full(value, "%d,%d,''", {&id, &enabled}).complete;
  GateLock lock(gate_);
  SoundEvent* event = find(id);
  if (!event) return;
  event->setEnabled(enabled != 0);
  auto* fileEvent = dynamic_cast<FileSoundEvent*>(event);
  if (fileEvent && hasFile) fileEvent->setFile(file.c_str());
}

void SoundEventTable::loadSettings(const SettingsReader& in) {
  const int32_t count = in.entries(kSection, in.number(kSection, "count", "0"));
  for (int32_t i = 0; i < count; ++i) {
    const char* value = in.get(kSection, indexed_key("sound_", i).c_str(), "");
    if (*value) loadEntry(value);
  }
}

void SoundEventTable::saveSettings(IniFileDB& db) {
  GateLock lock(gate_);
  db.set(kSection, "count", number_text(static_cast<int64_t>(events_.size())).c_str());
  int32_t n = 0;
  for (const auto& [id, event] : events_) {
    const auto* fileEvent = dynamic_cast<const FileSoundEvent*>(event.get());
    const std::string value = number_text(id) + "," + flag_text(event->enabled()) + ",'" +
                              (fileEvent ? fileEvent->file().c_str() : "") + "'";
    db.set(kSection, indexed_key("sound_", n++).c_str(), value.c_str());
  }
}
