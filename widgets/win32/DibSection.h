#pragma once
// The system's side of a DIBitmap: a DIB section holding its pixels (created from
// its header and palette), the bitmap resource its name names, and drawing onto a
// device context, plainly, stretched, or with its transparent colour left out.

#include <windows.h>

#include <vector>

#include "widgets/DIBitmap.h"

class DibSection {
 public:
  explicit DibSection(DIBitmap& bitmap) : bitmap_(bitmap) {}
  ~DibSection() { release(); }
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;

  // A section with the bitmap's size, depth, palette and pixels (compressed pixels
  // decoded); false when none can be made.
  bool create(HDC dc);
  // The bitmap resource the bitmap's name names ("#162") of the module (the program's
  // when null) into the bitmap and a section; false when there is none or it does not
  // read. Once loaded, nothing happens again.
  bool loadResource(HDC dc, HINSTANCE module = nullptr);
  bool loaded() const { return loaded_; }

  // Width and height -1: the bitmap's. With stretch the whole bitmap fills the
  // rectangle; otherwise with the transparent colour left out when the bitmap has
  // one, or copied as it is.
  bool draw(HDC dc, int x, int y, int width = -1, int height = -1, bool stretch = false);
  // The part (sourceX, sourceY, width, height) of the bitmap at (x, y) without the
  // pixels of its transparent colour (the top-left pixel's colour when it has none),
  // which leave the destination as it was.
  bool drawTransparent(HDC dc, int x, int y, int sourceX, int sourceY, int width, int height);

  HBITMAP handle() const { return section_; }
  void release();

 private:
  std::vector<uint8_t> info(bool rgb) const;
  HDC memoryDc(HDC dc);

  DIBitmap& bitmap_;
  HBITMAP section_ = nullptr;
  HDC memory_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  bool loaded_ = false;
};
