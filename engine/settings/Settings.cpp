#include "engine/settings/Settings.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>

#include "engine/settings/FileSoundEvent.h"
#include "engine/settings/GamePath.h"
#include "engine/settings/SettingsReader.h"
#include "engine/settings/SettingsValues.h"
#include "engine/settings/SoundIds.h"
#include "foundation/IniFileDB.h"
#include "foundation/PathText.h"
#include "foundation/TextScan.h"
#include "platform/ISecrets.h"
#include "platform/ISystem.h"
#include "platform/Platform.h"
#include "platform/WinValues.h"

namespace {

constexpr const char* kGeneral = "general";
constexpr const char* kOverride = "override";
constexpr const char* kToggle = "toggle";
constexpr const char* kDoNotPass = "donotpass";
constexpr const char* kRoundRobin = "roundrobin";
constexpr const char* kCommands = "commands";
constexpr const char* kMouseMap = "mousemap";
constexpr const char* kHistory = "cmd_history";
constexpr const char* kPeers = "peers";

constexpr uint32_t kPause = winval::VK_PAUSE;
constexpr const char* kDefaultAutoAddTitle = "World of Warcraft";

struct SoundDefault {
  int32_t id;
  const char* caption;
  const char* file;
};

constexpr SoundDefault kSounds[] = {
    {sound_id::kOpen, "vantrell open", "open.wav"},
    {sound_id::kClose, "vantrell close", "close.wav"},
    {sound_id::kOverrideOn, "override on", "override_on.wav"},
    {sound_id::kOverrideOff, "override off", "override_off.wav"},
    {sound_id::kOverrideReminder, "override reminder", "override_reminder.wav"},
    {sound_id::kRoundRobin, "round robin", "roundrobin.wav"},
    {sound_id::kClickPassingOn, "click passing on", "clickpass_on.wav"},
    {sound_id::kClickPassingOff, "click passing off", "clickpass_off.wav"},
    {sound_id::kRemovalAlert, "removal alert", "removal_alert.wav"},
};

// A key read from the file: code and modifier bits.
Key settings_key(uint32_t code, int32_t bits) {
  return Key(code, static_cast<uint32_t>(bits), bits);
}

int32_t clamp_reminder(int32_t seconds) { return std::clamp<int32_t>(seconds, 5, 100); }

// "on,'text'" values (auto_add_keymap, auto_connect).
void read_switched_text(const char* value, uint8_t& on, KaString& text) {
  int32_t flag = 0;
  std::string t;
  ka_scan(value, "%d,'%[^']'", {&flag, &t});
  on = flag != 0;
  text = t.c_str();
}

std::string switched_text(bool on, const KaString& text) {
  return std::string(flag_text(on)) + ",'" + text.c_str() + "'";
}

std::string to_hex(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// False unless the text is a whole number of hexadecimal byte pairs.
bool from_hex(const std::string& text, std::vector<uint8_t>& out) {
  if (text.empty() || text.size() % 2 != 0) return false;
  auto value = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  out.clear();
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = value(text[i]), lo = value(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

// A list of keys: its count, then prefix + "%02d" for each key.
std::vector<Key> read_key_list(const SettingsReader& in, const char* section, const char* countKey,
                               const char* prefix) {
  std::vector<Key> keys;
  const int32_t count = in.entries(section, in.number(section, countKey, "0"));
  for (int32_t i = 0; i < count; ++i) {
    keys.push_back(key_from_text(in.get(section, indexed_key(prefix, i).c_str(), "0.0")));
  }
  return keys;
}

// The same as written: the count, then key_NN in the map's order.
template <typename Map>
void write_key_list(IniFileDB& db, const char* section, Map& keys) {
  keys.with([&](auto& m) {
    db.set(section, "count", number_text(static_cast<int64_t>(m.size())).c_str());
    int32_t i = 0;
    for (const auto& entry : m) db.set(section, indexed_key("key_", i++).c_str(), key_text(entry.first).c_str());
  });
}

}  // namespace

Settings::Settings(Platform& platform) : sounds(platform.sound), platform_(platform) {
  applyDefaults();
}

Settings::~Settings() = default;

std::string Settings::settingsPath() const {
  return ka_path_join(platform_.system ? platform_.system->executable_folder() : std::string(),
                      kFileName);
}

std::string Settings::computerName() const {
  return lower_text(platform_.system ? platform_.system->computer_name().c_str() : "");
}

void Settings::setPerformanceBoost(bool on) {
  if (on == (boostPerformance_ != 0)) return;
  boostPerformance_ = on ? 1 : 0;
  if (platform_.system) platform_.system->set_timer_resolution(on);
}

// ---------------------------------------------------------------- defaults

void Settings::resetToConstruction() {
  port = kDefaultPort;
  name = "";
  autoAdd = 1, autoAddExact = 1, autoAddTitle = kDefaultAutoAddTitle;
  autoAddKeymapOn = 0, autoAddKeymap = "";
  autoConnectOn = 0, autoConnect = "";
  passClicksHotkey = Key();
  multipleInstances = sendOnly = acceptAnyPeer = distinguishLR = maximizerEnabled = alwaysOnTop = proxyEnabled = 0;
  proxy = "", proxyUname = "";
  motdAtStart = 1;
  motdUrl = "";
  groupKey = "";
  unameInClear_ = groupKeyInClear_ = false;
  snapToGrid = 1;
  lastX = -1, lastY = -1, lastZ = 0;
  hasStartupCmd = 0, startupCmd = "", startupCmdDelay = 0, startupDue = 0;
  hotkeyBringToFront = Key();
  mouseFocus = mouseCloning = closeAllOnExit = noMouseSupport = 0;
  mousePassOneClick = 1;
  debugMouseEps = 66;
  overrideHotkey = overrideHotkey2 = suspendHotkey = dnpHotkey = keymapHotkey = rrHotkey = Key();
  enableOverlays = 0, enableAudioReminder = 0, neverCloseOverlay = 0, reminderDelay = 20;
  overlayMessage = "", fontName = "", fontSize = 30;
  fontRed = fontGreen = fontBlue = 0;
  toggleFfm = toggleMc = toggleMe = Key();
  dnpStrict = dnpWhitelist = 0;
  doNotPass.with([](auto& m) { m.clear(); });
  roundRobinKeys.with([](auto& m) { m.clear(); });
  commands.with([](auto& m) { m.clear(); });
  mouseMap.with([](auto& m) { m.clear(); });
  regions.clear();
  commandHistory.clear();
  lastCommand = "";
  clickers.clear();
  allowedPeers.clear();
}

const char* Settings::defaultSoundFile(int32_t id) {
  for (const SoundDefault& s : kSounds) {
    if (s.id == id) return s.file;
  }
  return nullptr;
}

void Settings::registerSounds() {
  const std::string folder =
      platform_.system ? platform_.system->executable_folder() : std::string();
  for (const SoundDefault& s : kSounds) {
    sounds.add(std::make_unique<FileSoundEvent>(platform_.sound, folder, s.id, s.caption, s.file));
  }
}

void Settings::applyDefaults() {
  // A load always starts from here, so a second load never adds to the first.
  resetToConstruction();
  overrideHotkey = settings_key(kPause, 0);
  dnpHotkey = keymapHotkey = rrHotkey = settings_key(winval::VK_CANCEL, Key::kLCtrl);
  reminderDelay = 25;
  enableOverlays = 1, enableAudioReminder = 1, neverCloseOverlay = 0;
  overlayMessage = "MUTE", fontName = "tahoma", fontSize = 30;
  fontRed = 20, fontGreen = 200, fontBlue = 0;
  mouseFocus = 1, noMouseSupport = 0, closeAllOnExit = 0;
  dnpStrict = 0, hasStartupCmd = 0, startupCmdDelay = 5;
  debugMouseEps = 66;
  port = kDefaultPort;
  name = computerName().c_str();
  registerSounds();
}

// ---------------------------------------------------------------- load

bool Settings::loadSettings() {
  applyDefaults();
  IniFileDB db;
  if (!db.load(settingsPath().c_str())) return false;
  firstRun_ = false;
  const SettingsReader in(db);
  const int32_t version = in.number(kGeneral, "version", "0");
  readGeneral(in);
  if (version != 0) {
    readModeKeys(in);
    readDoNotPass(in, kDoNotPass, "strict", "whitelist", "count", "key_");
    readRoundRobin(in, kRoundRobin, "count", "key_");
    lastCommand = in.get(kHistory, "last", "");
  } else {
    readOlderLayout(in);
  }
  readCommands(in);
  readMouseMap(in);
  readRegions(in);
  readHistory(in);
  clickers.loadSettings(in);
  readOverlay(in);
  sounds.loadSettings(in);
  readAllowedPeers(in);
  protectSecretsInFile();
  return true;
}

void Settings::readGeneral(const SettingsReader& in) {
  // Port 0, and anything no socket can have, is the default port: the port search
  // at start counts up from here and must find a real port.
  const int32_t p = in.number(kGeneral, "port", "1320");
  port = (p <= 0 || p > 65535) ? kDefaultPort : p;

  name = in.get(kGeneral, "name", "");
  if (name.empty()) name = computerName().c_str();

  int32_t on = 0, exact = 0;
  std::string title;
  ka_scan(in.get(kGeneral, "auto_add", "0,1,'World of Warcraft'"), "%d,%d,'%[^']'",
          {&on, &exact, &title});
  autoAdd = on != 0 && !title.empty();
  autoAddExact = exact != 0;
  autoAddTitle = (exact ? title : lower_text(title.c_str())).c_str();

  read_switched_text(in.get(kGeneral, "auto_add_keymap", "0,''"), autoAddKeymapOn, autoAddKeymap);
  read_switched_text(in.get(kGeneral, "auto_connect", "0,''"), autoConnectOn, autoConnect);
  if (autoConnect.empty()) autoConnectOn = 0;

  passClicksHotkey = key_from_text(in.get(kGeneral, "pass_clicks_hotkey", "0.0"));
  distinguishLR = in.flag(kGeneral, "distinguish_lr", "0");
  multipleInstances = in.flag(kGeneral, "multiple_instances", "0");
  sendOnly = in.flag(kGeneral, "send_only", "0");
  acceptAnyPeer = in.flag(kGeneral, "accept_any_peer", "0");
  groupKey = clearText(in.get(kGeneral, "group_key", ""), &groupKeyInClear_).c_str();
  alwaysOnTop = in.flag(kGeneral, "always_on_top", "0");
  maximizerEnabled = in.flag(kGeneral, "maximizer_enabled", "0");
  proxyEnabled = in.flag(kGeneral, "proxy_enabled", "0");
  motdAtStart = in.flag(kGeneral, "motd_at_start", "1");
  motdUrl = in.get(kGeneral, "motd_url", "");
  snapToGrid = in.flag(kGeneral, "snap_to_grid", "1");
  readLastPosition(in);
  setPerformanceBoost(in.flag(kGeneral, "boost_performance", "1"));
  mouseFocus = in.flag(kGeneral, "mousefocus", "0");
  mouseCloning = in.flag(kGeneral, "mouse_cloning", "0");
  closeAllOnExit = in.flag(kGeneral, "close_all_on_exit", "0");
  noMouseSupport = in.flag(kGeneral, "no_mouse_support", "0");
  mousePassOneClick = in.flag(kGeneral, "mouse_pass_oneclick", "1");
  debugMouseEps = static_cast<uint32_t>(
      std::clamp<int32_t>(in.number(kGeneral, "debug_mouse_eps", "66"), 0, 1000));
  readStartup(in);
  readProxy(in);
}

void Settings::readLastPosition(const SettingsReader& in) {
  int32_t x = 0, y = 0, z = 0;
  const bool read =
      ka_scan(in.get(kGeneral, "last_position", "-1,-1,0"), "%ld,%ld,%ld", {&x, &y, &z}) >= 2;
  const std::vector<MonitorInfo> monitors =
      platform_.system ? platform_.system->monitors() : std::vector<MonitorInfo>();
  // A place that cannot be read is no place, rather than the screen's corner.
  const bool seen = read && std::any_of(monitors.begin(), monitors.end(),
                                        [&](const MonitorInfo& m) { return m.contains(x, y); });
  lastX = seen ? x : -1;
  lastY = seen ? y : -1;
  lastZ = z;
}

void Settings::readStartup(const SettingsReader& in) {
  hasStartupCmd = in.flag(kGeneral, "has_startup_cmd", "0");
  startupCmd = in.get(kGeneral, "startup_cmd", "");
  startupCmdDelay =
      std::clamp<int32_t>(in.number(kGeneral, "startup_cmd_delay", "0"), kMinStartupDelay, kMaxStartupDelay);
  startupDue = 0;
  if (hasStartupCmd && platform_.system) {
    // In 32-bit milliseconds, which wrap as the clock does; a due time of 0 would
    // mean "nothing pending".
    const uint32_t delay = static_cast<uint32_t>(std::max<int32_t>(startupCmdDelay, 0));
    startupDue = platform_.system->time_ms() + delay * 1000u;
    if (startupDue == 0) startupDue = 1;
  }
}

void Settings::readProxy(const SettingsReader& in) {
  proxy = in.get(kGeneral, "proxy", "");
  if (proxy.empty()) proxyEnabled = 0;
  proxyUname = clearText(in.get(kGeneral, "proxy_uname", ""), &unameInClear_).c_str();
}

void Settings::readModeKeys(const SettingsReader& in) {
  char pause[24];
  std::snprintf(pause, sizeof pause, "%ld.0", static_cast<long>(kPause));
  overrideHotkey = key_from_text(in.get(kOverride, "hotkey", pause));
  overrideHotkey2 = key_from_text(in.get(kOverride, "hotkey2", "0.0"));
  suspendHotkey = key_from_text(in.get(kOverride, "suspend_hotkey", "0.0"));
  dnpHotkey = key_from_text(in.get(kOverride, "dnp_hotkey", "0.0"));
  keymapHotkey = key_from_text(in.get(kOverride, "keymap_hotkey", "0.0"));
  rrHotkey = key_from_text(in.get(kOverride, "rr_hotkey", "0.0"));
  toggleFfm = key_from_text(in.get(kToggle, "toggle_ffm", "0.0"));
  toggleMc = key_from_text(in.get(kToggle, "toggle_mc", "0.0"));
  toggleMe = key_from_text(in.get(kToggle, "toggle_me", "0.0"));
  hotkeyBringToFront = key_from_text(in.get(kGeneral, "hotkey_bringtofront", "0.0"));
}

// The older layout kept everything in "general"; the keys it did not have keep
// their defaults.
void Settings::readOlderLayout(const SettingsReader& in) {
  overrideHotkey = settings_key(static_cast<uint32_t>(in.number(kGeneral, "hotkey", "19")),
                                in.number(kGeneral, "hotkey_flags", "0"));
  readDoNotPass(in, kGeneral, "donotpass_strict", "donotpass_white", "donotpass_count",
                "donotpass_");
  readRoundRobin(in, kGeneral, "roundrobin_count", "roundrobin_");
  lastCommand = in.get(kGeneral, "last_connect_str", "");
}

void Settings::readDoNotPass(const SettingsReader& in, const char* section, const char* strictKey,
                             const char* whiteKey, const char* countKey, const char* prefix) {
  dnpStrict = in.flag(section, strictKey, "0");
  dnpWhitelist = in.flag(section, whiteKey, "0");
  for (const Key& key : read_key_list(in, section, countKey, prefix)) doNotPass.insert(key, key);
}

void Settings::readRoundRobin(const SettingsReader& in, const char* section, const char* countKey,
                              const char* prefix) {
  for (const Key& key : read_key_list(in, section, countKey, prefix)) roundRobinKeys.insert(key, 0);
}

void Settings::readCommands(const SettingsReader& in) {
  const int32_t count = in.entries(kCommands, in.number(kCommands, "count", "0"));
  for (int32_t i = 0; i < count; ++i) {
    Command c = Command::loadSettings(in, i);
    c.action = adjustedAction(c.action.c_str(), platform_.system).c_str();
    const KaString key = c.name;
    commands.insert(key, c);  // a name seen before keeps its first command
  }
}

void Settings::readMouseMap(const SettingsReader& in) {
  const int32_t count = in.entries(kMouseMap, in.number(kMouseMap, "count", "0"));
  for (int32_t i = 0; i < count; ++i) {
    int32_t v[6] = {};
    ka_scan(in.get(kMouseMap, indexed_key("mmap_", i).c_str(), ""), "m(%ld.%ld.%ld):k(%ld.%ld.%ld)",
            {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]});
    mouseMap.insert(Key(static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1]), v[2]),
                    Key(static_cast<uint32_t>(v[3]), static_cast<uint32_t>(v[4]), v[5]));
  }
}

