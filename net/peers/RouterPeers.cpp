#include "net/peers/RouterPeers.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/CentralCore.h"
#include "engine/settings/SoundIds.h"
#include "foundation/Observers.h"
#include "foundation/TextCase.h"
#include "net/GroupKey.h"
#include "net/HostAddress.h"
#include "net/Ka_MessageDispatch.h"
#include "net/peers/CloneMessages.h"
#include "net/peers/Vantrell_Handler.h"

RouterPeers::RouterPeers(CentralCore& core) : core_(core), router_(core, &timer_) {
  timer_.start();
  core_.settings().groupKey.changes().add(new PokeObserver<RouterPeers>(this, &RouterPeers::applyGroupKey));
}

RouterPeers::~RouterPeers() {
  delete core_.settings().groupKey.changes().remove_by_target(this);
  router_.detach_engine();
  router_.stop();
  router_.close();
  timer_.stop();
}

std::string RouterPeers::hostAddress() { return HostAddress::local(); }

// Opening closes an old socket first and starts the router on the new one; the key
// is in place before the first datagram can come.
int RouterPeers::bindPort(int32_t port) {
  if (port <= 0 || port > 0xFFFF) return -2;
  applyGroupKey();
  return router_.open(static_cast<uint16_t>(port));
}

void RouterPeers::applyGroupKey() {
  const std::string text = core_.settings().groupKey.c_str();
  std::lock_guard<std::mutex> lock(keyGate_);
  if (keyApplied_ && text == keyText_) return;
  std::shared_ptr<const GroupKey> key = GroupKey::derive(text);
  if (!text.empty() && !key) {
    key = GroupKey::unshared();
    core_.texts().statusText = "The group key could not be made: no peer can link";
  }
  router_.seal().set_key(std::move(key));
  keyText_ = text;
  keyApplied_ = true;
}

void RouterPeers::startRouter() {
  if (!router_.is_open()) return;
  if (Ka_MessageDispatch* d = router_.dispatch()) d->set_accept_any_peer(core_.settings().acceptAnyPeer != 0);
  router_.allow_stored();
  router_.start();
  autoConnect();
}

// The engine is about to go: what still arrives no longer reaches it.
void RouterPeers::stopReception() {
  router_.detach_engine();
  router_.stop();
}

bool RouterPeers::hasPeers() { return router_.dispatch() && router_.dispatch()->handler_count() > 0; }

MutexGate& RouterPeers::peerLock() { return router_.dispatch()->peer_lock(); }

void RouterPeers::closeAll() {
  Ka_MessageDispatch* d = router_.dispatch();
  if (!d) return;
  GateLock lock(d->peer_lock());
  std::vector<Ka_MessageHandler*> all;
  d->for_each_handler([&](Ka_MessageHandler* h) { all.push_back(h); });
  for (Ka_MessageHandler* h : all) h->close();
}

// ---------------------------------------------------------------- messages

void RouterPeers::sendKey(uint32_t message, const Key& key, uint32_t stamp) {
  router_.first_sight(stamp);
  router_.for_each_peer(nullptr, [&](Vantrell_Handler& h) { h.send_key(message, key, stamp); });
}

void RouterPeers::sendHotstring(uint32_t message, const Key& key, uint32_t stamp) {
  router_.first_sight(stamp);
  router_.for_each_peer(nullptr, [&](Vantrell_Handler& h) { h.send_hotstring(message, key.text().c_str(), stamp); });
}

void RouterPeers::sendRoundRobinKey(uint32_t message, const Key& key, uint32_t id, uint32_t) {
  const uint32_t origin = router_.new_origin();
  router_.for_each_peer(nullptr, [&](Vantrell_Handler& h) { h.send_rr_key(message, key, id, origin); });
}

void RouterPeers::sendMode(int mode, bool on) {
  const uint32_t origin = router_.new_origin();
  router_.for_each_peer(nullptr, [&](Vantrell_Handler& h) {
    h.send_mode(static_cast<uint16_t>(mode), on ? 1 : 0, origin);
  });
}

