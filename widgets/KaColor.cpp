#include "widgets/KaColor.h"

#include <algorithm>

namespace {

int clamp_byte(double v) { return std::clamp(static_cast<int>(v), 0, 255); }

}  // namespace

void KaColor::set(uint16_t red, uint16_t green, uint16_t blue) {
  red_ = red, green_ = green, blue_ = blue;
  pack();
}

void KaColor::set(uint32_t colorref) {
  set(static_cast<uint16_t>(colorref & 0xFF), static_cast<uint16_t>((colorref >> 8) & 0xFF),
      static_cast<uint16_t>((colorref >> 16) & 0xFF));
}

void KaColor::pack() {
  colorref_ = static_cast<uint32_t>(red_ & 0xFF) | (static_cast<uint32_t>(green_ & 0xFF) << 8) |
              (static_cast<uint32_t>(blue_ & 0xFF) << 16);
}

KaColor& KaColor::operator+=(const KaColor& other) {
  set(static_cast<uint16_t>(red_ + other.red_), static_cast<uint16_t>(green_ + other.green_),
      static_cast<uint16_t>(blue_ + other.blue_));
  return *this;
}

KaColor& KaColor::operator-=(const KaColor& other) {
  set(static_cast<uint16_t>(red_ - other.red_), static_cast<uint16_t>(green_ - other.green_),
      static_cast<uint16_t>(blue_ - other.blue_));
  return *this;
}

void KaColor::brighten(int n) {
  const double r = red_ & 0xFF, g = green_ & 0xFF, b = blue_ & 0xFF;
  int y = static_cast<int>(0.257 * r + 0.504 * g + 0.098 * b + 16);
  const int u = static_cast<int>(-0.148 * r - 0.291 * g + 0.439 * b + 128);
  const int v = static_cast<int>(0.439 * r - 0.368 * g - 0.071 * b + 128);
  y = std::clamp(y + n, 0, 255);
  const double yy = 1.164 * (y - 16);
  set(static_cast<uint16_t>(clamp_byte(yy + 1.596 * (v - 128))),
      static_cast<uint16_t>(clamp_byte(yy - 0.813 * (v - 128) - 0.391 * (u - 128))),
      static_cast<uint16_t>(clamp_byte(yy + 2.018 * (u - 128))));
}
