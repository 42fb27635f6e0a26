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

// Tells the processor the caller spins on a value another processor will change.
inline void cpu_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// A non-zero id of the calling thread, unique among live threads.
uint32_t current_thread_id();
// False when the thread of that id has ended (on Windows it may have been ended from
// outside); natively threads cannot be ended from outside, and this is always true.
bool thread_id_alive(uint32_t id);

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

// An auto-reset event: a signal wakes one waiting thread, or, when nobody waits,
// the next wait returns at once. Signalling neither allocates nor blocks for long,
// so a hook procedure may do it.
struct Event;
Event* event_create();  // null on failure
void event_destroy(Event* e);
bool event_signal(Event* e);
// Waits up to timeout_ms for a signal and consumes it; true when signalled.
bool event_wait(Event* e, uint32_t timeout_ms);
// Waits up to timeout_ms for a signal while answering messages sent to the calling
// thread's windows; true when signalled.
bool event_wait_answering(Event* e, uint32_t timeout_ms);

// A lock and a condition for threads of one process that hand each other work many
// times a second: they wait within the process (on Windows the slim lock and the
// condition variable of the system, not kernel objects, which under Wine cost a
// round trip to its server on every wait and wake).
struct SlimLock;
struct SlimCondition;
SlimLock* slim_lock_create();
void slim_lock_destroy(SlimLock* l);
void slim_lock(SlimLock* l);
void slim_unlock(SlimLock* l);
SlimCondition* slim_condition_create();
void slim_condition_destroy(SlimCondition* c);
// Lets go of l (held by the caller), waits for a wake (or wakes spuriously) and
// takes l again.
void slim_wait(SlimCondition* c, SlimLock* l);
// slim_wait for at most timeout_ms; false when the time ran out.
bool slim_wait_for(SlimCondition* c, SlimLock* l, uint32_t timeout_ms);
void slim_wake_one(SlimCondition* c);
void slim_wake_all(SlimCondition* c);

// A thread that is created suspended and runs body(arg) once resumed. Natively the
// standard library cannot suspend, reprioritise or terminate a running thread: those
// calls do nothing there (see the notes at each).
using ThreadBody = unsigned (*)(void* arg);
struct OsThread;
// Null on failure; *id receives the new thread's id (as current_thread_id reports it).
OsThread* thread_create_suspended(ThreadBody body, void* arg, uint32_t* id);
// Lets a created thread run, or undoes one thread_suspend.
bool thread_resume(OsThread* t);
// Natively: nothing, false.
bool thread_suspend(OsThread* t);
// level 0..4: idle, below normal, normal, highest, time critical. Natively the level
// is only remembered.
bool thread_set_priority(OsThread* t, int level);
// The level last set (0..4), 2 when never set or not one of the five.
int thread_priority(OsThread* t);
// Waits without limit for the thread to end (answering sent messages meanwhile).
// Never call it from the thread itself.
void thread_wait(OsThread* t);
// Ends another thread at once with the exit code. Natively this cannot be done
// safely and does nothing (false): the thread runs on until its body returns.
bool thread_terminate(OsThread* t, uint32_t code);
// Forgets the thread and frees t; a thread still running goes on detached.
void thread_close(OsThread* t);
// Ends the calling thread with the exit code. Natively this unwinds the stack
// (pthread_exit): a catch (...) on the way must rethrow when thread_exiting().
[[noreturn]] void thread_exit(uint32_t code);
// True on a thread that is inside thread_exit.
bool thread_exiting();
// The operating system's handle of the thread, for diagnostics.
uintptr_t thread_handle_value(OsThread* t);
// Names the calling thread for debuggers and traces (on Windows its description,
// natively as much of the name as the system keeps). Nothing where it cannot.
void thread_set_name(const char* name);

}  // namespace kaos

// ---- Files (os/posix/OsFile.cpp, os/win32/OsFile.cpp) ----

#include <cstdio>

namespace kaos {

// Replaces the file at `to` with the file at `from` in one step (a reader sees the
// old file or the new one, never a mix), keeping the old file's permissions where
// the system has them. False when it cannot; both files are then left as they were.
bool replace_file(const char* from, const char* to);

// Pushes the stream's written data through the system's cache onto the disk
// (the stream itself must be flushed first).
bool file_commit(FILE* f);

// Locks (or unlocks) n bytes from the stream's current position against other
// processes, trying for about ten seconds before giving up (as _locking does).
bool file_lock(FILE* f, long n, bool lock);

// When the file at path was made, in seconds since 1970 (UTC); false when it cannot
// be told. Where the file system keeps no birth time, the last change stands in.
bool file_created(const char* path, int64_t* seconds);

// Dates the file's birth to now. Windows may hand a file made in place of one just
// replaced the old one's birth time (tunnelling); elsewhere a new file is born now.
bool file_reborn(const char* path);

}  // namespace kaos
