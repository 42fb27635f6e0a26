#include "ui/setup/win32/MaximizerPanelView.h"

#include "resources/setup.h"

namespace {

// The modifier bits of the keys held now: 1/2 Shift, 4/8 Ctrl, 16/32 Alt (left/right).
int32_t modifiersHeld() {
  const int codes[] = {VK_LSHIFT, VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU};
  int32_t bits = 0;
  for (int i = 0; i < 6; ++i) {
    if (GetKeyState(codes[i]) < 0) bits |= 1 << i;
  }
  return bits;
}

}  // namespace

MaximizerPanelView::MaximizerPanelView(MaximizerPanelModel& model, const Feeds& feeds)
    : SetupPanelView(IDD_MAXIMIZER, model, feeds), maximizer_(model) {}

void MaximizerPanelView::buildMore() {
  HWND hwnd = KaDialogPanel::handle();
  area_ = controlRect(IDC_MAX_PLACE);
  RECT client{};
  GetClientRect(GetDlgItem(hwnd, IDC_MAX_PLACE), &client);
  maximizer_.fitPreview(client.right, client.bottom, true);
  const RECT at{area_.left, area_.top, area_.left + maximizer_.previewWidth(), area_.top + maximizer_.previewHeight()};
  preview_.create(
      hwnd, IDC_MAX_PREVIEW, at, IDC_CROSS, WS_CLIPCHILDREN | WS_BORDER,
      [this](HDC dc, const RECT& area) { paint(dc, area); },
      [this](UINT message, WPARAM wparam, LPARAM lparam) { mouse(message, wparam, lparam); });
}

void MaximizerPanelView::placePreview() {
  RECT now{};
  GetWindowRect(preview_.handle(), &now);
  const int width = maximizer_.previewWidth(), height = maximizer_.previewHeight();
  // The border is outside the picture's pixels on the window's rectangle.
  const int border = GetSystemMetrics(SM_CXBORDER) * 2;
  if (now.right - now.left != width + border || now.bottom - now.top != height + border) {
    MoveWindow(preview_.handle(), area_.left, area_.top, width + border, height + border, TRUE);
  }
}

void MaximizerPanelView::caughtUp() {
  if (!preview_.handle()) return;
  placePreview();
  if (maximizer_.takeRepaint()) InvalidateRect(preview_.handle(), nullptr, FALSE);
}

void MaximizerPanelView::mouse(UINT message, WPARAM wparam, LPARAM lparam) {
  MaximizerPanelModel::Mouse m;
  m.message = message;
  m.x = static_cast<short>(LOWORD(lparam));
  m.y = static_cast<short>(HIWORD(lparam));
  m.held = ((wparam & MK_LBUTTON) ? 1u : 0u) | ((wparam & MK_RBUTTON) ? 2u : 0u) | ((wparam & MK_MBUTTON) ? 4u : 0u);
  m.released = message == WM_LBUTTONUP ? 1u : message == WM_RBUTTONUP ? 2u : 0u;
  m.modifiers = modifiersHeld();
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) SetCapture(preview_.handle());
  if ((message == WM_LBUTTONUP || message == WM_RBUTTONUP) && m.held == 0) ReleaseCapture();
  act([&] { maximizer_.mouse(m); });
}

void MaximizerPanelView::paint(HDC dc, const RECT& client) {
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH)));
  const MaximizerPanelModel::Picture picture = maximizer_.picture();
  HBRUSH blue = CreateSolidBrush(MaximizerPanelModel::kGridColour);
  for (const KaRect& d : picture.dots) {
    RECT r{d.left, d.top, d.right, d.bottom};
    FillRect(dc, &r, blue);
  }
  DeleteObject(blue);
  HPEN edge = CreatePen(PS_SOLID, 2, MaximizerPanelModel::kEdgeColour);
  HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, edge);
  HGDIOBJ oldBrush = GetCurrentObject(dc, OBJ_BRUSH);
  for (const MaximizerPanelModel::Picture::Box& box : picture.boxes) {
    HBRUSH fill = CreateSolidBrush(box.colour);
    SelectObject(dc, edge);
    SelectObject(dc, fill);
    Rectangle(dc, box.rect.left, box.rect.top, box.rect.right, box.rect.bottom);
    SelectObject(dc, white);
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (const KaRect& c : box.corners) Ellipse(dc, c.left, c.top, c.right, c.bottom);
    SelectObject(dc, oldBrush);
    DeleteObject(fill);
  }
  SelectObject(dc, oldPen);
  DeleteObject(edge);
  DeleteObject(white);
  if (!picture.caption.empty()) {
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    RECT r{10, 10, client.right - 8, client.bottom - 8};
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextA(dc, picture.caption.c_str(), -1, &r, DT_NOPREFIX);
    OffsetRect(&r, -2, -2);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextA(dc, picture.caption.c_str(), -1, &r, DT_NOPREFIX);
    SelectObject(dc, oldFont);
  }
}
