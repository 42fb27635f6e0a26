#pragma once
// The settings dialog (dialog 133): the names of its thirteen panels on the left,
// the chosen panel on the right, and "Wizard", "Apply", "Ok" and "Cancel". Each panel
// is a child dialog with a model of its own, made once with the dialog; a panel keeps
// what the user typed while another is shown. Nothing reaches the engine before
// "Apply" or "Ok"; a value a panel cannot apply is shown at its field (the dialog
// stays open there) while the other panels' changes are applied. While the dialog is open the engine broadcasts nothing and captures keys
// and buttons for the panels.
//
// Results: 1 Ok, 2 Cancel (or closed), 99 "Wizard".

#include <windows.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/MonitorInfo.h"
#include "ui/setup/SetupModel.h"
#include "ui/setup/win32/SetupPanelView.h"
#include "widgets/win32/KaDialogPanel.h"
#include "widgets/win32/TarnHyperLink.h"

class IEngineControl;
class MsgCB;
class Settings;
struct Platform;

class SetupCoreDlg : public KaDialogPanel {
 public:
  struct Parts {
    IEngineControl& engine;
    Settings& settings;
    Platform& platform;
    MsgCB& rawKeys;
    // The mouse's raw notification; null until the program has one (the mouse-map
    // panel then captures no buttons).
    MsgCB* rawMice;
    const std::vector<MonitorInfo>& monitors;
  };

  SetupCoreDlg(const Parts& parts, bool aboutFirst);
  ~SetupCoreDlg() override;

  INT_PTR run(HWND parent) { return runModal(parent); }

  // For tests and the inspection of the screen: the panel shown now, and a panel's view.
  SetupModel::Panel shown() const { return shown_; }
  SetupPanelView* view(SetupModel::Panel panel) { return views_[panel].get(); }

 protected:
  void build() override;
  void teardown() override;
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  void makePanels();
  void show(SetupModel::Panel panel);
  void listChanged();
  // Apply: false when a panel refused (it is shown, its field has the focus; the
  // other panels were applied).
  bool apply();
  void finish(INT_PTR result);

  Parts p_;
  bool aboutFirst_;
  std::unique_ptr<SetupModel> setup_;
  std::array<std::unique_ptr<SetupPanelModel>, SetupModel::kPanelCount> models_;
  std::array<std::unique_ptr<SetupPanelView>, SetupModel::kPanelCount> views_;
  TarnHyperLink aboutLink_;  // over the About panel's label
  RECT area_{};
  SetupModel::Panel shown_ = SetupModel::kGeneral;
  HFONT listFont_ = nullptr;
};
