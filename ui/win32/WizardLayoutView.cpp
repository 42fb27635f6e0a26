#include "ui/win32/WizardLayoutView.h"

#include "resources/wizard.h"

namespace {

void registerPreview() {
  static const ATOM atom = [] {
    WNDCLASSA wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = DefWindowProcA;  // replaced when a preview is made
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = WizardLayoutView::kPreviewClass;
    return RegisterClassA(&wc);
  }();
  (void)atom;
}

// A rectangle filled with a brush inside a white border of the picture's width.
void framed(HDC dc, const KaRect& r, COLORREF fill) {
  RECT outer{r.left, r.top, r.right, r.bottom};
  HBRUSH white = CreateSolidBrush(WizardPanel03::kBorderColour);
  FillRect(dc, &outer, white);
  DeleteObject(white);
  RECT inner{r.left + WizardPanel03::kBorder, r.top + WizardPanel03::kBorder, r.right - WizardPanel03::kBorder,
             r.bottom - WizardPanel03::kBorder};
  if (inner.right <= inner.left || inner.bottom <= inner.top) return;
  HBRUSH brush = CreateSolidBrush(fill);
  FillRect(dc, &inner, brush);
  DeleteObject(brush);
}

}  // namespace

WizardLayoutView::WizardLayoutView(WizardPanel03& model, const Feeds& feeds)
    : SetupPanelView(IDD_WIZARD_LAYOUT, model, feeds), layout_(model) {}

void WizardLayoutView::buildMore() {
  registerPreview();
  HWND hwnd = KaDialogPanel::handle();
  area_ = controlRect(IDC_WIZ_PREVIEW_PLACE);
  RECT client{};
  GetClientRect(GetDlgItem(hwnd, IDC_WIZ_PREVIEW_PLACE), &client);
  layout_.setPreviewArea(client.right, client.bottom);
  const WizardPanel03::Picture picture = layout_.picture();
  preview_ = CreateWindowExA(0, kPreviewClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, area_.left, area_.top,
                             picture.width, picture.height, hwnd,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_WIZ_PREVIEW)), GetModuleHandleA(nullptr),
                             nullptr);
  SetWindowLongPtrA(preview_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(preview_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WizardLayoutView::previewProc));
}

void WizardLayoutView::caughtUp() {
  if (!preview_ || !layout_.takeRepaint()) return;
  const WizardPanel03::Picture picture = layout_.picture();
  MoveWindow(preview_, area_.left, area_.top, picture.width, picture.height, TRUE);
  InvalidateRect(preview_, nullptr, FALSE);
}

void WizardLayoutView::paint(HDC target) {
  RECT client{};
  GetClientRect(preview_, &client);
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const WizardPanel03::Picture picture = layout_.picture();
  framed(dc, KaRect{0, 0, picture.width, picture.height}, WizardPanel03::kBackground);
  for (const WizardPanel03::Picture::Box& box : picture.boxes) framed(dc, box.rect, box.colour);
  BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

LRESULT CALLBACK WizardLayoutView::previewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* view = reinterpret_cast<WizardLayoutView*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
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
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      view->preview_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}
