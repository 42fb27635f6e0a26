#include "ui/main/win32/AboutBox.h"

#include "platform/ISystem.h"
#include "resources/resource.h"
#include "ui/setup/AboutPanelModel.h"
#include "ui/setup/win32/HomeLink.h"

AboutBox::AboutBox(ISystem* system) : KaDialogPanel(IDD_ABOUTBOX), system_(system) {}

void AboutBox::build() {
  const std::string version = AboutPanelModel::versionText(system_ ? system_->program_version() : std::string());
  SetDlgItemTextA(KaDialogPanel::handle(), IDC_VERSION, version.c_str());
  attach_home_link(link_, GetDlgItem(KaDialogPanel::handle(), IDC_HOMEPAGE));
  onCommand(IDOK, [this] { end(IDOK); });
  onCommand(IDCANCEL, [this] { end(IDCANCEL); });
}
