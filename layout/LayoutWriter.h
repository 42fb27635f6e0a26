#pragma once
// Writes a layout file (*.max): three comment lines with the time it was made, a
// "D" line with the in-game resolution the editor shows, and one "R" line per
// region in list order:
//   R,'name','device',left,top,right,bottom,(key code.second number),(widthxheight),on top
// The device is the name of the region's monitor (empty when the table lacks it);
// a one-to-one region writes -1x-1 as its resolution. Keymap file, enabled flag,
// editor serial and id are not kept in the file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/RegionSpecs.h"

class MonitorTable;
class PointInTime;

class LayoutWriter {
 public:
  // What the editor shows when the file cannot be written.
  static constexpr const char* kOpenError = "error opening output file";

  explicit LayoutWriter(const MonitorTable& monitors) : monitors_(monitors) {}

  // False when the file could not be opened or written.
  bool write(const std::string& path, const std::vector<RegionSpec>& regions, int32_t width, int32_t height,
             const PointInTime& now) const;
  // The file's text.
  std::string text(const std::vector<RegionSpec>& regions, int32_t width, int32_t height,
                   const PointInTime& now) const;
  // One region's "R" line (without its line end).
  std::string regionLine(const RegionSpec& region) const;

 private:
  const MonitorTable& monitors_;
};
