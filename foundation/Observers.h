#pragma once
// Callbacks bound to a member function of a target object. Each template unpacks
// the argument list into the member function's own parameters. Building one
// without a target (or without a member function) throws Callback::InvalidArguments.
//
// The observer for network messages lives with the packet format in the network
// layer, since it converts a received packet to host byte order before the call.

#include <cstdint>
#include <functional>

#include "foundation/Callback.h"
#include "foundation/KaRect.h"
#include "foundation/MsgArgs.h"

namespace ka_observer {

// Element i's 32-bit value, or fallback when the list is shorter.
inline int32_t int_at(const MsgArgs* args, uint16_t i, int32_t fallback) {
  const MsgArg* a = args ? args->at(i) : nullptr;
  return a ? a->as_int() : fallback;
}

inline void* pointer_at(const MsgArgs* args, uint16_t i) {
  const MsgArg* a = args ? args->at(i) : nullptr;
  return a ? a->as_pointer() : nullptr;
}

// The shared part: the target, the member function and the null checks.
template <typename T, typename Fn>
class Bound : public Callback {
 public:
  Bound(T* object, Fn f) : object_(object), f_(f) {
    if (!object_ || !f_) throw InvalidArguments{};
  }
  void* target() const override { return object_; }
  T* object() const { return object_; }

 protected:
  template <typename... A>
  auto call(A... a) {
    return std::invoke(f_, object_, a...);
  }

  T* object_;
  Fn f_;
};

}  // namespace ka_observer

// How an Observer's member-function result becomes the list's result; a class may
// specialise it (the router narrows its results to 16 bits).
template <typename T>
struct ObserverResult {
  static int apply(int r) { return r; }
};

// int f(MsgArgs*): fire passes the list, poke passes null; the result is returned.
template <typename T>
class Observer : public ka_observer::Bound<T, int (T::*)(MsgArgs*)> {
  using Base = ka_observer::Bound<T, int (T::*)(MsgArgs*)>;

 public:
  using Fn = int (T::*)(MsgArgs*);
  Observer(T* object, Fn f) : Base(object, f) {}
  int fire(MsgArgs* args) override { return ObserverResult<T>::apply(this->call(args)); }
  int poke() override { return ObserverResult<T>::apply(this->call(nullptr)); }
};

// void f(): fire and poke alike.
template <typename T>
class PokeObserver : public ka_observer::Bound<T, void (T::*)()> {
  using Base = ka_observer::Bound<T, void (T::*)()>;

 public:
  using Fn = void (T::*)();
  PokeObserver(T* object, Fn f) : Base(object, f) {}
  int fire(MsgArgs*) override { return poke(); }
  int poke() override {
    this->call();
    return 0;
  }
};

// int f(window, message, wParam, lParam) for window messages, whose list is
// [window, message, wParam, lParam, pointer to the int result]. Missing values
// are -1; the result is returned and stored through element 4 when it is there.
template <typename T>
class WinObserver : public ka_observer::Bound<T, int (T::*)(int, int, int, int)> {
  using Base = ka_observer::Bound<T, int (T::*)(int, int, int, int)>;

 public:
  using Fn = int (T::*)(int, int, int, int);
  static constexpr uint16_t kResultElement = 4;

  WinObserver(T* object, Fn f) : Base(object, f) {}
  int fire(MsgArgs* args) override {
    using ka_observer::int_at;
    int r = this->call(int_at(args, 0, -1), int_at(args, 1, -1), int_at(args, 2, -1),
                                       int_at(args, 3, -1));
    const MsgArg* out = args ? args->at(kResultElement) : nullptr;
    if (out && out->kind == MsgArg::Pointer && out->value.p) *static_cast<int32_t*>(out->value.p) = r;
    return r;
  }
  int poke() override { return this->call(0, 0, 0, 0); }
};

// void f(device context, rectangle*) for paint notifications, whose list is
// [pointer to the device context, pointer to the rectangle to paint].
template <typename T>
class PaintObserver : public ka_observer::Bound<T, void (T::*)(void*, KaRect*)> {
  using Base = ka_observer::Bound<T, void (T::*)(void*, KaRect*)>;

 public:
  using Fn = void (T::*)(void*, KaRect*);
  PaintObserver(T* object, Fn f) : Base(object, f) {}
  int fire(MsgArgs* args) override {
    auto* dc_at = static_cast<void**>(ka_observer::pointer_at(args, 0));
    auto* rect = static_cast<KaRect*>(ka_observer::pointer_at(args, 1));
    this->call(dc_at ? *dc_at : nullptr, rect);
    return 0;
  }
  int poke() override {
    KaRect nothing{};
    this->call(nullptr, &nothing);
    return 0;
  }
};

// void f(queue*): the body of a router worker thread, given its packet queue.
template <typename T, typename Queue>
class UDPPacketObserver : public ka_observer::Bound<T, void (T::*)(Queue*)> {
  using Base = ka_observer::Bound<T, void (T::*)(Queue*)>;

 public:
  using Fn = void (T::*)(Queue*);
  UDPPacketObserver(T* object, Fn f, Queue* queue) : Base(object, f), queue_(queue) {}
  int fire(MsgArgs*) override { return poke(); }
  int poke() override {
    this->call(queue_);
    return 0;
  }

 private:
  Queue* queue_;
};

// int f(u16, ptr, ptr, u16, ptr): a send request from the dispatch to the router.
template <typename T>
class HandlerReqSendObserver
    : public ka_observer::Bound<T, int (T::*)(uint16_t, void*, void*, uint16_t, void*)> {
  using Base = ka_observer::Bound<T, int (T::*)(uint16_t, void*, void*, uint16_t, void*)>;

 public:
  using Fn = int (T::*)(uint16_t, void*, void*, uint16_t, void*);
  HandlerReqSendObserver(T* object, Fn f) : Base(object, f) {}
  int fire(MsgArgs* args) override {
    using namespace ka_observer;
    this->call(static_cast<uint16_t>(int_at(args, 0, 0)), pointer_at(args, 1),
                               pointer_at(args, 2), static_cast<uint16_t>(int_at(args, 3, 0)),
                               pointer_at(args, 4));
    return 0;
  }
  int poke() override {
    this->call(0, nullptr, nullptr, 0, nullptr);
    return 0;
  }
};

// int16 f(void*, void*): the router's handler factory, fired with [pointer to the
// result slot, pointer to the peer's address]; missing values are null. Both are
// read as pointers, whole, so that nothing is cut on a 64-bit build.
template <typename T>
class HandlerFactoryObserver : public ka_observer::Bound<T, int16_t (T::*)(void*, void*)> {
  using Base = ka_observer::Bound<T, int16_t (T::*)(void*, void*)>;

 public:
  using Fn = int16_t (T::*)(void*, void*);
  HandlerFactoryObserver(T* object, Fn f) : Base(object, f) {}
  int fire(MsgArgs* args) override {
    this->call(ka_observer::pointer_at(args, 0), ka_observer::pointer_at(args, 1));
    return 0;
  }
  int poke() override {
    this->call(nullptr, nullptr);
    return 0;
  }
};
