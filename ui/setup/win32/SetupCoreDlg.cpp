#include "ui/setup/win32/SetupCoreDlg.h"

#include <string>

#include "engine/settings/Settings.h"
#include "platform/ISystem.h"
#include "platform/Platform.h"
#include "resources/setup.h"
#include "ui/setup/AboutPanelModel.h"
#include "ui/setup/AudioPanelModel.h"
#include "ui/setup/CommandPanelModel.h"
#include "ui/setup/GeneralPanelModel.h"
#include "ui/setup/KeyListPanelModel.h"
#include "ui/setup/KeymapPanelModel.h"
#include "ui/setup/MaximizerPanelModel.h"
#include "ui/setup/MiscPanelModel.h"
#include "ui/setup/MouseMapPanelModel.h"
#include "ui/setup/OverridePanelModel.h"
#include "ui/setup/ProxyPanelModel.h"
#include "ui/setup/TogglesPanelModel.h"
#include "ui/setup/win32/CommandPanelView.h"
#include "ui/setup/win32/GridPanelView.h"
#include "ui/setup/win32/HomeLink.h"
#include "ui/setup/win32/MaximizerPanelView.h"

namespace {

uint64_t processCpus() {
  DWORD_PTR process = 0, system = 0;
  return GetProcessAffinityMask(GetCurrentProcess(), &process, &system) ? process : 0;
}

}  // namespace

SetupCoreDlg::SetupCoreDlg(const Parts& parts, bool aboutFirst)
    : KaDialogPanel(IDD_SETUP), p_(parts), aboutFirst_(aboutFirst) {}

SetupCoreDlg::~SetupCoreDlg() {
  if (listFont_) DeleteObject(listFont_);
}

void SetupCoreDlg::makePanels() {
  using P = SetupModel;
  Settings& s = p_.settings;
  const SetupPanelView::Feeds feeds{p_.rawKeys, p_.rawMice};
  ISystem* system = p_.platform.system;
  auto general = std::make_unique<GeneralPanelModel>(GeneralPanelModel::Parts{s, p_.engine, system});
  auto dnp = std::make_unique<KeyListPanelModel>(s, KeyListPanelModel::Kind::kDoNotPass);
  auto rr = std::make_unique<KeyListPanelModel>(s, KeyListPanelModel::Kind::kRoundRobin);
  auto keymap = std::make_unique<KeymapPanelModel>(p_.engine);
  auto mouseMap = std::make_unique<MouseMapPanelModel>(s);
  auto commands = std::make_unique<CommandPanelModel>(s, processCpus());
  auto maximizer = std::make_unique<MaximizerPanelModel>(MaximizerPanelModel::Parts{s, p_.engine, p_.monitors});
  commands->setRegionNames(maximizer->regionNames());
  auto audio = std::make_unique<AudioPanelModel>(
      AudioPanelModel::Parts{s, p_.platform.sound, system ? system->executable_folder() : std::string()});

  views_[P::kAbout] = std::make_unique<SetupPanelView>(IDD_ABOUT_PANEL, *(models_[P::kAbout] = std::make_unique<AboutPanelModel>(system)), feeds);
  views_[P::kGeneral] = std::make_unique<SetupPanelView>(IDD_GENERAL, *general, feeds);
  views_[P::kToggles] = std::make_unique<SetupPanelView>(IDD_TOGGLES, *(models_[P::kToggles] = std::make_unique<TogglesPanelModel>(s)), feeds);
  views_[P::kOverride] = std::make_unique<SetupPanelView>(IDD_OVERRIDE, *(models_[P::kOverride] = std::make_unique<OverridePanelModel>(s)), feeds);
  views_[P::kProxy] = std::make_unique<SetupPanelView>(IDD_PROXY, *(models_[P::kProxy] = std::make_unique<ProxyPanelModel>(s)), feeds);
  views_[P::kMisc] = std::make_unique<SetupPanelView>(IDD_MISC, *(models_[P::kMisc] = std::make_unique<MiscPanelModel>(s)), feeds);
  views_[P::kSounds] = std::make_unique<SetupPanelView>(IDD_SOUNDS, *audio, feeds);
  views_[P::kDoNotPass] = std::make_unique<GridPanelView<Key, Key>>(IDD_DONOTPASS, *dnp, feeds, dnp->list(), IDC_DNP_PLACE);
  views_[P::kRoundRobin] = std::make_unique<GridPanelView<Key, Key>>(IDD_ROUNDROBIN, *rr, feeds, rr->list(), IDC_RR_PLACE);
  views_[P::kKeymap] = std::make_unique<GridPanelView<Key, Key>>(IDD_KEYMAP, *keymap, feeds, keymap->list(), IDC_KM_PLACE);
  views_[P::kMouseMap] =
      std::make_unique<GridPanelView<Key, Key>>(IDD_MOUSEMAP, *mouseMap, feeds, mouseMap->list(), IDC_MM_PLACE);
  views_[P::kCommands] = std::make_unique<CommandPanelView>(*commands, feeds);
  views_[P::kMaximizer] = std::make_unique<MaximizerPanelView>(*maximizer, feeds);
  models_[P::kGeneral] = std::move(general);
  models_[P::kDoNotPass] = std::move(dnp);
  models_[P::kRoundRobin] = std::move(rr);
  models_[P::kKeymap] = std::move(keymap);
  models_[P::kMouseMap] = std::move(mouseMap);
  models_[P::kCommands] = std::move(commands);
  models_[P::kMaximizer] = std::move(maximizer);
  models_[P::kSounds] = std::move(audio);
}

