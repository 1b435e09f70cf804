/*
 * Checks the free functions on zero-terminated text: formatting, comparing, parsing, searching,
 * replacing, copying and heap copies. The expected values pin down where they differ from the C
 * library, such as zero padding in front of a minus sign or an empty search text that is not
 * found. FormatText cases go through FormatOne, which passes the argument with the right type and
 * a destination of exact size. Other tests loop over literal tables or call the functions directly
 * on small local buffers.
 */
#include "core/Text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// One argument of a formatting case, passed with the type its conversion reads.
enum class Arg { kNone, kInt, kUnsigned, kText };

// number is 64 bits wide so that one field can hold both INT32_MIN and UINT32_MAX; FormatOne
// narrows it to the type named by arg.
struct FormatCase {
  const char* format;
  Arg arg;
  int64_t number;
  const char* text;
  const char* expected;
};

std::string FormatOne(const FormatCase& c, uint32_t size = 200) {
  // Exactly the destination size, so a write past it shows under the sanitizers.
  std::vector<char> out(size ? size : 1, '#');
  // A variadic call cannot convert its argument to what the format reads, so each type needs its
  // own call.
  switch (c.arg) {
    case Arg::kNone:
      FormatText(out.data(), size, c.format);
      break;
    case Arg::kInt:
      FormatText(out.data(), size, c.format, static_cast<int32_t>(c.number));
      break;
    case Arg::kUnsigned:
      FormatText(out.data(), size, c.format, static_cast<uint32_t>(c.number));
      break;
    case Arg::kText:
      FormatText(out.data(), size, c.format, c.text);
      break;
  }
  // Reads up to the terminator, which FormatText must have written inside the given size.
  return std::string(out.data(), TextLength(out.data()));
}

TEST(FormatText, Conversions) {
  // Padding is added around the finished number, sign included: "%05d" turns -12 into "00-12", and
  // "%-05d" puts the zeros on the right, giving "42000". "+" marks positive numbers only, so 0
  // stays "0". "%c" uses the low byte, and a width smaller than the text does not cut it.
  const FormatCase cases[] = {
      {"plain", Arg::kNone, 0, nullptr, "plain"},
      {"100%%", Arg::kNone, 0, nullptr, "100%"},
      {"[%5d]", Arg::kInt, 42, nullptr, "[   42]"},
      {"[%-5d]", Arg::kInt, 42, nullptr, "[42   ]"},
      {"[%05d]", Arg::kInt, -12, nullptr, "[00-12]"},
      {"[%-05d]", Arg::kInt, 42, nullptr, "[42000]"},
      {"[%+d]", Arg::kInt, 7, nullptr, "[+7]"},
      {"[%+d]", Arg::kInt, 0, nullptr, "[0]"},
      {"[%+d]", Arg::kInt, -7, nullptr, "[-7]"},
      {"[%-0+6d]", Arg::kInt, 7, nullptr, "[+70000]"},
      {"[%ld]", Arg::kInt, -2147483648LL, nullptr, "[-2147483648]"},
      {"[%lu]", Arg::kUnsigned, 4294967295LL, nullptr, "[4294967295]"},
      {"[%c]", Arg::kInt, 'x' + 0x100, nullptr, "[x]"},
      {"[%3c]", Arg::kInt, 'x', nullptr, "[  x]"},
      {"[%s]", Arg::kText, 0, "abc", "[abc]"},
      {"[%s]", Arg::kText, 0, nullptr, "[]"},
      {"[%-4s]", Arg::kText, 0, "ab", "[ab  ]"},
      {"[%1s]", Arg::kText, 0, "abc", "[abc]"},
      // Flags only in the order "-", "0", "+"; anything else ends the output.
      {"ab%+-5d", Arg::kInt, 1, nullptr, "ab"},
      {"ab%0-5d", Arg::kInt, 1, nullptr, "ab"},
      // "." and unknown conversions end the output right before the "%".
      {"ab%5.2dcd", Arg::kInt, 1, nullptr, "ab"},
      {"ab%.s", Arg::kText, 0, "x", "ab"},
      {"ab%xcd", Arg::kInt, 1, nullptr, "ab"},
      {"ab%lld", Arg::kInt, 1, nullptr, "ab"},
      {"ab%", Arg::kNone, 0, nullptr, "ab"},
      {"ab% d", Arg::kInt, 1, nullptr, "ab"},
  };
  for (const FormatCase& c : cases) EXPECT_EQ(FormatOne(c), c.expected) << c.format;
}

