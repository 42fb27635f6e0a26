#include "net/peers/PeerRequest.h"

#include "net/peers/IPeerRouter.h"

namespace {

constexpr uint32_t kPaleYellow = 0xCCFFFF;  // packed red, green, blue: red and green full

}  // namespace

PeerRequest::PeerRequest(CloneContext& context, IPeerRouter& router, const PeerAddress& from)
    : PeerClone(context, nullptr, kKind), router_(router), from_(from) {
  status = "right-click: allow once, allow always or refuse";
  refreshWindowText();
}

std::string PeerRequest::text(const PeerAddress& from) {
  return "PC " + from.dotted() + ":" + std::to_string(from.port()) + " asks to link";
}

void PeerRequest::refreshWindowText() { displayName = text(from_).c_str(); }

void PeerRequest::release() { router_.refuse_peer(from_); }

uint32_t PeerRequest::rowColour() const { return kPaleYellow; }
