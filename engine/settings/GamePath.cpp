#include "engine/settings/GamePath.h"

#include "engine/settings/SettingsValues.h"
#include "platform/ISystem.h"
#include "platform/WinValues.h"

namespace {

constexpr const char* kGameKey = "SOFTWARE\\Blizzard Entertainment\\World of Warcraft";
constexpr const char* kGameValue = "InstallPath";

}  // namespace

std::string GamePath::installed(ISystem* system, bool classic) {
  std::string folder;
  // Read-only access: asking for more would fail for a user who is not an administrator.
  if (!system || !system->read_registry_string(winval::HKEY_LOCAL_MACHINE, kGameKey, kGameValue, folder) ||
      folder.empty() || folder.size() > kMaxFolder) {
    return {};
  }
  std::string out = folder + (classic ? "wowclassic.exe" : "wow.exe");
  if (classic) replace_first_nocase(out, "_retail_", "_classic_");
  else replace_first_nocase(out, "_classic_", "_retail_");
  return out;
}
