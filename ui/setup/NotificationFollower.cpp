#include "ui/setup/NotificationFollower.h"

#include <utility>

#include "foundation/MsgCB.h"

bool NotificationFollower::start(MsgCB& list, Handler handler) {
  if (list_ || !handler) return false;
  handler_ = std::move(handler);
  if (!list.add_node(this, &NotificationFollower::fired)) return false;
  list_ = &list;
  return true;
}

void NotificationFollower::stop() {
  if (!list_) return;
  // The list's gate is held while it fires: taking our node out waits for a call
  // that is running.
  delete list_->remove_by_target(this);
  list_ = nullptr;
}

int NotificationFollower::fired(void*, void* self, MsgArgs* args) {
  static_cast<NotificationFollower*>(self)->handler_(args);
  return 0;
}
