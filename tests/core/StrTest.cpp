#include "core/Str.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int32_t kMaxLength = 65534;

TEST(CStr, ConstructionCapacities) {
  const std::string nineteen(19, 'x');
  const struct {
    const char* text;
    uint16_t capacity;
  } cases[] = {{"123456789", 20}, {"12345678", 10}, {"", 10}, {nullptr, 10}, {nineteen.c_str(), 30}};
  for (const auto& c : cases) {
    CStr s(c.text);
    EXPECT_EQ(s.GetCapacity(), c.capacity) << (c.text ? c.text : "null");
    EXPECT_EQ(s.GetStep(), 10);
    EXPECT_STREQ(s.GetText(), c.text ? c.text : "");
  }
  CStr sized(uint16_t{25});
  EXPECT_EQ(sized.GetCapacity(), 25);
  EXPECT_EQ(sized.GetStep(), 25);
  EXPECT_TRUE(sized.IsEmpty());
  CStr empty;
  EXPECT_EQ(empty.GetCapacity(), 10);
  EXPECT_EQ(empty.GetStep(), 10);
}

TEST(CStr, ZeroCapacityStringIsUsable) {
  CStr s(uint16_t{0});
  EXPECT_GE(s.GetCapacity(), 1);
  EXPECT_STREQ(s.GetText(), "");
  s.Append("hello");
  EXPECT_STREQ(s.GetText(), "hello");
  EXPECT_EQ(s.GetCapacity(), 10);
}

TEST(CStr, ReserveGrowsInWholeSteps) {
  CStr s("");
  s.Append("123456789");  // needs 11 bytes, one more step than that
  EXPECT_EQ(s.GetCapacity(), 20);
  EXPECT_TRUE(s.Reserve(9));  // 19 < 20: nothing
  EXPECT_EQ(s.GetCapacity(), 20);
  EXPECT_TRUE(s.Reserve(10));
  EXPECT_EQ(s.GetCapacity(), 30);
  EXPECT_STREQ(s.GetText(), "123456789");
}

TEST(CStr, CapacityNeverWraps) {
  const std::string huge(70000, 'x');

  CStr appended;
  appended.Append(huge.c_str());
  EXPECT_EQ(appended.GetLength(), kMaxLength);
  EXPECT_EQ(appended.GetCapacity(), CStr::kMaxCapacity);
  EXPECT_FALSE(appended.Reserve(1));
  appended.AppendChar('y');
  appended.AppendFormat("%s", "more");
  EXPECT_EQ(appended.GetLength(), kMaxLength);
  appended.Insert(1, "zz");
  EXPECT_EQ(appended.GetLength(), kMaxLength);
  EXPECT_EQ(appended.GetAt(0), 'x');
  EXPECT_EQ(appended.GetAt(1), 'z');
  EXPECT_EQ(appended.GetAt(kMaxLength - 1), 'x');

  CStr stepwise;
  const std::string block(1000, 'x');
  for (int i = 0; i < 70; ++i) stepwise.Append(block.c_str());
  EXPECT_EQ(stepwise.GetLength(), kMaxLength);
  EXPECT_EQ(stepwise.GetCapacity(), CStr::kMaxCapacity);

  CStr constructed(huge.c_str());
  EXPECT_EQ(constructed.GetLength(), kMaxLength);
  CStr assigned;
  assigned.Assign(huge.c_str());
  EXPECT_EQ(assigned.GetLength(), kMaxLength);

  CStr replaced(std::string(60000, 'a').c_str());
  EXPECT_EQ(replaced.Replace("a", "bb"), 60000);
  EXPECT_EQ(replaced.GetLength(), kMaxLength);
  EXPECT_EQ(replaced.GetAt(kMaxLength - 1), 'b');
}

TEST(CStr, CopyTakesCapacityAndStep) {
  CStr a(uint16_t{25});
  a.Append("abc");
  CStr b(a);
  EXPECT_EQ(b.GetCapacity(), 25);
  EXPECT_EQ(b.GetStep(), 25);
  EXPECT_STREQ(b.GetText(), "abc");
  CStr c("something longer than twenty-five");
  c = a;
  EXPECT_EQ(c.GetCapacity(), 25);
  EXPECT_STREQ(c.GetText(), "abc");
  CStr& self = c;
  c = self;
  EXPECT_STREQ(c.GetText(), "abc");
}

TEST(CStr, AccessOutOfRange) {
  CStr s("abc");
  EXPECT_EQ(s.GetAt(-1), 0);
  EXPECT_EQ(s.GetAt(3), 0);
  s.SetAt(3, 'x');
  s.SetAt(-1, 'x');
  s.SetAt(1, 'B');
  EXPECT_STREQ(s.GetText(), "aBc");
}

