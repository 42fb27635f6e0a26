#include "engine/settings/RegionSpecs.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "engine/settings/SettingsReader.h"
#include "engine/settings/SettingsValues.h"
#include "foundation/IniFileDB.h"
#include "foundation/TextScan.h"

namespace {

constexpr const char* kSection = "regions";

int32_t next_region_id() {
  static std::atomic<int32_t> counter{0};
  return counter.fetch_add(1);
}

// Quarters of the screen in pixels: the quotient first, as the older form was written.
int32_t quarters(int32_t n, int32_t screen) {
  return static_cast<int32_t>(int64_t{n} * (screen / 4));
}

}  // namespace

RegionSpec::RegionSpec() : id(next_region_id()) {}

RegionSpec::RegionSpec(const KaRect& rect, uint16_t monitorId_, uint8_t enabled_,
                       uint8_t alwaysOnTop_, uint8_t hasPipKey_, const Key& pipKey_,
                       const char* name_, int32_t gameWidth_, int32_t gameHeight_,
                       uint8_t oneToOne_, const char* keymapFile_)
    : id(next_region_id()),
      name(name_ ? name_ : ""),
      keymapFile(keymapFile_ ? keymapFile_ : ""),
      left(rect.left),
      top(rect.top),
      right(rect.right),
      bottom(rect.bottom),
      monitorId(monitorId_),
      enabled(enabled_),
      alwaysOnTop(alwaysOnTop_),
      hasPipKey(hasPipKey_),
      pipKey(pipKey_),
      oneToOne(oneToOne_),
      gameWidth(gameWidth_),
      gameHeight(gameHeight_) {}

RegionSpec RegionSpec::readEntry(const SettingsReader& in, int32_t index, int32_t screenWidth,
                                 int32_t screenHeight) {
  RegionSpec r;
  const char* rect = in.get(kSection, indexed_key("region_", index).c_str(), "");
  int32_t v[7] = {};
  if (ka_scan(rect, "%d,%d,%d,%d,%d,%d,%d", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]}) ==
      7) {
    r.enabled = v[0] != 0;
    r.left = v[1], r.top = v[2], r.right = v[3], r.bottom = v[4];
    r.monitorId = static_cast<uint16_t>(v[5]);
    r.alwaysOnTop = v[6] != 0;
  } else {
    int32_t q[4] = {};
    ka_scan(rect, "%d,%d,%d,%d", {&q[0], &q[1], &q[2], &q[3]});
    r.left = quarters(q[0], screenWidth), r.top = quarters(q[1], screenHeight);
    r.right = quarters(q[2], screenWidth), r.bottom = quarters(q[3], screenHeight);
  }

  int32_t pip = 0, code = 0, second = 0, bits = 0;
  ka_scan(in.get(kSection, indexed_key("region_pip_", index).c_str(), "0,(0.0.0)"),
          "%d,(%ld.%ld.%ld)", {&pip, &code, &second, &bits});
  r.hasPipKey = pip != 0;
  r.pipKey = Key(static_cast<uint32_t>(code), static_cast<uint32_t>(second), bits);

  // A region always has a name: an empty one, or one that cannot be read (a quote
  // without its end), becomes "noname" and the index.
  const char* name = in.get(kSection, indexed_key("region_name_", index).c_str(), "''");
  std::string text;
  const bool empty = name[0] != '\0' && name[1] == '\'';
  if (empty || ka_scan(name, "'%[^']'", {&text}) != 1) text = "noname" + std::to_string(index);
  r.name = lower_text(text.c_str()).c_str();

  int32_t gw = 0, gh = 0;
  std::string one;
  ka_scan(in.get(kSection, indexed_key("region_res_", index).c_str(), "800,600,1"), "%ld,%ld,%s",
          {&gw, &gh, &one});
  r.gameWidth = gw, r.gameHeight = gh;
  r.oneToOne = ka_atoi(one.c_str()) != 0;

  r.keymapFile = in.get(kSection, indexed_key("region_keymap_", index).c_str(), "");
  return r;
}

std::vector<RegionSpec> RegionSpec::loadSettings(const SettingsReader& in, int32_t screenWidth,
                                                 int32_t screenHeight) {
  std::vector<RegionSpec> list;
  const int32_t count = std::min<int32_t>(in.entries(kSection, in.number(kSection, "count", "0")),
                                          static_cast<int32_t>(kMaxRegions));
  for (int32_t i = 0; i < count; ++i) list.push_back(readEntry(in, i, screenWidth, screenHeight));
  if (list.empty())
    list.emplace_back(KaRect{0, 0, screenWidth, screenHeight}, 0, 1, 0, 0, Key(), "", 800, 600, 0,
                      "");
  return list;
}

void RegionSpec::saveSettings(IniFileDB& db, const std::vector<RegionSpec>& regions) {
  db.set(kSection, "count", number_text(static_cast<int64_t>(regions.size())).c_str());
  char buf[160];
  for (size_t n = 0; n < regions.size(); ++n) {
    const RegionSpec& r = regions[n];
    const int32_t i = static_cast<int32_t>(n);
    db.set(kSection, indexed_key("region_name_", i).c_str(),
           ("'" + lower_text(r.name.c_str()) + "'").c_str());
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d,%d,%d", r.enabled ? 1 : 0, r.left, r.top,
                  r.right, r.bottom, static_cast<int>(r.monitorId), r.alwaysOnTop ? 1 : 0);
    db.set(kSection, indexed_key("region_", i).c_str(), buf);
    db.set(kSection, indexed_key("region_pip_", i).c_str(),
           (std::string(flag_text(r.hasPipKey)) + ",(" + key_triple(r.pipKey) + ")").c_str());
    std::snprintf(buf, sizeof buf, "%d,%d,%s", r.gameWidth, r.gameHeight, flag_text(r.oneToOne));
    db.set(kSection, indexed_key("region_res_", i).c_str(), buf);
    db.set(kSection, indexed_key("region_keymap_", i).c_str(), r.keymapFile.c_str());
  }
}