// The size includes the terminator. The whole result "ab   42cd" has 9 characters, so size 10
// holds it, size 9 loses the "d", and size 5 ends inside the padding.
TEST(FormatText, CutsAtDestinationSize) {
  const FormatCase c = {"ab%5dcd", Arg::kInt, 42, nullptr, nullptr};
  const struct {
    uint32_t size;
    const char* expected;
  } cases[] = {{1, ""}, {2, "a"}, {5, "ab  "}, {9, "ab   42c"}, {10, "ab   42cd"}, {11, "ab   42cd"}};
  for (const auto& cut : cases) EXPECT_EQ(FormatOne(c, cut.size), cut.expected) << cut.size;

  char untouched[2] = {'#', '#'};
  // With size 0 there is no room even for a terminator, so not a single byte may be written.
  FormatText(untouched, 0, "abc");
  EXPECT_EQ(untouched[0], '#');

  // Padding beyond the destination is cut as well.
  std::vector<char> out(16);
  FormatText(out.data(), 16, "%30000d", 1);
  EXPECT_EQ(TextLength(out.data()), 15);
}

TEST(FormatText, NullDestinationOrFormatDoesNothing) {
  FormatText(nullptr, 10, "abc");
  char out[4] = {'#', 0, 0, 0};
  // A null format leaves the destination as it was; it does not turn it into an empty text.
  FormatText(out, sizeof out, nullptr);
  EXPECT_EQ(out[0], '#');
}

// Arguments are taken in the order of the conversions, and text between or directly after them is
// kept.
TEST(FormatText, SeveralArguments) {
  char out[64];
  FormatText(out, sizeof out, "%s has %d %c%u", "Ann", -3, 'x', 7u);
  EXPECT_STREQ(out, "Ann has -3 x7");
}

// The result is the difference of the first differing characters as signed bytes, not just a sign.
// "" against "a" gives 0 - 97, and byte 233 against "e" gives -23 - 101 = -124. If the first text
// is null the result is 1, even when both are; if only the second is, it is -1.
TEST(CompareText, Cases) {
  const char e233[] = "\xE9";  // byte 233 counts as -23
  const char e201[] = "\xC9";  // byte 201 counts as -55, not folded
  const struct {
    const char* a;
    const char* b;
    // At most n characters are compared, but the terminator still ends the comparison: "ab" and
    // "abc" with n 5 stop at 0 - 99.
    int32_t n;  // -1: whole texts
    bool noCase;
    // Case folding decides only whether two characters match; the difference is taken from the
    // unfolded ones. 'D' against 'c' therefore gives 68 - 99 = -31, although d comes after c.
    int32_t expected;
  } cases[] = {
      {nullptr, nullptr, -1, false, 1},
      {"a", nullptr, -1, false, -1},
      {nullptr, "a", -1, false, 1},
      {nullptr, nullptr, -1, true, 1},
      {"a", nullptr, -1, true, -1},
      {"abc", "abc", -1, false, 0},
      {"abc", "abd", -1, false, -1},
      {"", "a", -1, false, -97},
      {e233, "e", -1, false, -124},
      {"a", e233, -1, false, 120},
      {"ABC", "abc", -1, false, -32},
      {"ABC", "abc", -1, true, 0},
      {"ABD", "abc", -1, true, 'D' - 'c'},
      {e201, e233, -1, true, -32},
      {"abcx", "abcy", 3, false, 0},
      {"abcx", "abcy", 4, false, -1},
      {"ab", "abc", 5, false, -99},
      {"ABCx", "abcy", 3, true, 0},
      {"ABCx", "abcy", 4, true, -1},
      {nullptr, "a", 3, false, 1},
      {"a", nullptr, 3, true, -1},
  };
  for (const auto& c : cases) {
    int32_t result = c.n < 0 ? (c.noCase ? CompareTextNoCase(c.a, c.b) : CompareText(c.a, c.b))
                             : (c.noCase ? CompareTextNNoCase(c.a, c.b, c.n)
                                         : CompareTextN(c.a, c.b, c.n));
    EXPECT_EQ(result, c.expected) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null")
                                  << " n " << c.n << " noCase " << c.noCase;
  }
}

