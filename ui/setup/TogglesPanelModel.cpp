#include "ui/setup/TogglesPanelModel.h"

#include "engine/settings/Settings.h"
#include "resources/setup.h"

namespace {

constexpr SetupPanelModel::KeyField kKeys[] = {
    {IDC_TOG_FFM, IDC_TOG_FFM_CLEAR, &Settings::toggleFfm},
    {IDC_TOG_ECHO, IDC_TOG_ECHO_CLEAR, &Settings::toggleMe},
    {IDC_TOG_CLONING, IDC_TOG_CLONING_CLEAR, &Settings::toggleMc},
};

}  // namespace

TogglesPanelModel::TogglesPanelModel(Settings& settings) : settings_(settings) { showKeys(settings_, kKeys); }

void TogglesPanelModel::apply() { applyKeys(settings_, kKeys); }
