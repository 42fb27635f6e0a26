// The tray icon's decisions: notifications in both forms, duplicate popups, the
// popup's size and place, and the row under the pointer.

#include <gtest/gtest.h>

#include "ui/main/TrayPopupModel.h"

namespace {

using Action = TrayPopupModel::Action;

TEST(TrayPopupModelTest, NotificationsInBothForms) {
  struct Case {
    uint32_t wparam, lparam;
    Action action;
  };
  const uint32_t v4 = 139u << 16;
  const Case cases[] = {
      {(200u << 16) | 100u, v4 | 0x7B, Action::kPopupAtAnchor},   // version 4: context menu at the anchor
      {139, 0x205, Action::kPopupAtCursor},                        // old form: right button up
      {139, 0x7B, Action::kPopupAtCursor},
      {139, 0x203, Action::kBringToFront},                         // double-click, old form
      {0, v4 | 0x203, Action::kBringToFront},                      // and version 4
      {(5u << 16) | 139u, 0x205, Action::kPopupAtCursor},          // the id in the low 16 bits
      {140, 0x205, Action::kIgnored},                              // another icon
      {0, 517, Action::kIgnored},
      {139, 0x200, Action::kUnhandled},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrayPopupModel::decode(c.wparam, c.lparam).action, c.action) << c.wparam << " " << c.lparam;
  }
  const TrayPopupModel::Notice anchored = TrayPopupModel::decode((200u << 16) | 100u, v4 | 0x7B);
  EXPECT_EQ(anchored.x, 100);
  EXPECT_EQ(anchored.y, 200);
}

TEST(TrayPopupModelTest, TwoClicksWithin150MsOpenOnePopup) {
  TrayPopupModel model;
  EXPECT_TRUE(model.mayOpen(1000));
  EXPECT_FALSE(model.mayOpen(1100));
  EXPECT_TRUE(model.mayOpen(1150));
  EXPECT_TRUE(model.mayOpen(0xFFFFFFF0u));  // the millisecond clock wraps
  EXPECT_FALSE(model.mayOpen(0x20));
}

TEST(TrayPopupModelTest, ThePopupFitsTheWorkArea) {
  const KaRect area{0, 0, 1280, 990};
  // "Reset vantrell position" is the longest row: 23 characters.
  const TrayPopupModel::Geometry g = TrayPopupModel::layout(8, 16, 1270, 1000, area, 16);
  EXPECT_EQ(g.window.right - g.window.left, 8 * 27);
  EXPECT_EQ(g.window.bottom - g.window.top, 6 * 16 + 48);
  EXPECT_EQ(g.window.right, 1270 + 8);  // x + half the icon; inside the area
  EXPECT_EQ(g.window.bottom, 989);
  EXPECT_EQ(g.rowHeight, 24);
  EXPECT_EQ(g.indent, 16);
  const TrayPopupModel::Geometry left = TrayPopupModel::layout(8, 16, 10, 500, area, 16);
  EXPECT_EQ(left.window.left, 0);  // never left of the area
  const TrayPopupModel::Geometry right = TrayPopupModel::layout(8, 16, 1400, 500, area, 16);
  EXPECT_EQ(right.window.right, 1280);
}

TEST(TrayPopupModelTest, TheMessageOfTheDaysRowSaysWhenNoAddressIsSet) {
  EXPECT_STREQ(TrayPopupModel::rowText(1, true), "Message of the day");
  EXPECT_STREQ(TrayPopupModel::rowText(1, false), "Message of the day: no address set");
  for (int row : {0, 2, 3, 4, 5}) EXPECT_STREQ(TrayPopupModel::rowText(row, false), TrayPopupModel::kRowTable[row].text);
  EXPECT_STREQ(TrayPopupModel::rowText(6, true), "");
  EXPECT_STREQ(TrayPopupModel::rowText(-1, true), "");
  // The popup is wide enough for the longer text: 34 characters.
  const TrayPopupModel::Geometry g = TrayPopupModel::layout(8, 16, 1270, 1000, KaRect{0, 0, 1280, 990}, 16, false);
  EXPECT_EQ(g.window.right - g.window.left, 8 * 38);
}

TEST(TrayPopupModelTest, TheRowUnderThePointer) {
  EXPECT_EQ(TrayPopupModel::rowAt(0, 24), 0);
  EXPECT_EQ(TrayPopupModel::rowAt(23, 24), 0);
  EXPECT_EQ(TrayPopupModel::rowAt(24 * 5 + 3, 24), 5);
  EXPECT_EQ(TrayPopupModel::rowAt(24 * 6, 24), -1);  // below the sixth row: none
  EXPECT_EQ(TrayPopupModel::rowAt(-1, 24), -1);
  EXPECT_STREQ(TrayPopupModel::kRowTable[5].text, "Exit");
  EXPECT_EQ(TrayPopupModel::kRowTable[5].command, 32790);
}

}  // namespace
