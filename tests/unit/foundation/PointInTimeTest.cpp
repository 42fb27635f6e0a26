#include "foundation/PointInTime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/KaTools.h"
#include "foundation/os/Os.h"

namespace {

std::string text(const PointInTime& p, uint16_t flags) {
  char buf[128];
  std::memset(buf, 'x', sizeof(buf));
  return p.format(buf, sizeof(buf), flags);
}

// 4 March 2021, 14:05:09.007, Eastern standard time.
PointInTime sample() { return PointInTime("EST", 3, 4, 2021, 14, 5, 9, 7); }

TEST(PointInTimeFormat, LogLineTimeWithZone) {
  EXPECT_EQ(text(sample(), 0x009D), "14:05:09.007 EST");
}

TEST(PointInTimeFormat, ZoneOutsideTableIsWrittenAsOffset) {
  PointInTime p = sample();
  EXPECT_EQ(text(PointInTime(p.seconds(), p.millis(), -60, 0), 0x009D), "14:05:09.007 GMT+01:00");
  EXPECT_EQ(text(PointInTime(p.seconds(), p.millis(), 330, 0), 0x0080), " GMT-05:30");
  // A zone of the table with a daylight flag the table does not list.
  EXPECT_EQ(text(PointInTime(p.seconds(), p.millis(), 0, 1), 0x0080), " GMT-00:00");
}

TEST(PointInTimeFormat, HalfPastMidnightOnTheTwelveHourClock) {
  EXPECT_EQ(text(PointInTime("GMT", 1, 1, 2020, 0, 30, 0, 0), 0x0004), "12:30a");
}

TEST(PointInTimeFormat, TwelveHourClockAroundNoon) {
  const struct {
    int hour, minute;
    const char* expected;
  } cases[] = {
      {1, 5, "01:05a"}, {11, 59, "11:59a"}, {12, 0, "12:00p"}, {13, 0, "01:00p"}, {23, 59, "11:59p"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(PointInTime("GMT", 6, 1, 2020, c.hour, c.minute, 0, 0), 0x0004), c.expected)
        << c.hour << ":" << c.minute;
  }
}

TEST(PointInTimeFormat, FlagTable) {
  const struct {
    uint16_t flags;
    const char* expected;
  } cases[] = {
      {0x0002, "03-04-2021"},
      {0x2002, "04-03-2021"},
      {0x0402, "MAR 04, 2021"},
      {0x0802, "March 04, 2021"},
      {0x0C02, "MAR 04, 2021"},  // the short month name wins
      {0x1002, "04 MAR 2021"},
      {0x0102, "03-04-21"},
      {0x2102, "03-04-21"},  // a two-digit year is always month first
      {0x0502, "MAR 04, 21"},
      {0x0902, "March 04, 21"},
      {0x1102, "04 MAR 21"},
      {0x0006, "03-04-2021 02:05p"},
      {0x0007, "03-04-2021 14:05"},
      {0x000C, "02:05:09p"},
      {0x001C, "02:05:09.007p"},
      {0x0014, "02:05.007p"},
      {0x0015, "14:05.007"},
      {0x1087, "04 MAR 2021 14:05 EST"},
      {0x0080, " EST"},
      {0x0001, ""},  // nothing to write
      {0x0000, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(sample(), c.flags), c.expected) << std::hex << c.flags;
  }
}

TEST(PointInTimeFormat, TwoDigitYearKeepsItsLeadingZero) {
  EXPECT_EQ(text(PointInTime("GMT", 12, 31, 2005, 0, 0, 0, 0), 0x0102), "12-31-05");
}

TEST(PointInTimeFormat, BlinkingSeparatorIsASpaceOnOddSeconds) {
  EXPECT_EQ(text(sample(), 0x002D), "14 05 09");
  PointInTime even("EST", 3, 4, 2021, 14, 5, 10, 0);
  EXPECT_EQ(text(even, 0x002D), "14:05:10");
  EXPECT_EQ(text(sample(), 0x000D), "14:05:09");  // without the flag: always ":"
}

TEST(PointInTimeFormat, NullAndNegativePointsAreEmpty) {
  EXPECT_EQ(text(PointInTime(), 0xFFFF), "");
  EXPECT_EQ(text(PointInTime::null(), 0x009D), "");
  EXPECT_EQ(text(PointInTime(-1, 0, 0, 0), 0x0002), "");
  EXPECT_EQ(text(PointInTime(0, 0, 0, 0), 0x0007), "01-01-1970 00:00");
}

TEST(PointInTimeFormat, NeverWritesPastTheBuffer) {
  char buf[8];
  std::memset(buf, 'x', sizeof(buf));
  sample().format(buf, 6, 0x1087);
  EXPECT_STREQ(buf, "04 MA");
  EXPECT_EQ(buf[6], 'x');
  char one[1] = {'x'};
  sample().format(one, 1, 0x1087);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(sample().format(nullptr, 10, 0x1087), nullptr);
}

TEST(PointInTimeFormat, FarFutureDoesNotBreak) {
  char buf[64];
  PointInTime far(INT64_MAX, 999, 0, 0);
  EXPECT_GT(std::strlen(far.format(buf, sizeof(buf), 0x009F)), 0u);
}

TEST(PointInTimeCalendar, FieldsCarryOverAsInTheCLibrary) {
  const struct {
    int month, day, year;
    const char* expected;
  } cases[] = {
      {2, 29, 2024, "02-29-2024"},
      {2, 29, 2023, "03-01-2023"},  // no leap day: carries into March
      {13, 1, 2020, "01-01-2021"},  // month 13 is January of the next year
      {1, 0, 2021, "12-31-2020"},   // day 0 is the last day of the month before
      {3, 1, 2100, "03-01-2100"},
      {7, 4, 121, "07-04-2021"},  // a year below 1900 counts from 1900
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text(PointInTime("GMT", c.month, c.day, c.year, 0, 0, 0, 0), 0x0002), c.expected)
        << c.month << "/" << c.day << "/" << c.year;
  }
}

