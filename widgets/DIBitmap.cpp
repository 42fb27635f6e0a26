#include "widgets/DIBitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/DAR.h"

namespace {

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
uint16_t get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void putHeader(std::vector<uint8_t>& out, const DIBitmap::Header& h) {
  put32(out, DIBitmap::kInfoHeaderSize);
  put32(out, static_cast<uint32_t>(h.width));
  put32(out, static_cast<uint32_t>(h.height));
  put16(out, h.planes);
  put16(out, h.bits);
  put32(out, h.compression);
  put32(out, h.sizeImage);
  put32(out, static_cast<uint32_t>(h.xPixelsPerMetre));
  put32(out, static_cast<uint32_t>(h.yPixelsPerMetre));
  put32(out, h.coloursUsed);
  put32(out, h.coloursImportant);
}

// The run of equal bytes starting at i (at most limit long).
size_t runAt(const uint8_t* row, size_t n, size_t i, size_t limit) {
  size_t k = 1;
  while (i + k < n && k < limit && row[i + k] == row[i]) ++k;
  return k;
}

void encodeRow(const uint8_t* row, size_t n, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < n) {
    const size_t run = runAt(row, n, i, DIBitmap::kMaxRun);
    if (run >= 2) {
      out.push_back(static_cast<uint8_t>(run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // A stretch of differing bytes, up to the next run of two or 255 bytes.
    size_t k = 1;
    while (i + k < n && k < 255 && runAt(row, n, i + k, 2) < 2) ++k;
    if (k < 3) {
      // (0, 1) and (0, 2) are the format's escapes: so short a stretch goes byte by byte.
      for (size_t j = 0; j < k; ++j) {
        out.push_back(1);
        out.push_back(row[i + j]);
      }
    } else {
      out.push_back(0);
      out.push_back(static_cast<uint8_t>(k));
      out.insert(out.end(), row + i, row + i + k);
      if (k % 2) out.push_back(0);
    }
    i += k;
  }
  out.push_back(0);
  out.push_back(0);
}

}  // namespace

DIBitmap::DIBitmap(std::string name, uint16_t bits) : name_(std::move(name)) {
  header_.bits = bits == 24 ? 24 : 8;
  pixels_.assign(static_cast<size_t>(bytesPerRow()) * static_cast<size_t>(height()), 0);
}

long DIBitmap::resourceNumber() const {
  if (name_.size() < 2 || name_[0] != '#') return -1;
  char* end = nullptr;
  const long n = std::strtol(name_.c_str() + 1, &end, 10);
  return (end && *end == '\0' && n >= 0) ? n : -1;
}

bool DIBitmap::reinitialise(int32_t width, int32_t height, uint16_t bits) {
  if ((bits != 8 && bits != 24) || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  const size_t size = static_cast<size_t>(rowBytes(width, bits)) * static_cast<size_t>(height);
  if (size > kMaxPixelBytes) return false;
  header_ = Header{};
  header_.width = width;
  header_.height = height;
  header_.bits = bits;
  header_.coloursUsed = bits == 8 ? kPaletteEntries : 0;
  pixels_.assign(size, 0);
  return true;
}

void DIBitmap::setPaletteEntry(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  palette_[index] = static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16);
}

// ---------------------------------------------------------------- pixels

size_t DIBitmap::offset(int32_t x, int32_t y) const {
  return static_cast<size_t>(y) * static_cast<size_t>(bytesPerRow()) + static_cast<size_t>(x) * bytesPerPixel();
}

uint8_t* DIBitmap::at(int32_t x, int32_t y) {
  if (compressed() || x < 0 || y < 0 || x >= width() || y >= height()) return nullptr;
  return pixels_.data() + offset(x, y);
}

void DIBitmap::setPixelIndex(int32_t x, int32_t y, uint8_t value) {
  if (uint8_t* p = at(x, y)) std::memset(p, value, bytesPerPixel());
}

void DIBitmap::setPixelRGB(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b) {
  if (bits() != 24) return;
  if (uint8_t* p = at(x, y)) p[0] = b, p[1] = g, p[2] = r;
}

uint8_t DIBitmap::pixelIndex(int32_t x, int32_t y) const {
  uint8_t* p = const_cast<DIBitmap*>(this)->at(x, y);
  return p ? *p : 0;
}

bool DIBitmap::getPixelRGB(int32_t x, int32_t y, uint8_t& r, uint8_t& g, uint8_t& b) const {
  const uint8_t* p = const_cast<DIBitmap*>(this)->at(x, y);
  if (!p) return false;
  const uint32_t bgr = bits() == 8 ? palette_[*p] : (p[0] | (p[1] << 8) | (p[2] << 16));
  b = static_cast<uint8_t>(bgr), g = static_cast<uint8_t>(bgr >> 8), r = static_cast<uint8_t>(bgr >> 16);
  return true;
}

void DIBitmap::fill(uint8_t value) {
  if (!compressed()) std::fill(pixels_.begin(), pixels_.end(), value);
}

void DIBitmap::fillRGB(uint8_t r, uint8_t g, uint8_t b) {
  if (bits() != 24 || compressed()) return;
  for (int32_t x = 0; x < width(); ++x) setPixelRGB(x, 0, r, g, b);
  for (int32_t y = 1; y < height(); ++y) {
    std::memcpy(pixels_.data() + offset(0, y), pixels_.data(), static_cast<size_t>(bytesPerRow()));
  }
}

template <typename Plot>
void DIBitmap::bresenham(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Plot plot) {
  const int64_t dx = std::llabs(int64_t{x1} - x0), dy = -std::llabs(int64_t{y1} - y0);
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t error = dx + dy;
  for (;;) {
    plot(x0, y0);
    if (x0 == x1 && y0 == y1) return;
    const int64_t twice = 2 * error;
    if (twice >= dy) error += dy, x0 += sx;
    if (twice <= dx) error += dx, y0 += sy;
  }
}

void DIBitmap::line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t value) {
  // Clamped to just outside the bitmap: a far-away end costs no more than the bitmap's size.
  auto keep = [](int32_t v, int32_t side) { return std::clamp(v, -1, side); };
  bresenham(keep(x0, width()), keep(y0, height()), keep(x1, width()), keep(y1, height()),
            [&](int32_t x, int32_t y) { setPixelIndex(x, y, value); });
}

void DIBitmap::lineRGB(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t r, uint8_t g, uint8_t b) {
  auto keep = [](int32_t v, int32_t side) { return std::clamp(v, -1, side); };
  bresenham(keep(x0, width()), keep(y0, height()), keep(x1, width()), keep(y1, height()),
            [&](int32_t x, int32_t y) { setPixelRGB(x, y, r, g, b); });
}

void DIBitmap::rectangle(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t value, bool filled) {
  if (w <= 0 || h <= 0) return;
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + w, width()));
  const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t{y} + h, height()));
  for (int32_t py = y0; py < y1; ++py) {
    for (int32_t px = x0; px < x1; ++px) {
      const bool edge = px == x || py == y || int64_t{px} == int64_t{x} + w - 1 || int64_t{py} == int64_t{y} + h - 1;
      if (filled || edge) setPixelIndex(px, py, value);
    }
  }
}

