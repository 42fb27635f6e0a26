#include "ui/setup/ProxyPanelModel.h"

#include "engine/settings/Settings.h"
#include "resources/setup.h"

namespace {

constexpr int kProxyControls[] = {IDC_PROXY,         IDC_PROXY_LABEL,         IDC_PROXY_EXAMPLE,
                                  IDC_PROXY_UNAME,   IDC_PROXY_UNAME_LABEL,   IDC_PROXY_UNAME_EXAMPLE,
                                  IDC_PROXY_UNAME_STATE, IDC_PROXY_UNAME_CLEAR};

}  // namespace

ProxyPanelModel::ProxyPanelModel(Settings& settings) : settings_(settings) {
  form_.setChecked(IDC_PROXY_ON, settings_.proxyEnabled != 0);
  form_.setText(IDC_PROXY, settings_.proxy.c_str());
  form_.setText(IDC_PROXY_UNAME, "");
  showStoredState();
  enableRules();
}

void ProxyPanelModel::enableRules() {
  for (int id : kProxyControls) form_.enable(id, form_.checked(IDC_PROXY_ON));
}

void ProxyPanelModel::showStoredState() {
  const char* state = forget_ ? "cleared on apply" : settings_.proxyUname.empty() ? "none stored" : "stored";
  form_.setText(IDC_PROXY_UNAME_STATE, state);
}

void ProxyPanelModel::onCommand(int id, int code) {
  if (id == IDC_PROXY_ON) enableRules();
  if (id == IDC_PROXY_UNAME_CLEAR && code == 0) {
    forget_ = true;
    form_.setText(IDC_PROXY_UNAME, "");
    showStoredState();
  }
}

FieldProblem ProxyPanelModel::validate() {
  using field_rules::Kind;
  if (FieldProblem p = field_rules::check(IDC_PROXY, "HTTP Proxy", form_.text(IDC_PROXY), Kind::kPlain)) return p;
  return field_rules::check(IDC_PROXY_UNAME, "uname:pword", form_.text(IDC_PROXY_UNAME), Kind::kPlain);
}

void ProxyPanelModel::apply() {
  const std::string proxy = form_.text(IDC_PROXY);
  update(settings_.proxy, proxy);
  const std::string credentials = form_.text(IDC_PROXY_UNAME);
  if (!credentials.empty() || forget_) update(settings_.proxyUname, credentials);
  forget_ = false;
  form_.setText(IDC_PROXY_UNAME, "");
  showStoredState();
  // No proxy, no use of one.
  update(settings_.proxyEnabled, form_.checked(IDC_PROXY_ON) && !proxy.empty());
  form_.setChecked(IDC_PROXY_ON, settings_.proxyEnabled != 0);
  enableRules();
}
