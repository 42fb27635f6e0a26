#include "foundation/KaString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/MsgArgs.h"

namespace {

// Counts the change notifications of one string and keeps what the last one said.
struct Recorder {
  int calls = 0;
  void* text0 = nullptr;
  void* text1 = nullptr;
  void* source = nullptr;
  std::string seen;

  static int on_change(void*, void* window, MsgArgs* args) {
    auto* r = static_cast<Recorder*>(window);
    ++r->calls;
    r->text0 = args->at(0)->as_pointer();
    r->text1 = args->at(1)->as_pointer();
    r->source = args->at(2)->as_pointer();
    r->seen = r->text0 ? static_cast<const char*>(r->text0) : "<absent>";
    return 0;
  }
  void follow(KaString& s) { s.changes().add_node(this, &Recorder::on_change); }
};

std::string str(const KaString& s) { return s.absent() ? "<absent>" : s.c_str(); }

TEST(KaStringNumbers, FormatTable) {
  const struct {
    const char* what;
    bool hex;
    std::function<void(KaString&)> assign;
    const char* expected;
  } cases[] = {
      {"int", false, [](KaString& s) { s = 42; }, "42"},
      {"negative int", false, [](KaString& s) { s = -5; }, "-5"},
      {"int hex", true, [](KaString& s) { s = 255; }, "ff"},
      {"negative int hex", true, [](KaString& s) { s = -1; }, "ffffffff"},
      {"short", false, [](KaString& s) { s = static_cast<short>(-3); }, "-3"},
      {"short hex", true, [](KaString& s) { s = static_cast<short>(0x7abc); }, "7abc"},
      {"unsigned short", false, [](KaString& s) { s = static_cast<unsigned short>(65535); }, "65535"},
      {"unsigned short hex", true, [](KaString& s) { s = static_cast<unsigned short>(65535); }, "ffff"},
      {"long", false, [](KaString& s) { s = 123456L; }, "123456"},
      {"long hex", true, [](KaString& s) { s = 0xabcL; }, "abc"},
      {"unsigned int", false, [](KaString& s) { s = 4000000000u; }, "4000000000"},
      {"64-bit", false, [](KaString& s) { s = 1LL << 40; }, "1099511627776"},
      {"64-bit hex", true, [](KaString& s) { s = 1LL << 40; }, "10000000000"},
      {"64-bit prints unsigned", false, [](KaString& s) { s = -1LL; }, "18446744073709551615"},
      {"int64_t keeps all its bits", false, [](KaString& s) { s = int64_t{5000000000}; }, "5000000000"},
      {"float", false, [](KaString& s) { s = 1.5f; }, " 1.50"},
      {"wide float", false, [](KaString& s) { s = 123.456f; }, "123.46"},
      {"float ignores hex", true, [](KaString& s) { s = 1.5f; }, " 1.50"},
      {"double", false, [](KaString& s) { s = 3.14159265; }, "3.1416"},
      {"small double", false, [](KaString& s) { s = 0.5; }, "0.5000"},
      {"bool true", false, [](KaString& s) { s = true; }, "T"},
      {"bool false", true, [](KaString& s) { s = false; }, "F"},
  };
  for (const auto& c : cases) {
    KaString s("old");
    s.set_hex(c.hex);
    c.assign(s);
    EXPECT_EQ(str(s), c.expected) << c.what;
  }
}

TEST(KaStringNumbers, Constructors) {
  EXPECT_EQ(str(KaString(true)), "T");
  EXPECT_EQ(str(KaString(1.5f)), " 1.50");
  EXPECT_EQ(str(KaString(-7)), "-7");
  EXPECT_EQ(str(KaString(2.5)), "2.5000");
  EXPECT_EQ(str(KaString(static_cast<unsigned short>(80))), "80");
  EXPECT_EQ(str(KaString(1LL << 33)), "8589934592");
}

TEST(KaStringEdit, EraseTable) {
  const struct {
    int from, to;
    const char* expected;
  } cases[] = {
      {1, 3, "adef"},    {0, 6, ""},          {-1, -1, "abcde"}, {-1, 2, "cdef"},
      {2, -1, "ab"},     {0, -1, ""},         {5, 6, "abcde"},   {4, 2, "abcdef"},
      {3, 3, "abcdef"},  {0, 7, "abcdef"},    {7, -1, "abcdef"}, {-1, 7, "abcdef"},
      {-2, 1, "abcdef"}, {1, -2, "abcdef"},   {6, -1, "abcdef"},
  };
  for (const auto& c : cases) {
    KaString s("abcdef");
    s.erase(c.from, c.to);
    EXPECT_EQ(str(s), c.expected) << c.from << "," << c.to;
  }
}

TEST(KaStringEdit, EraseOnEmptyOrAbsentChangesNothing) {
  KaString empty("");
  EXPECT_FALSE(empty.erase(-1, -1));
  EXPECT_EQ(str(empty), "");
  KaString absent;
  EXPECT_FALSE(absent.erase(0, -1));
  EXPECT_TRUE(absent.absent());
}

TEST(KaStringEdit, DropFirst) {
  KaString s("abcd");
  s.drop_first(10);
  EXPECT_EQ(str(s), "");
  EXPECT_FALSE(s.absent());

  KaString t("abcd");
  EXPECT_TRUE(t.drop_first(2));
  EXPECT_EQ(str(t), "cd");
  EXPECT_FALSE(t.drop_first(0));
  EXPECT_FALSE(t.drop_first(-3));
  EXPECT_EQ(str(t), "cd");

  KaString absent;
  EXPECT_FALSE(absent.drop_first(1));
  EXPECT_TRUE(absent.absent());
}

TEST(KaStringEdit, InsertTable) {
  const struct {
    int position;
    const char* text;
    const char* expected;
  } cases[] = {
      {0, "xy", "xyabc"}, {-1, "xy", "abcxy"}, {3, "xy", "abcxy"}, {1, "xy", "axybc"},
      {4, "xy", "abc"},   {-2, "xy", "abc"},   {0, "", "abc"},     {0, nullptr, "abc"},
  };
  for (const auto& c : cases) {
    KaString s("abc");
    s.insert(c.position, c.text);
    EXPECT_EQ(str(s), c.expected) << c.position << " " << (c.text ? c.text : "null");
  }
  KaString s("abc");
  EXPECT_TRUE(s.insert(1, 'Z'));
  EXPECT_FALSE(s.insert(1, '\0'));
  EXPECT_FALSE(s.insert(9, 'Q'));
  EXPECT_EQ(str(s), "aZbc");

  KaString absent;
  EXPECT_FALSE(absent.insert(1, "x"));
  EXPECT_TRUE(absent.insert(-1, "x"));
  EXPECT_EQ(str(absent), "x");
}

TEST(KaStringEdit, AppendAndConcatenate) {
  KaString s;
  EXPECT_FALSE(s.append(static_cast<const char*>(nullptr)));
  EXPECT_FALSE(s.append(""));
  EXPECT_FALSE(s.append('\0'));
  EXPECT_TRUE(s.absent());
  s.append("ab");
  s.append('c');
  s += "d";
  EXPECT_EQ(str(s), "abcd");
  s.append(s.text());  // its own text
  EXPECT_EQ(str(s), "abcdabcd");

  KaString a("ab"), b("cd"), none;
  EXPECT_EQ(str(a + b), "abcd");
  EXPECT_EQ(str(a + "x"), "abx");
  EXPECT_EQ(str(none + "x"), "x");
  EXPECT_EQ(str(a + none), "ab");
  EXPECT_EQ(str(a), "ab");
}

TEST(KaStringEdit, SetGetAndAbsence) {
  KaString s("abc");
  EXPECT_FALSE(s.set(nullptr));
  EXPECT_EQ(str(s), "abc");
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.absent());
  char buf[8];
  std::memset(buf, 'x', sizeof(buf));
  EXPECT_TRUE(s.get(sizeof(buf), buf));
  EXPECT_STREQ(buf, "");
  s = "abcdefghijk";
  EXPECT_TRUE(s.get(4, buf));
  EXPECT_STREQ(buf, "abc");
  EXPECT_FALSE(s.get(0, buf));
  EXPECT_FALSE(s.get(4, nullptr));
  s.clear();
  EXPECT_TRUE(s.absent());
  EXPECT_STREQ(s.c_str(), "");
  EXPECT_EQ(s.text(), nullptr);
}

