/*
 * Checks a growable string class through its public calls: capacity and growth step, edits,
 * copies, formatting and comparison. Two rules run through the tests: the capacity counts the
 * terminating zero and grows in whole steps, and the buffer may be larger than the capacity the
 * string reports. The tests share no mutable state; the table-driven ones build fresh strings for
 * each row. GetText() serves both as the text and as an address, which shows whether an operation
 * kept its buffer.
 */
#include "core/Str.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One below the largest uint16_t value, 65535, because the terminating zero takes one place of the
// capacity.
constexpr int32_t kMaxLength = 65534;

// A text gets the first multiple of 10 above its length plus one. Eight characters need 9 bytes
// and get 10, nine need 10 and already get 20, nineteen need 20 and get 30. A null text counts as
// empty.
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
  // A size instead of a text sets both the capacity and the growth step.
  CStr sized(uint16_t{25});
  EXPECT_EQ(sized.GetCapacity(), 25);
  EXPECT_EQ(sized.GetStep(), 25);
  EXPECT_TRUE(sized.IsEmpty());
  CStr empty;
  EXPECT_EQ(empty.GetCapacity(), 10);
  EXPECT_EQ(empty.GetStep(), 10);
}

// Whole steps of 0 could never reach a needed size, so a zero size must not be kept as the step.
// "hello" needs 6 bytes and ends up with a capacity of 10.
TEST(CStr, ZeroCapacityStringIsUsable) {
  // The explicit type picks the size constructor; a bare 0 could also convert to a null text
  // pointer.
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
  // Reserve takes the room wanted beyond the present text, not a total. Nine characters, ten more
  // and the terminator make exactly 20, and a need equal to the capacity already takes the next
  // step, to 30.
  EXPECT_TRUE(s.Reserve(10));
  EXPECT_EQ(s.GetCapacity(), 30);
  EXPECT_STREQ(s.GetText(), "123456789");
}

// Growth has to stop at kMaxCapacity: a uint16_t that wrapped would report a small capacity for a
// large text. Text that no longer fits is cut without an error; only Reserve reports the failure.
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
  // Inserting into a full string pushes the tail off the end: the two z's go in at index 1 and the
  // last two x's are lost, so the length stays the same.
  appended.Insert(1, "zz");
  EXPECT_EQ(appended.GetLength(), kMaxLength);
  EXPECT_EQ(appended.GetAt(0), 'x');
  EXPECT_EQ(appended.GetAt(1), 'z');
  EXPECT_EQ(appended.GetAt(kMaxLength - 1), 'x');

  CStr stepwise;
  const std::string block(1000, 'x');
  // The limit is met in the middle of a block: 65 appends give 65000 characters, the next one adds
  // 534, and the last four add nothing.
  for (int i = 0; i < 70; ++i) stepwise.Append(block.c_str());
  EXPECT_EQ(stepwise.GetLength(), kMaxLength);
  EXPECT_EQ(stepwise.GetCapacity(), CStr::kMaxCapacity);

  CStr constructed(huge.c_str());
  EXPECT_EQ(constructed.GetLength(), kMaxLength);
  CStr assigned;
  assigned.Assign(huge.c_str());
  EXPECT_EQ(assigned.GetLength(), kMaxLength);

  CStr replaced(std::string(60000, 'a').c_str());
  // The result counts the matches, not the replacements that fit. The full text would have 120000
  // characters, of which 65534 are kept.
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
  // The target starts with 33 characters and a capacity of 40, so taking over the 25 also shows
  // that assignment can lower the capacity.
  c = a;
  EXPECT_EQ(c.GetCapacity(), 25);
  EXPECT_STREQ(c.GetText(), "abc");
  CStr& self = c;
  // Self-assignment must not clear or release the text before copying it.
  c = self;
  EXPECT_STREQ(c.GetText(), "abc");
}

