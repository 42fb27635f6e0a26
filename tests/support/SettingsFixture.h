#pragma once
// A settings object on the simulated system: the executable's folder is a private
// temporary folder, the computer is "SIMPC" with one 1920 x 1080 monitor, and
// secrets and sound are the test backends.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/Settings.h"
#include "foundation/IniFileDB.h"
#include "platform/WinValues.h"
#include "tests/support/SimMachine.h"
#include "tests/support/TestFiles.h"

class SettingsFixture : public ::testing::Test, protected SimMachine {
 protected:
  SettingsFixture() {
    system_.metrics[winval::SM_CXSCREEN] = 1920;
    system_.metrics[winval::SM_CYSCREEN] = 1080;
    system_.add_monitor(0, 0, 1920, 1080);
  }

  std::string path() const { return dir_.file("vantrell.ini"); }
  void write_file(const std::string& text) { write_bytes(path(), text); }
  std::string file_text() const { return read_bytes(path()); }

  // A fresh settings object that has loaded the file.
  Settings& load(const std::string& text) {
    write_file(text);
    loaded_.push_back(std::make_unique<Settings>(platform_));
    loaded_.back()->loadSettings();
    return *loaded_.back();
  }

  // A field of the saved file; "<missing>" when it is not there.
  std::string saved(const char* section, const char* key) {
    IniFileDB db;
    if (!db.load(path().c_str())) return "<no file>";
    IniField* f = db.find_field(section, key);
    return f ? std::string(f->value().c_str()) : std::string("<missing>");
  }

  std::string hex_protected(const std::string& clear) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(secrets_.protect(clear, bytes));
    std::string out;
    char buf[3];
    for (uint8_t b : bytes) {
      std::snprintf(buf, sizeof buf, "%02x", b);
      out += buf;
    }
    return out;
  }

  std::vector<std::unique_ptr<Settings>> loaded_;
};
