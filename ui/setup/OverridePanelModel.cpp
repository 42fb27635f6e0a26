#include "ui/setup/OverridePanelModel.h"

#include "engine/settings/Settings.h"
#include "resources/setup.h"

namespace {

constexpr SetupPanelModel::KeyField kKeys[] = {
    {IDC_OVR_HOTKEY, 0, &Settings::overrideHotkey},
    {IDC_OVR_HOTKEY2, IDC_OVR_HOTKEY2_CLEAR, &Settings::overrideHotkey2},
    {IDC_OVR_SUSPEND, IDC_OVR_SUSPEND_CLEAR, &Settings::suspendHotkey},
    {IDC_OVR_DNP, IDC_OVR_DNP_CLEAR, &Settings::dnpHotkey},
    {IDC_OVR_KEYMAP, IDC_OVR_KEYMAP_CLEAR, &Settings::keymapHotkey},
    {IDC_OVR_RR, IDC_OVR_RR_CLEAR, &Settings::rrHotkey},
};

constexpr SetupPanelModel::FlagField kFlags[] = {
    {IDC_OVR_AUDIO, &Settings::enableAudioReminder},
    {IDC_OVR_NEVER_CLOSE, &Settings::neverCloseOverlay},
};

constexpr int kOverlayControls[] = {IDC_OVR_MESSAGE_LABEL, IDC_OVR_MESSAGE, IDC_OVR_FONT_LABEL,
                                    IDC_OVR_FONT,          IDC_OVR_SIZE,    IDC_OVR_COLOR};
constexpr int kReminderControls[] = {IDC_OVR_REMINDER, IDC_OVR_SECONDS};

}  // namespace

OverridePanelModel::OverridePanelModel(Settings& settings) : settings_(settings) {
  showKeys(settings_, kKeys);
  showFlags(settings_, kFlags);
  form_.setChecked(IDC_OVR_OVERLAY, settings_.enableOverlays != 0);
  form_.setText(IDC_OVR_MESSAGE, settings_.overlayMessage.c_str());
  form_.setItems(IDC_OVR_FONT, {"arial", "courier", "tahoma", "times new roman"});
  form_.setText(IDC_OVR_FONT, settings_.fontName.c_str());
  form_.setItems(IDC_OVR_SIZE, {"10", "14", "20", "24", "28", "30", "34"});
  shownSize_ = std::to_string(settings_.fontSize);
  form_.setText(IDC_OVR_SIZE, shownSize_);
  shownReminder_ = std::to_string(settings_.reminderDelay);
  form_.setText(IDC_OVR_REMINDER, shownReminder_);
  enableRules();
}

void OverridePanelModel::enableRules() {
  for (int id : kOverlayControls) form_.enable(id, form_.checked(IDC_OVR_OVERLAY));
  for (int id : kReminderControls) form_.enable(id, form_.checked(IDC_OVR_AUDIO));
}

void OverridePanelModel::onCommand(int id, int code) {
  SetupPanelModel::onCommand(id, code);
  if (id == IDC_OVR_OVERLAY || id == IDC_OVR_AUDIO) enableRules();
}

FieldProblem OverridePanelModel::validate() {
  return field_rules::check(IDC_OVR_MESSAGE, "overlay message", form_.text(IDC_OVR_MESSAGE),
                            field_rules::Kind::kPlain);
}

void OverridePanelModel::apply() {
  Settings& s = settings_;
  applyKeys(s, kKeys);
  update(s.enableOverlays, form_.checked(IDC_OVR_OVERLAY) ? 1 : 0);
  update(s.overlayMessage, form_.text(IDC_OVR_MESSAGE));
  // A drop-down list: nothing chosen leaves the font as it was.
  if (!form_.text(IDC_OVR_FONT).empty()) update(s.fontName, form_.text(IDC_OVR_FONT));
  const std::string size = form_.text(IDC_OVR_SIZE);
  if (size != shownSize_ && field_rules::leadingNumber(size) > 0) {
    update(s.fontSize, static_cast<int32_t>(field_rules::leadingNumber(size)));
    shownSize_ = size;
  }
  applyFlags(s, kFlags);
  const std::string reminder = form_.text(IDC_OVR_REMINDER);
  if (reminder != shownReminder_) {
    const int64_t seconds = field_rules::clamp(field_rules::leadingNumber(reminder), kMinReminder, kMaxReminder);
    update(s.reminderDelay, static_cast<int32_t>(seconds));
    shownReminder_ = std::to_string(s.reminderDelay);
    form_.setText(IDC_OVR_REMINDER, shownReminder_);
  }
}
