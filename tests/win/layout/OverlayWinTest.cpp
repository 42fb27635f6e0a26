// The overlay as the screen shows it: over a white window, the box is black and its
// text is in the settings' colour, black and white included (the pixels are read
// back from the screen). The screenshots of the black box with black and with white
// text are kept as tests/win/artifacts/overlay-black-text.bmp and
// overlay-white-text.bmp in the build tree.
#include "layout/win32/Overlay.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/EngineModes.h"
#include "engine/settings/Settings.h"
#include "platform/win32/Win32Platform.h"
#include "tests/support/win32/WindowTestKit.h"

namespace {

// What the screen shows in a rectangle, as 0xRRGGBB values row by row.
struct Capture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  size_t count(uint32_t colour) const {
    size_t n = 0;
    for (uint32_t p : pixels) n += p == colour;
    return n;
  }
};

Capture capture(const RECT& r) {
  Capture c;
  c.width = r.right - r.left;
  c.height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = c.width;
  info.bmiHeader.biHeight = -c.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, c.width, c.height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  c.pixels.assign(p, p + static_cast<size_t>(c.width) * c.height);
  for (uint32_t& v : c.pixels) v &= 0xFFFFFF;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return c;
}

// The capture as a 32-bit BMP file.
void save(const Capture& c, const std::string& path) {
  BITMAPINFOHEADER head = {};
  head.biSize = sizeof head;
  head.biWidth = c.width;
  head.biHeight = -c.height;
  head.biPlanes = 1;
  head.biBitCount = 32;
  const DWORD bytes = static_cast<DWORD>(c.pixels.size() * 4);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof head;
  file.bfSize = file.bfOffBits + bytes;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(&file, sizeof file, 1, f);
  std::fwrite(&head, sizeof head, 1, f);
  std::fwrite(c.pixels.data(), 4, c.pixels.size(), f);
  std::fclose(f);
}

std::string artifacts() {
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string folder(self);
  folder.resize(folder.find_last_of('\\'));
  folder += "\\artifacts";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// A white window under the overlay: whatever of the overlay let it through would show white.
HWND backdrop(const RECT& under) {
  static const char* kClass = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "OverlayTestBackdrop";
    RegisterClassA(&wc);
    return "OverlayTestBackdrop";
  }();
  return CreateWindowExA(0, kClass, "backdrop", WS_POPUP | WS_VISIBLE, under.left - 40, under.top - 40,
                         under.right - under.left + 80, under.bottom - under.top + 80, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

class OverlayWinTest : public ::testing::Test {
 protected:
  OverlayWinTest() : settings_(machine_.platform) {
    settings_.enableOverlays = 1;
    settings_.fontName = "tahoma";
    settings_.fontSize = 30;
    settings_.overlayMessage = "MUTE";
    modes_.overrideOn = true;
  }

  Win32Platform machine_;
  Settings settings_;
  EngineModes modes_;
};

TEST_F(OverlayWinTest, ABlackBoxWithTextOfAnyColourShowsOverTheGame) {
  Overlay overlay(settings_, modes_);
  overlay.create();
  ASSERT_NE(overlay.window(), nullptr);
  RECT r;
  GetWindowRect(overlay.window(), &r);
  HWND under = backdrop(r);
  ASSERT_NE(under, nullptr);
  window_test::pumpMessages();
  const struct Case {
    const char* name;
    int red, green, blue;
    const char* screenshot;  // kept as this file, or none
  } cases[] = {
      {"black text", 0, 0, 0, "overlay-black-text.bmp"},
      {"white text", 255, 255, 255, "overlay-white-text.bmp"},
      {"the default green", 0, 200, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_.fontRed = c.red, settings_.fontGreen = c.green, settings_.fontBlue = c.blue;
    const uint32_t text = (static_cast<uint32_t>(c.red) << 16) | (c.green << 8) | c.blue;
    overlay.update();
    // The box's frame is black all round, and the text's colour shows inside it.
    auto shows = [&](const Capture& now) {
      for (int x = 0; x < now.width; ++x) {
        if (now.at(x, 0) != 0 || now.at(x, now.height - 1) != 0) return false;
      }
      for (int y = 0; y < now.height; ++y) {
        if (now.at(0, y) != 0 || now.at(now.width - 1, y) != 0) return false;
      }
      return text == 0 ? now.count(0) == now.pixels.size() : now.count(text) > 0;
    };
    Capture shown;
    window_test::pumpUntil([&] {
      shown = capture(r);
      return IsWindowVisible(overlay.window()) && shows(shown);
    });
    ASSERT_TRUE(IsWindowVisible(overlay.window()));
    if (text != 0xFFFFFF) {
      EXPECT_EQ(shown.count(0xFFFFFF), 0u) << "the white window below shows through";
    }
    EXPECT_GT(shown.count(0), shown.pixels.size() / 2) << "the box is black";
    if (text != 0) {
      EXPECT_GT(shown.count(text), 50u) << "the text shows in its colour";
      EXPECT_EQ(shown.count(0) + shown.count(text), shown.pixels.size()) << "nothing but the box and the text";
    }
    EXPECT_TRUE(shows(shown));
    if (c.screenshot) save(shown, artifacts() + "\\" + c.screenshot);
  }
  DestroyWindow(under);
}

}  // namespace
