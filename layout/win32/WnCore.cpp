#include "layout/win32/WnCore.h"

#include <cstdint>
#include <cstdlib>

#include "foundation/MsgArgs.h"
#include "foundation/Observers.h"

namespace {

constexpr int kClassExtraBytes = 4;
// A table's answer that leaves the message to the system.
constexpr int kDefaultHandling = 0x8000;

}  // namespace

WnCore::WnCore(const char* className, const char* title, HWND parent, DWORD style, HMENU menu, DWORD exStyle,
               DWORD rasterOp)
    : className_(className ? className : ""),
      title_(title ? title : ""),
      parent_(parent),
      style_(style),
      menu_(menu),
      exStyle_(exStyle),
      rasterOp_(rasterOp),
      messages_(this),
      paintList_(this) {}

WnCore::~WnCore() {
  if (hwnd_) destroyWindow();
  freeGdi();
}

// ---------------------------------------------------------------- the class and the window

bool WnCore::registerClass() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA known;
  if (GetClassInfoA(instance, className_.c_str(), &known)) return false;
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = &WnCore::windowProc;
  wc.cbClsExtra = kClassExtraBytes;
  wc.hInstance = instance;
  wc.hIcon = iconId_ ? LoadIconA(instance, MAKEINTRESOURCEA(iconId_)) : nullptr;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = className_.c_str();
  atom_ = RegisterClassA(&wc);
  return atom_ != 0;
}

void WnCore::prepare() {
  registerClass();
  attach();
}

void WnCore::attach() {
  messages_.list_for(WM_CLOSE).add(new Observer<WnCore>(this, &WnCore::onClose));
  messages_.list_for(WM_SIZE).add(new Observer<WnCore>(this, &WnCore::onSize));
}

void WnCore::detach() {
  for (UINT message : {WM_CLOSE, WM_SIZE}) {
    if (MsgCB* list = messages_.find(message)) delete list->remove_by_target(this);
  }
}

int WnCore::create(HWND parent) {
  if (hwnd_) return 0;
  prepare();
  if (parent) parent_ = parent;
  hwnd_ = CreateWindowExA(exStyle_, className_.c_str(), title_.c_str(), style_ & ~WS_VISIBLE, firstPlace_.left,
                          firstPlace_.top, firstPlace_.right - firstPlace_.left, firstPlace_.bottom - firstPlace_.top,
                          parent_, menu_, GetModuleHandleA(nullptr), nullptr);
  if (!hwnd_) {
    detach();
    return -1;
  }
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Its first size came before the table could hear of it.
  RECT client;
  if (GetClientRect(hwnd_, &client)) width_ = client.right, height_ = client.bottom;
  onCreated();
  createBackBuffer();
  visible_ = false;
  return 0;
}

void WnCore::close() {
  if (hwnd_) destroyWindow();
}

int WnCore::onClose(MsgArgs*) {
  destroyWindow();
  return 0;
}

void WnCore::destroyWindow() {
  if (!hwnd_) return;
  freeGdi();
  detach();
  HWND gone = hwnd_;
  hwnd_ = nullptr;
  SetWindowLongPtrA(gone, GWLP_USERDATA, 0);
  DestroyWindow(gone);
  parent_ = nullptr;
  visible_ = false;
}

// ---------------------------------------------------------------- showing and placing

int WnCore::hide() {
  const bool was = visible_;
  visible_ = false;
  if (!hwnd_) return -1;
  ShowWindow(hwnd_, SW_HIDE);
  return was ? 0 : -1;
}

int WnCore::show(int command) {
  if (!hwnd_) return -1;
  const bool was = visible_;
  visible_ = command != SW_HIDE;
  ShowWindow(hwnd_, command);
  return was ? -1 : 0;
}

