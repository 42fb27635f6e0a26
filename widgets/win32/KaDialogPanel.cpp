#include "widgets/win32/KaDialogPanel.h"

#include <string>

namespace {

constexpr int kTextSize = 1024;

}  // namespace

KaDialogPanel::KaDialogPanel(int resourceId) : resourceId_(resourceId) {
  // Any thread may change a bound value: the window's own thread writes the control,
  // at once when the change is made there.
  bindings_.refresh = [this](int id) {
    if (!hwnd_) return;
    if (GetWindowThreadProcessId(hwnd_, nullptr) == GetCurrentThreadId()) refreshControl(id);
    else PostMessageA(hwnd_, kRefreshBound, static_cast<WPARAM>(id), 0);
  };
}

KaDialogPanel::~KaDialogPanel() {
  bindings_.refresh = nullptr;
  if (hwnd_ && !modal_) DestroyWindow(hwnd_);
}

HWND KaDialogPanel::create(HWND parent) {
  modal_ = false;
  return CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId_), parent,
                            &KaDialogPanel::dialogProc, reinterpret_cast<LPARAM>(this));
}

INT_PTR KaDialogPanel::runModal(HWND parent) {
  modal_ = true;
  return DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resourceId_), parent,
                         &KaDialogPanel::dialogProc, reinterpret_cast<LPARAM>(this));
}

void KaDialogPanel::end(INT_PTR result) {
  if (!hwnd_) return;
  if (modal_) EndDialog(hwnd_, result);
  else DestroyWindow(hwnd_);
}

void KaDialogPanel::show() {
  if (!hwnd_) return;
  onShow();
  visible_ = true;
  ShowWindow(hwnd_, SW_SHOW);
}

void KaDialogPanel::hide() {
  if (!hwnd_) return;
  onHide();
  visible_ = false;
  ShowWindow(hwnd_, SW_HIDE);
}

std::string KaDialogPanel::controlText(int id) const {
  char text[kTextSize] = {};
  GetDlgItemTextA(hwnd_, id, text, sizeof text);
  return text;
}

void KaDialogPanel::refreshControl(int id) {
  std::string text;
  bindings_.render(id, text);
  HWND control = GetDlgItem(hwnd_, id);
  if (!control) return;
  char className[16] = {};
  GetClassNameA(control, className, sizeof className);
  if (lstrcmpiA(className, "ComboBox") == 0 && selectItem(control, text)) return;
  if (controlText(id) != text) SetWindowTextA(control, text.c_str());
}

bool KaDialogPanel::selectItem(HWND box, const std::string& text) {
  // A combo box shows a value of its list by selecting it; a drop-down list shows
  // nothing for a value not in its list, a box with an edit field shows the text.
  const LRESULT found = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(text.c_str()));
  if (found != CB_ERR) {
    if (SendMessageA(box, CB_GETCURSEL, 0, 0) != found) SendMessageA(box, CB_SETCURSEL, found, 0);
    return true;
  }
  if ((GetWindowLongA(box, GWL_STYLE) & 0x3) != CBS_DROPDOWNLIST) return false;
  SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  return true;
}

INT_PTR CALLBACK KaDialogPanel::dialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrA(hwnd, DWLP_USER, lparam);
  auto* panel = reinterpret_cast<KaDialogPanel*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (!panel) return FALSE;
  if (message == WM_INITDIALOG) panel->hwnd_ = hwnd;
  return panel->dispatch(message, wparam, lparam);
}

INT_PTR KaDialogPanel::dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      visible_ = (GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
      build();
      return focusOnStart_ ? TRUE : FALSE;
    case kRefreshBound:
      refreshControl(static_cast<int>(wparam));
      return TRUE;
    case WM_COMMAND:
      if (command(wparam)) return TRUE;
      break;
    case WM_DESTROY: {
      bool handled = false;
      handle(message, wparam, lparam, handled);
      teardown();
      return TRUE;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd_, DWLP_USER, 0);
      hwnd_ = nullptr;
      return FALSE;
    default:
      break;
  }
  bool handled = false;
  const INT_PTR result = handle(message, wparam, lparam, handled);
  return handled ? result : FALSE;
}

bool KaDialogPanel::command(WPARAM wparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  // A bound box writes its value back when it is left or its selection changes.
  if (id != 0 && bindings_.objectOf(id) &&
      (code == EN_KILLFOCUS || code == CBN_KILLFOCUS || code == CBN_SELCHANGE)) {
    std::string text;
    if (code == CBN_SELCHANGE) {
      HWND box = GetDlgItem(hwnd_, id);
      const LRESULT sel = SendMessageA(box, CB_GETCURSEL, 0, 0);
      const LRESULT length = sel == CB_ERR ? CB_ERR : SendMessageA(box, CB_GETLBTEXTLEN, sel, 0);
      if (length != CB_ERR && length < kTextSize) {
        char item[kTextSize] = {};
        SendMessageA(box, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(item));
        text = item;
      }
    } else {
      text = controlText(id);
    }
    bindings_.commit(id, text.c_str());
    // Text the value refused or read differently gives way to what the value holds.
    refreshControl(id);
  }
  auto it = commands_.find(static_cast<uint32_t>(wparam));
  if (it == commands_.end()) return id == IDOK || id == IDCANCEL;  // never closes by itself
  it->second();
  return true;
}
