#pragma once
// For the end-to-end tests only (vantrell.exe --drop-hook-on=PATH): whenever the
// file PATH appears, it is deleted and the keyboard hook is taken away behind the
// engine's back, as the system takes away a hook that was too slow, so that a test
// can show the engine noticing and installing it again.

#include <atomic>
#include <string>
#include <thread>

class HookDropTrigger {
 public:
  static constexpr const char* kOption = "--drop-hook-on=";
  static constexpr unsigned kPollMs = 50;

  explicit HookDropTrigger(std::string path);
  ~HookDropTrigger();
  HookDropTrigger(const HookDropTrigger&) = delete;
  HookDropTrigger& operator=(const HookDropTrigger&) = delete;

 private:
  void watch();

  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
