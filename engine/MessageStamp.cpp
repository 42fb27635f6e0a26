#include "engine/MessageStamp.h"

#include <atomic>

#include "platform/ISystem.h"

uint32_t MessageStamp::next(ISystem& system) {
  static std::atomic<bool> seeded{false};
  static std::atomic<uint32_t> counter{0};
  const uint32_t now = system.time_ms();
  bool expected = false;
  if (seeded.compare_exchange_strong(expected, true)) counter = now % 1000;
  const uint32_t n = counter.fetch_add(1) + 1;
  const uint32_t seconds = static_cast<uint32_t>(system.calendar_seconds());
  return ((now % 1000) << 7) | (seconds << 17) | (n % 100);
}
