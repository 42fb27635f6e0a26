// The panels with simple fields (general, toggles, override, proxy, misc, sound
// events) on a settings object read from a real file: they show the values, take
// hotkeys pressed into their hotkey boxes, refuse what the settings file cannot
// hold, and apply writes exactly what the user changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings/FileSoundEvent.h"
#include "foundation/PathText.h"
#include "platform/WinValues.h"
#include "resources/setup.h"
#include "tests/support/SetupPanelFixture.h"
#include "ui/setup/AudioPanelModel.h"
#include "ui/setup/AboutPanelModel.h"
#include "ui/setup/GeneralPanelModel.h"
#include "ui/setup/MiscPanelModel.h"
#include "ui/setup/OverridePanelModel.h"
#include "ui/setup/ProxyPanelModel.h"
#include "ui/setup/TogglesPanelModel.h"

namespace {

constexpr uint32_t kF5 = 0x74, kF9 = 0x78, kPause = 0x13;
using Lines = std::vector<std::string>;

const char* const kFile =
    "[general]\nversion=1923\nport=1321\nname=station-one\nboost_performance=0\n"
    "auto_add=1,1,'World of Warcraft'\nauto_connect=1,'10.0.0.2:1320'\n"
    "hotkey_bringtofront=112.4\nsend_only=0\nstartup_cmd_delay=7\nhas_startup_cmd=1\nstartup_cmd=wow1\n"
    "[cmd_history]\ncount=2\ncmd_00=wow1\ncmd_01=10.0.0.2\nlast=wow1\n"
    "[override]\nhotkey=19.0\nreminder_delay=20\nenable_overlays=1\nmessage=MUTE\nfont_name=tahoma\nfont_sz=30\n"
    "[toggle]\ntoggle_ffm=114.0\n";

class GeneralPanelTest : public SetupPanelFixture {
 protected:
  GeneralPanelTest() : settings(settingsFrom(kFile)), model({settings, engine_, &system_}) {}
  Settings& settings;
  GeneralPanelModel model;
};

TEST_F(GeneralPanelTest, TheAboutPanelShowsTheProgramsOwnVersion) {
  system_.version = "1.9.0";
  EXPECT_EQ(AboutPanelModel(&system_).form().text(IDC_ABOUT_VERSION), "v1.9x (version 1.9.0)");
  system_.version = "";  // a program without a version resource
  EXPECT_EQ(AboutPanelModel(&system_).form().text(IDC_ABOUT_VERSION), "v1.9x");
  EXPECT_EQ(AboutPanelModel(nullptr).form().text(IDC_ABOUT_VERSION), "v1.9x");
}

TEST_F(GeneralPanelTest, ShowsTheSettings) {
  PanelForm& f = model.form();
  EXPECT_EQ(f.text(IDC_GEN_PORT), "1321");
  EXPECT_EQ(f.text(IDC_GEN_NAME), "station-one");
  EXPECT_EQ(f.text(IDC_GEN_TITLE), "World of Warcraft");
  EXPECT_EQ(f.text(IDC_GEN_FRONT), "LCTRL+F1");
  EXPECT_EQ(f.text(IDC_GEN_PASS_CLICKS), "");
  EXPECT_EQ(f.text(IDC_GEN_STARTUP_DELAY), "7");
  EXPECT_EQ(f.items(IDC_GEN_STARTUP), (Lines{"wow1", "10.0.0.2"}));
  EXPECT_TRUE(f.checked(IDC_GEN_AUTO_ADD));
  EXPECT_TRUE(f.checked(IDC_GEN_AUTO_CONNECT));
  EXPECT_TRUE(f.checked(IDC_GEN_HAS_STARTUP));
  EXPECT_FALSE(f.checked(IDC_GEN_SEND_ONLY));
}

TEST_F(GeneralPanelTest, ApplyWritesExactlyTheChangedValues) {
  type(model, IDC_GEN_NAME, "station-two");
  check(model, IDC_GEN_SEND_ONLY, true);
  press(model, IDC_GEN_PASS_CLICKS, kF9, Key::kRCtrl);
  ASSERT_FALSE(model.validate());
  model.apply();
  EXPECT_EQ(changedLines(settings), (Lines{"-general/name=station-one", "-general/pass_clicks_hotkey=0.0",
                                           "-general/send_only=0", "+general/name=station-two",
                                           "+general/pass_clicks_hotkey=120.8", "+general/send_only=1"}));
  // The port is left alone and the boost is not switched; click passing goes off.
  EXPECT_EQ(engine_.lines(), Lines{"quietly 4 off"});
}

TEST_F(GeneralPanelTest, UntouchedTheFileStaysAsItWas) {
  model.apply();
  EXPECT_EQ(changedLines(settings), Lines{});
}

TEST_F(GeneralPanelTest, HotkeysAreTheKeysPressedInTheirBoxesWithTheirModifiers) {
  press(model, IDC_GEN_FRONT, winval::VK_LSHIFT, Key::kLShift);  // Shift alone: nothing
  EXPECT_EQ(model.form().text(IDC_GEN_FRONT), "LCTRL+F1");
  press(model, IDC_GEN_FRONT, kF5, Key::kLShift);
  EXPECT_EQ(model.form().text(IDC_GEN_FRONT), "LSHIFT+F5");
  // A key let go is not taken (the modifier may be let go first), nor one pressed
  // while the focus is on a plain box.
  model.onKey(keyEvent(kF9, 0, winval::WM_KEYUP), IDC_GEN_FRONT);
  press(model, IDC_GEN_NAME, kF9);
  EXPECT_EQ(model.form().text(IDC_GEN_FRONT), "LSHIFT+F5");
  EXPECT_EQ(model.form().text(IDC_GEN_NAME), "station-one");
  model.apply();
  EXPECT_EQ(settings.hotkeyBringToFront.name(), "LSHIFT+F5");
  click(model, IDC_GEN_FRONT_CLEAR);
  EXPECT_EQ(model.form().text(IDC_GEN_FRONT), "");
  model.apply();
  EXPECT_TRUE(settings.hotkeyBringToFront.unset());
}

TEST_F(GeneralPanelTest, TheStartupDelayIsClampedWhenEdited) {
  const struct {
    const char* typed;
    int32_t stored;
  } cases[] = {{"0", 2}, {"1", 2}, {"", 2}, {"250", 100}, {"2", 2}, {"100", 100}, {"30", 30}};
  for (const auto& c : cases) {
    type(model, IDC_GEN_STARTUP_DELAY, c.typed);
    model.apply();
    EXPECT_EQ(settings.startupCmdDelay, c.stored) << "typed '" << c.typed << "'";
    EXPECT_EQ(model.form().text(IDC_GEN_STARTUP_DELAY), std::to_string(c.stored));
  }
}

TEST_F(GeneralPanelTest, AnEmptyAddressSwitchesAutoConnectOff) {
  type(model, IDC_GEN_ADDRESS, "");
  model.apply();
  EXPECT_EQ(settings.autoConnectOn, 0);
  EXPECT_FALSE(model.form().checked(IDC_GEN_AUTO_CONNECT));
  type(model, IDC_GEN_TITLE, "");
  model.apply();
  EXPECT_EQ(settings.autoAdd, 0);
}

TEST_F(GeneralPanelTest, TitlesAndAddressesAreLowerCasedWhenTheyChange) {
  type(model, IDC_GEN_TITLE, "WORLD of warcraft");  // the same title: kept as stored
  type(model, IDC_GEN_ADDRESS, "Host.Lan");
  model.apply();
  EXPECT_STREQ(settings.autoAddTitle.c_str(), "World of Warcraft");
  EXPECT_STREQ(settings.autoConnect.c_str(), "host.lan");
}

TEST_F(GeneralPanelTest, AnEmptyNameIsTheComputersName) {
  type(model, IDC_GEN_NAME, "");
  model.apply();
  EXPECT_STREQ(settings.name.c_str(), "simpc");
  EXPECT_EQ(model.form().text(IDC_GEN_NAME), "simpc");
}

TEST_F(GeneralPanelTest, ANewPortIsBoundAndAFailureStopsThisPanel) {
  type(model, IDC_GEN_PORT, "1400");
  type(model, IDC_GEN_NAME, "renamed");
  engine_.portResult = -3;
  model.apply();
  EXPECT_EQ(engine_.lines(), Lines{"port 1400"});
  EXPECT_EQ(model.form().takeNotices(),
            (std::vector<PanelForm::Notice>{{"error binding to port", "Unable to bind to port.  Please try another"}}));
  EXPECT_STREQ(settings.name.c_str(), "station-one");
  engine_.portResult = 0;
  model.apply();
  EXPECT_TRUE(engine_.saw("port 1400"));
  EXPECT_STREQ(settings.name.c_str(), "renamed");
}

TEST_F(GeneralPanelTest, ValuesTheFileCannotHoldAreRefusedAtTheirField) {
  const struct {
    int id;
    const char* text;
  } cases[] = {
      {IDC_GEN_PORT, "0"},          {IDC_GEN_PORT, "65536"},       {IDC_GEN_PORT, "12a"},
      {IDC_GEN_PORT, ""},           {IDC_GEN_TITLE, "Bob's game"}, {IDC_GEN_ADDRESS, "10.0.0.1'"},
      {IDC_GEN_KEYMAP, "C:\\o'k.kcl"}, {IDC_GEN_NAME, "two\nlines"}, {IDC_GEN_STARTUP, "wow1\r\nwow2"},
  };
  for (const auto& c : cases) {
    GeneralPanelModel fresh({settings, engine_, &system_});
    type(fresh, c.id, c.text);
    const FieldProblem problem = fresh.validate();
    EXPECT_EQ(problem.id, c.id) << c.text;
    EXPECT_FALSE(problem.message.empty());
  }
  type(model, IDC_GEN_NAME, "Bob's PC");  // a plain text may hold a quote
  type(model, IDC_GEN_PORT, "65535");
  EXPECT_FALSE(model.validate());
}

TEST_F(GeneralPanelTest, TheMessageOfTheDaysAddressIsAWebPageOrNothing) {
  EXPECT_EQ(model.form().text(IDC_GEN_MOTD_URL), "");
  const struct {
    const char* typed;
    bool taken;
  } cases[] = {
      {"http://raid.example/notes.html", true}, {"HTTPS://raid.example/", true}, {"", true},
      {"file:///C:/notes.html", false},         {"raid.example/notes", false},   {"http://raid example/", false},
      {"ftp://raid.example/motd", false},       {"http://x/'a'", false},
  };
  for (const auto& c : cases) {
    GeneralPanelModel fresh({settings, engine_, &system_});
    type(fresh, IDC_GEN_MOTD_URL, c.typed);
    const FieldProblem problem = fresh.validate();
    EXPECT_EQ(problem.id, c.taken ? 0 : IDC_GEN_MOTD_URL) << c.typed;
  }
  type(model, IDC_GEN_MOTD_URL, "http://raid.example/notes.html");
  ASSERT_FALSE(model.validate());
  model.apply();
  EXPECT_EQ(changedLines(settings), (Lines{"-general/motd_url=", "+general/motd_url=http://raid.example/notes.html"}));
  GeneralPanelModel again({settings, engine_, &system_});
  EXPECT_EQ(again.form().text(IDC_GEN_MOTD_URL), "http://raid.example/notes.html");
  type(again, IDC_GEN_MOTD_URL, "");
  again.apply();
  EXPECT_STREQ(settings.motdUrl.c_str(), "");
}

TEST_F(GeneralPanelTest, TheGroupKeyIsNeverShownAndAnEmptyBoxKeepsIt) {
  type(model, IDC_GEN_GROUP_KEY, "our secret");
  model.apply();
  EXPECT_STREQ(settings.groupKey.c_str(), "our secret");
  EXPECT_EQ(model.form().text(IDC_GEN_GROUP_KEY), "");
  GeneralPanelModel again({settings, engine_, &system_});
  EXPECT_EQ(again.form().text(IDC_GEN_GROUP_KEY), "");
  again.apply();
  EXPECT_STREQ(settings.groupKey.c_str(), "our secret");
  click(again, IDC_GEN_GROUP_KEY_CLEAR);
  again.apply();
  EXPECT_STREQ(settings.groupKey.c_str(), "");
}

TEST_F(GeneralPanelTest, TheKeymapChooserFillsItsBox) {
  click(model, IDC_GEN_KEYMAP_CHOOSE);
  const auto request = model.takeFileRequest();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->filter, "Keymaps|*.kcl|All Files|*.*|||");
  EXPECT_FALSE(request->save);
  model.onFileChosen(IDC_GEN_KEYMAP_CHOOSE, "C:\\maps\\heal.kcl");
  EXPECT_EQ(model.form().text(IDC_GEN_KEYMAP), "C:\\maps\\heal.kcl");
}

