#pragma once
// A game window of a peer PC, known by the peer's clone identifier. Keys and
// window commands given to it go to the peer as messages.

#include "net/peers/PeerClone.h"

class PeerWinClone : public PeerClone {
 public:
  static constexpr int32_t kKind = 4;

  PeerWinClone(CloneContext& context, Vantrell_Handler* handler, uint32_t peerId);

  uint32_t id() const override { return peerId_; }
  std::string getStatus() override { return WinClone::getStatus(); }
  void refreshWindowText() override;
  void release() override {}
  void bringToFront() override { command(kCmdBringToFront); }
  void minimise() override { command(kCmdMinimise); }
  void closeApplication() override { command(kCmdCloseApplication); }
  void restore() override { command(kCmdRestore); }
  void deliverKey(uint32_t message, const Key& key) override;
  void postMessage(uint32_t, uintptr_t, intptr_t) override {}
  void deliverRoundRobinKey(uint32_t message, const Key& key) override;
  void postMessagePair(uint32_t message, uintptr_t wparam, intptr_t lparam) override;

 private:
  void command(int32_t code);
  std::string defaultName() const;

  uint32_t peerId_;
};
