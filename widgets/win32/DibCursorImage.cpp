#include "widgets/win32/DibCursorImage.h"

#include <string>

DibCursorImage::DibCursorImage() : bitmap_("#" + std::to_string(kResource), 8), section_(bitmap_) {}

bool DibCursorImage::draw(HDC dc) {
  if (!tried_) {
    tried_ = true;
    if (section_.loadResource(dc)) bitmap_.setTransparent(0);
  }
  return section_.loaded() && section_.draw(dc, 0, 0);
}
