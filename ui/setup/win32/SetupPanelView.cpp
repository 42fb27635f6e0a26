#include "ui/setup/win32/SetupPanelView.h"

#include <string>
#include <vector>

#include "foundation/MsgCB.h"
#include "widgets/win32/FileChooser.h"

namespace {

constexpr size_t kMaxQueued = 256;  // a burst beyond this is dropped, never kept without bound
constexpr int kTextSize = 1024;

bool isCombo(HWND control) {
  char name[16] = {};
  GetClassNameA(control, name, sizeof name);
  return lstrcmpiA(name, "ComboBox") == 0;
}

bool isDropList(HWND control) { return (GetWindowLongA(control, GWL_STYLE) & 0x3) == CBS_DROPDOWNLIST; }

}  // namespace

SetupPanelView::SetupPanelView(int resourceId, SetupPanelModel& model, const Feeds& feeds)
    : KaDialogPanel(resourceId), model_(model), feeds_(feeds) {}

SetupPanelView::~SetupPanelView() {
  keyFollower_.stop();
  mouseFollower_.stop();
}

// ---------------------------------------------------------------- the form

void SetupPanelView::build() {
  thread_ = GetCurrentThreadId();
  PanelForm& form = model_.form();
  for (int id : form.takeChanged()) showControl(id);
  // Every control of the form shows its state from the start, changed or not.
  for (int id : form.textIds()) showControl(id);
  for (int id : form.checkIds()) showControl(id);
  grid_.onSelected = [this](uint32_t key) {
    if (!selecting_) act([&] { model_.selectRow(key); });
  };
  buildMore();
  showChanges();
}

void SetupPanelView::teardown() {
  keyFollower_.stop();
  mouseFollower_.stop();
}

void SetupPanelView::collect() {
  HWND hwnd = KaDialogPanel::handle();
  PanelForm& form = model_.form();
  for (int id : form.textIds()) {
    HWND control = GetDlgItem(hwnd, id);
    if (!control) continue;
    char text[kTextSize] = {};
    if (isCombo(control) && isDropList(control)) {
      const LRESULT sel = SendMessageA(control, CB_GETCURSEL, 0, 0);
      const LRESULT length = sel == CB_ERR ? CB_ERR : SendMessageA(control, CB_GETLBTEXTLEN, sel, 0);
      if (length != CB_ERR && length < kTextSize) SendMessageA(control, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
    } else {
      GetWindowTextA(control, text, sizeof text);
    }
    form.collectText(id, text);
  }
  for (int id : form.checkIds()) {
    if (GetDlgItem(hwnd, id)) form.collectChecked(id, IsDlgButtonChecked(hwnd, id) == BST_CHECKED);
  }
  for (int id : form.selectionIds()) {
    if (HWND list = GetDlgItem(hwnd, id)) {
      form.collectSelection(id, static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)));
    }
  }
}

