// A dialog panel from a dialog resource binds values both ways: its controls show
// the values and follow every change, also one made on another thread, and what the
// user types or picks goes back into the values when the control is left; a number
// the value cannot take gives way to the value it kept.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "foundation/KaNumeric.h"
#include "foundation/KaString.h"
#include "tests/support/win32/SyntheticUser.h"
#include "tests/support/win32/WindowTestKit.h"
#include "tests/win/widgets/KaDialogPanelTest.h"
#include "widgets/win32/KaDialogPanel.h"

namespace {

using window_test::pumpUntil;

class TestPanel : public KaDialogPanel {
 public:
  TestPanel() : KaDialogPanel(IDD_PANEL) {}

  KaString name{"alpha"};
  KaNumeric<int, FmtLong> port{1320};
  KaString level{"low"};
  KaString label{"ready"};
  int built = 0, tornDown = 0;

 protected:
  void build() override {
    ++built;
    HWND box = GetDlgItem(handle(), IDC_LEVEL);
    for (const char* item : {"low", "middle", "high"}) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SendMessageA(box, CB_SETCURSEL, 0, 0);
    bind(&name, IDC_NAME);
    bind(&port, IDC_PORT);
    bind(&level, IDC_LEVEL);
    bind(&label, IDC_LABEL);
  }
  void teardown() override {
    ++tornDown;
    unbind(&name, IDC_NAME);
    unbind(&port, IDC_PORT);
    unbind(&level, IDC_LEVEL);
    unbind(&label, IDC_LABEL);
  }
};

class KaDialogPanelTest : public ::testing::Test {
 protected:
  KaDialogPanelTest() {
    window = panel.create(nullptr);
    if (!window) return;
    SetWindowPos(window, HWND_TOPMOST, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    SetForegroundWindow(window);
    UpdateWindow(window);
  }

  std::string text(int id) const {
    char buffer[256] = {};
    GetDlgItemTextA(window, id, buffer, sizeof buffer);
    return buffer;
  }
  POINT middleOf(int id) const {
    RECT r;
    GetWindowRect(GetDlgItem(window, id), &r);
    return SyntheticUser::middle(r);
  }
  // Clicks into the control, selects its text, types over it and leaves it with Tab.
  bool typeInto(int id, const std::string& typed) {
    return user.act(
        [&](SyntheticUser& u) {
          u.click(middleOf(id));
          if (!u.waitFor([&] { return u.focus() == GetDlgItem(window, id); }, "the box to have the focus")) return;
          u.key(VK_HOME);
          u.chord(VK_SHIFT, VK_END);
          u.type(typed);
          u.key(VK_TAB);
          u.waitFor([&] { return u.focus() != GetDlgItem(window, id); }, "the box to be left");
        },
        window);
  }

  TestPanel panel;
  HWND window = nullptr;
  SyntheticUser user;
};

TEST_F(KaDialogPanelTest, ControlsShowTheValuesAndFollowTheirChanges) {
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(panel.built, 1);
  EXPECT_EQ(text(IDC_NAME), "alpha");
  EXPECT_EQ(text(IDC_PORT), "1320");
  EXPECT_EQ(text(IDC_LEVEL), "low");
  EXPECT_EQ(text(IDC_LABEL), "ready");

  // Values change on an engine thread; the panel's own thread writes the controls.
  std::thread engine([&] {
    panel.label = "connected";
    panel.port = 1421;
    panel.level = "high";
  });
  engine.join();
  ASSERT_TRUE(pumpUntil([&] { return text(IDC_LABEL) == "connected" && text(IDC_PORT) == "1421"; }))
      << text(IDC_LABEL) << " " << text(IDC_PORT);
  EXPECT_EQ(text(IDC_LEVEL), "high");
  EXPECT_EQ(SendDlgItemMessageA(window, IDC_LEVEL, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(KaDialogPanelTest, WhatTheUserTypesGoesBackIntoTheValues) {
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(typeInto(IDC_NAME, "Gamma Ray")) << user.what();
  EXPECT_STREQ(panel.name.c_str(), "Gamma Ray");

  // A number as typed, then texts the number cannot take: the box shows the value again.
  const struct {
    const char* typed;
    int value;
    const char* shown;
  } cases[] = {
      {"1421", 1421, "1421"},
      {"port", 1421, "1421"},
      {"99999999999", 1421, "1421"},
      {"-7", -7, "-7"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(typeInto(IDC_PORT, c.typed)) << c.typed << ": " << user.what();
    EXPECT_EQ(panel.port.value(), c.value) << c.typed;
    EXPECT_TRUE(pumpUntil([&] { return text(IDC_PORT) == c.shown; })) << c.typed << " shows " << text(IDC_PORT);
  }
}

TEST_F(KaDialogPanelTest, WhatTheUserPicksGoesBackIntoTheValue) {
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(user.act(
      [&](SyntheticUser& u) {
        u.click(middleOf(IDC_NAME));
        u.key(VK_TAB);  // onto the drop-down list past the port
        u.key(VK_TAB);
        if (!u.waitFor([&] { return u.focus() == GetDlgItem(window, IDC_LEVEL); }, "the list to have the focus"))
          return;
        u.key(VK_DOWN);
      },
      window))
      << user.what();
  ASSERT_TRUE(pumpUntil([&] { return std::string(panel.level.c_str()) == "middle"; })) << panel.level.c_str();
}

TEST_F(KaDialogPanelTest, ClosingTearsTheBindingsDown) {
  ASSERT_NE(window, nullptr);
  panel.end(0);
  EXPECT_EQ(panel.tornDown, 1);
  EXPECT_EQ(panel.handle(), nullptr);
  // The values no longer reach the gone window.
  EXPECT_EQ(panel.name.changes().count(), 0u);
  panel.name = "after";
}

}  // namespace
