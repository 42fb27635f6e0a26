#include "foundation/PointInTime.h"

#include <cmath>
#include <cstdio>

#include "foundation/TextCase.h"
#include "foundation/os/Os.h"

namespace {

// Searched in order; the last row answers when nothing matches.
const PointInTime::ZoneRow kZones[] = {
    {0, 0, "GMT", "Greenwich Mean Time"},
    {60, 1, "BDT", "Bering Daylight Time"},
    {60, 0, "BST", "Bering Standard Time"},
    {120, 1, "MADT", "Mid-Atlantic Daylight Time"},
    {120, 0, "MAST", "Mid-Atlantic Standard Time"},
    {180, 1, "NDT", "New Foundland Daylight Time"},
    {180, 0, "NST", "New Foundland Standard Time"},
    {240, 1, "ADT", "Atlantic Daylight Time"},
    {240, 0, "AST", "Atlantic Standard Time"},
    {300, 1, "EDT", "Eastern Daylight Time"},
    {300, 0, "EST", "Eastern Standard Time"},
    {360, 1, "CDT", "Central Daylight Time"},
    {360, 0, "CST", "Central Standard Time"},
    {420, 1, "MDT", "Mountain Daylight Time"},
    {420, 0, "MST", "Mountain Standard Time"},
    {480, 1, "PDT", "Pacific Daylight Time"},
    {480, 0, "PST", "Pacific Standard Time"},
    {540, 1, "AKDT", "Alaskan Daylight Time"},
    {540, 0, "AKST", "Alaskan Standard Time"},
    {600, 1, "HDT", "Hawaiian Daylight Time"},
    {600, 0, "HST", "Hawaiian Standard Time"},
    {-1, 0, "UNK", "Unknown Time Zone"},
};
constexpr size_t kZoneCount = sizeof(kZones) / sizeof(kZones[0]);

const char* const kMonthShort[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
const char* const kMonthLong[12] = {"January", "February", "March",     "April",
                                    "May",     "June",     "July",      "August",
                                    "September", "October", "November", "December"};

constexpr int64_t kDay = 86400;
// Seconds beyond this (about 126 million years) are clamped before they are turned
// into milliseconds, so no sum or difference of two points can overflow.
constexpr int64_t kMaxSeconds = 4'000'000'000'000'000LL;

int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  int month, day, hour, minute, second;
};

// The calendar fields of non-negative seconds (what gmtime gives, without its limits).
Civil civil_from_seconds(int64_t s) {
  int64_t days = s / kDay;
  int64_t rest = s % kDay;
  days += 719468;
  const int64_t era = days / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  Civil c{};
  c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  c.year = yoe + era * 400 + (c.month <= 2);
  c.hour = static_cast<int>(rest / 3600);
  c.minute = static_cast<int>(rest / 60 % 60);
  c.second = static_cast<int>(rest % 60);
  return c;
}

int64_t clamp_seconds(int64_t s) {
  return s > kMaxSeconds ? kMaxSeconds : (s < -kMaxSeconds ? -kMaxSeconds : s);
}

// Appends printf output at the end of a bounded buffer; never writes past size.
class Appender {
 public:
  Appender(char* buffer, size_t size) : buf_(buffer), size_(size) { buf_[0] = '\0'; }

  template <typename... A>
  void add(const char* fmt, A... args) {
    if (used_ + 1 >= size_) return;
    int n = std::snprintf(buf_ + used_, size_ - used_, fmt, args...);
    if (n < 0) return;
    used_ += static_cast<size_t>(n);
    if (used_ >= size_) used_ = size_ - 1;
  }
  bool empty() const { return used_ == 0; }

