#pragma once
// A rectangle in window coordinates, laid out as the platform's RECT so paint
// notifications can hand either one through.

#include <cstdint>

struct KaRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
