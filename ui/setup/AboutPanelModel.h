#pragma once
// The about panel, and the About box, which shows the same: the product and its
// version, "v1.9x" with the file version from the program's version resource (the
// version its packages carry).

#include <string>

#include "ui/setup/SetupPanelModel.h"

class ISystem;

class AboutPanelModel : public SetupPanelModel {
 public:
  static constexpr const char* kVersion = "v1.9x";

  explicit AboutPanelModel(ISystem* system);

  // "v1.9x (version 1.9.0)"; "v1.9x" alone for a program without a version resource.
  static std::string versionText(const std::string& programVersion);

  void apply() override {}
};
