// Links that need the user's consent, engines on 127.0.0.1. The PCs asked here take
// their peers on this machine as PCs of another machine (set_this_machine_asks),
// which ask before they link. Datagrams of an outside speaker of the protocol show
// what a stranger's datagram does and does not make a PC do (nothing goes to any
// address but 127.0.0.1), and the group key is left out where consent is the point.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/launch/CommandLoop.h"
#include "foundation/Sleep.h"
#include "net/peers/PeerRequest.h"
#include "tests/support/OutsideSpeaker.h"
#include "tests/support/PeerPc.h"

namespace {

using namespace outside;

uint16_t port_of(Pc& pc) { return static_cast<uint16_t>(pc.port()); }

Ka_MessageDispatch& dispatchOf(Pc& pc) { return *pc.peers().router().dispatch(); }

// The PC's peers on this machine ask like those of any other machine.
void asksForConsent(Pc& pc) { dispatchOf(pc).set_this_machine_asks(true); }

std::vector<uint32_t> requestRows(Pc& pc) { return pc.clonesOfKind(PeerRequest::kKind); }

std::string nameOf(Pc& pc, uint32_t id) {
  std::string name;
  pc.withClone(id, [&](Clone& c) { name = dynamic_cast<WinClone&>(c).displayName.c_str(); });
  return name;
}

// Waits until the PC has refused more datagrams than before (it has handled them).
bool refusedMoreThan(Pc& pc, long before) {
  return eventually([&] { return dispatchOf(pc).refused_count() > before; });
}

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The messages of one type the speaker heard from the PC, once as many came as will.
size_t heardSettled(Speaker& s, Pc& from, uint16_t type, uint32_t quiet_ms = 300) {
  size_t n = s.heard(port_of(from), type).size();
  for (;;) {
    sleep_ms(quiet_ms);
    const size_t now = s.heard(port_of(from), type).size();
    if (now == n) return n;
    n = now;
  }
}

uint32_t linkOf(const Bytes& datagram) { return get32(datagram, 0); }

class ConsentTest : public PeerTest {
 protected:
  // a asks b to link again and types: b makes no link, shows no row and types nothing,
  // until b connects to a (which allows it); a's keys then reach b.
  static void refusedUntilConnectedTo(Pc& a, Pc& b) {
    const long before = dispatchOf(b).refused_count();
    ASSERT_EQ(0, a.connect(b));
    a.advanceClock();
    a.typeDown('R');
    ASSERT_TRUE(refusedMoreThan(b, before + 1));
    sleep_ms(200);  // a few of the router's ticks, which would show a row
    EXPECT_TRUE(requestRows(b).empty());
    EXPECT_EQ(0u, dispatchOf(b).handler_count());
    EXPECT_TRUE(b.downs(b.windows()[0], 'R').empty());
    ASSERT_EQ(0, b.connect(a));
    EXPECT_TRUE(knows(b, a));
    a.advanceClock();
    a.typeDown('T');
    EXPECT_TRUE(receivedOnce(b, 'T'));
  }
};

TEST_F(ConsentTest, UnsolicitedPcIsLinkedOnlyOnceTheUserAllowsIt) {
  Pc a(1, ""), b(1, "");
  asksForConsent(b);
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(eventually([&] { return requestRows(b).size() == 1; }));
  const uint32_t row = requestRows(b).front();
  const std::string asks = "PC 127.0.0.1:" + std::to_string(a.port()) + " asks to link";
  EXPECT_EQ(nameOf(b, row), asks);
  EXPECT_TRUE(eventually([&] { return b.core().texts().statusText.copy().find(asks) == 0; }))
      << b.core().texts().statusText.copy();

  // Nothing linked, nothing answered, and what the PC types goes nowhere.
  const long before = dispatchOf(b).refused_count();
  a.advanceClock();
  a.typeDown('K');
  ASSERT_TRUE(refusedMoreThan(b, before));
  settle();
  EXPECT_TRUE(b.downs(b.windows()[0], 'K').empty());
  EXPECT_TRUE(b.clonesOfKind(PeerClone::kKind).empty());
  EXPECT_EQ(0u, dispatchOf(b).handler_count());
  EXPECT_TRUE(a.withLinkTo(b, [](Vantrell_Handler& h) { EXPECT_EQ(0u, h.address().remote_id) << "b answered"; }));

  // The user allows it always, from the row: linked at once, and kept in the settings file.
  EXPECT_EQ(0, b.core().answerPeerRequest(row, PeerAnswer::kAllowAlways));
  EXPECT_TRUE(knows(b, a));
  EXPECT_TRUE(knows(a, b));
  EXPECT_TRUE(eventually([&] { return requestRows(b).empty(); }));
  a.advanceClock();
  a.typeDown('J');
  EXPECT_TRUE(receivedOnce(b, 'J'));
  EXPECT_NE(fileText(b.core().settings().settingsPath()).find("[peers]\ncount=1\nallowed_00=127.0.0.1\n"),
            std::string::npos)
      << fileText(b.core().settings().settingsPath());
}

// What the settings keep is allowed at start: a PC allowed always links at once
// after a restart. Allowed once is for this run only.
TEST_F(ConsentTest, PcAllowedAlwaysLinksAtOnceAfterARestartAndOnceOnlyForThisRun) {
  Pc a(1, ""), restarted(1, "");
  asksForConsent(restarted);
  restarted.core().settings().allowedPeers.push_back(KaString("127.0.0.1"));
  restarted.peers().startRouter();  // as at start, with the settings loaded
  ASSERT_EQ(0, a.connect(restarted));
  EXPECT_TRUE(knows(restarted, a));
  EXPECT_TRUE(requestRows(restarted).empty());

  Pc c(1, ""), d(1, "");
  asksForConsent(d);
  ASSERT_EQ(0, c.connect(d));
  ASSERT_TRUE(eventually([&] { return requestRows(d).size() == 1; }));
  EXPECT_EQ(0, d.core().answerPeerRequest(requestRows(d).front(), PeerAnswer::kAllowOnce));
  EXPECT_TRUE(knows(d, c));
  EXPECT_TRUE(d.core().settings().allowedPeers.empty());
}

// Refused from its row (or its row removed), the PC makes no link and no new row.
TEST_F(ConsentTest, RefusedPcAsksNoMoreUntilTheUserConnectsToIt) {
  for (bool byRemoval : {false, true}) {
    SCOPED_TRACE(byRemoval ? "row removed" : "refused");
    Pc a(1, ""), b(1, "");
    asksForConsent(b);
    ASSERT_EQ(0, a.connect(b));
    ASSERT_TRUE(eventually([&] { return requestRows(b).size() == 1; }));
    if (byRemoval) b.core().removeClone(requestRows(b).front());
    else EXPECT_EQ(0, b.core().answerPeerRequest(requestRows(b).front(), PeerAnswer::kRefuse));
    EXPECT_TRUE(eventually([&] { return requestRows(b).empty(); }));
    refusedUntilConnectedTo(a, b);
  }
}

// A PC that proves the group key needs no consent; accept_any_peer links every PC,
// without consent.
TEST_F(ConsentTest, GroupKeyOrAcceptAnyPeerLinkWithoutAsking) {
  for (bool keyed : {true, false}) {
    SCOPED_TRACE(keyed ? "group key" : "accept_any_peer");
    const std::string key = keyed ? "our group" : "";
    Pc a(1, key), b(1, key);
    asksForConsent(b);
    if (!keyed) {
      b.core().settings().acceptAnyPeer = 1;
      b.peers().startRouter();
    }
    ASSERT_EQ(0, a.connect(b));
    EXPECT_TRUE(knows(b, a));
    EXPECT_TRUE(requestRows(b).empty());
    EXPECT_TRUE(b.withLinkTo(a, [&](Vantrell_Handler& h) { EXPECT_EQ(keyed, h.consented()); }));
    a.advanceClock();
    a.typeDown('G');
    EXPECT_TRUE(receivedOnce(b, 'G'));
  }
}

// A stranger sending every kind of datagram, from one port and from fifty: the PC
// sends nothing back, links nobody, types nothing, and shows one request.
TEST_F(ConsentTest, StrangerGetsNothingBackAndOneRequestRow) {
  Pc b(1, "");
  asksForConsent(b);
  b.core().settings().commands.insert(KaString("wow1"), Command("wow1"));
  Speaker stranger;
  Crowd ports(50);
  const uint16_t to = port_of(b);
  stranger.send(to, kTokenExchange, token_body(4242));
  stranger.send(to, kPing64, body(0, {1, 2}));
  stranger.send(to, kNamesRequest, {});
  stranger.send(to, kKey, key_body(0x61000001u, winval::WM_KEYDOWN, 'X'));
  stranger.send(to, kCommand, command_line_body(0x61000002u, "wow1"));
  stranger.send(to, kAdded, window_body(0x61000003u, 0x5A5A0001u));
  ports.send_each(to, message(0, kTokenExchange, token_body(4343)));
  ASSERT_TRUE(eventually([&] { return dispatchOf(b).refused_count() >= 56; }));
  sleep_ms(300);  // what an answer would take to come back
  EXPECT_TRUE(stranger.heard(to).empty());
  EXPECT_EQ(0u, ports.answers());
  EXPECT_EQ(0u, dispatchOf(b).handler_count());
  EXPECT_TRUE(eventually([&] { return requestRows(b).size() == 1; }));
  EXPECT_EQ(1u, dispatchOf(b).consent().requests().size());
  EXPECT_TRUE(b.downs(b.windows()[0], 'X').empty());
  EXPECT_EQ(0u, b.core().commandQueue().size());
  EXPECT_TRUE(b.clonesOfKind(PeerWinClone::kKind).empty());
}

// ---------------------------------------------------------------- amplification

// A repeated request for the clones' names is answered at most once a second per
// link: twenty requests in a row bring the names twice (at once, and once the
// second is over), not twenty times.
TEST_F(ConsentTest, RepeatedNamesRequestIsAnsweredOnceASecond) {
  Pc b(2, "");
  Speaker peer;
  ASSERT_NE(0u, peer.link(port_of(b)));
  const size_t names = heardSettled(peer, b, kUpdate);
  ASSERT_GE(names, 3u) << "two windows and the speaker's own row";
  for (int i = 0; i < 20; ++i) peer.send(port_of(b), kNamesRequest, {});
  sleep_ms(1200);  // past the second in which the rest wait
  EXPECT_EQ(3 * names, heardSettled(peer, b, kUpdate)) << "the names at once and once the second is over";
}

// Token-exchanges from port after port: the address holds a few links, and this PC
// introduces itself on those alone.
TEST_F(ConsentTest, TokenExchangesFromManyPortsMakeAFewLinks) {
  Pc b(2, "");
  Crowd ports(40);
  ports.send_each(port_of(b), message(0, kTokenExchange, token_body(5000)));
  ASSERT_TRUE(eventually([&] {
    return dispatchOf(b).refused_count() == static_cast<long>(40 - Ka_MessageDispatch::kMaxLinksPerAddress);
  }));
  EXPECT_EQ(Ka_MessageDispatch::kMaxLinksPerAddress, dispatchOf(b).handler_count());
  sleep_ms(300);  // the introductions' way back
  const size_t back = ports.answers();
  EXPECT_GE(back, Ka_MessageDispatch::kMaxLinksPerAddress);
  EXPECT_LE(back, Ka_MessageDispatch::kMaxLinksPerAddress * 20) << "an introduction is a few datagrams";
}

// ---------------------------------------------------------------- links that go wrong

// Removing the peer's row ends its link on both PCs, and the PC is refused until the
// user allows it again (connecting to it).
TEST_F(ConsentTest, RemovingAPeersRowEndsItsLinkAndRefusesThePc) {
  Pc a(1, ""), b(1, "");
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a) && knows(a, b));
  ASSERT_EQ(1u, b.clonesOfKind(PeerClone::kKind).size());
  b.core().removeClone(b.clonesOfKind(PeerClone::kKind).front());
  EXPECT_TRUE(eventually([&] {
    return dispatchOf(b).handler_count() == 0 && b.clonesOfKind(PeerWinClone::kKind).empty() &&
           dispatchOf(a).handler_count() == 0 && a.clonesOfKind(PeerWinClone::kKind).empty();
  })) << "b: " << dispatchOf(b).handler_count() << " links, a: " << dispatchOf(a).handler_count();

  refusedUntilConnectedTo(a, b);
}