void SetupPanelView::showControl(int id) {
  HWND control = GetDlgItem(KaDialogPanel::handle(), id);
  if (!control) return;
  const PanelForm& form = model_.form();
  const bool combo = isCombo(control);
  if (form.hasItems(id)) {
    SendMessageA(control, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    for (const std::string& item : form.items(id)) {
      SendMessageA(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
  }
  if (form.hasSelection(id)) SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(form.selection(id)), 0);
  if (form.hasText(id)) {
    const std::string text = form.text(id);
    if (combo) {
      // A drop-down list shows a value of its list by selecting it, anything else as nothing.
      const LRESULT found = text.empty() ? CB_ERR
                                         : SendMessageA(control, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>(text.c_str()));
      SendMessageA(control, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
      if (!isDropList(control)) SetWindowTextA(control, text.c_str());
    } else {
      char now[kTextSize] = {};
      GetWindowTextA(control, now, sizeof now);
      if (text != now) SetWindowTextA(control, text.c_str());
    }
  }
  if (form.hasCheck(id)) CheckDlgButton(KaDialogPanel::handle(), id, form.checked(id) ? BST_CHECKED : BST_UNCHECKED);
  if (form.hasEnabled(id)) EnableWindow(control, form.enabled(id));
}

void SetupPanelView::showChanges() {
  PanelForm& form = model_.form();
  for (int id : form.takeChanged()) showControl(id);
  if (syncGrid_) syncGrid_();
  caughtUp();
  if (const int id = form.takeFocus()) focusControl(id);
  // A message box moves the focus, and a box left is a command: not meanwhile.
  telling_ = true;
  for (const PanelForm::Notice& n : form.takeNotices()) {
    MessageBoxA(KaDialogPanel::handle(), n.text.c_str(), n.title.c_str(), MB_OK | MB_ICONWARNING);
  }
  telling_ = false;
  runFileRequests();
}

void SetupPanelView::runFileRequests() {
  while (auto request = model_.takeFileRequest()) {
    HWND hwnd = KaDialogPanel::handle();
    const std::string path = request->save ? FileChooser::save(hwnd, request->filter, request->extension)
                                           : FileChooser::open(hwnd, request->filter, request->extension);
    if (path.empty()) {
      PanelForm& form = model_.form();
      for (int id : form.takeChanged()) showControl(id);
      continue;
    }
    collect();
    model_.onFileChosen(request->id, path);
    PanelForm& form = model_.form();
    for (int id : form.takeChanged()) showControl(id);
    if (syncGrid_) syncGrid_();
    caughtUp();
    if (const int id = form.takeFocus()) focusControl(id);
    for (const PanelForm::Notice& n : form.takeNotices()) {
      MessageBoxA(hwnd, n.text.c_str(), n.title.c_str(), MB_OK | MB_ICONWARNING);
    }
  }
}

void SetupPanelView::focusControl(int id) {
  HWND control = GetDlgItem(KaDialogPanel::handle(), id);
  if (!control) return;
  SetFocus(control);
  SendMessageA(control, EM_SETSEL, 0, -1);
}

RECT SetupPanelView::controlRect(int id) const {
  RECT r{};
  HWND hwnd = KaDialogPanel::handle();
  GetWindowRect(GetDlgItem(hwnd, id), &r);
  MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void SetupPanelView::makeGridAt(const RECT& place, GridRows& rows, KaHeaderObj& columns) {
  grid_.create(KaDialogPanel::handle(), SetupPanelModel::kGridId, place, rows, columns);
  // The grid comes after the boxes in the tab order, where its place was.
  SetWindowPos(grid_.handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------- keys and buttons from the engine

void SetupPanelView::onShow() {
  model_.onShow();
  showChanges();
  if (model_.followsKeys()) {
    keyFollower_.start(feeds_.keys, [this](MsgArgs* args) {
      Captured c{true, {}, {}, 0};
      if (!RawKeyEvent::fromArgs(args, c.keyEvent)) return;
      c.focus = focusedControl();
      queue(c);
    });
  }
  if (model_.followsMouse() && feeds_.mice) {
    mouseFollower_.start(*feeds_.mice, [this](MsgArgs* args) {
      Captured c{false, {}, {}, 0};
      if (!PanelMouseEvent::fromArgs(args, c.mouseEvent)) return;
      // The hook sees a click before the window it goes to takes the focus: a button
      // counts for the box with the focus only when the pointer is over that box.
      const int focus = focusedControl();
      c.focus = controlHolding(reinterpret_cast<HWND>(c.mouseEvent.window)) == focus ? focus : 0;
      queue(c);
    });
  }
}

void SetupPanelView::onHide() {
  keyFollower_.stop();
  mouseFollower_.stop();
}

int SetupPanelView::focusedControl() const {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(thread_, &info)) return 0;
  return controlHolding(info.hwndFocus);
}

int SetupPanelView::controlHolding(HWND window) const {
  HWND hwnd = KaDialogPanel::handle();
  if (!hwnd || !window) return 0;
  // The panel's own child that is the window or holds it (the grid's list).
  for (HWND w = window; w; w = GetParent(w)) {
    if (GetParent(w) == hwnd) return GetDlgCtrlID(w);
  }
  return 0;
}

void SetupPanelView::queue(const Captured& event) {
  {
    GateLock lock(queueGate_);
    if (queue_.size() >= kMaxQueued) return;
    queue_.push_back(event);
  }
  if (HWND hwnd = KaDialogPanel::handle()) PostMessageA(hwnd, kCaptured, 0, 0);
}

void SetupPanelView::takeQueued() {
  for (;;) {
    Captured c;
    {
      GateLock lock(queueGate_);
      if (queue_.empty()) return;
      c = queue_.front();
      queue_.pop_front();
    }
    act([&] {
      if (c.key) model_.onKey(c.keyEvent, c.focus);
      else model_.onMouse(c.mouseEvent, c.focus);
    });
  }
}

// ---------------------------------------------------------------- messages

INT_PTR SetupPanelView::handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if (message == kCaptured) {
    takeQueued();
    handled = true;
    return TRUE;
  }
  if (message != WM_COMMAND || telling_) return FALSE;
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  // Clicks, list and combo selections, boxes left: the model's business.
  if (code == BN_CLICKED || code == LBN_SELCHANGE || code == EN_KILLFOCUS || code == CBN_KILLFOCUS) {
    act([&] { model_.onCommand(id, code); });
    handled = true;
    return TRUE;
  }
  return FALSE;
}
