/*
 * Turns script text into a token blob in one pass, line by line. Each line first gets a marker
 * with its number; then the first character of each piece decides which method reads it, and that
 * method appends the tokens and moves the shared position past what it read. Names and texts are
 * gathered in a string table that is written after the end token, and its offset is then patched
 * into the header. The first error stops the work, and the caller gets an empty blob and a message
 * with the line number.
 */
#include "tools/ScriptAssembler.h"

#include <cstdio>

#include "game/ScriptCommands.h"
#include "game/ScriptInterpreter.h"

namespace {

// The table's offset is stored in 16 bits, so a larger blob could not be addressed.
constexpr size_t kMaxBlob = 65535;
// String indexes are signed 16-bit.
constexpr size_t kMaxStrings = 32767;

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code that reads the value back unchanged in the fewest bytes.
uint8_t NarrowestCode(int32_t value) {
  // The reader extends the sign, so 200 needs 16 bits: as the single byte 0xC8 it would come back
  // as -56.
  if (value >= -128 && value <= 127) return kTokenInt8;
  if (value >= -32768 && value <= 32767) return kTokenInt16;
  return kTokenInt32;
}

// Holds the state of a single run. Assemble does not reset the strings or the line counter, so
// each script needs a new object.
class CAssembler {
 public:
  bool Assemble(const std::string& source);
  std::vector<uint8_t> m_blob;
  std::string m_error;

 private:
  bool AssembleLine(const std::string& text);
  bool Number(const std::string& text, size_t* at);
  bool Name(const std::string& text, size_t* at);
  bool Quoted(const std::string& text, size_t* at, char quote);
  bool Symbol(const std::string& text, size_t* at);

  void Byte(uint32_t value) { m_blob.push_back(static_cast<uint8_t>(value)); }
  void Word(uint32_t value) {
    Byte(value);
    Byte(value >> 8);
  }
  // Alignment counts from the start of the blob, with the 4 header bytes included.
  void AlignTo(size_t n) {
    while (m_blob.size() % n) Byte(0);
  }
  bool StringToken(uint8_t code, const std::string& text);
  // Returns false so that callers can record the error and leave in one statement.
  bool Fail(const std::string& what) {
    m_error = "line " + std::to_string(m_line) + ": " + what;
    return false;
  }

  std::vector<std::string> m_strings;
  int m_line = 0;
};

bool CAssembler::Assemble(const std::string& source) {
  // Bytes 2 and 3 of the header receive the table's offset at the end, low byte first; bytes 0 and
  // 1 stay 0.
  m_blob.assign(4, 0);
  size_t start = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    // Counted before the line is read, so that both the marker and an error message number lines
    // from 1.
    ++m_line;
    Byte(kTokenLine);
    AlignTo(2);
    Word(0);
    Word(static_cast<uint32_t>(m_line));
    if (!AssembleLine(source.substr(start, end - start))) return false;
    start = end + 1;
  }
  Byte(kTokenEnd);
  AlignTo(2);
  // An empty source has its end byte at offset 4 and a padding byte at 5, so the table starts at 6
  // with a count of 0.
  size_t table = m_blob.size();
  Word(static_cast<uint32_t>(m_strings.size()));
  for (const std::string& text : m_strings) {
    m_blob.insert(m_blob.end(), text.begin(), text.end());
    Byte(0);
  }
  if (table > kMaxBlob || m_blob.size() > kMaxBlob) return Fail("the blob passes 65535 bytes");
  m_blob[2] = static_cast<uint8_t>(table);
  m_blob[3] = static_cast<uint8_t>(table >> 8);
  return true;
}

bool CAssembler::AssembleLine(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    char c = text[at];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++at;
    } else if (text.compare(at, 2, "//") == 0) {
      return true;
    } else if (c == '\\') {
      int high = at + 3 < text.size() && text[at + 1] == 'x' ? HexDigit(text[at + 2]) : -1;
      int low = high >= 0 ? HexDigit(text[at + 3]) : -1;
      if (low < 0) return Fail("a raw byte is \\x and two hexadecimal digits");
      Byte(static_cast<uint32_t>(high * 16 + low));
      at += 4;
    } else if (c == '"' || c == '\'') {
      if (!Quoted(text, &at, c)) return false;
    } else if (c >= '0' && c <= '9') {
      if (!Number(text, &at)) return false;
    } else if (IsNameStart(c)) {
      if (!Name(text, &at)) return false;
    } else if (!Symbol(text, &at)) {
      return false;
    }
  }
  return true;
}

bool CAssembler::StringToken(uint8_t code, const std::string& text) {
  // The search ignores the token code, so a variable door, an object name 'door' and a string
  // "door" share one index.
  size_t index = 0;
  while (index < m_strings.size() && m_strings[index] != text) ++index;
  if (index == m_strings.size()) {
    if (index >= kMaxStrings) return Fail("more than 32767 strings");
    m_strings.push_back(text);
  }
  Byte(code);
  AlignTo(2);
  Word(static_cast<uint32_t>(index));
  return true;
}

