#include "layout/win32/WnCursor.h"

#include "foundation/MsgArgs.h"
#include "foundation/Observers.h"

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE;
// Topmost, no taskbar button, never activated, and (layered and transparent) never
// hit by the mouse.
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE;
constexpr int kArrow = 8;

}  // namespace

WnCursor::WnCursor(CursorImage* image)
    : WnCore(kClassName, kTitle, nullptr, kStyle, nullptr, kExStyle, SRCCOPY), image_(image) {
  firstPlace_ = RECT{10, 10, 10 + kSize, 10 + kSize};
}

void WnCursor::attach() {
  WnCore::attach();
  messages().list_for(WM_ERASEBKGND).add(new Observer<WnCursor>(this, &WnCursor::onEraseBackground));
}

void WnCursor::detach() {
  if (MsgCB* list = messages().find(WM_ERASEBKGND)) delete list->remove_by_target(this);
  WnCore::detach();
}

// The background is painted with the arrow, in one go.
int WnCursor::onEraseBackground(MsgArgs* args) {
  *static_cast<LRESULT*>(args->at(4)->as_pointer()) = 1;
  return 0;
}

void WnCursor::onCreated() { SetLayeredWindowAttributes(handle(), kSeeThrough, 0, LWA_COLORKEY); }

void WnCursor::paint(HDC dc, const RECT&) {
  const RECT all{0, 0, kSize, kSize};
  HBRUSH clear = CreateSolidBrush(kSeeThrough);
  FillRect(dc, &all, clear);
  DeleteObject(clear);
  if (image_ && image_->draw(dc)) return;
  HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
  const POINT corners[] = {{0, 0}, {kArrow, 0}, {0, kArrow}};
  Polygon(dc, corners, 3);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

void WnCursor::ensure() {
  if (!isWindow()) create(nullptr);
}

// Shown without activation: a cursor that took the focus would take the keys
// from the game the user is typing into.
void WnCursor::showAt(int x, int y) {
  if (!visible()) {
    ensure();
    show(SW_SHOWNOACTIVATE);
    InvalidateRect(handle(), nullptr, TRUE);
  }
  place(x, y, kSize, kSize);
}

void WnCursor::hideIfShown() {
  if (visible()) hide();
}
