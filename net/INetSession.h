#pragma once
// The process's sockets session (Winsock 2.2 on Windows; nothing to do natively).
// Made on first request and kept for the life of the process.

#include <cstdint>

class INetSession {
 public:
  static constexpr uint16_t kRequestedVersion = 0x0202;

  // The one session, made on first call; ready() tells whether start-up worked.
  static INetSession& instance();

  virtual ~INetSession();
  virtual bool startup();
  virtual void cleanup();

  bool ready() const { return ready_; }
  uint16_t version() const { return version_; }

 protected:
  INetSession();

 private:
  uint16_t requested_ = kRequestedVersion;
  uint16_t version_ = 0;
  bool ready_ = false;
};
