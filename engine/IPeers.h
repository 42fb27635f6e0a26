#pragma once
// The engine's view of its peer PCs: the router's life (create, bind, start, stop)
// and every message the engine sends to all peers. This class is also the engine's
// default for a PC without a network layer: it has no peers, binds every port and
// sends nothing. Each send takes the peer lock itself, so callers must not hold the
// clone list's gate while they call (the peer lock comes first).

#include <cstdint>
#include <string>

#include "engine/keys/Key.h"
#include "foundation/MutexGate.h"

// The user's answer to a PC that asks to link with this one.
enum class PeerAnswer { kAllowOnce, kAllowAlways, kRefuse };

class IPeers {
 public:
  virtual ~IPeers() = default;

  // ---- the router's life, in the order the engine calls them at start
  virtual void startNetwork() {}
  // This computer's IPv4 address in dotted form, "0.0.0.0" when it cannot be found.
  virtual std::string hostAddress() { return "0.0.0.0"; }
  virtual void initRouter() {}
  // 0 when the socket is bound to port; a non-zero failure code otherwise.
  virtual int bindPort(int32_t port) { return 0; }
  virtual void startRouter() {}
  // The first step of the engine's destruction: nothing more comes in.
  virtual void stopReception() {}

  // ---- the peers
  virtual bool hasPeers() { return false; }
  virtual MutexGate& peerLock() { return lock_; }
  // Every peer handler closes its connection.
  virtual void closeAll() {}
  // Opens a link to "host[:port]": 0 when a link was opened, negative otherwise.
  virtual int connectPeer(const std::string& text) { return -1; }
  // Whether the saved auto-connection is up.
  virtual bool autoConnectionUp() const { return false; }
  // Answers the request shown as the clone with that identifier: 0, -1 when there is
  // no such request, or connectPeer's failure when allowing it could not link.
  virtual int answerPeerRequest(uint32_t id, PeerAnswer answer) { return -1; }

  // ---- messages to every peer
  virtual void sendKey(uint32_t message, const Key& key, uint32_t stamp) {}
  virtual void sendHotstring(uint32_t message, const Key& key, uint32_t stamp) {}
  virtual void sendRoundRobinKey(uint32_t message, const Key& key, uint32_t id, uint32_t time) {}
  virtual void sendMode(int mode, bool on) {}
  // A mouse event over a game window of this PC: the message and its wParam, the
  // point packed as x (low 16 bits) and y (high 16 bits) in the window's client
  // coordinates, and the client area's size.
  virtual void sendMouse(uint32_t message, uint32_t wparam, uint32_t point, uint16_t width, uint16_t height) {}
  virtual void sendCloneGone(uint32_t id) {}
  virtual void sendRoundRobinMember(uint32_t id, bool member) {}
  virtual void announceName(uint32_t id, const std::string& name) {}
  // A command line for the peers whose station name is peerName (ignoring case).
  virtual void sendCommandLine(const std::string& peerName, const std::string& text) {}

 private:
  MutexGate lock_;
};
