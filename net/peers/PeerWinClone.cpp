#include "net/peers/PeerWinClone.h"

#include <cstdio>

#include "net/peers/Vantrell_Handler.h"

PeerWinClone::PeerWinClone(CloneContext& context, Vantrell_Handler* handler, uint32_t peerId)
    : PeerClone(context, handler, kKind), peerId_(peerId) {
  status = "";
  displayName = defaultName().c_str();
}

std::string PeerWinClone::defaultName() const {
  char text[96];
  std::snprintf(text, sizeof text, "%s . %lx", peerText().c_str(), static_cast<unsigned long>(peerId_));
  return text;
}

void PeerWinClone::refreshWindowText() { displayName = defaultName().c_str(); }

void PeerWinClone::command(int32_t code) {
  if (linkUp()) handler_->send_command(peerId_, static_cast<uint32_t>(code), 0, 0, nullptr, 0);
}

void PeerWinClone::deliverKey(uint32_t message, const Key& key) {
  if (handler_) handler_->send_key(message, key, 0);
}

void PeerWinClone::deliverRoundRobinKey(uint32_t message, const Key& key) {
  if (handler_) handler_->send_rr_key(message, key, peerId_, 0);
}

void PeerWinClone::postMessagePair(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  if (handler_) {
    handler_->send_key(message, Key(static_cast<uint32_t>(wparam), static_cast<uint32_t>(lparam), 0), 0);
  }
}
