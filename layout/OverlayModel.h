#pragma once
// What the overlay shows and when, without a window: whether a mode change shows
// it, hides it or leaves it as it is (enable_overlays, never_close_overlay), its
// two fonts, and where each text goes for the four states: the override message
// centred in the big font, "key" top left, "dnp" bottom left and "rr" bottom right
// in the small font.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KaRect.h"

class Settings;
struct EngineModes;

class OverlayModel {
 public:
  static constexpr int kDefaultSize = 30;
  static constexpr int kWeight = 800;
  static constexpr int kInset = 5;
  static constexpr int kTop = 50;
  // DrawText formats.
  static constexpr uint32_t kCenter = 0x1, kRight = 0x2, kVCenter = 0x4, kBottom = 0x8, kSingleLine = 0x20,
                            kNoClip = 0x100;

  struct States {
    bool override = false, dnp = false, keymaps = false, roundRobin = false;
    bool any() const { return override || dnp || keymaps || roundRobin; }
    bool operator==(const States& other) const = default;
  };
  struct Text {
    std::string text;
    KaRect rect;
    uint32_t format;
    bool big;
    bool operator==(const Text& other) const = default;
  };
  struct Font {
    std::string face;
    int size;
    int weight;
    bool operator==(const Font& other) const = default;
  };
  enum class Visibility { kShow, kHide, kLeave };

  OverlayModel(const Settings& settings, const EngineModes& modes);

  States states() const;
  // After a mode change.
  Visibility decide() const;
  Font bigFont() const;
  Font smallFont() const;
  uint32_t textColour() const;
  // The texts to draw in a client rectangle of that size, in drawing order.
  std::vector<Text> layout(const States& states, const KaRect& client) const;
  // Where the overlay starts: centred across the screen, 50 pixels down.
  static int32_t startX(int32_t screenWidth, int32_t width) { return (screenWidth - width) / 2; }

 private:
  const Settings& settings_;
  const EngineModes& modes_;
};
