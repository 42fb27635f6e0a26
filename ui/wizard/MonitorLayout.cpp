#include "ui/wizard/MonitorLayout.h"

#include <algorithm>

#include "layout/StandardLayout.h"

MonitorLayout::MonitorLayout(const MonitorInfo& monitor)
    : device(monitor.device),
      monitorId(monitor.id),
      monitorWidth_(monitor.rect.right - monitor.rect.left),
      monitorHeight_(monitor.rect.bottom - monitor.rect.top) {}

void MonitorLayout::setType(int type) {
  type_ = type;
  generate();
}

int MonitorLayout::windowCount() const { return StandardLayout::windowCount(type_); }

void MonitorLayout::setSide(bool on) {
  side_ = on;
  generate();
}

void MonitorLayout::fitPreview(int32_t monitorWidth, int32_t monitorHeight, int32_t areaWidth, int32_t areaHeight) {
  // A monitor or an area without size leaves the preview as it was.
  if (monitorWidth <= 0 || monitorHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return;
  monitorWidth_ = monitorWidth, monitorHeight_ = monitorHeight;
  const double w = monitorWidth, h = monitorHeight;
  bool byWidth = monitorHeight < monitorWidth;
  // A monitor nearly as high as wide in a wide area would come out higher than the area.
  if (byWidth && areaWidth * h / w > areaHeight) byWidth = false;
  if (!byWidth && areaHeight * w / h > areaWidth) byWidth = true;
  previewWidth_ = byWidth ? areaWidth : std::max(1, static_cast<int32_t>(areaHeight * w / h));
  previewHeight_ = byWidth ? std::max(1, static_cast<int32_t>(areaWidth * h / w)) : areaHeight;
  scale_ = w / previewWidth_;
  generate();
}

KaRect MonitorLayout::onMonitor(const KaRect& r) const {
  auto at = [this](int32_t v, int32_t most) {
    const int32_t p = std::max(0, static_cast<int32_t>(v * scale_));
    return most > 0 ? std::min(p, most) : p;
  };
  return KaRect{at(r.left, monitorWidth_), at(r.top, monitorHeight_), at(r.right, monitorWidth_),
                at(r.bottom, monitorHeight_)};
}

void MonitorLayout::generate() {
  const StandardLayout::Result result = StandardLayout::regions(type_, previewWidth_, previewHeight_, side_);
  regions_ = result.regions;
  if (!regions_.empty()) centreX_ = result.centreX, centreY_ = result.centreY;
}
