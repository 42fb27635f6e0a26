#pragma once
// What finishing the setup wizard writes into the engine: a region for each window of
// each monitor's layout, a launch command for each account (named after the nickname,
// spread over the CPUs and given the regions in turn), the movement keys as
// do-not-pass keys, X button 1 as the comma key, and the start-up line that launches
// every command. The engine then rewrites the settings file once.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/Command.h"
#include "engine/settings/RegionSpecs.h"
#include "ui/wizard/WizardData.h"

class IEngineControl;
class Settings;

class WizardFinish {
 public:
  // Regions past this many get no PiP hotkey and no keymap of their own.
  static constexpr int kNumberedRegions = 5;
  static constexpr uint32_t kFirstPipKey = 118;  // F8 for the first region
  static constexpr int32_t kForegroundFps = 30, kBackgroundFps = 10;
  static constexpr uint32_t kMouseButton = 5, kMouseKey = 188;  // X button 1 as ","

  struct Parts {
    Settings& settings;
    IEngineControl& engine;
    std::string programFolder;
    uint32_t processors;
  };

  explicit WizardFinish(const Parts& parts) : p_(parts) {}

  // Writes everything and sets data.startupLine; false when the settings file could
  // not be written (the engine holds the values all the same).
  bool run(WizardData& data);

  // ---- what is written, without writing it
  // The regions of every monitor's layout in order (none when the arranger is off).
  static std::vector<RegionSpec> regions(const WizardData& data, const std::string& programFolder);
  // The launch commands for the accounts (none without a program); regionNames are
  // handed out in order.
  static std::vector<Command> commands(const WizardData& data, uint32_t processors,
                                       const std::vector<std::string>& regionNames);
  // The CPUs of the index-th command (from 0) on a machine with that many processors.
  static uint64_t cpuMask(uint32_t processors, int index);
  // The do-not-pass keys' codes for the movement answers.
  static std::vector<uint32_t> doNotPassCodes(const WizardData& data);

 private:
  void writeRegions(const WizardData& data, std::vector<std::string>& names);
  void writeCommands(WizardData& data, const std::vector<std::string>& names);
  void writeKeys(const WizardData& data);

  Parts p_;
};
