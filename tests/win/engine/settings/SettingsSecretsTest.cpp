// The secrets (proxy credentials, group key) through the system's real data
// protection: a saved file never holds them in clear, they load back, and a value
// found in clear is written protected as soon as it is read.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/settings/Settings.h"
#include "foundation/IniFileDB.h"
#include "platform/Platform.h"
#include "platform/win32/Win32Secrets.h"
#include "platform/win32/Win32Sound.h"
#include "platform/win32/Win32System.h"
#include "tests/support/win32/PrivateFolderSystem.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SettingsSecretsTest : public ::testing::Test {
 protected:
  SettingsSecretsTest() : system_("secrets") {
    platform_.system = &system_;
    platform_.secrets = &secrets_;
    platform_.sound = &sound_;
  }

  std::string path() const { return system_.file("vantrell.ini"); }

  std::string stored_uname() { return stored("proxy_uname"); }
  std::string stored(const char* key) {
    IniFileDB db;
    if (!db.load(path().c_str())) return "<no file>";
    IniField* f = db.find_field("general", key);
    return f ? f->value().c_str() : "<missing>";
  }

  PrivateFolderSystem system_;
  Win32Secrets secrets_;
  Win32Sound sound_;
  Platform platform_;
};

TEST_F(SettingsSecretsTest, CredentialsRoundTripAndNeverReachTheFileInClear) {
  {
    Settings s(platform_);
    s.proxyUname = "proxyuser:Pa55-w0rd!";
    ASSERT_TRUE(s.saveSettings());
  }
  const std::string bytes = read_file(path());
  EXPECT_EQ(bytes.find("Pa55-w0rd!"), std::string::npos);
  EXPECT_EQ(bytes.find("proxyuser"), std::string::npos);
  const std::string stored = stored_uname();
  EXPECT_GT(stored.size(), 40u);
  EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);

  Settings back(platform_);
  ASSERT_TRUE(back.loadSettings());
  EXPECT_STREQ(back.proxyUname.c_str(), "proxyuser:Pa55-w0rd!");
}

TEST_F(SettingsSecretsTest, PlainCredentialsFromAnOlderSaveAreWrittenProtected) {
  {
    std::ofstream out(path(), std::ios::binary);
    out << "[general]\nversion=1923\nproxy_uname=olduser:0ld-secret\n";
  }
  Settings s(platform_);
  ASSERT_TRUE(s.loadSettings());
  EXPECT_STREQ(s.proxyUname.c_str(), "olduser:0ld-secret");
  ASSERT_TRUE(s.saveSettings());
  EXPECT_EQ(read_file(path()).find("0ld-secret"), std::string::npos);

  Settings back(platform_);
  ASSERT_TRUE(back.loadSettings());
  EXPECT_STREQ(back.proxyUname.c_str(), "olduser:0ld-secret");
}

TEST_F(SettingsSecretsTest, DamagedProtectedTextIsNotMistakenForCredentials) {
  Settings s(platform_);
  s.proxyUname = "user:pw";
  ASSERT_TRUE(s.saveSettings());
  // A digit of the signature at the end, which the system checks.
  std::string stored = stored_uname();
  char& digit = stored[stored.size() - 5];
  digit = digit == '0' ? '1' : '0';
  {
    std::ofstream out(path(), std::ios::binary);
    out << "[general]\nversion=1923\nproxy_uname=" << stored << "\n";
  }
  Settings back(platform_);
  ASSERT_TRUE(back.loadSettings());
  // The system refuses it, so it is taken as the text it is.
  EXPECT_EQ(back.proxyUname.c_str(), stored);
}

TEST_F(SettingsSecretsTest, AGroupKeyTypedIntoTheFileIsUsedAndProtectedAtOnce) {
  {
    std::ofstream out(path(), std::ios::binary);
    out << "[general]\nversion=1923\ngroup_key=our raid group\n";
  }
  Settings s(platform_);
  ASSERT_TRUE(s.loadSettings());
  EXPECT_STREQ(s.groupKey.c_str(), "our raid group");
  const std::string bytes = read_file(path());
  EXPECT_EQ(bytes.find("raid"), std::string::npos);
  const std::string stored_key = stored("group_key");
  EXPECT_GT(stored_key.size(), 40u);
  EXPECT_EQ(stored_key.find_first_not_of("0123456789abcdef"), std::string::npos);

  Settings back(platform_);
  ASSERT_TRUE(back.loadSettings());
  EXPECT_STREQ(back.groupKey.c_str(), "our raid group");
  ASSERT_TRUE(back.saveSettings());
  EXPECT_EQ(read_file(path()).find("raid"), std::string::npos);
}

}  // namespace
