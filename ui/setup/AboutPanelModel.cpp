#include "ui/setup/AboutPanelModel.h"

#include "platform/ISystem.h"
#include "resources/setup.h"

AboutPanelModel::AboutPanelModel(ISystem* system) {
  form_.setText(IDC_ABOUT_VERSION, versionText(system ? system->program_version() : std::string()));
}

std::string AboutPanelModel::versionText(const std::string& programVersion) {
  if (programVersion.empty()) return kVersion;
  return std::string(kVersion) + " (version " + programVersion + ")";
}
