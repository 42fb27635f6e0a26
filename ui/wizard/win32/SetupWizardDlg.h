#pragma once
// The setup wizard (dialog 164): six pages shown one at a time in the page area, with
// "Previous", "Next" and "Finish" and the page counter. Each page is a child dialog
// from its own template over its model in SetupWizardModel. The engine broadcasts
// nothing while the wizard is open; Finish writes the answers once and ends with
// IDOK, any other way of closing writes nothing and ends with IDCANCEL.

#include <windows.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/MonitorInfo.h"
#include "ui/wizard/SetupWizardModel.h"
#include "ui/setup/win32/SetupPanelView.h"
#include "widgets/win32/KaDialogPanel.h"

class IEngineControl;
class MsgCB;
class Settings;
struct Platform;

class SetupWizardDlg : public KaDialogPanel {
 public:
  struct Parts {
    IEngineControl& engine;
    Settings& settings;
    Platform& platform;
    MsgCB& rawKeys;
    const std::vector<MonitorInfo>& monitors;
  };

  explicit SetupWizardDlg(const Parts& parts);
  ~SetupWizardDlg() override;

  INT_PTR run(HWND parent) { return runModal(parent); }
  // What Finish did (after IDOK).
  const SetupWizardModel::Outcome& outcome() const { return outcome_; }

 protected:
  void build() override;
  void teardown() override;
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  void makePages();
  void go(bool forward);
  void showPage();
  void finish();
  void cancel();

  Parts p_;
  std::unique_ptr<SetupWizardModel> model_;
  std::array<std::unique_ptr<SetupPanelView>, SetupWizardModel::kPageCount> views_;
  SetupWizardModel::Outcome outcome_;
  RECT area_{};
};