// Runs the same edits on a and b and expects the same text, capacity and step after each.
void ExpectSameGrowth(CStr& a, CStr& b, const char* label) {
  const std::string forty(40, 'g');
  auto expectSame = [&](const char* step) {
    EXPECT_STREQ(a.GetText(), b.GetText()) << label << ", " << step;
    EXPECT_EQ(a.GetCapacity(), b.GetCapacity()) << label << ", " << step;
    EXPECT_EQ(a.GetStep(), b.GetStep()) << label << ", " << step;
  };
  expectSame("as assigned");
  a.AppendChar('+');
  b.AppendChar('+');
  expectSame("a character appended");
  // Thirteen characters and the terminator need 14 bytes: a capacity of 10 must grow, while 25 or
  // 30 already holds them.
  a.Assign("0123456789012");
  b.Assign("0123456789012");
  expectSame("a longer text assigned");
  // The text now needs 54 bytes, more than the starting capacity of any case, so a and b both have
  // to grow by their own step.
  a.Append(forty.c_str());
  b.Append(forty.c_str());
  expectSame("forty characters appended");
  a.Insert(3, "inserted");
  b.Insert(3, "inserted");
  expectSame("inserted");
  a.Format("%s|%d", forty.c_str(), -5);
  b.Format("%s|%d", forty.c_str(), -5);
  expectSame("formatted");
}

// A copy into an existing string takes the other's capacity and step whatever buffer the
// string had, and grows afterwards exactly as a fresh copy does.
TEST(CStr, AssignmentReusesTheBufferWithoutChangingTheResult) {
  const std::string twentySix = "abcdefghijklmnopqrstuvwxyz";
  // Capacity and step are both 25, unlike the strings built from text, so a copy that kept its own
  // step of 10 would show up in the growth checks.
  CStr wide(uint16_t{25});
  wide.Append("wide");
  const struct {
    const char* label;
    const char* before;
    CStr source;
    // Whether the target's old buffer must survive the assignment: true where the source's
    // capacity is no larger than the one the target started with.
    bool sameBuffer;
  } cases[] = {
      {"shorter", twentySix.c_str(), CStr("xy"), true},
      {"same capacity", "abc", CStr("123456"), true},
      {"equal text", "abc", CStr("abc"), true},
      {"empty", "abc", CStr(""), true},
      {"longer capacity", "abc", wide, false},
      {"longer text", "abc", CStr(twentySix.c_str()), false},
  };
  for (const auto& c : cases) {
    CStr target(c.before);
    // Kept only to compare addresses. The assignment may release this buffer, so it must not be
    // read through afterwards.
    const char* buffer = target.GetText();
    target = c.source;
    EXPECT_EQ(target.GetText() == buffer, c.sameBuffer) << c.label;
    EXPECT_EQ(target.GetLength(), c.source.GetLength()) << c.label;
    // Copied from the same source as the reference: a reused buffer must not make the target grow
    // differently from a new string.
    CStr fresh(c.source);
    ExpectSameGrowth(target, fresh, c.label);
  }

  // A buffer kept from a long text serves later copies of any capacity up to its size.
  CStr kept(twentySix.c_str());
  const char* buffer = kept.GetText();
  // The capacity drops to 10 while the buffer made for 26 characters, with its capacity of 30,
  // stays. That is why the 25 of the next assignment fits without a new buffer.
  kept = CStr("a");
  EXPECT_EQ(kept.GetCapacity(), 10);
  kept = wide;
  EXPECT_EQ(kept.GetText(), buffer);
  EXPECT_EQ(kept.GetCapacity(), 25);
  EXPECT_EQ(kept.GetStep(), 25);
  EXPECT_STREQ(kept.GetText(), "wide");
  CStr fresh(wide);
  ExpectSameGrowth(kept, fresh, "kept buffer");
}

