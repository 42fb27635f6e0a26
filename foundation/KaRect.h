#pragma once
// A rectangle in window coordinates, laid out as the platform's RECT so paint
// notifications can hand either one through.

#include <cstdint>

struct KaRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  // Whether the point lies inside (right and bottom edges excluded, as the system counts).
  bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const KaRect& other) const = default;
};