TEST(KaStringEdit, ParseAndRenderAreSetAndGet) {
  KaString s;
  KaObject& o = s;
  EXPECT_TRUE(o.parse("hello"));
  char buf[4];
  EXPECT_TRUE(o.render(sizeof(buf), buf));
  EXPECT_STREQ(buf, "hel");
  EXPECT_FALSE(o.parse(nullptr));
}

TEST(KaStringFormat, GrowsForLongResults) {
  KaString s("short");
  const std::string big(10 * 1024, 'q');
  EXPECT_STREQ(s.format(nullptr), "short");  // no format: unchanged
  const char* out = s.format("<%s|%d>", big.c_str(), 77);
  const std::string expected = "<" + big + "|77>";
  EXPECT_EQ(std::string(out), expected);
  EXPECT_EQ(s.length(), expected.size());
  // Shrinks again, and may print its own text.
  s.format("%s", "ab");
  s.format("%s-%s", s.text(), s.text());
  EXPECT_EQ(str(s), "ab-ab");
}

TEST(KaStringCompare, EqualityIgnoresCase) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Hello", "hELLO", true}, {"abc", "abd", false}, {"", "", true},
      {nullptr, nullptr, true}, {nullptr, "", false}, {"", nullptr, false},
      {"a b", "ab", false},     {"Z[", "z[", true},
  };
  for (const auto& c : cases) {
    KaString a(c.a), b(c.b);
    EXPECT_EQ(a == b, c.equal) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
    EXPECT_EQ(a == c.b, c.equal);
    EXPECT_EQ(a != b, !c.equal);
  }
}

