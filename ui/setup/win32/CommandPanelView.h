#pragma once
// The command editor on the screen: the form, the grid of named commands, and the
// CPU core chooser behind the "<press to set>" button.

#include <cstdint>

#include "ui/setup/CommandPanelModel.h"
#include "ui/setup/win32/SetupPanelView.h"

class CommandPanelView : public SetupPanelView {
 public:
  CommandPanelView(CommandPanelModel& model, const Feeds& feeds);

 protected:
  void buildMore() override;
  INT_PTR handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) override;

 private:
  void chooseCpus();

  CommandPanelModel& commands_;
};