// ---- toggles, override, proxy, misc

TEST_F(SetupPanelFixture, TogglesTakeTheirHotkeys) {
  Settings& s = settingsFrom(kFile);
  TogglesPanelModel model(s);
  EXPECT_EQ(model.form().text(IDC_TOG_FFM), "F3");
  press(model, IDC_TOG_CLONING, kF9, Key::kLAlt);
  click(model, IDC_TOG_FFM_CLEAR);
  model.apply();
  EXPECT_EQ(changedLines(s), (Lines{"-toggle/toggle_ffm=114.0", "-toggle/toggle_mc=0.0", "+toggle/toggle_ffm=0.0",
                                    "+toggle/toggle_mc=120.16"}));
}

TEST_F(SetupPanelFixture, OverrideTakesANewHotkeyAndItsReminderClamps) {
  Settings& s = settingsFrom(kFile);
  OverridePanelModel model(s);
  EXPECT_EQ(model.form().text(IDC_OVR_HOTKEY), "PAUSE");
  EXPECT_EQ(model.form().text(IDC_OVR_SIZE), "30");
  press(model, IDC_OVR_HOTKEY, kF9);
  type(model, IDC_OVR_REMINDER, "3");
  model.apply();
  EXPECT_EQ(changedLines(s), (Lines{"-override/hotkey=19.0", "-override/reminder_delay=20", "+override/hotkey=120.0",
                                    "+override/reminder_delay=5"}));
  EXPECT_EQ(model.form().text(IDC_OVR_REMINDER), "5");
  type(model, IDC_OVR_REMINDER, "250");
  model.apply();
  EXPECT_EQ(s.reminderDelay, 100);
  (void)kPause;
}

