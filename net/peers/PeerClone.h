#pragma once
// A peer PC in the engine's clone list. It stands for the whole PC: window
// operations do nothing, its status is the link's ping line and its name the
// peer's station name (or its address).

#include "engine/clones/WinClone.h"

class Vantrell_Handler;

class PeerClone : public WinClone {
 public:
  static constexpr int32_t kKind = Clone::kPeerPc;

  PeerClone(CloneContext& context, Vantrell_Handler* handler, int32_t kind = kKind);

  std::string getStatus() override;
  // Only a command line does anything: it goes to the peer, to run there.
  void windowCommand(int32_t code, int32_t a, int32_t b, const char* text) override;
  void makeCursor() override {}
  void hideCursor() override {}
  void moveCursor(int32_t, int32_t) override {}
  void refreshWindowText() override;
  void release() override;
  void bringToFront() override {}
  void minimise() override {}
  void closeApplication() override {}
  void restore() override {}
  void applyUpdate(int32_t code, int32_t a, int32_t b, const char* text) override;
  uint32_t rowColour() const override;

  Vantrell_Handler* handler() const { return handler_; }
  // The handler is gone: the clone keeps its name and status.
  void unbind() { handler_ = nullptr; }
  // The window is reached through another link now (under the clone list's gate).
  void rebind(Vantrell_Handler* handler) { handler_ = handler; }
  // A peer's clone announces nothing: its name is its own PC's to announce.
  void announceName() override {}
  void setPeerName(const std::string& name) { peerName_ = name; }

 protected:
  // The handler's peer as "address : port".
  std::string peerText() const;
  bool linkUp() const;

  Vantrell_Handler* handler_;
  std::string peerName_;
};
