// The simulated system's shared pieces the engine's tests lean on: instance mutexes
// seen by every engine in the process, system parameters, and recorded pauses.
#include "platform/sim/SimSystem.h"

#include <gtest/gtest.h>

#include "platform/WinValues.h"

namespace {

using namespace winval;

TEST(SimSystem, InstanceMutexNamesAreSharedAcrossTheProcess) {
  SimSystem first, second;
  const uintptr_t h = first.create_instance_mutex("vantrell-test-mutex");
  ASSERT_NE(h, 0u);
  EXPECT_EQ(second.create_instance_mutex("vantrell-test-mutex"), 0u);
  EXPECT_EQ(first.create_instance_mutex("vantrell-test-mutex"), 0u);
  EXPECT_NE(second.create_instance_mutex("Vantrell-Test-Mutex"), 0u);  // names keep their case

  second.release_instance_mutex(h);  // not its handle: nothing happens
  EXPECT_EQ(second.create_instance_mutex("vantrell-test-mutex"), 0u);
  first.release_instance_mutex(h);
  const uintptr_t again = second.create_instance_mutex("vantrell-test-mutex");
  EXPECT_NE(again, 0u);
  {
    SimSystem gone;
    EXPECT_NE(gone.create_instance_mutex("vantrell-test-mutex-2"), 0u);
  }
  // A system that goes away lets go of its names.
  EXPECT_NE(first.create_instance_mutex("vantrell-test-mutex-2"), 0u);
}

TEST(SimSystem, ForegroundParametersReadAndWriteLikeTheSystem) {
  SimSystem s;
  uint32_t v = 0;
  ASSERT_TRUE(s.get_system_parameter(SPI_GETFOREGROUNDLOCKTIMEOUT, v));
  EXPECT_EQ(v, 200000u);
  ASSERT_TRUE(s.set_system_parameter(SPI_SETFOREGROUNDLOCKTIMEOUT, 0));
  ASSERT_TRUE(s.set_system_parameter(SPI_SETFOREGROUNDFLASHCOUNT, 3));
  ASSERT_TRUE(s.get_system_parameter(SPI_GETFOREGROUNDLOCKTIMEOUT, v));
  EXPECT_EQ(v, 0u);
  ASSERT_TRUE(s.parameter(SPI_GETFOREGROUNDFLASHCOUNT, v));
  EXPECT_EQ(v, 3u);
  EXPECT_EQ(s.parameter_sets(), (std::vector<std::pair<uint32_t, uint32_t>>{
                                    {SPI_SETFOREGROUNDLOCKTIMEOUT, 0}, {SPI_SETFOREGROUNDFLASHCOUNT, 3}}));
  EXPECT_FALSE(s.set_system_parameter(0x1234, 1));
  s.refuse_parameters = true;
  EXPECT_FALSE(s.get_system_parameter(SPI_GETFOREGROUNDLOCKTIMEOUT, v));
  EXPECT_FALSE(s.set_system_parameter(SPI_SETFOREGROUNDLOCKTIMEOUT, 5));
  EXPECT_EQ(s.parameter_sets().size(), 2u);
}

TEST(SimSystem, PausesAreRecordedAndTheRecordStaysBounded) {
  SimSystem s;
  s.max_real_sleep_ms = 0;
  s.sleep_ms(1);
  s.sleep_ms(100);
  EXPECT_EQ(s.sleeps(), (std::vector<uint32_t>{1, 100}));
  for (size_t i = 0; i < SimSystem::kSleepLog + 10; ++i) s.sleep_ms(7);
  EXPECT_EQ(s.sleeps().size(), SimSystem::kSleepLog);
  EXPECT_EQ(s.sleep_count(), SimSystem::kSleepLog + 12);
}

TEST(SimSystem, MessageBoxesAndQuitsAreRecorded) {
  SimSystem s;
  s.message_box_answer = 2;
  EXPECT_EQ(s.message_box("An instance is already running.", "single instance", MB_ICONINFORMATION), 2);
  s.post_quit_message(0);
  ASSERT_EQ(s.message_boxes().size(), 1u);
  EXPECT_EQ(s.message_boxes()[0].caption, "single instance");
  EXPECT_EQ(s.message_boxes()[0].flags, MB_ICONINFORMATION);
  EXPECT_EQ(s.quit_codes(), std::vector<int>{0});
}

}  // namespace