// Leading spaces are skipped, but not tabs, then one sign is accepted and digits are read up to
// the first other character. With no digits the result is 0.
TEST(ParseNumber, Cases) {
  const struct {
    const char* text;
    // The low 16 bits of the number: 40000 becomes 40000 - 65536 = -25536, and -2147483648 becomes
    // 0.
    int16_t shortValue;
    int32_t intValue;
  } cases[] = {
      {nullptr, 0, 0},
      {"", 0, 0},
      {"  -42ab", -42, -42},
      {"+", 0, 0},
      {"+7", 7, 7},
      {"\t5", 0, 0},
      {"- 5", 0, 0},
      {"12 3", 12, 12},
      {"abc", 0, 0},
      {"40000", -25536, 40000},
      {"-32768", -32768, -32768},
      {"4294967297", 1, 1},  // no overflow check: wraps
      {"-2147483648", 0, INT32_MIN},
  };
  for (const auto& c : cases) {
    const char* name = c.text ? c.text : "null";
    EXPECT_EQ(ParseShort(c.text), c.shortValue) << name;
    EXPECT_EQ(ParseInt(c.text), c.intValue) << name;
  }
}

TEST(FormatNumber, ExtremeValues) {
  // Exactly enough for the longest result: "-2147483648" has 11 characters, plus the terminator.
  char out[12];
  FormatInt(INT32_MIN, out);
  EXPECT_STREQ(out, "-2147483648");
  FormatInt(0, out);
  EXPECT_STREQ(out, "0");
  FormatUnsigned(UINT32_MAX, out);
  EXPECT_STREQ(out, "4294967295");
}

// Results are indexes, with -1 for no match. An empty search text is not found, whereas strstr
// would report a match at the start.
TEST(FindText, NullAndEmptyAreNotFound) {
  EXPECT_EQ(FindText("hello", "ll"), 2);
  EXPECT_EQ(FindText("hello", ""), -1);
  EXPECT_EQ(FindText("", "a"), -1);
  EXPECT_EQ(FindText(nullptr, "a"), -1);
  EXPECT_EQ(FindText("a", nullptr), -1);
  EXPECT_EQ(FindText("hello", "HEL"), -1);
  EXPECT_EQ(FindTextNoCase("xHeLlo", "hel"), 1);
  EXPECT_EQ(FindChar("abc", 'c'), 2);
  EXPECT_EQ(FindChar("abc", 'd'), -1);
  EXPECT_EQ(FindChar(nullptr, 'a'), -1);
}

// The search resumes after each match, so "aaaa" holds "aa" at 0 and 2 but not at 1. An empty
// search text counts as 0 and must not loop forever.
TEST(CountText, NonOverlapping) {
  EXPECT_EQ(CountText("aaaa", "aa"), 2);
  EXPECT_EQ(CountText("aaa", "aa"), 1);
  EXPECT_EQ(CountText("abc", ""), 0);
  EXPECT_EQ(CountText(nullptr, "a"), 0);
  EXPECT_EQ(CountTextNoCase("aAbA", "a"), 3);
}

