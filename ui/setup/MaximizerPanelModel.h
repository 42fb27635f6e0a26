#pragma once
// The maximizer panel: the screen regions drawn with the mouse on a scaled preview
// of one monitor at a time. Regions are selected, moved and resized by their corners
// (snapping to a grid of eighths when asked), created and deleted with the mouse,
// edited in the boxes beside the preview, laid out by the standard layouts in one
// click, and imported from and exported to layout files. The panel edits a working
// copy of all monitors' regions; nothing reaches the engine before apply.
//
// The preview reports its own mouse messages (in its client pixels); a point is
// taken to monitor pixels by the preview's scale. Every operation runs on the
// user-interface thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/RegionSpecs.h"
#include "foundation/KaRect.h"
#include "layout/MonitorTable.h"
#include "platform/MonitorInfo.h"
#include "ui/setup/SetupPanelModel.h"

class IEngineControl;
class Settings;

class MaximizerPanelModel : public SetupPanelModel {
 public:
  static constexpr int32_t kCornerReach = 32;
  static constexpr const char* kLayoutFilter = "Maximizer layouts|*.max|All Files|*.*|||";
  static constexpr const char* kKeymapFilter = "keymaps|*.kcl|All Files|*.*|||";
  static constexpr const char* kOneToOne = "1-to-1";
  // The in-game resolution the box starts with, and what an unreadable one becomes.
  static constexpr const char* kDefaultResolution = "800x600";
  static constexpr uint32_t kGridColour = 0xC80000, kEdgeColour = 0x00C840, kDisabledColour = 0;

  struct Parts {
    Settings& settings;
    IEngineControl& engine;
    const std::vector<MonitorInfo>& monitors;
  };

  // A mouse message of the preview: where (its client pixels), which buttons are
  // held after it, which it let go, and the modifier bits.
  struct Mouse {
    uint32_t message = 0;
    int32_t x = 0, y = 0;
    uint32_t held = 0;
    uint32_t released = 0;
    int32_t modifiers = 0;
  };

  // What the preview shows, in its client pixels.
  struct Picture {
    struct Box {
      KaRect rect;
      uint32_t colour;  // COLORREF
      KaRect corners[4];
    };
    std::vector<KaRect> dots;
    std::vector<Box> boxes;
    std::string caption;
  };

  explicit MaximizerPanelModel(const Parts& parts);

  FieldProblem validate() override;
  void apply() override;
  void onKey(const RawKeyEvent& event, int focus) override;
  void onCommand(int id, int code) override;
  void onFileChosen(int id, const std::string& path) override;
  // The PiP box takes a key; Enter in a box commits it.
  bool followsKeys() const override { return true; }

  // ---- the preview
  // Its size inside the area the panel gives it (the hidden group box's client
  // size): the height rounded down to sixteenths; fitBoth also fits the width
  // (when the panel is built; a monitor chosen later is fitted by its height).
  void fitPreview(int32_t areaWidth, int32_t areaHeight, bool fitBoth);
  int32_t previewWidth() const { return previewWidth_; }
  int32_t previewHeight() const { return previewHeight_; }
  double scale() const { return scale_; }
  void mouse(const Mouse& event);
  Picture picture() const;
  // Whether a drag is on (the view holds the mouse capture meanwhile).
  bool dragging() const { return dragging_; }
  // Whether the preview should be painted again; once.
  bool takeRepaint();

  // ---- the regions
  const std::vector<RegionSpec>& regions() const { return working_; }
  int selected() const { return selected_; }
  // The names of the working copy's regions in list order (the command editor's choice).
  std::vector<std::string> regionNames() const;
  void addRegion(int32_t x, int32_t y, int32_t w, int32_t h, int32_t gameWidth, int32_t gameHeight);
  void addDefaultRegion();
  void resetMonitor();
  // A standard layout by its radio button: "1", "2", "pip", "3", "4", "2x2", "5".
  void preset(int id);
  void selectMonitor(int index);
  int32_t monitorWidth() const { return width_; }
  int32_t monitorHeight() const { return height_; }

  // ---- geometry
  // v snapped to the nearest eighth of length (down below a sixteenth), within it.
  static int32_t snapValue(int32_t v, int32_t length);
  // 1 top-left, 2 bottom-left, 3 top-right, 4 bottom-right: the corner within reach
  // of (x, y) in both directions; 0 for none.
  static int cornerAt(const RegionSpec& region, int32_t x, int32_t y);
  // Moves the region by (dx, dy), kept whole within the monitor, or moves one corner
  // by it; the edges snapped when snapping is on.
  void moveBy(RegionSpec& region, int32_t dx, int32_t dy) const;
  void resizeBy(RegionSpec& region, int corner, int32_t dx, int32_t dy) const;

 private:
  void snapEdges(RegionSpec& region) const;
  RegionSpec* selectedRegion() { return selected_ >= 0 ? &working_[selected_] : nullptr; }
  // The last region of the monitor under or near p, -1 for none.
  int regionAt(int32_t x, int32_t y) const;
  void show(int index);
  void select(int index);
  void showCount();
  bool commitSize();
  bool commitName();
  bool commitPosition();
  void commitResolution();
  void commitBoxes();
  bool sameAsEngine() const;
  int presetButton() const;
  void leftDrag(int32_t x, int32_t y);
  void importLayout(const std::string& path);
  void exportLayout(const std::string& path);

  Parts p_;
  MonitorTable table_;
  std::vector<RegionSpec> working_;
  int selected_ = -1;
  bool dragging_ = false;
  int corner_ = 0;
  RegionSpec dragStart_;  // the dragged region as it was when the drag began
  int32_t pressX_ = 0, pressY_ = 0;
  bool pressed_ = false;  // the left button went down over the preview
  std::string caption_;
  bool snap_ = true;
  bool horizontal_ = false;
  uint16_t monitorId_ = 0;
  int32_t width_ = 0, height_ = 0;
  double scale_ = 1.0;
  int32_t previewWidth_ = 0, previewHeight_ = 0;
  int32_t areaWidth_ = 0, areaHeight_ = 0;
  int16_t serial_ = 0;
  bool repaint_ = true;
};
