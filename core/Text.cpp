/*
 * Byte loops over NUL-terminated texts: searching, comparing, copying, number conversion,
 * replacing and formatted output. Search, count and replace each have one shared body that takes
 * the matching rule as a function, so the exact and case-blind entry points just pick the rule.
 * Numbers are written last digit first and then reversed, and the formatter passes them on to a
 * bounded writer. Heap copies come from AllocateText. The formatter is told the size of its
 * destination; the copy, append and replace functions rely on the caller having made the room.
 */
#include "core/Text.h"

#include <new>

namespace {

// Fixes the sign whatever the platform's char is: byte 0xE9 counts as -23 and so sorts before 'a'.
inline int32_t SignedByte(char c) { return static_cast<int8_t>(c); }

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Needs no length check: where text ends first, its terminator differs from the next byte of sub
// and the loop stops there. An empty sub would match anywhere, so FindWith turns it away
// beforehand.
bool MatchesAt(const char* text, const char* sub) {
  for (; *sub; ++text, ++sub) {
    if (*text != *sub) return false;
  }
  return true;
}

bool MatchesAtNoCase(const char* text, const char* sub) {
  for (; *sub; ++text, ++sub) {
    if (LowerChar(*text) != LowerChar(*sub)) return false;
  }
  return true;
}

typedef bool (*MatchFunction)(const char* text, const char* sub);

int32_t FindWith(const char* text, const char* sub, MatchFunction matches) {
  // The -1 for an empty sub also ends the loops in CountWith and ReplaceWith, which would
  // otherwise match at 0 and never advance.
  if (!text || !sub || !*text || !*sub) return -1;
  for (int32_t i = 0; text[i]; ++i) {
    if (matches(text + i, sub)) return i;
  }
  return -1;
}

// Counts matches that don't overlap, since the search resumes behind each one: "aa" is found twice
// in "aaaa". ReplaceWith steps the same way, so its buffer size relies on this count.
int32_t CountWith(const char* text, const char* sub, MatchFunction matches) {
  if (!text || !sub) return 0;
  int32_t subLength = TextLength(sub);
  int32_t count = 0;
  for (int32_t at = FindWith(text, sub, matches); at >= 0;
       at = FindWith(text, sub, matches)) {
    ++count;
    text += at + subLength;
  }
  return count;
}

// Bytes compared after fold; the result is the difference of the bytes as written.
int32_t CompareWith(const char* a, const char* b, int32_t n, bool noCase) {
  if (!a) return 1;
  if (!b) return -1;
  // A negative n means no limit; the loop then ends at the first difference or the common
  // terminator.
  for (int32_t i = 0; n < 0 || i < n; ++i) {
    char ca = a[i];
    char cb = b[i];
    bool same = noCase ? LowerChar(ca) == LowerChar(cb) : ca == cb;
    // Folding decides only whether two bytes are the same, so 'a' against 'B' gives 97 - 66 = 31.
    if (!same) return SignedByte(ca) - SignedByte(cb);
    if (ca == 0) return 0;
  }
  return 0;
}

void ReplaceWith(char* buffer, const char* oldText, const char* newText, MatchFunction matches) {
  if (!buffer || !oldText) return;
  int32_t count = CountWith(buffer, oldText, matches);
  if (count == 0) return;
  int32_t oldLength = TextLength(oldText);
  int32_t newLength = TextLength(newText);
  // Replacing "-" by "::" in "a-b-c" needs 2 * (2 - 1) + 5 + 1 = 8 bytes. The product is taken in
  // 64 bits so that it can't overflow an int32_t.
  int64_t size = static_cast<int64_t>(count) * (newLength - oldLength) + TextLength(buffer) + 1;
  char* scratch = AllocateText(static_cast<uint32_t>(size));
  // Without memory the buffer keeps its old text.
  if (!scratch) return;
  char* out = scratch;
  const char* in = buffer;
  // Only the source is searched, never the output, so a new text that contains the old one is not
  // replaced again.
  for (int32_t at = FindWith(in, oldText, matches); at >= 0; at = FindWith(in, oldText, matches)) {
    for (int32_t i = 0; i < at; ++i) *out++ = in[i];
    for (int32_t i = 0; i < newLength; ++i) *out++ = newText[i];
    in += at + oldLength;
  }
  while (*in) *out++ = *in++;
  *out = 0;
  // Written back only once the whole source is read; a longer new text put in directly would
  // overwrite characters still to be searched.
  CopyText(buffer, scratch);
  FreeText(scratch);
}

// Parses in the unsigned type of the result's width, so overflow wraps as it always did.
template <typename Unsigned>
Unsigned ParseWrapping(const char* text) {
  if (!text) return 0;
  while (*text == ' ') ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  Unsigned value = 0;
  // The 10u keeps the arithmetic unsigned, and the cast cuts it to the width: as uint16_t, "40000"
  // stays 40000, which ParseShort returns as -25536.
  for (; IsDigit(*text); ++text) value = static_cast<Unsigned>(value * 10u + (*text - '0'));
  return negative ? static_cast<Unsigned>(0u - value) : value;
}

// Output of FormatTextV: keeps room for the terminator and drops what does not fit.
class CFormatOutput {
 public:
  CFormatOutput(char* destination, uint32_t size) : m_destination(destination), m_size(size) {}
  void Put(char c) {
    // One byte stays free for Terminate: a size of 4 takes 3 characters. Written as a sum, the
    // test also holds for size 0, where m_size - 1 would wrap.
    if (m_length + 1 < m_size) m_destination[m_length++] = c;
  }
  void Put(const char* text, int32_t length) {
    for (int32_t i = 0; i < length; ++i) Put(text[i]);
  }
  void Pad(char c, int32_t count) {
    for (int32_t i = 0; i < count; ++i) Put(c);
  }
  void Terminate() {
    if (m_size > 0) m_destination[m_length] = 0;
  }

