#include "widgets/win32/TarnHyperLink.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr int kHandResource = 106;  // in winhlp32.exe, for systems without a hand of their own

std::string window_text(HWND w) {
  const int n = GetWindowTextLengthA(w);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowTextA(w, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

// The command line the system opens ".htm" files with, empty when none.
std::string htm_command() {
  char kind[256] = {};
  LONG size = sizeof kind;
  if (RegQueryValueA(HKEY_CLASSES_ROOT, ".htm", kind, &size) != ERROR_SUCCESS || !kind[0]) return {};
  char command[1024] = {};
  size = sizeof command;
  const std::string key = std::string(kind) + "\\shell\\open\\command";
  if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), command, &size) != ERROR_SUCCESS) return {};
  return command;
}

}  // namespace

TarnHyperLink::TarnHyperLink() {
  system.shellOpen = [this](const std::string& address) {
    return static_cast<int>(reinterpret_cast<INT_PTR>(
        ShellExecuteA(hwnd_ ? GetParent(hwnd_) : nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL)));
  };
  system.htmCommand = &htm_command;
  system.run = [](const std::string& line) { return static_cast<int>(WinExec(line.c_str(), SW_SHOWNORMAL)); };
}

TarnHyperLink::~TarnHyperLink() {
  detach();
  if (font_) DeleteObject(font_);
  if (ownHand_ && hand_) DestroyCursor(hand_);
}

HCURSOR TarnHyperLink::handCursor() {
  if (HCURSOR hand = LoadCursor(nullptr, IDC_HAND)) return hand;
  char folder[MAX_PATH] = {};
  if (!GetWindowsDirectoryA(folder, MAX_PATH)) return nullptr;
  HMODULE help = LoadLibraryA((std::string(folder) + "\\winhlp32.exe").c_str());
  if (!help) return nullptr;
  HCURSOR found = LoadCursorA(help, MAKEINTRESOURCEA(kHandResource));
  HCURSOR copy = found ? CopyCursor(found) : nullptr;
  FreeLibrary(help);
  return copy;
}

bool TarnHyperLink::attach(HWND control, const std::string& address) {
  if (!control || !IsWindow(control)) return false;
  detach();
  hwnd_ = control;
  address_ = address.empty() ? window_text(control) : address;
  // Without SS_NOTIFY a static lets the mouse through to its parent.
  SetWindowLongA(control, GWL_STYLE, GetWindowLongA(control, GWL_STYLE) | SS_NOTIFY);
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  if (!font_ && SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    LOGFONTA lf = metrics.lfStatusFont;
    lf.lfUnderline = TRUE;
    font_ = CreateFontIndirectA(&lf);
  }
  if (font_) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (!hand_) {
    hand_ = handCursor();
    ownHand_ = hand_ && hand_ != LoadCursor(nullptr, IDC_HAND);
  }
  SetWindowSubclass(control, &TarnHyperLink::subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  InvalidateRect(control, nullptr, TRUE);
  return true;
}

void TarnHyperLink::detach() {
  if (hwnd_ && IsWindow(hwnd_)) RemoveWindowSubclass(hwnd_, &TarnHyperLink::subclassProc, kSubclassId);
  if (hovered_ && GetCapture() == hwnd_) ReleaseCapture();
  hovered_ = false;
  hwnd_ = nullptr;
}

COLORREF TarnHyperLink::textColour() const {
  return hovered_ ? GetSysColor(COLOR_HIGHLIGHT) : visited_ ? kVisited : kUnvisited;
}

void TarnHyperLink::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  // The dialog's own background: the link has none of its own.
  if (auto* background = reinterpret_cast<HBRUSH>(
          SendMessageA(GetParent(hwnd_), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)))) {
    FillRect(dc, &client, background);
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColour());
  HGDIOBJ old = SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
  const std::string text = window_text(hwnd_);
  DrawTextA(dc, text.c_str(), -1, &client, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
  SelectObject(dc, old);
  EndPaint(hwnd_, &ps);
}

void TarnHyperLink::hover(bool on) {
  if (on == hovered_) return;
  hovered_ = on;
  // Held while inside, so that the link sees the pointer leave.
  if (on) SetCapture(hwnd_);
  else if (GetCapture() == hwnd_) ReleaseCapture();
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void TarnHyperLink::mouseMoved(POINT p) {
  RECT client;
  GetClientRect(hwnd_, &client);
  hover(PtInRect(&client, p) != FALSE);
  // Held by the link, the pointer gets no WM_SETCURSOR.
  if (hovered_ && hand_) SetCursor(hand_);
}

void TarnHyperLink::click() {
  const LinkOpener::Outcome out = LinkOpener::open(address_, system);
  visited_ = true;
  hover(false);
  if (out.opened) return;
  HWND owner = GetParent(hwnd_);
  MessageBeep(MB_ICONWARNING);
  MessageBoxA(owner, out.message.c_str(), "vantrell", MB_OK | MB_ICONWARNING);
}

LRESULT CALLBACK TarnHyperLink::subclassProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                             DWORD_PTR self) {
  auto* link = reinterpret_cast<TarnHyperLink*>(self);
  switch (message) {
    case WM_PAINT:
      link->paint();
      return 0;
    case WM_SETFONT:
      // The link keeps its own font whatever the dialog gives its controls.
      if (link->font_ && reinterpret_cast<HFONT>(wparam) != link->font_) return 0;
      break;
    case WM_SETCURSOR:
      if (link->hand_) {
        SetCursor(link->hand_);
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      link->mouseMoved(POINT{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
      return 0;
    case WM_CAPTURECHANGED:
      if (link->hovered_ && reinterpret_cast<HWND>(lparam) != hwnd) {
        link->hovered_ = false;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      break;
    case WM_LBUTTONUP: {
      RECT client;
      GetClientRect(hwnd, &client);
      const POINT p{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
      if (PtInRect(&client, p)) link->click();
      return 0;
    }
    case WM_NCDESTROY:
      link->detach();
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wparam, lparam);
}
