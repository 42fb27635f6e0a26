#include "net/peers/PeerWindowRoutes.h"

#include "engine/CentralCore.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "net/peers/CloneMessages.h"
#include "net/peers/PeerWinClone.h"
#include "net/peers/IPeerRouter.h"
#include "net/peers/Vantrell_Handler.h"

namespace peer_routes {

namespace {

using Flags = CLONE_RoundRobin_Add;

// The link this PC's clone of the window is bound to; null when the window is not
// another PC's (or not listed).
Vantrell_Handler* way_to(CentralCore& core, uint32_t id) {
  CloneList& clones = core.clones();
  GateLock lock(clones.gate());
  auto* clone = dynamic_cast<PeerWinClone*>(clones.findById(id));
  return clone ? clone->handler() : nullptr;
}

}  // namespace

void lose(IPeerRouter& router, Vantrell_Handler& via, uint32_t id) {
  via.forget_remote(id);
  CentralCore& core = router.core();
  CloneList& clones = core.clones();
  Vantrell_Handler* other = nullptr;
  {
    GateLock lock(clones.gate());
    auto* clone = dynamic_cast<PeerWinClone*>(clones.findById(id));
    if (!clone || clone->handler() != &via) return;  // reached through another link anyway
    router.for_each_peer(&via, [&](Vantrell_Handler& h) {
      if (!other && h.knows_remote(id)) other = &h;
    });
    if (other) clone->rebind(other);
  }
  if (other) {
    other->send_clone_removed(id, router.new_origin(), Flags::kRouteLost | Flags::kRouteProbe);
    return;
  }
  core.cloneRegistry().removeCloneById(id, false);
  // Also the link that said it reaches the window through this PC alone: now it does not.
  router.for_each_peer(nullptr, [&](Vantrell_Handler& h) { h.send_clone_removed(id, 0, Flags::kRouteLost); });
}

void follow(IPeerRouter& router, uint32_t id, uint32_t origin) {
  Vantrell_Handler* way = way_to(router.core(), id);
  if (way && !way->closing() && !way->closed()) way->send_clone_removed(id, origin, Flags::kRouteProbe);
}

void circled(IPeerRouter& router, uint32_t id) {
  if (Vantrell_Handler* way = way_to(router.core(), id)) lose(router, *way, id);
}

void forget(IPeerRouter& router, uint32_t id) {
  router.for_each_peer(nullptr, [&](Vantrell_Handler& h) { h.forget_remote(id); });
  CentralCore& core = router.core();
  CloneList& clones = core.clones();
  bool peerWindow = false;
  {
    GateLock lock(clones.gate());
    peerWindow = dynamic_cast<PeerWinClone*>(clones.findById(id)) != nullptr;
  }
  if (peerWindow) core.cloneRegistry().removeCloneById(id, false);
}

}  // namespace peer_routes
