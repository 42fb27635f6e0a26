#include "ui/setup/SetupModel.h"

#include "engine/IEngineControl.h"
#include "foundation/TextCase.h"
#include "ui/setup/SetupPanelModel.h"

namespace {

constexpr const char* kNames[SetupModel::kPanelCount] = {
    "about",  "command editor",    "do-not-pass",    "general",     "keymap editor", "maximizer", "misc",
    "mouse-map", "override settings", "proxy settings", "round-robin", "sound events",  "toggles",
};

}  // namespace

SetupModel::SetupModel(IEngineControl& engine) : engine_(engine) { engine_.setSetupOpen(true); }

SetupModel::~SetupModel() { close(); }

const char* SetupModel::name(Panel panel) {
  return panel >= 0 && panel < kPanelCount ? kNames[panel] : "";
}

std::optional<SetupModel::Panel> SetupModel::byName(const std::string& text) {
  for (int i = 0; i < kPanelCount; ++i) {
    if (ka_stricmp(text.c_str(), kNames[i]) == 0) return static_cast<Panel>(i);
  }
  return std::nullopt;
}

const std::array<SetupModel::Panel, SetupModel::kPanelCount>& SetupModel::applyOrder() {
  static const std::array<Panel, kPanelCount> kOrder = {
      kAbout, kGeneral, kDoNotPass, kRoundRobin, kKeymap, kMouseMap, kCommands,
      kMaximizer, kProxy, kMisc, kToggles, kSounds, kOverride,
  };
  return kOrder;
}

SetupModel::Outcome SetupModel::apply(const std::function<SetupPanelModel*(Panel)>& panelOf) {
  Outcome out;
  std::array<bool, kPanelCount> refused{};
  int asked = 0, refusals = 0;
  for (Panel p : applyOrder()) {
    SetupPanelModel* panel = panelOf(p);
    if (!panel) continue;
    ++asked;
    FieldProblem problem = panel->validate();
    if (!problem) continue;
    refused[p] = true;
    if (refusals++ == 0) out.panel = p, out.problem = std::move(problem);
  }
  for (Panel p : applyOrder()) {
    SetupPanelModel* panel = panelOf(p);
    if (panel && !refused[p]) panel->apply();
  }
  out.applied = refusals == 0;
  if (asked > 0 && refusals == asked) return out;  // nothing was applied
  // The engine brings the mouse hook and the title in line and writes the file once.
  out.saveFailed = !engine_.applySettings();
  return out;
}

void SetupModel::close() {
  if (!open_) return;
  open_ = false;
  engine_.setSetupOpen(false);
}