// As keys: the origin is this PC's own, so the message is dropped if it comes back.
void RouterPeers::sendMouse(uint32_t message, uint32_t wparam, uint32_t point, uint16_t width, uint16_t height) {
  const uint32_t origin = router_.new_origin();
  router_.first_sight(origin);
  router_.for_each_peer(nullptr, [&](Vantrell_Handler& h) { h.send_mouse(message, wparam, point, width, height, origin); });
}

void RouterPeers::sendCloneGone(uint32_t id) {
  const uint32_t origin = router_.new_origin();
  router_.for_each_peer(nullptr, [&](Vantrell_Handler& h) { h.send_clone_removed(id, origin); });
}

void RouterPeers::sendRoundRobinMember(uint32_t id, bool member) {
  const uint32_t origin = router_.new_origin();
  router_.for_each_peer(nullptr, [&](Vantrell_Handler& h) {
    if (member) h.send_rr_added(id, origin);
    else h.send_rr_removed(id, origin);
  });
}

void RouterPeers::announceName(uint32_t id, const std::string& name) {
  const uint32_t origin = router_.new_origin();
  router_.for_each_peer(nullptr, [&](Vantrell_Handler& h) {
    h.send_update(id, clone_cmd::kName, 0, 0, name.c_str(), origin);
  });
}

void RouterPeers::sendCommandLine(const std::string& peerName, const std::string& text) {
  const uint32_t origin = router_.new_origin();
  router_.for_each_peer(nullptr, [&](Vantrell_Handler& h) {
    if (ka_stricmp(h.peer_name().c_str(), peerName.c_str()) == 0) {
      h.send_command(0, clone_cmd::kCommandLine, 0, 0, text.c_str(), origin);
    }
  });
}

// ---------------------------------------------------------------- connecting

int RouterPeers::connectPeer(const std::string& text) {
  const size_t colon = text.find(':');
  const std::string host = text.substr(0, std::min(colon, text.size())).substr(0, 255);
  const int32_t port = colon == std::string::npos ? kDefaultPeerPort : std::atoi(text.c_str() + colon + 1);
  if (port <= 0 || port > 0xFFFF) return -1;
  const PeerAddress address(host.c_str(), static_cast<uint16_t>(port));
  // inet_addr's answer for a text it cannot read is all ones.
  if (address.is_any() || address.ipv4_n == 0xFFFFFFFFu) return -1;
  if (host == core_.address().dotted() && port == core_.address().port()) return -1;
  Ka_MessageDispatch* d = router_.dispatch();
  const std::string name = router_.factory_name();
  if (!d || name.empty()) return -2;
  const Settings& s = core_.settings();
  const bool isAuto = s.autoConnectOn && ka_stricmp(text.c_str(), s.autoConnect.c_str()) == 0;
  // The callbacks go on before the handler is registered: once it is, the worker
  // may close it at any time. A link that serves again (a connect to a PC linked
  // already) gets them under the peer lock, each once.
  auto attach = [&](Ka_MessageHandler& h) {
    if (!h.closed_list().find_by_target(this))
      h.closed_list().add(new Observer<RouterPeers>(this, &RouterPeers::onLinkLost));
    if (!isAuto || autoUp_.exchange(true)) return;
    h.closed_list().add(new Observer<RouterPeers>(this, &RouterPeers::onAutoLinkLost));
  };
  return d->connect(name.c_str(), address, true, attach) ? 0 : -2;
}

int RouterPeers::answerPeerRequest(uint32_t id, PeerAnswer answer) {
  PeerAddress from;
  if (!router_.request_of(id, &from)) return -1;
  if (answer == PeerAnswer::kRefuse) {
    router_.refuse_peer(from);
    return 0;
  }
  router_.allow_peer(from, answer == PeerAnswer::kAllowAlways);
  return connectPeer(from.dotted() + ":" + std::to_string(from.port()));
}

int RouterPeers::autoConnect() {
  const Settings& s = core_.settings();
  if (!s.autoConnectOn || s.autoConnect.empty()) return -1;
  return connectPeer(s.autoConnect.c_str());
}

int RouterPeers::onLinkLost(MsgArgs*) {
  if (router_.engine_attached()) core_.settings().sounds.play(sound_id::kRemovalAlert);
  return 0;
}

int RouterPeers::onAutoLinkLost(MsgArgs*) {
  autoUp_ = false;
  return 0;
}
