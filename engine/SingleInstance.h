#pragma once
// One engine per installation and machine: a named mutex taken at start and given
// back at the end. A second start shows a message box and asks its message loop
// to quit.

#include <cstdint>
#include <string>

struct Platform;

class SingleInstance {
 public:
  explicit SingleInstance(Platform& platform);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this is the only instance; otherwise the message box and the quit.
  bool acquire();
  void release();

  // The mutex's name: one per installation (the program's folder).
  static std::string mutexName(Platform& platform);

 private:
  Platform& platform_;
  uintptr_t mutex_ = 0;
};
