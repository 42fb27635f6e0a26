#pragma once
// One panel of the settings dialog on the screen: a child dialog built from its own
// dialog resource, showing its model's form. Before the model acts (a button, a
// list's selection, a box left, a key or button the engine saw), the view copies the
// controls into the form; afterwards it shows what the model changed, puts the focus
// where the model asks, tells the user what the model has to say and runs the file
// chooser the model asked for.
//
// While shown, a panel that takes keys (or mouse buttons) follows the engine's raw
// notifications. They arrive on the engine's threads: the view notes the control
// that has the keyboard focus there, queues the event and posts itself a message,
// so the model only ever runs on the dialog's thread.

#include <windows.h>

#include <deque>
#include <memory>

#include "foundation/MutexGate.h"
#include "ui/setup/NotificationFollower.h"
#include "ui/setup/RawKeyEvent.h"
#include "ui/setup/PanelMouseEvent.h"
#include "ui/setup/SetupPanelModel.h"
#include "widgets/win32/KaDialogPanel.h"
#include "widgets/win32/KaGrid.h"

class MsgCB;
template <typename K, typename V>
class WorkingList;

class SetupPanelView : public KaDialogPanel {
 public:
  static constexpr UINT kCaptured = WM_APP + 40;

  // The notifications to follow while shown (mice: null when there is none).
  struct Feeds {
    MsgCB& keys;
    MsgCB* mice;
  };

  SetupPanelView(int resourceId, SetupPanelModel& model, const Feeds& feeds);
  ~SetupPanelView() override;

  SetupPanelModel& model() { return model_; }
  HWND window() const { return KaDialogPanel::handle(); }
  // The dialog's Apply: the controls go into the form first.
  void collect();
  // What the model changed, the focus it asks for, its messages and file requests.
  void showChanges();
  // Puts the focus on a control and selects its text (a field the model refused).
  void focusControl(int id);

 protected:
  void build() override;
  void teardown() override;
  void onShow() override;
  void onHide() override;
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

  // ---- for panels with more than the form
  virtual void buildMore() {}
  // After every model call: the panel's own parts catch up (the grid's rows).
  virtual void caughtUp() {}
  // A grid over a working list, where the hidden group box placeId is.
  template <typename K, typename V>
  void makeGrid(WorkingList<K, V>& list, int placeId) {
    RECT place = controlRect(placeId);
    list.fitColumns(place.right - place.left - 1);
    makeGridAt(place, list.rows(), list.columns());
    syncGrid_ = [this, &list] {
      list.sync();
      const int index = list.takeSelection();
      if (index < 0) return;
      // Showing a row the panel added is no choice of the user's.
      selecting_ = true;
      grid_.select(index);
      selecting_ = false;
      model_.selectRow(grid_.selectedKey(), false);
    };
    syncGrid_();
  }
  // A control's rectangle in the panel's client coordinates.
  RECT controlRect(int id) const;
  // A model call as the user's action: the controls go in, the changes come out.
  template <typename F>
  void act(F&& f) {
    collect();
    f();
    showChanges();
  }

  SetupPanelModel& model_;
  KaGrid grid_;

 private:
  struct Captured {
    bool key;
    RawKeyEvent keyEvent;
    PanelMouseEvent mouseEvent;
    int focus;
  };

  void makeGridAt(const RECT& place, GridRows& rows, KaHeaderObj& columns);
  void showControl(int id);
  void runFileRequests();
  // Any thread: the panel's control that holds the keyboard focus now (0: none).
  int focusedControl() const;
  // The id of the panel's control that is window or holds it; 0 for none.
  int controlHolding(HWND window) const;
  void queue(const Captured& event);
  void takeQueued();

  Feeds feeds_;
  NotificationFollower keyFollower_;
  NotificationFollower mouseFollower_;
  DWORD thread_ = 0;
  MutexGate queueGate_;
  std::deque<Captured> queue_;
  std::function<void()> syncGrid_;
  bool selecting_ = false;
  bool telling_ = false;
};
