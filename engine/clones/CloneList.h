#pragma once
// The engine's clones by identifier, in identifier order, with the current clone
// (the one that owns the foreground window of the last key). The map's gate is the
// clone-list lock: every walk holds it, and so does every use of a clone pointer.
// The list owns its clones: a removed clone is deleted after the removal was announced.

#include <cstdint>
#include <vector>

#include "foundation/KaMap.h"
#include "platform/IWindows.h"

class Clone;

class CloneList {
 public:
  explicit CloneList(IWindows& windows);
  ~CloneList();
  CloneList(const CloneList&) = delete;
  CloneList& operator=(const CloneList&) = delete;

  // Takes the clone when its identifier is new (announced on added()); false, and
  // the caller keeps it, otherwise.
  bool insert(Clone* clone);
  // Announces the removal on removing(), erases and deletes; false when not there.
  bool remove(uint32_t id);
  // Removes every clone, one by one, each announced.
  void removeAll();

  Clone* findById(uint32_t id);
  // The first clone whose window or top-level window is window itself or else one of
  // its ancestors; with localOnly, only game windows of this PC count. A game window
  // itself (the foreground of nearly every key) is found without asking the system
  // for its parents (a round trip to the Wine server per window asked).
  Clone* findOwner(WindowHandle window, bool localOnly);
  // The window and its ancestors, nearest first.
  std::vector<WindowHandle> ancestry(WindowHandle window);
  // The first clone whose window or top-level window is window itself (no question to
  // the system); with localOnly, only game windows of this PC count.
  Clone* findByWindow(WindowHandle window, bool localOnly);
  // What a key typed into window went to: the window alone when it is a listed
  // clone's window or top-level window (no game window is the parent or owner of
  // another game's), else the window and its ancestors.
  std::vector<WindowHandle> typedChain(WindowHandle window);
  // True when the clone's window or top-level window is one of these windows.
  static bool owns(const Clone& clone, const std::vector<WindowHandle>& ancestry);

  // Runs f(Clone&) for every clone in list order, under the gate.
  template <typename F>
  void forEach(F&& f) {
    map_.with([&](auto& items) {
      for (auto& [id, clone] : items) f(*clone);
    });
  }

  Clone* current();
  // Makes clone current (null: none).
  void setCurrent(Clone* clone);
  size_t size() { return map_.size(); }
  std::vector<uint32_t> ids();

  MutexGate& gate() { return map_.gate(); }
  // The guarded map itself, for views that follow it (the main dialog's grid).
  KaMap<uint32_t, Clone*>& map() { return map_; }
  MsgCB& added() { return map_.added(); }
  MsgCB& removing() { return map_.removing(); }
  // The entry being added or removed, inside an added/removing notification.
  Clone* announced();

 private:
  IWindows& windows_;
  KaMap<uint32_t, Clone*> map_;
  Clone* current_ = nullptr;  // guarded by the gate
};
