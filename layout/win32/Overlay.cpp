#include "layout/win32/Overlay.h"

namespace {

constexpr UINT_PTR kRepaintTimer = 1;

}  // namespace

Overlay::Overlay(const Settings& settings, const EngineModes& modes) : model_(settings, modes) {}

Overlay::~Overlay() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
  if (big_) DeleteObject(big_);
  if (small_) DeleteObject(small_);
}

void Overlay::create() {
  if (hwnd_) return;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = &Overlay::windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_SIZEALL);
  wc.lpszClassName = kClassName;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return;
  const int x = OverlayModel::startX(GetSystemMetrics(SM_CXSCREEN), kWidth);
  hwnd_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName,
                          "vantrell overlay", WS_POPUP, x, OverlayModel::kTop, kWidth, kHeight, nullptr, nullptr,
                          GetModuleHandleA(nullptr), this);
  if (!hwnd_) return;
  // The small font keeps the settings of this moment; the big one follows them at each show.
  font(model_.smallFont(), small_, smallSpec_);
  font(model_.bigFont(), big_, bigSpec_);
}

void Overlay::update() {
  if (hwnd_) PostMessageA(hwnd_, kUpdate, 0, 0);
}

HFONT Overlay::font(const OverlayModel::Font& spec, HFONT& held, OverlayModel::Font& heldSpec) {
  if (held && heldSpec == spec) return held;
  if (held) DeleteObject(held);
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(spec.size, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  held = CreateFontA(height, 0, 0, 0, spec.weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, spec.face.c_str());
  heldSpec = spec;
  return held;
}

void Overlay::apply() {
  switch (model_.decide()) {
    case OverlayModel::Visibility::kShow: show(); break;
    case OverlayModel::Visibility::kHide: hide(); break;
    case OverlayModel::Visibility::kLeave:
      if (shown_) InvalidateRect(hwnd_, nullptr, FALSE);
      break;
  }
}

void Overlay::show() {
  if (!shown_) SetTimer(hwnd_, kRepaintTimer, kRepaintMs, nullptr);
  font(model_.bigFont(), big_, bigSpec_);
  shown_ = true;
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void Overlay::hide() {
  if (!shown_) return;
  KillTimer(hwnd_, kRepaintTimer);
  shown_ = false;
  dragging_ = false;
  ShowWindow(hwnd_, SW_HIDE);
}

Overlay::Look Overlay::look() const {
  return {model_.states(), static_cast<uint32_t>(model_.textColour()), model_.bigFont()};
}

void Overlay::paint(HDC dc) {
  painted_ = look();
  RECT client;
  GetClientRect(hwnd_, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, model_.textColour());
  const KaRect area{client.left, client.top, client.right, client.bottom};
  HGDIOBJ old = GetCurrentObject(dc, OBJ_FONT);
  for (const OverlayModel::Text& t : model_.layout(model_.states(), area)) {
    SelectObject(dc, t.big ? big_ : small_);
    RECT r{t.rect.left, t.rect.top, t.rect.right, t.rect.bottom};
    DrawTextA(dc, t.text.c_str(), -1, &r, t.format | DT_NOPREFIX);
  }
  SelectObject(dc, old);
}

LRESULT CALLBACK Overlay::windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
  }
  auto* overlay = reinterpret_cast<Overlay*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (overlay && !overlay->hwnd_) overlay->hwnd_ = hwnd;  // during creation
  return overlay ? overlay->handle(message, wparam, lparam) : DefWindowProcA(hwnd, message, wparam, lparam);
}

LRESULT Overlay::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case kUpdate:
      apply();
      return 0;
    case WM_TIMER:
      if (!(look() == painted_)) InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      paint(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // a click never takes the focus from the game
    case WM_LBUTTONDOWN:
      dragging_ = true;
      GetCursorPos(&anchor_);
      return 0;
    case WM_LBUTTONUP:
      dragging_ = false;
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_ && (wparam & MK_LBUTTON)) {
        POINT p;
        GetCursorPos(&p);
        RECT r;
        GetWindowRect(hwnd_, &r);
        MoveWindow(hwnd_, r.left + p.x - anchor_.x, r.top + p.y - anchor_.y, r.right - r.left, r.bottom - r.top,
                   TRUE);
        anchor_ = p;
      }
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd_, kRepaintTimer);
      return 0;
    case WM_NCDESTROY:
      hwnd_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, message, wparam, lparam);
}
