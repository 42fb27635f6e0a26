#pragma once
// The callback for one message type of a handler: fired with [the received packet]
// (element 0: a pointer to the packet, which starts with its 12-byte header, or a
// blob holding the packet's bytes), it converts the header and then the body of
// type M to host order in place and calls the member function with the body. poke
// calls it with null.
//
// A packet is not delivered when its header or body marker is invalid or its
// payload is too short for M's fixed part. With a pointer element the header's
// payload length is trusted to cover only bytes that arrived (the dispatch clamps
// it); with a blob element it is clamped to the blob's size here.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/Callback.h"
#include "foundation/MsgArgs.h"
#include "net/MessageBody.h"
#include "net/MessageHeader.h"

namespace net_msg {

// The body of type M in the packet held by element 0, in host order; null when
// there is none to deliver.
template <typename M>
M* body_of_packet(const MsgArgs* args) {
  const MsgArg* e = args ? args->at(0) : nullptr;
  if (!e) return nullptr;
  auto* bytes = static_cast<uint8_t*>(e->as_pointer());
  if (!bytes) return nullptr;
  MessageHeader header;
  if (e->kind == MsgArg::Blob) {
    if (!MessageHeader::read(bytes, e->size, &header) || !header.to_host()) return nullptr;
    // What the header declares may be more than arrived.
    size_t arrived = e->size - MessageHeader::kSize;
    if (header.length > arrived) header.length = static_cast<uint16_t>(arrived);
  } else if (e->kind == MsgArg::Pointer) {
    std::memcpy(&header, bytes, MessageHeader::kSize);
    if (!header.to_host()) return nullptr;
  } else {
    return nullptr;
  }
  header.write(bytes);
  return body_at<M>(bytes + MessageHeader::kSize, header.length);
}

}  // namespace net_msg

// H's member function takes M* and returns void or int (the result is not used:
// delivering a message never stops the list).
template <typename H, typename M>
class NetMsgObserver : public Callback {
 public:
  using Fn = void (H::*)(M*);
  using IntFn = int (H::*)(M*);

  NetMsgObserver(H* handler, Fn f) : handler_(handler), f_(f) {
    if (!handler_ || !f_) throw InvalidArguments{};
  }
  NetMsgObserver(H* handler, IntFn f) : handler_(handler), int_f_(f) {
    if (!handler_ || !int_f_) throw InvalidArguments{};
  }

  int fire(MsgArgs* args) override {
    if (M* body = net_msg::body_of_packet<M>(args)) call(body);
    return 0;
  }
  int poke() override {
    call(nullptr);
    return 0;
  }
  void* target() const override { return handler_; }

 private:
  void call(M* body) {
    if (f_)
      (handler_->*f_)(body);
    else
      (handler_->*int_f_)(body);
  }

  H* handler_;
  Fn f_ = nullptr;
  IntFn int_f_ = nullptr;
};
