#include "ui/main/win32/TrayIcon.h"

#include "ui/main/win32/TrayPopup.h"

namespace {

constexpr const char* kMessageClass = "VantrellTrayMessageWnd";

UINT taskbarCreated() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

}  // namespace

TrayIcon::~TrayIcon() {
  if (added_) Shell_NotifyIconA(NIM_DELETE, &data_);
  if (messageWindow_) DestroyWindow(messageWindow_);
}

bool TrayIcon::create(HWND owner, const char* tip, HICON icon, UINT id) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &TrayIcon::messageProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kMessageClass;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  messageWindow_ = CreateWindowExA(0, kMessageClass, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
  if (!messageWindow_) return false;
  SetWindowLongPtrA(messageWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  data_.cbSize = sizeof data_;
  data_.hWnd = owner ? owner : messageWindow_;
  data_.uID = id;
  data_.uFlags = NIF_TIP | NIF_ICON | NIF_MESSAGE;
  data_.uCallbackMessage = kCallbackMessage;
  data_.hIcon = icon;
  lstrcpynA(data_.szTip, tip ? tip : "", sizeof data_.szTip);
  added_ = Shell_NotifyIconA(NIM_ADD, &data_) != FALSE;
  if (added_) {
    data_.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconA(NIM_SETVERSION, &data_);
  }
  return added_;
}

void TrayIcon::readd() {
  // The taskbar restarted: the icon comes back once, with the same behaviour.
  if (!added_) return;
  data_.uFlags = NIF_TIP | NIF_ICON | NIF_MESSAGE;
  if (Shell_NotifyIconA(NIM_ADD, &data_)) {
    data_.uVersion = NOTIFYICON_VERSION_4;
    Shell_NotifyIconA(NIM_SETVERSION, &data_);
  }
}

LRESULT CALLBACK TrayIcon::messageProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* tray = reinterpret_cast<TrayIcon*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (tray && message == taskbarCreated()) {
    tray->readd();
    return 0;
  }
  if (tray && message == kCallbackMessage) return tray->onNotify(wparam, lparam);
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT TrayIcon::onNotify(WPARAM wparam, LPARAM lparam) {
  const TrayPopupModel::Notice notice =
      TrayPopupModel::decode(static_cast<uint32_t>(wparam), static_cast<uint32_t>(lparam), data_.uID);
  switch (notice.action) {
    case TrayPopupModel::Action::kIgnored: return 0;
    case TrayPopupModel::Action::kPopupAtAnchor: popupAt(POINT{notice.x, notice.y}); return 1;
    case TrayPopupModel::Action::kPopupAtCursor: {
      POINT p;
      GetCursorPos(&p);
      popupAt(p);
      return 1;
    }
    case TrayPopupModel::Action::kBringToFront:
      if (onDoubleClick) onDoubleClick();
      return 1;
    case TrayPopupModel::Action::kUnhandled: return 1;
  }
  return 1;
}

void TrayIcon::popupAt(POINT at) {
  if (!model_.mayOpen(GetTickCount())) return;
  const int command = TrayPopup::run(at, GetDesktopWindow(), !motdAddressSet || motdAddressSet());
  if (command && onCommand) onCommand(command);
  PostMessageA(GetDesktopWindow(), WM_NULL, 0, 0);
}
