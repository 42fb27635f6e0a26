#include "ui/main/win32/MainDialog.h"

#include <cstdio>
#include <cstring>

#include <commctrl.h>

#include "engine/CentralCore.h"
#include "engine/ModeSwitches.h"
#include "engine/clones/Clone.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/WinClone.h"
#include "engine/keyboard/KeyPipeline.h"
#include "engine/settings/SoundIds.h"
#include "resources/resource.h"
#include "ui/main/CloneMenu.h"
#include "ui/main/EngineRequests.h"
#include "ui/main/win32/AboutBox.h"
#include "ui/main/win32/GetCommandDlg.h"
#include "widgets/win32/FileChooser.h"
#include "ui/motd/win32/MsgOfTheDay.h"
#include "ui/motd/MotdCache.h"
#include "ui/setup/win32/SetupCoreDlg.h"
#include "ui/wizard/win32/SetupWizardDlg.h"

namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr DWORD kCloseSoundMs = 1250;
constexpr const char* kNoMotdAddress =
    "No address is set for the message of the day.\n\n"
    "Name your group's page in setup, general, \"message of the day\".";

std::string text_of(const KaString& s) { return s.copy(); }

}  // namespace

MainDialog::MainDialog(CentralCore& core, bool inTray)
    : KaDialogPanel(IDD_MAIN),
      core_(core),
      model_({core, core.settings(), core.modes(), core.texts(), *core.platform().windows}),
      inTray_(inTray) {}

MainDialog::~MainDialog() { core_.setMainWindow(nullptr); }

INT_PTR MainDialog::run() { return runModal(nullptr); }

WindowHandle MainDialog::handle() const { return reinterpret_cast<WindowHandle>(KaDialogPanel::handle()); }

void MainDialog::runCommandLine(const char* text) {
  {
    GateLock lock(startupGate_);
    startup_ = text ? text : "";
  }
  if (HWND hwnd = KaDialogPanel::handle()) PostMessageA(hwnd, kRunStartup, 0, 0);
}

bool MainDialog::postRequest(Request request, const std::string& text) {
  HWND hwnd = KaDialogPanel::handle();
  if (!hwnd) return false;
  if (request == Request::kMouseHook) return PostMessageA(hwnd, kMouseHook, 0, 0) != FALSE;
  // The text goes over as a heap copy, which the dialog's thread releases.
  auto copy = std::make_unique<char[]>(text.size() + 1);
  std::memcpy(copy.get(), text.c_str(), text.size() + 1);
  const UINT message = request == Request::kRegionSwap ? kRegionSwap : kClickInAll;
  if (!PostMessageA(hwnd, message, 0, reinterpret_cast<LPARAM>(copy.get()))) return false;
  copy.release();
  return true;
}

// ---------------------------------------------------------------- start

void MainDialog::build() {
  HWND hwnd = KaDialogPanel::handle();
  HMENU system = GetSystemMenu(hwnd, FALSE);
  char about[64] = {};
  if (system && LoadStringA(GetModuleHandleA(nullptr), IDS_ABOUTBOX, about, sizeof about) > 0) {
    AppendMenuA(system, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(system, MF_STRING, kAboutCommand, about);
  }
  icon_ = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_MAIN));
  SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));

  buildGrid();
  SetWindowTextA(hwnd, text_of(core_.texts().titleText).c_str());
  core_.setMainWindow(this);
  core_.texts().titleText.changes().add_node(this, &MainDialog::onTitle);
  core_.texts().heartbeat.changes().add_node(this, &MainDialog::onActivity);
  core_.modeSwitches().switched().add_node(this, &MainDialog::onActivity);
  bind(&model_.status, IDC_STATUS);
  wireCommands();
  buildCommandLine();
  refreshTimer_ = SetTimer(hwnd, kRefreshTimer, kRefreshMs, nullptr);

  if (tray_.create(hwnd, MainDialogModel::kTrayTip, icon_)) {
    tray_.onCommand = [this](int command) { SendMessageA(KaDialogPanel::handle(), WM_COMMAND, command, 0); };
    tray_.onDoubleClick = [this] { bringToFront(); };
    tray_.motdAddressSet = [this] { return !core_.settings().motdUrl.empty(); };
  }
  // Hidden only where the tray can bring it back.
  keepHidden_ = inTray_ && tray_.added();
  if (keepHidden_) leaveFocusAlone();
  placeWindow();
  core_.setPlacementTracking(true);
  if (core_.settings().firstRun()) PostMessageA(hwnd, kOpenWizard, 0, 0);
  // The message of the day at start needs a page to show.
  const Settings& s = core_.settings();
  if (!s.firstRun() && s.motdAtStart && !s.motdUrl.empty() && !keepHidden_) {
    PostMessageA(hwnd, WM_COMMAND, kStartMotd, 0);
  }
}

