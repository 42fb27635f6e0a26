// The engine's operations on its clone list: adding a window (once), updating an
// existing clone, unique identifiers, removal, bringing a window forward, the
// foreground lock, window commands and command lines from peers, and the command
// thread's handling of queued texts.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/TextScan.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingPeers.h"
#include "tests/support/TestWait.h"

namespace {

using namespace winval;

constexpr uint32_t VK_F2 = 0x71;

class CloneOpsTest : public EngineFixture {
 protected:
  CloneOpsTest() {
    auto p = std::make_unique<RecordingPeers>();
    peers_ = p.get();
    core().setPeers(std::move(p));
  }
  RecordingPeers* peers_;
};

TEST_F(CloneOpsTest, AddingTheSameWindowTwiceLeavesOneClone) {
  const WindowHandle top = desktop_.create_window("wow", "GxWindowClass");
  const WindowHandle render = desktop_.create_window("", "Render", top);
  EXPECT_EQ(core().addWindowClone(top, false, "one", false, false, false, false, Key()), 0);
  EXPECT_EQ(core().addWindowClone(top, false, "two", false, false, false, false, Key()), 0);
  EXPECT_EQ(core().addWindowClone(render, false, "three", false, false, false, false, Key()), 0);
  EXPECT_EQ(core().clones().size(), 1u);
  EXPECT_STREQ(cloneOf(top)->displayName.c_str(), "one");
  EXPECT_EQ(core().roundRobinMembers().size(), 1u);
  EXPECT_EQ(core().addWindowClone(0, false, "x", false, false, false, false, Key()), -1);
}

TEST_F(CloneOpsTest, NewCloneIsAnnouncedAndTakesItsFlags) {
  const WindowHandle w = desktop_.create_window("wow", "GxWindowClass");
  ASSERT_EQ(core().addWindowClone(w, true, "", true, true, true, false, key(VK_F1)), 0);
  WinClone* clone = cloneOf(w);
  ASSERT_NE(clone, nullptr);
  const std::string id = std::to_string(clone->id());
  EXPECT_STREQ(clone->displayName.c_str(), "unknown");
  EXPECT_FALSE(clone->inRoundRobin());
  EXPECT_TRUE(core().roundRobinMembers().ids().empty());
  EXPECT_TRUE(clone->receiveOnly());
  EXPECT_EQ(clone->bringToTopKey().code(), VK_F1);
  SimWindow state;
  ASSERT_TRUE(desktop_.window(w, state));
  EXPECT_TRUE(state.topmost);
  EXPECT_EQ(desktop_.foreground_lock_calls(), std::vector<uint32_t>{LSFW_LOCK});
  EXPECT_TRUE(peers_->saw("name " + id + " unknown"));
  EXPECT_TRUE(peers_->saw("member " + id));
  EXPECT_TRUE(peers_->saw("not member " + id));
}

TEST_F(CloneOpsTest, UpdatingAnExistingCloneTakesTheNewFlags) {
  const WindowHandle w = game("wow");
  WinClone* clone = cloneOf(w);
  ASSERT_EQ(core().addWindowClone(w, true, "tank", false, false, true, true, key(VK_F2)), 0);
  EXPECT_EQ(core().clones().size(), 1u);
  EXPECT_TRUE(clone->receiveOnly());
  EXPECT_EQ(clone->bringToTopKey().code(), VK_F2);
  EXPECT_STREQ(clone->windowText.c_str(), "tank");
  EXPECT_FALSE(clone->inRoundRobin());
  ASSERT_EQ(core().addWindowClone(w, true, "tank", false, false, true, true, key(VK_F2)), 0);
  EXPECT_FALSE(clone->inRoundRobin()) << "a second update keeps it excluded";
}

// A launch that finds its window added already leaves the clone's round-robin
// membership as its flag (and the x of its status) says: an excluded clone stays
// out of the rotation.
TEST_F(CloneOpsTest, AnUpdateKeepsTheRotationAsTheClonesFlagSays) {
  const struct {
    const char* what;
    bool excludedBefore;  // by the user, from the clone menu
    bool excludeAsked;    // by the launch
    bool member;          // after the update
  } cases[] = {
      {"included, the launch includes", false, false, true},
      {"included, the launch excludes", false, true, false},
      {"excluded, the launch excludes", true, true, false},
      {"excluded, the launch includes", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowHandle w = game(c.what);
    WinClone* clone = cloneOf(w);
    if (c.excludedBefore) {
      ASSERT_EQ(core().cloneCommand(clone->id(), IEngineControl::CloneCommand::kToggleRoundRobin), 0);
    }
    ASSERT_EQ(core().addWindowClone(w, c.excludeAsked, "wow1", false, false, false, true, Key()), 0);
    EXPECT_EQ(clone->inRoundRobin(), c.member);
    EXPECT_EQ(clone->getStatus()[1], c.member ? ' ' : 'x');
    EXPECT_EQ(core().roundRobinMembers().contains(clone->id()), c.member) << "in the rotation";
  }
}

TEST_F(CloneOpsTest, ClonesMadeInOneMillisecondGetDifferentIdentifiers) {
  std::set<uint32_t> ids;
  for (int i = 0; i < 5; ++i) {
    const WindowHandle w = game("wow " + std::to_string(i));
    ids.insert(cloneOf(w)->id());
  }
  EXPECT_EQ(ids.size(), 5u);
  const uint32_t expected = static_cast<uint32_t>(system_.now % 1000 + 1000 * system_.calendar);
  EXPECT_EQ(*ids.begin(), expected);
}

TEST_F(CloneOpsTest, RemoveCloneByIdLeavesTheMemberSetAndTellsThePeersWhenAsked) {
  const WindowHandle a = game("a"), b = game("b");
  const uint32_t idA = cloneOf(a)->id(), idB = cloneOf(b)->id();
  core().cloneRegistry().removeCloneById(idA, true);
  core().cloneRegistry().removeCloneById(idB, false);
  core().cloneRegistry().removeCloneById(12345, true);
  EXPECT_EQ(core().clones().size(), 0u);
  EXPECT_TRUE(core().roundRobinMembers().ids().empty());
  EXPECT_TRUE(peers_->saw("gone " + std::to_string(idA)));
  EXPECT_FALSE(peers_->saw("gone " + std::to_string(idB)));
}

TEST_F(CloneOpsTest, BringToFrontActivatesTheWindowAndMakesItsCloneCurrent) {
  const WindowHandle a = game("a"), b = game("b");
  desktop_.set_foreground(a);
  EXPECT_TRUE(core().cloneRegistry().bringToFront(b));
  EXPECT_EQ(desktop_.foreground_window(), b);
  EXPECT_EQ(core().clones().current(), core().cloneRegistry().findClone(b));
  EXPECT_EQ(cloneOf(b)->getStatus()[0], '*');
}

TEST_F(CloneOpsTest, BringToFrontRefusesWhileAKeyOrButtonIsHeldOrForTheTypedWindow) {
  const WindowHandle a = game("a"), b = game("b");
  desktop_.set_foreground(a);
  core().modes().keyHeld = true;
  EXPECT_FALSE(core().cloneRegistry().bringToFront(b));
  core().modes().keyHeld = false;
  core().modes().mouseButtonState = 1;
  EXPECT_FALSE(core().cloneRegistry().bringToFront(b));
  core().modes().mouseButtonState = 0;
  core().modes().lastForeground = b;
  EXPECT_FALSE(core().cloneRegistry().bringToFront(b));
  core().modes().lastForeground = 0;
  desktop_.refuse_foreground(true);
  EXPECT_FALSE(core().cloneRegistry().bringToFront(b));
  EXPECT_EQ(core().clones().current(), nullptr);
  desktop_.destroy_window(b);
  desktop_.refuse_foreground(false);
  EXPECT_FALSE(core().cloneRegistry().bringToFront(b));
  EXPECT_EQ(desktop_.foreground_window(), a);
}

TEST_F(CloneOpsTest, LockInForegroundOnlyForClonesWindows) {
  const WindowHandle a = game("a");
  const WindowHandle other = desktop_.create_window("notes", "Edit");
  desktop_.set_foreground(a);
  core().cloneRegistry().lockInForeground(other, true);
  EXPECT_TRUE(desktop_.foreground_lock_calls().empty());
  core().cloneRegistry().lockInForeground(a, true);
  core().cloneRegistry().lockInForeground(a, false);
  EXPECT_EQ(desktop_.foreground_lock_calls(), (std::vector<uint32_t>{LSFW_LOCK, LSFW_UNLOCK}));
  EXPECT_FALSE(desktop_.input_shared(desktop_.current_thread_id(), desktop_.window_thread(a)));
}

TEST_F(CloneOpsTest, WindowCommandFromAPeerRunsOnTheLocalClone) {
  const WindowHandle a = game("a");
  const uint32_t id = cloneOf(a)->id();
  EXPECT_EQ(core().runRemoteWindowCommand(id, Clone::kCmdMinimise, 0, 0, nullptr), 0);
  SimWindow state;
  ASSERT_TRUE(desktop_.window(a, state));
  EXPECT_TRUE(state.minimized);
  EXPECT_EQ(core().runRemoteWindowCommand(id + 1, Clone::kCmdMinimise, 0, 0, nullptr), -1);
  EXPECT_EQ(core().cloneRegistry().applyCloneUpdate(id, 1, 2, 3, "x"), 0);
  EXPECT_NE(core().cloneRegistry().applyCloneUpdate(id + 1, 1, 2, 3, "x"), 0);
}

TEST_F(CloneOpsTest, CommandLineFromAPeerQueuesTheNamedCommands) {
  Command wow1("wow1"), wow2("wow2");
  wow1.action = "c:\\games\\wow.exe";
  core().settings().commands.insert(KaString("wow1"), wow1);
  core().settings().commands.insert(KaString("wow2"), wow2);
  const std::string tooLong(129, 'x');
  EXPECT_EQ(core().runRemoteWindowCommand(0, 110, 0, 0, ("WOW1;nothing;wow2;" + tooLong + ";wow1").c_str()), 0);
  std::vector<std::string> queued;
  Command c;
  while (core().commandQueue().try_pop_front(c)) queued.push_back(c.name.c_str());
  EXPECT_EQ(queued, (std::vector<std::string>{"wow1", "wow2"}));
}

TEST_F(CloneOpsTest, CloseAllApplicationsPostsQuitToEveryTopLevelWindow) {
  const WindowHandle a = game("a"), b = game("b");
  core().cloneRegistry().closeAllApplications();
  for (WindowHandle w : {a, b}) {
    const auto log = desktop_.log(w);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, WM_QUIT);
  }
}

// A game that stopped taking its messages (a loading screen, "not responding") is
// still brought forward, and the keys after it still reach the other windows: the
// input thread waits for it no longer than the activation's time-out.
TEST_F(CloneOpsTest, HungGameDoesNotHoldUpTheKeysAfterItsBringToTopKey) {
  const WindowHandle a = game("a"), hung = game("hung"), c = game("c");
  cloneOf(hung)->setBringToTopKey(key(VK_F2));
  desktop_.set_foreground(a);
  desktop_.hang(hung, true);
  std::atomic<bool> done{false};
  std::thread input([&] {
    while (!done) {
      core().inputThread().drainKeyRing();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  auto feed = [&](uint32_t message, uint32_t vk) {
    system_.now += kStep;
    KeyHookRecord r;
    r.vk = vk;
    r.flags = message == WM_KEYUP ? LLKHF_UP : 0;
    r.time = system_.now;
    desktop_.feed_key(message, r);
  };
  feed(WM_KEYDOWN, VK_F2);
  feed(WM_KEYUP, VK_F2);
  EXPECT_TRUE(eventually([&] { return desktop_.foreground_window() == hung; }));
  feed(WM_KEYDOWN, 'X');
  const bool reached = eventually([&] {
    for (const SimMessage& m : keys(c)) {
      if (m.wparam == 'X') return true;
    }
    return false;
  });
  desktop_.hang(hung, false);  // lets a thread that waits for ever go before the test ends
  done = true;
  input.join();
  EXPECT_TRUE(reached) << "the key after the bring-to-top key never reached the third window";
}

TEST_F(CloneOpsTest, KeymapGivenToAWindowAndReloadedForEveryClone) {
  const WindowHandle a = game("a");
  const WindowHandle child = desktop_.create_window("", "Render", a);
  const std::string path = keymap("given", "k(112.0.0):hs(heal)\n");
  EXPECT_EQ(core().giveKeymapToWindow(desktop_.create_window("other", "Edit"), path.c_str()), -1);
  EXPECT_EQ(core().giveKeymapToWindow(a, ""), 0);
  EXPECT_TRUE(cloneOf(a)->keymaps().keymap().empty());
  ASSERT_EQ(core().giveKeymapToWindow(a, path.c_str()), 0);
  EXPECT_EQ(cloneOf(a)->translateOutward(key(VK_F1)).text(), KaString("heal"));
  EXPECT_NE(cloneOf(a)->getStatus().find("kmap(.given)"), std::string::npos);
  (void)child;

  // The file changes on disk: the cached copy holds until every keymap is reloaded.
  write_bytes(path, "given\nk(113.0.0):hs(heal)\n");
  const WindowHandle b = game("b");
  ASSERT_EQ(core().giveKeymapToWindow(b, path.c_str()), 0);
  EXPECT_TRUE(cloneOf(b)->translateOutward(key(VK_F1)).hotstring()) << "read from the cache";
  core().reloadAllKeymaps();
  for (WindowHandle w : {a, b}) {
    EXPECT_FALSE(cloneOf(w)->translateOutward(key(VK_F1)).hotstring());
    EXPECT_TRUE(cloneOf(w)->translateOutward(key(0x71)).hotstring());
  }
}

TEST(CommandLoop, DottedAddresses) {
  const struct {
    const char* text;
    bool dotted;
  } cases[] = {{"10.0.0.1", true}, {"255.255.255.255", true}, {"256.1.1.1", false},
               {"1.2.3", false},   {"1.2.3.4.5", false},     {"den", false},
               {"1..2.3", false},  {"", false},              {"01.2.3.4", true}};
  for (const auto& c : cases) EXPECT_EQ(ka_dotted_ipv4(c.text), c.dotted) << c.text;
}

TEST_F(CloneOpsTest, CommandThreadSendsPeerCommandsAndDropsUnhandledInternalOnes) {
  core().queueCommand(Command("den:wow1;wow2"));
  core().queueCommand(Command("den:"));
  core().queueCommand(Command("@nothing"));
  core().queueCommand(Command("10.0.0.1:1320"));  // a program, not a peer
  core().activate();
  EXPECT_TRUE(eventually([&] { return core().commandQueue().empty(); }));
  core().deactivate(false);
  EXPECT_EQ(peers_->lines().back(), "command den wow1;wow2");
  int commands = 0;
  for (const std::string& l : peers_->lines()) commands += l.rfind("command ", 0) == 0;
  EXPECT_EQ(commands, 1);
}

}  // namespace
