#pragma once
// The makers of the engine's replaceable parts. The program (or a test) passes the
// ones it has to CentralCore::instance; each maker runs once, after the engine is
// built and before it starts, and may take from the engine what its part needs.
// A part without a maker keeps the engine's do-nothing default.

#include <functional>
#include <memory>

class CentralCore;
class ICursors;
class ILauncher;
class IMouse;
class IOverlay;
class IPeers;
class IRegions;

struct EngineComponents {
  template <typename Interface>
  using Maker = std::function<std::unique_ptr<Interface>(CentralCore&)>;

  Maker<IPeers> peers;
  Maker<IMouse> mouse;
  Maker<IRegions> regions;
  Maker<ILauncher> launcher;
  Maker<IOverlay> overlay;
  Maker<ICursors> cursors;
};
