#include "engine/MessageStamp.h"

#include <atomic>

#include "platform/ISystem.h"

uint32_t MessageStamp::compose(uint32_t now, int64_t seconds, uint32_t n) {
  return ((now % 1000) << 7) | (static_cast<uint32_t>(seconds) << 17) | (n % 100);
}

uint32_t MessageStamp::next(ISystem& system) {
  // Chosen once per process, by its first caller.
  static const uint32_t salt = system.random32();
  static std::atomic<uint32_t> counter{system.time_ms() % 1000};
  for (;;) {
    const uint32_t n = counter.fetch_add(1) + 1;
    const uint32_t stamp = compose(system.time_ms(), system.calendar_seconds(), n) ^ salt;
    if (stamp != 0) return stamp;  // 0 means "no id" to every receiver
  }
}
