#pragma once
// The program's icon in the notification area: added when the main dialog starts,
// added again when the taskbar restarts ("TaskbarCreated"), removed when the object
// goes. A right click opens a small popup of six commands (a window of our own,
// VantrellTrayButtonMenuWnd); the chosen command and a double-click on the icon go
// to the main dialog through onCommand and onDoubleClick.

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "ui/main/TrayPopupModel.h"

class TrayIcon {
 public:
  static constexpr UINT kCallbackMessage = WM_USER + 1;

  TrayIcon() = default;
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // Whether the icon is in the notification area. Notifications go to owner as
  // kCallbackMessage, to be handed to onNotify.
  bool create(HWND owner, const char* tip, HICON icon, UINT id = TrayPopupModel::kIconId);
  LRESULT onNotify(WPARAM wparam, LPARAM lparam);
  bool added() const { return added_; }

  std::function<void(int command)> onCommand;
  std::function<void()> onDoubleClick;
  // Whether the message of the day has an address, asked as the popup opens.
  std::function<bool()> motdAddressSet;

  // Runs the popup at a screen point: the chosen command, 0 for none (or when a
  // popup was open: a second click closes it).
  static int runPopup(POINT at, HWND owner);

 private:
  static LRESULT CALLBACK messageProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void popupAt(POINT at);
  void readd();

  HWND messageWindow_ = nullptr;
  NOTIFYICONDATAA data_ = {};
  bool added_ = false;
  TrayPopupModel model_;
};