 private:
  char* m_destination;
  uint32_t m_size;
  uint32_t m_length = 0;
};

}  // namespace

int32_t TextLength(const char* text) {
  if (!text) return 0;
  int32_t n = 0;
  while (text[n]) ++n;
  return n;
}

int32_t FindChar(const char* text, char c) {
  if (!text) return -1;
  for (int32_t i = 0; text[i]; ++i) {
    if (text[i] == c) return i;
  }
  return -1;
}

int32_t FindText(const char* text, const char* sub) { return FindWith(text, sub, MatchesAt); }

int32_t FindTextNoCase(const char* text, const char* sub) {
  return FindWith(text, sub, MatchesAtNoCase);
}

int32_t CompareText(const char* a, const char* b) { return CompareWith(a, b, -1, false); }

int32_t CompareTextN(const char* a, const char* b, int32_t n) {
  // Must come before the call, because CompareWith takes a negative n as no limit.
  if (n <= 0) return 0;
  return CompareWith(a, b, n, false);
}

int32_t CompareTextNoCase(const char* a, const char* b) { return CompareWith(a, b, -1, true); }

int32_t CompareTextNNoCase(const char* a, const char* b, int32_t n) {
  if (n <= 0) return 0;
  return CompareWith(a, b, n, true);
}

void LowerText(char* text) {
  if (!text) return;
  for (; *text; ++text) *text = LowerChar(*text);
}

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void CopyText(char* destination, const char* text) {
  if (!destination || !text) return;
  while ((*destination++ = *text++) != 0) {
  }
}

void CopyTextN(char* destination, const char* text, int32_t n) {
  if (!destination || !text) return;
  int32_t i = 0;
  // The limit is tested first, so text needs no terminator within its first n characters. A
  // negative n leaves an empty text.
  for (; i < n && text[i]; ++i) destination[i] = text[i];
  destination[i] = 0;
}

void AppendText(char* destination, const char* text) {
  if (!destination || !text) return;
  CopyText(destination + TextLength(destination), text);
}

void AppendCharToText(char* destination, char c) {
  if (!destination) return;
  int32_t n = TextLength(destination);
  destination[n] = c;
  destination[n + 1] = 0;
}

void AppendTextN(char* destination, const char* text, int32_t n) {
  if (!destination || !text) return;
  CopyTextN(destination + TextLength(destination), text, n);
}

int32_t CountText(const char* text, const char* sub) { return CountWith(text, sub, MatchesAt); }

int32_t CountTextNoCase(const char* text, const char* sub) {
  return CountWith(text, sub, MatchesAtNoCase);
}

void ReverseText(char* text) {
  if (!text) return;
  for (int32_t i = 0, j = TextLength(text) - 1; i < j; ++i, --j) {
    char c = text[i];
    text[i] = text[j];
    text[j] = c;
  }
}

int16_t ParseShort(const char* text) { return static_cast<int16_t>(ParseWrapping<uint16_t>(text)); }

int32_t ParseInt(const char* text) { return static_cast<int32_t>(ParseWrapping<uint32_t>(text)); }

