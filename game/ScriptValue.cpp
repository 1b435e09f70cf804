/*
 * Implements the script language's values, each held as a text and an integer together.
 * Assignments set both forms at once: SetInt formats the text from the number, and TextChanged
 * parses the number from the text. The operators can therefore read whichever form they need from
 * either operand without converting it. Arithmetic ends in SetInt, which also clears the string
 * flag.
 */
#include "game/ScriptValue.h"

#include "core/ByteStream.h"
#include "core/Text.h"

namespace {

// Brings a result of unsigned arithmetic back to signed. Signed overflow is undefined in C++,
// whereas this wraps: 2147483647 + 1 gives -2147483648.
int32_t Wrap(uint32_t value) { return static_cast<int32_t>(value); }

}  // namespace

CScriptValue::CScriptValue() : m_int(0), m_isString(0) { m_text.Assign("0"); }

CScriptValue* CScriptValue::ConstructInt(int32_t n) {
  CScriptValue* value = new CScriptValue;
  value->SetInt(n);
  return value;
}

CScriptValue* CScriptValue::ConstructString(const char* text) {
  CScriptValue* value = new CScriptValue;
  value->SetString(text);
  return value;
}

void CScriptValue::SetInt(int32_t n) {
  m_int = n;
  m_isString = 0;
  m_text.FormatNumber(n);
}

void CScriptValue::TextChanged() {
  m_int = ParseInt(m_text.GetText());
  m_text.Replace("\\g", "\t");
}

void CScriptValue::SetString(const char* text) {
  m_isString = 1;
  m_text.Assign(text ? text : "");
  TextChanged();
}

void CScriptValue::Copy(const CScriptValue& other) {
  if (&other == this) return;
  m_text.AssignStr(other.m_text);
  m_int = other.m_int;
  m_isString = other.m_isString;
}

void CScriptValue::Take(CScriptValue& other) {
  if (&other == this) return;
  // A text whose buffer could never be had is copied as Copy does, to the empty text.
  if (other.m_text.GetText()) {
    // The swap leaves the other with this value's old text beside its own integer and flag, so its
    // two forms may disagree until it is assigned again.
    m_text.Swap(other.m_text);
  } else {
    m_text.AssignStr(other.m_text);
  }
  m_int = other.m_int;
  m_isString = other.m_isString;
}

void CScriptValue::Serialize(CByteStream* stream, int32_t writing) {
  // Reading goes through a local, so a damaged byte does not reach m_isString.
  uint8_t flag = m_isString;
  stream->U8(&flag);
  if (writing) {
    if (flag) {
      stream->Str(&m_text);
    } else {
      stream->U32(&m_int);
    }
    return;
  }
  if (flag > 1) {
    stream->SetError();
    // The value becomes a consistent integer 0 as well, for a caller that reads it in spite of the
    // error.
    SetInt(0);
  } else if (flag) {
    stream->Str(&m_text);
    m_isString = 1;
    m_int = ParseInt(m_text.GetText());
  } else {
    int32_t n = 0;
    stream->U32(&n);
    SetInt(n);
  }
}

// A string is extended by the literal, but an integer has the literal's number added: 5 followed
// by "3" gives 8, not 53.
void CScriptValue::AppendLiteral(const char* text) {
  if (m_isString) {
    m_text.Append(text);
    TextChanged();
    return;
  }
  // The text follows the sum, so the value stays one integer in both forms.
  SetInt(Wrap(static_cast<uint32_t>(m_int) + static_cast<uint32_t>(int32_t{ParseShort(text)})));
}

int32_t CScriptValue::CompareWith(const CScriptValue& right) const {
  // The right operand's flag is not consulted, so the string "10" equals the integer 10 through
  // its text "10".
  if (m_isString) return m_text.CompareNoCase(right.m_text.GetText());
  return m_int < right.m_int ? -1 : (m_int > right.m_int ? 1 : 0);
}

int32_t CScriptValue::Equal(const CScriptValue& right) const { return CompareWith(right) == 0; }

int32_t CScriptValue::NotEqual(const CScriptValue& right) const { return CompareWith(right) != 0; }

int32_t CScriptValue::Less(const CScriptValue& right) const { return CompareWith(right) < 0; }

int32_t CScriptValue::LessOrEqual(const CScriptValue& right) const { return CompareWith(right) <= 0; }

int32_t CScriptValue::Greater(const CScriptValue& right) const { return CompareWith(right) > 0; }

int32_t CScriptValue::GreaterOrEqual(const CScriptValue& right) const { return CompareWith(right) >= 0; }

int32_t CScriptValue::And(const CScriptValue& right) const {
  // A string is true when its text is not empty, so the string "0" counts as true while the
  // integer 0 counts as false.
  if (m_isString) return !m_text.IsEmpty() && !right.m_text.IsEmpty();
  return m_int != 0 && right.m_int != 0;
}

int32_t CScriptValue::Or(const CScriptValue& right) const {
  if (m_isString) return !m_text.IsEmpty() || !right.m_text.IsEmpty();
  return m_int != 0 || right.m_int != 0;
}

void CScriptValue::Add(const CScriptValue& right) {
  if (m_isString) {
    m_text.Append(right.m_text.GetText());
    // Keeps the integer in step: the string "1" plus the integer 2 gives the text "12" and the
    // integer 12.
    TextChanged();
    return;
  }
  SetInt(Wrap(static_cast<uint32_t>(m_int) + static_cast<uint32_t>(right.m_int)));
}

void CScriptValue::Subtract(const CScriptValue& right) {
  SetInt(Wrap(static_cast<uint32_t>(m_int) - static_cast<uint32_t>(right.m_int)));
}

void CScriptValue::Multiply(const CScriptValue& right) {
  SetInt(Wrap(static_cast<uint32_t>(m_int) * static_cast<uint32_t>(right.m_int)));
}

void CScriptValue::Divide(const CScriptValue& right) {
  // Both excluded cases are undefined in C++; INT32_MIN / -1 would need 2147483648. SetInt still
  // runs then, so a string becomes an integer all the same.
  bool defined = right.m_int != 0 && !(m_int == INT32_MIN && right.m_int == -1);
  SetInt(defined ? m_int / right.m_int : m_int);
}

void CScriptValue::Modulo(const CScriptValue& right) {
  bool defined = right.m_int != 0 && !(m_int == INT32_MIN && right.m_int == -1);
  // The remainder takes the sign of the left operand: -7 modulo 3 gives -1.
  SetInt(defined ? m_int % right.m_int : m_int);
}

void CScriptValue::BitAnd(const CScriptValue& right) { SetInt(m_int & right.m_int); }

void CScriptValue::BitOr(const CScriptValue& right) { SetInt(m_int | right.m_int); }

// Tests the integer even for a string, unlike And and Or, which test a string by its text.
void CScriptValue::Not() { SetInt(m_int == 0 ? 1 : 0); }

void CScriptValue::Increment() { SetInt(Wrap(static_cast<uint32_t>(m_int) + 1u)); }

void CScriptValue::Decrement() { SetInt(Wrap(static_cast<uint32_t>(m_int) - 1u)); }