TEST_F(SetupPanelFixture, OverridesCheckBoxesEnableTheirBoxes) {
  Settings& s = settingsFrom(kFile);
  OverridePanelModel model(s);
  EXPECT_TRUE(model.form().enabled(IDC_OVR_MESSAGE));
  check(model, IDC_OVR_OVERLAY, false);
  for (int id : {IDC_OVR_MESSAGE, IDC_OVR_FONT, IDC_OVR_SIZE, IDC_OVR_COLOR}) EXPECT_FALSE(model.form().enabled(id));
  check(model, IDC_OVR_AUDIO, false);
  EXPECT_FALSE(model.form().enabled(IDC_OVR_REMINDER));
  type(model, IDC_OVR_MESSAGE, "MUTED\nNOW");
  EXPECT_EQ(model.validate().id, IDC_OVR_MESSAGE);
  type(model, IDC_OVR_MESSAGE, "don't pass");
  type(model, IDC_OVR_SIZE, "14");
  type(model, IDC_OVR_FONT, "courier");
  EXPECT_FALSE(model.validate());
  model.apply();
  EXPECT_EQ(s.enableOverlays, 0);
  EXPECT_EQ(s.fontSize, 14);
  EXPECT_STREQ(s.fontName.c_str(), "courier");
  EXPECT_STREQ(s.overlayMessage.c_str(), "don't pass");
}

