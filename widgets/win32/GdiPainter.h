#pragma once
// Cells and rows painting into a device context.

#include <windows.h>

#include <map>

#include "widgets/ICellPainter.h"

class GdiPainter : public ICellPainter {
 public:
  explicit GdiPainter(HDC dc);
  ~GdiPainter() override;
  GdiPainter(const GdiPainter&) = delete;
  GdiPainter& operator=(const GdiPainter&) = delete;

  void fill(const KaRect& rect, uint32_t colour) override;
  void text(const KaRect& rect, uint32_t colour, const std::string& text, uint32_t format,
            const FontStyle& font) override;
  void border(const KaRect& rect) override;

 private:
  HDC dc_;
  HGDIOBJ oldFont_ = nullptr;
  std::map<std::string, HFONT> fonts_;  // held from the cache for this paint
};
