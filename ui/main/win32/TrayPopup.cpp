#include "ui/main/win32/TrayPopup.h"

#include "ui/main/TrayPopupModel.h"

namespace {

HWND g_open = nullptr;  // the popup of this process, one at a time

}  // namespace

int TrayPopup::run(POINT at, HWND owner, bool motdAddressSet) {
  if (g_open) {
    reinterpret_cast<TrayPopup*>(GetWindowLongPtrA(g_open, GWLP_USERDATA))->close(g_open);
    return 0;
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &TrayPopup::windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_MENU + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;

  TrayPopup popup;
  popup.motdAddressSet_ = motdAddressSet;
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  popup.font_ = SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)
                    ? CreateFontIndirectA(&metrics.lfMenuFont)
                    : nullptr;
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, popup.font_ ? static_cast<HGDIOBJ>(popup.font_) : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  const bool measured = GetTextMetricsA(screen, &tm) != FALSE;
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);

  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoA(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &mi)) area = mi.rcWork;
  const TrayPopupModel::Geometry g =
      TrayPopupModel::layout(measured ? tm.tmAveCharWidth : 8, measured ? tm.tmHeight : 16, at.x, at.y,
                             KaRect{area.left, area.top, area.right, area.bottom}, GetSystemMetrics(SM_CXSMICON),
                             motdAddressSet);
  popup.rowHeight_ = g.rowHeight;
  popup.indent_ = g.indent;
  HWND hwnd = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, "Vantrell", WS_POPUP, g.window.left,
                              g.window.top, g.window.right - g.window.left, g.window.bottom - g.window.top, owner,
                              nullptr, GetModuleHandleA(nullptr), &popup);
  if (hwnd) {
    g_open = hwnd;
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    SetForegroundWindow(hwnd);
    MSG msg = {};
    while (IsWindow(hwnd) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
      if (IsDialogMessageA(hwnd, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // A quit ends the popup too, and goes on to the loop below this one.
    if (IsWindow(hwnd)) popup.close(hwnd);
    if (msg.message == WM_QUIT) PostQuitMessage(static_cast<int>(msg.wParam));
  }
  if (popup.font_) DeleteObject(popup.font_);
  return popup.chosen_;
}

void TrayPopup::close(HWND hwnd) {
  if (closing_) return;
  closing_ = true;
  DestroyWindow(hwnd);
}

void TrayPopup::hover(HWND hwnd, int row) {
  if (row == hovered_) return;
  hovered_ = row;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void TrayPopup::paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
  HGDIOBJ old = SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < TrayPopupModel::kRows; ++i) {
    RECT row{0, i * rowHeight_, client.right, (i + 1) * rowHeight_};
    if (i == hovered_) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(i == hovered_ ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    row.left += indent_;
    DrawTextA(dc, TrayPopupModel::rowText(i, motdAddressSet_), -1, &row,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK TrayPopup::windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
  }
  auto* popup = reinterpret_cast<TrayPopup*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!popup) return DefWindowProcA(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_PAINT:
      popup->paint(hwnd);
      return 0;
    case WM_MOUSEMOVE: {
      popup->hover(hwnd, TrayPopupModel::rowAt(static_cast<short>(HIWORD(lparam)), popup->rowHeight_));
      TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&track);
      return 0;
    }
    case WM_MOUSELEAVE:
      popup->hover(hwnd, -1);
      return 0;
    case WM_LBUTTONUP: {
      const int row = TrayPopupModel::rowAt(static_cast<short>(HIWORD(lparam)), popup->rowHeight_);
      if (row >= 0) popup->chosen_ = TrayPopupModel::kRowTable[row].command;
      popup->close(hwnd);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wparam == VK_RETURN && popup->hovered_ >= 0) {
        popup->chosen_ = TrayPopupModel::kRowTable[popup->hovered_].command;
        popup->close(hwnd);
        return 0;
      }
      if (wparam == VK_ESCAPE) {
        popup->close(hwnd);
        return 0;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) popup->close(hwnd);
      return 0;
    case WM_KILLFOCUS:
    case WM_CLOSE:
      popup->close(hwnd);
      return 0;
    case WM_DESTROY:
      if (g_open == hwnd) g_open = nullptr;
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}
