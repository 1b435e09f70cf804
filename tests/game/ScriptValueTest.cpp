/*
 * Checks the script value, which holds a text, an integer and a flag saying which of the two it
 * was given. The helpers build values and compare all three parts, since an operation that changes
 * one half must bring the other into line. The tests go through assignment, copying, comparison,
 * arithmetic, literal joining and the byte form. In comparisons and addition the left operand's
 * flag decides whether text or integer rules apply.
 */
#include "game/ScriptValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "support/TestGame.h"

namespace {

CScriptValue Int(int32_t n) {
  CScriptValue value;
  value.SetInt(n);
  return value;
}

CScriptValue Str(const char* text) {
  CScriptValue value;
  value.SetString(text);
  return value;
}

void ExpectInt(const CScriptValue& value, int32_t n, const char* text) {
  EXPECT_FALSE(value.IsString());
  EXPECT_EQ(value.GetInt(), n);
  EXPECT_STREQ(value.GetText(), text);
}

void ExpectString(const CScriptValue& value, const char* text, int32_t n) {
  EXPECT_TRUE(value.IsString());
  EXPECT_STREQ(value.GetText(), text);
  EXPECT_EQ(value.GetInt(), n);
}

// The integer of a string is its leading number: "  -7x" skips the blanks, reads -7 and stops at
// x. Text without a number gives 0.
TEST(ScriptValue, KeepsTextAndIntegerTogether) {
  ExpectInt(CScriptValue(), 0, "0");
  ExpectInt(Int(-42), -42, "-42");
  ExpectInt(Int(INT32_MIN), INT32_MIN, "-2147483648");
  ExpectString(Str("12"), "12", 12);
  ExpectString(Str("  -7x"), "  -7x", -7);
  ExpectString(Str("abc"), "abc", 0);
  ExpectString(Str(nullptr), "", 0);
  // "\g" is a tab; the integer comes from the text as given.
  ExpectString(Str("a\\gb"), "a\tb", 0);
  ExpectString(Str("5\\g"), "5\t", 5);

  CScriptValue* made = CScriptValue::ConstructInt(17);
  ExpectInt(*made, 17, "17");
  delete made;
  made = CScriptValue::ConstructString(nullptr);
  ExpectString(*made, "", 0);
  delete made;

  CScriptValue copy;
  copy.Copy(Str("x\\gy"));
  ExpectString(copy, "x\ty", 0);
}

// The integer's text is written directly; it must be what the engine's printf gives.
TEST(ScriptValue, IntegerTextEqualsTheFormattedText) {
  std::vector<int32_t> values = {0, 1, -1, INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN + 1};
  // Tests around each power of ten, where the number of digits changes, such as 999, 1000 and
  // 1001. The counter has 64 bits because its last step reaches 10000000000, which would overflow
  // 32.
  for (int64_t power = 10; power <= 1000000000; power *= 10) {
    for (int64_t n : {power - 1, power, power + 1}) {
      values.push_back(static_cast<int32_t>(n));
      values.push_back(static_cast<int32_t>(-n));
    }
  }
  // Starts with a longer text so that characters left over from it would show up.
  CScriptValue reused = Str("a text longer than any number");
  for (int32_t n : values) {
    CStr formatted;
    formatted.Format("%ld", n);
    ExpectInt(Int(n), n, formatted.GetText());
    reused.SetInt(n);
    ExpectInt(reused, n, formatted.GetText());
  }
}

TEST(ScriptValue, TakeLeavesWhatCopyLeaves) {
  const CScriptValue sources[] = {Int(INT32_MIN), Str("a\\gb"), Str(""), Int(12)};
  for (const CScriptValue& source : sources) {
    CScriptValue copied = Str("something else");
    copied.Copy(source);
    CScriptValue taken = Str("something else");
    CScriptValue given = source;
    taken.Take(given);
    EXPECT_EQ(taken.IsString(), copied.IsString()) << copied.GetText();
    EXPECT_STREQ(taken.GetText(), copied.GetText());
    EXPECT_EQ(taken.GetInt(), copied.GetInt()) << copied.GetText();
  }
  CScriptValue self = Str("kept");
  self.Take(self);
  ExpectString(self, "kept", 0);
}

// The left operand's flag alone chooses the rule.
TEST(ScriptValue, ComparisonsFollowTheLeftOperand) {
  // "007" against 7 compares the texts, and the character 0 sorts before 7, so it is less; with
  // the operands swapped both integers are 7 and they are equal. Texts compare without regard to
  // letter case.
  struct Case {
    CScriptValue left;
    CScriptValue right;
    int32_t equal, less, greater;
  };
  const Case cases[] = {
      {Str("007"), Int(7), 0, 1, 0},  // texts "007" and "7"
      {Int(7), Str("007"), 1, 0, 0},  // integers 7 and 7
      {Str("abc"), Str("ABC"), 1, 0, 0},
      {Str("abc"), Str("abd"), 0, 1, 0},
      {Int(-1), Int(1), 0, 1, 0},
      {Int(3), Int(-3), 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left.GetText()) + " vs " + c.right.GetText());
    EXPECT_EQ(c.left.Equal(c.right), c.equal);
    EXPECT_EQ(c.left.NotEqual(c.right), 1 - c.equal);
    EXPECT_EQ(c.left.Less(c.right), c.less);
    EXPECT_EQ(c.left.LessOrEqual(c.right), c.less | c.equal);
    EXPECT_EQ(c.left.Greater(c.right), c.greater);
    EXPECT_EQ(c.left.GreaterOrEqual(c.right), c.greater | c.equal);
  }
  // The left operand also decides how both sides are tested: a string looks for non-empty text, an
  // integer for a non-zero integer.
  EXPECT_EQ(Str("a").And(Str("")), 0);
  EXPECT_EQ(Str("a").And(Int(0)), 1);  // the text "0" is not empty
  EXPECT_EQ(Int(2).And(Str("x")), 0);  // the string's integer is 0
  EXPECT_EQ(Str("").Or(Str("b")), 1);
  EXPECT_EQ(Str("").Or(Str("")), 0);
  EXPECT_EQ(Int(0).Or(Int(0)), 0);
  EXPECT_EQ(Int(0).Or(Str("4")), 1);
}

