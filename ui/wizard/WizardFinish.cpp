#include "ui/wizard/WizardFinish.h"

#include <cstdio>

#include "engine/IEngineControl.h"
#include "engine/settings/Settings.h"
#include "foundation/TextCase.h"
#include "layout/StandardLayout.h"

namespace {

// The CPU masks of the first five commands by processor count; other counts pin nothing.
struct MaskRow {
  uint32_t processors;
  uint64_t masks[5];
};
constexpr MaskRow kMasks[] = {
    {3, {0x3, 0x6, 0x5, 0x3, 0x6}},
    {4, {0x3, 0x6, 0xC, 0x9, 0x6}},
    {6, {0x9, 0x12, 0x24, 0x12, 0x9}},
    {8, {0x11, 0x22, 0x44, 0x88, 0x22}},
};

constexpr uint32_t kArrows[] = {38, 40, 37, 39};
constexpr uint32_t kWasd[] = {87, 65, 83, 68};
constexpr uint32_t kNumlock = 144, kPrintScreen = 44;

std::string regionName(uint16_t monitorId, int k) {
  char name[32];
  std::snprintf(name, sizeof name, "region%d.%d", monitorId + 1, k);
  return name;
}

// A program in a folder with blanks in its name is quoted, or the system would try
// "C:\Program.exe" and the like first.
std::string commandLine(const std::string& program) {
  if (program.find(' ') == std::string::npos || program.front() == '"') return program;
  return "\"" + program + "\"";
}

}  // namespace

uint64_t WizardFinish::cpuMask(uint32_t processors, int index) {
  for (const MaskRow& row : kMasks) {
    if (row.processors == processors) return row.masks[index % 5];
  }
  return 0;
}

std::vector<RegionSpec> WizardFinish::regions(const WizardData& data, const std::string& programFolder) {
  std::vector<RegionSpec> out;
  if (!data.maximizerEnabled) return out;
  int g = 0;
  for (const MonitorLayout& layout : data.layouts) {
    const int32_t gameWidth = static_cast<int32_t>(layout.centreX() * layout.scale());
    const int32_t gameHeight = static_cast<int32_t>(layout.centreY() * layout.scale());
    for (size_t i = 0; i < layout.regions().size(); ++i) {
      ++g;
      const int k = static_cast<int>(i) + 1;
      RegionSpec r;
      const KaRect rect = layout.onMonitor(layout.regions()[i]);
      r.left = rect.left, r.top = rect.top, r.right = rect.right, r.bottom = rect.bottom;
      r.name = regionName(layout.monitorId, k).c_str();
      r.number = static_cast<int16_t>(layout.monitorId * 100 + k);
      r.monitorId = layout.monitorId;
      r.enabled = 1;
      r.alwaysOnTop = layout.type() == StandardLayout::kPip && k == 2;
      if (g <= kNumberedRegions) {
        r.hasPipKey = 1;
        r.pipKey = Key(kFirstPipKey + g, 0, 0);
        char keymap[64];
        std::snprintf(keymap, sizeof keymap, "keymaps\\region%d.kcl", g);
        r.keymapFile = (programFolder + "\\" + keymap).c_str();
      }
      r.gameWidth = gameWidth, r.gameHeight = gameHeight;
      out.push_back(r);
    }
  }
  return out;
}

std::vector<Command> WizardFinish::commands(const WizardData& data, uint32_t processors,
                                            const std::vector<std::string>& regionNames) {
  std::vector<Command> out;
  if (data.program.empty()) return out;
  const bool emailLogin = data.game == WizardData::kWow || data.game == WizardData::kWowClassic;
  for (size_t i = 0; i < data.accounts.size(); ++i) {
    const auto [email, account] = WizardData::splitAccount(data.accounts[i]);
    Command c;
    c.name = lower_text((data.nickname + std::to_string(i + 1)).c_str()).c_str();
    c.action = commandLine(data.program).c_str();
    c.useAccount = emailLogin;
    c.email = email.c_str();
    c.subAccount = account.c_str();
    c.fpsForeground = kForegroundFps, c.fpsBackground = kBackgroundFps;
    c.cpuMask = cpuMask(processors, static_cast<int>(i));
    if (i < regionNames.size()) c.region = lower_text(regionNames[i].c_str()).c_str();
    out.push_back(c);
  }
  return out;
}

std::vector<uint32_t> WizardFinish::doNotPassCodes(const WizardData& data) {
  std::vector<uint32_t> out;
  if (data.arrows) out.insert(out.end(), std::begin(kArrows), std::end(kArrows));
  if (data.wasd) out.insert(out.end(), std::begin(kWasd), std::end(kWasd));
  if (data.numlockAutoRun) out.push_back(kNumlock);
  out.push_back(kPrintScreen);
  return out;
}

void WizardFinish::writeRegions(const WizardData& data, std::vector<std::string>& names) {
  p_.settings.maximizerEnabled = data.maximizerEnabled;
  p_.settings.snapToGrid = 0;
  if (!data.maximizerEnabled) return;
  const std::vector<RegionSpec> all = regions(data, p_.programFolder);
  // Installed monitor by monitor: when they are too many for the arranger, the
  // first monitors' regions still hold.
  std::vector<RegionSpec> made;
  size_t next = 0;
  for (const MonitorLayout& layout : data.layouts) {
    for (size_t i = 0; i < layout.regions().size(); ++i) made.push_back(all[next++]);
    if (p_.engine.setRegions(made) != 0) break;
    for (size_t i = names.size(); i < made.size(); ++i) names.push_back(made[i].name.c_str());
  }
}

void WizardFinish::writeCommands(WizardData& data, const std::vector<std::string>& names) {
  if (data.accounts.empty() || data.program.empty()) return;
  data.startupLine.clear();
  for (const Command& c : commands(data, p_.processors, names)) {
    {
      // An earlier run's command of the same name is replaced.
      GateLock lock(p_.settings.commands.gate());
      p_.settings.commands.erase(c.name);
      p_.settings.commands.insert(c.name, c);
    }
    if (!data.startupLine.empty()) data.startupLine += ";";
    data.startupLine += c.name.c_str();
  }
}

void WizardFinish::writeKeys(const WizardData& data) {
  Settings& s = p_.settings;
  s.dnpStrict = 0, s.dnpWhitelist = 0;
  for (uint32_t code : doNotPassCodes(data)) {
    const Key key(code, 0, 0);
    s.doNotPass.erase(key);
    s.doNotPass.insert(key, key);
  }
  s.autoAdd = 0;
  const Key button(kMouseButton, 0, 0), comma(kMouseKey, 0, 0);
  s.mouseMap.erase(button);
  s.mouseMap.insert(button, comma);
}

bool WizardFinish::run(WizardData& data) {
  std::vector<std::string> names;
  writeRegions(data, names);
  writeCommands(data, names);
  writeKeys(data);
  // Kept in the settings' start-up command (not switched on), so the line outlives a
  // wizard whose launch was not asked for.
  if (!data.startupLine.empty()) p_.settings.startupCmd = data.startupLine.c_str();
  return p_.engine.applySettings();
}
