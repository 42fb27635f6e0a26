#pragma once
// The wizard's screen layout page: a monitor chosen in the list, a standard layout for
// it by its button ("1", "2", "pip", "3", "4", "2x2", "5"), "H" to put the other
// windows along the bottom instead of down the right edge, and whether the window
// arranger is on. The preview shows the chosen monitor's regions, scaled to fit the
// place the page gives it. The first time the page is shown with accounts and no
// layout yet, the chosen monitor gets the layout that fits the number of accounts.

#include <cstdint>
#include <vector>

#include "foundation/KaRect.h"
#include "platform/MonitorInfo.h"
#include "ui/wizard/WizardPanelCore.h"

class WizardPanel03 : public WizardPanelCore {
 public:
  static constexpr uint32_t kBorderColour = 0xFFFFFF, kBackground = 0;
  static constexpr int32_t kBorder = 2;

  // What the preview paints: a black picture with a white border, each region filled
  // in its own green with a white border.
  struct Picture {
    int32_t width = 0, height = 0;
    struct Box {
      KaRect rect;
      uint32_t colour;  // COLORREF
    };
    std::vector<Box> boxes;
  };

  WizardPanel03(WizardData& data, const std::vector<MonitorInfo>& monitors);

  // The place the page gives the preview (the hidden group box's client size).
  void setPreviewArea(int32_t width, int32_t height);
  void refresh() override;
  void onCommand(int id, int code) override;

  int selectedMonitor() const { return selected_; }
  Picture picture() const;
  // The colour of region i (from 0): RGB(0, (100 + 25 i) mod 256, 0).
  static uint32_t regionColour(int i);
  // Whether the preview should be painted again; once.
  bool takeRepaint();

 private:
  MonitorLayout* layout();
  void selectMonitor(int index);
  void showLayout();

  const std::vector<MonitorInfo>& monitors_;
  int selected_ = 0;
  int32_t areaWidth_ = 100, areaHeight_ = 100;
  bool repaint_ = true;
};
