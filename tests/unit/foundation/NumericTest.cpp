#include "foundation/KaNumeric.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/MsgArgs.h"

namespace {

using IntNum = KaNumeric<int, FmtLong>;
using RateNum = KaNumeric<double, FmtDouble>;

struct Seen {
  int32_t new_value;
  int32_t old_value;
  float new_rate;
  float old_rate;
  void* source;
};

struct Recorder {
  std::vector<Seen> calls;
  static int on_int(void*, void* window, MsgArgs* a) {
    static_cast<Recorder*>(window)->calls.push_back(
        {a->at(0)->as_int(), a->at(1)->as_int(), 0, 0, a->at(2)->as_pointer()});
    return 0;
  }
  static int on_rate(void*, void* window, MsgArgs* a) {
    static_cast<Recorder*>(window)->calls.push_back(
        {0, 0, a->at(0)->value.f, a->at(1)->value.f, a->at(2)->as_pointer()});
    return 0;
  }
};

TEST(KaNumeric, SetNotifiesNewOldAndSource) {
  IntNum n(5);
  Recorder r;
  n.changes().add_node(&r, &Recorder::on_int);
  n.set(5);  // the same value: nobody is told
  EXPECT_TRUE(r.calls.empty());
  n.set(8);
  n.add(0);
  n.add(-3);
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0].new_value, 8);
  EXPECT_EQ(r.calls[0].old_value, 5);
  EXPECT_EQ(r.calls[0].source, &n);
  EXPECT_EQ(r.calls[1].new_value, 5);
  EXPECT_EQ(r.calls[1].old_value, 8);
  EXPECT_EQ(n.value(), 5);
}

TEST(KaNumeric, DoubleNotifiesToo) {
  RateNum rate(1.25);
  Recorder r;
  rate.changes().add_node(&r, &Recorder::on_rate);
  rate.set(1.25);
  rate = 2.5;
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_FLOAT_EQ(r.calls[0].new_rate, 2.5f);
  EXPECT_FLOAT_EQ(r.calls[0].old_rate, 1.25f);
}

TEST(KaNumeric, ParseTable) {
  const struct {
    const char* text;
    bool result;
    int value;
  } cases[] = {
      {"42", true, 42}, {"  -17xyz", true, -17}, {"abc", true, 7}, {"", true, 7}, {nullptr, false, 7},
      {"+8", true, 8}, {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
      // Out of range: the value stays instead of wrapping into another number.
      {"2147483648", true, 7}, {"4294968616", true, 7}, {"-99999999999999999999999", true, 7},
  };
  for (const auto& c : cases) {
    IntNum n(7);
    EXPECT_EQ(n.parse(c.text), c.result) << (c.text ? c.text : "null");
    EXPECT_EQ(n.value(), c.value) << (c.text ? c.text : "null");
  }
  RateNum rate(0.0);
  EXPECT_TRUE(rate.parse("3.75 per second"));
  EXPECT_DOUBLE_EQ(rate.value(), 3.75);
  EXPECT_TRUE(rate.parse("1e999"));
  EXPECT_DOUBLE_EQ(rate.value(), 3.75);
}

TEST(KaNumeric, ParseTellsFollowers) {
  IntNum n(1);
  Recorder r;
  n.changes().add_node(&r, &Recorder::on_int);
  n.parse("1");
  n.parse("x");
  n.parse("2");
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].new_value, 2);
}

TEST(KaNumeric, Render) {
  char buf[16];
  EXPECT_TRUE(IntNum(-42).render(sizeof(buf), buf));
  EXPECT_STREQ(buf, "-42");
  EXPECT_TRUE(RateNum(3.14159).render(sizeof(buf), buf));
  EXPECT_STREQ(buf, "  3.14");
  volatile size_t small = 4;
  EXPECT_TRUE(RateNum(1234.5).render(small, buf));
  EXPECT_STREQ(buf, "123");  // cut to the buffer
  EXPECT_FALSE(IntNum(1).render(sizeof(buf), nullptr));
}

TEST(KaNumeric, CopyIsANewValueWithoutFollowers) {
  IntNum a(3);
  Recorder r;
  a.changes().add_node(&r, &Recorder::on_int);
  IntNum b(a);
  EXPECT_EQ(b.value(), 3);
  b.set(4);
  EXPECT_TRUE(r.calls.empty());
  a = b;  // assigning is a change of a
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0].new_value, 4);
}

TEST(KaNumeric, AverageOfNoSamplesThrows) {
  const int samples[] = {3, 4, 6};
  EXPECT_EQ(IntNum::average(samples, 3), 4);  // integer division
  EXPECT_THROW(IntNum::average(samples, 0), IntNum::DivByZero);
  EXPECT_THROW(IntNum::average(nullptr, 3), IntNum::DivByZero);
}

}  // namespace
