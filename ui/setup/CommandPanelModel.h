#pragma once
// The command editor: a working copy of the named launch commands, one edited at a
// time in a form (name, program, keymap, region, game account, frame-rate limits,
// the clone flags, the bring-to-top hotkey and the CPU cores). "+" stores the form
// under its name (replacing an entry of that name), selecting another row stores it
// first, Delete in the grid removes the selected entry.
//
// A name is what the main dialog's command line runs, where ';' separates commands:
// a name cannot hold one.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/settings/Command.h"
#include "ui/setup/SetupPanelModel.h"
#include "ui/setup/WorkingList.h"

class Settings;

class CommandPanelModel : public SetupPanelModel {
 public:
  static constexpr int32_t kMinFps = -1, kMaxFps = 999;
  static constexpr const char* kProgramFilter = "programs|*.exe|All Files|*.*|||";
  static constexpr const char* kKeymapFilter = "keymaps|*.kcl|All Files|*.*|||";

  // allowedCpus: the CPUs this program may run on (0: unknown, the first eight).
  CommandPanelModel(Settings& settings, uint64_t allowedCpus);

  FieldProblem validate() override;
  void apply() override;
  void onKey(const RawKeyEvent& event, int focus) override;
  void onCommand(int id, int code) override;
  void onFileChosen(int id, const std::string& path) override;

  // The region names offered (the maximizer panel's regions, drawn or applied).
  void setRegionNames(const std::vector<std::string>& names);
  // The CPU chooser's selection and what it may choose from.
  uint64_t cpuSelection() const { return cpus_; }
  uint64_t allowedCpus() const { return allowed_; }
  void setCpuSelection(uint64_t mask);

  WorkingList<std::string, Command>& list() { return list_; }
  // Whether a program path names a World of Warcraft client.
  static bool wowProgram(const std::string& path);

 protected:
  void onRowSelected(uint32_t row) override;

 private:
  // The form's problem, if it would be stored (a form without name or program is not).
  FieldProblem formProblem();
  // Stores the form into the working copy; false when there was nothing to store.
  bool storeForm();
  void show(const Command& command);
  void startNew();
  void enableWow(bool on);
  std::vector<std::pair<std::string, Command>> engineCommands();

  Settings& settings_;
  WorkingList<std::string, Command> list_;
  uint64_t allowed_;
  uint64_t cpus_ = 0;
};