void Settings::readRegions(const SettingsReader& in) {
  ISystem* system = platform_.system;
  const int32_t width = system ? system->system_metric(winval::SM_CXSCREEN) : 0;
  const int32_t height = system ? system->system_metric(winval::SM_CYSCREEN) : 0;
  regions = RegionSpec::loadSettings(in, width, height);
}

void Settings::readHistory(const SettingsReader& in) {
  const int32_t count = in.entries(kHistory, in.number(kHistory, "count", "0"));
  for (int32_t i = 0; i < count; ++i) {
    const char* text = in.get(kHistory, indexed_key("cmd_", i).c_str(), "");
    if (*text) commandHistory.push_back(KaString(text));
  }
}

// Only what is an address counts, each once, and the newest kMaxAllowedPeers of them.
void Settings::readAllowedPeers(const SettingsReader& in) {
  const int32_t count = in.entries(kPeers, in.number(kPeers, "count", "0"));
  std::vector<std::string> read;
  for (int32_t i = 0; i < count; ++i) {
    const std::string text = in.get(kPeers, indexed_key("allowed_", i).c_str(), "");
    if (!ka_dotted_ipv4(text) || std::find(read.begin(), read.end(), text) != read.end()) continue;
    read.push_back(text);
  }
  const size_t skip = read.size() > kMaxAllowedPeers ? read.size() - kMaxAllowedPeers : 0;
  for (size_t i = skip; i < read.size(); ++i) allowedPeers.push_back(KaString(read[i].c_str()));
}

