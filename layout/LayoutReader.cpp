#include "layout/LayoutReader.h"

#include <cstring>

#include "foundation/DAR.h"
#include "foundation/TextScan.h"
#include "layout/MonitorTable.h"

namespace {

// A quoted text at *p ("'...'", possibly empty, no quote inside): stored in out and
// *p moved past its closing quote. False when there is none or it is too long.
bool quoted(const char*& p, std::string& out) {
  if (*p != '\'') return false;
  const char* end = std::strchr(p + 1, '\'');
  if (!end || static_cast<size_t>(end - p - 1) > LayoutReader::kTextLimit) return false;
  out.assign(p + 1, end);
  p = end + 1;
  return true;
}

}  // namespace

void LayoutReader::start() {
  working_ = RegionSpec();
  read_.clear();
  resolution_ = Resolution();
  tooMany_ = false;
}

bool LayoutReader::regionLine(const char* text) {
  std::string name, device;
  const char* p = text;
  if (!quoted(p, name) || *p++ != ',' || !quoted(p, device) || *p++ != ',') return false;
  int32_t v[9] = {};
  int forms = 0;
  ScanResult r = ka_scan_full(p, "%ld,%ld,%ld,%ld,(%ld.%ld),(%ldx%ld),%ld",
                              {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]});
  if (r.complete && r.fields == 9) forms = 11;
  if (!forms && (r = ka_scan_full(p, "%ld,%ld,%ld,%ld,(%ld.%ld),(%ldx%ld)",
                                  {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]}),
                 r.complete && r.fields == 8)) {
    forms = 10;
  }
  if (!forms && (r = ka_scan_full(p, "%ld,%ld,%ld,%ld,(%ld.%ld)", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]}),
                 r.complete && r.fields == 6)) {
    forms = 8;
  }
  if (!forms) return false;

  // One working record from line to line: the shorter forms keep its on-top flag.
  RegionSpec& w = working_;
  w.name = name.c_str();
  const MonitorInfo* monitor = monitors_.byDevice(device);
  w.monitorId = monitor ? monitor->id : 0;
  w.left = v[0], w.top = v[1], w.right = v[2], w.bottom = v[3];
  w.pipKey = Key(static_cast<uint32_t>(v[4]), static_cast<uint32_t>(v[5]), v[5]);
  w.hasPipKey = w.pipKey.unset() ? 0 : 1;
  if (forms == 8) {
    w.gameWidth = 800, w.gameHeight = 600, w.oneToOne = 0;
  } else {
    w.gameWidth = v[6], w.gameHeight = v[7];
    w.oneToOne = v[6] == -1 && v[7] == -1;
  }
  if (forms == 11) w.alwaysOnTop = v[8] != 0;
  if (read_.size() >= RegionSpec::kMaxRegions) {
    tooMany_ = true;
    return true;
  }
  // A copy of the working record, but a region of its own: the editor tells regions
  // apart by their ids, which copies would share.
  RegionSpec region;
  const int32_t id = region.id;
  region = w;
  region.id = id;
  read_.push_back(region);
  return true;
}

void LayoutReader::line(const std::string& text) {
  if (text.size() > kLineLimit || text.size() < 2) return;
  if (text[0] == 'R') {
    regionLine(text.c_str() + 2);
  } else if (text[0] == 'D') {
    int32_t width = 0, height = 0;
    if (ka_scan(text.c_str() + 2, "%ld,%ld", {&width, &height}) == 2) resolution_ = {true, width, height};
  }
}

LayoutReader::Result LayoutReader::finish(std::vector<RegionSpec>& regions, Resolution& resolution) {
  if (tooMany_) return Result::kTooManyRegions;
  if (read_.empty()) return Result::kNoRegions;
  regions = read_;
  if (resolution_.given) resolution = resolution_;
  return Result::kRead;
}

LayoutReader::Result LayoutReader::read(const std::string& path, std::vector<RegionSpec>& regions,
                                        Resolution& resolution) {
  DAR in;
  if (!in.open(path.c_str(), "rb")) return Result::kCannotOpen;
  start();
  // One byte past the limit tells a line that is too long; its rest is dropped.
  char buf[kLineLimit + 2];
  for (;;) {
    buf[0] = '\0';
    const bool more = in.read_until("\n", buf, sizeof buf);
    std::string text(buf);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    line(text);
    if (!more) break;
  }
  return finish(regions, resolution);
}

LayoutReader::Result LayoutReader::readText(const std::string& text, std::vector<RegionSpec>& regions,
                                            Resolution& resolution) {
  start();
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string one = text.substr(from, end - from);
    // As a file is read: a NUL ends what the line buffer holds.
    one.resize(std::strlen(one.c_str()));
    if (!one.empty() && one.back() == '\r') one.pop_back();
    line(one);
    from = end + 1;
  }
  return finish(regions, resolution);
}

const char* LayoutReader::message(Result result) {
  switch (result) {
    case Result::kRead: return "";
    case Result::kCannotOpen: return "error opening file";
    case Result::kNoRegions: return "no regions in file";
    case Result::kTooManyRegions: return "too many regions in file (at most 32)";
  }
  return "";
}