TEST(CStr, Insert) {
  const struct {
    int32_t position;
    const char* text;
    const char* expected;
  } cases[] = {
      {1, "XY", "aXYbc"}, {0, "X", "Xabc"},  {3, "d", "abcd"},
      {10, "d", "abcd"},  {-1, "X", "abc"},  {1, nullptr, "abc"},
  };
  for (const auto& c : cases) {
    CStr s("abc");
    s.Insert(c.position, c.text);
    EXPECT_STREQ(s.GetText(), c.expected) << c.position;
  }
  const struct {
    int32_t position;
    const char* expected;
  } charCases[] = {{1, "aXbc"}, {0, "Xabc"}, {7, "abcX"}, {-5, "abc"}};
  for (const auto& c : charCases) {
    CStr s("abc");
    s.InsertChar(c.position, 'X');
    EXPECT_STREQ(s.GetText(), c.expected) << c.position;
  }
}

TEST(CStr, Delete) {
  const struct {
    int32_t position;
    int32_t n;
    const char* expected;
  } cases[] = {{2, 2, "abef"}, {4, 10, "abcd"}, {6, 1, "abcdef"}, {-1, 2, "abcdef"}, {0, 6, ""}};
  for (const auto& c : cases) {
    CStr s("abcdef");
    s.Delete(c.position, c.n);
    EXPECT_STREQ(s.GetText(), c.expected) << c.position << " " << c.n;
  }
}

TEST(CStr, Replace) {
  CStr s("aaa");
  EXPECT_EQ(s.Replace("aa", "b"), 1);
  EXPECT_STREQ(s.GetText(), "ba");

  // Unlike ReplaceText, a null new text changes nothing here.
  CStr unchanged("abab");
  EXPECT_EQ(unchanged.Replace("a", nullptr), 0);
  EXPECT_EQ(unchanged.Replace(nullptr, "x"), 0);
  EXPECT_STREQ(unchanged.GetText(), "abab");

  CStr longer("a-b-c-d-e-f");
  EXPECT_EQ(longer.Replace("-", "<==>"), 5);
  EXPECT_STREQ(longer.GetText(), "a<==>b<==>c<==>d<==>e<==>f");

  CStr noCase("aAb");
  EXPECT_EQ(noCase.ReplaceNoCase("A", "xy"), 2);
  EXPECT_STREQ(noCase.GetText(), "xyxyb");

  CStr number("x%Ny");
  number.ReplaceWithNumber("%n", -12);
  EXPECT_STREQ(number.GetText(), "x-12y");
}

TEST(CStr, FormatIsCutAtItsScratchSize) {
  CStr s("old");
  s.Format("%d-%s", 5, "ab");
  EXPECT_STREQ(s.GetText(), "5-ab");
  s.Format(nullptr);
  EXPECT_STREQ(s.GetText(), "5-ab");
  s.AppendFormat("[%03u]", 7u);
  EXPECT_STREQ(s.GetText(), "5-ab[007]");

  const std::string longText(6000, 'y');
  CStr formatted;
  formatted.Format("%s", longText.c_str());
  EXPECT_EQ(formatted.GetLength(), 4999);
  CStr appended("ab");
  appended.AppendFormat("%s", longText.c_str());
  EXPECT_EQ(appended.GetLength(), 2 + 999);
}

TEST(CStr, OwnTextAsArgument) {
  CStr s("abcdefgh");
  s.Append(s.GetText());
  EXPECT_STREQ(s.GetText(), "abcdefghabcdefgh");
  s.Insert(1, s.GetText() + 14);
  EXPECT_STREQ(s.GetText(), "aghbcdefghabcdefgh");
  s.Format("<%s>", s.GetText());
  EXPECT_STREQ(s.GetText(), "<aghbcdefghabcdefgh>");
}

TEST(CStr, LeftAndRight) {
  CStr s("hello");
  EXPECT_STREQ(s.Left(2).GetText(), "he");
  EXPECT_STREQ(s.Right(2).GetText(), "lo");
  EXPECT_STREQ(s.Right(9).GetText(), "hello");
  EXPECT_EQ(s.Left(2).GetCapacity(), 10);
}

TEST(CStr, NullTextComparisons) {
  CStr s("Abc");
  EXPECT_EQ(s.Compare(nullptr), -1);
  EXPECT_EQ(s.CompareNoCase(nullptr), -1);
  EXPECT_FALSE(s.Equals(nullptr));
  EXPECT_TRUE(s.Differs(nullptr));
  EXPECT_EQ(s.Find(nullptr), -1);
  EXPECT_EQ(s.FindNoCase(nullptr), -1);
  EXPECT_EQ(s.CompareNoCase("aBC"), 0);
  EXPECT_TRUE(s.Equals("Abc"));
  EXPECT_TRUE(s.Differs("abc"));
  EXPECT_EQ(s.FindNoCase("BC"), 1);
  s.MakeLower();
  EXPECT_STREQ(s.GetText(), "abc");
}

}  // namespace
