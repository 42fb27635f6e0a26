#include "layout/PipSwap.h"

#include "foundation/TextCase.h"

MaximizerRegion* PipSwap::first(Slots& slots, const std::function<bool(const MaximizerRegion&)>& pred) {
  for (MaximizerRegion& slot : slots) {
    if (pred(slot)) return &slot;
  }
  return nullptr;
}

PipSwap::Result PipSwap::run(Slots& slots, WindowHandle p, const Key& key, const Apply& apply) {
  Result none;
  MaximizerRegion* q =
      first(slots, [&](const MaximizerRegion& s) { return s.spec.pipKey.code() != 0 && s.spec.pipKey == key; });
  if (!q) return none;
  WindowHandle target = q->home;
  MaximizerRegion* r = first(slots, [&](const MaximizerRegion& s) { return s.current == p; });
  if (!r) return none;
  WindowHandle a = p, b = target;
  if (ka_stricmp(r->spec.name.c_str(), q->spec.name.c_str()) == 0) {
    // The hotkey of the region p is in now: p goes back to its own region.
    q = first(slots, [&](const MaximizerRegion& s) { return s.home == p; });
    if (!q) return none;
    target = r->home;
    a = r->home, b = q->home;
  }
  if (a == b || a == 0 || b == 0) return none;

  Result done;
  done.swapped = true;
  done.target = target;
  done.slots = {static_cast<size_t>(r - slots.data()), static_cast<size_t>(q - slots.data())};
  const bool exchanged = r->home == q->current && q->home == r->current;
  const bool atHome = r->home == r->current && q->home == q->current;
  if (exchanged || atHome) {
    const WindowHandle old = r->current;
    apply(*r, q->current);
    apply(*q, old);
  } else if (!(q->home == r->current || r->home == q->current)) {
    // Three windows move: the one showing R's own window gives it back first.
    MaximizerRegion* e = first(slots, [&](const MaximizerRegion& s) { return s.current == r->home; });
    if (!e) return none;
    done.slots.push_back(static_cast<size_t>(e - slots.data()));
    const WindowHandle rHome = r->home, qHome = q->home;
    apply(*e, e->home);
    apply(*q, rHome);
    apply(*r, qHome);
  }
  return done;
}
