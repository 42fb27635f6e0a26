#pragma once
// Writes the engine's title and status texts to standard output whenever they
// change, one line each ("title: ...", "status: ..."), and the clones as they come
// and go ("clone added: ...", "clone removed: ...", with identifier, window and
// kind). Until the main window exists this is how a user, the demo and the
// end-to-end tests follow the engine.
//
// The notifications arrive on several engine threads; one gate keeps the lines whole.

#include <cstdio>
#include <string>

#include "foundation/MutexGate.h"

class CentralCore;
class Callback;
class Clone;
class KaString;
class MsgArgs;

class ConsoleEcho {
 public:
  explicit ConsoleEcho(std::FILE* out);
  ~ConsoleEcho();
  ConsoleEcho(const ConsoleEcho&) = delete;
  ConsoleEcho& operator=(const ConsoleEcho&) = delete;

  // Subscribes to the engine's texts and clone list, then writes the current texts.
  void follow(CentralCore& core);
  // Unsubscribes; call before the engine goes away.
  void stop();

  // One line, written and flushed at once.
  void line(const std::string& text);

 private:
  static int onTitle(void* context, void* self, MsgArgs* args);
  static int onStatus(void* context, void* self, MsgArgs* args);
  static int onCloneAdded(void* context, void* self, MsgArgs* args);
  static int onCloneRemoving(void* context, void* self, MsgArgs* args);
  void echoAnnounced(const char* what);
  void echoClone(const char* what, const Clone& clone);
  void echoText(const char* label, KaString& text);
  void followClones(CentralCore& core);
  void unfollowClones();

  std::FILE* out_;
  MutexGate gate_;
  CentralCore* core_ = nullptr;
};
