#include "net/INetSession.h"

#include "foundation/MutexGate.h"
#include "net/UdpSocket.h"

INetSession::INetSession() { ready_ = startup(); }

INetSession::~INetSession() { cleanup(); }

bool INetSession::startup() {
  if (!UdpSocket::startup(requested_, &version_)) return false;
  const uint8_t major = version_ & 0xFF;
  const uint8_t minor = version_ >> 8;
  if (major == 0 && minor <= 1) {  // a stack too old for what we use
    cleanup();
    return false;
  }
  return true;
}

void INetSession::cleanup() {
  if (version_ == 0) return;
  UdpSocket::cleanup();
  version_ = 0;
}

INetSession& INetSession::instance() {
  static MutexGate gate;
  static INetSession* session = nullptr;
  GateLock lock(gate);
  if (!session) session = new INetSession();  // lives to the end of the process
  return *session;
}