// A PC that restarts links again from the same address with a new token: the link
// takes it, answers with its own id, drops the windows of the old run and carries
// the new one's windows and keys.
TEST_F(ConsentTest, PeerThatRestartsLinksAgainAtOnce) {
  Pc b(1, "");
  Speaker peer;
  const uint16_t to = port_of(b);
  const uint32_t ours = peer.link(to, 0x1111);
  ASSERT_NE(0u, ours);
  peer.send(to, kAdded, window_body(0x61000001u, 0x5A5A0001u));
  ASSERT_TRUE(eventually([&] { return b.withClone(0x5A5A0001u, [](Clone&) {}); }));

  // Restarted on the same port: its old link is gone with it, and it knows no id of ours.
  peer.forget(to);
  EXPECT_EQ(ours, peer.link(to, 0x2222)) << "b answers the new token with its id";
  EXPECT_TRUE(eventually([&] { return !b.withClone(0x5A5A0001u, [](Clone&) {}); })) << "the old run's window stays";
  peer.send(to, kAdded, window_body(0x61000002u, 0x5A5A0002u));
  EXPECT_TRUE(eventually([&] { return b.withClone(0x5A5A0002u, [](Clone&) {}); }));
  peer.send(to, kKey, key_body(0x61000003u, winval::WM_KEYDOWN, 'Q'));
  EXPECT_TRUE(receivedOnce(b, 'Q'));
  // What b sends goes to the new link.
  peer.send(to, kNamesRequest, {});
  EXPECT_TRUE(eventually([&] { return !peer.heard(to, kUpdate).empty(); }));
  for (const Heard& h : peer.heard(to)) EXPECT_EQ(0x2222u, linkOf(h.bytes)) << "type " << get16(h.bytes, 8);
  EXPECT_EQ(1u, dispatchOf(b).handler_count());
}

