// The game's configuration before a launch: the lines written and kept (tables of
// files before and after), the account list of sub accounts, when nothing is
// edited, and a write that fails leaving the old file byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/launch/WowConfig.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

namespace {

using Edit = WowConfig::Edit;

Edit windowed(int32_t resWidth, int32_t resHeight) {
  Edit e;
  e.windowed = true;
  e.width = 960, e.height = 1080;
  e.resolutionWidth = resWidth, e.resolutionHeight = resHeight;
  return e;
}

Edit account(const char* email, const char* list) {
  Edit e;
  e.useAccount = true;
  e.email = email;
  e.accountList = list;
  return e;
}

const char* const kOld =
    "SET gxResolution \"1920x1080\"\r\n"
    "SET gxWindow \"0\"\r\n"
    "SET accountName \"old@example.com\"\r\n"
    "\r\n"
    "SET accountList \"!x|\"\n"
    "SET maxFPS \"200\"\n"
    "SET maxFPSBk \"30\"\n"
    "SET realmName \"Stormrage\"\n"
    "SET gxWindowedMaximized \"1\"";

TEST(WowConfig, TheLinesWrittenAndKept) {
  Edit fps = windowed(1024, 768);
  fps.fpsForeground = 60, fps.fpsBackground = 15;
  Edit both = windowed(-1, -1);
  both.useAccount = true, both.email = "me@example.com", both.accountList = "a|!b|";
  const struct {
    const char* what;
    Edit edit;
    std::string after;
  } cases[] = {
      {"a region's resolution and window mode", windowed(1024, 768),
       "SET gxResolution \"1024x768\"\nSET gxWindow \"1\"\n"
       "SET accountName \"old@example.com\"\r\nSET accountList \"!x|\"\n"
       "SET realmName \"Stormrage\"\n"},
      {"no resolution: the game keeps its own, still windowed", windowed(-1, -1),
       "SET gxWindow \"1\"\nSET accountName \"old@example.com\"\r\nSET accountList \"!x|\"\n"
       "SET realmName \"Stormrage\"\n"},
      {"one number only is no resolution", windowed(1024, 0),
       "SET gxWindow \"1\"\nSET accountName \"old@example.com\"\r\nSET accountList \"!x|\"\n"
       "SET realmName \"Stormrage\"\n"},
      {"frame-rate limits", fps,
       "SET gxResolution \"1024x768\"\nSET gxWindow \"1\"\nSET maxFPS \"60\"\nSET maxFPSBk \"15\"\n"
       "SET accountName \"old@example.com\"\r\nSET accountList \"!x|\"\n"
       "SET realmName \"Stormrage\"\n"},
      {"an account without sub accounts: the window lines stay, maxFPS lines go",
       account("me@example.com", ""),
       "SET accountName \"me@example.com\"\n"
       "SET gxResolution \"1920x1080\"\r\nSET gxWindow \"0\"\r\nSET realmName \"Stormrage\"\n"
       "SET gxWindowedMaximized \"1\"\n"},
      {"an account with its list, windowed", both,
       "SET gxWindow \"1\"\nSET accountName \"me@example.com\"\nSET accountList \"a|!b|\"\n"
       "SET realmName \"Stormrage\"\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(WowConfig::rewrite(kOld, c.edit), c.after) << c.what;
  EXPECT_EQ(WowConfig::rewrite("", windowed(800, 600)), "SET gxResolution \"800x600\"\nSET gxWindow \"1\"\n");
}

// The lines a launch keeps end as the user's file ended them, so a second launch
// with the same command changes nothing more.
TEST(WowConfig, KeptLinesKeepTheirEndings) {
  Edit e = windowed(1024, 768);
  const struct {
    const char* what;
    std::string old;
    std::string after;
  } cases[] = {
      {"CR LF", "SET a \"1\"\r\nSET gxWindow \"0\"\r\nSET b \"2\"\r\n",
       "SET gxResolution \"1024x768\"\nSET gxWindow \"1\"\nSET a \"1\"\r\nSET b \"2\"\r\n"},
      {"CR CR LF", "SET a \"1\"\r\r\n", "SET gxResolution \"1024x768\"\nSET gxWindow \"1\"\nSET a \"1\"\r\r\n"},
      {"LF", "SET a \"1\"\nSET b \"2\"", "SET gxResolution \"1024x768\"\nSET gxWindow \"1\"\nSET a \"1\"\nSET b \"2\"\n"},
      {"a blank line of CRs is an empty line", "SET a \"1\"\r\n\r\r\n\r\nSET b \"2\"\n",
       "SET gxResolution \"1024x768\"\nSET gxWindow \"1\"\nSET a \"1\"\r\nSET b \"2\"\n"},
      {"a CR inside a line stays", "SET a \"x\ry\"\r\n",
       "SET gxResolution \"1024x768\"\nSET gxWindow \"1\"\nSET a \"x\ry\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string once = WowConfig::rewrite(c.old, e);
    EXPECT_EQ(once, c.after);
    EXPECT_EQ(WowConfig::rewrite(once, e), once) << "the next launch";
  }
}

TEST(WowConfig, WhenALaunchEditsNothing) {
  Edit tiny = windowed(800, 600);
  tiny.height = 9;
  const struct {
    const char* what;
    std::string folder;
    Edit edit;
    bool wanted;
  } cases[] = {
      {"windowed", "c:\\wow", windowed(800, 600), true},
      {"no folder", "", windowed(800, 600), false},
      {"a window of 9 pixels: the limits all the same", "c:\\wow", tiny, true},
      {"neither windowed nor an account: the maxFPS lines go all the same", "c:\\wow", Edit(), true},
      {"an account", "c:\\wow", account("me@example.com", ""), true},
  };
  for (const auto& c : cases) EXPECT_EQ(WowConfig::wanted(c.folder, c.edit), c.wanted) << c.what;
}

TEST(WowConfig, AWindowUnder10PixelsGetsNoWindowLines) {
  Edit tiny = windowed(800, 600);
  tiny.width = 9;
  tiny.fpsForeground = 30;
  EXPECT_EQ(WowConfig::rewrite(kOld, tiny),
            "SET maxFPS \"30\"\nSET gxResolution \"1920x1080\"\r\nSET gxWindow \"0\"\r\n"
            "SET accountName \"old@example.com\"\r\nSET accountList \"!x|\"\n"
            "SET realmName \"Stormrage\"\nSET gxWindowedMaximized \"1\"\n");
}

TEST(WowConfig, SubAccountsOfOneEmailMakeTheAccountList) {
  KaMap<KaString, Command> commands;
  auto add = [&](const char* name, const char* email, const char* sub) {
    Command c(name);
    c.email = email;
    c.subAccount = sub;
    commands.insert(KaString(name), c);
  };
  add("w2", "Me@Example.com", "WoW2");
  add("w1", "me@example.com", " WoW1 ");
  add("w3", "me@example.com", "WoW3");
  add("other", "you@example.com", "WoW0");
  add("none", "me@example.com", "");
  EXPECT_EQ(WowConfig::buildAccountList(commands, "me@example.com", "wow2"), "WoW1|!WoW2|WoW3|");
  // The example of two commands sharing an e-mail, launching b.
  KaMap<KaString, Command> ab;
  Command a("a"), b("b");
  a.email = b.email = "x@y";
  a.subAccount = "a", b.subAccount = "b";
  ab.insert(KaString("b"), b);
  ab.insert(KaString("a"), a);
  EXPECT_EQ(WowConfig::buildAccountList(ab, "x@y", "b"), "a|!b|");
}

class WowConfigFiles : public ::testing::Test {
 protected:
  WowConfigFiles() { std::filesystem::create_directories(dir_.path() / "wtf"); }
  std::string folder() const { return dir_.path().string(); }
  std::string file() const { return WowConfig::path(folder()); }
  TempDir dir_;
};

TEST_F(WowConfigFiles, TheFileIsRewrittenInOneStep) {
  write_bytes(file(), kOld);
  ASSERT_TRUE(WowConfig::edit(folder(), windowed(1024, 768)));
  EXPECT_EQ(read_bytes(file()), WowConfig::rewrite(kOld, windowed(1024, 768)));
  EXPECT_EQ(dir_.names(), std::vector<std::string>{"wtf"});
  std::vector<std::string> inWtf;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path() / "wtf")) {
    inWtf.push_back(e.path().filename().string());
  }
  EXPECT_EQ(inWtf, std::vector<std::string>{"config.wtf"}) << "no temporary file is left";
}

TEST_F(WowConfigFiles, NoFileOrAHugeOneIsLeftAlone) {
  EXPECT_FALSE(WowConfig::edit(folder(), windowed(1024, 768)));
  EXPECT_FALSE(std::filesystem::exists(file())) << "a missing configuration is not made";
  const std::string huge(WowConfig::kMaxBytes + 1, 'x');
  write_bytes(file(), huge);
  EXPECT_FALSE(WowConfig::edit(folder(), windowed(1024, 768)));
  EXPECT_EQ(std::filesystem::file_size(file()), huge.size());
}

TEST_F(WowConfigFiles, AFailedWriteLeavesTheOldFileByteForByte) {
  // More than the disk takes: the writes stop at 4 KB (as on a full disk).
  std::string old = kOld;
  for (int i = 0; i < 400; ++i) old += "\nSET var" + std::to_string(i) + " \"keep\"";
  write_bytes(file(), old);
  bool written = true;
  {
    FileSizeLimit full(4096);
    ASSERT_TRUE(full.active());
    written = WowConfig::edit(folder(), windowed(1024, 768));
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(read_bytes(file()), old);
}

}  // namespace