bool CAssembler::Number(const std::string& text, size_t* at) {
  size_t i = *at;
  uint64_t value = 0;
  bool hex = text.compare(i, 2, "0x") == 0 || text.compare(i, 2, "0X") == 0;
  if (hex) i += 2;
  size_t digits = i;
  for (; i < text.size(); ++i) {
    int digit = hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) break;
    value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    // Checked after each digit, so the 64-bit value cannot wrap however long the literal is.
    if (value > 0xFFFFFFFFu) return Fail("an integer literal passes 32 bits");
  }
  // Refuses "0x" without digits, and a literal that runs into a name, such as 12ab.
  if (i == digits || (i < text.size() && IsNameChar(text[i]))) return Fail("a malformed integer literal");
  int32_t bits = static_cast<int32_t>(static_cast<uint32_t>(value));
  // The width is chosen from the signed value: 4294967295 becomes -1 and fits in one byte, while
  // 65535 needs 32 bits.
  uint8_t code = NarrowestCode(bits);
  if (i < text.size() && text[i] == ':') {
    std::string chosen = text.substr(i + 1, 2);
    if (chosen != "30" && chosen != "31" && chosen != "32") return Fail("a literal's code is 30, 31 or 32");
    // Relies on the three integer codes being consecutive: the second digit of "31" adds 1 to the
    // first code.
    code = static_cast<uint8_t>(kTokenInt8 + (chosen[1] - '0'));
    i += 3;
  }
  Byte(code);
  uint32_t word = static_cast<uint32_t>(bits);
  if (code == kTokenInt8) {
    Byte(word);
  } else if (code == kTokenInt16) {
    AlignTo(2);
    Word(word);
  } else {
    AlignTo(4);
    Word(word);
    Word(word >> 16);
  }
  *at = i;
  return true;
}

bool CAssembler::Name(const std::string& text, size_t* at) {
  size_t end = *at;
  while (end < text.size() && IsNameChar(text[end])) ++end;
  std::string name = text.substr(*at, end - *at);
  *at = end;
  // Keywords come before commands and commands before names, so a keyword or command spelling
  // cannot be a variable. The dot is looked at last, so such a word stays what it is even before a
  // dot.
  for (const CScriptKeyword& row : kScriptKeywords) {
    if (row.kind == 1 && name == row.text) {
      Byte(row.code);
      return true;
    }
  }
  for (const CScriptCommandRow& row : kScriptCommands) {
    if (name == row.name) {
      Byte(row.id);
      return true;
    }
  }
  bool object = end < text.size() && text[end] == '.';
  return StringToken(object ? kTokenObjectName : kTokenVariable, name);
}

bool CAssembler::Quoted(const std::string& text, size_t* at, char quote) {
  std::string value;
  size_t i = *at + 1;
  for (; i < text.size() && text[i] != quote; ++i) {
    // Skipping the backslash takes the next character as text, so an escaped quote does not end
    // the string. Object names in single quotes have no escapes.
    if (quote == '"' && text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) ++i;
    value += text[i];
  }
  // Source is cut into lines beforehand, so a text cannot run on into the next line.
  if (i >= text.size()) return Fail("a text without its closing quote");
  *at = i + 1;
  return StringToken(quote == '"' ? kTokenString : kTokenObjectName, value);
}

bool CAssembler::Symbol(const std::string& text, size_t* at) {
  struct Punctuation {
    char c;
    uint8_t code;
  };
  static const Punctuation kPunctuation[] = {
      {';', kTokenSemicolon},  {',', kTokenComma},       {'.', kTokenSeparator}, {'{', kTokenOpenBrace},
      {'}', kTokenCloseBrace}, {'(', kTokenOpenParen}, {')', kTokenCloseParen},
  };
  for (const Punctuation& row : kPunctuation) {
    if (text[*at] == row.c) {
      Byte(row.code);
      ++*at;
      return true;
    }
  }
  // The longest operator that the text starts with.
  const CScriptKeyword* best = nullptr;
  for (const CScriptKeyword& row : kScriptKeywords) {
    // Taking the longest match keeps a two-character operator from being read as a shorter one
    // that starts it, whatever the order of the table.
    if (row.kind == 2 && text.compare(*at, row.length, row.text) == 0 && (!best || row.length > best->length)) {
      best = &row;
    }
  }
  if (!best) return Fail(std::string("an unknown character '") + text[*at] + "'");
  Byte(best->code);
  *at += best->length;
  return true;
}

}  // namespace

bool AssembleScript(const std::string& source, std::vector<uint8_t>* blob, std::string* error) {
  CAssembler assembler;
  bool ok = assembler.Assemble(source);
  // A partly built blob is never handed out. Either output pointer may be null.
  if (blob) *blob = ok ? assembler.m_blob : std::vector<uint8_t>();
  if (error) *error = assembler.m_error;
  return ok;
}

std::vector<uint8_t> AssembleScript(const std::string& source) {
  std::vector<uint8_t> blob;
  std::string error;
  if (!AssembleScript(source, &blob, &error)) std::fprintf(stderr, "script assembler: %s\n", error.c_str());
  return blob;
}
