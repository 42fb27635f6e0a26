#include "ui/wizard/win32/SetupWizardDlg.h"

#include "platform/Platform.h"
#include "resources/wizard.h"
#include "ui/wizard/WizardPanel03.h"
#include "ui/wizard/win32/WizardLayoutView.h"

namespace {

constexpr int kPageTemplates[SetupWizardModel::kPageCount] = {
    IDD_WIZARD_WELCOME, IDD_WIZARD_GAME, IDD_WIZARD_ACCOUNTS, IDD_WIZARD_LAYOUT, IDD_WIZARD_MOVEMENT, IDD_WIZARD_DONE,
};

uint32_t processorCount() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

}  // namespace

SetupWizardDlg::SetupWizardDlg(const Parts& parts) : KaDialogPanel(IDD_WIZARD), p_(parts) {}

SetupWizardDlg::~SetupWizardDlg() = default;

void SetupWizardDlg::makePages() {
  const SetupPanelView::Feeds feeds{p_.rawKeys, nullptr};
  for (int i = 0; i < SetupWizardModel::kPageCount; ++i) {
    WizardPanelCore& page = model_->page(i);
    if (i == SetupWizardModel::kLayout) {
      views_[i] = std::make_unique<WizardLayoutView>(static_cast<WizardPanel03&>(page), feeds);
    } else {
      views_[i] = std::make_unique<SetupPanelView>(kPageTemplates[i], page, feeds);
    }
  }
}

void SetupWizardDlg::build() {
  HWND hwnd = KaDialogPanel::handle();
  model_ = std::make_unique<SetupWizardModel>(
      SetupWizardModel::Parts{p_.settings, p_.engine, p_.monitors, p_.platform.system, processorCount()});
  onCommand(IDC_WIZ_NEXT, [this] { go(true); });
  onCommand(IDC_WIZ_PREVIOUS, [this] { go(false); });
  onCommand(IDC_WIZ_FINISH, [this] { finish(); });
  // Escape closes the wizard as its close box does.
  onCommand(IDCANCEL, [this] { cancel(); });

  HWND areaBox = GetDlgItem(hwnd, IDC_WIZ_AREA);
  GetWindowRect(areaBox, &area_);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&area_), 2);

  makePages();
  for (auto& view : views_) {
    view->create(hwnd);
    MoveWindow(view->window(), area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, FALSE);
    view->hide();
  }
  showPage();
}

void SetupWizardDlg::showPage() {
  HWND hwnd = KaDialogPanel::handle();
  const int index = model_->index();
  views_[index]->show();
  SetDlgItemTextA(hwnd, IDC_WIZ_COUNTER, model_->counter().c_str());
  EnableWindow(GetDlgItem(hwnd, IDC_WIZ_NEXT), model_->canGoOn());
  EnableWindow(GetDlgItem(hwnd, IDC_WIZ_PREVIOUS), model_->canGoBack());
}

void SetupWizardDlg::go(bool forward) {
  const int from = model_->index();
  views_[from]->collect();
  const bool moved = forward ? model_->next() : model_->previous();
  // What the page left has to say (a refused nickname) is shown on it.
  views_[from]->showChanges();
  if (!moved) return;
  views_[from]->hide();
  showPage();
}

void SetupWizardDlg::finish() {
  views_[model_->index()]->collect();
  outcome_ = model_->finish();
  for (auto& view : views_) view->hide();
  if (outcome_.saveFailed) {
    MessageBoxA(KaDialogPanel::handle(), "The settings are in use, but the settings file could not be written.",
                "Vantrell Setup Wizard", MB_OK | MB_ICONWARNING);
  }
  end(IDOK);
}

void SetupWizardDlg::cancel() {
  for (auto& view : views_) {
    if (view && view->window()) view->hide();
  }
  if (model_) model_->close();
  end(IDCANCEL);
}

void SetupWizardDlg::teardown() {
  // However the wizard goes, the pages stop and setupOpen goes off.
  for (auto& view : views_) {
    if (view && view->window()) view->hide();
  }
  if (model_) model_->close();
}

INT_PTR SetupWizardDlg::handle(UINT message, WPARAM, LPARAM, bool& handled) {
  if (message == WM_CLOSE) {
    cancel();
    handled = true;
    return TRUE;
  }
  return FALSE;
}
