#pragma once
// A painter that writes down what cells and rows paint, one line per call:
// "fill L,T,R,B #rrggbb", "text L,T,R,B #rrggbb 'text' format", "border L,T,R,B".

#include <cstdio>
#include <string>
#include <vector>

#include "widgets/ICellPainter.h"

class RecordingPainter : public ICellPainter {
 public:
  void fill(const KaRect& r, uint32_t colour) override { lines.push_back("fill " + box(r) + " " + hex(colour)); }
  void text(const KaRect& r, uint32_t colour, const std::string& text, uint32_t format,
            const FontStyle&) override {
    lines.push_back("text " + box(r) + " " + hex(colour) + " '" + text + "' " + std::to_string(format));
  }
  void border(const KaRect& r) override { lines.push_back("border " + box(r)); }

  std::vector<std::string> lines;

 private:
  static std::string box(const KaRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  static std::string hex(uint32_t c) {
    char b[16];
    std::snprintf(b, sizeof b, "#%06x", static_cast<unsigned>(c));
    return b;
  }
};
