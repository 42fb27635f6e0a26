#pragma once
// Every setting of the program, and the tables the settings file fills: one INI
// file, "vantrell.ini" in the executable's folder. Loading starts from the
// defaults and reads what the file has (the older layout too); saving writes every
// value into a fresh file in a fixed order, so the file holds exactly what the
// program knows. A save replaces the file in one step: a failed save leaves the old
// file as it was.
//
// The secrets (the proxy credentials and the group key) never reach the file in
// clear: they are protected for the current user and written as hexadecimal digits.
// A secret found in clear (typed into the file by hand, or left by an older save) is
// used, and written protected into the file at once.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/keys/Key.h"
#include "engine/settings/ClickerMap.h"
#include "engine/settings/Command.h"
#include "engine/settings/RegionSpecs.h"
#include "engine/settings/SoundEventTable.h"
#include "foundation/KaMap.h"
#include "foundation/KaString.h"
#include "foundation/KaVector.h"
#include "foundation/MutexGate.h"

class IniFileDB;
class ISystem;
class SettingsReader;
struct Platform;

class Settings {
 public:
  // The layout version every save writes; 0 marks the older layout.
  static constexpr int32_t kVersion = 1923;
  static constexpr uint16_t kDefaultPort = 1320;
  // The station name is cut to this many characters when saved.
  static constexpr size_t kNameLimit = 32;
  static constexpr const char* kFileName = "vantrell.ini";
  // The PCs allowed always that the file keeps (the oldest go past this many).
  static constexpr size_t kMaxAllowedPeers = 64;

  explicit Settings(Platform& platform);
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // The values without any file: the defaults listed below and empty tables.
  void applyDefaults();
  // The defaults, then what the file holds. False (and the first-run flag stays
  // on) when there is no file to read. Never fails on what the file contains:
  // values that cannot be read give 0, unset keys or empty texts.
  bool loadSettings();
  // Writes every value into a new file in place of the old; false when the file
  // could not be written (the old one is then unchanged).
  bool saveSettings();

  // Writes general/last_position alone into the file as it is (the main dialog's
  // place, saved soon after it moves); false when the file cannot be read or written.
  bool saveLastPosition(int32_t x, int32_t y, int32_t z);

  // <executable folder>/vantrell.ini.
  std::string settingsPath() const;
  // On from construction until a settings file has been read.
  bool firstRun() const { return firstRun_; }

  // The 1 ms timer resolution, switched in the system only when the value changes.
  void setPerformanceBoost(bool on);
  bool performanceBoost() const { return boostPerformance_ != 0; }

  // The file a sound event has by default (in the program's sounds folder); null
  // for a number that names no event.
  static const char* defaultSoundFile(int32_t id);

  // What the loader makes of a launch command line: the classic client's program
  // for classic folders, the installed game's program for a bare "wow.exe".
  static std::string adjustedAction(const std::string& action, ISystem* system);

  // ---- general
  int32_t port = kDefaultPort;
  KaString name;  // station name; empty in the file means this computer's name
  uint8_t autoAdd = 1;
  uint8_t autoAddExact = 1;
  KaString autoAddTitle;
  uint8_t autoAddKeymapOn = 0;
  KaString autoAddKeymap;
  uint8_t autoConnectOn = 0;
  KaString autoConnect;
  Key passClicksHotkey;
  uint8_t multipleInstances = 0;
  uint8_t sendOnly = 0;
  // Links from any PC without asking the user, as before there was consent (the
  // links then carry no consent: no command lines come through them).
  uint8_t acceptAnyPeer = 0;
  // The group's key text, typed alike on every PC of the group; empty: no key, the
  // links are not sealed. In clear in memory only. The peers follow its change list:
  // a new text (the general panel's, once there is one) re-keys the links at once.
  KaString groupKey;
  uint8_t distinguishLR = 0;
  uint8_t maximizerEnabled = 0;
  uint8_t alwaysOnTop = 0;
  uint8_t proxyEnabled = 0;
  // Show the message of the day at every start but the first (the tray opens it any time).
  uint8_t motdAtStart = 1;
  // The message of the day's page (a group's own raid notes); empty: none, and none at start.
  KaString motdUrl;
  KaString proxy;
  KaString proxyUname;  // "user:password", in clear in memory only
  uint8_t snapToGrid = 1;
  int32_t lastX = -1, lastY = -1, lastZ = 0;
  uint8_t hasStartupCmd = 0;
  KaString startupCmd;
  // Seconds, 2..100 as read and as edited.
  static constexpr int32_t kMinStartupDelay = 2, kMaxStartupDelay = 100;
  int32_t startupCmdDelay = 0;
  uint32_t startupDue = 0;      // when to run the start-up command; 0: not pending
  Key hotkeyBringToFront;
  uint8_t mouseFocus = 0;
  uint8_t mouseCloning = 0;
  uint8_t closeAllOnExit = 0;
  uint8_t noMouseSupport = 0;
  uint8_t mousePassOneClick = 1;
  uint32_t debugMouseEps = 66;

