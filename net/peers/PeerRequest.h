#pragma once
// A PC that asks to link with this one, as a row of the clone list ("PC 192.168.1.7:1320
// asks to link") until the user answers it from the row's menu (allow once, allow
// always, refuse) or the PC stops asking. It stands for no link: it receives nothing
// and sends nothing. Removing the row refuses the PC.

#include <string>

#include "net/PeerAddress.h"
#include "net/peers/PeerClone.h"

class IPeerRouter;

class PeerRequest : public PeerClone {
 public:
  static constexpr int32_t kKind = Clone::kPeerRequest;

  PeerRequest(CloneContext& context, IPeerRouter& router, const PeerAddress& from);

  // Where the request came from (address and port of its first datagram).
  const PeerAddress& from() const { return from_; }
  // The row's text for a request from there.
  static std::string text(const PeerAddress& from);

  std::string getStatus() override { return WinClone::getStatus(); }
  void refreshWindowText() override;
  void release() override;
  void applyUpdate(int32_t, int32_t, int32_t, const char*) override {}
  uint32_t rowColour() const override;

 private:
  IPeerRouter& router_;
  PeerAddress from_;
};
