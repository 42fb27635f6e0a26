// A dialog panel's value binding: one object per control, every change refreshes
// the control, the user's text goes back into the object.

#include <gtest/gtest.h>

#include <vector>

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
  table.bind(&name, 1);
  EXPECT_EQ(table.commit(1, "new"), 0);
  EXPECT_STREQ(name.c_str(), "new");
  EXPECT_EQ(shown.back(), "1=new");
  EXPECT_EQ(table.commit(3, "x"), -1);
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
