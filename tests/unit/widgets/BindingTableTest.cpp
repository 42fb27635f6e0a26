// A dialog panel's value binding: one object per control, every change refreshes
// the control, the user's text goes back into the object; an object that dies
// first leaves the table.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/KaNumeric.h"
#include "foundation/KaString.h"
#include "widgets/BindingTable.h"

namespace {

class BindingTableTest : public ::testing::Test {
 protected:
  BindingTableTest() {
    table.refresh = [this](int id) {
      std::string text;
      table.render(id, text);
      shown.push_back(std::to_string(id) + "=" + text);
    };
  }
  BindingTable table;
  std::vector<std::string> shown;
};

TEST_F(BindingTableTest, ABoundControlShowsTheValueAndEveryChange) {
  KaString name("alpha");
  ASSERT_EQ(table.bind(&name, 1001), 0);
  name = "beta";
  EXPECT_EQ(shown, (std::vector<std::string>{"1001=alpha", "1001=beta"}));
  EXPECT_EQ(table.idOf(&name), 1001);
  EXPECT_EQ(table.objectOf(1001), &name);
}

TEST_F(BindingTableTest, BindRefusesNothingAndASecondObjectForOneControl) {
  KaString a("a"), b("b");
  EXPECT_EQ(table.bind(nullptr, 5), -1);
  EXPECT_EQ(table.bind(&a, 0), -1);
  EXPECT_EQ(table.bind(&a, 5), 0);
  EXPECT_EQ(table.bind(&b, 5), -2);
  EXPECT_EQ(table.objectOf(5), &a);  // the first binding stays
}

TEST_F(BindingTableTest, TheUsersTextGoesBackIntoTheObject) {
  KaString name("old");
  KaNumeric<int, FmtLong> port(1320);
  table.bind(&name, 1);
  table.bind(&port, 2);
  EXPECT_EQ(table.commit(1, "new"), 0);
  EXPECT_STREQ(name.c_str(), "new");
  EXPECT_EQ(table.commit(2, "1421"), 0);
  EXPECT_EQ(port.value(), 1421);
  EXPECT_EQ(shown.back(), "2=1421");
  EXPECT_EQ(table.commit(2, "no number"), 0);  // taken, but the value stays
  EXPECT_EQ(port.value(), 1421);
  EXPECT_EQ(table.commit(3, "x"), -1);
}

TEST_F(BindingTableTest, OneObjectOnTwoControlsRefreshesBoth) {
  KaNumeric<int, FmtLong> count(1);
  table.bind(&count, 4);
  table.bind(&count, 9);
  shown.clear();
  count = 2;
  EXPECT_EQ(shown, (std::vector<std::string>{"4=2", "9=2"}));
  table.unbind(&count, 4);
  shown.clear();
  count = 3;
  EXPECT_EQ(shown, (std::vector<std::string>{"9=3"}));
}

TEST_F(BindingTableTest, AnObjectDestroyedFirstLeavesTheTable) {
  {
    KaNumeric<int, FmtLong> port(1320);
    KaString name("gone");
    table.bind(&port, 2);
    table.bind(&name, 3);
  }
  EXPECT_EQ(table.objectOf(2), nullptr);
  EXPECT_EQ(table.objectOf(3), nullptr);
  std::string text = "stale";
  EXPECT_FALSE(table.render(2, text));
  EXPECT_EQ(text, "");
  EXPECT_EQ(table.commit(3, "x"), -1);
  // The controls were emptied when their objects went (the later one first).
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(shown.end() - 2, shown.end()), (std::vector<std::string>{"3=", "2="}));
  // The table can be bound again and torn down without touching the dead objects.
  KaString next("next");
  EXPECT_EQ(table.bind(&next, 2), 0);
}

TEST_F(BindingTableTest, AValueThatOutlivesItsTableNoLongerCallsIt) {
  KaString name("a");
  {
    BindingTable shortLived;
    int refreshes = 0;
    shortLived.refresh = [&](int) { ++refreshes; };
    shortLived.bind(&name, 1);
  }
  EXPECT_EQ(name.changes().count(), 0u);
  name = "b";  // would reach the destroyed table if its follower were left behind
}

TEST_F(BindingTableTest, AnUnboundObjectNoLongerReachesItsControl) {
  KaString name("a");
  table.bind(&name, 7);
  EXPECT_EQ(table.unbind(&name, 8), -1);
  EXPECT_EQ(table.unbind(&name, 7), 0);
  shown.clear();
  name = "b";
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(table.objectOf(7), nullptr);
}

}  // namespace