int WnCore::moveTo(int x, int y) {
  if (!hwnd_) return -1;
  if (!visible_) show(SW_SHOWNOACTIVATE);
  const BOOL ok = SetWindowPos(hwnd_, nullptr, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0,
                               SWP_NOOWNERZORDER | SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
  return ok ? 0 : -2;
}

int WnCore::moveToRect(const RECT& r) {
  if (!hwnd_) return -1;
  if (!visible_) show(SW_SHOWNOACTIVATE);
  return MoveWindow(hwnd_, r.left, r.top, r.right - r.left, std::abs(r.bottom - r.top), FALSE) ? 0 : -2;
}

int WnCore::place(int x, int y, int width, int height) {
  if (!hwnd_) return -1;
  if (!visible_) show(SW_SHOWNOACTIVATE);
  SetWindowPos(hwnd_, HWND_TOPMOST, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(width),
               static_cast<int16_t>(height), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  return 1;
}

// ---------------------------------------------------------------- painting

void WnCore::redraw() {
  if (!hwnd_ || !backBuffer_) return;
  HDC dc = GetDC(hwnd_);
  const RECT whole{0, 0, width_, height_};
  paint(dc, whole);
  ReleaseDC(hwnd_, dc);
}

void WnCore::paint(HDC dc, const RECT& r) {
  if (!memoryDc_) memoryDc_ = CreateCompatibleDC(dc);
  if (!memoryDc_ || !backBuffer_) return;
  HGDIOBJ previous = SelectObject(memoryDc_, backBuffer_);
  drawBackground(memoryDc_, r);
  MsgArgs args;
  args.add_pointer(&memoryDc_);
  args.add_pointer(const_cast<RECT*>(&r));
  paintList_.fire(&args);
  BitBlt(dc, 0, 0, width_, height_, memoryDc_, 0, 0, rasterOp_);
  SelectObject(memoryDc_, previous);
}

void WnCore::drawBackground(HDC dc, const RECT&) {
  if (!drawBackground_ || !hwnd_) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  HGDIOBJ brush = SelectObject(dc, GetStockObject(DKGRAY_BRUSH));
  Rectangle(dc, 0, 0, client.right, client.bottom);
  SelectObject(dc, brush);
}

int WnCore::onSize(MsgArgs* args) {
  const LPARAM lparam = reinterpret_cast<LPARAM>(args->at(3)->as_pointer());
  width_ = LOWORD(lparam);
  height_ = HIWORD(lparam);
  if (!hwnd_) return 0;
  HDC dc = GetDC(hwnd_);
  HBITMAP fresh = CreateCompatibleBitmap(dc, width_, height_);
  ReleaseDC(hwnd_, dc);
  if (backBuffer_) DeleteObject(backBuffer_);
  backBuffer_ = fresh;
  return 0;
}

void WnCore::createBackBuffer() {
  if (!hwnd_) return;
  HDC dc = GetDC(hwnd_);
  if (backBuffer_) DeleteObject(backBuffer_);
  backBuffer_ = CreateCompatibleBitmap(dc, width_, height_);
  ReleaseDC(hwnd_, dc);
}

void WnCore::freeGdi() {
  if (backBuffer_) DeleteObject(backBuffer_);
  if (memoryDc_) DeleteDC(memoryDc_);
  backBuffer_ = nullptr;
  memoryDc_ = nullptr;
}

// ---------------------------------------------------------------- messages

LRESULT CALLBACK WnCore::windowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<WnCore*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcA(hwnd, message, wparam, lparam);
  return self->dispatch(hwnd, message, wparam, lparam);
}

LRESULT WnCore::dispatch(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paint(dc, ps.rcPaint);
    EndPaint(hwnd, &ps);
    return 0;
  }
  LRESULT result = 0;
  MsgArgs args;
  args.add_pointer(hwnd);
  args.add_int(static_cast<int32_t>(message));
  // The parameters travel whole (they may hold pointers), as pointer elements.
  args.add_pointer(reinterpret_cast<void*>(wparam));
  args.add_pointer(reinterpret_cast<void*>(lparam));
  args.add_pointer(&result);
  const int answer = messages_.dispatch(message, &args);
  if (answer & kDefaultHandling) return DefWindowProcA(hwnd, message, wparam, lparam);
  return result;
}
