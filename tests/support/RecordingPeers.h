#pragma once
// Peers for tests: binds the ports a test allows and writes down every message the
// engine sends to its peers, as text lines.

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/IPeers.h"
#include "tests/support/CallLog.h"

class RecordingPeers : public IPeers, public CallLog {
 public:
  int bindPort(int32_t port) override {
    std::lock_guard<std::mutex> lock(triedMu_);
    tried.push_back(port);
    return refused.count(port) || refuseAll ? 10048 : 0;
  }
  bool hasPeers() override { return true; }
  void closeAll() override { note("close all"); }
  void sendKey(uint32_t message, const Key& key, uint32_t) override {
    note("key " + std::to_string(message) + " " + std::to_string(key.code()));
  }
  void sendHotstring(uint32_t message, const Key& key, uint32_t) override {
    note("hotstring " + std::to_string(message) + " " + key.text().c_str());
  }
  void sendRoundRobinKey(uint32_t message, const Key& key, uint32_t id, uint32_t) override {
    note("rr " + std::to_string(message) + " " + std::to_string(key.code()) + " to " + std::to_string(id));
  }
  void sendMode(int mode, bool on) override {
    note("mode " + std::to_string(mode) + (on ? " on" : " off"));
  }
  void sendMouse(uint32_t message, uint32_t wparam, uint32_t point, uint16_t width, uint16_t height) override {
    note("mouse " + std::to_string(message) + " w=" + std::to_string(wparam) + " at " +
         std::to_string(static_cast<int16_t>(point & 0xFFFF)) + "," + std::to_string(static_cast<int16_t>(point >> 16)) +
         " of " + std::to_string(width) + "x" + std::to_string(height));
  }
  void sendCloneGone(uint32_t id) override { note("gone " + std::to_string(id)); }
  void sendRoundRobinMember(uint32_t id, bool member) override {
    note((member ? "member " : "not member ") + std::to_string(id));
  }
  void announceName(uint32_t id, const std::string& name) override {
    note("name " + std::to_string(id) + " " + name);
  }
  void sendCommandLine(const std::string& peer, const std::string& text) override {
    note("command " + peer + " " + text);
  }

  std::set<int32_t> refused;
  bool refuseAll = false;
  std::vector<int32_t> tried;

 private:
  std::mutex triedMu_;
};
