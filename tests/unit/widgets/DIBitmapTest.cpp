// The toolkit's bitmap without the system: its header, pixels and drawing, a BMP
// file written and read back byte for byte, RLE8 against hand-made rows (runs of
// 254 and 255, absolute runs of odd length, stretches too short to be absolute),
// and files and packed bitmaps that are broken or hostile.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/TestFiles.h"
#include "widgets/DIBitmap.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// An 8-bit bitmap whose rows are given bottom first.
DIBitmap rows8(const std::vector<Bytes>& rows) {
  DIBitmap b("rows", 8);
  EXPECT_TRUE(b.reinitialise(static_cast<int32_t>(rows[0].size()), static_cast<int32_t>(rows.size()), 8));
  for (size_t y = 0; y < rows.size(); ++y) {
    for (size_t x = 0; x < rows[y].size(); ++x) b.setPixelIndex(static_cast<int32_t>(x), static_cast<int32_t>(y), rows[y][x]);
  }
  return b;
}

Bytes run(size_t n, uint8_t v) { return Bytes(n, v); }
Bytes join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(DIBitmap, ANewBitmapIs20By20WithA256ColourHeader) {
  DIBitmap cursor("#162", 8);
  EXPECT_EQ(cursor.resourceNumber(), 162);
  EXPECT_EQ(cursor.width(), 20);
  EXPECT_EQ(cursor.height(), 20);
  EXPECT_EQ(cursor.bits(), 8);
  EXPECT_EQ(cursor.header().coloursUsed, 256u);
  EXPECT_EQ(cursor.bytesPerRow(), 20);
  EXPECT_EQ(DIBitmap("cursor").resourceNumber(), -1);
  EXPECT_EQ(DIBitmap("#12x").resourceNumber(), -1);
  EXPECT_EQ(DIBitmap("#").resourceNumber(), -1);
  DIBitmap deep("deep", 24);
  EXPECT_EQ(deep.bytesPerRow(), 60);
  EXPECT_EQ(DIBitmap::rowBytes(3, 24), 12) << "rows are padded to 4 bytes";
  EXPECT_EQ(DIBitmap::rowBytes(5, 8), 8);
}

TEST(DIBitmap, EveryRowHasItsOwnPixelsTheLastToo) {
  DIBitmap b("b", 8);
  ASSERT_TRUE(b.reinitialise(5, 4, 8));
  for (int32_t y = 0; y < 4; ++y) b.setPixelIndex(2, y, static_cast<uint8_t>(10 + y));
  for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(b.pixelIndex(2, y), 10 + y) << y;
  EXPECT_EQ(b.offset(2, 3), 3u * 8u + 2u);
  b.setPixelIndex(5, 0, 99);   // outside: nothing
  b.setPixelIndex(-1, 0, 99);
  b.setPixelIndex(0, 4, 99);
  for (uint8_t v : b.pixels()) EXPECT_NE(v, 99);
}

TEST(DIBitmap, SizesAndDepthsOutOfRangeAreRefused) {
  DIBitmap b("b", 8);
  for (auto [w, h, bits] : std::vector<std::tuple<int32_t, int32_t, uint16_t>>{
           {0, 5, 8}, {5, -1, 8}, {5, 5, 16}, {5, 5, 32}, {16385, 1, 8}, {16384, 16384, 24}}) {
    EXPECT_FALSE(b.reinitialise(w, h, bits)) << w << "x" << h << "x" << bits;
  }
  EXPECT_EQ(b.width(), 20) << "unchanged";
}