 private:
  char* buf_;
  size_t size_;
  size_t used_ = 0;
};

void format_date(Appender& out, const Civil& c, uint16_t flags) {
  using F = PointInTime;
  const char* shortm = kMonthShort[c.month - 1];
  const char* longm = kMonthLong[c.month - 1];
  if (!(flags & F::TwoDigitYear)) {
    const long long y = static_cast<long long>(c.year);
    if (flags & F::ShortMonthFirst) return out.add("%s %02d, %04lld", shortm, c.day, y);
    if (flags & F::LongMonthFirst) return out.add("%s %02d, %04lld", longm, c.day, y);
    if (flags & F::DayShortMonth) return out.add("%02d %s %04lld", c.day, shortm, y);
    if (flags & F::DayMonthOrder) return out.add("%02d-%02d-%04lld", c.day, c.month, y);
    return out.add("%02d-%02d-%04lld", c.month, c.day, y);
  }
  const int y = static_cast<int>(c.year % 100);
  if (flags & F::ShortMonthFirst) return out.add("%s %02d, %02d", shortm, c.day, y);
  if (flags & F::LongMonthFirst) return out.add("%s %02d, %02d", longm, c.day, y);
  if (flags & F::DayShortMonth) return out.add("%02d %s %02d", c.day, shortm, y);
  out.add("%02d-%02d-%02d", c.month, c.day, y);
}

void format_time(Appender& out, const Civil& c, uint16_t millis, uint16_t flags) {
  using F = PointInTime;
  const char sep = ((flags & F::Blink) && (c.second & 1)) ? ' ' : ':';
  const bool clock24 = flags & F::Clock24;
  int hour = c.hour;
  if (!clock24) hour = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
  out.add("%02d%c%02d", hour, sep, c.minute);
  if (flags & F::Seconds) out.add("%c%02d", sep, c.second);
  if (flags & F::Millis) out.add(".%03d", static_cast<int>(millis));
  if (!clock24) out.add(c.hour < 12 ? "a" : "p");
}

void format_zone(Appender& out, int16_t zone, int16_t dst) {
  const PointInTime::ZoneRow& row = PointInTime::zone_row(zone, dst);
  if (row.offset != -1) return out.add(" %s", row.short_name);
  const int a = zone < 0 ? -zone : zone;
  out.add(" GMT%c%02d:%02d", zone < 0 ? '+' : '-', a / 60, a % 60);
}

}  // namespace

PointInTime::PointInTime(int64_t seconds, uint16_t millis, int16_t zone, int16_t dst)
    : seconds_(seconds), millis_(millis % 1000), zone_(zone), dst_(dst) {}

PointInTime::PointInTime(const char* zone_name, int month, int day, int year, int hour,
                         int minute, int second, int millis) {
  int64_t y = year < 1900 ? int64_t{year} + 1900 : year;
  // Months out of 1..12 carry into the year, as mktime does.
  int64_t m0 = int64_t{month} - 1;
  y += floor_div(m0, 12);
  m0 -= floor_div(m0, 12) * 12;
  int64_t days = days_from_civil(y, m0 + 1, 1) + (int64_t{day} - 1);
  int64_t s = days * kDay + int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
  set_total_ms(clamp_seconds(s) * 1000 + millis);
  if (zone_name) {
    zone_by_name(zone_name, zone_, dst_);
  } else {
    kaos::WallClock w = kaos::wall_clock();
    zone_ = w.zone;
    dst_ = w.dst;
  }
}

PointInTime PointInTime::now() {
  PointInTime p;
  p.refresh();
  return p;
}

void PointInTime::refresh() {
  kaos::WallClock w = kaos::wall_clock();
  seconds_ = w.seconds + int64_t{w.dst} * 3600 - int64_t{w.zone} * 60;
  millis_ = w.millis % 1000;
  zone_ = w.zone;
  dst_ = w.dst;
}

int PointInTime::set_zone(const char* short_name) {
  if (!short_name) return -1;
  int16_t zone = 0, dst = 0;
  zone_by_name(short_name, zone, dst);
  seconds_ = clamp_seconds(seconds_) + (int64_t{zone_} - zone) * 60 + (int64_t{dst} - dst_) * 3600;
  zone_ = zone;
  dst_ = dst;
  return 0;
}

