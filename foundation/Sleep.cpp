#include "foundation/Sleep.h"

#include "foundation/os/Os.h"

void sleep_ms(int n) {
  if (n < 0) return;
  kaos::sleep_ms(static_cast<uint32_t>(n));
}

void sleep_s(int16_t n) {
  if (n < 0) return;
  sleep_ms(n * 1000);
}
