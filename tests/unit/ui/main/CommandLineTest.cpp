// The command line's decisions: named commands, peer addresses with and without a
// port, programs, empty and hostile texts.

#include <gtest/gtest.h>

#include "ui/main/CommandLine.h"

namespace {

using Kind = CommandLine::Step::Kind;

CommandLine::Plan plan(const std::string& text) {
  return CommandLine::plan(text, [](const std::string& name) { return name == "wow1" || name == "wow2"; });
}

TEST(CommandLineTest, EachPieceIsACommandAPeerOrAProgram) {
  struct Case {
    const char* text;
    std::vector<CommandLine::Step> steps;
    bool unknown;
  };
  const Case cases[] = {
      {"WOW1", {{Kind::kQueueCommand, "wow1"}}, false},
      {"wow1;wow2", {{Kind::kQueueCommand, "wow1"}, {Kind::kQueueCommand, "wow2"}}, false},
      {"127.0.0.1:1420", {{Kind::kConnect, "127.0.0.1:1420"}}, false},
      {"10.0.0.1", {}, true},  // no port: unknown, and the engine's connect takes it whole
      {"c:\\games\\wow.exe", {{Kind::kLaunch, "c:\\games\\wow.exe"}}, false},
      {"peerhost:1320", {{Kind::kLaunch, "peerhost:1320"}}, false},  // not a dotted address: a program
      {"wow1;nonsense", {{Kind::kQueueCommand, "wow1"}}, false},
      {"", {}, true},
      {"nonsense", {}, true},
      {"127.0.0.1:notaport", {}, true},
      {"127.0.0.1:99999", {}, true},
      {"127.0.0.1:", {}, true},
      {"%s%n%x;%s:%d", {{Kind::kLaunch, "%s:%d"}}, false},
      {";;;", {}, true},
  };
  for (const Case& c : cases) {
    const CommandLine::Plan p = plan(c.text);
    EXPECT_FALSE(p.aborted) << c.text;
    EXPECT_EQ(p.steps, c.steps) << c.text;
    EXPECT_EQ(p.unknown, c.unknown) << c.text;
  }
}

TEST(CommandLineTest, APieceOver128CharactersStopsTheWholeLine) {
  const std::string piece128(128, 'a'), piece129(129, 'a');
  EXPECT_FALSE(plan("wow1;" + piece128).aborted);
  const CommandLine::Plan p = plan("wow1;" + piece129 + ";wow2");
  EXPECT_TRUE(p.aborted);
  EXPECT_TRUE(p.steps.empty());
  EXPECT_FALSE(p.unknown);
}

TEST(CommandLineTest, TheLoweredTextIsWhatTheEngineIsOffered) {
  EXPECT_EQ(plan("10.0.0.1").lowered, "10.0.0.1");
  EXPECT_EQ(plan("Hello").lowered, "hello");
  std::string many;
  for (int i = 0; i < 200; ++i) many += "x;";
  EXPECT_EQ(plan(many).lowered.size(), CommandLine::kMaxText);
}

}  // namespace
