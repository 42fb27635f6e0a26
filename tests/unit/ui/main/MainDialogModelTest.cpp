// The main dialog's model against a recording engine control: the command line with
// its history, the switches, capture mode's choice of window and the status line.

#include <gtest/gtest.h>

#include "engine/EngineModes.h"
#include "engine/EngineTexts.h"
#include "engine/settings/Settings.h"
#include "tests/support/RecordingEngineControl.h"
#include "tests/support/SimMachine.h"
#include "ui/main/MainDialogModel.h"

namespace {

class MainDialogModelTest : public ::testing::Test, protected SimMachine {
 protected:
  MainDialogModelTest() : settings(platform_), model({engine, settings, modes, texts, desktop_}) {
    Command wow;
    wow.name = "wow1";
    settings.commands.insert(KaString("wow1"), wow);
  }
  RecordingEngineControl engine;
  Settings settings;
  EngineModes modes;
  EngineTexts texts;
  MainDialogModel model;
};

TEST_F(MainDialogModelTest, ATypedLineIsKeptOnceSavedAndRun) {
  EXPECT_TRUE(model.submit("wow1"));
  EXPECT_FALSE(model.submit("wow1"));
  EXPECT_EQ(model.history(), std::vector<std::string>{"wow1"});
  EXPECT_EQ(model.lastCommand(), "wow1");
  EXPECT_EQ(engine.lines(), (std::vector<std::string>{"save", "queue 'wow1'", "save", "queue 'wow1'"}));
  EXPECT_STREQ(model.status.c_str(), "");
}

TEST_F(MainDialogModelTest, AnUnknownLineSaysSoAndOffersTheEngineTheWholeText) {
  model.submit("10.0.0.1");
  EXPECT_STREQ(model.status.c_str(), "unknown command");
  EXPECT_TRUE(model.takeBeep());
  EXPECT_FALSE(model.takeBeep());
  EXPECT_TRUE(engine.saw("connect '10.0.0.1'"));
}

TEST_F(MainDialogModelTest, APeerWithAPortIsConnectedAndAProgramQueued) {
  model.status = "old";
  model.submit("127.0.0.1:1421;C:\\Games\\Wow.exe");
  EXPECT_TRUE(engine.saw("connect '127.0.0.1:1421'"));
  EXPECT_TRUE(engine.saw("queue 'c:\\games\\wow.exe'"));
  EXPECT_STREQ(model.status.c_str(), "");
}

TEST_F(MainDialogModelTest, ATooLongPieceRunsNothingAndLeavesTheStatus) {
  model.status = "before";
  model.submit("wow1;" + std::string(129, 'z'));
  EXPECT_EQ(engine.lines(), std::vector<std::string>{"save"});
  EXPECT_STREQ(model.status.c_str(), "before");
}

TEST_F(MainDialogModelTest, EmptyLinesAreNotKept) {
  EXPECT_FALSE(model.submit(""));
  EXPECT_TRUE(model.history().empty());
  EXPECT_STREQ(model.status.c_str(), "unknown command");
}

TEST_F(MainDialogModelTest, TheSwitchesGoToTheEngine) {
  model.setOverride(true);
  model.setDnpSuspended(true);
  model.setRoundRobinSuspended(false);
  EXPECT_EQ(engine.lines(), (std::vector<std::string>{"override on", "quietly 1 on", "quietly 2 off"}));
  EXPECT_TRUE(model.flipOverride());  // the flag is still off here: the recording engine keeps none
  EXPECT_TRUE(engine.saw("quietly 0 on"));
}

TEST_F(MainDialogModelTest, TheStatusFollowsTheEngine) {
  texts.statusText = "no region available";
  EXPECT_STREQ(model.status.c_str(), "no region available");
}

TEST_F(MainDialogModelTest, CaptureNamesTheTopLevelWindowAndAddsTheWindowUnderThePointer) {
  const WindowHandle game = desktop_.create_window("World of Warcraft", "GxWindowClass");
  const WindowHandle view = desktop_.create_window("", "RenderView", game);
  const WindowHandle dialog = desktop_.create_window("vantrell", "#32770");
  const WindowHandle button = desktop_.create_window("add", "Button", dialog);

  model.hover(view);
  EXPECT_STREQ(model.status.c_str(), "");  // not capturing yet
  model.startCapture();
  EXPECT_STREQ(model.status.c_str(), " click on target window...");
  model.hover(view);
  EXPECT_STREQ(model.status.c_str(), " target: World of Warcraft");
  model.finishCapture(view, dialog);
  EXPECT_FALSE(model.capturing());
  EXPECT_EQ(engine.lines(), std::vector<std::string>{"add " + std::to_string(view) + " ''"});

  // The dialog itself, or nothing at all, is never a game.
  for (WindowHandle w : {button, dialog, WindowHandle(0)}) {
    engine.clear();
    model.startCapture();
    model.finishCapture(w, dialog);
    EXPECT_TRUE(engine.lines().empty()) << w;
    EXPECT_STREQ(model.status.c_str(), "no window chosen");
  }
}

}  // namespace
