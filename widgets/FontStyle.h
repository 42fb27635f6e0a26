#pragma once
// A font as the toolkit names it: face, point size and weight. The Win32 views
// turn it into a shared font handle; portable code only compares and passes it on.

#include <cstdint>
#include <string>

struct FontStyle {
  std::string face = "arial";
  int32_t size = 8;
  int32_t weight = 400;

  bool operator==(const FontStyle& other) const = default;
};
