#pragma once
// Wall-clock microseconds since 1970: the same clock on both sides of Wine, so the
// receipt times democlient.exe logs for several windows (and the times of the tools
// typing or handing keys to the engine) can be compared.

#include <windows.h>

inline unsigned long long wall_clock_us() {
  FILETIME ft;
  GetSystemTimePreciseAsFileTime(&ft);
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  constexpr unsigned long long kEpochDelta = 116444736000000000ULL;  // 1601 to 1970 in 100 ns
  return (t.QuadPart - kEpochDelta) / 10;
}
