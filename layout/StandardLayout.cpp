#include "layout/StandardLayout.h"

namespace {

KaRect box(int32_t left, int32_t top, int32_t right, int32_t bottom) { return KaRect{left, top, right, bottom}; }

}  // namespace

int StandardLayout::windowCount(int type) {
  switch (type) {
    case kOne: return 1;
    case kTwo:
    case kPip: return 2;
    case kThree: return 3;
    case kFour:
    case kTwoByTwo: return 4;
    case kFive: return 5;
    default: return 0;
  }
}

int StandardLayout::forWindows(int count) {
  constexpr int kByCount[] = {kNone, kOne, kPip, kThree, kFour, kFive};
  if (count <= 0) return kNone;
  return count >= 5 ? kFive : kByCount[count];
}

StandardLayout::Result StandardLayout::regions(int type, int32_t w, int32_t h, bool side) {
  Result out;
  const int n = windowCount(type);
  if (n == 0) return out;
  if (type == kTwoByTwo) {
    const int32_t e = w / 2, f = h / 2;
    out.regions = {box(0, 0, e, f), box(0, f, e, 2 * f), box(e, 0, 2 * e, f), box(e, f, 2 * e, 2 * f)};
    out.centreX = e, out.centreY = f;
    return out;
  }
  if (n == 1 || type == kPip) {
    out.regions.push_back(box(0, 0, w, h));
    out.centreX = w / 2, out.centreY = h / 2;
    if (type == kPip) {
      const int32_t x = w - (3 * (w / 4)) / 2, y = h - (3 * (h / 4)) / 2;
      out.regions.push_back(box(x, y, x + w / 4, y + h / 4));
    }
    return out;
  }
  if (side) {
    const int32_t c = w / n, d = h / (n - 1);
    out.regions.push_back(box(0, 0, w - c, h));
    for (int j = 0; j < n - 1; ++j) out.regions.push_back(box(w - c, j * d, w, (j + 1) * d));
    out.centreX = (w - c) / 2, out.centreY = h / 2;
  } else {
    const int32_t d = h / n, c = w / (n - 1);
    out.regions.push_back(box(0, 0, w, h - d));
    for (int j = 0; j < n - 1; ++j) out.regions.push_back(box(j * c, h - d, (j + 1) * c, h));
    out.centreX = w / 2, out.centreY = (h - d) / 2;
  }
  return out;
}