TEST(DIBitmap, ColoursLinesRectanglesAndBlits) {
  DIBitmap deep("deep", 24);
  ASSERT_TRUE(deep.reinitialise(6, 6, 24));
  deep.fillRGB(1, 2, 3);
  uint8_t r, g, b;
  ASSERT_TRUE(deep.getPixelRGB(5, 5, r, g, b));
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{1, 2, 3}));
  deep.lineRGB(0, 0, 5, 5, 200, 0, 0);
  for (int i = 0; i < 6; ++i) {
    deep.getPixelRGB(i, i, r, g, b);
    EXPECT_EQ(r, 200) << i;
  }
  deep.lineRGB(-1000000, 2, 1000000, 2, 0, 0, 9);  // far outside: only the bitmap's row
  deep.getPixelRGB(5, 2, r, g, b);
  EXPECT_EQ(b, 9);

  DIBitmap arrow("arrow", 8);
  ASSERT_TRUE(arrow.reinitialise(4, 4, 8));
  arrow.setPaletteEntry(0, 255, 0, 255);
  arrow.setPaletteEntry(1, 0, 0, 0);
  arrow.rectangle(0, 0, 4, 4, 1, false);
  EXPECT_EQ(arrow.pixelIndex(0, 0), 1);
  EXPECT_EQ(arrow.pixelIndex(3, 3), 1);
  EXPECT_EQ(arrow.pixelIndex(1, 1), 0) << "sides only";
  arrow.setTransparent(0);
  EXPECT_EQ(deep.blitFrom(arrow, 1, 1), 0);
  deep.getPixelRGB(1, 1, r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0, 0, 0})) << "8 into 24 through the palette";
  deep.getPixelRGB(2, 3, r, g, b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{1, 2, 3})) << "the transparent index is skipped";
  DIBitmap small("small", 8);
  EXPECT_EQ(small.blitFrom(deep, 0, 0), 8) << "24 into 8 is refused";
  arrow.rectangle(0, 0, 4, 4, 7, true);
  EXPECT_EQ(arrow.pixelIndex(1, 1), 7);
}

TEST(DIBitmap, ABmpWrittenAndReadBackIsTheSameByteForByte) {
  TempDir dir;
  DIBitmap eight = rows8({{1, 2, 3}, {4, 5, 6}});
  for (int i = 0; i < 256; ++i) eight.setPaletteEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i), 7, static_cast<uint8_t>(255 - i));
  DIBitmap deep("deep", 24);
  ASSERT_TRUE(deep.reinitialise(3, 2, 24));
  deep.setPixelRGB(2, 1, 10, 20, 30);
  DIBitmap packed = rows8({join({run(300, 4), {1, 2, 3}}), join({{9}, run(2, 8), {7, 6, 5, 4}, run(296, 1)})});
  ASSERT_TRUE(packed.compressRLE8());
  for (DIBitmap* b : {&eight, &deep, &packed}) {
    SCOPED_TRACE(b->name());
    const std::string first = dir.file(b->name() + "1.bmp"), second = dir.file(b->name() + "2.bmp");
    ASSERT_EQ(b->writeBMP(first.c_str()), 0);
    DIBitmap read("read");
    ASSERT_EQ(read.readBMP(first.c_str()), 0);
    EXPECT_EQ(read.pixels(), b->pixels());
    EXPECT_EQ(read.palette(), b->palette());
    ASSERT_EQ(read.writeBMP(second.c_str()), 0);
    const Bytes bytes = fileBytes(first);
    EXPECT_EQ(fileBytes(second), bytes);
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    const uint32_t size = bytes[2] | bytes[3] << 8 | bytes[4] << 16 | static_cast<uint32_t>(bytes[5]) << 24;
    const uint32_t offset = bytes[10] | bytes[11] << 8 | bytes[12] << 16 | static_cast<uint32_t>(bytes[13]) << 24;
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(offset, 54u + (b->bits() == 8 ? 1024u : 0u));
  }
  EXPECT_EQ(eight.writeBMP(dir.file("no/such/folder/x.bmp").c_str()), -1);
}

void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A packed 3 x 2 bitmap as a resource holds it, with a colour count and the table
// that count announces (all 256 for 8 bits with none).
Bytes packed3x2(uint16_t bits, uint32_t coloursUsed) {
  Bytes out;
  for (uint32_t v : {40u, 3u, 2u}) put32(out, v);
  out.insert(out.end(), {1, 0, static_cast<uint8_t>(bits), 0});
  for (uint32_t v : {0u, 0u, 0u, 0u, coloursUsed, 0u}) put32(out, v);
  const uint32_t table = bits == 8 && coloursUsed == 0 ? 256 : coloursUsed;
  for (uint32_t i = 0; i < table; ++i) put32(out, 0x00010203u * (i + 1));
  const size_t rowBytes = static_cast<size_t>(DIBitmap::rowBytes(3, bits));
  for (size_t i = 0; i < 2 * rowBytes; ++i) out.push_back(static_cast<uint8_t>(i * 37 + 5));
  return out;
}

