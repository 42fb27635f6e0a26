#pragma once
// A rectangle in window coordinates, laid out as the platform's RECT so paint
// notifications can hand either one through.

#include <cstdint>

struct KaRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  // right - left and bottom - top, saturating: the numbers may come from files.
  int32_t width() const { return span(left, right); }
  int32_t height() const { return span(top, bottom); }
  static int32_t span(int32_t from, int32_t to) {
    const int64_t d = int64_t{to} - from;
    return static_cast<int32_t>(d > INT32_MAX ? INT32_MAX : d < INT32_MIN ? INT32_MIN : d);
  }

  // Whether the point lies inside (right and bottom edges excluded, as the system counts).
  bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const KaRect& other) const = default;
};
