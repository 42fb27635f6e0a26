#pragma once
// Follows one of the engine's notifications (the raw keys, the raw mouse) while a
// settings panel is shown. The handler runs on the engine's thread that fires the
// list; stop() returns only when no call of it is running any more, so a panel that
// stopped following can go.

#include <functional>

class MsgArgs;
class MsgCB;

class NotificationFollower {
 public:
  using Handler = std::function<void(MsgArgs* args)>;

  NotificationFollower() = default;
  ~NotificationFollower() { stop(); }
  NotificationFollower(const NotificationFollower&) = delete;
  NotificationFollower& operator=(const NotificationFollower&) = delete;

  // False when already following or when the list takes no more followers.
  bool start(MsgCB& list, Handler handler);
  void stop();
  bool following() const { return list_ != nullptr; }

 private:
  static int fired(void* context, void* self, MsgArgs* args);

  MsgCB* list_ = nullptr;
  Handler handler_;
};
