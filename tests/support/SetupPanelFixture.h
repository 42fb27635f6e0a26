#pragma once
// The settings panels' models on a settings object that has read a real file, with
// a recording engine control: what a panel shows, what the user does to its form,
// and which lines of the saved file an apply changed.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/MonitorInfo.h"
#include "platform/WinValues.h"
#include "tests/support/RecordingEngineControl.h"
#include "tests/support/SettingsFixture.h"
#include "ui/setup/PanelForm.h"
#include "ui/setup/RawKeyEvent.h"
#include "ui/setup/SetupPanelModel.h"

// A monitor of the given place and size at the top of the desktop, as the preview
// panels receive it.
inline MonitorInfo monitor(uint16_t id, int32_t left, int32_t width, int32_t height, const char* device) {
  MonitorInfo m;
  m.id = id;
  m.rect = KaRect{left, 0, left + width, height};
  std::strncpy(m.device, device, sizeof m.device - 1);
  return m;
}

class SetupPanelFixture : public SettingsFixture {
 protected:
  // The settings of that file, saved once so that the file is as a save writes it.
  Settings& settingsFrom(const std::string& text) {
    Settings& s = load(text);
    s.saveSettings();
    before_ = file_text();
    return s;
  }

  // The lines of the saved file that differ from the file before the panel applied:
  // "-section/old" and "+section/new", in file order (a save writes every key in a
  // fixed order).
  std::vector<std::string> changedLines(Settings& s) {
    s.saveSettings();
    const std::vector<std::string> was = lines(before_), now = lines(file_text());
    const std::multiset<std::string> wasSet(was.begin(), was.end()), nowSet(now.begin(), now.end());
    std::vector<std::string> out;
    for (const std::string& l : was) {
      if (!nowSet.count(l)) out.push_back("-" + l);
    }
    for (const std::string& l : now) {
      if (!wasSet.count(l)) out.push_back("+" + l);
    }
    return out;
  }

  // A user's action on a control: its new state, then the notification.
  static void click(SetupPanelModel& m, int id) { m.onCommand(id, 0); }
  static void check(SetupPanelModel& m, int id, bool on) {
    m.form().collectChecked(id, on);
    m.onCommand(id, 0);
  }
  static void type(SetupPanelModel& m, int id, const std::string& text) { m.form().collectText(id, text); }

  static RawKeyEvent keyEvent(uint32_t code, int32_t modifiers = 0, uint32_t message = winval::WM_KEYDOWN) {
    RawKeyEvent e;
    e.code = code;
    e.modifiers = modifiers;
    e.message = message;
    return e;
  }
  // A key pressed and let go while focus has the keyboard focus.
  static void press(SetupPanelModel& m, int focus, uint32_t code, int32_t modifiers = 0) {
    m.onKey(keyEvent(code, modifiers, winval::WM_KEYDOWN), focus);
    m.onKey(keyEvent(code, modifiers, winval::WM_KEYUP), focus);
  }

  RecordingEngineControl engine_;
  std::string before_;

 private:
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string section;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      if (l.empty()) continue;
      if (l.front() == '[') section = l.substr(1, l.size() - 2);
      else out.push_back(section + "/" + l);
    }
    return out;
  }
};
