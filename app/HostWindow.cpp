#include "app/HostWindow.h"

#include "engine/CentralCore.h"
#include "engine/settings/SoundIds.h"

#include <utility>

namespace {

constexpr const char* kClassName = "VantrellHost";
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 200;
constexpr int kCloseButtonId = 100;
constexpr DWORD kCloseSoundMs = 1250;

std::string text_of(KaString& s) {
  char buffer[1100];
  s.get(sizeof buffer, buffer);
  return buffer;
}

}  // namespace

HostWindow::~HostWindow() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

bool HostWindow::create(HINSTANCE instance, CentralCore* core) {
  core_ = core;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &HostWindow::windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  hwnd_ = CreateWindowExA(0, kClassName, "vantrell", WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, CW_USEDEFAULT,
                          CW_USEDEFAULT, 480, 130, nullptr, nullptr, instance, this);
  if (!hwnd_) return false;
  CreateWindowExA(0, "BUTTON", "Close", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 8, 64, 70, 24, hwnd_,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCloseButtonId)), instance, nullptr);
  SetTimer(hwnd_, kRefreshTimer, kRefreshMs, nullptr);
  refresh();
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
  return true;
}

void HostWindow::run() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

LRESULT CALLBACK HostWindow::windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, message, wparam, lparam);
  if (!self->hwnd_) self->hwnd_ = hwnd;
  return self->handle(message, wparam, lparam);
}

LRESULT HostWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      if (wparam == kRefreshTimer) refresh();
      return 0;
    case WM_PAINT:
      paint();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == kCloseButtonId) PostMessageA(hwnd_, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      KillTimer(hwnd_, kRefreshTimer);
      DestroyWindow(hwnd_);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, message, wparam, lparam);
}

void HostWindow::refresh() {
  if (!core_) return;
  std::string title = text_of(core_->texts().titleText);
  std::string status = text_of(core_->texts().statusText);
  std::string heartbeat = text_of(core_->texts().heartbeat);
  if (title == title_ && status == status_ && heartbeat == heartbeat_) return;
  if (title != title_) SetWindowTextA(hwnd_, title.c_str());
  title_ = std::move(title);
  status_ = std::move(status);
  heartbeat_ = std::move(heartbeat);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void HostWindow::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const std::string lines[] = {title_, status_.empty() ? std::string("(no status)") : status_, heartbeat_};
  int y = 6;
  for (const std::string& line : lines) {
    TextOutA(dc, 8, y, line.c_str(), static_cast<int>(line.size()));
    y += 18;
  }
  SelectObject(dc, old);
  EndPaint(hwnd_, &ps);
}

void HostWindow::teardown() {
  if (hwnd_) DestroyWindow(hwnd_);
  if (!core_) return;
  core_->settings().sounds.play(sound_id::kClose);
  core_->setPerformanceBoost(false);
  core_->modes().stopping = true;
  Sleep(kCloseSoundMs);
  core_->settings().sounds.setMuted(true);
}
