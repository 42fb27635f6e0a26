#include "ui/wizard/WizardPanel03.h"

#include <algorithm>
#include <iterator>

#include "layout/StandardLayout.h"
#include "resources/wizard.h"

namespace {

constexpr int kSelectionChanged = 1;  // CBN_SELCHANGE

struct LayoutButton {
  int id;
  int type;
};

constexpr LayoutButton kLayouts[] = {
    {IDC_WIZ_LAYOUT_1, StandardLayout::kOne},   {IDC_WIZ_LAYOUT_2, StandardLayout::kTwo},
    {IDC_WIZ_LAYOUT_PIP, StandardLayout::kPip}, {IDC_WIZ_LAYOUT_3, StandardLayout::kThree},
    {IDC_WIZ_LAYOUT_4, StandardLayout::kFour},  {IDC_WIZ_LAYOUT_2X2, StandardLayout::kTwoByTwo},
    {IDC_WIZ_LAYOUT_5, StandardLayout::kFive},
};

}  // namespace

WizardPanel03::WizardPanel03(WizardData& data, const std::vector<MonitorInfo>& monitors)
    : WizardPanelCore(data), monitors_(monitors) {
  form_.setItems(IDC_WIZ_MONITOR, {});
  form_.setText(IDC_WIZ_MONITOR, "");
  for (const LayoutButton& b : kLayouts) form_.setChecked(b.id, false);
  form_.setChecked(IDC_WIZ_SIDE, false);
  form_.setChecked(IDC_WIZ_MAXIMIZER, data_.maximizerEnabled);
}

void WizardPanel03::setPreviewArea(int32_t width, int32_t height) {
  areaWidth_ = width, areaHeight_ = height;
  selectMonitor(selected_);
}

MonitorLayout* WizardPanel03::layout() {
  return selected_ >= 0 && selected_ < static_cast<int>(data_.layouts.size()) ? &data_.layouts[selected_] : nullptr;
}

void WizardPanel03::refresh() {
  std::vector<std::string> devices;
  for (const MonitorLayout& l : data_.layouts) devices.push_back(l.device);
  form_.setItems(IDC_WIZ_MONITOR, devices);
  selected_ = 0;
  form_.setText(IDC_WIZ_MONITOR, devices.empty() ? "" : devices.front());
  const bool noWindows = std::none_of(data_.layouts.begin(), data_.layouts.end(),
                                      [](const MonitorLayout& l) { return l.windowCount() > 0; });
  if (noWindows && !data_.accounts.empty() && layout()) {
    layout()->setType(StandardLayout::forWindows(static_cast<int>(data_.accounts.size())));
  }
  form_.setChecked(IDC_WIZ_MAXIMIZER, data_.maximizerEnabled);
  selectMonitor(0);
}

void WizardPanel03::selectMonitor(int index) {
  selected_ = index;
  MonitorLayout* l = layout();
  if (l) {
    const auto m = std::find_if(monitors_.begin(), monitors_.end(),
                                [l](const MonitorInfo& info) { return info.id == l->monitorId; });
    if (m != monitors_.end()) l->fitPreview(m->rect.width(), m->rect.height(), areaWidth_, areaHeight_);
  }
  showLayout();
}

void WizardPanel03::showLayout() {
  const MonitorLayout* l = layout();
  for (const LayoutButton& b : kLayouts) form_.setChecked(b.id, l && l->type() == b.type);
  form_.setChecked(IDC_WIZ_SIDE, l && !l->side());
  repaint_ = true;
}

void WizardPanel03::onCommand(int id, int code) {
  if (id == IDC_WIZ_MONITOR && code == kSelectionChanged) {
    const std::vector<std::string>& devices = form_.items(IDC_WIZ_MONITOR);
    const auto it = std::find(devices.begin(), devices.end(), form_.text(IDC_WIZ_MONITOR));
    if (it != devices.end()) selectMonitor(static_cast<int>(it - devices.begin()));
    return;
  }
  if (code != 0) return;
  if (id == IDC_WIZ_MAXIMIZER) {
    data_.maximizerEnabled = form_.checked(IDC_WIZ_MAXIMIZER);
    return;
  }
  MonitorLayout* l = layout();
  if (!l) return;
  if (id == IDC_WIZ_SIDE) {
    // The preview shows the other side at once rather than at the next choice.
    l->setSide(!l->side());
    showLayout();
    return;
  }
  const auto b = std::find_if(std::begin(kLayouts), std::end(kLayouts), [id](const LayoutButton& x) { return x.id == id; });
  if (b == std::end(kLayouts)) return;
  l->setType(b->type);
  showLayout();
}

WizardPanel03::Picture WizardPanel03::picture() const {
  Picture out;
  const MonitorLayout* l =
      selected_ >= 0 && selected_ < static_cast<int>(data_.layouts.size()) ? &data_.layouts[selected_] : nullptr;
  if (!l) return out;
  out.width = l->previewWidth(), out.height = l->previewHeight();
  for (size_t i = 0; i < l->regions().size(); ++i) out.boxes.push_back({l->regions()[i], regionColour(static_cast<int>(i))});
  return out;
}

uint32_t WizardPanel03::regionColour(int i) { return static_cast<uint32_t>((100 + 25 * i) % 256) << 8; }

bool WizardPanel03::takeRepaint() {
  const bool was = repaint_;
  repaint_ = false;
  return was;
}
