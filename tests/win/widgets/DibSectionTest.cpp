// The bitmap's system side through the real API: the cursor's bitmap loaded from a
// resource into a DIB section, drawn with its see-through colour left out (and the
// same again on a second draw), drawn plainly and stretched, and compressed pixels
// drawn as their plain rows.
#include <windows.h>

#include <gtest/gtest.h>

#include "widgets/DIBitmap.h"
#include "widgets/win32/DibCursorImage.h"
#include "widgets/win32/DibSection.h"

namespace {

// A 24-bit picture in a memory device context, filled grey.
struct Canvas {
  explicit Canvas(int size = 20) : size(size) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = size;
    bi.bmiHeader.biHeight = size;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, size, size};
    HBRUSH grey = CreateSolidBrush(kGrey);
    FillRect(dc, &all, grey);
    DeleteObject(grey);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  static constexpr COLORREF kGrey = RGB(128, 128, 128);
  int size;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

TEST(DibSection, TheCursorBitmapLoadsFromItsResourceAndDrawsWithoutItsSeeThroughColour) {
  DIBitmap bitmap("#162", 8);
  DibSection section(bitmap);
  Canvas canvas;
  ASSERT_TRUE(section.loadResource(canvas.dc));
  ASSERT_NE(section.handle(), nullptr);
  EXPECT_EQ(bitmap.width(), 10);
  bitmap.setTransparent(0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(section.draw(canvas.dc, 5, 5));
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(255, 255, 255)) << "the white tip";
    EXPECT_EQ(GetPixel(canvas.dc, 7, 7), RGB(0, 0, 0)) << "black inside";
    EXPECT_EQ(GetPixel(canvas.dc, 14, 14), Canvas::kGrey) << "the see-through corner leaves the grey";
    EXPECT_EQ(GetPixel(canvas.dc, 4, 4), Canvas::kGrey) << "outside";
  }
  EXPECT_TRUE(section.loadResource(canvas.dc)) << "once";
}

TEST(DibSection, AMissingResourceLoadsNothing) {
  DIBitmap bitmap("#999", 8);
  DibSection section(bitmap);
  Canvas canvas;
  EXPECT_FALSE(section.loadResource(canvas.dc));
  EXPECT_FALSE(section.draw(canvas.dc, 0, 0));
}

TEST(DibSection, PlainStretchedAndCompressedDrawing) {
  DIBitmap plain("plain", 8);
  ASSERT_TRUE(plain.reinitialise(4, 4, 8));
  plain.setPaletteEntry(1, 200, 10, 10);
  plain.setPaletteEntry(2, 10, 200, 10);
  plain.fill(1);
  plain.setPixelIndex(0, 3, 2);  // the top-left pixel: rows count from the bottom
  DIBitmap packed = plain;
  ASSERT_TRUE(packed.compressRLE8());
  for (DIBitmap* b : {&plain, &packed}) {
    SCOPED_TRACE(b->compressed() ? "compressed" : "plain");
    DibSection section(*b);
    Canvas canvas;
    ASSERT_TRUE(section.create(canvas.dc));
    ASSERT_TRUE(section.draw(canvas.dc, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(10, 200, 10));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), RGB(200, 10, 10));
    EXPECT_EQ(GetPixel(canvas.dc, 4, 4), Canvas::kGrey);
    ASSERT_TRUE(section.draw(canvas.dc, 8, 8, 8, 8, true));
    EXPECT_EQ(GetPixel(canvas.dc, 9, 9), RGB(10, 200, 10)) << "stretched: the pixel twice as big";
    EXPECT_EQ(GetPixel(canvas.dc, 15, 15), RGB(200, 10, 10));
  }
}

TEST(DibCursorImage, TheFakeCursorsPictureIsTheArrowOfResource162) {
  DibCursorImage image;
  Canvas canvas;
  ASSERT_TRUE(image.draw(canvas.dc));
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 9, 9), Canvas::kGrey);
}

}  // namespace
