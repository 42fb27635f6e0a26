#pragma once
// The fake cursors' picture: the program's cursor bitmap (resource 162), its
// see-through colour (palette index 0) left out. Loaded on the first draw, on the
// cursors' thread, which is the only one that draws it.

#include "layout/win32/CursorImage.h"
#include "widgets/DIBitmap.h"
#include "widgets/win32/DibSection.h"

class DibCursorImage : public CursorImage {
 public:
  static constexpr long kResource = 162;

  DibCursorImage();
  bool draw(HDC dc) override;

 private:
  DIBitmap bitmap_;
  DibSection section_;
  bool tried_ = false;
};
