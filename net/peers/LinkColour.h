#pragma once
// The colour a peer's rows are painted in. Every new link of the process takes the
// next colour of one shared sequence, so that links started one after another are
// told apart at a glance.

#include <cstdint>

struct LinkColour {
  uint16_t red = 255;
  uint16_t green = 255;
  uint16_t blue = 255;

  // Packed as the system's colour value: red in the low byte, then green, then blue.
  uint32_t colorref() const {
    return static_cast<uint32_t>(red & 0xFF) | (static_cast<uint32_t>(green & 0xFF) << 8) |
           (static_cast<uint32_t>(blue & 0xFF) << 16);
  }

  // The next colour of the process's sequence (thread-safe).
  static LinkColour next();
  // Back to the start of the sequence (tests).
  static void reset_sequence();

  static constexpr uint16_t kStep = 32;
  static constexpr uint16_t kFloor = 92;
};
