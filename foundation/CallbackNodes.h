#pragma once
// Callbacks that are not bound to a member function: a plain function with a
// window (CNode), a plain function that is handed the node itself (CPokeNode), and
// a node that forwards every notification to another list (MsgTriggerNode).

#include "foundation/Callback.h"
#include "foundation/MsgCB.h"

// Calls f(context, window, args); poke passes null args. target() is the window.
class CNode : public Callback {
 public:
  // Throws InvalidArguments without a function.
  CNode(void* window, MsgCB::NodeFn f);
  int fire(MsgArgs* args) override;
  int poke() override;
  void* target() const override { return window_; }

 private:
  void* window_;
  MsgCB::NodeFn f_;
};

// Calls f(this node) on fire and poke alike.
class CPokeNode : public Callback {
 public:
  // Throws InvalidArguments without a function.
  explicit CPokeNode(MsgCB::PokeFn f);
  int fire(MsgArgs* args) override;
  int poke() override;

 private:
  MsgCB::PokeFn f_;
};

// Chains one notifier onto another: fire and poke go on to the target list.
// A chain that leads back to a node already forwarding on this thread stops
// there, so a cycle of triggers cannot recurse without end.
class MsgTriggerNode : public Callback {
 public:
  // Throws InvalidArguments without a list.
  explicit MsgTriggerNode(MsgCB* list);
  int fire(MsgArgs* args) override;
  int poke() override;
  void* target() const override { return list_; }

 private:
  template <typename Forward>
  int forward(Forward&& f);

  MsgCB* list_;
};
