// The settings dialog's protocol without its windows: setupOpen while it is open,
// the panels by name, the one shown first, and applying: every panel asked first,
// then applied in order, then one save; a refusing panel is named and the others are
// applied all the same. And the key
// capture of its panels: the engine's raw key notification read as keys with their
// modifiers, while the settings dialog is open.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/CentralCore.h"
#include "foundation/MsgCB.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingEngineControl.h"
#include "ui/setup/NotificationFollower.h"
#include "ui/setup/RawKeyEvent.h"
#include "ui/setup/SetupModel.h"
#include "ui/setup/SetupPanelModel.h"

namespace {

constexpr uint32_t kF5 = 0x74;

// A panel that writes down what it was asked.
class ScriptedPanel : public SetupPanelModel {
 public:
  ScriptedPanel(std::vector<std::string>& log, std::string name, int refusedField = 0)
      : log_(log), name_(std::move(name)), refused_(refusedField) {}
  FieldProblem validate() override {
    log_.push_back("validate " + name_);
    return refused_ ? FieldProblem{refused_, "no"} : FieldProblem{};
  }
  void apply() override { log_.push_back("apply " + name_); }

 private:
  std::vector<std::string>& log_;
  std::string name_;
  int refused_;
};

TEST(SetupModelTest, SetupIsOpenWhileTheDialogIsAndClosesOnce) {
  RecordingEngineControl engine;
  {
    SetupModel setup(engine);
    EXPECT_EQ(engine.lines(), std::vector<std::string>{"setup open"});
    setup.close();
  }
  EXPECT_EQ(engine.lines(), (std::vector<std::string>{"setup open", "setup closed"}));
}

TEST(SetupModelTest, PanelsByNameInTheListsOrder) {
  const std::vector<std::string> want = {"about",      "command editor", "do-not-pass",    "general",
                                         "keymap editor", "maximizer",   "misc",           "mouse-map",
                                         "override settings", "proxy settings", "round-robin", "sound events",
                                         "toggles"};
  for (int i = 0; i < SetupModel::kPanelCount; ++i) {
    const auto panel = static_cast<SetupModel::Panel>(i);
    EXPECT_EQ(SetupModel::name(panel), want[i]);
    EXPECT_EQ(SetupModel::byName(want[i]), panel);
  }
  EXPECT_EQ(SetupModel::byName("Sound Events"), SetupModel::kSounds);
  EXPECT_FALSE(SetupModel::byName("wizard").has_value());
  EXPECT_EQ(SetupModel::first(true), SetupModel::kAbout);
  EXPECT_EQ(SetupModel::first(false), SetupModel::kGeneral);
}

TEST(SetupModelTest, EveryPanelIsAskedThenAppliedInOrderAndTheFileSavedOnce) {
  RecordingEngineControl engine;
  std::vector<std::string> log;
  std::vector<std::unique_ptr<ScriptedPanel>> panels;
  for (int i = 0; i < SetupModel::kPanelCount; ++i) {
    panels.push_back(std::make_unique<ScriptedPanel>(log, SetupModel::name(static_cast<SetupModel::Panel>(i))));
  }
  SetupModel setup(engine);
  engine.clear();
  const SetupModel::Outcome out = setup.apply([&](SetupModel::Panel p) { return panels[p].get(); });
  EXPECT_TRUE(out.applied);
  EXPECT_FALSE(out.saveFailed);
  const std::vector<std::string> order = {"about", "general", "do-not-pass", "round-robin", "keymap editor",
                                          "mouse-map", "command editor", "maximizer", "proxy settings",
                                          "misc", "toggles", "sound events", "override settings"};
  std::vector<std::string> want;
  for (const std::string& n : order) want.push_back("validate " + n);
  for (const std::string& n : order) want.push_back("apply " + n);
  EXPECT_EQ(log, want);
  EXPECT_EQ(engine.lines(), std::vector<std::string>{"save"});
}

// A value one panel cannot take is refused at its field; the other panels' changes
// are applied and saved all the same.
TEST(SetupModelTest, ARefusingPanelIsNamedAndTheOthersAreStillAppliedAndSaved) {
  RecordingEngineControl engine;
  std::vector<std::string> log;
  ScriptedPanel general(log, "general"), misc(log, "misc", 1234), toggles(log, "toggles", 77);
  SetupModel setup(engine);
  engine.clear();
  const SetupModel::Outcome out = setup.apply([&](SetupModel::Panel p) -> SetupPanelModel* {
    return p == SetupModel::kGeneral ? &general : p == SetupModel::kMisc ? &misc
                                              : p == SetupModel::kToggles ? &toggles : nullptr;
  });
  EXPECT_FALSE(out.applied);
  EXPECT_EQ(out.panel, SetupModel::kMisc);  // the first in the order that refused
  EXPECT_EQ(out.problem.id, 1234);
  EXPECT_EQ(log, (std::vector<std::string>{"validate general", "validate misc", "validate toggles", "apply general"}));
  EXPECT_EQ(engine.lines(), std::vector<std::string>{"save"});
}

TEST(SetupModelTest, WhenEveryPanelRefusesNothingIsSaved) {
  RecordingEngineControl engine;
  std::vector<std::string> log;
  ScriptedPanel misc(log, "misc", 1234);
  SetupModel setup(engine);
  engine.clear();
  const SetupModel::Outcome out =
      setup.apply([&](SetupModel::Panel p) -> SetupPanelModel* { return p == SetupModel::kMisc ? &misc : nullptr; });
  EXPECT_FALSE(out.applied);
  EXPECT_EQ(log, std::vector<std::string>{"validate misc"});
  EXPECT_TRUE(engine.lines().empty());
}

TEST(SetupModelTest, AFileThatCannotBeWrittenIsReported) {
  RecordingEngineControl engine;
  engine.saveResult = false;
  SetupModel setup(engine);
  EXPECT_TRUE(setup.apply([](SetupModel::Panel) { return nullptr; }).saveFailed);
}

// ---- the raw key notification of a real engine on the simulated desktop

class RawKeyCaptureTest : public EngineFixture {
 protected:
  RawKeyCaptureTest() {
    core_->setSetupOpen(true);
    follower_.start(core_->keyPipeline().rawKeyNotification(), [this](MsgArgs* args) {
      RawKeyEvent e;
      if (RawKeyEvent::fromArgs(args, e)) seen_.push_back(e);
    });
  }
  NotificationFollower follower_;
  std::vector<RawKeyEvent> seen_;
};

TEST_F(RawKeyCaptureTest, KeysArriveWithTheModifiersHeld) {
  down(winval::VK_LSHIFT);
  down(kF5);
  up(kF5);
  up(winval::VK_LSHIFT);
  ASSERT_EQ(seen_.size(), 4u);
  EXPECT_TRUE(seen_[0].modifierKey());
  EXPECT_FALSE(seen_[1].modifierKey());
  EXPECT_TRUE(seen_[1].keyDown());
  EXPECT_EQ(seen_[1].key().name(), "LSHIFT+F5");
  EXPECT_EQ(seen_[1].key().second(), static_cast<uint32_t>(Key::kLShift));
  EXPECT_TRUE(seen_[2].keyUp());
  EXPECT_EQ(seen_[3].modifiers, 0);
}

TEST_F(RawKeyCaptureTest, AStoppedFollowerHearsNothingMore) {
  follower_.stop();
  stroke('A');
  EXPECT_TRUE(seen_.empty());
  EXPECT_TRUE(core_->keyPipeline().rawKeyNotification().empty());
}

TEST(RawKeyEventTest, ListsThatAreNotTheNotificationAreRefused) {
  MsgArgs shortList;
  shortList.add_int(1).add_int(2);
  RawKeyEvent e;
  e.code = 7;
  EXPECT_FALSE(RawKeyEvent::fromArgs(&shortList, e));
  EXPECT_FALSE(RawKeyEvent::fromArgs(nullptr, e));
  MsgArgs noRecord;
  noRecord.add_pointer(nullptr).add_int(0).add_int(0).add_int(0).add_int(0).add_int(0);
  EXPECT_FALSE(RawKeyEvent::fromArgs(&noRecord, e));
  EXPECT_EQ(e.code, 7u);
}

}  // namespace