// Whatever colour count a bitmap's header gives, the file written holds the table it
// announces, and reads back as the same bitmap.
TEST(DIBitmap, ABmpFileHoldsTheColourTableItsHeaderAnnounces) {
  TempDir dir;
  const struct {
    uint16_t bits;
    uint32_t coloursUsed;
  } cases[] = {{8, 0}, {8, 16}, {8, 256}, {24, 0}, {24, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.coloursUsed) + " colours");
    const Bytes bytes = packed3x2(c.bits, c.coloursUsed);
    DIBitmap b("b");
    ASSERT_EQ(b.loadPacked(bytes.data(), bytes.size()), 0);
    const std::string path = dir.file("b.bmp");
    ASSERT_EQ(b.writeBMP(path.c_str()), 0);
    const Bytes file = fileBytes(path);
    ASSERT_GE(file.size(), DIBitmap::kFileHeaderSize);
    EXPECT_EQ(Bytes(file.begin() + DIBitmap::kFileHeaderSize, file.end()), bytes)
        << "the file header, then the bitmap as it came";
    DIBitmap read("read");
    const int result = read.readBMP(path.c_str());
    EXPECT_EQ(result, 0) << "its own file refused";
    if (result != 0) continue;
    EXPECT_EQ(read.header().coloursUsed, c.coloursUsed);
    EXPECT_EQ(read.pixels(), b.pixels());
    EXPECT_EQ(read.palette(), b.palette());
    EXPECT_EQ(read.packed(), bytes) << "the same bitmap as it came";
  }
}