int DIBitmap::blitFrom(const DIBitmap& source, int32_t x, int32_t y) {
  const bool expand = source.bits() == 8 && bits() == 24;
  if (!expand && source.bits() != bits()) return bits();
  for (int32_t sy = 0; sy < source.height(); ++sy) {
    for (int32_t sx = 0; sx < source.width(); ++sx) {
      const uint8_t index = source.pixelIndex(sx, sy);
      if (source.bits() == 8 && source.hasTransparent() && index == source.transparentIndex()) continue;
      uint8_t r, g, b;
      if (bits() == 8) {
        setPixelIndex(x + sx, y + sy, index);
      } else if (source.getPixelRGB(sx, sy, r, g, b)) {
        setPixelRGB(x + sx, y + sy, r, g, b);
      }
    }
  }
  return 0;
}

void DIBitmap::setTransparent(int index) { transparent_ = index < 0 || index > 255 ? -1 : index; }

// ---------------------------------------------------------------- RLE8

bool DIBitmap::compressRLE8() {
  if (bits() != 8 || compressed()) return false;
  // A row of differing bytes grows when encoded: the encoding gets a buffer of its own.
  std::vector<uint8_t> out;
  out.reserve(pixels_.size() + static_cast<size_t>(height()) * 4 + 2);
  for (int32_t y = 0; y < height(); ++y) encodeRow(pixels_.data() + offset(0, y), static_cast<size_t>(width()), out);
  out.back() = 1;  // the last row's end is the bitmap's end
  pixels_.swap(out);
  header_.compression = kRle8;
  header_.sizeImage = static_cast<uint32_t>(pixels_.size());
  return true;
}

bool DIBitmap::decodeRLE8(const uint8_t* data, size_t size, int32_t width, int32_t height, int32_t rowBytes,
                          std::vector<uint8_t>& out) {
  out.assign(static_cast<size_t>(rowBytes) * static_cast<size_t>(height), 0);
  int64_t x = 0, y = 0;
  size_t i = 0;
  auto put = [&](uint8_t v) {
    if (x >= width || y >= height) return false;
    out[static_cast<size_t>(y) * static_cast<size_t>(rowBytes) + static_cast<size_t>(x++)] = v;
    return true;
  };
  while (i + 1 < size) {
    const uint8_t count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      for (int k = 0; k < count; ++k) {
        if (!put(value)) return false;
      }
    } else if (value == 0) {
      x = 0, ++y;  // end of the row
    } else if (value == 1) {
      return true;  // end of the bitmap
    } else if (value == 2) {
      if (i + 1 >= size) return false;
      x += data[i], y += data[i + 1];
      i += 2;
    } else {
      if (i + value > size) return false;
      for (int k = 0; k < value; ++k) {
        if (!put(data[i + static_cast<size_t>(k)])) return false;
      }
      i += value + (value % 2);
    }
  }
  return y >= height;  // the data ended with the last row, without its end mark
}

