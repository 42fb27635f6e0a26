#include "ui/main/win32/GetCommandDlg.h"

#include "resources/resource.h"

GetCommandDlg::GetCommandDlg() : KaDialogPanel(IDD_GETCOMMAND) {}

void GetCommandDlg::build() {
  HWND box = GetDlgItem(KaDialogPanel::handle(), IDC_CLONE_COMMAND);
  SendMessageA(box, EM_LIMITTEXT, kMaxText, 0);
  SetFocus(box);
  leaveFocusAlone();  // the box has it
  onCommand(IDOK, [this] {
    text_ = controlText(IDC_CLONE_COMMAND).substr(0, kMaxText);
    end(IDOK);
  });
  onCommand(IDCANCEL, [this] { end(IDCANCEL); });
}