TEST_F(SetupPanelFixture, ProxyCredentialsAreNeverShownAndKeptUntilReplacedOrCleared) {
  Settings& s = settingsFrom("[general]\nversion=1923\nproxy_enabled=1\nproxy=10.0.0.9:8080\nproxy_uname=me:pw\n");
  ProxyPanelModel model(s);
  EXPECT_EQ(model.form().text(IDC_PROXY), "10.0.0.9:8080");
  EXPECT_EQ(model.form().text(IDC_PROXY_UNAME), "");
  model.apply();  // another panel's apply must never lose them
  EXPECT_STREQ(s.proxyUname.c_str(), "me:pw");
  type(model, IDC_PROXY_UNAME, "you:new");
  model.apply();
  EXPECT_STREQ(s.proxyUname.c_str(), "you:new");
  EXPECT_EQ(model.form().text(IDC_PROXY_UNAME), "");
  click(model, IDC_PROXY_UNAME_CLEAR);
  model.apply();
  EXPECT_STREQ(s.proxyUname.c_str(), "");
  // No proxy, no use of one; the boxes follow the check box.
  type(model, IDC_PROXY, "");
  model.apply();
  EXPECT_EQ(s.proxyEnabled, 0);
  EXPECT_FALSE(model.form().checked(IDC_PROXY_ON));
  EXPECT_FALSE(model.form().enabled(IDC_PROXY_UNAME));
}

