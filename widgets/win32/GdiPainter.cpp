#include "widgets/win32/GdiPainter.h"

#include "widgets/win32/KaFontMgr.h"

GdiPainter::GdiPainter(HDC dc) : dc_(dc) {}

GdiPainter::~GdiPainter() {
  if (oldFont_) SelectObject(dc_, oldFont_);
  for (auto& [name, font] : fonts_) KaFontMgr::instance().release(font);
}

void GdiPainter::fill(const KaRect& r, uint32_t colour) {
  RECT rect{r.left, r.top, r.right, r.bottom};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc_, &rect, brush);
  DeleteObject(brush);
}

void GdiPainter::text(const KaRect& r, uint32_t colour, const std::string& text, uint32_t format,
                      const FontStyle& font) {
  const std::string key = font.face + "/" + std::to_string(font.size) + "/" + std::to_string(font.weight);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) it = fonts_.emplace(key, KaFontMgr::instance().get(font)).first;
  if (it->second) {
    HGDIOBJ previous = SelectObject(dc_, it->second);
    if (!oldFont_) oldFont_ = previous;
  }
  SetTextColor(dc_, colour);
  SetBkMode(dc_, TRANSPARENT);
  RECT rect{r.left, r.top, r.right, r.bottom};
  DrawTextA(dc_, text.c_str(), -1, &rect, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void GdiPainter::border(const KaRect& r) {
  HGDIOBJ old = SelectObject(dc_, GetStockObject(BLACK_PEN));
  MoveToEx(dc_, r.left, r.top - 1, nullptr);
  LineTo(dc_, r.left, r.bottom - 1);
  LineTo(dc_, r.right, r.bottom - 1);
  LineTo(dc_, r.right, r.top - 1);
  SelectObject(dc_, old);
}
