#pragma once
// Reads a layout file (*.max). Lines are told apart by their first character: "D"
// gives the in-game resolution ("D,width,height"), "R" a region in one of three
// forms, tried in this order:
//   R,'name','device',left,top,right,bottom,(code.second),(widthxheight),on top   (11 values)
//   R,'name','device',left,top,right,bottom,(code.second),(widthxheight)          (10 values)
//   R,'name','device',left,top,right,bottom,(code.second)                         (8 values)
// Every other line, and a line that matches no form, is skipped. A region starts
// as a fresh one; its monitor is the one with that device name (0 when none has
// it); the PiP key is (code, second, second); a -1x-1 resolution is one-to-one;
// the 8-value form gives 800 x 600; the forms without the last value keep the
// on-top flag the previous "R" line left (off before the first).
//
// Outside input: a line longer than kLineLimit characters, or a quoted text longer
// than kTextLimit, is skipped; at most RegionSpec::kMaxRegions regions are taken.
// The caller's list changes only when the file was read and held regions.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/RegionSpecs.h"

class MonitorTable;

class LayoutReader {
 public:
  static constexpr size_t kLineLimit = 511;
  static constexpr size_t kTextLimit = 255;

  enum class Result { kRead, kCannotOpen, kNoRegions, kTooManyRegions };

  // The resolution of the last "D" line, when there was one.
  struct Resolution {
    bool given = false;
    int32_t width = 0;
    int32_t height = 0;
  };

  explicit LayoutReader(const MonitorTable& monitors) : monitors_(monitors) {}

  // Reads the file; with kRead, regions holds the file's regions in file order and
  // resolution the last "D" line's (when there was one); otherwise neither changes.
  Result read(const std::string& path, std::vector<RegionSpec>& regions, Resolution& resolution);
  // The same from a file's text.
  Result readText(const std::string& text, std::vector<RegionSpec>& regions, Resolution& resolution);
  // What the editor shows for a result (empty for kRead).
  static const char* message(Result result);

 private:
  // One line (without its end) into the lists being read.
  void line(const std::string& text);
  bool regionLine(const char* text);
  Result finish(std::vector<RegionSpec>& regions, Resolution& resolution);
  void start();

  const MonitorTable& monitors_;
  RegionSpec working_;
  std::vector<RegionSpec> read_;
  Resolution resolution_;
  bool tooMany_ = false;
};
