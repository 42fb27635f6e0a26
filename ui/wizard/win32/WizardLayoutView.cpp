#include "ui/wizard/win32/WizardLayoutView.h"

#include "resources/wizard.h"

namespace {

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
  HWND hwnd = KaDialogPanel::handle();
  area_ = controlRect(IDC_WIZ_PREVIEW_PLACE);
  RECT client{};
  GetClientRect(GetDlgItem(hwnd, IDC_WIZ_PREVIEW_PLACE), &client);
  layout_.setPreviewArea(client.right, client.bottom);
  const WizardPanel03::Picture picture = layout_.picture();
  const RECT at{area_.left, area_.top, area_.left + picture.width, area_.top + picture.height};
  preview_.create(hwnd, IDC_WIZ_PREVIEW, at, IDC_ARROW, 0, [this](HDC dc, const RECT&) { paint(dc); });
}

void WizardLayoutView::caughtUp() {
  if (!preview_.handle() || !layout_.takeRepaint()) return;
  const WizardPanel03::Picture picture = layout_.picture();
  MoveWindow(preview_.handle(), area_.left, area_.top, picture.width, picture.height, TRUE);
  InvalidateRect(preview_.handle(), nullptr, FALSE);
}

void WizardLayoutView::paint(HDC dc) {
  const WizardPanel03::Picture picture = layout_.picture();
  framed(dc, KaRect{0, 0, picture.width, picture.height}, WizardPanel03::kBackground);
  for (const WizardPanel03::Picture::Box& box : picture.boxes) framed(dc, box.rect, box.colour);
}
