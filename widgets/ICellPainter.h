#pragma once
// Where cells and rows paint: the Win32 grid paints into a device context, the
// tests record the calls. Colours are packed system values (red in the low byte).

#include <cstdint>
#include <string>

#include "foundation/KaRect.h"
#include "widgets/FontStyle.h"

class ICellPainter {
 public:
  // DrawText formats the cells use.
  static constexpr uint32_t kRight = 0x2, kCenter = 0x1, kVCenter = 0x4, kBottom = 0x8, kSingleLine = 0x20,
                            kNoClip = 0x100, kNoPrefix = 0x800;

  virtual ~ICellPainter() = default;
  virtual void fill(const KaRect& rect, uint32_t colour) = 0;
  // Transparent background.
  virtual void text(const KaRect& rect, uint32_t colour, const std::string& text, uint32_t format,
                    const FontStyle& font) = 0;
  // A one-pixel black line through the points, in order.
  virtual void border(const KaRect& rect) = 0;
};