TEST(ScriptValue, ArithmeticLeavesIntegersExceptStringAddition) {
  CScriptValue v = Str("5");
  v.Add(Int(3));
  ExpectString(v, "53", 53);
  v = Int(5);
  v.Add(Str("3"));
  ExpectInt(v, 8, "8");
  v = Str("5");
  v.Subtract(Int(3));
  ExpectInt(v, 2, "2");
  v = Str("a\\");
  v.Add(Str("g"));  // the joined text is replaced again
  ExpectString(v, "a\t", 0);
  v = Int(INT32_MAX);
  v.Add(Int(1));
  ExpectInt(v, INT32_MIN, "-2147483648");
  // The product 0x100010000 needs 33 bits; the low 32 bits, 0x10000, remain.
  v = Int(0x10000);
  v.Multiply(Int(0x10001));
  ExpectInt(v, 0x10000, "65536");
  // Division truncates towards zero, so -7 / 2 is -3, and the remainder takes the sign of the left
  // side: -3 * 2 - 1 = -7.
  v = Int(-7);
  v.Divide(Int(2));
  ExpectInt(v, -3, "-3");
  v = Int(-7);
  v.Modulo(Int(2));
  ExpectInt(v, -1, "-1");
  v = Int(12);
  v.BitAnd(Int(10));
  ExpectInt(v, 8, "8");
  v = Int(12);
  v.BitOr(Int(3));
  ExpectInt(v, 15, "15");
  // Not looks at the integer, so the text "0" gives 1, although And treats the same text as true.
  v = Str("0");
  v.Not();
  ExpectInt(v, 1, "1");
  v.Not();
  ExpectInt(v, 0, "0");
  v = Str("9");
  v.Increment();
  ExpectInt(v, 10, "10");
  v.Decrement();
  v.Decrement();
  ExpectInt(v, 8, "8");
}

// Covers division by 0 and INT32_MIN / -1, whose result 2147483648 does not fit in 32 bits. 7 / -1
// is well defined and so is left out.
TEST(ScriptValue, UndefinedDivisionsLeaveTheIntegerAsItIs) {
  for (int32_t left : {7, INT32_MIN}) {
    for (int32_t right : {0, -1}) {
      if (right == -1 && left != INT32_MIN) continue;
      CScriptValue v = Int(left);
      v.Divide(Int(right));
      EXPECT_EQ(v.GetInt(), left);
      v = Int(left);
      v.Modulo(Int(right));
      EXPECT_EQ(v.GetInt(), left);
    }
  }
}

TEST(ScriptValue, AdjacentLiteralsJoin) {
  CScriptValue v = Str("ab");
  v.AppendLiteral("c\\gd");
  ExpectString(v, "abc\td", 0);
  v = Str("1");
  v.AppendLiteral("2");
  ExpectString(v, "12", 12);
  // An integer adds the 16-bit value of the literal; its text follows the sum.
  v = Int(5);
  // 40000 becomes 40000 - 65536 = -25536 in 16 bits, and adding it to 5 gives -25531.
  v.AppendLiteral("40000");
  ExpectInt(v, 5 + (40000 - 65536), "-25531");
}

// Only the half named by the flag is stored, and reading derives the other. The integer 7 takes a
// flag byte, three padding bytes and four bytes with the lowest first; the string starts at offset
// 8 and ends with a zero byte.
TEST(ScriptValue, SerialisedFormDerivesTheMissingHalf) {
  uint8_t buffer[32];
  CByteStream stream(nullptr);
  stream.AttachForWrite(buffer, sizeof buffer);
  CScriptValue seven = Int(7);
  CScriptValue text = Str("ab");
  stream.ScriptValue(&seven);  // flag, padding to 4, the integer
  stream.ScriptValue(&text);   // flag, the text
  EXPECT_EQ(ToHex(buffer, stream.GetPosition()), "00 00 00 00 07 00 00 00 01 61 62 00");

  struct Case {
    const char* hex;
    bool isString;
    const char* text;
    int32_t n;
  };
  const Case cases[] = {
      {"00 00 00 00 f9 ff ff ff", false, "-7", -7},
      {"01 31 32 00", true, "12", 12},
      {"01 00", true, "", 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = HexBytes(c.hex);
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Starts as a string with text, so a part that reading fails to replace would show.
    CScriptValue value = Str("old");
    stream.ScriptValue(&value);
    EXPECT_FALSE(stream.HasError()) << c.hex;
    EXPECT_EQ(value.IsString(), c.isString) << c.hex;
    EXPECT_STREQ(value.GetText(), c.text) << c.hex;
    EXPECT_EQ(value.GetInt(), c.n) << c.hex;
  }
  // Three broken forms: a flag that is neither 0 nor 1, an integer cut after two bytes, and a text
  // without its closing zero.
  for (const char* hex : {"02 61 00", "00 00 00 00 07 00", "01 61"}) {
    std::vector<uint8_t> bytes = HexBytes(hex);
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    CScriptValue value;
    stream.ScriptValue(&value);
    EXPECT_TRUE(stream.HasError()) << hex;
  }
}

}  // namespace
