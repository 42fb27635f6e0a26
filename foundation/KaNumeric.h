#pragma once
// An observable number: set tells the change list [new value, old value, pointer to
// the numeric] after every real change, so counters and rates shown in a grid
// follow their values. Whole numbers travel as int elements, rates as float
// elements (an argument list has no double kind). render gives the number as
// text in the format of the Fmt parameter; parse reads what that format writes.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "foundation/KaObject.h"
#include "foundation/MsgArgs.h"

// "%ld" for whole numbers.
struct FmtLong {
  static constexpr const char* print = "%ld";
  using Wide = long;
};

// "%6.2lf" for rates.
struct FmtDouble {
  static constexpr const char* print = "%6.2lf";
  using Wide = double;
};

template <typename T, typename Fmt>
class KaNumeric : public KaObject {
 public:
  // Thrown when an average over no samples is asked for.
  struct DivByZero {};

  explicit KaNumeric(T value = T()) : value_(value) {}
  // A copy is a new value with no followers of its own.
  KaNumeric(const KaNumeric& other) : KaObject(), value_(other.value_) {}
  KaNumeric& operator=(const KaNumeric& other) {
    set(other.value_);
    return *this;
  }
  KaNumeric& operator=(T v) {
    set(v);
    return *this;
  }

  // True for any text; the value changes only when the text starts with a number
  // that the value can hold (typed text out of range never wraps into another number).
  bool parse(const char* text) override {
    if (!text) return false;
    T read{};
    if (read_number(text, read)) set(read);
    return true;
  }

  bool render(size_t size, char* buffer) const override {
    if (!buffer || size == 0) return false;
    std::snprintf(buffer, size, Fmt::print, static_cast<typename Fmt::Wide>(value_));
    return true;
  }

  void set(T v) {
    if (v == value_) return;
    const T old = value_;
    value_ = v;
    if (changes_.empty()) return;
    args_.reset();
    add_value(args_, v);
    add_value(args_, old);
    args_.add_pointer(this);
    changes_.fire(&args_);
  }

  void add(T n) {
    if (n != T()) set(value_ + n);
  }

  T value() const { return value_; }
  operator T() const { return value_; }

  // The average of count samples (integer division for whole numbers).
  static T average(const T* samples, size_t count) {
    if (!samples || count == 0) throw DivByZero{};
    using Sum = std::conditional_t<std::is_integral_v<T>, long long, double>;
    Sum sum{};
    for (size_t i = 0; i < count; ++i) sum += samples[i];
    return static_cast<T>(sum / static_cast<Sum>(count));
  }

 private:
  // Leading white space, a sign and digits, as scanf reads them, with the range checked.
  static bool read_number(const char* text, T& out) {
    char* end = nullptr;
    errno = 0;
    if constexpr (std::is_integral_v<T>) {
      const long long v = std::strtoll(text, &end, 10);
      if (end == text || errno == ERANGE) return false;
      if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
      out = static_cast<T>(v);
    } else {
      const double v = std::strtod(text, &end);
      if (end == text || !std::isfinite(v)) return false;
      out = static_cast<T>(v);
    }
    return true;
  }

  static void add_value(MsgArgs& args, int v) { args.add_int(v); }
  static void add_value(MsgArgs& args, double v) { args.add_float(static_cast<float>(v)); }

  T value_;
  MsgArgs args_;
};
