#pragma once
// The toolkit's colour: red, green and blue (16 bits each, as arithmetic may push
// them past a byte) and the packed system value built from their low bytes.
// brighten and darken move the luminance in YUV space and keep the hue.

#include <cstdint>

class KaColor {
 public:
  KaColor() = default;
  KaColor(uint16_t red, uint16_t green, uint16_t blue) { set(red, green, blue); }
  explicit KaColor(uint32_t colorref) { set(colorref); }

  void set(uint16_t red, uint16_t green, uint16_t blue);
  void set(uint32_t colorref);
  // Component-wise, not clamped; the packed value is rebuilt from the low bytes.
  KaColor& operator+=(const KaColor& other);
  KaColor& operator-=(const KaColor& other);
  void brighten(int n);
  void darken(int n) { brighten(-n); }

  uint16_t red() const { return red_; }
  uint16_t green() const { return green_; }
  uint16_t blue() const { return blue_; }
  // red | green << 8 | blue << 16.
  uint32_t colorref() const { return colorref_; }
  bool operator==(const KaColor& other) const { return colorref_ == other.colorref_; }

 private:
  void pack();

  uint16_t red_ = 0, green_ = 0, blue_ = 0;
  uint32_t colorref_ = 0;
};