TEST(PointInTimeCalendar, ZoneComesFromTheNameOrTheMachine) {
  PointInTime pst("pst", 1, 1, 2020, 0, 0, 0, 0);
  EXPECT_EQ(pst.zone(), 480);
  EXPECT_EQ(pst.dst(), 0);
  PointInTime unknown("XYZ", 1, 1, 2020, 0, 0, 0, 0);
  EXPECT_EQ(unknown.zone(), 0);
  PointInTime local(nullptr, 1, 1, 2020, 0, 0, 0, 0);
  kaos::WallClock w = kaos::wall_clock();
  EXPECT_EQ(local.zone(), w.zone);
}

TEST(PointInTimeZones, LookupsBothWays) {
  EXPECT_STREQ(PointInTime::zone_row(300, 1).short_name, "EDT");
  EXPECT_STREQ(PointInTime::zone_row(300, 0).long_name, "Eastern Standard Time");
  EXPECT_STREQ(PointInTime::zone_row(0, 0).short_name, "GMT");
  EXPECT_STREQ(PointInTime::zone_row(999, 0).short_name, "UNK");
  EXPECT_EQ(PointInTime::zone_row(999, 0).offset, -1);

  int16_t offset = -5, dst = -5;
  EXPECT_TRUE(PointInTime::zone_by_name("akdt", offset, dst));
  EXPECT_EQ(offset, 540);
  EXPECT_EQ(dst, 1);
  EXPECT_FALSE(PointInTime::zone_by_name("nowhere", offset, dst));
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(dst, 0);
  EXPECT_FALSE(PointInTime::zone_by_name(nullptr, offset, dst));
}

