// The sound events: what plays, what stays silent, the fallback beep, muting and
// the table's replacement rule.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/settings/FileSoundEvent.h"
#include "engine/settings/SoundEventTable.h"
#include "foundation/Callback.h"
#include "foundation/IniFileDB.h"
#include "foundation/PathText.h"
#include "platform/WinValues.h"
#include "platform/sim/SimSound.h"

namespace {

constexpr uint32_t kPlayFlags = winval::SND_FILENAME | winval::SND_ASYNC;

struct Counter : Callback {
  explicit Counter(int& n) : count(n) {}
  int fire(MsgArgs*) override { return ++count, 0; }
  int poke() override { return fire(nullptr); }
  int& count;
};

class SoundEventTest : public ::testing::Test {
 protected:
  std::unique_ptr<FileSoundEvent> event(int32_t id, const char* file) {
    return std::make_unique<FileSoundEvent>(&sound_, "prog", id, "caption", file);
  }

  SimSound sound_;
  SoundEventTable table_{&sound_};
};

TEST_F(SoundEventTest, AnEventPlaysItsFileFromTheSoundsFolder) {
  table_.add(event(1005, "override_reminder.wav"));
  EXPECT_EQ(table_.play(1005), 0);
  ASSERT_EQ(sound_.played.size(), 1u);
  EXPECT_EQ(sound_.played[0].file,
            ka_path_join(ka_path_join("prog", "sounds"), "override_reminder.wav"));
  EXPECT_EQ(sound_.played[0].flags, kPlayFlags);
}

TEST_F(SoundEventTest, DisabledOrFilelessEventsPlayNothing) {
  table_.add(event(1003, "override_on.wav"));
  table_.add(event(1004, ""));
  table_.find(1003)->setEnabled(false);
  EXPECT_EQ(table_.play(1003), -1);
  EXPECT_EQ(table_.play(1004), -1);
  EXPECT_TRUE(sound_.played.empty());
  EXPECT_TRUE(sound_.beeps.empty());
}

TEST_F(SoundEventTest, AnUnknownIdBeepsOnlyWithFallback) {
  EXPECT_EQ(table_.play(2000, -1, -1, false), -1);
  EXPECT_TRUE(sound_.beeps.empty());
  EXPECT_EQ(table_.play(2000), -1);
  EXPECT_EQ(sound_.beeps, std::vector<uint32_t>{winval::MB_SIMPLE_BEEP});
  // With a fallback event registered, that one plays instead.
  table_.add(event(SoundEventTable::kFallbackId, "fallback.wav"));
  EXPECT_EQ(table_.play(2000), 0);
  ASSERT_EQ(sound_.played.size(), 1u);
  EXPECT_NE(sound_.played[0].file.find("fallback.wav"), std::string::npos);
}

TEST_F(SoundEventTest, MutedTablePlaysNothing) {
  table_.add(event(1002, "close.wav"));
  table_.setMuted(true);
  EXPECT_EQ(table_.play(1002), 0);
  EXPECT_EQ(table_.play(2000), 0);
  EXPECT_TRUE(sound_.played.empty());
  EXPECT_TRUE(sound_.beeps.empty());
}

TEST_F(SoundEventTest, AddReplacesTheEventOfTheSameIdAndTellsFollowers) {
  int fired = 0;
  table_.added().add(new Counter(fired));
  EXPECT_FALSE(table_.add(event(1001, "open.wav")));
  EXPECT_TRUE(table_.add(event(1001, "other.wav")));
  EXPECT_FALSE(table_.add(nullptr));
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(table_.size(), 1u);
  table_.play(1001);
  ASSERT_EQ(sound_.played.size(), 1u);
  EXPECT_NE(sound_.played[0].file.find("other.wav"), std::string::npos);
}

TEST_F(SoundEventTest, StopPurgesAndSetDefaultFileKeepsAnEmptyName) {
  auto e = event(1006, "roundrobin.wav");
  e->setDefaultFile("");
  EXPECT_NE(std::string(e->file().c_str()).find("roundrobin.wav"), std::string::npos);
  e->stop();
  ASSERT_EQ(sound_.played.size(), 1u);
  EXPECT_EQ(sound_.played[0].flags, winval::SND_PURGE);
}

TEST_F(SoundEventTest, SavedInAscendingIdOrder) {
  table_.add(event(1009, "removal_alert.wav"));
  table_.add(event(1001, ""));
  table_.find(1001)->setEnabled(false);
  IniFileDB db;
  table_.saveSettings(db);
  EXPECT_STREQ(db.get("sounds", "count", nullptr), "2");
  EXPECT_STREQ(db.get("sounds", "sound_00", nullptr), "1001,0,''");
  const std::string second = db.get("sounds", "sound_01", "");
  EXPECT_EQ(second.rfind("1009,1,'", 0), 0u);
}

}  // namespace
