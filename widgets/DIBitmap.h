#pragma once
// The toolkit's pixel buffer: a device-independent bitmap of 8 (with a palette of
// 256 colours) or 24 bits per pixel, its header as a BMP file holds it, software
// drawing into the pixels, a BMP file written and read, and the RLE8 compression of
// the BMP format. The system's side (a DIB section, a bitmap resource, drawing onto
// a device context) is DibSection in win32/.
//
// Rows are counted from the first row in memory, which is the bottom of the image;
// each row is padded to a multiple of 4 bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class DIBitmap {
 public:
  static constexpr size_t kFileHeaderSize = 14;
  static constexpr size_t kInfoHeaderSize = 40;
  static constexpr size_t kPaletteEntries = 256;
  static constexpr uint32_t kRgb = 0, kRle8 = 1;  // compression
  // The largest bitmap taken from a file or resource: its pixels fit in 64 MB.
  static constexpr int32_t kMaxSide = 16384;
  static constexpr size_t kMaxPixelBytes = size_t{64} << 20;
  // The longest run of one byte that compressRLE8 writes.
  static constexpr int kMaxRun = 254;

  // The fields of the BMP format's 40-byte header.
  struct Header {
    int32_t width = 20;
    int32_t height = 20;
    uint16_t planes = 1;
    uint16_t bits = 8;
    uint32_t compression = kRgb;
    uint32_t sizeImage = 0;
    int32_t xPixelsPerMetre = 0;
    int32_t yPixelsPerMetre = 0;
    uint32_t coloursUsed = kPaletteEntries;
    uint32_t coloursImportant = 0;
  };

  // A 20 x 20 bitmap of the depth (8 or 24) named name; "#162" names resource 162.
  explicit DIBitmap(std::string name = "", uint16_t bits = 8);

  const std::string& name() const { return name_; }
  // The resource number of a name "#%ld"; -1 for any other name.
  long resourceNumber() const;

  // A fresh bitmap of that size and depth, every pixel 0; false (nothing changes)
  // for a depth other than 8 or 24 or a size out of range.
  bool reinitialise(int32_t width, int32_t height, uint16_t bits);
  int32_t width() const { return header_.width; }
  int32_t height() const { return header_.height; }
  uint16_t bits() const { return header_.bits; }
  int32_t bytesPerRow() const { return rowBytes(header_.width, header_.bits); }
  static int32_t rowBytes(int32_t width, uint16_t bits) { return (width * (bits / 8) + 3) & ~3; }
  bool compressed() const { return header_.compression == kRle8; }
  const Header& header() const { return header_; }
  // Palette entries as a BMP file holds them: blue, green, red, 0 (low byte first).
  const std::array<uint32_t, kPaletteEntries>& palette() const { return palette_; }
  void setPaletteEntry(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // ---- pixels (nothing happens outside the bitmap or on compressed pixels)
  // The byte offset of a pixel.
  size_t offset(int32_t x, int32_t y) const;
  void setPixelIndex(int32_t x, int32_t y, uint8_t value);
  void setPixelRGB(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b);
  // The colour of a pixel (through the palette at 8 bits); false outside the bitmap.
  bool getPixelRGB(int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b) const;
  uint8_t pixelIndex(int32_t x, int32_t y) const;
  void fill(uint8_t value);
  // 24 bits only.
  void fillRGB(uint8_t r, uint8_t g, uint8_t b);
  void line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value);
  void lineRGB(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t r, uint8_t g, uint8_t b);
  // Filled, or its four sides only.
  void rectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t value, bool filled);
  // The source at (x, y): 8 into 8 and 24 into 24 as they are, 8 into 24 through the
  // source's palette, skipping the source's transparent index when it has one. 0,
  // or the destination's depth when the depths do not go together.
  int blitFrom(const DIBitmap& source, int32_t x, int32_t y);

  // ---- the transparent colour (an 8-bit bitmap's palette index)
  void setTransparent(int index);  // -1: none
  bool hasTransparent() const { return transparent_ >= 0; }
  uint8_t transparentIndex() const { return static_cast<uint8_t>(transparent_ < 0 ? 0 : transparent_); }

  // ---- the BMP format
  // Encodes an 8-bit bitmap's pixels with RLE8: runs of one byte as (count, byte)
  // pairs of at most kMaxRun, stretches of three or more differing bytes as absolute
  // runs (0, count, bytes, padded to an even length), each row ended by (0, 0) and
  // the bitmap by (0, 1). False (nothing changes) for 24 bits or when compressed already.
  bool compressRLE8();
  // Decodes RLE8 data into rows of rowBytes; false when the data runs outside the
  // bitmap or ends early.
  static bool decodeRLE8(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t rowBytes,
                         std::vector<uint8_t>& out);
  // The entries of the colour table a header announces (written, and read, whatever
  // the depth): its colour count, or all 256 for an 8-bit bitmap that gives none.
  static size_t colourTable(const Header& header);
  // A packed bitmap as a resource holds it: the header, the palette, the pixels.
  std::vector<uint8_t> packed() const;
  // Takes a packed bitmap: 0, -1 for a short or broken header, -2 for a depth or
  // size this class does not take, -3 for pixels that are missing or do not decode.
  int loadPacked(const uint8_t* data, size_t size);
  // 0, -1 when the file cannot be opened, -2 when the header cannot be written, -3
  // when the palette cannot be written, -4 when the pixels cannot be written.
  int writeBMP(const char* path) const;
  // 0, -1 when the file cannot be read or is no BMP file, else loadPacked's result.
  int readBMP(const char* path);

 private:
  uint8_t* at(int32_t x, int32_t y);
  int bytesPerPixel() const { return header_.bits / 8; }
  template <typename Plot>
  static void bresenham(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot plot);

  std::string name_;
  Header header_;
  std::array<uint32_t, kPaletteEntries> palette_{};
  std::vector<uint8_t> pixels_;
  int transparent_ = -1;
};
