// The lock order between the peers and the clone list: every operation on the
// clones that tells the peers, run while the router's worker holds the peers' lock
// and needs the clone list (as it does to deliver a peer's key), finishes. The
// window arranger is installed, so that a window maximized into a region whose
// command names it is among the operations.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/RecordingPeers.h"
#include "tests/support/RegionsFixture.h"
#include "tests/support/TestWait.h"

namespace {

// Peers that take the peers' lock for every message, as the router does. The moment
// the first message is about to go, the router's worker takes that lock (unless the
// sender holds it already, as the lock order wants) and then needs the clone list.
// A sender that holds the clone list but not the peers' lock would now wait for the
// worker for ever, which waits for it: here that wait gives up after a while, the
// message is not sent and froze() says so, so that the row fails instead of the
// test hanging.
class WorkerPeers : public RecordingPeers {
 public:
  static constexpr std::chrono::milliseconds kPatience{2000};

  explicit WorkerPeers(CloneList& clones) : clones_(clones) {}
  ~WorkerPeers() override { join(); }

  void sendCloneGone(uint32_t id) override {
    if (tell()) RecordingPeers::sendCloneGone(id);
  }
  void sendRoundRobinMember(uint32_t id, bool member) override {
    if (tell()) RecordingPeers::sendRoundRobinMember(id, member);
  }
  void announceName(uint32_t id, const std::string& name) override {
    if (tell()) RecordingPeers::announceName(id, name);
  }

  bool froze() const { return froze_; }
  // The worker has had the clone list and let both go.
  void join() {
    if (worker_.joinable()) worker_.join();
  }

 private:
  bool tell() {
    MutexGate& peers = peerLock();
    if (!worker_.joinable()) {
      worker_ = std::thread([this] {
        GateLock peersHeld(peerLock());
        workerHolds_ = true;
        GateLock clonesToo(clones_.gate());
      });
      // Wait for the worker's hold only where the sender does not hold the lock itself.
      if (!peers.held_by_me()) eventually([&] { return workerHolds_.load(); });
    }
    const bool free = eventually([&] { return peers.held_by_me() || peers.owner() == 0; }, kPatience);
    if (!free) {
      froze_ = true;
      return false;
    }
    GateLock held(peers);
    return true;
  }

  CloneList& clones_;
  std::thread worker_;
  std::atomic<bool> workerHolds_{false};
  std::atomic<bool> froze_{false};
};

class PeerLockOrderTest : public RegionsFixture {
 protected:
  WorkerPeers& freshPeers() {
    auto made = std::make_unique<WorkerPeers>(core().clones());
    WorkerPeers* raw = made.get();
    core().setPeers(std::move(made));
    return *raw;
  }
  std::string id(WindowHandle w) { return std::to_string(cloneOf(w)->id()); }
};

TEST_F(PeerLockOrderTest, EveryCloneOperationThatTellsThePeersFinishesWhileTheWorkerHoldsTheirLock) {
  Command tank;
  tank.name = "tank";
  tank.region = "place";
  core().settings().commands.insert(KaString("tank"), tank);
  ASSERT_EQ(maximizer().setRegions({region("place", 0, 0, 960, 1080)}), 0);
  struct Case {
    const char* what;
    bool aClone;  // the window is a clone before the operation
    // Runs the operation on the window; the message the peers must have got for it.
    std::function<std::string(WindowHandle)> run;
  };
  const Case cases[] = {
      {"a clone renamed", true,
       [&](WindowHandle w) {
         EXPECT_EQ(core().renameClone(cloneOf(w)->id(), "healer"), 0);
         return "name " + id(w) + " healer";
       }},
      {"a window maximized into a region whose command names it", true,
       [&](WindowHandle w) {
         EXPECT_EQ(core().maximizeWindow(w, "place"), 0);
         return "name " + id(w) + " tank";
       }},
      {"round robin switched from the clone menu", true,
       [&](WindowHandle w) {
         EXPECT_EQ(core().cloneCommand(cloneOf(w)->id(), IEngineControl::CloneCommand::kToggleRoundRobin), 0);
         return "not member " + id(w);
       }},
      {"a game window added", false,
       [&](WindowHandle w) {
         EXPECT_EQ(core().addWindowClone(w, false, "dps", false, false, false, false, Key()), 0);
         return "name " + id(w) + " dps";
       }},
      {"a launch updating its clone", true,
       [&](WindowHandle w) {
         EXPECT_EQ(core().addWindowClone(w, true, "wow1", false, false, false, true, Key()), 0);
         return "not member " + id(w);
       }},
      {"a clone removed", true,
       [&](WindowHandle w) {
         const std::string gone = "gone " + id(w);
         core().removeClone(cloneOf(w)->id());
         return gone;
       }},
      {"a clone whose window has gone swept", true,
       [&](WindowHandle w) {
         const std::string gone = "gone " + id(w);
         desktop_.destroy_window(w);
         core().housekeeping().tick();
         return gone;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowHandle w = c.aClone ? game(c.what) : window(c.what);
    // Whatever making the clone told the peers is done: the worker comes with these.
    WorkerPeers& peers = freshPeers();
    const std::string told = c.run(w);
    peers.join();
    EXPECT_FALSE(peers.froze()) << "the operation held the clone list while it waited for the peers' lock";
    EXPECT_TRUE(peers.saw(told)) << told;
  }
}

}  // namespace
