#pragma once
// The setup wizard's layout of one monitor: which standard layout its game windows
// take, drawn on a preview of the monitor scaled to fit the wizard's page. The
// regions are kept in preview pixels; finishing the wizard multiplies them by the
// scale into monitor pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/KaRect.h"
#include "platform/MonitorInfo.h"

class MonitorLayout {
 public:
  MonitorLayout() = default;
  explicit MonitorLayout(const MonitorInfo& monitor);

  // ---- the layout
  // A StandardLayout type; the regions follow at once.
  void setType(int type);
  int type() const { return type_; }
  int windowCount() const;
  // On: the other windows down the right edge; off: along the bottom.
  void setSide(bool on);
  bool side() const { return side_; }

  // ---- the preview
  // The preview of a width x height monitor fitted into an area of the page: as wide
  // as the area for a landscape monitor, as high as it for any other, and never
  // larger than the area. The scale follows, and the regions.
  void fitPreview(int32_t monitorWidth, int32_t monitorHeight, int32_t areaWidth, int32_t areaHeight);
  int32_t previewWidth() const { return previewWidth_; }
  int32_t previewHeight() const { return previewHeight_; }
  // Monitor pixels per preview pixel.
  double scale() const { return scale_; }
  // Half the main region's size, in preview pixels.
  int32_t centreX() const { return centreX_; }
  int32_t centreY() const { return centreY_; }
  const std::vector<KaRect>& regions() const { return regions_; }
  // A preview rectangle in monitor pixels (each value truncated), never beyond the
  // monitor: a preview fitted by its height is a little narrower than the monitor's
  // shape, so its scale would carry the bottom a pixel or two past the monitor's.
  KaRect onMonitor(const KaRect& preview) const;

  std::string device;
  uint16_t monitorId = 0;

 private:
  void generate();

  int type_ = 0;
  bool side_ = true;
  int32_t monitorWidth_ = 0, monitorHeight_ = 0;  // 0: not known yet
  int32_t previewWidth_ = 100, previewHeight_ = 100;
  int32_t centreX_ = 50, centreY_ = 50;
  double scale_ = 1.0;
  std::vector<KaRect> regions_;
};