void Settings::readOverlay(const SettingsReader& in) {
  enableOverlays = in.number(kOverride, "enable_overlays", "0");
  enableAudioReminder = in.flag(kOverride, "enable_audio_reminder", "1");
  neverCloseOverlay = in.flag(kOverride, "never_close_overlay", "0");
  reminderDelay = clamp_reminder(in.number(kOverride, "reminder_delay", "20"));
  overlayMessage = in.get(kOverride, "message", "MUTE");
  fontName = in.get(kOverride, "font_name", "tahoma");
  fontSize = in.number(kOverride, "font_sz", "30");
  if (fontSize == 0) fontSize = 30;
  int32_t r = 0, g = 0, b = 0;
  ka_scan(in.get(kOverride, "font_color", "0.200.0"), "%d.%d.%d", {&r, &g, &b});
  fontRed = r, fontGreen = g, fontBlue = b;
}

std::string Settings::adjustedAction(const std::string& action, ISystem* system) {
  const bool wow = find_nocase(action, "wow.exe") != std::string::npos;
  const bool classic = find_nocase(action, "_classic_") != std::string::npos;
  const bool retail = find_nocase(action, "_retail_") != std::string::npos;
  std::string out = action;
  if (wow && classic) {
    replace_first_nocase(out, "wow.exe", "wowclassic.exe");
  } else if (wow && !retail) {
    const std::string installed = GamePath::installed(system, false);
    if (!installed.empty()) out = installed;
  }
  return out;
}

