#include "ui/setup/MaximizerPanelModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/IEngineControl.h"
#include "engine/settings/Settings.h"
#include "foundation/PointInTime.h"
#include "foundation/TextCase.h"
#include "foundation/TextScan.h"
#include "layout/LayoutReader.h"
#include "layout/LayoutWriter.h"
#include "layout/StandardLayout.h"
#include "platform/WinValues.h"
#include "resources/setup.h"

namespace {

constexpr uint32_t kLeft = 1, kRight = 2;
constexpr int32_t kShift = 0x3, kControl = 0xC, kAnyModifier = 0x3F;
// With no monitor in the table (never on a real desktop) the preview stands for this.
constexpr int32_t kFallbackWidth = 1024, kFallbackHeight = 768;
// Typed positions and sizes beyond this are refused: no screen is that large.
constexpr int64_t kFarthest = 1000000;

const std::vector<std::string> kResolutions = {
    "800x600",        "1024x768",       "1280x1024",      "1440x1050",      "1600x600(wide)",
    "2048x768(wide)", "2560x720(wide)", "2304x864(wide)", "2560x960(wide)", "2880x900(wide)",
    "2560x1024(wide)", "3200x1200(wide)", "1-to-1",
};

// The radio buttons of the standard layouts in the order that decides.
constexpr int kPresets[] = {IDC_MAX_PRESET_1, IDC_MAX_PRESET_2,   IDC_MAX_PRESET_PIP, IDC_MAX_PRESET_3,
                            IDC_MAX_PRESET_4, IDC_MAX_PRESET_2X2, IDC_MAX_PRESET_5};

// Sums that saturate: regions may come from files with any numbers in them.
int32_t plus(int32_t a, int64_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

bool twoNumbers(const std::string& text, const char* format, int64_t& a, int64_t& b) {
  int32_t x = 0, y = 0;
  if (ka_scan(text.c_str(), format, {&x, &y}) != 2) return false;
  a = x, b = y;
  return true;
}

bool sameRegion(const RegionSpec& a, const RegionSpec& b) {
  return std::string(a.name.c_str()) == b.name.c_str() && std::string(a.keymapFile.c_str()) == b.keymapFile.c_str() &&
         a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
         a.monitorId == b.monitorId && a.enabled == b.enabled && a.alwaysOnTop == b.alwaysOnTop &&
         a.hasPipKey == b.hasPipKey && a.pipKey.code() == b.pipKey.code() &&
         a.pipKey.modifiers() == b.pipKey.modifiers() && a.oneToOne == b.oneToOne &&
         a.gameWidth == b.gameWidth && a.gameHeight == b.gameHeight;
}

}  // namespace

MaximizerPanelModel::MaximizerPanelModel(const Parts& parts) : p_(parts), table_(parts.monitors) {
  form_.setChecked(IDC_MAX_ENABLE, p_.settings.maximizerEnabled != 0);
  snap_ = p_.settings.snapToGrid != 0;
  form_.setChecked(IDC_MAX_SNAP, snap_);
  std::vector<std::string> devices;
  for (const MonitorInfo& m : p_.monitors) devices.push_back(m.device);
  form_.setItems(IDC_MAX_MONITOR, devices);
  form_.setItems(IDC_MAX_RESOLUTION, kResolutions);
  form_.setChecked(IDC_MAX_HORIZONTAL, false);
  for (int id : kPresets) form_.setChecked(id, false);
  working_ = p_.settings.regions;
  serial_ = static_cast<int16_t>(working_.size());
  selectMonitor(0);
  show(-1);
  form_.setText(IDC_MAX_RESOLUTION, kDefaultResolution);
}

// ---------------------------------------------------------------- the preview

void MaximizerPanelModel::selectMonitor(int index) {
  const MonitorInfo* m = index >= 0 && index < static_cast<int>(p_.monitors.size()) ? &p_.monitors[index] : nullptr;
  monitorId_ = m ? m->id : 0;
  width_ = m ? std::abs(m->rect.width()) : kFallbackWidth;
  height_ = m ? std::abs(m->rect.height()) : kFallbackHeight;
  if (width_ <= 0) width_ = kFallbackWidth;
  if (height_ <= 0) height_ = kFallbackHeight;
  form_.setText(IDC_MAX_MONITOR, m ? m->device : "");
  if (areaWidth_ > 0) fitPreview(areaWidth_, areaHeight_, false);
  select(-1);
  repaint_ = true;
}

void MaximizerPanelModel::fitPreview(int32_t areaWidth, int32_t areaHeight, bool fitBoth) {
  areaWidth_ = std::max(areaWidth, 1);
  areaHeight_ = std::max(areaHeight, 16);
  const int32_t height = areaHeight_ - areaHeight_ % 16;
  scale_ = static_cast<double>(height_) / height;
  if (fitBoth) scale_ = std::max(scale_, static_cast<double>(width_) / areaWidth_);
  previewWidth_ = static_cast<int32_t>(width_ / scale_);
  previewHeight_ = static_cast<int32_t>(height_ / scale_);
  repaint_ = true;
}

bool MaximizerPanelModel::takeRepaint() { return std::exchange(repaint_, false); }

MaximizerPanelModel::Picture MaximizerPanelModel::picture() const {
  Picture out;
  auto px = [&](int64_t v) { return static_cast<int32_t>(v / scale_); };
  const int32_t stepX = std::max(width_ / 8, 1), stepY = std::max(height_ / 8, 1);
  for (int32_t x = 0; x < width_; x += stepX) {
    for (int32_t y = 0; y < height_; y += stepY) out.dots.push_back(KaRect{px(x) - 1, px(y) - 1, px(x) + 1, px(y) + 1});
  }
  uint32_t c1 = 100, c2 = 100, c3 = 25;
  for (const RegionSpec& r : working_) {
    if (r.monitorId != monitorId_) continue;
    Picture::Box box;
    box.rect = KaRect{px(r.left), px(r.top), px(r.right), px(r.bottom)};
    box.colour = r.enabled ? (c1 << 16) | (c2 << 8) | c3 : kDisabledColour;
    const int32_t xs[] = {box.rect.left, box.rect.left, box.rect.right, box.rect.right};
    const int32_t ys[] = {box.rect.top, box.rect.bottom, box.rect.top, box.rect.bottom};
    for (int i = 0; i < 4; ++i) box.corners[i] = KaRect{xs[i] - 3, ys[i] - 3, xs[i] + 3, ys[i] + 3};
    out.boxes.push_back(box);
    // Each region of this monitor a colour of its own.
    c1 += 50;
    if (c1 > 255) {
      c1 = 0;
      c2 += 50;
      if (c2 > 255) {
        c2 = 0;
        c3 = (c3 + 50) & 0xFF;
      }
    }
  }
  out.caption = caption_;
  return out;
}

// ---------------------------------------------------------------- geometry

int32_t MaximizerPanelModel::snapValue(int32_t v, int32_t length) {
  const int32_t step = std::max(length / 8, 1);
  const int32_t r = v % step;
  int64_t out = int64_t{v} - r;
  if (r > 0 && r >= length / 16) out += step;
  return static_cast<int32_t>(std::clamp<int64_t>(out, 0, std::max(length - 1, 0)));
}

void MaximizerPanelModel::snapEdges(RegionSpec& r) const {
  if (!snap_) return;
  r.left = snapValue(r.left, width_), r.right = snapValue(r.right, width_);
  r.top = snapValue(r.top, height_), r.bottom = snapValue(r.bottom, height_);
}

int MaximizerPanelModel::cornerAt(const RegionSpec& r, int32_t x, int32_t y) {
  auto near = [&](int32_t cx, int32_t cy) {
    return std::abs(int64_t{x} - cx) <= kCornerReach && std::abs(int64_t{y} - cy) <= kCornerReach;
  };
  if (near(r.left, r.top)) return 1;
  if (near(r.left, r.bottom)) return 2;
  if (near(r.right, r.top)) return 3;
  if (near(r.right, r.bottom)) return 4;
  return 0;
}

void MaximizerPanelModel::moveBy(RegionSpec& r, int32_t dx, int32_t dy) const {
  const int32_t w = r.width(), h = r.height();
  r.left = plus(r.left, dx), r.right = plus(r.right, dx), r.top = plus(r.top, dy), r.bottom = plus(r.bottom, dy);
  if (r.left < 0) r.left = 0, r.right = w;
  if (r.right > width_) r.right = width_, r.left = width_ - w;
  if (r.top < 0) r.top = 0, r.bottom = h;
  if (r.bottom > height_) r.bottom = height_, r.top = height_ - h;
  snapEdges(r);
}

void MaximizerPanelModel::resizeBy(RegionSpec& r, int corner, int32_t dx, int32_t dy) const {
  if (corner == 1 || corner == 2) r.left = plus(r.left, dx);
  if (corner == 3 || corner == 4) r.right = plus(r.right, dx);
  if (corner == 1 || corner == 3) r.top = plus(r.top, dy);
  if (corner == 2 || corner == 4) r.bottom = plus(r.bottom, dy);
  if (r.bottom < r.top) r.bottom = plus(r.top, 2);
  if (r.right < r.left) r.right = plus(r.left, 2);
  snapEdges(r);
}

int MaximizerPanelModel::regionAt(int32_t x, int32_t y) const {
  for (int i = static_cast<int>(working_.size()) - 1; i >= 0; --i) {
    const RegionSpec& r = working_[i];
    if (r.monitorId != monitorId_) continue;
    const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
    if (inside || cornerAt(r, x, y) != 0) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- the boxes

void MaximizerPanelModel::showCount() {
  const size_t n = working_.size();
  form_.setText(IDC_MAX_COUNT, std::to_string(n) + (n == 1 ? " region" : " regions"));
}

void MaximizerPanelModel::show(int index) {
  if (index < 0) {
    for (int id : {IDC_MAX_NAME, IDC_MAX_POSITION, IDC_MAX_SIZE, IDC_MAX_KEYMAP, IDC_MAX_PIP, IDC_MAX_RESOLUTION}) {
      form_.setText(id, "");
    }
    form_.setChecked(IDC_MAX_ON_TOP, false);
    caption_.clear();
    selected_ = -1;
    showCount();
    return;
  }
  const RegionSpec& r = working_[index];
  form_.setText(IDC_MAX_NAME, r.name.c_str());
  form_.setText(IDC_MAX_POSITION, std::to_string(r.left) + "," + std::to_string(r.top));
  form_.setText(IDC_MAX_SIZE, std::to_string(r.width()) + "," + std::to_string(r.height()));
  form_.setText(IDC_MAX_KEYMAP, r.keymapFile.c_str());
  form_.setText(IDC_MAX_PIP, r.hasPipKey ? shownName(r.pipKey) : "");
  form_.setText(IDC_MAX_RESOLUTION,
                r.oneToOne ? kOneToOne : std::to_string(r.gameWidth) + "x" + std::to_string(r.gameHeight));
  form_.setChecked(IDC_MAX_ON_TOP, r.alwaysOnTop != 0);
  showCount();
}

void MaximizerPanelModel::commitBoxes() {
  RegionSpec* r = selectedRegion();
  if (!r) return;
  commitSize();
  commitName();
  commitPosition();
  commitResolution();
  caption_.clear();
  r->alwaysOnTop = form_.checked(IDC_MAX_ON_TOP) ? 1 : 0;
}

void MaximizerPanelModel::select(int index) {
  commitBoxes();
  selected_ = index;
  show(index);
}

bool MaximizerPanelModel::commitSize() {
  RegionSpec* r = selectedRegion();
  int64_t w = 0, h = 0;
  if (!r || !twoNumbers(form_.text(IDC_MAX_SIZE), "%ld,%ld", w, h)) return false;
  if (w < 1 || h < 1 || w > kFarthest || h > kFarthest) {
    form_.tell("maximizer", "w,h: a region's width and height are whole pixels from 1 to 1000000.");
    form_.setText(IDC_MAX_SIZE, std::to_string(r->width()) + "," + std::to_string(r->height()));
    return false;
  }
  r->right = plus(r->left, w);
  r->bottom = plus(r->top, h);
  repaint_ = true;
  return true;
}

bool MaximizerPanelModel::commitName() {
  RegionSpec* r = selectedRegion();
  if (!r) return false;
  const std::string name = lower_text(form_.text(IDC_MAX_NAME).substr(0, 255).c_str());
  if (FieldProblem p = field_rules::check(IDC_MAX_NAME, "name", name, field_rules::Kind::kQuoted)) {
    form_.tell("maximizer", p.message);
    form_.setText(IDC_MAX_NAME, r->name.c_str());
    return false;
  }
  r->name = name.c_str();
  return true;
}

bool MaximizerPanelModel::commitPosition() {
  RegionSpec* r = selectedRegion();
  int64_t x = 0, y = 0;
  if (!r || !twoNumbers(form_.text(IDC_MAX_POSITION), "%ld,%ld", x, y)) return false;
  if (std::abs(x) > kFarthest || std::abs(y) > kFarthest) {
    form_.tell("maximizer", "x,y: a region's place is within 1000000 pixels of its monitor's corner.");
    form_.setText(IDC_MAX_POSITION, std::to_string(r->left) + "," + std::to_string(r->top));
    return false;
  }
  const int32_t w = r->width(), h = r->height();
  r->left = static_cast<int32_t>(x), r->top = static_cast<int32_t>(y);
  r->right = plus(r->left, w), r->bottom = plus(r->top, h);
  repaint_ = true;
  return true;
}

void MaximizerPanelModel::commitResolution() {
  RegionSpec* r = selectedRegion();
  if (!r) return;
  const std::string text = form_.text(IDC_MAX_RESOLUTION);
  if (ka_stricmp(text.c_str(), kOneToOne) == 0) {
    r->oneToOne = 1;
    r->gameWidth = r->width(), r->gameHeight = r->height();
    return;
  }
  r->oneToOne = 0;
  int64_t w = 0, h = 0;
  if (twoNumbers(text, "%ldx%ld", w, h) && w > 0 && h > 0 && w <= kFarthest && h <= kFarthest) {
    r->gameWidth = static_cast<int32_t>(w), r->gameHeight = static_cast<int32_t>(h);
    return;
  }
  r->gameWidth = 800, r->gameHeight = 600;
  form_.setText(IDC_MAX_RESOLUTION, kDefaultResolution);
}

// ---------------------------------------------------------------- the mouse

void MaximizerPanelModel::mouse(const Mouse& e) {
  const int32_t x = static_cast<int32_t>(e.x * scale_), y = static_cast<int32_t>(e.y * scale_);
  const bool anyModifier = (e.modifiers & kAnyModifier) != 0;
  // What the boxes show: the selected region, or the one under the pointer when none is.
  auto showNow = [&] { show(selected_ >= 0 ? selected_ : regionAt(x, y)); };
  if (e.message == winval::WM_LBUTTONDOWN) pressX_ = x, pressY_ = y, pressed_ = true;
  // A button held down from outside the preview grabs where it came in.
  if (!(e.held & kLeft)) pressed_ = false;
  else if (!pressed_) pressX_ = x, pressY_ = y, pressed_ = true;
  if ((e.released & (kLeft | kRight)) && !anyModifier) {
    select(regionAt(x, y));
    repaint_ = true;
    showNow();
  }
  if (dragging_ && e.held == 0) dragging_ = false, corner_ = 0;
  char text[64];
  std::snprintf(text, sizeof text, "pos( %ld, %ld )", static_cast<long>(x), static_cast<long>(y));
  if (e.message == winval::WM_MOUSEMOVE && e.held == 0 && selected_ < 0) {
    show(dragging_ ? -1 : regionAt(x, y));
    caption_ = text;
    repaint_ = true;
    return;
  }
  caption_ = text;
  if (e.message == winval::WM_MOUSEMOVE && (e.held & kLeft)) {
    if (selected_ < 0) select(regionAt(pressX_, pressY_)), repaint_ = true;
    if (selected_ >= 0) {
      leftDrag(x, y);
      caption_ = text;
      showNow();
      return;
    }
  }
  if (e.released & kRight) {
    if (!anyModifier && selected_ >= 0) {
      working_.erase(working_.begin() + selected_);
      selected_ = -1;
      show(-1);
    } else if (e.modifiers & kShift) {
      const int under = regionAt(x, y);
      if (under >= 0) working_[under].alwaysOnTop ^= 1;
      showNow();
    }
  }
  if ((e.released & kLeft) && (e.modifiers & kControl) && selected_ >= 0) {
    working_[selected_].alwaysOnTop ^= 1;
    show(selected_);  // the box shows it, or the next commit would take it back
  }
  repaint_ = true;
}

// A drag takes the region where the button went down, and what it does (move, or
// resize by the corner grabbed) is settled there: the pointer may come near another
// corner later, while the region stops at the monitor's edge. Each step places the
// region from where it was at the start by the whole way the pointer went, so a
// snapped edge never runs ahead of the pointer or lags behind it.
void MaximizerPanelModel::leftDrag(int32_t x, int32_t y) {
  if (!dragging_) {
    select(regionAt(pressX_, pressY_));
    if (selected_ < 0) return;
    dragging_ = true;
    dragStart_ = working_[selected_];
    corner_ = cornerAt(dragStart_, pressX_, pressY_);
  }
  RegionSpec moved = dragStart_;
  if (corner_ == 0) moveBy(moved, x - pressX_, y - pressY_);
  else resizeBy(moved, corner_, x - pressX_, y - pressY_);
  RegionSpec& r = working_[selected_];
  r.left = moved.left, r.top = moved.top, r.right = moved.right, r.bottom = moved.bottom;
  repaint_ = true;
}

// ---------------------------------------------------------------- regions

std::vector<std::string> MaximizerPanelModel::regionNames() const {
  std::vector<std::string> out;
  for (const RegionSpec& r : working_) out.push_back(r.name.c_str());
  return out;
}

void MaximizerPanelModel::addRegion(int32_t x, int32_t y, int32_t w, int32_t h, int32_t gameWidth,
                                    int32_t gameHeight) {
  ++serial_;
  RegionSpec r;
  r.left = x, r.top = y, r.right = plus(x, w), r.bottom = plus(y, h);
  r.monitorId = monitorId_;
  r.number = static_cast<int16_t>(monitorId_ * 100 + serial_);
  char name[32];
  std::snprintf(name, sizeof name, "region%d.%d", monitorId_ + 1, serial_);
  r.name = name;
  select(-1);
  const bool twin = std::any_of(working_.begin(), working_.end(), [&](const RegionSpec& o) {
    return o.left == r.left && o.top == r.top && o.right == r.right && o.bottom == r.bottom &&
           o.number == r.number && o.monitorId == r.monitorId;
  });
  if (!twin) working_.push_back(r);
  selected_ = static_cast<int>(working_.size()) - 1;
  working_[selected_].gameWidth = gameWidth, working_[selected_].gameHeight = gameHeight;
  repaint_ = true;
}

void MaximizerPanelModel::addDefaultRegion() {
  addRegion(50, 50, 800, 600, 800, 600);
  show(selected_);
}

void MaximizerPanelModel::resetMonitor() {
  if (p_.monitors.size() >= 2) {
    std::erase_if(working_, [&](const RegionSpec& r) { return r.monitorId == monitorId_; });
  } else {
    working_.clear();
  }
  selected_ = -1;
  serial_ = 0;
  repaint_ = true;
  show(regionAt(pressX_, pressY_));
}

int MaximizerPanelModel::presetButton() const {
  for (int id : kPresets) {
    if (form_.checked(id)) return id;
  }
  return 0;
}

void MaximizerPanelModel::preset(int id) {
  // The radio buttons in the order of the layout types they stand for.
  static const std::pair<int, int> kTypes[] = {
      {IDC_MAX_PRESET_1, StandardLayout::kOne},   {IDC_MAX_PRESET_2, StandardLayout::kTwo},
      {IDC_MAX_PRESET_PIP, StandardLayout::kPip}, {IDC_MAX_PRESET_3, StandardLayout::kThree},
      {IDC_MAX_PRESET_4, StandardLayout::kFour},  {IDC_MAX_PRESET_2X2, StandardLayout::kTwoByTwo},
      {IDC_MAX_PRESET_5, StandardLayout::kFive},
  };
  const auto it = std::find_if(std::begin(kTypes), std::end(kTypes), [id](const auto& t) { return t.first == id; });
  if (it == std::end(kTypes)) return;
  resetMonitor();
  const size_t first = working_.size();
  const StandardLayout::Result layout = StandardLayout::regions(it->second, width_, height_, !horizontal_);
  for (const KaRect& r : layout.regions) addRegion(r.left, r.top, r.width(), r.height(), 0, 0);
  // The small window of a picture in picture stays over the main one.
  if (it->second == StandardLayout::kPip && working_.size() == first + 2) working_.back().alwaysOnTop = 1;
  if (working_.size() <= first) return;
  // Every region runs the game at the layout's centre: half the main region's size,
  // and for the four quarters a quarter's size (half the monitor each way).
  for (size_t i = first; i < working_.size(); ++i) {
    working_[i].gameWidth = layout.centreX, working_[i].gameHeight = layout.centreY;
  }
  selected_ = -1;
  select(static_cast<int>(first));
  repaint_ = true;
}

// ---------------------------------------------------------------- commands

void MaximizerPanelModel::onCommand(int id, int code) {
  constexpr int kEditKillFocus = 0x200, kComboKillFocus = 4, kComboSelChange = 1;
  if (code == kEditKillFocus || code == kComboKillFocus) {
    if (id == IDC_MAX_SIZE) commitSize();
    if (id == IDC_MAX_NAME) commitName();
    if (id == IDC_MAX_POSITION) commitPosition();
    if (id == IDC_MAX_RESOLUTION && code == kComboKillFocus) commitResolution();
    return;
  }
  if (id == IDC_MAX_MONITOR && code == kComboSelChange) {
    const std::vector<std::string>& devices = form_.items(IDC_MAX_MONITOR);
    const auto it = std::find(devices.begin(), devices.end(), form_.text(IDC_MAX_MONITOR));
    if (it != devices.end()) selectMonitor(static_cast<int>(it - devices.begin()));
    return;
  }
  if (code != 0) return;
  switch (id) {
    case IDC_MAX_ADD: addDefaultRegion(); break;
    case IDC_MAX_RESET: resetMonitor(); break;
    case IDC_MAX_SNAP: snap_ = form_.checked(IDC_MAX_SNAP); break;
    case IDC_MAX_HORIZONTAL: horizontal_ = form_.checked(IDC_MAX_HORIZONTAL); break;
    case IDC_MAX_EXPORT: askFile(id, true, kLayoutFilter, "max"); break;
    case IDC_MAX_IMPORT: askFile(id, false, kLayoutFilter, "max"); break;
    case IDC_MAX_KEYMAP_CHOOSE:
      if (selected_ >= 0) askFile(id, false, kKeymapFilter, "kcl");
      break;
    case IDC_MAX_ON_TOP:
      if (RegionSpec* r = selectedRegion()) r->alwaysOnTop = form_.checked(IDC_MAX_ON_TOP) ? 1 : 0;
      break;
    default:
      if (std::find(std::begin(kPresets), std::end(kPresets), id) != std::end(kPresets)) preset(presetButton());
      break;
  }
}

void MaximizerPanelModel::onKey(const RawKeyEvent& e, int focus) {
  constexpr uint32_t kEnter = 0x0D;
  // A key counts when it is let go: the key-down of a combination would be taken
  // before its last key.
  if (!e.keyUp() || e.modifierKey()) return;
  if (focus == IDC_MAX_PIP) {
    RegionSpec* r = selectedRegion();
    if (!r) return;
    // Delete takes the region's PiP hotkey away.
    r->pipKey = e.code == RawKeyEvent::kDelete ? Key() : e.key();
    r->hasPipKey = r->pipKey.unset() ? 0 : 1;
    form_.setText(IDC_MAX_PIP, shownName(r->pipKey));
    return;
  }
  if (e.code != kEnter) return;
  if (focus == IDC_MAX_POSITION) commitPosition();
  if (focus == IDC_MAX_SIZE) commitSize();
  if (focus == IDC_MAX_NAME) commitName();
  if (focus == IDC_MAX_RESOLUTION) commitResolution();
}

void MaximizerPanelModel::onFileChosen(int id, const std::string& path) {
  if (id == IDC_MAX_IMPORT) importLayout(path);
  if (id == IDC_MAX_EXPORT) exportLayout(path);
  if (id == IDC_MAX_KEYMAP_CHOOSE) {
    if (RegionSpec* r = selectedRegion()) {
      r->keymapFile = path.c_str();
      form_.setText(IDC_MAX_KEYMAP, path);
    }
  }
}

void MaximizerPanelModel::importLayout(const std::string& path) {
  std::vector<RegionSpec> read;
  LayoutReader::Resolution resolution;
  const LayoutReader::Result result = LayoutReader(table_).read(path, read, resolution);
  if (result != LayoutReader::Result::kRead) {
    // A file that gives no regions leaves the drawn ones as they are.
    form_.tell("maximizer", LayoutReader::message(result));
    return;
  }
  working_ = read;
  selected_ = -1;
  show(-1);
  if (resolution.given) {
    form_.setText(IDC_MAX_RESOLUTION, std::to_string(resolution.width) + "x" + std::to_string(resolution.height));
  }
  repaint_ = true;
}

void MaximizerPanelModel::exportLayout(const std::string& path) {
  int64_t w = 800, h = 600;
  if (!twoNumbers(form_.text(IDC_MAX_RESOLUTION), "%ldx%ld", w, h)) w = 800, h = 600;
  if (!LayoutWriter(table_).write(path, working_, static_cast<int32_t>(w), static_cast<int32_t>(h),
                                  PointInTime::now())) {
    form_.tell("maximizer", LayoutWriter::kOpenError);
  }
}

// ---------------------------------------------------------------- apply

FieldProblem MaximizerPanelModel::validate() {
  if (working_.size() > RegionSpec::kMaxRegions) {
    return {IDC_MAX_RESET, "maximizer: it holds at most 32 regions; please delete " +
                               std::to_string(working_.size() - RegionSpec::kMaxRegions) + " of them."};
  }
  for (size_t i = 0; i < working_.size(); ++i) {
    const RegionSpec& r = working_[i];
    FieldProblem p = field_rules::check(IDC_MAX_NAME, "name", r.name.c_str(), field_rules::Kind::kQuoted);
    if (!p) p = field_rules::check(IDC_MAX_KEYMAP, "region keymap", r.keymapFile.c_str(), field_rules::Kind::kPlain);
    if (!p) continue;
    selected_ = static_cast<int>(i);
    show(selected_);
    return p;
  }
  return {};
}

bool MaximizerPanelModel::sameAsEngine() const {
  const std::vector<RegionSpec>& now = p_.settings.regions;
  if (now.size() != working_.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    if (!sameRegion(now[i], working_[i])) return false;
  }
  return true;
}

void MaximizerPanelModel::apply() {
  update(p_.settings.maximizerEnabled, form_.checked(IDC_MAX_ENABLE));
  update(p_.settings.snapToGrid, form_.checked(IDC_MAX_SNAP));
  // Unchanged regions keep their slots as they are (and the windows they show).
  if (!sameAsEngine()) p_.engine.setRegions(working_);
}
