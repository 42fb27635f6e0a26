#pragma once
// What the setup wizard does, without its dialog: its six pages in order, the page
// shown, the page counter and which of "Previous" and "Next" may be used, and the
// end. The engine's setupOpen is on while the wizard is open (nothing is broadcast);
// nothing reaches the engine before Finish, which stores the page shown and writes
// the answers once. Closing it any other way writes nothing.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/MonitorInfo.h"
#include "ui/wizard/WizardData.h"
#include "ui/wizard/WizardPanelCore.h"

class IEngineControl;
class ISystem;
class Settings;

class SetupWizardModel {
 public:
  static constexpr int kPageCount = 6;
  // The page counter counts the question pages "1 of 5" to "4 of 5".
  static constexpr int kCounted = 5;
  enum Page : int { kWelcome, kGame, kAccounts, kLayout, kMovement, kDone };

  struct Parts {
    Settings& settings;
    IEngineControl& engine;
    const std::vector<MonitorInfo>& monitors;
    ISystem* system;
    uint32_t processors;
  };

  // What Finish did.
  struct Outcome {
    // The commands' names parted by ";" (empty: none were made).
    std::string startupLine;
    // The user asked for the set-up to be launched now.
    bool launch = false;
    bool saveFailed = false;
  };

  explicit SetupWizardModel(const Parts& parts);
  ~SetupWizardModel();
  SetupWizardModel(const SetupWizardModel&) = delete;
  SetupWizardModel& operator=(const SetupWizardModel&) = delete;

  WizardData& data() { return data_; }
  WizardPanelCore& page(int index) { return *pages_[index]; }
  int index() const { return index_; }
  // "%d of %d" on the question pages, nothing on the first and the last.
  std::string counter() const;
  bool canGoBack() const { return index_ > 0; }
  bool canGoOn() const { return index_ < kPageCount - 1; }

  // The page shown is stored, then the next or previous one is refreshed; false
  // when there is none that way.
  bool next();
  bool previous();
  // Stores the page shown and writes the answers into the engine; the wizard is closed.
  Outcome finish();
  // The wizard ends, however it ends: setupOpen goes off (once).
  void close();

 private:
  bool go(int to);

  Parts p_;
  WizardData data_;
  std::array<std::unique_ptr<WizardPanelCore>, kPageCount> pages_;
  int index_ = 0;
  bool open_ = true;
};
