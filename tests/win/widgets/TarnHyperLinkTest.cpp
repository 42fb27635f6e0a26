// A hyperlink driven with the mouse: underlined in the status bar's font, blue, in
// the highlight colour with the hand cursor while the pointer is over it, opening
// its address when clicked and purple afterwards; when nothing opens the address,
// a message box says why in the system's words (the pixels are read from the screen).
#include "widgets/win32/TarnHyperLink.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/win32/SyntheticUser.h"
#include "tests/support/win32/WindowTestKit.h"

namespace {

// How many pixels of a colour the screen shows over a window.
size_t pixelsOf(HWND w, COLORREF colour) {
  RECT r;
  GetWindowRect(w, &r);
  HDC screen = GetDC(nullptr);
  size_t n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) n += GetPixel(screen, x, y) == colour;
  }
  ReleaseDC(nullptr, screen);
  return n;
}

std::string textOf(HWND w) {
  char text[512] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// The message box's text (its static control).
std::string messageOf(HWND box) {
  std::string text;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char name[32] = {};
    GetClassNameA(c, name, sizeof name);
    if (lstrcmpiA(name, "Static") == 0 && GetWindowTextLengthA(c) > 10) text = textOf(c);
  }
  return text;
}

class TarnHyperLinkTest : public ::testing::Test {
 protected:
  TarnHyperLinkTest() {
    parent_ = CreateWindowExA(WS_EX_TOPMOST, "#32770", "links", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 400, 160,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    label_ = CreateWindowExA(0, "STATIC", "http://home.test/guide", WS_CHILD | WS_VISIBLE | SS_LEFT, 20, 20, 300, 24,
                             parent_, nullptr, GetModuleHandleA(nullptr), nullptr);
    other_ = CreateWindowExA(0, "STATIC", "elsewhere", WS_CHILD | WS_VISIBLE | SS_LEFT, 20, 80, 300, 24, parent_,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  ~TarnHyperLinkTest() override {
    DestroyWindow(parent_);
    window_test::pumpMessages();
  }
  POINT middleOf(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return POINT{r.left + 30, (r.top + r.bottom) / 2};
  }

  HWND parent_, label_, other_;
  SyntheticUser user_;
};

TEST_F(TarnHyperLinkTest, ItLooksLikeALinkAndOpensItsAddressWhenClicked) {
  TarnHyperLink link;
  ASSERT_TRUE(link.attach(label_));
  EXPECT_EQ(link.address(), "http://home.test/guide") << "its text, as no address was given";
  EXPECT_NE(GetWindowLongA(label_, GWL_STYLE) & SS_NOTIFY, 0);
  LOGFONTA shown = {};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(label_, WM_GETFONT, 0, 0)), sizeof shown, &shown);
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  EXPECT_TRUE(shown.lfUnderline);
  EXPECT_STREQ(shown.lfFaceName, metrics.lfStatusFont.lfFaceName);
  std::vector<std::string> opened;
  link.system.shellOpen = [&](const std::string& address) {
    opened.push_back(address);
    return 42;
  };
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  HCURSOR cursorOver = nullptr;
  const bool done = user_.act([&](SyntheticUser& u) {
    u.moveTo(middleOf(other_));
    u.waitFor([&] { return pixelsOf(label_, TarnHyperLink::kUnvisited) > 20; }, "the link in blue");
    u.moveTo(middleOf(label_));
    u.waitFor([&] { return link.hovered() && pixelsOf(label_, highlight) > 20; }, "the link in the highlight colour");
    CURSORINFO info = {};
    info.cbSize = sizeof info;
    u.waitFor([&] { return GetCursorInfo(&info) && (cursorOver = info.hCursor) == LoadCursor(nullptr, IDC_HAND); },
              "the hand cursor");
    u.click(middleOf(label_));
    u.waitFor([&] { return !opened.empty(); }, "the address opened");
    u.moveTo(middleOf(other_));
    u.waitFor([&] { return !link.hovered() && pixelsOf(label_, TarnHyperLink::kVisited) > 20; },
              "the visited link in purple");
  });
  ASSERT_TRUE(done) << user_.what();
  EXPECT_EQ(opened, std::vector<std::string>{"http://home.test/guide"});
  EXPECT_TRUE(link.visited());
  EXPECT_EQ(GetCapture(), nullptr) << "the mouse is let go once the pointer left";
}

// Neither the shell nor a program for ".htm" files opens it: a message box says why.
TEST_F(TarnHyperLinkTest, WhenNothingOpensTheAddressAMessageSaysWhy) {
  TarnHyperLink link;
  ASSERT_TRUE(link.attach(label_, "C:\\nowhere\\userguide.html"));
  std::vector<std::string> ran;
  link.system.shellOpen = [](const std::string&) { return 2; };
  link.system.htmCommand = [] { return std::string("\"C:\\browser.exe\" \"%1\""); };
  link.system.run = [&](const std::string& line) {
    ran.push_back(line);
    return 2;
  };
  std::string said;
  const bool done = user_.act([&](SyntheticUser& u) {
    u.click(middleOf(label_));
    HWND box = nullptr;
    if (!u.waitFor([&] { return (box = FindWindowA("#32770", "vantrell")) && IsWindowVisible(box); },
                   "the message box")) {
      return;
    }
    said = messageOf(box);
    u.key(VK_RETURN);
    u.waitFor([&] { return !IsWindow(box); }, "the message box to close");
  });
  ASSERT_TRUE(done) << user_.what();
  EXPECT_EQ(ran, std::vector<std::string>{"\"C:\\browser.exe\" C:\\nowhere\\userguide.html"});
  std::string expected = "Unable to open hyperlink:\n\nThe specified file was not found.";
  // The box may show its line ends as they were given or as "\r\n".
  std::string shown;
  for (char c : said) {
    if (c != '\r') shown += c;
  }
  EXPECT_EQ(shown, expected);
}

}  // namespace
