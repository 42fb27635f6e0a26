// Argument lists: element kinds, owned text and blobs, growth past the inline
// elements, copying and reuse.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "foundation/MsgArgs.h"

TEST(MsgArgsTest, EachAppenderMakesItsKind) {
  int target = 0;
  struct Case {
    std::function<void(MsgArgs&)> add;
    uint16_t kind;
    int32_t as_int;
  };
  const Case cases[] = {
      {[](MsgArgs& a) { a.add_int3(-3); }, MsgArg::Int32a, -3},
      {[](MsgArgs& a) { a.add_int(0x7FFFFFFF); }, MsgArg::Int32, 0x7FFFFFFF},
      {[&](MsgArgs& a) { a.add_pointer(&target); }, MsgArg::Pointer,
       static_cast<int32_t>(reinterpret_cast<uintptr_t>(&target))},
      {[](MsgArgs& a) { a.add_float(2.5f); }, MsgArg::Float, 0},
      {[](MsgArgs& a) { a.add_int64(0x100000007LL); }, MsgArg::Int64, 7},
      {[](MsgArgs& a) { a.add_char(true); }, MsgArg::Char, 1},
      {[](MsgArgs& a) { a.add_short(-2); }, MsgArg::Short, -2},
      {[](MsgArgs& a) { a.add_text("x"); }, MsgArg::Text, 0},
  };
  for (const Case& c : cases) {
    MsgArgs args;
    c.add(args);
    ASSERT_EQ(args.count(), 1);
    EXPECT_EQ(args.at(0)->kind, c.kind);
    EXPECT_EQ(args.at(0)->as_int(), c.as_int) << "kind " << c.kind;
  }
  MsgArgs args;
  args.add_pointer(&target).add_float(2.5f);
  EXPECT_EQ(args.at(0)->as_pointer(), &target);
  EXPECT_EQ(args.at(1)->value.f, 2.5f);
  EXPECT_EQ(args.at(1)->as_pointer(), nullptr);
  EXPECT_EQ(args.at(2), nullptr);
}

TEST(MsgArgsTest, TextIsAnOwnedCopyWithItsNul) {
  char source[] = "hello";
  MsgArgs args;
  args.add_text(source).add_text(source, 3);
  source[0] = 'J';
  EXPECT_STREQ(args.at(0)->as_text(), "hello");
  EXPECT_EQ(args.at(0)->size, 6u);
  EXPECT_STREQ(args.at(1)->as_text(), "hel");
  EXPECT_EQ(args.at(1)->size, 4u);
}

TEST(MsgArgsTest, TextLengthNeverReadsPastTheNul) {
  // A length longer than the text must not read beyond the caller's buffer.
  char* shorter = new char[3]{'a', 'b', '\0'};
  MsgArgs args;
  args.add_text(shorter, 100).add_text(nullptr).add_text("", -1);
  delete[] shorter;
  EXPECT_STREQ(args.at(0)->as_text(), "ab");
  EXPECT_EQ(args.at(0)->size, 3u);
  EXPECT_STREQ(args.at(1)->as_text(), "");
  EXPECT_EQ(args.at(1)->size, 1u);
  EXPECT_EQ(args.at(2)->size, 1u);
}

TEST(MsgArgsTest, BlobIsAnOwnedCopyOfItsBytes) {
  unsigned char bytes[] = {0, 1, 2, 0, 255};
  MsgArgs args;
  args.add_blob(bytes, sizeof bytes).add_blob(nullptr, 8);
  bytes[1] = 9;
  const MsgArg* blob = args.at(0);
  ASSERT_EQ(blob->kind, MsgArg::Blob);
  ASSERT_EQ(blob->size, 5u);
  EXPECT_EQ(std::memcmp(blob->value.blob, "\0\1\2\0\377", 5), 0);
  EXPECT_EQ(args.at(1)->size, 0u);  // nothing to copy from: an empty blob
  EXPECT_EQ(args.at(1)->as_pointer(), nullptr);
}

TEST(MsgArgsTest, GrowsToTheHeapFiveAtATimeKeepingEveryElement) {
  MsgArgs args;
  // element number -> capacity after appending it
  const std::pair<int, int> steps[] = {{1, 6}, {6, 6}, {7, 11}, {11, 11}, {12, 16}, {16, 16}, {17, 21}};
  int n = 0;
  for (auto [count, capacity] : steps) {
    while (n < count) {
      args.add_text(std::to_string(n).c_str());
      ++n;
    }
    EXPECT_EQ(args.capacity(), capacity) << "after " << count;
    EXPECT_EQ(args.on_heap(), capacity > MsgArgs::kInline);
  }
  ASSERT_EQ(args.count(), 17);
  for (uint16_t i = 0; i < args.count(); ++i) EXPECT_EQ(args.at(i)->as_text(), std::to_string(i));
}

TEST(MsgArgsTest, CopiesOwnTheirBuffers) {
  MsgArgs original;
  original.add_text("abc").add_int(4);
  for (int i = 0; i < 8; ++i) original.add_blob("xy", 2);

  MsgArgs copy(original);
  ASSERT_EQ(copy.count(), original.count());
  EXPECT_NE(copy.at(0)->as_text(), original.at(0)->as_text());
  copy.at(0)->value.text[0] = 'Z';
  EXPECT_STREQ(original.at(0)->as_text(), "abc");
  EXPECT_EQ(copy.at(1)->as_int(), 4);
  EXPECT_EQ(std::memcmp(copy.at(9)->value.blob, "xy", 2), 0);

  MsgArgs assigned;
  assigned.add_text("old");
  assigned = copy;
  EXPECT_STREQ(assigned.at(0)->as_text(), "Zbc");
  assigned = assigned;
  EXPECT_STREQ(assigned.at(0)->as_text(), "Zbc");

  MsgArg element = *original.at(0);
  EXPECT_STREQ(element.as_text(), "abc");
  EXPECT_NE(element.as_text(), original.at(0)->as_text());
  element.clear();
  EXPECT_EQ(element.kind, MsgArg::Empty);
  EXPECT_STREQ(original.at(0)->as_text(), "abc");
}

TEST(MsgArgsTest, ResetEmptiesButKeepsTheArray) {
  MsgArgs args;
  for (int i = 0; i < 9; ++i) args.add_text("t");
  args.reset();
  EXPECT_EQ(args.count(), 0);
  EXPECT_EQ(args.capacity(), 11);
  EXPECT_EQ(args.at(0), nullptr);
  args.add_int(5);
  EXPECT_EQ(args.at(0)->as_int(), 5);
}
