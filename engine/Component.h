#pragma once
// One replaceable part of the engine behind an interface: until the program
// installs its own, a do-nothing default answers (the engine runs without peers,
// mouse, regions, launcher, overlay or cursors). Parts that use a component hold
// the Component, not the object behind it, so installing one later reaches them.
//
// Components are installed before the engine starts (a main window may come later:
// the pointer is atomic, so the engine's threads see either the old or the new one).

#include <atomic>
#include <memory>

template <typename Interface>
class Component {
 public:
  Component() : default_(std::make_unique<Interface>()), current_(default_.get()) {}
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Takes ownership; null leaves the current one in place.
  void install(std::unique_ptr<Interface> part) {
    if (!part) return;
    owned_ = std::move(part);
    current_ = owned_.get();
  }
  // Uses a part someone else owns; null goes back to the default.
  void attach(Interface* part) { current_ = part ? part : default_.get(); }

  // Whether something other than the default answers.
  bool installed() const { return current_.load() != default_.get(); }

  Interface& operator*() const { return *current_.load(); }
  Interface* operator->() const { return current_.load(); }

 private:
  std::unique_ptr<Interface> default_;
  std::unique_ptr<Interface> owned_;
  std::atomic<Interface*> current_;
};