TEST(PointInTimeZones, MonthNames) {
  EXPECT_STREQ(PointInTime::month_short(1), "JAN");
  EXPECT_STREQ(PointInTime::month_long(12), "December");
  EXPECT_STREQ(PointInTime::month_short(0), "");
  EXPECT_STREQ(PointInTime::month_long(13), "");
}

TEST(PointInTimeZones, SetZoneKeepsTheInstant) {
  PointInTime p = sample();
  PointInTime before = p;
  ASSERT_EQ(p.set_zone("PST"), 0);
  EXPECT_EQ(text(p, 0x009D), "11:05:09.007 PST");
  EXPECT_EQ(p, before);
  ASSERT_EQ(p.set_zone("edt"), 0);
  EXPECT_EQ(text(p, 0x009D), "15:05:09.007 EDT");
  EXPECT_EQ(p, before);
  EXPECT_EQ(p.set_zone(nullptr), -1);
  EXPECT_EQ(text(p, 0x009D), "15:05:09.007 EDT");
}

TEST(PointInTimeArithmetic, ComparisonsOnTheInstant) {
  PointInTime a = sample();
  PointInTime b = a;
  b.add_ms(1);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(b >= a);
  EXPECT_TRUE(a != b);
  EXPECT_FALSE(a == b);
  // The same instant seen from another zone.
  PointInTime c("CST", 3, 4, 2021, 13, 5, 9, 7);
  EXPECT_TRUE(a == c);
  EXPECT_FALSE(a < c);
}

TEST(PointInTimeArithmetic, AddAndSubtractCarryAcrossSeconds) {
  PointInTime p = sample();
  p.add_ms(995);
  EXPECT_EQ(text(p, 0x009D), "14:05:10.002 EST");
  p.subtract_ms(3003);
  EXPECT_EQ(text(p, 0x009D), "14:05:06.999 EST");
  p.add_ms(-999);
  EXPECT_EQ(text(p, 0x009D), "14:05:06.000 EST");
}

TEST(PointInTimeArithmetic, DifferenceAndElapsed) {
  PointInTime a = sample();
  PointInTime b = a;
  b.add_ms(61500);
  EXPECT_EQ(a.elapsed_ms(b), 61500);
  EXPECT_EQ(b.elapsed_ms(a), 61500);
  PointInTime d = a.difference(b);
  EXPECT_EQ(d.seconds(), 61);
  EXPECT_EQ(d.millis(), 500);
  // Across a zone change the instant counts, not the wall clock.
  PointInTime c = b;
  c.set_zone("PST");
  EXPECT_EQ(a.elapsed_ms(c), 61500);
}

TEST(PointInTimeArithmetic, SumAndScaleOfSpans) {
  PointInTime a(1, 500, 0, 0), b(0, 700, 300, 0);
  PointInTime sum = a + b;
  EXPECT_EQ(sum.seconds(), 2);
  EXPECT_EQ(sum.millis(), 200);
  EXPECT_EQ(sum.zone(), 0);
  PointInTime twice = sum * 2.0;
  EXPECT_EQ(twice.seconds(), 4);
  EXPECT_EQ(twice.millis(), 400);
}

TEST(PointInTimeNow, FollowsTheWallClock) {
  kaos::WallClock w = kaos::wall_clock();
  PointInTime p = PointInTime::now();
  const int64_t local = w.seconds + w.dst * 3600 - w.zone * 60;
  // A generous window: the two readings are taken one after the other.
  EXPECT_LE(p.seconds() - local, 5);
  EXPECT_GE(p.seconds() - local, 0);
  EXPECT_EQ(p.zone(), w.zone);
  EXPECT_FALSE(p.is_null());
  PointInTime q;
  EXPECT_TRUE(q.is_null());
  q.refresh();
  EXPECT_FALSE(q.is_null());
}

TEST(KaTools, Identification) { EXPECT_STREQ(katools_identification(), "KaTools v0.0.2.0"); }

}  // namespace
