#pragma once
// What the settings dialog does, without the dialog: its thirteen panels by name,
// the one shown first, and the protocol of applying them. Made when the dialog
// opens (the engine's setupOpen goes on: nothing is broadcast, keys and buttons are
// captured) and closed however the dialog ends.
//
// Apply asks every panel whether its values may be applied; each panel that may
// writes its values into the engine in a fixed order, and the engine then rewrites
// the settings file once. A panel that may not keeps its values (the user can put
// them right and apply again) and is named with its field, so that the dialog shows
// them; the other panels' changes are applied all the same.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "ui/setup/FieldRules.h"

class IEngineControl;
class SetupPanelModel;

class SetupModel {
 public:
  // In the order of the dialog's list.
  enum Panel : int {
    kAbout,
    kCommands,
    kDoNotPass,
    kGeneral,
    kKeymap,
    kMaximizer,
    kMisc,
    kMouseMap,
    kOverride,
    kProxy,
    kRoundRobin,
    kSounds,
    kToggles,
    kPanelCount
  };
  // The dialog's results: Ok, Cancel (or closed), and "Wizard".
  static constexpr int kOk = 1, kCancel = 2, kWizard = 99;

  struct Outcome {
    // Every panel was applied.
    bool applied = false;
    // When not: the first panel that refused and its field (the others were applied).
    Panel panel = kAbout;
    FieldProblem problem;
    // The settings file could not be written.
    bool saveFailed = false;
  };

  explicit SetupModel(IEngineControl& engine);
  ~SetupModel();
  SetupModel(const SetupModel&) = delete;
  SetupModel& operator=(const SetupModel&) = delete;

  static const char* name(Panel panel);
  static std::optional<Panel> byName(const std::string& text);
  // "about" when the dialog was opened from the tray's About, "general" otherwise.
  static Panel first(bool aboutFirst) { return aboutFirst ? kAbout : kGeneral; }
  static const std::array<Panel, kPanelCount>& applyOrder();

  // panelOf(p): the model of panel p (null for a panel that has none).
  Outcome apply(const std::function<SetupPanelModel*(Panel)>& panelOf);
  // The dialog ends, however it ends: setupOpen goes off (once).
  void close();

 private:
  IEngineControl& engine_;
  bool open_ = true;
};