// ---------------------------------------------------------------- packed bitmaps and files

size_t DIBitmap::colourTable(const Header& h) {
  // An 8-bit bitmap with no colour count has all 256.
  if (h.bits == 8 && h.coloursUsed == 0) return kPaletteEntries;
  return std::min<size_t>(h.coloursUsed, kPaletteEntries);
}

std::vector<uint8_t> DIBitmap::packed() const {
  std::vector<uint8_t> out;
  putHeader(out, header_);
  const size_t colours = colourTable(header_);
  for (size_t i = 0; i < colours; ++i) put32(out, palette_[i]);
  out.insert(out.end(), pixels_.begin(), pixels_.end());
  return out;
}

int DIBitmap::loadPacked(const uint8_t* data, size_t size) {
  if (!data || size < kInfoHeaderSize || get32(data) < kInfoHeaderSize || get32(data) > size) return -1;
  const size_t headerSize = get32(data);
  Header h;
  h.width = static_cast<int32_t>(get32(data + 4));
  h.height = static_cast<int32_t>(get32(data + 8));
  h.planes = get16(data + 12);
  h.bits = get16(data + 14);
  h.compression = get32(data + 16);
  h.sizeImage = get32(data + 20);
  h.xPixelsPerMetre = static_cast<int32_t>(get32(data + 24));
  h.yPixelsPerMetre = static_cast<int32_t>(get32(data + 28));
  h.coloursUsed = get32(data + 32);
  h.coloursImportant = get32(data + 36);
  const bool rle = h.compression == kRle8 && h.bits == 8;
  if ((h.compression != kRgb && !rle) || h.coloursUsed > kPaletteEntries) return -2;
  DIBitmap fresh(name_, h.bits);
  if (!fresh.reinitialise(h.width, h.height, h.bits)) return -2;
  const size_t colours = colourTable(h);
  size_t at = headerSize;
  if (colours * 4 > size - at) return -3;
  for (size_t i = 0; i < colours; ++i, at += 4) fresh.palette_[i] = get32(data + at);
  const size_t rowBytes = static_cast<size_t>(fresh.bytesPerRow());
  if (rle) {
    const size_t encoded = h.sizeImage ? std::min<size_t>(h.sizeImage, size - at) : size - at;
    std::vector<uint8_t> rows;
    if (!decodeRLE8(data + at, encoded, h.width, h.height, static_cast<int32_t>(rowBytes), rows)) return -3;
    fresh.pixels_.assign(data + at, data + at + encoded);
  } else {
    const size_t need = rowBytes * static_cast<size_t>(h.height);
    if (need > size - at) return -3;
    std::memcpy(fresh.pixels_.data(), data + at, need);
  }
  fresh.header_ = h;
  fresh.transparent_ = transparent_;
  *this = std::move(fresh);
  return 0;
}

int DIBitmap::writeBMP(const char* path) const {
  DAR file;
  if (!path || !file.open_wb(path)) return -1;
  const std::vector<uint8_t> body = packed();
  const size_t colours = colourTable(header_);
  const uint32_t pixelOffset = static_cast<uint32_t>(kFileHeaderSize + kInfoHeaderSize + colours * 4);
  std::vector<uint8_t> head = {'B', 'M'};
  put32(head, static_cast<uint32_t>(kFileHeaderSize + body.size()));
  put32(head, 0);
  put32(head, pixelOffset);
  if (!file.write(head.size(), head.data()) || !file.write(kInfoHeaderSize, body.data())) return -2;
  if (colours && !file.write(colours * 4, body.data() + kInfoHeaderSize)) return -3;
  const size_t pixels = body.size() - kInfoHeaderSize - colours * 4;
  if (pixels && !file.write(pixels, body.data() + kInfoHeaderSize + colours * 4)) return -4;
  return file.close() ? 0 : -4;
}

int DIBitmap::readBMP(const char* path) {
  DAR file;
  if (!path || !file.open(path, "rb")) return -1;
  const long size = file.size();
  if (size < static_cast<long>(kFileHeaderSize + kInfoHeaderSize) ||
      static_cast<size_t>(size) > kMaxPixelBytes + kFileHeaderSize + kInfoHeaderSize + kPaletteEntries * 4) {
    return -1;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!file.read(bytes.size(), bytes.data()) || bytes[0] != 'B' || bytes[1] != 'M') return -1;
  const uint32_t pixelOffset = get32(bytes.data() + 10);
  const int result = loadPacked(bytes.data() + kFileHeaderSize, bytes.size() - kFileHeaderSize);
  if (result != 0) return result;
  // The pixels are where the file header says, whatever lies between.
  const size_t colours = colourTable(header_);
  if (pixelOffset != kFileHeaderSize + get32(bytes.data() + kFileHeaderSize) + colours * 4) {
    if (pixelOffset >= bytes.size() || compressed()) return -3;
    const size_t need = pixels_.size();
    if (need > bytes.size() - pixelOffset) return -3;
    std::memcpy(pixels_.data(), bytes.data() + pixelOffset, need);
  }
  return 0;
}