// ---------------------------------------------------------------- opening

void SetupCoreDlg::build() {
  HWND hwnd = KaDialogPanel::handle();
  setup_ = std::make_unique<SetupModel>(p_.engine);
  onCommand(IDC_SETUP_APPLY, [this] { apply(); });
  onCommand(IDC_SETUP_OK, [this] {
    if (apply()) finish(SetupModel::kOk);
  });
  onCommand(IDC_SETUP_CANCEL, [this] { finish(SetupModel::kCancel); });
  onCommand(IDC_SETUP_WIZARD, [this] { finish(SetupModel::kWizard); });
  onCommand(MAKELONG(IDC_SETUP_LIST, LBN_SELCHANGE), [this] { listChanged(); });

  HWND list = GetDlgItem(hwnd, IDC_SETUP_LIST);
  HDC dc = GetDC(hwnd);
  const int pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(hwnd, dc);
  listFont_ = CreateFontA(-MulDiv(8, pixelsPerInch, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                          FALSE, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif");
  if (listFont_) SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(listFont_), FALSE);
  for (int i = 0; i < SetupModel::kPanelCount; ++i) {
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SetupModel::name(static_cast<SetupModel::Panel>(i))));
  }
  RECT listRect{}, cancel{};
  GetWindowRect(list, &listRect);
  GetWindowRect(GetDlgItem(hwnd, IDC_SETUP_CANCEL), &cancel);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&listRect), 2);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&cancel), 2);
  area_ = RECT{listRect.right + 10, listRect.top, cancel.right, listRect.bottom};
  SetFocus(list);

  makePanels();
  for (auto& view : views_) {
    view->create(hwnd);
    MoveWindow(view->window(), area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, FALSE);
    view->hide();
  }
  attach_home_link(aboutLink_, GetDlgItem(views_[SetupModel::kAbout]->window(), IDC_ABOUT_TEXT));
  shown_ = SetupModel::first(aboutFirst_);
  SendMessageA(list, LB_SETCURSEL, shown_, 0);
  views_[shown_]->show();
}

// ---------------------------------------------------------------- panels

void SetupCoreDlg::show(SetupModel::Panel panel) {
  if (panel == SetupModel::kCommands) {
    // Regions drawn on the maximizer panel can be chosen here before they are applied.
    auto& maximizer = static_cast<MaximizerPanelModel&>(*models_[SetupModel::kMaximizer]);
    views_[SetupModel::kCommands]->collect();
    static_cast<CommandPanelModel&>(*models_[SetupModel::kCommands]).setRegionNames(maximizer.regionNames());
  }
  if (panel != shown_) views_[shown_]->hide();
  shown_ = panel;
  SendMessageA(GetDlgItem(KaDialogPanel::handle(), IDC_SETUP_LIST), LB_SETCURSEL, panel, 0);
  MoveWindow(views_[panel]->window(), area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top, FALSE);
  views_[panel]->show();
}

void SetupCoreDlg::listChanged() {
  HWND list = GetDlgItem(KaDialogPanel::handle(), IDC_SETUP_LIST);
  const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  char text[64] = {};
  if (index == LB_ERR || SendMessageA(list, LB_GETTEXTLEN, index, 0) >= static_cast<LRESULT>(sizeof text)) return;
  SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
  // A text that names no panel changes nothing.
  if (const auto panel = SetupModel::byName(text)) show(*panel);
}

// ---------------------------------------------------------------- apply and the end

bool SetupCoreDlg::apply() {
  for (auto& view : views_) view->collect();
  const SetupModel::Outcome out = setup_->apply([this](SetupModel::Panel p) { return models_[p].get(); });
  HWND hwnd = KaDialogPanel::handle();
  // What the panels applied shows (a keymap without a file asks for one now).
  for (auto& view : views_) view->showChanges();
  // The main window's always-on-top follows at once.
  if (HWND owner = GetWindow(hwnd, GW_OWNER)) {
    SetWindowPos(owner, p_.settings.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (out.saveFailed) {
    MessageBoxA(hwnd, "The settings are in use, but the settings file could not be written.", "vantrell setup",
                MB_OK | MB_ICONWARNING);
  }
  if (out.applied) return true;
  // The refusing panel keeps what the user typed; the dialog stays open on its field.
  show(out.panel);
  views_[out.panel]->focusControl(out.problem.id);
  const std::string text = out.problem.message + "\n\nThe other panels' settings are applied.";
  MessageBoxA(hwnd, text.c_str(), "vantrell setup", MB_OK | MB_ICONWARNING);
  views_[out.panel]->focusControl(out.problem.id);
  return false;
}

void SetupCoreDlg::finish(INT_PTR result) {
  for (auto& view : views_) view->hide();
  setup_->close();
  end(result);
}

void SetupCoreDlg::teardown() {
  // However the dialog goes, the panels stop capturing and setupOpen goes off.
  for (auto& view : views_) {
    if (view && view->window()) view->hide();
  }
  if (setup_) setup_->close();
}

INT_PTR SetupCoreDlg::handle(UINT message, WPARAM, LPARAM, bool& handled) {
  if (message == WM_CLOSE) {
    finish(SetupModel::kCancel);
    handled = true;
    return TRUE;
  }
  return FALSE;
}
