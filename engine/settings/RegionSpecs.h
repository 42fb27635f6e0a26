#pragma once
// One screen region of the window arranger: where on which monitor a game window
// goes, the keymap it gets there, the in-game resolution for a client launched into
// it, and an optional picture-in-picture hotkey. Every construction takes a new id
// from a process-wide counter; copies keep it, so the editor can find a region
// again after its list changed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/keys/Key.h"
#include "foundation/KaRect.h"
#include "foundation/KaString.h"

class IniFileDB;
class SettingsReader;

class RegionSpec {
 public:
  // The most regions the window arranger holds.
  static constexpr size_t kMaxRegions = 32;

  // A fresh region: enabled, not on top, no PiP key, no name, 800 x 600, no keymap.
  RegionSpec();
  RegionSpec(const KaRect& rect, uint16_t monitorId, uint8_t enabled, uint8_t alwaysOnTop,
             uint8_t hasPipKey, const Key& pipKey, const char* name, int32_t gameWidth,
             int32_t gameHeight, uint8_t oneToOne, const char* keymapFile);
  RegionSpec(const RegionSpec& other) = default;
  RegionSpec& operator=(const RegionSpec& other) = default;

  // The settings section "regions": the list read in index order. Older values
  // counted in quarters of the primary screen (screen width and height given) are
  // turned into pixels; an empty name reads as "noname" and the index; a count of 0
  // gives one region over the whole primary screen. Entries past kMaxRegions are
  // not read (the arranger would refuse the whole list).
  static std::vector<RegionSpec> loadSettings(const SettingsReader& in, int32_t screenWidth,
                                              int32_t screenHeight);
  static void saveSettings(IniFileDB& db, const std::vector<RegionSpec>& regions);

  // Saturating: the numbers come from files and may be anything.
  int32_t width() const { return KaRect::span(left, right); }
  int32_t height() const { return KaRect::span(top, bottom); }

  int32_t id;
  KaString name;  // compared without regard to case; saved in lower case
  KaString keymapFile;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // relative to the monitor
  int16_t number = 0;                                // the editor's serial, never saved
  uint16_t monitorId = 0;
  uint8_t enabled = 1;
  uint8_t alwaysOnTop = 0;
  uint8_t hasPipKey = 0;
  Key pipKey;
  uint8_t oneToOne = 0;
  int32_t gameWidth = 800, gameHeight = 600;  // -1: leave the game's resolution alone

 private:
  static RegionSpec readEntry(const SettingsReader& in, int32_t index, int32_t screenWidth,
                              int32_t screenHeight);
};
