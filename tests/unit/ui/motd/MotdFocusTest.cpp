// Who has the keyboard around the message of the day: opened at start over a game it
// stays behind the game's keys, and closing by itself after the player clicked into
// it hands the foreground back to the game; opened from the tray it comes forward.
#include "ui/motd/MotdFocus.h"

#include <gtest/gtest.h>

namespace {

constexpr WindowHandle kGame = 0x1234, kMain = 0x5678;

TEST(MotdFocus, OpenedAtStartItTakesTheForegroundOnlyFromTheProgramItself) {
  struct Case {
    const char* name;
    bool automatic;
    WindowHandle foreground;
    bool ours;
    bool activate;
  } cases[] = {
      {"at start over a game", true, kGame, false, false},
      {"at start over the main window", true, kMain, true, true},
      {"at start with no foreground window", true, 0, false, true},
      {"from the tray over a game", false, kGame, false, true},
      {"from the tray over the main window", false, kMain, true, true},
  };
  for (const Case& c : cases) EXPECT_EQ(MotdFocus(c.automatic, c.foreground, c.ours).activate(), c.activate) << c.name;
}

TEST(MotdFocus, ClosingByItselfGivesTheForegroundBackToTheGameThatHadIt) {
  struct Case {
    const char* name;
    MotdFocus focus;
    bool active, openerThere;
    WindowHandle to;
  } cases[] = {
      {"clicked into, the game still there", MotdFocus(true, kGame, false), true, true, kGame},
      {"never clicked into: nothing to give back", MotdFocus(true, kGame, false), false, true, 0},
      {"the game has gone", MotdFocus(true, kGame, false), true, false, 0},
      {"opened over the main window: the system's way", MotdFocus(true, kMain, true), true, true, 0},
      {"opened from the tray", MotdFocus(false, kGame, false), true, true, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.focus.onOwnClose(c.active, c.openerThere), c.to) << c.name;
}

}  // namespace
