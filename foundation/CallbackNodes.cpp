#include "foundation/CallbackNodes.h"

#include <algorithm>
#include <vector>

// ---- CNode ----

CNode::CNode(void* window, MsgCB::NodeFn f) : window_(window), f_(f) {
  if (!f_) throw InvalidArguments{};
}

int CNode::fire(MsgArgs* args) { return f_(context_, window_, args); }

int CNode::poke() { return f_(context_, window_, nullptr); }

// ---- CPokeNode ----

CPokeNode::CPokeNode(MsgCB::PokeFn f) : f_(f) {
  if (!f_) throw InvalidArguments{};
}

int CPokeNode::fire(MsgArgs*) { return f_(this); }

int CPokeNode::poke() { return f_(this); }

// ---- MsgTriggerNode ----

namespace {
// The trigger nodes forwarding on this thread, innermost last.
thread_local std::vector<const MsgTriggerNode*> t_forwarding;

struct Forwarding {
  explicit Forwarding(const MsgTriggerNode* node) { t_forwarding.push_back(node); }
  ~Forwarding() { t_forwarding.pop_back(); }
};
}  // namespace

MsgTriggerNode::MsgTriggerNode(MsgCB* list) : list_(list) {
  if (!list_) throw InvalidArguments{};
}

template <typename Forward>
int MsgTriggerNode::forward(Forward&& f) {
  if (std::find(t_forwarding.begin(), t_forwarding.end(), this) != t_forwarding.end()) return 0;
  Forwarding here(this);
  return f();
}

int MsgTriggerNode::fire(MsgArgs* args) {
  return forward([&] { return list_->fire(args); });
}

int MsgTriggerNode::poke() {
  return forward([&] { return list_->poke(); });
}
