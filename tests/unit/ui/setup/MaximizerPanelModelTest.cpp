// The maximizer panel's model: the preview's scale, snapping, moving and resizing by
// the corners with the mouse, creating and deleting regions, the boxes, the standard
// layouts on 1920 x 1080 and 2560 x 1440, layout files, the 32-region limit, and
// apply handing the regions to the engine only when they changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/WinValues.h"
#include "resources/setup.h"
#include "tests/support/SetupPanelFixture.h"
#include "ui/setup/MaximizerPanelModel.h"

namespace {

using Lines = std::vector<std::string>;
using Mouse = MaximizerPanelModel::Mouse;

struct Rect {
  int32_t l, t, r, b;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.l << "," << r.t << "," << r.r << "," << r.b << ")";
}

class MaximizerModelTest : public SetupPanelFixture {
 protected:
  MaximizerModelTest() : settings(settingsFrom("[general]\nversion=1923\nmaximizer_enabled=1\n")) {}

  // A model on these monitors, its preview at scale 2 for a 1920 x 1080 monitor.
  MaximizerPanelModel& make(std::vector<MonitorInfo> monitors = {monitor(0, 0, 1920, 1080, "\\\\.\\DISPLAY1")}) {
    monitors_ = std::move(monitors);
    model_ = std::make_unique<MaximizerPanelModel>(MaximizerPanelModel::Parts{settings, engine_, monitors_});
    model_->fitPreview(960, 540 + 4, true);
    return *model_;
  }
  static std::vector<Rect> rects(const MaximizerPanelModel& m) {
    std::vector<Rect> out;
    for (const RegionSpec& r : m.regions()) out.push_back({r.left, r.top, r.right, r.bottom});
    return out;
  }
  // Mouse messages at monitor pixels (the preview's scale is 2).
  static void send(MaximizerPanelModel& m, uint32_t message, int32_t x, int32_t y, uint32_t held,
                   uint32_t released = 0, int32_t modifiers = 0) {
    m.mouse(Mouse{message, x / 2, y / 2, held, released, modifiers});
  }
  // A quick hand: a few big steps.
  static void drag(MaximizerPanelModel& m, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
    send(m, winval::WM_LBUTTONDOWN, fromX, fromY, 1);
    for (int i = 1; i <= 3; ++i) {
      send(m, winval::WM_MOUSEMOVE, fromX + (toX - fromX) * i / 3, fromY + (toY - fromY) * i / 3, 1);
    }
    send(m, winval::WM_LBUTTONUP, toX, toY, 0, 1);
  }
  static void clickAt(MaximizerPanelModel& m, int32_t x, int32_t y, uint32_t button = 1, int32_t modifiers = 0) {
    send(m, button == 1 ? winval::WM_LBUTTONDOWN : winval::WM_RBUTTONDOWN, x, y, button, 0, modifiers);
    send(m, button == 1 ? winval::WM_LBUTTONUP : winval::WM_RBUTTONUP, x, y, 0, button, modifiers);
  }

