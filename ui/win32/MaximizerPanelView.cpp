#include "ui/win32/MaximizerPanelView.h"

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

void registerPreview() {
  static const ATOM atom = [] {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;  // replaced when a preview is made
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_CROSS);
    wc.lpszClassName = MaximizerPanelView::kPreviewClass;
    return RegisterClassA(&wc);
  }();
  (void)atom;
}

}  // namespace

MaximizerPanelView::MaximizerPanelView(MaximizerPanelModel& model, const Feeds& feeds)
    : SetupPanelView(IDD_MAXIMIZER, model, feeds), maximizer_(model) {}

void MaximizerPanelView::buildMore() {
  registerPreview();
  HWND hwnd = KaDialogPanel::handle();
  area_ = controlRect(IDC_MAX_PLACE);
  RECT client{};
  GetClientRect(GetDlgItem(hwnd, IDC_MAX_PLACE), &client);
  maximizer_.fitPreview(client.right, client.bottom, true);
  preview_ = CreateWindowExA(0, kPreviewClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER,
                             area_.left, area_.top, maximizer_.previewWidth(), maximizer_.previewHeight(), hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_MAX_PREVIEW)), GetModuleHandleA(nullptr),
                             nullptr);
  SetWindowLongPtrA(preview_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(preview_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MaximizerPanelView::previewProc));
}

void MaximizerPanelView::placePreview() {
  RECT now{};
  GetWindowRect(preview_, &now);
  const int width = maximizer_.previewWidth(), height = maximizer_.previewHeight();
  // The border is outside the picture's pixels on the window's rectangle.
  const int border = GetSystemMetrics(SM_CXBORDER) * 2;
  if (now.right - now.left != width + border || now.bottom - now.top != height + border) {
    MoveWindow(preview_, area_.left, area_.top, width + border, height + border, TRUE);
  }
}

void MaximizerPanelView::caughtUp() {
  if (!preview_) return;
  placePreview();
  if (maximizer_.takeRepaint()) InvalidateRect(preview_, nullptr, FALSE);
}

void MaximizerPanelView::mouse(UINT message, WPARAM wparam, LPARAM lparam) {
  MaximizerPanelModel::Mouse m;
  m.message = message;
  m.x = static_cast<short>(LOWORD(lparam));
  m.y = static_cast<short>(HIWORD(lparam));
  m.held = ((wparam & MK_LBUTTON) ? 1u : 0u) | ((wparam & MK_RBUTTON) ? 2u : 0u) | ((wparam & MK_MBUTTON) ? 4u : 0u);
  m.released = message == WM_LBUTTONUP ? 1u : message == WM_RBUTTONUP ? 2u : 0u;
  m.modifiers = modifiersHeld();
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) SetCapture(preview_);
  if ((message == WM_LBUTTONUP || message == WM_RBUTTONUP) && m.held == 0) ReleaseCapture();
  act([&] { maximizer_.mouse(m); });
}

void MaximizerPanelView::paint(HDC target) {
  RECT client{};
  GetClientRect(preview_, &client);
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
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
  BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

LRESULT CALLBACK MaximizerPanelView::previewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* view = reinterpret_cast<MaximizerPanelView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (!view) return DefWindowProcA(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      view->paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      view->mouse(message, wparam, lparam);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      view->preview_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}
