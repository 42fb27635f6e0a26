#pragma once
// Plain sleeps of the calling thread; a negative time sleeps not at all.

#include <cstdint>

void sleep_ms(int n);
void sleep_s(int16_t n);