int64_t PointInTime::total_ms() const { return clamp_seconds(seconds_) * 1000 + millis_; }

void PointInTime::set_total_ms(int64_t ms) {
  seconds_ = floor_div(ms, 1000);
  millis_ = static_cast<uint16_t>(ms - seconds_ * 1000);
}

void PointInTime::add_ms(int64_t ms) {
  const int64_t limit = kMaxSeconds * 1000;
  ms = ms > limit ? limit : (ms < -limit ? -limit : ms);
  set_total_ms(total_ms() + ms);
}

void PointInTime::subtract_ms(int64_t ms) { add_ms(ms == INT64_MIN ? INT64_MAX : -ms); }

PointInTime PointInTime::operator+(const PointInTime& other) const {
  PointInTime sum(0, 0, zone_, dst_);
  sum.set_total_ms(total_ms());
  sum.add_ms(other.total_ms());
  return sum;
}

PointInTime PointInTime::operator*(double factor) const {
  double ms = std::floor(static_cast<double>(total_ms()) * factor + 0.5);
  const double limit = static_cast<double>(kMaxSeconds) * 1000.0;
  if (!(ms < limit)) ms = ms != ms ? 0.0 : limit;  // NaN scales to 0
  if (ms < -limit) ms = -limit;
  PointInTime p(0, 0, zone_, dst_);
  p.set_total_ms(static_cast<int64_t>(ms));
  return p;
}

int64_t PointInTime::instant_ms() const {
  return total_ms() + (int64_t{zone_} * 60 - int64_t{dst_} * 3600) * 1000;
}

int PointInTime::compare(const PointInTime& o) const {
  const int64_t a = instant_ms(), b = o.instant_ms();
  return a < b ? -1 : (a > b ? 1 : 0);
}

int64_t PointInTime::elapsed_ms(const PointInTime& other) const {
  const int64_t d = instant_ms() - other.instant_ms();
  return d < 0 ? -d : d;
}

PointInTime PointInTime::difference(const PointInTime& other) const {
  PointInTime d(0, 0, 0, 0);
  d.set_total_ms(elapsed_ms(other));
  return d;
}

char* PointInTime::format(char* buffer, size_t size, uint16_t flags) const {
  if (!buffer || size == 0) return buffer;
  Appender out(buffer, size);
  if (flags == 0 || seconds_ < 0) return buffer;  // the null point is negative too
  const Civil c = civil_from_seconds(seconds_);
  if (flags & Date) format_date(out, c, flags);
  if (flags & Time) {
    if (!out.empty()) out.add(" ");
    format_time(out, c, millis_, flags);
  }
  if (flags & Zone) format_zone(out, zone_, dst_);
  return buffer;
}

const PointInTime::ZoneRow& PointInTime::zone_row(int offset, int dst) {
  for (size_t i = 0; i + 1 < kZoneCount; ++i) {
    if (kZones[i].offset == offset && kZones[i].dst == dst) return kZones[i];
  }
  return kZones[kZoneCount - 1];
}

bool PointInTime::zone_by_name(const char* short_name, int16_t& offset, int16_t& dst) {
  offset = 0;
  dst = 0;
  if (!short_name) return false;
  for (size_t i = 0; i + 1 < kZoneCount; ++i) {
    if (ka_stricmp(kZones[i].short_name, short_name) == 0) {
      offset = kZones[i].offset;
      dst = kZones[i].dst;
      return true;
    }
  }
  return false;
}

const char* PointInTime::month_short(int month) {
  return month >= 1 && month <= 12 ? kMonthShort[month - 1] : "";
}

const char* PointInTime::month_long(int month) {
  return month >= 1 && month <= 12 ? kMonthLong[month - 1] : "";
}
