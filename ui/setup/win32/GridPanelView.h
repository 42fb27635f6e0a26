#pragma once
// A settings panel whose list is shown in a grid: the do-not-pass and round-robin
// keys, the keymap editor's pairs and the mouse map. The grid goes where the panel's
// hidden group box is, over the model's working list.

#include "ui/setup/WorkingList.h"
#include "ui/setup/win32/SetupPanelView.h"

template <typename K, typename V>
class GridPanelView : public SetupPanelView {
 public:
  GridPanelView(int resourceId, SetupPanelModel& model, const Feeds& feeds, WorkingList<K, V>& list, int placeId)
      : SetupPanelView(resourceId, model, feeds), list_(list), placeId_(placeId) {}

 protected:
  void buildMore() override { makeGrid(list_, placeId_); }

 private:
  WorkingList<K, V>& list_;
  int placeId_;
};
