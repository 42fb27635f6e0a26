#include "ui/motd/MotdCountdown.h"

#include <algorithm>

MotdCountdown::Step MotdCountdown::tick(uint32_t now, std::string* label) {
  if (closing_) return Step::kNothing;
  // Signed, so that a tick after the deadline reads as negative time left.
  const int32_t remaining = static_cast<int32_t>(deadline_ - now);
  if (remaining >= kCloseBelowMs) {
    if (label) *label = "close (" + std::to_string(std::max(1, remaining / 1000)) + ")";
    return Step::kLabel;
  }
  closing_ = true;
  return Step::kClose;
}