// A null new text removes the matches, while a null or empty old text changes nothing. The
// exact-case variant skips the "A" in "xAxa".
TEST(ReplaceText, Cases) {
  const struct {
    const char* text;
    const char* oldText;
    const char* newText;
    bool noCase;
    const char* expected;
  } cases[] = {
      {"aaa", "aa", "b", false, "ba"},
      {"abcabc", "b", nullptr, false, "acac"},
      {"abc", "", "x", false, "abc"},
      {"abc", nullptr, "x", false, "abc"},
      {"a-b-c", "-", "<=>", false, "a<=>b<=>c"},
      {"xAxa", "a", "bb", false, "xAxbb"},
      {"xAxa", "a", "bb", true, "xbbxbb"},
  };
  for (const auto& c : cases) {
    // The replacement is done in place and no size is passed, so the buffer must have room for the
    // grown text, not just for the original.
    char buffer[64];
    CopyText(buffer, c.text);
    if (c.noCase) {
      ReplaceTextNoCase(buffer, c.oldText, c.newText);
    } else {
      ReplaceText(buffer, c.oldText, c.newText);
    }
    EXPECT_STREQ(buffer, c.expected) << c.text;
  }
  ReplaceText(nullptr, "a", "b");
}

TEST(CopyAndAppend, BoundsAndNulls) {
  char buffer[8] = "xxxxxxx";
  // The terminator is written after the three copied characters; strncpy would leave it out here
  // and the x's behind them would show.
  CopyTextN(buffer, "abcdef", 3);
  EXPECT_STREQ(buffer, "abc");
  AppendTextN(buffer, "defgh", 2);
  EXPECT_STREQ(buffer, "abcde");
  AppendCharToText(buffer, 'Z');
  EXPECT_STREQ(buffer, "abcdeZ");
  // Null sources leave the destination alone, so the text from the previous steps must still be
  // there.
  CopyText(buffer, nullptr);
  AppendText(buffer, nullptr);
  EXPECT_STREQ(buffer, "abcdeZ");
  CopyText(buffer, "Ab");
  AppendText(buffer, "C");
  LowerText(buffer);
  EXPECT_STREQ(buffer, "abc");
  ReverseText(buffer);
  EXPECT_STREQ(buffer, "cba");
  EXPECT_EQ(UpperChar('q'), 'Q');
  // Only ASCII letters change case; a byte above 127 comes back unchanged.
  EXPECT_EQ(UpperChar('\xE9'), '\xE9');
  EXPECT_EQ(LowerChar('Q'), 'q');
}

// LeftText, RightText and DuplicateText return new heap text that the caller must release with
// FreeText. Counts above the length are cut and a count of zero or less gives an empty text, not
// null. A null source gives null, which FreeText accepts.
TEST(HeapText, LeftRightDuplicate) {
  const struct {
    char* (*function)(const char*, int32_t);
    const char* text;
    int32_t n;
    const char* expected;
  } cases[] = {
      {LeftText, "hello", 2, "he"},   {LeftText, "hello", 9, "hello"},
      {LeftText, "hello", -1, ""},    {RightText, "hello", 2, "lo"},
      {RightText, "hello", 9, "hello"}, {RightText, "hello", 0, ""},
  };
  for (const auto& c : cases) {
    char* result = c.function(c.text, c.n);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, c.expected) << c.text << " " << c.n;
    FreeText(result);
  }
  EXPECT_EQ(LeftText(nullptr, 2), nullptr);
  EXPECT_EQ(RightText(nullptr, 2), nullptr);
  EXPECT_EQ(DuplicateText(nullptr), nullptr);
  char* copy = DuplicateText("abc");
  EXPECT_STREQ(copy, "abc");
  FreeText(copy);
  FreeText(nullptr);
}

// The choice depends on the first letter, not on its sound, so "hour" gets "a". Capitals count as
// well, and empty or null text falls back to "a".
TEST(ArticleFor, FirstCharacterOnly) {
  EXPECT_STREQ(ArticleFor("apple"), "an");
  EXPECT_STREQ(ArticleFor("Axe"), "an");
  EXPECT_STREQ(ArticleFor("hour"), "a");
  EXPECT_STREQ(ArticleFor("sword"), "a");
  EXPECT_STREQ(ArticleFor(""), "a");
  EXPECT_STREQ(ArticleFor(nullptr), "a");
}

}  // namespace
