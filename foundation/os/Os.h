#pragma once
// The few operating-system services that the foundation library needs, behind one
// small interface: posix/ implements them on the standard library, win32/ with the
// real API (including the waits that keep answering messages sent to the waiting
// thread's windows). Nothing outside foundation/ calls these directly.

#include <cstdint>

namespace kaos {

// Milliseconds of a monotonic clock, truncated to 32 bits (timeGetTime on Windows).
uint32_t time_ms();

// Blocks the calling thread for ms milliseconds.
void sleep_ms(uint32_t ms);

// A non-zero id of the calling thread, unique among live threads.
uint32_t current_thread_id();

// Wall-clock seconds since 1970 (UTC), milliseconds, the zone in minutes west of
// UTC and whether daylight saving applies now (the fields of _ftime64).
struct WallClock {
  int64_t seconds;
  uint16_t millis;
  int16_t zone;
  int16_t dst;
};
WallClock wall_clock();

// A non-recursive mutex; ownership bookkeeping is done by the caller (MutexGate).
struct Mutex;
Mutex* mutex_create(const wchar_t* name);  // null on failure
void mutex_destroy(Mutex* m);
// Waits up to timeout_ms for the mutex; true when obtained.
bool mutex_wait(Mutex* m, uint32_t timeout_ms);
// Waits without limit for the mutex while answering messages sent to the calling
// thread's windows (a plain wait where there is no window system).
bool mutex_wait_answering(Mutex* m);
void mutex_release(Mutex* m);

// A counting semaphore.
struct Semaphore;
Semaphore* semaphore_create(long initial, long maximum);  // null on failure
void semaphore_destroy(Semaphore* s);
// Waits without limit for one unit while answering sent messages; true when obtained.
bool semaphore_wait_answering(Semaphore* s);
// Releases n units; true on success.
bool semaphore_release(Semaphore* s, long n);

}  // namespace kaos
