#pragma once
// The sound events panel: a working copy of the engine's sound events (name,
// enabled flag, wave file), one shown at a time in the boxes beside the list. The
// boxes go back into the working copy before another event is shown; "default"
// gives the shown event its own file from the program's sounds folder again, and
// "test" plays what the boxes hold now.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/setup/SetupPanelModel.h"

class ISound;
class Settings;

class AudioPanelModel : public SetupPanelModel {
 public:
  static constexpr const char* kWaveFilter = "WAV files|*.wav|All Files|*.*|||";
  // The list selects this entry first.
  static constexpr int kFirstShown = 2;

  struct Parts {
    Settings& settings;
    ISound* sound;
    std::string programFolder;
  };

  struct Event {
    std::string name;
    bool enabled = true;
    std::string file;
  };

  explicit AudioPanelModel(const Parts& parts);

  FieldProblem validate() override;
  void apply() override;
  void onCommand(int id, int code) override;
  void onFileChosen(int id, const std::string& path) override;

  // The working copy, by event number.
  const std::map<int32_t, Event>& events() const { return events_; }

 private:
  void show(int index);
  void takeBack();
  int32_t shownId() const;

  Parts p_;
  std::map<int32_t, Event> events_;
  std::vector<int32_t> listed_;  // the list's entries, sorted by name
  int shown_ = -1;
};