std::string Settings::clearText(const char* stored, bool* inClear) const {
  const std::string text = stored ? stored : "";
  std::vector<uint8_t> bytes;
  std::string clear;
  *inClear = false;
  if (platform_.secrets && from_hex(text, bytes) && platform_.secrets->unprotect(bytes, clear))
    return clear;
  // Anything that is not our protected text was typed in by hand or written by an
  // older save, in clear.
  *inClear = !text.empty();
  return text;
}

void Settings::protectSecretsInFile() {
  // Only where protection works: the file keeps what it has rather than lose a secret.
  if (unameInClear_) {
    const std::string hex = protectedText(proxyUname);
    if (!hex.empty() && rewriteKey(kGeneral, "proxy_uname", hex)) unameInClear_ = false;
  }
  if (groupKeyInClear_) {
    const std::string hex = protectedText(groupKey);
    if (!hex.empty() && rewriteKey(kGeneral, "group_key", hex)) groupKeyInClear_ = false;
  }
}

// ---------------------------------------------------------------- save

std::string Settings::protectedText(const KaString& secret) const {
  std::vector<uint8_t> bytes;
  if (secret.empty() || !platform_.secrets || !platform_.secrets->protect(secret.c_str(), bytes))
    return "";
  return to_hex(bytes);
}