// Both users type each other's address: the second connect uses the link the first
// made, so there is one link on each PC, and keys go both ways.
TEST_F(ConsentTest, BothTypingEachOthersAddressMakeOneLink) {
  Pc a(1, ""), b(1, "");
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a) && knows(a, b));
  ASSERT_EQ(0, b.connect(a));
  sleep_ms(300);  // the second token's answers, if any
  EXPECT_EQ(1u, dispatchOf(a).handler_count());
  EXPECT_EQ(1u, dispatchOf(b).handler_count());
  a.advanceClock();
  a.typeDown('A');
  EXPECT_TRUE(receivedOnce(b, 'A'));
  b.advanceClock(2);
  b.typeDown('B');
  EXPECT_TRUE(receivedOnce(a, 'B'));
}

// ---------------------------------------------------------------- command lines

// A peer's command line queues launches only when it comes over a link whose
// handshake is done, from a PC with consent; and only a few at a time.
TEST_F(ConsentTest, CommandLinesOnlyFromLinkedPcsWithConsentAndAFewAtATime) {
  Pc b(1, "");
  b.core().settings().commands.insert(KaString("wow1"), Command("wow1"));
  GRDeque<Command, MutexGate>& queue = b.core().commandQueue();
  auto refusedOn = [](Pc& pc) {
    uint64_t n = 0;
    dispatchOf(pc).for_each_handler([&](Ka_MessageHandler* h) { n += static_cast<Vantrell_Handler*>(h)->refused_command_lines(); });
    return n;
  };

  // Not linked: a PC on this machine that never said its token.
  Speaker early;
  early.send(port_of(b), kCommand, command_line_body(0x61000001u, "wow1"));
  EXPECT_TRUE(eventually([&] { return refusedOn(b) == 1; }));
  EXPECT_EQ(0u, queue.size());

  // Linked, with consent: taken.
  Speaker peer;
  ASSERT_NE(0u, peer.link(port_of(b), 0x3333));
  peer.send(port_of(b), kCommand, command_line_body(0x61000002u, "wow1"));
  EXPECT_TRUE(eventually([&] { return queue.size() == 1; }));

  // A line of a hundred launches: a few wait, the rest are refused and counted.
  std::string many = "wow1";
  for (int i = 1; i < 100; ++i) many += ";wow1";
  peer.send(port_of(b), kCommand, command_line_body(0x61000003u, many));
  EXPECT_TRUE(eventually([&] { return b.core().commandLoop().refusedFromPeers() == 100 - CommandLoop::kMaxQueuedFromPeers + 1; }));
  EXPECT_EQ(CommandLoop::kMaxQueuedFromPeers, queue.size());

  // Linked through accept_any_peer alone: no consent, no command line.
  Pc c(1, "");
  asksForConsent(c);
  c.core().settings().acceptAnyPeer = 1;
  c.peers().startRouter();
  c.core().settings().commands.insert(KaString("wow1"), Command("wow1"));
  Speaker open;
  ASSERT_NE(0u, open.link(port_of(c), 0x4444));
  open.send(port_of(c), kCommand, command_line_body(0x61000004u, "wow1"));
  EXPECT_TRUE(eventually([&] { return refusedOn(c) == 1; }));
  EXPECT_EQ(0u, c.core().commandQueue().size());
}

}  // namespace