  Settings& settings;
  std::vector<MonitorInfo> monitors_;
  std::unique_ptr<MaximizerPanelModel> model_;
};

TEST_F(MaximizerModelTest, ThePreviewIsTheMonitorScaledIntoItsPlace) {
  MaximizerPanelModel& m = make();
  m.fitPreview(400, 300, true);  // the height goes down to 288; the width decides
  EXPECT_DOUBLE_EQ(m.scale(), 4.8);
  EXPECT_EQ(m.previewWidth(), 400);
  EXPECT_EQ(m.previewHeight(), 225);
  m.fitPreview(400, 300, false);  // by the height alone
  EXPECT_DOUBLE_EQ(m.scale(), 1080.0 / 288);
  EXPECT_EQ(m.previewHeight(), 288);
  // The grid of eighths and the one region of a fresh file, in the first colour.
  const MaximizerPanelModel::Picture p = make().picture();
  EXPECT_EQ(p.dots.size(), 64u);
  ASSERT_EQ(p.boxes.size(), 1u);
  EXPECT_EQ(p.boxes[0].rect, (KaRect{0, 0, 960, 540}));
  EXPECT_EQ(p.boxes[0].colour, (100u << 16) | (100u << 8) | 25u);
}

TEST_F(MaximizerModelTest, SnappingTakesTheNearestEighthWithinTheMonitor) {
  const struct {
    int32_t v, length, snapped;
  } cases[] = {{130, 1920, 240}, {119, 1920, 0}, {120, 1920, 240}, {1919, 1920, 1919}, {2500, 1920, 1919},
               {-5, 1920, 0},    {700, 1080, 675}, {0, 7, 0},       {5, 7, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(MaximizerPanelModel::snapValue(c.v, c.length), c.snapped) << c.v << " of " << c.length;
  }
}

TEST_F(MaximizerModelTest, CornersAreWithinReachInBothDirections) {
  RegionSpec r;
  r.left = 100, r.top = 100, r.right = 500, r.bottom = 400;
  const struct {
    int32_t x, y;
    int corner;
  } cases[] = {{100, 100, 1}, {132, 68, 1}, {133, 100, 0}, {90, 410, 2}, {500, 100, 3}, {480, 420, 4}, {300, 250, 0}};
  for (const auto& c : cases) EXPECT_EQ(MaximizerPanelModel::cornerAt(r, c.x, c.y), c.corner) << c.x << "," << c.y;
}

TEST_F(MaximizerModelTest, StandardLayoutsOn1920By1080) {
  const struct {
    int button;
    bool horizontal;
    std::vector<Rect> regions;
    int32_t gameWidth, gameHeight;
  } cases[] = {
      {IDC_MAX_PRESET_1, false, {{0, 0, 1920, 1080}}, 960, 540},
      {IDC_MAX_PRESET_PIP, false, {{0, 0, 1920, 1080}, {1200, 675, 1680, 945}}, 960, 540},
      {IDC_MAX_PRESET_3, false, {{0, 0, 1280, 1080}, {1280, 0, 1920, 540}, {1280, 540, 1920, 1080}}, 640, 540},
      {IDC_MAX_PRESET_3, true, {{0, 0, 1920, 720}, {0, 720, 960, 1080}, {960, 720, 1920, 1080}}, 960, 360},
      // The quarters run the game at W / 2 x H / 2.
      {IDC_MAX_PRESET_2X2, false, {{0, 0, 960, 540}, {0, 540, 960, 1080}, {960, 0, 1920, 540}, {960, 540, 1920, 1080}},
       960, 540},
      {IDC_MAX_PRESET_5, false,
       {{0, 0, 1536, 1080}, {1536, 0, 1920, 270}, {1536, 270, 1920, 540}, {1536, 540, 1920, 810},
        {1536, 810, 1920, 1080}},
       768, 540},
  };
  for (const auto& c : cases) {
    MaximizerPanelModel& m = make();
    m.form().collectChecked(IDC_MAX_HORIZONTAL, c.horizontal);
    m.onCommand(IDC_MAX_HORIZONTAL, 0);
    m.form().collectChecked(c.button, true);
    m.onCommand(c.button, 0);
    EXPECT_EQ(rects(m), c.regions) << c.button << (c.horizontal ? " horizontal" : "");
    for (const RegionSpec& r : m.regions()) {
      EXPECT_EQ(r.gameWidth, c.gameWidth);
      EXPECT_EQ(r.gameHeight, c.gameHeight);
    }
    EXPECT_EQ(m.selected(), 0);
  }
  MaximizerPanelModel& m = make();
  m.preset(IDC_MAX_PRESET_PIP);
  EXPECT_EQ(m.regions()[1].alwaysOnTop, 1);
  EXPECT_EQ(m.regions()[0].alwaysOnTop, 0);
}

TEST_F(MaximizerModelTest, StandardLayoutsOn2560By1440) {
  MaximizerPanelModel& m = make({monitor(0, 0, 2560, 1440, "\\\\.\\DISPLAY1")});
  m.preset(IDC_MAX_PRESET_PIP);
  EXPECT_EQ(rects(m), (std::vector<Rect>{{0, 0, 2560, 1440}, {1600, 900, 2240, 1260}}));
  EXPECT_EQ(m.regions()[1].gameWidth, 1280);
  m.preset(IDC_MAX_PRESET_4);
  EXPECT_EQ(rects(m), (std::vector<Rect>{{0, 0, 1920, 1440}, {1920, 0, 2560, 480}, {1920, 480, 2560, 960},
                                         {1920, 960, 2560, 1440}}));
  m.form().collectChecked(IDC_MAX_HORIZONTAL, true);
  m.onCommand(IDC_MAX_HORIZONTAL, 0);
  m.preset(IDC_MAX_PRESET_2);
  EXPECT_EQ(rects(m), (std::vector<Rect>{{0, 0, 2560, 720}, {0, 720, 2560, 1440}}));
  EXPECT_EQ(m.regions()[1].gameHeight, 360);
}

TEST_F(MaximizerModelTest, ARegionIsMovedWithTheMouseAndStopsAtTheMonitorsEdge) {
  MaximizerPanelModel& m = make();
  m.form().collectChecked(IDC_MAX_SNAP, false);
  m.onCommand(IDC_MAX_SNAP, 0);
  click(m, IDC_MAX_RESET);
  click(m, IDC_MAX_ADD);
  EXPECT_EQ(rects(m), (std::vector<Rect>{{50, 50, 850, 650}}));
  drag(m, 400, 300, 600, 340);
  EXPECT_EQ(rects(m), (std::vector<Rect>{{250, 90, 1050, 690}}));
  EXPECT_FALSE(m.dragging());
  drag(m, 600, 300, 1900, 300);  // past the right edge: stops there, keeps its width
  EXPECT_EQ(rects(m), (std::vector<Rect>{{1120, 90, 1920, 690}}));
  EXPECT_EQ(m.form().text(IDC_MAX_POSITION), "1120,90");
  EXPECT_EQ(m.form().text(IDC_MAX_SIZE), "800,600");
}

TEST_F(MaximizerModelTest, ACornerDragResizesAndSnaps) {
  MaximizerPanelModel& m = make();
  click(m, IDC_MAX_RESET);
  click(m, IDC_MAX_ADD);
  drag(m, 850, 650, 1210, 790);  // the bottom-right corner: every edge snapped to eighths
  EXPECT_EQ(rects(m), (std::vector<Rect>{{0, 0, 1200, 810}}));
  drag(m, 10, 10, 140, 50);  // the top-left: 130 snaps up to 240, 40 down to 0
  EXPECT_EQ(rects(m), (std::vector<Rect>{{240, 0, 1200, 810}}));
  // Dragged by its middle past the bottom edge, and on beside the corner: still a move.
  drag(m, 700, 400, 700, 1300);
  EXPECT_EQ(rects(m), (std::vector<Rect>{{240, 270, 1200, 1079}}));
}

TEST_F(MaximizerModelTest, ClicksSelectDeleteAndToggleOnTop) {
  MaximizerPanelModel& m = make();
  m.preset(IDC_MAX_PRESET_3);
  clickAt(m, 1500, 800);
  EXPECT_EQ(m.selected(), 2);
  EXPECT_EQ(m.form().text(IDC_MAX_NAME), "region1.3");
  clickAt(m, 1500, 800, 1, 0x4);  // Ctrl + left click: the selected region on top
  EXPECT_EQ(m.regions()[2].alwaysOnTop, 1);
  EXPECT_TRUE(m.form().checked(IDC_MAX_ON_TOP));
  clickAt(m, 300, 300, 2, 0x1);  // Shift + right click: the one under the pointer
  EXPECT_EQ(m.regions()[0].alwaysOnTop, 1);
  EXPECT_EQ(m.form().text(IDC_MAX_NAME), "region1.3");  // the boxes stay with the selected one
  clickAt(m, 1500, 200);
  EXPECT_EQ(m.regions()[2].alwaysOnTop, 1);  // selecting another keeps the toggle
  clickAt(m, 1500, 200, 2);  // a right click deletes
  EXPECT_EQ(rects(m), (std::vector<Rect>{{0, 0, 1280, 1080}, {1280, 540, 1920, 1080}}));
  EXPECT_EQ(m.form().text(IDC_MAX_COUNT), "2 regions");
  EXPECT_EQ(m.selected(), -1);
}

TEST_F(MaximizerModelTest, PlusTwiceAddsTwoNamedRegionsAndTheCountFollows) {
  MaximizerPanelModel& m = make();
  EXPECT_EQ(m.form().text(IDC_MAX_COUNT), "1 region");
  click(m, IDC_MAX_RESET);
  EXPECT_EQ(m.form().text(IDC_MAX_COUNT), "0 regions");
  click(m, IDC_MAX_ADD);
  click(m, IDC_MAX_ADD);
  ASSERT_EQ(m.regions().size(), 2u);
  EXPECT_STREQ(m.regions()[0].name.c_str(), "region1.1");
  EXPECT_STREQ(m.regions()[1].name.c_str(), "region1.2");
  EXPECT_NE(m.regions()[0].number, m.regions()[1].number);
  EXPECT_EQ(m.regionNames(), (Lines{"region1.1", "region1.2"}));
}

TEST_F(MaximizerModelTest, TheBoxesChangeTheSelectedRegion) {
  MaximizerPanelModel& m = make();
  clickAt(m, 100, 100);
  ASSERT_EQ(m.selected(), 0);
  const struct {
    int id;
    const char* typed;
  } edits[] = {{IDC_MAX_SIZE, "640,480"}, {IDC_MAX_POSITION, "100,20"}, {IDC_MAX_NAME, "Main"},
               {IDC_MAX_RESOLUTION, "1-to-1"}};
  for (const auto& e : edits) {
    m.form().collectText(e.id, e.typed);
    m.onCommand(e.id, e.id == IDC_MAX_RESOLUTION ? 4 : 0x200);
  }
  const RegionSpec& r = m.regions()[0];
  EXPECT_EQ((Rect{r.left, r.top, r.right, r.bottom}), (Rect{100, 20, 740, 500}));
  EXPECT_STREQ(r.name.c_str(), "main");
  EXPECT_EQ(r.oneToOne, 1);
  EXPECT_EQ(r.gameWidth, 640);
  m.form().collectText(IDC_MAX_RESOLUTION, "huge");
  m.onCommand(IDC_MAX_RESOLUTION, 4);
  EXPECT_EQ(m.regions()[0].gameWidth, 800);
  EXPECT_EQ(m.form().text(IDC_MAX_RESOLUTION), "800x600");
  m.form().collectText(IDC_MAX_SIZE, "0,10");  // refused, shown as it was
  m.onCommand(IDC_MAX_SIZE, 0x200);
  EXPECT_EQ(m.form().text(IDC_MAX_SIZE), "640,480");
  m.form().collectText(IDC_MAX_NAME, "bob's");
  m.onCommand(IDC_MAX_NAME, 0x200);
  EXPECT_STREQ(m.regions()[0].name.c_str(), "main");
  EXPECT_EQ(m.form().takeNotices().size(), 2u);
}

TEST_F(MaximizerModelTest, TheResolutionBoxStartsAt800x600) {
  MaximizerPanelModel& m = make();
  EXPECT_EQ(m.form().text(IDC_MAX_RESOLUTION), "800x600");
  EXPECT_EQ(m.form().items(IDC_MAX_RESOLUTION).front(), "800x600");
}

TEST_F(MaximizerModelTest, ThePipBoxTakesAKeyWhenItIsLetGoAndDeleteTakesItAway) {
  MaximizerPanelModel& m = make();
  clickAt(m, 100, 100);
  // Ctrl, then F11: the key-downs take nothing; F11 let go with Ctrl held is the key.
  m.onKey(keyEvent(winval::VK_LCONTROL, Key::kLCtrl), IDC_MAX_PIP);
  m.onKey(keyEvent(0x7A, Key::kLCtrl), IDC_MAX_PIP);
  EXPECT_EQ(m.form().text(IDC_MAX_PIP), "");
  EXPECT_EQ(m.regions()[0].hasPipKey, 0);
  m.onKey(keyEvent(0x7A, Key::kLCtrl, winval::WM_KEYUP), IDC_MAX_PIP);
  m.onKey(keyEvent(winval::VK_LCONTROL, 0, winval::WM_KEYUP), IDC_MAX_PIP);
  EXPECT_EQ(m.form().text(IDC_MAX_PIP), "LCTRL+F11");
  EXPECT_EQ(m.regions()[0].hasPipKey, 1);
  // An Alt combination comes as system keys.
  m.onKey(keyEvent(0x7B, Key::kLAlt, winval::WM_SYSKEYUP), IDC_MAX_PIP);
  EXPECT_EQ(m.form().text(IDC_MAX_PIP), "LALT+F12");
  press(m, IDC_MAX_PIP, 0x7A, Key::kLCtrl);
  EXPECT_EQ(m.form().text(IDC_MAX_PIP), "LCTRL+F11");
  EXPECT_EQ(m.regions()[0].hasPipKey, 1);
  press(m, IDC_MAX_PIP, RawKeyEvent::kDelete);
  EXPECT_EQ(m.form().text(IDC_MAX_PIP), "");
  EXPECT_EQ(m.regions()[0].hasPipKey, 0);
}

TEST_F(MaximizerModelTest, ApplyHandsChangedRegionsToTheEngine) {
  MaximizerPanelModel& m = make();
  m.apply();
  EXPECT_EQ(engine_.lines(), Lines{});  // unchanged: the slots keep their windows
  m.preset(IDC_MAX_PRESET_2);
  m.form().collectChecked(IDC_MAX_ENABLE, false);
  m.apply();
  EXPECT_EQ(engine_.lines(), Lines{"regions 2"});
  EXPECT_EQ(settings.maximizerEnabled, 0);
}

TEST_F(MaximizerModelTest, MoreThan32RegionsAreRefused) {
  MaximizerPanelModel& m = make();
  for (int i = 0; i < 33; ++i) m.addRegion(i, i, 100, 100, 800, 600);
  EXPECT_EQ(m.validate().id, IDC_MAX_RESET);
  click(m, IDC_MAX_RESET);
  EXPECT_FALSE(m.validate());
}

TEST_F(MaximizerModelTest, LayoutsGoOutToAFileAndComeBack) {
  MaximizerPanelModel& m = make({monitor(0, 0, 1920, 1080, "\\\\.\\DISPLAY1"), monitor(1, 1920, 1280, 1024, "\\\\.\\DISPLAY2")});
  m.preset(IDC_MAX_PRESET_PIP);
  m.form().collectText(IDC_MAX_RESOLUTION, "1024x768");
  click(m, IDC_MAX_EXPORT);
  const auto request = m.takeFileRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_TRUE(request->save);
  const std::string path = dir_.file("two.max");
  m.onFileChosen(IDC_MAX_EXPORT, path);
  // The second region lives on a monitor this PC lacks: it comes back on the first.
  std::string text = read_bytes(path);
  text.replace(text.rfind("DISPLAY1"), 8, "DISPLAY9");
  write_bytes(path, text);
  MaximizerPanelModel& again = make();
  again.onFileChosen(IDC_MAX_IMPORT, path);
  EXPECT_EQ(rects(again), (std::vector<Rect>{{0, 0, 1920, 1080}, {1200, 675, 1680, 945}}));
  EXPECT_EQ(again.regions()[1].monitorId, 0);
  EXPECT_EQ(again.form().text(IDC_MAX_RESOLUTION), "1024x768");
  // A file without regions leaves the drawn ones.
  write_bytes(path, "nothing here\n");
  again.onFileChosen(IDC_MAX_IMPORT, path);
  EXPECT_EQ(again.regions().size(), 2u);
  EXPECT_EQ(again.form().takeNotices().size(), 1u);
}

TEST_F(MaximizerModelTest, RegionsOfOtherMonitorsStayWhenOneIsReset) {
  MaximizerPanelModel& m = make({monitor(0, 0, 1920, 1080, "\\\\.\\DISPLAY1"), monitor(1, 1920, 1280, 1024, "\\\\.\\DISPLAY2")});
  m.preset(IDC_MAX_PRESET_2);
  m.form().collectText(IDC_MAX_MONITOR, "\\\\.\\DISPLAY2");
  m.onCommand(IDC_MAX_MONITOR, 1);
  EXPECT_EQ(m.monitorWidth(), 1280);
  m.preset(IDC_MAX_PRESET_1);
  ASSERT_EQ(m.regions().size(), 3u);
  EXPECT_EQ(m.regions()[2].monitorId, 1);
  EXPECT_STREQ(m.regions()[2].name.c_str(), "region2.1");
  EXPECT_EQ(m.picture().boxes.size(), 1u);  // the preview shows this monitor's own
}

}  // namespace
