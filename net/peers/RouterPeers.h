#pragma once
// The engine's peers on the real network: a VantrellRouter with its own timer (for
// the links' pings and time-outs), the socket's binding at start, the engine's
// messages to every peer, and connecting to a peer by "host:port".
//
// The settings' group key is made into the router's key before the socket opens,
// and again whenever the setting changes.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/IPeers.h"
#include "foundation/KaTimer.h"
#include "net/peers/VantrellRouter.h"

class CentralCore;

class RouterPeers : public IPeers {
 public:
  static constexpr int32_t kDefaultPeerPort = 1320;

  explicit RouterPeers(CentralCore& core);
  ~RouterPeers() override;

  std::string hostAddress() override;
  int bindPort(int32_t port) override;
  void startRouter() override;
  void stopReception() override;
  bool hasPeers() override;
  MutexGate& peerLock() override;
  void closeAll() override;

  void sendKey(uint32_t message, const Key& key, uint32_t stamp) override;
  void sendHotstring(uint32_t message, const Key& key, uint32_t stamp) override;
  void sendRoundRobinKey(uint32_t message, const Key& key, uint32_t id, uint32_t time) override;
  void sendMode(int mode, bool on) override;
  void sendMouse(uint32_t message, uint32_t wparam, uint32_t point, uint16_t width, uint16_t height) override;
  void sendCloneGone(uint32_t id) override;
  void sendRoundRobinMember(uint32_t id, bool member) override;
  void announceName(uint32_t id, const std::string& name) override;
  void sendCommandLine(const std::string& peerName, const std::string& text) override;

  // "host[:port]" (port 1320 without one): 0 when a link was opened; -1 for a host
  // that is not a dotted IPv4 address, 0.0.0.0, or this engine itself; -2 when no
  // handler could be made.
  int connectPeer(const std::string& text) override;
  // Allowed (once or always), the PC is connected to at the address it asked from.
  int answerPeerRequest(uint32_t id, PeerAnswer answer) override;
  // Connects to the saved auto-connection when auto_connect is on (start does this).
  int autoConnect();
  // Whether the saved auto-connection is up.
  bool autoConnectionUp() const override { return autoUp_.load(); }

  VantrellRouter& router() { return router_; }

  // Makes the settings' group key text into the router's key, unless that text is
  // the one in use already. A text that cannot be made into a key leaves this PC
  // sealed with a key nobody has: no link, rather than one in clear.
  void applyGroupKey();

 private:
  int onLinkLost(MsgArgs* args);
  int onAutoLinkLost(MsgArgs* args);

  CentralCore& core_;
  KaTimer timer_{"router timer"};  // outlives the router, whose dispatch ticks on it
  VantrellRouter router_;
  std::atomic<bool> autoUp_{false};
  std::mutex keyGate_;
  std::string keyText_;  // the text the router's key was made from
  bool keyApplied_ = false;
};