bool Settings::saveSettings() {
  IniFileDB db;
  writeGeneral(db);
  writeLists(db);
  writeOverride(db);
  sounds.saveSettings(db);
  clickers.saveSettings(db);
  db.set(kToggle, "toggle_ffm", key_text(toggleFfm).c_str());
  db.set(kToggle, "toggle_mc", key_text(toggleMc).c_str());
  db.set(kToggle, "toggle_me", key_text(toggleMe).c_str());
  writeAllowedPeers(db);
  GateLock lock(fileGate_);
  return db.save(settingsPath().c_str());
}

bool Settings::saveLastPosition(int32_t x, int32_t y, int32_t z) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%" PRId32 ",%" PRId32 ",%" PRId32, x, y, z);
  return rewriteKey(kGeneral, "last_position", buf);
}

bool Settings::rewriteKey(const char* section, const char* key, const std::string& value) {
  IniFileDB db;
  const std::string path = settingsPath();
  GateLock lock(fileGate_);
  if (!db.load(path.c_str())) return false;
  db.set(section, key, value.c_str());
  return db.save(path.c_str());
}

void Settings::writeGeneral(IniFileDB& db) {
  char buf[64];
  auto set = [&](const char* key, const std::string& value) {
    db.set(kGeneral, key, value.c_str());
  };
  set("version", number_text(kVersion));
  set("port", number_text(port));
  set("name", std::string(name.c_str()).substr(0, kNameLimit));
  set("boost_performance", flag_text(boostPerformance_));
  set("auto_add", std::string(flag_text(autoAdd)) + "," + flag_text(autoAddExact) + ",'" +
                      autoAddTitle.c_str() + "'");
  set("auto_add_keymap", switched_text(autoAddKeymapOn, autoAddKeymap));
  set("auto_connect", switched_text(autoConnectOn, autoConnect));
  set("pass_clicks_hotkey", key_text(passClicksHotkey));
  set("multiple_instances", flag_text(multipleInstances));
  set("send_only", flag_text(sendOnly));
  set("accept_any_peer", flag_text(acceptAnyPeer));
  set("group_key", protectedText(groupKey));
  set("distinguish_lr", flag_text(distinguishLR));
  set("maximizer_enabled", flag_text(maximizerEnabled));
  set("always_on_top", flag_text(alwaysOnTop));
  set("proxy_enabled", flag_text(proxyEnabled));
  set("motd_at_start", flag_text(motdAtStart));
  set("motd_url", motdUrl.c_str());
  set("proxy", proxy.c_str());
  set("proxy_uname", protectedText(proxyUname));
  set("snap_to_grid", flag_text(snapToGrid));
  std::snprintf(buf, sizeof buf, "%" PRId32 ",%" PRId32 ",0", lastX, lastY);
  set("last_position", buf);
  set("has_startup_cmd", flag_text(hasStartupCmd));
  set("startup_cmd", startupCmd.c_str());
  set("startup_cmd_delay", number_text(startupCmdDelay));
  set("hotkey_bringtofront", key_text(hotkeyBringToFront));
  set("mousefocus", flag_text(mouseFocus));
  set("mouse_cloning", flag_text(mouseCloning));
  set("close_all_on_exit", flag_text(closeAllOnExit));
  set("no_mouse_support", flag_text(noMouseSupport));
  set("mouse_pass_oneclick", flag_text(mousePassOneClick));
  set("debug_mouse_eps", number_text(debugMouseEps));
}

