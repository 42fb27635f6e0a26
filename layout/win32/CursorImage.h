#pragma once
// The picture a fake cursor shows: drawn with its tip at the top-left corner of the
// device context. The program gives the cursors its bitmap; without one they draw
// their own arrow.

#include <windows.h>

class CursorImage {
 public:
  virtual ~CursorImage() = default;
  // False when there is nothing to draw (the cursor draws its own arrow then).
  virtual bool draw(HDC dc) = 0;
};
