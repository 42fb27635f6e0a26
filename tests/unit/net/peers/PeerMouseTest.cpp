// The mouse between two PCs over real UDP sockets on 127.0.0.1, each with the
// engine's own mouse: with click passing on, the pointer moving over a game window
// of the first PC moves the fake cursors of the second PC's windows to the same
// relative place, and a click there clicks each of them at that place.
#include <gtest/gtest.h>

#include "tests/support/PeerPc.h"

namespace {

using namespace winval;

class PeerMouseTest : public PeerTest {
 protected:
  static void place(Pc& pc, size_t i, KaRect r) {
    pc.desktop().set_window_pos(pc.windows()[i], 0, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                SWP_NOZORDER);
  }
  static std::string hex(WindowHandle w) {
    char text[32];
    std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(w));
    return text;
  }
  static std::vector<std::string> commands(Pc& pc) {
    std::vector<std::string> out;
    Command c;
    while (pc.core().commandQueue().try_pop_front(c)) out.push_back(c.name.c_str());
    return out;
  }
};

TEST_F(PeerMouseTest, ClickPassingCarriesThePointerAndTheClickToThePeersWindows) {
  Pc a(1), b(2);
  a.useEngineMouse();
  b.useEngineMouse();
  place(a, 0, KaRect{0, 0, 400, 300});
  place(b, 0, KaRect{0, 0, 800, 600});
  place(b, 1, KaRect{900, 0, 1100, 150});
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a) && knows(a, b));
  a.core().setClickPassing(true, true);
  ASSERT_TRUE(eventually([&] { return b.core().modes().clickPassing.load(); })) << "the peer switches along";
  commands(b);  // "@cursor.0" and the like, from before

  a.mouseEvent(WM_MOUSEMOVE, 100, 75);
  const uint32_t first = b.localIds()[0], second = b.localIds()[1];
  EXPECT_TRUE(eventually([&] {
    return b.cursors().saw("move " + std::to_string(first) + " 200,150") &&
           b.cursors().saw("move " + std::to_string(second) + " 950,37");
  })) << "the moves wait for the link's next flush";

  a.mouseEvent(WM_LBUTTONDOWN, 100, 75);
  a.mouseEvent(WM_LBUTTONUP, 100, 75);
  std::vector<std::string> got;
  ASSERT_TRUE(eventually([&] {
    for (const std::string& c : commands(b)) got.push_back(c);
    return got.size() >= 4;
  }));
  EXPECT_EQ(got, (std::vector<std::string>{
                     "@click." + hex(b.windows()[0]) + ".200.150.0", "@click." + hex(b.windows()[1]) + ".950.37.0",
                     "@click." + hex(b.windows()[0]) + ".200.150.1", "@click." + hex(b.windows()[1]) + ".950.37.1"}));
  EXPECT_TRUE(commands(a).empty()) << "nothing comes back";
}

}  // namespace
