#include "layout/win32/WnCursor.h"

#include "foundation/MsgArgs.h"
#include "foundation/Observers.h"

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE;
// Topmost, click-through, no taskbar button.
constexpr DWORD kExStyle = WS_EX_TOPMOST | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW;
constexpr int kArrow = 8;

}  // namespace

WnCursor::WnCursor(CursorImage* image)
    : WnCore(kClassName, kTitle, nullptr, kStyle, nullptr, kExStyle, SRCCOPY), image_(image) {}

void WnCursor::attach() {
  WnCore::attach();
  messages().list_for(WM_ERASEBKGND).add(new Observer<WnCursor>(this, &WnCursor::onEraseBackground));
}

void WnCursor::detach() {
  if (MsgCB* list = messages().find(WM_ERASEBKGND)) delete list->remove_by_target(this);
  WnCore::detach();
}

// The background stays as it is: only the arrow is painted.
int WnCursor::onEraseBackground(MsgArgs* args) {
  *static_cast<LRESULT*>(args->at(4)->as_pointer()) = 1;
  return 0;
}

void WnCursor::paint(HDC dc, const RECT&) {
  if (image_ && image_->draw(dc)) return;
  HGDIOBJ brush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ pen = SelectObject(dc, GetStockObject(WHITE_PEN));
  const POINT corners[] = {{0, 0}, {kArrow, 0}, {0, kArrow}};
  Polygon(dc, corners, 3);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
}

void WnCursor::ensure() {
  if (isWindow()) return;
  if (create(nullptr) == 0) {
    SetWindowPos(handle(), HWND_TOPMOST, 10, 10, kSize, kSize, SWP_NOACTIVATE);
  }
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
