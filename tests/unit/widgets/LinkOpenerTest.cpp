// A hyperlink's click without a window: the shell first, then the program ".htm"
// files open with, then the user told why in the system's words.
#include "widgets/LinkOpener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(LinkOpener, TheAssociationsCommandIsCutAtItsPlaceholder) {
  struct Case {
    const char* association;
    const char* address;
    const char* line;
  } cases[] = {
      {"\"C:\\b\\browser.exe\" -nohome \"%1\"", "http://x.test/", "\"C:\\b\\browser.exe\" -nohome http://x.test/"},
      {"C:\\b\\browser.exe %1", "http://x.test/", "C:\\b\\browser.exe http://x.test/"},
      {"C:\\b\\browser.exe", "http://x.test/", "C:\\b\\browser.exe http://x.test/"},
      {"C:\\b\\browser.exe \"%1\" -new", "C:\\Program Files\\v\\userguide.html",
       "C:\\b\\browser.exe \"C:\\Program Files\\v\\userguide.html\""},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkOpener::commandFor(c.association, c.address), c.line) << c.association;
}

TEST(LinkOpener, EveryCodeHasItsReason) {
  EXPECT_EQ(LinkOpener::reason(0), "The operating system is out\nof memory or resources.");
  EXPECT_EQ(LinkOpener::reason(2), "The specified file was not found.");
  EXPECT_EQ(LinkOpener::reason(26), "A sharing violation occurred. ");
  EXPECT_EQ(LinkOpener::reason(31), "There is no application associated\nwith the given filename extension.");
  EXPECT_EQ(LinkOpener::reason(32), "The specified dynamic-link library was not found.");
  EXPECT_EQ(LinkOpener::reason(4), "Unknown Error (4) occurred.");
  EXPECT_EQ(LinkOpener::reason(-1), "Unknown Error (-1) occurred.");
}

TEST(LinkOpener, TheShellFirstThenTheHtmProgramThenTheReason) {
  struct Case {
    const char* name;
    int shell;
    const char* association;
    int run;
    bool opened;
    const char* message;
    std::vector<std::string> calls;
  } cases[] = {
      {"the shell opens it", 42, "b.exe \"%1\"", 33, true, "", {"shell a.html"}},
      {"the shell fails, the program opens it", 2, "b.exe \"%1\"", 33, true, "", {"shell a.html", "run b.exe a.html"}},
      {"both fail: the program's reason", 2, "b.exe \"%1\"", 3, false,
       "Unable to open hyperlink:\n\nThe specified path was not found.", {"shell a.html", "run b.exe a.html"}},
      {"no association: the shell's reason", 31, "", 0, false,
       "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename extension.",
       {"shell a.html"}},
      {"32 is a failure of the shell", 32, "", 0, false,
       "Unable to open hyperlink:\n\nThe specified dynamic-link library was not found.", {"shell a.html"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    LinkOpener::System system;
    system.shellOpen = [&](const std::string& a) {
      calls.push_back("shell " + a);
      return c.shell;
    };
    system.htmCommand = [&] { return std::string(c.association); };
    system.run = [&](const std::string& line) {
      calls.push_back("run " + line);
      return c.run;
    };
    const LinkOpener::Outcome out = LinkOpener::open("a.html", system);
    EXPECT_EQ(out.opened, c.opened) << c.name;
    EXPECT_EQ(out.message, c.message) << c.name;
    EXPECT_EQ(calls, c.calls) << c.name;
  }
}

}  // namespace
