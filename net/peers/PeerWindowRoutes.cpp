#include "net/peers/PeerWindowRoutes.h"

#include "engine/CentralCore.h"
#include "engine/clones/CloneList.h"
#include "engine/clones/CloneRegistry.h"
#include "net/peers/PeerWinClone.h"
#include "net/peers/IPeerRouter.h"
#include "net/peers/Vantrell_Handler.h"

namespace peer_routes {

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
    other->send_clone_removed(id, 0, true);
    return;
  }
  core.cloneRegistry().removeCloneById(id, false);
  router.for_each_peer(&via, [&](Vantrell_Handler& h) { h.send_clone_removed(id, 0, true); });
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