TEST(DIBitmap, Rle8EncodesHandMadeRows) {
  struct Case {
    const char* what;
    std::vector<Bytes> rows;  // bottom first
    Bytes encoded;
  };
  const Case cases[] = {
      {"a run of 254", {run(254, 7)}, {254, 7, 0, 1}},
      {"a run of 255: 254 and 1", {run(255, 7)}, {254, 7, 1, 7, 0, 1}},
      {"a run of 600", {run(600, 3)}, {254, 3, 254, 3, 92, 3, 0, 1}},
      {"an absolute run of 3, padded", {{1, 2, 3}}, {0, 3, 1, 2, 3, 0, 0, 1}},
      {"an absolute run of 5 then a run", {{1, 2, 3, 4, 5, 9, 9, 9, 9}}, {0, 5, 1, 2, 3, 4, 5, 0, 4, 9, 0, 1}},
      {"an absolute run of 4, no pad", {{1, 2, 3, 4}}, {0, 4, 1, 2, 3, 4, 0, 1}},
      {"two differing bytes go one by one", {{1, 2, 5, 5}}, {1, 1, 1, 2, 2, 5, 0, 1}},
      {"one byte", {{42}}, {1, 42, 0, 1}},
      {"rows end with 0 0, the bitmap with 0 1", {{1, 1}, {2, 3}}, {2, 1, 0, 0, 1, 2, 1, 3, 0, 1}},
      {"differing bytes beyond 255 split", {[] {
         Bytes b;
         for (int i = 0; i < 300; ++i) b.push_back(static_cast<uint8_t>(i % 2 ? i % 251 : 255 - i % 251));
         return b;
       }()},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DIBitmap b = rows8(c.rows);
    const Bytes rowsBefore = b.pixels();
    ASSERT_TRUE(b.compressRLE8());
    EXPECT_TRUE(b.compressed());
    EXPECT_EQ(b.header().compression, 1u);
    EXPECT_EQ(b.header().sizeImage, b.pixels().size());
    if (!c.encoded.empty()) {
      EXPECT_EQ(b.pixels(), c.encoded);
    }
    Bytes decoded;
    ASSERT_TRUE(DIBitmap::decodeRLE8(b.pixels().data(), b.pixels().size(), b.width(), b.height(), b.bytesPerRow(),
                                     decoded));
    EXPECT_EQ(decoded, rowsBefore);
    EXPECT_FALSE(b.compressRLE8()) << "once";
  }
  DIBitmap deep("deep", 24);
  EXPECT_FALSE(deep.compressRLE8()) << "8 bits only";
}

TEST(DIBitmap, Rle8OfIncompressibleRowsGrowsIntoItsOwnBuffer) {
  Bytes noise;
  for (int i = 0; i < 2; ++i) noise.push_back(static_cast<uint8_t>(i));
  DIBitmap b = rows8({noise, noise, noise, noise});
  ASSERT_TRUE(b.compressRLE8());
  EXPECT_GT(b.pixels().size(), 4u * 4u) << "bigger than the pixels it came from";
}

TEST(DIBitmap, BrokenRle8DataIsRefused) {
  struct Case {
    const char* what;
    Bytes data;
  };
  const Case cases[] = {
      {"a run past the row", {5, 1, 0, 1}},
      {"an absolute run past the data", {0, 9, 1, 2}},
      {"rows past the bitmap", {0, 0, 0, 0, 0, 0, 1, 1}},
      {"a delta past the bitmap", {0, 2, 200, 200, 1, 1, 0, 1}},
      {"a delta cut off", {0, 2, 1}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes out;
    EXPECT_FALSE(DIBitmap::decodeRLE8(c.data.data(), c.data.size(), 4, 2, 4, out));
  }
}

Bytes packedHeader(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t colours) {
  DIBitmap b("h", 8);
  Bytes out = b.packed();
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  put32(4, static_cast<uint32_t>(w));
  put32(8, static_cast<uint32_t>(h));
  out[14] = static_cast<uint8_t>(bits);
  out[15] = static_cast<uint8_t>(bits >> 8);
  put32(16, compression);
  put32(32, colours);
  return out;
}

TEST(DIBitmap, BrokenAndHostilePackedBitmapsAreRefusedWhole) {
  struct Case {
    const char* what;
    Bytes data;
    int result;
  };
  const Case cases[] = {
      {"too short for a header", Bytes(39, 0), -1},
      {"a header size past the data", [] {
         Bytes b = DIBitmap("x").packed();
         b[0] = 0xFF, b[1] = 0xFF;
         return b;
       }(), -1},
      {"16 bits", packedHeader(4, 4, 16, 0, 0), -2},
      {"a huge size", packedHeader(2000000000, 2000000000, 8, 0, 256), -2},
      {"a negative size", packedHeader(-4, 4, 8, 0, 256), -2},
      {"300 colours", packedHeader(4, 4, 8, 0, 300), -2},
      {"another compression", packedHeader(4, 4, 8, 3, 256), -2},
      {"pixels missing", packedHeader(100, 100, 8, 0, 256), -3},
      {"the palette cut off", [] {
         Bytes b = DIBitmap("x").packed();
         b.resize(100);
         return b;
       }(), -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DIBitmap b = rows8({{1, 2, 3}});
    EXPECT_EQ(b.loadPacked(c.data.data(), c.data.size()), c.result);
    EXPECT_EQ(b.width(), 3) << "unchanged";
    EXPECT_EQ(b.pixelIndex(1, 0), 2);
  }
}

TEST(DIBitmap, FilesThatAreNoBitmapsAreRefused) {
  TempDir dir;
  const std::pair<const char*, std::string> files[] = {
      {"empty.bmp", ""},
      {"text.bmp", std::string(100, 'x')},
      {"short.bmp", "BM\x10"},
  };
  for (const auto& [name, text] : files) {
    const std::string path = dir.file(name);
    write_bytes(path, text);
    DIBitmap b("b");
    EXPECT_EQ(b.readBMP(path.c_str()), -1) << name;
  }
  DIBitmap b("b");
  EXPECT_EQ(b.readBMP(dir.file("missing.bmp").c_str()), -1);
}

// The fake cursor's bitmap, as the build draws it for resource 162: a BMP file this
// class reads, with the arrow's white tip at the top-left corner on see-through index 0.
TEST(DIBitmap, TheCursorsBitmapOfTheBuildReadsAsAnArrow) {
  const std::string source = __FILE__;
  const std::string root = source.substr(0, source.rfind("tests/unit/widgets/"));
  TempDir dir;
  const std::string path = dir.file("cursor162.bmp");
  ASSERT_EQ(std::system(("python3 '" + root + "resources/cursor_bitmap.py' '" + path + "'").c_str()), 0);
  DIBitmap cursor("#162", 8);
  ASSERT_EQ(cursor.readBMP(path.c_str()), 0);
  EXPECT_EQ(cursor.width(), 10);
  EXPECT_EQ(cursor.height(), 10);
  const int32_t top = cursor.height() - 1;  // rows count from the bottom
  EXPECT_EQ(cursor.pixelIndex(0, top), 2) << "the white tip";
  EXPECT_EQ(cursor.pixelIndex(2, top - 2), 1) << "black inside";
  EXPECT_EQ(cursor.pixelIndex(8, top), 2);
  EXPECT_EQ(cursor.pixelIndex(9, top), 0) << "see-through beyond the arrow";
  EXPECT_EQ(cursor.pixelIndex(9, 0), 0);
  uint8_t r, g, b;
  ASSERT_TRUE(cursor.getPixelRGB(9, 0, r, g, b));
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 0, 255}));
}

}  // namespace
