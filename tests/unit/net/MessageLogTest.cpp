// The router's message log: off by default, no file while off, lines in its format.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "net/Ka_MessageLog.h"
#include "net/MessageNames.h"
#include "net/PeerAddress.h"
#include "tests/support/TestFiles.h"

namespace {

// Each test writes its log in a folder of its own: CTest runs them side by side.
class MessageLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_.file("router_msg_log.txt");
    Ka_MessageLog::set_path(path_.c_str());
  }
  void TearDown() override {
    Ka_MessageLog::stop_logging();
    Ka_MessageLog::set_path(nullptr);
  }
  bool file_exists() const {
    std::ifstream f(path_);
    return f.good();
  }
  std::vector<std::string> lines() const {
    std::ifstream f(path_);
    std::vector<std::string> out;
    for (std::string l; std::getline(f, l);) out.push_back(l);
    return out;
  }
  PeerAddress peer() const {
    PeerAddress p("192.168.0.7", 1320);
    p.local_id = 0x1234;
    p.remote_id = 0x4e21;
    return p;
  }
  TempDir dir_;
  std::string path_;
};

}  // namespace

TEST_F(MessageLogTest, OffByDefaultAndNoFileWhileOff) {
  EXPECT_FALSE(Ka_MessageLog::logging());
  EXPECT_EQ(Ka_MessageLog::path(), path_);
  Ka_MessageLog::log_packet(true, this, peer(), 20, 55);
  Ka_MessageLog::stop_logging();
  EXPECT_FALSE(file_exists());
}

TEST_F(MessageLogTest, LinesWhileOnInTheirFormat) {
  MessageNames::instance().add(55, "ping64");
  Ka_MessageLog::start_logging();
  Ka_MessageLog::log_packet(true, this, peer(), 24, 55);
  Ka_MessageLog::log_packet(false, this, peer(), 12, 9999);
  Ka_MessageLog::stop_logging();
  Ka_MessageLog::log_packet(true, this, peer(), 24, 55);  // off again: not written

  const auto l = lines();
  ASSERT_EQ(l.size(), 4u);
  const std::string time = R"(\S.*)";
  EXPECT_TRUE(std::regex_match(l[0], std::regex(time + R"( --\[ Message Logging Started : .+ \]--)"))) << l[0];
  char handler[32];
  std::snprintf(handler, sizeof handler, "%p", static_cast<void*>(this));
  EXPECT_NE(l[1].find(std::string(" IN  ") + handler +
                      "  192.168.0.7:1320  tokens[ 00001234, 00004e21 ]  sz(  24)  (  55) ping64"),
            std::string::npos)
      << l[1];
  EXPECT_NE(l[2].find(std::string(" OUT ") + handler +
                      "  192.168.0.7:1320  tokens[ 00001234, 00004e21 ]  sz(  12)  (9999) UNK"),
            std::string::npos)
      << l[2];
  EXPECT_TRUE(std::regex_match(l[3], std::regex(time + R"( --\[ Message Logging Stopped : .+ \]--)"))) << l[3];
}
