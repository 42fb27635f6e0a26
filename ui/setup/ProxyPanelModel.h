#pragma once
// The proxy settings panel: the HTTP proxy of the message-of-the-day download (an
// address with its port, or a ".pac" file) and its credentials.
//
// The credentials are a secret: the box never shows them. An empty box keeps what
// is stored (so applying another panel never loses them), typed text replaces it,
// and "clear" forgets them when applied.

#include "ui/setup/SetupPanelModel.h"

class Settings;

class ProxyPanelModel : public SetupPanelModel {
 public:
  explicit ProxyPanelModel(Settings& settings);

  FieldProblem validate() override;
  void apply() override;
  void onCommand(int id, int code) override;

 private:
  void enableRules();
  void showStoredState();

  Settings& settings_;
  bool forget_ = false;
};