void MainDialog::buildGrid() {
  HWND hwnd = KaDialogPanel::handle();
  RECT place;
  GetWindowRect(GetDlgItem(hwnd, IDC_LIST_PLACE), &place);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&place), 2);
  cloneGrid_ = std::make_unique<CloneGrid>(core_.clones(), core_, place.right - place.left - 4);
  cloneGrid_->adaptor().onStale = [this, hwnd] {
    PostMessageA(hwnd, WM_TIMER, kRefreshTimer, 0);
    wake();
  };
  grid_.create(hwnd, kGridId, place, cloneGrid_->rows(), cloneGrid_->columns());
  grid_.onEdited = [this](uint32_t key, int column, const std::string& text) {
    if (column == CloneGrid::kNameColumn) cloneGrid_->nameEdited(key, text);
  };
  cloneGrid_->sync();
}

void MainDialog::buildCommandLine() {
  HWND combo = GetDlgItem(KaDialogPanel::handle(), IDC_COMMAND);
  SendMessageA(combo, CB_LIMITTEXT, CommandLine::kMaxText, 0);
  for (const std::string& h : model_.history()) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(h.c_str()));
  SetWindowTextA(combo, model_.lastCommand().c_str());
}

void MainDialog::placeWindow() {
  HWND hwnd = KaDialogPanel::handle();
  const Settings& s = core_.settings();
  SetWindowPos(hwnd, s.alwaysOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (s.lastX != -1 || s.lastY != -1) {
    SetWindowPos(hwnd, nullptr, s.lastX, s.lastY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
}

void MainDialog::wireCommands() {
  onCommand(IDC_ADD, [this] {
    model_.startCapture();
    SetCapture(KaDialogPanel::handle());
    SetCursor(LoadCursor(nullptr, IDC_CROSS));
  });
  onCommand(IDC_REMOVE, [this] { removeSelected(); });
  onCommand(IDC_SETUP, [this] { openSetup(false); });
  onCommand(IDC_CONNECT, [this] { connect(); });
  onCommand(IDOK, [this] { connect(); });  // Enter in the command line
  onCommand(IDC_OVERRIDE, [this] { model_.setOverride(IsDlgButtonChecked(KaDialogPanel::handle(), IDC_OVERRIDE)); });
  onCommand(IDC_DNP, [this] { model_.setDnpSuspended(IsDlgButtonChecked(KaDialogPanel::handle(), IDC_DNP)); });
  onCommand(IDC_RR, [this] { model_.setRoundRobinSuspended(IsDlgButtonChecked(KaDialogPanel::handle(), IDC_RR)); });
  onCommand(kAboutCommand, [this] { openSetup(true); });  // the tray's "About"
  onCommand(kTrayMotd, [this] { openMotd(false); });
  onCommand(kStartMotd, [this] { openMotd(true); });
  onCommand(kTrayBringToFront, [this] { bringToFront(); });
  onCommand(kTrayOverride, [this] {
    model_.flipOverride();
    syncSwitches();
  });
  onCommand(kTrayResetPosition, [this] {
    core_.onWindowMoved(10, 10, 0);
    SetWindowPos(KaDialogPanel::handle(), nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  });
  onCommand(kTrayExit, [this] { shutDown(); });
  for (int id : {CloneMenu::kLoadKeymap, CloneMenu::kRemoveKeymap, CloneMenu::kPassOnlyHotstrings,
                 CloneMenu::kRoundRobin, CloneMenu::kPassMice, CloneMenu::kSuspend, CloneMenu::kBringToFront,
                 CloneMenu::kMinimise, CloneMenu::kRestore, CloneMenu::kCloseApp, CloneMenu::kRemove,
                 CloneMenu::kRun, CloneMenu::kAllowOnce, CloneMenu::kAllowAlways, CloneMenu::kRefuse}) {
    onCommand(static_cast<uint32_t>(id), [this, id] { cloneMenuCommand(id); });
  }
  for (int id = RegionMenu::kFirstRegion; id <= RegionMenu::kLastRegion; ++id) {
    onCommand(static_cast<uint32_t>(id), [this, id] { regionCommand(id); });
  }
  onCommand(RegionMenu::kUnmaximize, [this] { regionCommand(RegionMenu::kUnmaximize); });
}

int MainDialog::onTitle(void*, void* self, MsgArgs*) {
  if (HWND hwnd = static_cast<MainDialog*>(self)->KaDialogPanel::handle()) PostMessageA(hwnd, kTitleChanged, 0, 0);
  return 0;
}

// ---------------------------------------------------------------- the 50 ms refresh

void MainDialog::refresh() {
  HWND hwnd = KaDialogPanel::handle();
  if (!hwnd || core_.modes().stopping) return;
  bool changed = syncHeartbeat();
  changed = syncSwitches() || changed;
  cloneGrid_->sync();
  const std::string tip = MainDialogModel::trayTip(core_.clones());
  if (tip != tray_.tip()) tray_.setTip(tip.c_str());
  if (model_.capturing()) {
    captureMove();
    changed = true;
  }
  firstTick_ = false;
  if (changed) {
    quiet_ = 0;
    if (refreshMs_ != kRefreshMs) pace(kRefreshMs);
  } else if (++quiet_ >= kQuietRefreshes && refreshMs_ == kRefreshMs) {
    rest();
  }
}

// The heartbeat changes with every key: its control is looked up once (each lookup
// is a question to the Wine server).
bool MainDialog::syncHeartbeat() {
  const std::string beat = text_of(core_.texts().heartbeat);
  if (beat == heartbeat_) return false;
  if (!heartbeatControl_) heartbeatControl_ = GetDlgItem(KaDialogPanel::handle(), IDC_HEARTBEAT);
  SetWindowTextA(heartbeatControl_, (heartbeat_ = beat).c_str());
  return true;
}

bool MainDialog::syncSwitches() {
  // The hotkeys and the peers switch modes too: the buttons show what is on.
  const MainDialogModel::Switches now = model_.switches();
  if (!firstTick_ && now == shown_) return false;
  HWND hwnd = KaDialogPanel::handle();
  CheckDlgButton(hwnd, IDC_OVERRIDE, now.override ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd, IDC_DNP, now.dnp ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(hwnd, IDC_RR, now.roundRobin ? BST_CHECKED : BST_UNCHECKED);
  shown_ = now;
  return true;
}

void MainDialog::pace(UINT ms) {
  HWND hwnd = KaDialogPanel::handle();
  if (!hwnd || !refreshTimer_) return;
  refreshMs_ = ms;
  quiet_ = 0;
  refreshTimer_ = SetTimer(hwnd, kRefreshTimer, ms, nullptr);
}

// Resting from here on: a key or a switch that comes after this wakes the refresh;
// one that came while it made up its mind is seen by the last look.
void MainDialog::rest() {
  resting_ = true;
  if (text_of(core_.texts().heartbeat) != heartbeat_ || !(model_.switches() == shown_)) {
    resting_ = false;
    return;
  }
  pace(kRestMs);
}

int MainDialog::onActivity(void*, void* self, MsgArgs*) {
  static_cast<MainDialog*>(self)->wake();
  return 0;
}

// Only the first notice after the refresh went to rest posts (typing costs the
// deciding thread nothing more).
void MainDialog::wake() {
  if (!resting_.exchange(false)) return;
  if (HWND hwnd = KaDialogPanel::handle()) PostMessageA(hwnd, kWake, 0, 0);
}

// ---------------------------------------------------------------- commands

void MainDialog::showStatusBeep() {
  if (model_.takeBeep()) MessageBeep(0xFFFFFFFF);
}

void MainDialog::connect() {
  const std::string text = controlText(IDC_COMMAND);
  if (model_.submit(text)) {
    SendMessageA(GetDlgItem(KaDialogPanel::handle(), IDC_COMMAND), CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(text.c_str()));
  }
  showStatusBeep();
}

void MainDialog::removeSelected() {
  const uint32_t id = grid_.selectedKey();
  if (id == 0) {
    model_.complain("no item selected");
    showStatusBeep();
    return;
  }
  core_.removeClone(id);
  cloneGrid_->sync();
}

void MainDialog::bringToFront() {
  HWND hwnd = KaDialogPanel::handle();
  keepHidden_ = false;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);
  SetActiveWindow(hwnd);
}

void MainDialog::about() { AboutBox(core_.platform().system).runModal(KaDialogPanel::handle()); }

// ---------------------------------------------------------------- message of the day

void MainDialog::openMotd(bool automatic) {
  const Settings& s = core_.settings();
  if (s.motdUrl.empty()) {
    // Only the tray's entry comes here without an address, and it said so.
    if (!automatic) {
      MessageBoxA(KaDialogPanel::handle(), kNoMotdAddress, "vantrell: message of the day", MB_OK | MB_ICONINFORMATION);
    }
    return;
  }
  MotdSource source{s.motdUrl.c_str(), MotdCache::kFileName, s.proxyEnabled != 0, s.proxy.c_str(),
                    s.proxyUname.c_str()};
  MsgOfTheDay(automatic, std::move(source)).runModal(KaDialogPanel::handle());
}

void MainDialog::shutDown() {
  HWND hwnd = KaDialogPanel::handle();
  if (refreshTimer_) KillTimer(hwnd, refreshTimer_);
  refreshTimer_ = 0;
  // close_all_on_exit is honoured by the engine's shutdown, which follows. The quit
  // ends every message loop of this thread in turn (the tray's popup, a modal dialog
  // over this one, then this dialog's own), wherever the close came from; ending only
  // this dialog left the thread waiting in the loop that was running.
  PostQuitMessage(kTrayExit);
}

// ---------------------------------------------------------------- the clone menu

void MainDialog::contextMenu(LPARAM lparam) {
  HWND hwnd = KaDialogPanel::handle();
  POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  const int selected = grid_.selectedIndex();
  if (selected < 0) {
    model_.complain("please select an item");
    showStatusBeep();
    return;
  }
  if (p.x == -1 && p.y == -1) {
    // From the keyboard: right below the selected row, as high as the rows are.
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    const bool known = SendMessageA(grid_.list(), LVM_GETITEMRECT, selected, reinterpret_cast<LPARAM>(&row)) != 0;
    p = POINT{50, known ? row.bottom : selected * 16 + 24};
    ClientToScreen(grid_.list(), &p);
  } else {
    // The menu is for the row under the pointer.
    POINT client = p;
    ScreenToClient(grid_.handle(), &client);
    const int under = grid_.itemAt(client);
    grid_.select(under);
    if (under < 0) {
      model_.complain("no item selected");
      showStatusBeep();
      return;
    }
  }
  const uint32_t id = grid_.selectedKey();
  int menuId = 0;
  std::vector<CloneMenu::Text> texts;
  bool localWindow = false;
  WindowHandle window = 0;
  {
    CloneList& clones = core_.clones();
    GateLock lock(clones.gate());
    Clone* clone = clones.findById(id);
    if (!clone) {
      model_.complain("no clone selected");
      showStatusBeep();
      return;
    }
    menuId = CloneMenu::menuFor(*clone);
    const auto* local = dynamic_cast<const WinClone*>(clone);
    texts = CloneMenu::texts(*clone, local && local->passMice());
    localWindow = clone->localWindowClone();
    window = clone->window();
  }
  HMENU bar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menuId));
  HMENU menu = bar ? GetSubMenu(bar, 0) : nullptr;
  if (!menu) {
    model_.complain("unable to load context menu");
    showStatusBeep();
    return;
  }
  if (menuId == CloneMenu::kCloneMenu) {
    for (const CloneMenu::Text& t : texts) {
      ModifyMenuA(menu, t.id, MF_BYCOMMAND | MF_STRING | MF_ENABLED, t.id, t.text.c_str());
    }
    if (localWindow) addRegionEntry(menu, window);
  }
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, p.x, p.y, 0, hwnd, nullptr);
  DestroyMenu(bar);
}

void MainDialog::cloneMenuCommand(int id) {
  const uint32_t clone = grid_.selectedKey();
  if (clone == 0) return;
  if (auto command = CloneMenu::commandOf(id)) {
    core_.cloneCommand(clone, *command);
    return;
  }
  if (auto answer = CloneMenu::answerOf(id)) {
    if (core_.answerPeerRequest(clone, *answer) != 0) {
      model_.complain("the PC could not be linked");
      showStatusBeep();
    }
    cloneGrid_->sync();
    return;
  }
  switch (id) {
    case CloneMenu::kRemove: removeSelected(); break;
    case CloneMenu::kLoadKeymap: loadKeymap(clone); break;
    case CloneMenu::kRemoveKeymap: core_.setCloneKeymap(clone, ""); break;
    case CloneMenu::kRun: runOnPeer(clone); break;
    default: break;
  }
}

// The command line typed into the command dialog, run on the peer PC of the row.
void MainDialog::runOnPeer(uint32_t id) {
  GetCommandDlg ask;
  if (ask.runModal(KaDialogPanel::handle()) != IDOK || ask.text().empty()) return;
  if (core_.runCommandOnPeer(id, ask.text()) != 0) {
    model_.complain("no clone selected");
    showStatusBeep();
  }
}

void MainDialog::loadKeymap(uint32_t id) {
  const std::string path = FileChooser::open(KaDialogPanel::handle(), "Keymaps|*.kcl|All Files|*.*|||", "kcl");
  if (path.empty()) return;
  if (core_.setCloneKeymap(id, path) != 0) {
    model_.complain("unable to load keymap");
    showStatusBeep();
  }
}

void MainDialog::addRegionEntry(HMENU menu, WindowHandle window) {
  const RegionMenu::Entry entry = regionMenu_.build(core_, window, core_.settings().maximizerEnabled != 0);
  using Kind = RegionMenu::Entry::Kind;
  if (entry.kind == Kind::kUnmaximize) {
    InsertMenuA(menu, RegionMenu::kPosition, MF_BYPOSITION | MF_STRING, RegionMenu::kUnmaximize, entry.text.c_str());
  } else if (entry.kind == Kind::kRegions) {
    // The submenu goes with the menu it is in.
    HMENU regions = CreatePopupMenu();
    for (const RegionMenu::Item& item : entry.items) AppendMenuA(regions, MF_STRING, item.id, item.text.c_str());
    const UINT grey = entry.items.empty() ? MF_GRAYED : 0;
    InsertMenuA(menu, RegionMenu::kPosition, MF_BYPOSITION | MF_POPUP | MF_STRING | grey,
                reinterpret_cast<UINT_PTR>(regions), entry.text.c_str());
  }
}

void MainDialog::regionCommand(int id) {
  WindowHandle window = 0;
  {
    CloneList& clones = core_.clones();
    GateLock lock(clones.gate());
    if (Clone* clone = clones.findById(grid_.selectedKey()); clone && clone->localWindowClone()) {
      window = clone->window();
    }
  }
  if (window == 0 || !IsWindow(reinterpret_cast<HWND>(window))) return;
  if (regionMenu_.choose(core_, id, window) != 0) {
    model_.complain("region not available");
    showStatusBeep();
  }
  cloneGrid_->sync();
}

void MainDialog::engineRequest(LPARAM lparam) {
  // The engine hands the request over as a heap copy of its text; we release it.
  std::unique_ptr<char[]> text(reinterpret_cast<char*>(lparam));
  if (text) EngineRequests::run(core_, text.get());
}

// ---------------------------------------------------------------- capture mode

void MainDialog::captureMove() {
  POINT p;
  GetCursorPos(&p);
  model_.hover(reinterpret_cast<WindowHandle>(WindowFromPoint(p)));
}

void MainDialog::captureEnd() {
  POINT p;
  GetCursorPos(&p);
  model_.finishCapture(reinterpret_cast<WindowHandle>(WindowFromPoint(p)), handle());
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  ReleaseCapture();
  showStatusBeep();
  cloneGrid_->sync();
}

// ---------------------------------------------------------------- the settings dialog

void MainDialog::openSetup(bool aboutFirst) {
  HWND hwnd = KaDialogPanel::handle();
  SetupCoreDlg setup({core_, core_.settings(), core_.platform(), core_.keyPipeline().rawKeyNotification(),
                      mouseNotification(), core_.monitors},
                     aboutFirst);
  const INT_PTR result = setup.run(hwnd);
  if (result == SetupModel::kCancel) return;
  if (result == SetupModel::kWizard) PostMessageA(hwnd, kOpenWizard, 0, 0);
  // The misc panel may have emptied the command history.
  if (model_.history().empty()) SendMessageA(GetDlgItem(hwnd, IDC_COMMAND), CB_RESETCONTENT, 0, 0);
}

// ---------------------------------------------------------------- the setup wizard

void MainDialog::openWizard() {
  HWND hwnd = KaDialogPanel::handle();
  SetupWizardDlg wizard({core_, core_.settings(), core_.platform(), core_.keyPipeline().rawKeyNotification(),
                         core_.monitors});
  if (wizard.run(hwnd) != IDOK) return;
  const SetupWizardModel::Outcome& out = wizard.outcome();
  if (out.startupLine.empty()) return;
  // The start-up line waits in the command line; "connect" runs it once the wizard is gone.
  SetWindowTextA(GetDlgItem(hwnd, IDC_COMMAND), out.startupLine.c_str());
  if (out.launch) PostMessageA(hwnd, WM_COMMAND, IDC_CONNECT, 0);
}

// The mouse's raw notification, for the panels that capture mouse buttons or draw
// regions with the mouse.
MsgCB* MainDialog::mouseNotification() { return &core_.mouse()->rawMouseNotification(); }

// ---------------------------------------------------------------- messages

INT_PTR MainDialog::handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  HWND hwnd = KaDialogPanel::handle();
  handled = true;
  switch (message) {
    case WM_TIMER:
      if (wparam == kRefreshTimer) refresh();
      return TRUE;
    case kWake:
      // The refresh comes with the timer: a key's copies are still on their way now.
      if (refreshMs_ != kRefreshMs) pace(kRefreshMs);
      return TRUE;
    case kTitleChanged:
      SetWindowTextA(hwnd, text_of(core_.texts().titleText).c_str());
      return TRUE;
    case kRunStartup: {
      std::string text;
      {
        GateLock lock(startupGate_);
        text.swap(startup_);
      }
      model_.run(text);
      return TRUE;
    }
    case WM_SYSCOMMAND:
      if ((wparam & 0xFFF0) == kAboutCommand) {
        about();
        return TRUE;
      }
      if ((wparam & 0xFFF0) == SC_CLOSE) {
        shutDown();
        return TRUE;
      }
      break;
    case WM_CLOSE:
      shutDown();
      return TRUE;
    case WM_WINDOWPOSCHANGING:
      // Started in the tray: the dialog box's own showing neither shows nor activates it.
      if (keepHidden_) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
        pos->flags = (pos->flags & ~SWP_SHOWWINDOW) | SWP_NOACTIVATE;
      }
      break;
    case WM_SIZE:
      // Minimised, the dialog lives on in the tray.
      if (wparam == SIZE_MINIMIZED && tray_.added()) ShowWindow(hwnd, SW_HIDE);
      break;
    case WM_MOVE: {
      RECT r;
      if (GetWindowRect(hwnd, &r) && !IsIconic(hwnd)) core_.onWindowMoved(r.left, r.top, 0);
      break;
    }
    case WM_SETCURSOR:
      if (model_.capturing()) {
        SetCursor(LoadCursor(nullptr, IDC_CROSS));
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      if (model_.capturing()) captureMove();
      break;
    case WM_LBUTTONUP:
      if (model_.capturing()) captureEnd();
      break;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wparam) == grid_.handle() || reinterpret_cast<HWND>(wparam) == grid_.list()) {
        contextMenu(lparam);
        return TRUE;
      }
      break;
    case TrayIcon::kCallbackMessage:
      SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, tray_.onNotify(wparam, lparam));
      return TRUE;
    case kRegionSwap:
    case kClickInAll:
      engineRequest(lparam);
      return TRUE;
    case kMouseHook:
      core_.updateMouseHook();
      return TRUE;
    case kOpenWizard:
      openWizard();
      return TRUE;
    case WM_HELP:
      return TRUE;  // F1 does nothing
    default:
      break;
  }
  handled = false;
  return FALSE;
}

// ---------------------------------------------------------------- the end

void MainDialog::teardown() {
  HWND hwnd = KaDialogPanel::handle();
  if (refreshTimer_) KillTimer(hwnd, refreshTimer_);
  refreshTimer_ = 0;
  delete core_.texts().titleText.changes().remove_by_target(this);
  delete core_.texts().heartbeat.changes().remove_by_target(this);
  delete core_.modeSwitches().switched().remove_by_target(this);
  unbind(&model_.status, IDC_STATUS);
  core_.setMainWindow(nullptr);
  ShowWindow(hwnd, SW_HIDE);
  // The closing sound, heard out before every further sound is silenced.
  core_.settings().sounds.play(sound_id::kClose);
  core_.setPerformanceBoost(false);
  core_.modes().stopping = true;
  Sleep(kCloseSoundMs);
  core_.settings().sounds.setMuted(true);
}
