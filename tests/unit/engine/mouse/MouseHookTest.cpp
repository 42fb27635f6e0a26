// When the engine has its mouse hook: each mouse feature is a reason for it, "no
// mouse support" outweighs them all, and a hook asked for on a thread without a
// message loop is installed by the main window on its thread.
#include <gtest/gtest.h>

#include <thread>

#include "engine/settings/Settings.h"
#include "foundation/MsgArgs.h"
#include "tests/support/MouseFixture.h"

namespace {

using namespace winval;

class MouseHookTest : public MouseFixture {
 protected:
  MouseHookTest() { mouse().removeHook(); }
  bool hooked() { return mouse().capture().hookInstalled(); }
};

TEST_F(MouseHookTest, EveryMouseFeatureIsAReasonForTheHook) {
  using Switch = std::function<void(bool)>;
  EngineModes& m = core().modes();
  struct Case {
    const char* what;
    Switch set;
  };
  int dummy = 0;
  const Case cases[] = {
      {"a settings dialog open", [&](bool on) { m.setupOpen = on; }},
      {"click passing", [&](bool on) { m.clickPassing = on; }},
      {"mouse cloning", [&](bool on) { m.mouseCloning = on; }},
      {"mouse echo", [&](bool on) { m.mouseEcho = on; }},
      {"focus follows the mouse", [&](bool on) { m.focusFollowsMouse = on; }},
      {"a mouse map", [&](bool on) {
         if (on) core().settings().mouseMap.insert(Key(VK_MBUTTON, 0, 0), Key('1', 0, 0));
         else core().settings().mouseMap.erase(Key(VK_MBUTTON, 0, 0));
       }},
      {"a panel capturing buttons", [&](bool on) {
         if (on) mouse().rawMouseNotification().add_node(&dummy, [](void*, void*, MsgArgs*) { return 0; });
         else delete mouse().rawMouseNotification().remove_by_target(&dummy);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mouse().updateHook();
    EXPECT_FALSE(hooked());
    c.set(true);
    mouse().updateHook();
    EXPECT_TRUE(hooked());
    core().settings().noMouseSupport = 1;
    mouse().updateHook();
    EXPECT_FALSE(hooked()) << "no mouse support";
    core().settings().noMouseSupport = 0;
    c.set(false);
  }
}

TEST_F(MouseHookTest, AnotherThreadHasTheMainWindowInstallTheHook) {
  core().modes().focusFollowsMouse = true;
  std::thread other([&] { core().updateMouseHook(); });
  other.join();
  EXPECT_FALSE(hooked()) << "the input thread runs no message loop";
  EXPECT_EQ(mainWindow_.lines(), std::vector<std::string>{"request 2 "});
  core().updateMouseHook();  // what the main window does on its thread
  EXPECT_TRUE(hooked());
  core().modes().focusFollowsMouse = false;
  std::thread remover([&] { core().updateMouseHook(); });
  remover.join();
  EXPECT_FALSE(hooked()) << "any thread may take it away";
}

TEST_F(MouseHookTest, AHookTheSystemTookAwayIsPutBack) {
  core().modes().focusFollowsMouse = true;
  mouse().updateHook();
  ASSERT_TRUE(hooked());
  desktop_.remove_hooks_silently();
  EXPECT_EQ(desktop_.feed_mouse(WM_MOUSEMOVE, MouseHookRecord{10, 10, 0, 0, system_.now}), 0);
  mouse().reinstallHook();
  EXPECT_TRUE(hooked());
  EXPECT_EQ(desktop_.feed_mouse(WM_MOUSEMOVE, MouseHookRecord{12, 10, 0, 0, system_.now}), 1);
  EXPECT_TRUE(mouse().hasQueued()) << "the new hook queues again";

  core().modes().focusFollowsMouse = false;
  mouse().updateHook();
  mouse().reinstallHook();
  EXPECT_FALSE(hooked()) << "a hook nobody wants is not put back";
}

TEST_F(MouseHookTest, WithoutAMainWindowTheHookIsInstalledWhereAsked) {
  core().setMainWindow(nullptr);
  core().modes().clickPassing = true;
  std::thread other([&] { core().updateMouseHook(); });
  other.join();
  EXPECT_TRUE(hooked());
}

TEST_F(MouseHookTest, MouseTogglesUpdateTheHookAndTheStatusLine) {
  core().settings().toggleFfm = Key(VK_F1 + 8, 0, 0);
  const WindowHandle w = game("a");
  desktop_.set_foreground(w);
  stroke(VK_F1 + 8);
  EXPECT_TRUE(core().modes().focusFollowsMouse);
  EXPECT_TRUE(hooked());
  EXPECT_STREQ(core().texts().statusText.c_str(), "focus-follows-mouse: ON");
}

}  // namespace
