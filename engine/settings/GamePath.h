#pragma once
// Where the installed game's program is, as its installer wrote it into the registry:
// the install folder followed by the program's name. The settings loader repairs a
// bare "wow.exe" command with it and the setup wizard offers it as the program.

#include <string>

class ISystem;

class GamePath {
 public:
  // The longest install folder taken from the registry; a longer value counts as none.
  static constexpr size_t kMaxFolder = 1023;

  // "<InstallPath>wow.exe" with the first "_classic_" made "_retail_", or for the
  // classic game "<InstallPath>wowclassic.exe" with the first "_retail_" made
  // "_classic_"; empty when the registry has no such value (or no system is given).
  static std::string installed(ISystem* system, bool classic);
};