TEST_F(SetupPanelFixture, MiscEmptiesTheHistoryOnlyWhenAsked) {
  Settings& s = settingsFrom(kFile);
  MiscPanelModel model(s);
  model.apply();
  EXPECT_EQ(s.commandHistory.size(), 2u);
  check(model, IDC_MISC_CLEAR_HISTORY, true);
  check(model, IDC_MISC_MULTIPLE, true);
  model.apply();
  EXPECT_EQ(s.commandHistory.size(), 0u);
  EXPECT_EQ(s.multipleInstances, 1);
  EXPECT_FALSE(model.form().checked(IDC_MISC_CLEAR_HISTORY));
}

// ---- sound events

class AudioPanelTest : public SetupPanelFixture {
 protected:
  AudioPanelTest()
      : settings(settingsFrom("[general]\nversion=1923\n")),
        model({settings, &sound_, system_.folder}) {}
  std::string inSounds(const char* name) { return ka_path_join(ka_path_join(system_.folder, "sounds"), name); }
  Settings& settings;
  AudioPanelModel model;
};

TEST_F(AudioPanelTest, ListsTheEventsByNameAndShowsTheThird) {
  const Lines names = {"click passing off", "click passing on", "override off", "override on", "override reminder",
                       "removal alert",     "round robin",      "vantrell close", "vantrell open"};
  EXPECT_EQ(model.form().items(IDC_SND_LIST), names);
  EXPECT_EQ(model.form().selection(IDC_SND_LIST), 2);
  EXPECT_EQ(model.form().text(IDC_SND_NAME), "override off");
  EXPECT_EQ(model.form().text(IDC_SND_FILE), inSounds("override_off.wav"));
  EXPECT_TRUE(model.form().checked(IDC_SND_ENABLE));
}

TEST_F(AudioPanelTest, EditsAreKeptWhileAnotherEventIsShownAndAppliedTogether) {
  type(model, IDC_SND_FILE, "C:\\mine\\off.wav");
  model.form().collectChecked(IDC_SND_ENABLE, false);
  model.form().collectSelection(IDC_SND_LIST, 8);
  model.onCommand(IDC_SND_LIST, 1);
  EXPECT_EQ(model.form().text(IDC_SND_NAME), "vantrell open");
  EXPECT_EQ(settings.sounds.find(1004)->enabled(), true);  // nothing applied yet
  model.apply();
  EXPECT_EQ(changedLines(settings), (Lines{"-sounds/sound_03=1004,1,'" + inSounds("override_off.wav") + "'",
                                           "+sounds/sound_03=1004,0,'C:\\mine\\off.wav'"}));
}

TEST_F(AudioPanelTest, DefaultRestoresTheEventsOwnFileAndTestPlaysWhatIsShown) {
  type(model, IDC_SND_FILE, "C:\\mine\\off.wav");
  click(model, IDC_SND_TEST);
  ASSERT_FALSE(sound_.played.empty());
  EXPECT_EQ(sound_.played.back().file, "C:\\mine\\off.wav");
  click(model, IDC_SND_DEFAULT);
  EXPECT_EQ(model.form().text(IDC_SND_FILE), inSounds("override_off.wav"));
  // Every event has its own file to go back to, the click-passing ones too.
  model.form().collectSelection(IDC_SND_LIST, 0);
  model.onCommand(IDC_SND_LIST, 1);
  type(model, IDC_SND_FILE, "");
  click(model, IDC_SND_DEFAULT);
  EXPECT_EQ(model.form().text(IDC_SND_FILE), inSounds("clickpass_off.wav"));
}

TEST_F(AudioPanelTest, AFileNameWithAQuoteIsRefusedOnItsEvent) {
  type(model, IDC_SND_FILE, "C:\\it's.wav");
  model.form().collectSelection(IDC_SND_LIST, 0);
  model.onCommand(IDC_SND_LIST, 1);
  EXPECT_EQ(model.validate().id, IDC_SND_FILE);
  EXPECT_EQ(model.form().text(IDC_SND_NAME), "override off");  // shown again, to be mended
}

}  // namespace
