#include "ui/setup/win32/CommandPanelView.h"

#include "resources/setup.h"
#include "ui/setup/win32/CpuAffinityDlg.h"

CommandPanelView::CommandPanelView(CommandPanelModel& model, const Feeds& feeds)
    : SetupPanelView(IDD_COMMANDS, model, feeds), commands_(model) {}

void CommandPanelView::buildMore() { makeGrid(commands_.list(), IDC_CMD_PLACE); }

void CommandPanelView::chooseCpus() {
  CpuAffinityDlg chooser(commands_.cpuSelection(), commands_.allowedCpus());
  chooser.runModal(KaDialogPanel::handle());
  // However it ended, the boxes are the choice.
  act([&] { commands_.setCpuSelection(chooser.selection()); });
}

INT_PTR CommandPanelView::handle(UINT message, WPARAM wparam, LPARAM lparam, bool& handled) {
  if (message == WM_COMMAND && LOWORD(wparam) == IDC_CMD_CPU && HIWORD(wparam) == BN_CLICKED) {
    chooseCpus();
    handled = true;
    return TRUE;
  }
  return SetupPanelView::handle(message, wparam, lparam, handled);
}
