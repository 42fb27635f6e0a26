#include "widgets/win32/DibSection.h"

#include <cstring>

namespace {

COLORREF colourOf(uint32_t bgr) { return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF); }

}  // namespace

std::vector<uint8_t> DibSection::info(bool rgb) const {
  std::vector<uint8_t> block = bitmap_.packed();
  const size_t colours = bitmap_.bits() == 8 ? DIBitmap::kPaletteEntries : 0;
  block.resize(DIBitmap::kInfoHeaderSize + colours * 4);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(block.data());
  if (rgb) {
    header->biCompression = BI_RGB;
    header->biSizeImage = 0;
  }
  if (colours) header->biClrUsed = static_cast<DWORD>(colours);
  return block;
}

bool DibSection::create(HDC dc) {
  release();
  std::vector<uint8_t> rows;
  const std::vector<uint8_t>* pixels = &bitmap_.pixels();
  if (bitmap_.compressed()) {
    if (!DIBitmap::decodeRLE8(pixels->data(), pixels->size(), bitmap_.width(), bitmap_.height(), bitmap_.bytesPerRow(),
                              rows)) {
      return false;
    }
    pixels = &rows;
  }
  const std::vector<uint8_t> block = info(true);
  void* memory = nullptr;
  section_ = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(block.data()), DIB_RGB_COLORS, &memory, nullptr, 0);
  if (!section_ || !memory) {
    release();
    return false;
  }
  GdiFlush();
  std::memcpy(memory, pixels->data(), pixels->size());
  return true;
}

bool DibSection::loadResource(HDC dc, HINSTANCE module) {
  if (loaded_) return true;
  const long number = bitmap_.resourceNumber();
  if (!module) module = GetModuleHandleA(nullptr);
  HRSRC found = number >= 0 ? FindResourceA(module, MAKEINTRESOURCEA(number), MAKEINTRESOURCEA(2))  // RT_BITMAP
                            : FindResourceA(module, bitmap_.name().c_str(), MAKEINTRESOURCEA(2));
  if (!found) return false;
  HGLOBAL data = LoadResource(module, found);
  const void* bytes = data ? LockResource(data) : nullptr;
  const DWORD size = SizeofResource(module, found);
  if (!bytes || bitmap_.loadPacked(static_cast<const uint8_t*>(bytes), size) != 0) return false;
  loaded_ = create(dc);
  return loaded_;
}

HDC DibSection::memoryDc(HDC dc) {
  if (!section_) return nullptr;
  if (!memory_) {
    memory_ = CreateCompatibleDC(dc);
    if (memory_) previous_ = SelectObject(memory_, section_);
  }
  return memory_;
}

bool DibSection::draw(HDC dc, int x, int y, int width, int height, bool stretch) {
  if (width < 0) width = bitmap_.width();
  if (height < 0) height = bitmap_.height();
  HDC source = memoryDc(dc);
  if (!source) return false;
  if (stretch) {
    return StretchBlt(dc, x, y, width, height, source, 0, 0, bitmap_.width(), bitmap_.height(), SRCCOPY) != FALSE;
  }
  if (bitmap_.hasTransparent()) return drawTransparent(dc, x, y, 0, 0, width, height);
  return BitBlt(dc, x, y, width, height, source, 0, 0, SRCCOPY) != FALSE;
}

// Works on a copy of the part drawn: the bitmap's own pixels never change.
bool DibSection::drawTransparent(HDC dc, int x, int y, int sourceX, int sourceY, int width, int height) {
  HDC source = memoryDc(dc);
  if (!source || width <= 0 || height <= 0) return false;
  const COLORREF clear = bitmap_.hasTransparent() && bitmap_.bits() == 8
                             ? colourOf(bitmap_.palette()[bitmap_.transparentIndex()])
                             : GetPixel(source, 0, 0);
  HDC part = CreateCompatibleDC(dc);
  HBITMAP partBits = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ oldPart = SelectObject(part, partBits);
  BitBlt(part, 0, 0, width, height, source, sourceX, sourceY, SRCCOPY);
  // The mask: white where the clear colour is, black elsewhere.
  HDC mask = CreateCompatibleDC(dc);
  HBITMAP maskBits = CreateBitmap(width, height, 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(mask, maskBits);
  SetBkColor(part, clear);
  BitBlt(mask, 0, 0, width, height, part, 0, 0, SRCCOPY);
  // The clear pixels black in the copy, then the destination's own pixels kept
  // where the mask is white and the copy's pixels put where it is black.
  SetBkColor(part, RGB(0, 0, 0));
  SetTextColor(part, RGB(255, 255, 255));
  BitBlt(part, 0, 0, width, height, mask, 0, 0, SRCAND);
  const COLORREF bk = SetBkColor(dc, RGB(255, 255, 255));
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y, width, height, mask, 0, 0, SRCAND);
  const BOOL ok = BitBlt(dc, x, y, width, height, part, 0, 0, SRCPAINT);
  SetBkColor(dc, bk);
  SetTextColor(dc, text);
  SelectObject(mask, oldMask);
  DeleteObject(maskBits);
  DeleteDC(mask);
  SelectObject(part, oldPart);
  DeleteObject(partBits);
  DeleteDC(part);
  return ok != FALSE;
}

void DibSection::release() {
  if (memory_) {
    SelectObject(memory_, previous_);
    DeleteDC(memory_);
  }
  if (section_) DeleteObject(section_);
  memory_ = nullptr;
  previous_ = nullptr;
  section_ = nullptr;
}
