// The overlay's decisions: when a mode change shows or hides it, its fonts, and
// where each text goes for every combination of the four states.

#include <gtest/gtest.h>

#include "engine/EngineModes.h"
#include "engine/settings/Settings.h"
#include "layout/OverlayModel.h"
#include "tests/support/SimMachine.h"

namespace {

class OverlayModelTest : public ::testing::Test, protected SimMachine {
 protected:
  OverlayModelTest() : settings(platform_), model(settings, modes) {
    settings.applyDefaults();
    settings.enableOverlays = 1;
  }
  Settings settings;
  EngineModes modes;
  OverlayModel model;
};

TEST_F(OverlayModelTest, ShownWhileAModeIsOnHiddenAfterUnlessNeverClosed) {
  using V = OverlayModel::Visibility;
  EXPECT_EQ(model.decide(), V::kHide);
  modes.overrideOn = true;
  EXPECT_EQ(model.decide(), V::kShow);
  modes.overrideOn = false;
  modes.keymapsSuspended = true;
  EXPECT_EQ(model.decide(), V::kShow);
  modes.keymapsSuspended = false;
  settings.neverCloseOverlay = 1;
  EXPECT_EQ(model.decide(), V::kLeave);
  settings.enableOverlays = 0;
  modes.overrideOn = true;
  EXPECT_EQ(model.decide(), V::kLeave);  // overlays off: never shown
}

TEST_F(OverlayModelTest, EveryCombinationOfTheFourStatesPlacesItsTexts) {
  const KaRect client{0, 0, 337, 50};
  settings.overlayMessage = "QUIET";
  for (int bits = 0; bits < 16; ++bits) {
    const OverlayModel::States s{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    const std::vector<OverlayModel::Text> texts = model.layout(s, client);
    std::vector<std::string> got;
    for (const auto& t : texts) got.push_back(t.text);
    std::vector<std::string> want;
    if (s.dnp) want.push_back("dnp");
    if (s.keymaps) want.push_back("key");
    if (s.roundRobin) want.push_back("rr");
    if (s.override) want.push_back("QUIET");
    EXPECT_EQ(got, want) << bits;
    for (const auto& t : texts) {
      if (t.text == "key") {
        EXPECT_EQ(t.rect, (KaRect{5, 5, 332, 35}));
      }
      if (t.text == "dnp") {
        EXPECT_EQ(t.format, OverlayModel::kNoClip | OverlayModel::kSingleLine | OverlayModel::kBottom);
      }
      if (t.text == "rr") {
        EXPECT_NE(t.format & OverlayModel::kRight, 0u);
      }
      if (t.text == "dnp" || t.text == "rr") {
        EXPECT_EQ(t.rect, (KaRect{5, 15, 332, 45}));
      }
      if (t.text == "QUIET") {
        EXPECT_TRUE(t.big);
        EXPECT_EQ(t.rect, (KaRect{5, 5, 332, 45}));
        EXPECT_EQ(t.format, OverlayModel::kSingleLine | OverlayModel::kVCenter | OverlayModel::kCenter);
      } else {
        EXPECT_FALSE(t.big) << t.text;
      }
    }
  }
}

TEST_F(OverlayModelTest, AMessageWithoutTextFallsBackToMute) {
  settings.overlayMessage = "";
  const auto texts = model.layout({true, false, false, false}, KaRect{0, 0, 100, 40});
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "MUTE");
}

TEST_F(OverlayModelTest, FontSizes) {
  struct Case {
    int configured, big, small;
  };
  for (const Case& c : {Case{0, 30, 22}, Case{40, 40, 30}, Case{30, 30, 22}, Case{-5, 30, 22}, Case{9, 9, 6}}) {
    settings.fontSize = c.configured;
    EXPECT_EQ(model.bigFont(), (OverlayModel::Font{"tahoma", c.big, 800})) << c.configured;
    EXPECT_EQ(model.smallFont().size, c.small) << c.configured;
  }
  settings.fontName = "";
  EXPECT_EQ(model.bigFont().face, "tahoma");
}

TEST_F(OverlayModelTest, TextColourFromTheSettings) {
  settings.fontRed = 10, settings.fontGreen = 200, settings.fontBlue = 3;
  EXPECT_EQ(model.textColour(), 0x03C80Au);
}

}  // namespace
