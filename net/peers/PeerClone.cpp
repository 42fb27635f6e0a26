#include "net/peers/PeerClone.h"

#include <cstdio>

#include "net/peers/CloneMessages.h"
#include "net/peers/Vantrell_Handler.h"

PeerClone::PeerClone(CloneContext& context, Vantrell_Handler* handler, int32_t kind)
    : WinClone(context, 0, false, kind), handler_(handler) {
  if (kind == kKind) {
    setStatus("(p = %p)", static_cast<void*>(handler));
    refreshWindowText();
  }
}

std::string PeerClone::peerText() const {
  if (!handler_) return "0.0.0.0 : 0";
  const PeerAddress& a = handler_->address();
  char text[64];
  std::snprintf(text, sizeof text, "%s : %d", a.dotted().c_str(), static_cast<int>(a.port()));
  return text;
}

bool PeerClone::linkUp() const { return handler_ && !handler_->closed(); }

// The link's timer rewrites its status line while the clone list is read on other
// threads: the text is copied under the string's own gate.
std::string PeerClone::getStatus() {
  if (!handler_) return WinClone::getStatus();
  char text[256];
  handler_->status_line.get(sizeof text, text);
  return text;
}

void PeerClone::refreshWindowText() {
  displayName = (peerName_.empty() ? peerText() : peerName_).c_str();
}

void PeerClone::windowCommand(int32_t code, int32_t, int32_t, const char* text) {
  if (code == kCmdCommandLine && text && linkUp()) {
    handler_->send_command(0, clone_cmd::kCommandLine, 0, 0, text, 0);
  }
}

void PeerClone::release() {
  if (linkUp()) handler_->end_by_user();
}

void PeerClone::applyUpdate(int32_t code, int32_t, int32_t, const char* text) {
  if (code == static_cast<int32_t>(clone_cmd::kName)) displayName = text ? text : "";
}

uint32_t PeerClone::rowColour() const { return linkUp() ? handler_->colour().colorref() : WinClone::rowColour(); }
