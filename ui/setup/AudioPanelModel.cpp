#include "ui/setup/AudioPanelModel.h"

#include <algorithm>

#include "engine/settings/FileSoundEvent.h"
#include "engine/settings/Settings.h"
#include "platform/ISound.h"
#include "platform/WinValues.h"
#include "resources/setup.h"

namespace {

constexpr int kListSelectionChange = 1;  // LBN_SELCHANGE

}  // namespace

AudioPanelModel::AudioPanelModel(const Parts& parts) : p_(parts) {
  p_.settings.sounds.with([&](auto& table) {
    for (auto& [id, event] : table) {
      const auto* file = dynamic_cast<const FileSoundEvent*>(event.get());
      events_[id] = Event{event->caption().c_str(), event->enabled(), file ? file->file().c_str() : ""};
    }
  });
  for (const auto& [id, event] : events_) listed_.push_back(id);
  std::stable_sort(listed_.begin(), listed_.end(),
                   [&](int32_t a, int32_t b) { return events_[a].name < events_[b].name; });
  std::vector<std::string> names;
  for (int32_t id : listed_) names.push_back(events_[id].name);
  form_.setItems(IDC_SND_LIST, names);
  form_.select(IDC_SND_LIST, -1);
  show(std::min<int>(kFirstShown, static_cast<int>(listed_.size()) - 1));
}

int32_t AudioPanelModel::shownId() const { return shown_ >= 0 ? listed_[shown_] : 0; }

void AudioPanelModel::show(int index) {
  shown_ = index;
  form_.select(IDC_SND_LIST, index);
  const Event* e = index >= 0 ? &events_[listed_[index]] : nullptr;
  form_.setText(IDC_SND_NAME, e ? e->name : "");
  form_.setText(IDC_SND_FILE, e ? e->file : "");
  form_.setChecked(IDC_SND_ENABLE, e && e->enabled);
}

void AudioPanelModel::takeBack() {
  if (shown_ < 0) return;
  Event& e = events_[shownId()];
  e.file = form_.text(IDC_SND_FILE);
  e.enabled = form_.checked(IDC_SND_ENABLE);
}

void AudioPanelModel::onCommand(int id, int code) {
  if (id == IDC_SND_LIST && code == kListSelectionChange) {
    const int chosen = form_.selection(IDC_SND_LIST);
    takeBack();
    if (chosen >= 0 && chosen < static_cast<int>(listed_.size())) show(chosen);
    return;
  }
  if (code != 0 || shown_ < 0) return;
  if (id == IDC_SND_CHOOSE) askFile(id, false, kWaveFilter, "wav");
  if (id == IDC_SND_DEFAULT) {
    // Every event has a file of its own in the sounds folder to go back to.
    const char* name = Settings::defaultSoundFile(shownId());
    if (!name) return;
    Event& e = events_[shownId()];
    e.file = FileSoundEvent(nullptr, p_.programFolder, shownId(), "", name).file().c_str();
    e.enabled = true;
    show(shown_);
  }
  if (id == IDC_SND_TEST) {
    takeBack();
    const Event& e = events_[shownId()];
    if (e.enabled && !e.file.empty() && p_.sound) {
      p_.sound->play(e.file, winval::SND_FILENAME | winval::SND_ASYNC);
    }
  }
}

void AudioPanelModel::onFileChosen(int id, const std::string& path) {
  if (id == IDC_SND_CHOOSE) form_.setText(IDC_SND_FILE, path);
}

FieldProblem AudioPanelModel::validate() {
  takeBack();
  for (size_t i = 0; i < listed_.size(); ++i) {
    const Event& e = events_[listed_[i]];
    FieldProblem problem = field_rules::check(IDC_SND_FILE, e.name.c_str(), e.file, field_rules::Kind::kQuoted);
    if (!problem) continue;
    show(static_cast<int>(i));
    return problem;
  }
  return {};
}

void AudioPanelModel::apply() {
  takeBack();
  p_.settings.sounds.with([&](auto& table) {
    for (const auto& [id, e] : events_) {
      auto it = table.find(id);
      if (it == table.end()) continue;
      if (it->second->enabled() != e.enabled) it->second->setEnabled(e.enabled);
      auto* file = dynamic_cast<FileSoundEvent*>(it->second.get());
      if (file && e.file != file->file().c_str()) file->setFile(e.file.c_str());
    }
  });
}
