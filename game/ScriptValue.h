#pragma once

#include <cstdint>

#include "core/Str.h"

class CByteStream;

// The one value type of the script language: a text and a 32-bit integer at once, with a
// flag telling which was assigned. Integer values keep the text "%ld" of the integer;
// string values keep the integer parsed from the text. Operators take the string or the
// integer behaviour from the left operand's flag alone.
class CScriptValue {
 public:
  // The integer 0.
  CScriptValue();

  // New values, as commands hand results to the interpreter; the caller owns them.
  static CScriptValue* ConstructInt(int32_t n);
  // A null text gives the empty string.
  static CScriptValue* ConstructString(const char* text);

  void SetInt(int32_t n);
  // "\g" becomes a tab; the integer is parsed from the text as given.
  void SetString(const char* text);
  void Copy(const CScriptValue& other);
  // As Copy, for an other that is discarded next: its text is taken over, not copied,
  // and the other is left holding some value.
  void Take(CScriptValue& other);
  const char* GetText() const { return m_text.GetText(); }
  int32_t GetInt() const { return m_int; }
  bool IsString() const { return m_isString != 0; }

  // A flag byte, then the text (string) or an aligned 32-bit integer; reading derives
  // the other form. A flag other than 0 or 1 is damage and sets the stream's error.
  void Serialize(CByteStream* stream, int32_t writing);

  // Joins a literal that directly follows this one in a script.
  void AppendLiteral(const char* text);

  // Comparisons and logic: 1 or 0.
  int32_t Equal(const CScriptValue& right) const;
  int32_t NotEqual(const CScriptValue& right) const;
  int32_t Less(const CScriptValue& right) const;
  int32_t LessOrEqual(const CScriptValue& right) const;
  int32_t Greater(const CScriptValue& right) const;
  int32_t GreaterOrEqual(const CScriptValue& right) const;
  int32_t And(const CScriptValue& right) const;
  int32_t Or(const CScriptValue& right) const;

  // In place. Add joins texts when this is a string; the others always leave an integer.
  void Add(const CScriptValue& right);
  void Subtract(const CScriptValue& right);
  void Multiply(const CScriptValue& right);
  // By zero, and the most negative integer by -1, the integer stays as it is.
  void Divide(const CScriptValue& right);
  void Modulo(const CScriptValue& right);
  void BitAnd(const CScriptValue& right);
  void BitOr(const CScriptValue& right);
  void Not();
  void Increment();
  void Decrement();

 private:
  // The three-way comparison of the operator table: texts without case when this is a
  // string, else signed integers.
  int32_t CompareWith(const CScriptValue& right) const;
  // After the text changed: integer parsed, then "\g" replaced.
  void TextChanged();

  CStr m_text;
  int32_t m_int;
  uint8_t m_isString;
};
