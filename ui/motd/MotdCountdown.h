#pragma once
// The automatic message of the day closes itself ten seconds after it opened (a
// test may choose a shorter span); its
// close button counts the seconds down ("close (9)" ... "close (1)") on a 250 ms
// tick, and with less than half a second left it asks once to be closed.

#include <cstdint>
#include <string>

class MotdCountdown {
 public:
  static constexpr uint32_t kSpanMs = 10000;
  static constexpr uint32_t kTickMs = 250;
  static constexpr int32_t kCloseBelowMs = 500;

  enum class Step { kNothing, kLabel, kClose };

  explicit MotdCountdown(uint32_t startMs, uint32_t spanMs = kSpanMs) : deadline_(startMs + spanMs) {}

  // One tick at now (milliseconds of the same clock): kLabel with the button's new
  // text in *label, kClose exactly once, then kNothing for ever.
  Step tick(uint32_t now, std::string* label);
  bool closing() const { return closing_; }

 private:
  uint32_t deadline_;
  bool closing_ = false;
};
