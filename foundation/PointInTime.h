#pragma once
// A date and time on the local wall clock, with its zone, and the text formats the
// message log and the statistics print it with.
//
// seconds is the local wall-clock time counted from 1 January 1970 as if it were UTC
// (the UTC time shifted by the zone and by daylight saving), so the calendar fields
// of the local time fall straight out of it. Comparisons and differences work on the
// instant behind it (zone and daylight saving taken back out), so two points taken on
// either side of a daylight-saving change still order and subtract correctly.

#include <cstddef>
#include <cstdint>

class PointInTime {
 public:
  // Text format flags.
  enum Flags : uint16_t {
    Clock24 = 0x0001,
    Date = 0x0002,
    Time = 0x0004,
    Seconds = 0x0008,
    Millis = 0x0010,
    Blink = 0x0020,
    Zone = 0x0080,
    TwoDigitYear = 0x0100,
    ShortMonthFirst = 0x0400,
    LongMonthFirst = 0x0800,
    DayShortMonth = 0x1000,
    DayMonthOrder = 0x2000,
  };

  struct ZoneRow {
    int16_t offset;  // minutes west of UTC
    int16_t dst;
    const char* short_name;
    const char* long_name;
  };

  static constexpr int64_t kNullSeconds = -2;

  // The null point.
  PointInTime() = default;
  PointInTime(int64_t seconds, uint16_t millis, int16_t zone, int16_t dst);
  // From local calendar fields; year from 1900 on is a full year, a smaller one counts
  // from 1900. zone_name picks zone and daylight saving from the zone table (GMT when
  // unknown); without it the machine's current ones are taken. Fields out of range
  // carry over as the C library's mktime does (day 32 of January is 1 February).
  PointInTime(const char* zone_name, int month, int day, int year, int hour, int minute,
              int second, int millis);
  virtual ~PointInTime() = default;

  static PointInTime now();
  static PointInTime null() { return PointInTime(); }

  virtual void refresh();

  int64_t seconds() const { return seconds_; }
  uint16_t millis() const { return millis_; }
  int16_t zone() const { return zone_; }
  int16_t dst() const { return dst_; }
  bool is_null() const { return seconds_ == kNullSeconds; }

  // Moves the point into another zone of the table, keeping the instant; -1 for null.
  int set_zone(const char* short_name);

  void add_ms(int64_t ms);
  void subtract_ms(int64_t ms);
  // The sum of two spans (for accumulating differences); zone of the left side.
  PointInTime operator+(const PointInTime& other) const;
  // The span scaled by a factor.
  PointInTime operator*(double factor) const;
  // |this - other| as seconds and milliseconds (zone GMT).
  PointInTime difference(const PointInTime& other) const;
  // |this - other| in milliseconds.
  int64_t elapsed_ms(const PointInTime& other) const;

  bool operator==(const PointInTime& o) const { return compare(o) == 0; }
  bool operator!=(const PointInTime& o) const { return compare(o) != 0; }
  bool operator<(const PointInTime& o) const { return compare(o) < 0; }
  bool operator<=(const PointInTime& o) const { return compare(o) <= 0; }
  bool operator>(const PointInTime& o) const { return compare(o) > 0; }
  bool operator>=(const PointInTime& o) const { return compare(o) >= 0; }

  // Writes the point as text per flags (always NUL-terminated when size > 0) and
  // returns buffer. Flags 0, the null point and times before 1970 give "".
  char* format(char* buffer, size_t size, uint16_t flags) const;

  // The row for (offset, dst), or the last ("UNK") row when there is none.
  static const ZoneRow& zone_row(int offset, int dst);
  // Offset and dst of a short zone name (any case); false and 0/0 when unknown.
  static bool zone_by_name(const char* short_name, int16_t& offset, int16_t& dst);
  // Month names for months 1 to 12 ("" otherwise).
  static const char* month_short(int month);
  static const char* month_long(int month);

 private:
  int64_t instant_ms() const;
  int compare(const PointInTime& o) const;
  void set_total_ms(int64_t ms);
  int64_t total_ms() const;

  int64_t seconds_ = kNullSeconds;
  uint16_t millis_ = 0;
  int16_t zone_ = 0;
  int16_t dst_ = 0;
};