TEST(KaStringCompare, OrderingByUnsignedBytesEmptyFirst) {
  std::map<KaString, int> m;
  const char* keys[] = {"b", "\xe9t\xe9", "a", "B", "ab", "", "A"};
  for (const char* k : keys) m[KaString(k)] = 1;
  std::vector<std::string> order;
  for (const auto& [k, v] : m) order.push_back(k.c_str());
  const std::vector<std::string> expected = {"", "A", "B", "a", "ab", "b", "\xe9t\xe9"};
  EXPECT_EQ(order, expected);

  KaString absent, empty(""), letter("a");
  EXPECT_TRUE(absent < letter);
  EXPECT_TRUE(empty < letter);
  EXPECT_FALSE(letter < absent);
  EXPECT_FALSE(absent < empty);
  EXPECT_FALSE(empty < absent);
}

TEST(KaStringNotify, EveryChangeTellsTheFollowers) {
  KaString s("abc");
  Recorder r;
  r.follow(s);
  const struct {
    const char* what;
    std::function<void(KaString&)> op;
    bool changes;
    const char* after;
  } steps[] = {
      {"set", [](KaString& x) { x.set("hello"); }, true, "hello"},
      {"append", [](KaString& x) { x.append("!"); }, true, "hello!"},
      {"append nothing", [](KaString& x) { x.append(""); }, false, "hello!"},
      {"insert", [](KaString& x) { x.insert(0, '>'); }, true, ">hello!"},
      {"insert out of range", [](KaString& x) { x.insert(99, "no"); }, false, ">hello!"},
      {"erase", [](KaString& x) { x.erase(-1, -1); }, true, ">hello"},
      {"erase out of range", [](KaString& x) { x.erase(3, 99); }, false, ">hello"},
      {"drop_first", [](KaString& x) { x.drop_first(1); }, true, "hello"},
      {"format", [](KaString& x) { x.format("%d-%s", 5, "x"); }, true, "5-x"},
      {"number", [](KaString& x) { x = 12; }, true, "12"},
      {"bool", [](KaString& x) { x = false; }, true, "F"},
      {"copy assign", [](KaString& x) { x = KaString("copied"); }, true, "copied"},
      {"clear", [](KaString& x) { x.clear(); }, true, "<absent>"},
      {"clear again", [](KaString& x) { x.clear(); }, false, "<absent>"},
  };
  int expected_calls = 0;
  for (const auto& st : steps) {
    st.op(s);
    if (st.changes) ++expected_calls;
    EXPECT_EQ(r.calls, expected_calls) << st.what;
    EXPECT_EQ(str(s), st.after) << st.what;
    if (st.changes) {
      EXPECT_EQ(r.seen, st.after) << st.what;
      EXPECT_EQ(r.text0, r.text1);
      EXPECT_EQ(r.source, &s);
    }
  }
}

TEST(KaStringNotify, CopyStartsWithoutFollowers) {
  Recorder r;
  auto original = std::make_unique<KaString>("value");
  r.follow(*original);
  KaString copy(*original);
  EXPECT_EQ(str(copy), "value");
  original.reset();  // the original's callbacks are gone with it
  copy.set("changed");
  EXPECT_EQ(r.calls, 0);
  EXPECT_TRUE(copy.changes().empty());
}

TEST(KaObjectCopy, SharesTheCallbacksWithoutOwningThem) {
  KaObject original;
  Recorder r;
  original.changes().add_node(&r, &Recorder::on_change);
  KaObject copy(original);
  EXPECT_FALSE(copy.changes().owning());
  EXPECT_EQ(copy.changes().count(), 1);
  KaString text("x");
  MsgArgs args;
  args.add_pointer(nullptr).add_pointer(nullptr).add_pointer(&text);
  copy.changes().fire(&args);
  EXPECT_EQ(r.calls, 1);
  EXPECT_FALSE(copy.parse("1"));
  char buf[4];
  EXPECT_FALSE(copy.render(sizeof(buf), buf));
}

TEST(KaStringConcurrency, CrossedComparisonsDoNotDeadlock) {
  KaString a("alpha"), b("ALPHA");
  std::atomic<int> equal{0};
  auto compare = [&](KaString& x, KaString& y) {
    for (int i = 0; i < 20000; ++i) equal += (x == y) ? 1 : 0;
  };
  std::thread t1(compare, std::ref(a), std::ref(b));
  std::thread t2(compare, std::ref(b), std::ref(a));
  t1.join();
  t2.join();
  EXPECT_EQ(equal.load(), 40000);
}

}  // namespace
