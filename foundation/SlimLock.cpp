#include "foundation/SlimLock.h"

#include "foundation/os/Os.h"

SlimLock::SlimLock() : lock_(kaos::slim_lock_create()) {}
SlimLock::~SlimLock() { kaos::slim_lock_destroy(lock_); }
void SlimLock::lock() { kaos::slim_lock(lock_); }
void SlimLock::unlock() { kaos::slim_unlock(lock_); }

SlimCondition::SlimCondition() : condition_(kaos::slim_condition_create()) {}
SlimCondition::~SlimCondition() { kaos::slim_condition_destroy(condition_); }
void SlimCondition::waitOnce(SlimLock& lock) { kaos::slim_wait(condition_, lock.lock_); }
void SlimCondition::waitOnceFor(SlimLock& lock, uint32_t ms) { kaos::slim_wait_for(condition_, lock.lock_, ms); }
uint32_t SlimCondition::nowMs() { return kaos::time_ms(); }
void SlimCondition::notifyOne() { kaos::slim_wake_one(condition_); }
void SlimCondition::notifyAll() { kaos::slim_wake_all(condition_); }
