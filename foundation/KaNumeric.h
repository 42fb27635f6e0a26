#pragma once
// An observable number: set tells the change list [new value, old value, pointer to
// the numeric] after every real change, so counters and rates shown in a grid
// follow their values. Whole numbers travel as int elements, rates as float
// elements (an argument list has no double kind). parse and render give the number as text in the format of
// the Fmt parameter.

#include <cstddef>
#include <cstdio>
#include <type_traits>

#include "foundation/KaObject.h"
#include "foundation/MsgArgs.h"

// "%ld" for whole numbers.
struct FmtLong {
  static constexpr const char* print = "%ld";
  static constexpr const char* scan = "%ld";
  using Wide = long;
};

// "%6.2lf" for rates; scanf takes no precision, so it reads with "%lf".
struct FmtDouble {
  static constexpr const char* print = "%6.2lf";
  static constexpr const char* scan = "%lf";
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

  // True for any text; the value changes only when the text starts with a number.
  bool parse(const char* text) override {
    if (!text) return false;
    typename Fmt::Wide read{};
    if (std::sscanf(text, Fmt::scan, &read) == 1) set(static_cast<T>(read));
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
  static void add_value(MsgArgs& args, int v) { args.add_int(v); }
  static void add_value(MsgArgs& args, double v) { args.add_float(static_cast<float>(v)); }

  T value_;
  MsgArgs args_;
};
