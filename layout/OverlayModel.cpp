#include "layout/OverlayModel.h"

#include "engine/EngineModes.h"
#include "engine/settings/Settings.h"

OverlayModel::OverlayModel(const Settings& settings, const EngineModes& modes)
    : settings_(settings), modes_(modes) {}

OverlayModel::States OverlayModel::states() const {
  return {modes_.overrideOn, modes_.dnpSuspended, modes_.keymapsSuspended, modes_.rrSuspended};
}

OverlayModel::Visibility OverlayModel::decide() const {
  if (!settings_.enableOverlays) return Visibility::kLeave;
  if (states().any()) return Visibility::kShow;
  return settings_.neverCloseOverlay ? Visibility::kLeave : Visibility::kHide;
}

OverlayModel::Font OverlayModel::bigFont() const {
  const char* face = settings_.fontName.c_str();
  return {*face ? face : "tahoma", settings_.fontSize > 0 ? settings_.fontSize : kDefaultSize, kWeight};
}

OverlayModel::Font OverlayModel::smallFont() const {
  Font f = bigFont();
  f.size = f.size * 3 / 4;
  return f;
}

uint32_t OverlayModel::textColour() const {
  return static_cast<uint32_t>(settings_.fontRed & 0xFF) | (static_cast<uint32_t>(settings_.fontGreen & 0xFF) << 8) |
         (static_cast<uint32_t>(settings_.fontBlue & 0xFF) << 16);
}

std::vector<OverlayModel::Text> OverlayModel::layout(const States& s, const KaRect& client) const {
  const KaRect inner{client.left + kInset, client.top + kInset, client.right - kInset, client.bottom - kInset};
  const KaRect low{inner.left, client.bottom - 35, inner.right, inner.bottom};
  std::vector<Text> out;
  if (s.dnp) out.push_back({"dnp", low, kNoClip | kSingleLine | kBottom, false});
  if (s.keymaps) {
    out.push_back({"key", KaRect{inner.left, inner.top, inner.right, inner.top + 30}, kNoClip | kSingleLine, false});
  }
  if (s.roundRobin) out.push_back({"rr", low, kNoClip | kSingleLine | kBottom | kRight, false});
  if (s.override) {
    const char* message = settings_.overlayMessage.c_str();
    out.push_back({*message ? message : "MUTE", inner, kSingleLine | kVCenter | kCenter, true});
  }
  return out;
}