  // ---- override
  Key overrideHotkey;
  Key overrideHotkey2;
  Key suspendHotkey;
  Key dnpHotkey;
  Key keymapHotkey;
  Key rrHotkey;
  int32_t enableOverlays = 0;
  uint8_t enableAudioReminder = 0;
  uint8_t neverCloseOverlay = 0;
  int32_t reminderDelay = 20;  // seconds, 5 to 100
  KaString overlayMessage;
  KaString fontName;
  int32_t fontSize = 30;
  int32_t fontRed = 0, fontGreen = 0, fontBlue = 0;

  // ---- toggle
  Key toggleFfm;
  Key toggleMc;
  Key toggleMe;

  // ---- tables
  uint8_t dnpStrict = 0;
  uint8_t dnpWhitelist = 0;
  KaMap<Key, Key> doNotPass;            // key to itself
  KaMap<Key, uint32_t> roundRobinKeys;  // key to the last clone identifier served
  KaMap<KaString, Command> commands;    // by (lower-case) name
  KaMap<Key, Key> mouseMap;             // mouse key to the key it stands for
  std::vector<RegionSpec> regions;      // the region copy, in slot order
  KaVector<KaString> commandHistory;
  KaString lastCommand;
  SoundEventTable sounds;
  ClickerMap clickers;
  // The PCs the user allowed always to link with this one, as dotted IPv4 addresses
  // (section peers: count, allowed_NN), oldest first.
  KaVector<KaString> allowedPeers;

 private:
  void resetToConstruction();
  void registerSounds();
  std::string computerName() const;

  void readGeneral(const SettingsReader& in);
  void readLastPosition(const SettingsReader& in);
  void readStartup(const SettingsReader& in);
  void readProxy(const SettingsReader& in);
  void readModeKeys(const SettingsReader& in);
  void readOlderLayout(const SettingsReader& in);
  void readDoNotPass(const SettingsReader& in, const char* section, const char* strictKey,
                     const char* whiteKey, const char* countKey, const char* prefix);
  void readRoundRobin(const SettingsReader& in, const char* section, const char* countKey,
                      const char* prefix);
  void readCommands(const SettingsReader& in);
  void readMouseMap(const SettingsReader& in);
  void readRegions(const SettingsReader& in);
  void readHistory(const SettingsReader& in);
  void readOverlay(const SettingsReader& in);
  void readAllowedPeers(const SettingsReader& in);

  void writeGeneral(IniFileDB& db);
  void writeLists(IniFileDB& db);
  void writeOverride(IniFileDB& db);
  void writeAllowedPeers(IniFileDB& db);

  // Hex of a protected secret; empty when there is nothing to write or the system
  // cannot protect it (clear text is never the fallback).
  std::string protectedText(const KaString& secret) const;
  // A secret from the file: protected hex turned back, anything else as it stands
  // (*inClear then says so, for a text that is not empty).
  std::string clearText(const char* stored, bool* inClear) const;
  // Writes the secrets that were found in clear protected into the file.
  void protectSecretsInFile();
  // Sets one key of the file as it is; false when it cannot be read or written.
  bool rewriteKey(const char* section, const char* key, const std::string& value);

  Platform& platform_;
  // Every write of the file (a full save, one key rewritten) holds it: a key
  // rewritten on the timer's thread reads and writes the file whole, and a save
  // made between the two would otherwise be lost.
  MutexGate fileGate_;
  bool firstRun_ = true;
  bool unameInClear_ = false;
  bool groupKeyInClear_ = false;
  uint8_t boostPerformance_ = 0;
};