void Settings::writeLists(IniFileDB& db) {
  db.set(kDoNotPass, "strict", flag_text(dnpStrict));
  db.set(kDoNotPass, "whitelist", flag_text(dnpWhitelist));
  write_key_list(db, kDoNotPass, doNotPass);
  write_key_list(db, kRoundRobin, roundRobinKeys);
  commands.with([&](auto& m) {
    db.set(kCommands, "count", number_text(static_cast<int64_t>(m.size())).c_str());
    int32_t i = 0;
    for (const auto& entry : m) entry.second.saveSettings(db, i++);
  });
  mouseMap.with([&](auto& m) {
    db.set(kMouseMap, "count", number_text(static_cast<int64_t>(m.size())).c_str());
    int32_t i = 0;
    for (const auto& [from, to] : m) {
      const std::string value = "m(" + key_triple(from) + "):k(" + key_triple(to) + ")";
      db.set(kMouseMap, indexed_key("mmap_", i++).c_str(), value.c_str());
    }
  });
  RegionSpec::saveSettings(db, regions);
  commandHistory.with([&](auto& list) {
    db.set(kHistory, "count", number_text(static_cast<int64_t>(list.size())).c_str());
    int32_t i = 0;
    for (const KaString& text : list)
      db.set(kHistory, indexed_key("cmd_", i++).c_str(), text.c_str());
  });
  db.set(kHistory, "last", lastCommand.c_str());
}