// Assign accepts an exact fit, unlike the constructor and Reserve. Nine characters and the
// terminator fill the capacity of 10 and stay there, ten characters need 11 bytes and move to 20,
// and twenty-five need 26 and move to 30.
TEST(CStr, AssignCharsReusesTheBufferWhileTheTextFits) {
  const struct {
    const char* text;
    uint16_t capacity;
    bool sameBuffer;
  } cases[] = {
      {"xy", 10, true},
      {"123456789", 10, true},
      {"1234567890", 20, false},
      {"1234567890123456789012345", 30, false},
  };
  for (const auto& c : cases) {
    CStr s("abcdef");
    const char* buffer = s.GetText();
    s.Assign(c.text);
    EXPECT_STREQ(s.GetText(), c.text);
    EXPECT_EQ(s.GetCapacity(), c.capacity) << c.text;
    EXPECT_EQ(s.GetText() == buffer, c.sameBuffer) << c.text;
  }
  // Grown from the capacity it was given, in the buffer a longer text left.
  CStr s(std::string(35, 'z').c_str());
  const char* buffer = s.GetText();
  // Leaves a capacity of 10 in a buffer made for 40. The next Assign needs 13 bytes, so the
  // capacity steps to 20 but no new buffer is needed.
  s = CStr("a");
  s.Assign("123456789012");
  EXPECT_EQ(s.GetCapacity(), 20);
  EXPECT_EQ(s.GetText(), buffer);
  EXPECT_STREQ(s.GetText(), "123456789012");
}

// Source and destination are the same memory here, so Assign must neither release nor overwrite
// the text before it has read it, even when the source starts inside the buffer.
TEST(CStr, OwnTextAssignedToItself) {
  CStr s("abcdefgh");
  s.Assign(s.GetText());
  EXPECT_STREQ(s.GetText(), "abcdefgh");
  s.Assign(s.GetText() + 3);
  EXPECT_STREQ(s.GetText(), "defgh");
  EXPECT_EQ(s.GetLength(), 5);
  s.AssignStr(s);
  EXPECT_STREQ(s.GetText(), "defgh");
  // The same in a buffer larger than the capacity it now has.
  CStr kept(std::string(35, 'q').c_str());
  kept = CStr("0123456");
  kept.Assign(kept.GetText() + 4);
  EXPECT_STREQ(kept.GetText(), "456");
  EXPECT_EQ(kept.GetCapacity(), 10);
}

TEST(CStr, SwapExchangesTextCapacityAndStep) {
  CStr a(uint16_t{25});
  a.Append("first");
  CStr b("second");
  // Swap has to exchange the buffers themselves, so this address must turn up in b afterwards.
  const char* aText = a.GetText();
  a.Swap(b);
  EXPECT_STREQ(a.GetText(), "second");
  EXPECT_EQ(a.GetCapacity(), 10);
  EXPECT_EQ(a.GetStep(), 10);
  EXPECT_STREQ(b.GetText(), "first");
  EXPECT_EQ(b.GetText(), aText);
  EXPECT_EQ(b.GetCapacity(), 25);
  EXPECT_EQ(b.GetStep(), 25);
  // Five characters, thirty more and the terminator need 36 bytes; 50 is two steps of 25, so the
  // step moved along with the text.
  b.Append(std::string(30, 'x').c_str());
  EXPECT_EQ(b.GetCapacity(), 50);
}

// The direct number text grows the string exactly as Format("%ld") does, from any state.
TEST(CStr, FormatNumberGrowsAsFormatDoes) {
  // The rows sit around the points where the capacity has to change. Nine digits and the
  // terminator fill 10 exactly, ten digits do not fit, and with steps of 4 the six characters of
  // -12345 need 7 bytes.
  const struct {
    const char* before;
    uint16_t step;
    int32_t n;
  } cases[] = {
      {"0", 10, INT32_MIN},                // 11 characters in a capacity of 10
      {"0", 10, 999999999},                // 9 fit
      {"0", 10, 1000000000},               // 10 do not
      {"012345678901234", 10, INT32_MIN},  // the capacity of 20 holds it
      {"", 4, -12345},                     // steps of 4
      {"", 4, 7},
  };
  for (const auto& c : cases) {
    CStr direct(c.step);
    direct.Assign(c.before);
    CStr formatted(c.step);
    formatted.Assign(c.before);
    direct.FormatNumber(c.n);
    formatted.Format("%ld", c.n);
    EXPECT_STREQ(direct.GetText(), formatted.GetText()) << c.n;
    EXPECT_EQ(direct.GetCapacity(), formatted.GetCapacity()) << c.before << " " << c.n;
  }
}

