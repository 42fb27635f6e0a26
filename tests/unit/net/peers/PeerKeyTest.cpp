// Engines with group keys over real UDP sockets on 127.0.0.1: a PC whose key is
// another, or who has none where the others have one (and the other way round),
// never gets a link: no handler for its datagrams, none of its windows, none of its
// keys typed; both ends say why on the status line, and the link each opened says it
// in its status. A recorded datagram of a keyed link sent again is refused and never
// typed twice.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LossyRelay.h"
#include "tests/support/PeerPc.h"

namespace {

using namespace winval;
using R = GroupSeal::Refusal;

std::string statusOf(Pc& pc) { return pc.core().texts().statusText.copy(); }

std::string linkStatus(Pc& from, Pc& to) {
  std::string status;
  from.withLinkTo(to, [&](Vantrell_Handler& h) { status = h.status_line.c_str(); });
  return status;
}

size_t handlers(Pc& pc) { return pc.peers().router().dispatch()->handler_count(); }

TEST_F(PeerTest, PcsWhoseKeysDifferNeverLink) {
  struct Case {
    const char* first;
    const char* second;
    R firstRefuses;   // why the first PC refuses the second's datagrams
    R secondRefuses;
  };
  const Case cases[] = {
      {"our group", "their group", R::DoesNotOpen, R::DoesNotOpen},
      {"our group", "", R::NotSealed, R::NoKeyHere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.first + "' and '" + c.second + "'");
    Pc a(1, c.first), b(2, c.second);
    // Each opens a link of its own to the other: the other never answers it.
    ASSERT_EQ(0, a.connect(b));
    ASSERT_EQ(0, b.connect(a));
    const std::string aSays = KeyRefusals::status_text(PeerAddress("127.0.0.1", b.port()), c.firstRefuses);
    const std::string bSays = KeyRefusals::status_text(PeerAddress("127.0.0.1", a.port()), c.secondRefuses);
    EXPECT_TRUE(eventually([&] { return statusOf(a) == aSays && statusOf(b) == bSays; }))
        << statusOf(a) << " / " << statusOf(b);
    const std::string aLink = std::string("refused: ") + KeyRefusals::reason_text(c.firstRefuses) + "\n";
    EXPECT_TRUE(eventually([&] { return linkStatus(a, b) == aLink; })) << linkStatus(a, b);
    // Only the links each opened itself; neither PC lists the other's windows.
    EXPECT_EQ(handlers(a), 1u);
    EXPECT_EQ(handlers(b), 1u);
    a.typeDown('K');
    b.typeDown('L');
    settle();
    EXPECT_TRUE(a.clonesOfKind(PeerWinClone::kKind).empty());
    EXPECT_TRUE(b.clonesOfKind(PeerWinClone::kKind).empty());
    for (WindowHandle w : b.windows()) EXPECT_TRUE(b.downs(w, 'K').empty());
    EXPECT_TRUE(a.downs(a.windows().front(), 'L').empty());
    EXPECT_GT(a.peers().router().seal().refused(c.firstRefuses), 0u);
    EXPECT_GT(b.peers().router().seal().refused(c.secondRefuses), 0u);
  }
}

TEST_F(PeerTest, AStrangersPcWithAnotherKeyGetsNoHandlerInAKeyedGroup) {
  Pc a(1, "our group"), b(1, "our group"), c(1, "our group"), x(2, "their group");
  ASSERT_TRUE(linkChain(a, b, c));
  ASSERT_EQ(0, x.connect(b));
  EXPECT_TRUE(eventually([&] { return b.peers().router().seal().refused(R::DoesNotOpen) > 0; }));
  x.typeDown('X');
  a.typeDown('A');
  EXPECT_TRUE(receivedOnce(c, 'A'));
  settle();
  EXPECT_EQ(handlers(b), 2u);  // a and c
  for (Pc* pc : {&a, &b, &c}) {
    for (WindowHandle w : pc->windows()) EXPECT_TRUE(pc->downs(w, 'X').empty());
  }
  EXPECT_TRUE(x.clonesOfKind(PeerWinClone::kKind).empty());
}

// What the settings panel will do: a new key text takes effect at once.
TEST_F(PeerTest, ChangingTheKeySettingReKeysTheLinkAtOnce) {
  Pc a(1, ""), b(1, "");
  ASSERT_EQ(0, a.connect(b));
  ASSERT_TRUE(knows(b, a));
  a.core().settings().groupKey = "our new group";
  EXPECT_TRUE(a.peers().router().seal().keyed());
  a.typeDown('M');
  EXPECT_TRUE(eventually([&] { return b.peers().router().seal().refused(R::NoKeyHere) > 0; }));
  settle();
  EXPECT_TRUE(b.downs(b.windows().front(), 'M').empty());
  b.core().settings().groupKey = "our new group";
  a.typeDown('N');
  EXPECT_TRUE(receivedOnce(b, 'N'));
}

TEST_F(PeerTest, RecordedDatagramsOfAKeyedLinkSentAgainAreRefusedAndNothingIsTypedTwice) {
  Pc a(1, "our group"), b(2, "our group");
  LossyRelay relay(a.port(), b.port());
  ASSERT_NE(relay.port(), 0);
  ASSERT_EQ(0, a.peers().connectPeer("127.0.0.1:" + std::to_string(relay.port())));
  ASSERT_TRUE(knows(b, a));
  a.typeDown('R');
  ASSERT_TRUE(receivedOnce(b, 'R'));
  std::vector<std::vector<uint8_t>> recorded;
  for (const LossyRelay::Datagram& d : relay.seen()) {
    if (d.way == LossyRelay::kForth) recorded.push_back(d.bytes);
  }
  ASSERT_FALSE(recorded.empty());
  for (const auto& d : recorded) ASSERT_TRUE(LinkSeal::looks_sealed(d.data(), d.size()));
  const uint32_t before = b.peers().router().seal().refused(R::Replayed);
  for (const auto& d : recorded) relay.resend(LossyRelay::kForth, d);
  EXPECT_TRUE(eventually([&] {
    return b.peers().router().seal().refused(R::Replayed) >= before + recorded.size();
  })) << b.peers().router().seal().refused(R::Replayed) - before << " of " << recorded.size();
  settle();
  for (WindowHandle w : b.windows()) EXPECT_EQ(b.downs(w, 'R').size(), 1u);
}

}  // namespace