void Settings::writeAllowedPeers(IniFileDB& db) {
  allowedPeers.with([&](auto& list) {
    db.set(kPeers, "count", number_text(static_cast<int64_t>(list.size())).c_str());
    int32_t i = 0;
    for (const KaString& text : list) db.set(kPeers, indexed_key("allowed_", i++).c_str(), text.c_str());
  });
}

void Settings::writeOverride(IniFileDB& db) {
  auto set = [&](const char* key, const std::string& value) {
    db.set(kOverride, key, value.c_str());
  };
  set("hotkey", key_text(overrideHotkey));
  set("hotkey2", key_text(overrideHotkey2));
  set("suspend_hotkey", key_text(suspendHotkey));
  set("dnp_hotkey", key_text(dnpHotkey));
  set("keymap_hotkey", key_text(keymapHotkey));
  set("rr_hotkey", key_text(rrHotkey));
  set("enable_overlays", number_text(enableOverlays));
  set("enable_audio_reminder", flag_text(enableAudioReminder));
  set("never_close_overlay", flag_text(neverCloseOverlay));
  set("reminder_delay", number_text(clamp_reminder(reminderDelay)));
  set("message", overlayMessage.c_str());
  set("font_name", fontName.c_str());
  set("font_sz", number_text(fontSize));
  set("font_color",
      number_text(fontRed) + "." + number_text(fontGreen) + "." + number_text(fontBlue));
}