// Reads outside the text give 0 and writes there are ignored. Index 3 holds the terminator, and
// overwriting it would leave the text without an end.
TEST(CStr, AccessOutOfRange) {
  CStr s("abc");
  EXPECT_EQ(s.GetAt(-1), 0);
  EXPECT_EQ(s.GetAt(3), 0);
  s.SetAt(3, 'x');
  s.SetAt(-1, 'x');
  s.SetAt(1, 'B');
  EXPECT_STREQ(s.GetText(), "aBc");
}

// A position past the end means the end, a negative one cancels the insertion, and so does a null
// text. InsertChar follows the same position rules.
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

// The count is cut at the end of the text: 10 from position 4 removes only "ef". A start at the
// length or below zero removes nothing.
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
  // Matching goes from left to right and resumes after the replaced part, so the new "b" and the
  // last "a" are not joined to another match.
  EXPECT_EQ(s.Replace("aa", "b"), 1);
  EXPECT_STREQ(s.GetText(), "ba");

  // Unlike ReplaceText, a null new text changes nothing here.
  CStr unchanged("abab");
  EXPECT_EQ(unchanged.Replace("a", nullptr), 0);
  EXPECT_EQ(unchanged.Replace(nullptr, "x"), 0);
  EXPECT_STREQ(unchanged.GetText(), "abab");

  CStr longer("a-b-c-d-e-f");
  // Each of the five replacements adds 3 characters, taking 11 to 26 and past the initial capacity
  // of 20, so the string must grow as well.
  EXPECT_EQ(longer.Replace("-", "<==>"), 5);
  EXPECT_STREQ(longer.GetText(), "a<==>b<==>c<==>d<==>e<==>f");

  CStr noCase("aAb");
  EXPECT_EQ(noCase.ReplaceNoCase("A", "xy"), 2);
  EXPECT_STREQ(noCase.GetText(), "xyxyb");

  CStr number("x%Ny");
  // The placeholder is searched without regard to case, so "%n" finds "%N". It is plain text here,
  // not a printf conversion.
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
  // Format keeps at most 4999 characters and AppendFormat adds at most 999, in both cases well
  // below what the string itself could hold.
  EXPECT_EQ(formatted.GetLength(), 4999);
  CStr appended("ab");
  appended.AppendFormat("%s", longText.c_str());
  EXPECT_EQ(appended.GetLength(), 2 + 999);
}

TEST(CStr, OwnTextAsArgument) {
  CStr s("abcdefgh");
  // Doubling the text needs 17 bytes and the capacity is 10, so the buffer has to grow while the
  // argument still points into the old one.
  s.Append(s.GetText());
  EXPECT_STREQ(s.GetText(), "abcdefghabcdefgh");
  // The argument is the final "gh" of the string itself. Opening a gap of two at index 1 moves it
  // from index 14 to 16, so reading index 14 after the shift would insert "ef" instead.
  s.Insert(1, s.GetText() + 14);
  EXPECT_STREQ(s.GetText(), "aghbcdefghabcdefgh");
  s.Format("<%s>", s.GetText());
  EXPECT_STREQ(s.GetText(), "<aghbcdefghabcdefgh>");
}

TEST(CStr, LeftAndRight) {
  CStr s("hello");
  EXPECT_STREQ(s.Left(2).GetText(), "he");
  EXPECT_STREQ(s.Right(2).GetText(), "lo");
  // A count above the length gives the whole text.
  EXPECT_STREQ(s.Right(9).GetText(), "hello");
  EXPECT_EQ(s.Left(2).GetCapacity(), 10);
}

// A null argument sorts before the string, counts as different and is never found. None of these
// calls may read through it.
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
