#include "widgets/KaGridCell.h"

KaGridCell::KaGridCell() = default;

void KaGridCell::paint(ICellPainter& painter, const KaRect& rect, bool force) {
  if (!dirty_ && !force) return;
  struct Clean {
    std::atomic<bool>& dirty;
    ~Clean() { dirty = false; }
  } clean{dirty_};
  painter.fill(rect, fillColour());
  if (border_) painter.border(rect);
  KaRect inner = rect;
  inner.left += 2;
  inner.right -= 2;
  painter.text(inner, inkColour(), text(), format_, font_);
}

void KaGridCell::markDirty() {
  dirty_ = true;
  if (onChanged) onChanged(*this);
}

bool KaGridCell::select() {
  selected_ = true;
  if (onSelected) onSelected(*this);
  return true;
}

void KaGridCell::setWidth(int width) {
  width_ = static_cast<int16_t>(width < 0 ? 0 : width);
  dirty_ = true;
}

void KaGridCell::setHighlight(bool on) {
  if (highlighted_ == on) return;
  highlighted_ = on;
  dirty_ = true;
}

void KaGridCell::setBackground(uint32_t colour) {
  background_ = colour;
  markDirty();
}

void KaGridCell::setHighlightBackground(uint32_t colour) {
  highlight_ = colour;
  markDirty();
}

void KaGridCell::setTextColour(uint32_t colour) {
  textColour_ = colour;
  markDirty();
}

void KaGridCell::setFont(const FontStyle& font) {
  font_ = font;
  dirty_ = true;
}