void FormatInt(int32_t value, char* destination) {
  if (!destination) return;
  if (value < 0) {
    *destination++ = '-';
    // Negating as unsigned also covers the lowest value: -2147483648 becomes 2147483648, and with
    // sign and terminator fills exactly 12 bytes. The sign is already behind the pointer, so the
    // reversal leaves it in place.
    FormatUnsigned(0u - static_cast<uint32_t>(value), destination);
    return;
  }
  FormatUnsigned(static_cast<uint32_t>(value), destination);
}

void FormatUnsigned(uint32_t value, char* destination) {
  if (!destination) return;
  int32_t n = 0;
  // Runs at least once so that 0 gives "0"; 305 is first stored as "503".
  do {
    destination[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  destination[n] = 0;
  ReverseText(destination);
}

void ReplaceText(char* buffer, const char* oldText, const char* newText) {
  ReplaceWith(buffer, oldText, newText, MatchesAt);
}

void ReplaceTextNoCase(char* buffer, const char* oldText, const char* newText) {
  ReplaceWith(buffer, oldText, newText, MatchesAtNoCase);
}

// Gives null instead of throwing when memory runs out, so callers test the result or pass it to
// functions that accept null.
char* AllocateText(uint32_t bytes) { return new (std::nothrow) char[bytes]; }

void FreeText(char* text) { delete[] text; }

char* DuplicateText(const char* text) { return LeftText(text, TextLength(text)); }

// Clamps n to 0 up to the length, and returns null for a null text or when no memory is had.
// DuplicateText and RightText rely on these checks.
char* LeftText(const char* text, int32_t n) {
  if (!text) return nullptr;
  int32_t length = TextLength(text);
  if (n > length) n = length;
  if (n < 0) n = 0;
  char* copy = AllocateText(static_cast<uint32_t>(n) + 1);
  CopyTextN(copy, text, n);
  return copy;
}

char* RightText(const char* text, int32_t n) {
  if (!text) return nullptr;
  int32_t length = TextLength(text);
  if (n > length) n = length;
  if (n < 0) n = 0;
  // For "potion" and n = 3 the copy starts at 6 - 3 = 3 and gives "ion".
  return LeftText(text + length - n, n);
}

// Returns a literal, which must not go to FreeText.
const char* ArticleFor(const char* text) {
  if (!text || !*text) return "a";
  return FindChar("aeiouAEIOU", *text) >= 0 ? "an" : "a";
}

void FormatTextV(char* destination, uint32_t destinationSize, const char* format, va_list args) {
  if (!destination || !format) return;
  CFormatOutput out(destination, destinationSize);
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      out.Put(*p++);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.Put('%');
      ++p;
      continue;
    }
    bool left = false;
    bool zeros = false;
    bool plus = false;
    if (*p == '-') {
      left = true;
      ++p;
    }
    if (*p == '0') {
      zeros = true;
      ++p;
    }
    if (*p == '+') {
      plus = true;
      ++p;
    }
    // Without digits the width is 0. ParseShort doesn't move p, so the digits are skipped
    // separately.
    int32_t width = ParseShort(p);
    while (IsDigit(*p)) ++p;
    // The "l" changes nothing about the argument: d still takes an int and u an unsigned int from
    // the list.
    if (*p == 'l') ++p;

    // Room for a sign, ten digits and the terminator.
    char number[12];
    const char* converted = number;
    int32_t length = 0;
    switch (*p) {
      case 'c':
        number[0] = static_cast<char>(va_arg(args, int));
        length = 1;
        break;
      case 'd': {
        int32_t value = static_cast<int32_t>(va_arg(args, int));
        // Stays only for a positive value with the plus flag, where the digits start behind it;
        // otherwise FormatInt overwrites it. So "%+d" gives "+5" for 5 but "0" for 0.
        number[0] = '+';
        FormatInt(value, plus && value > 0 ? number + 1 : number);
        length = TextLength(number);
        break;
      }
      case 's':
        converted = va_arg(args, const char*);
        // A null argument has length 0, so it is never read and only the padding appears.
        length = TextLength(converted);
        break;
      case 'u':
        FormatUnsigned(static_cast<uint32_t>(va_arg(args, unsigned int)), number);
        length = TextLength(number);
        break;
      default:
        // A ".", an unknown conversion or the end of the format ends the output.
        out.Terminate();
        return;
    }
    ++p;
    // A width never cuts: "%05d" pads 42 to "00042", while "%2d" writes 12345 in full.
    int32_t padding = width > length ? width - length : 0;
    char pad = zeros ? '0' : ' ';
    if (!left) out.Pad(pad, padding);
    out.Put(converted, length);
    if (left) out.Pad(pad, padding);
  }
  out.Terminate();
}

void FormatText(char* destination, uint32_t destinationSize, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatTextV(destination, destinationSize, format, args);
  va_end(args);
}
