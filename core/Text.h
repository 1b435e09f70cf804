#pragma once

#include <cstdarg>
#include <cstdint>

// Functions on NUL-terminated 8-bit texts. Every one accepts null: a null text counts
// as empty or as "not found". Letter case is folded for A to Z only; characters
// compare as signed 8-bit values.

int32_t TextLength(const char* text);
int32_t FindChar(const char* text, char c);
int32_t FindText(const char* text, const char* sub);
int32_t FindTextNoCase(const char* text, const char* sub);

// A null a gives 1, else a null b gives -1; else the difference of the first
// differing bytes as signed values, 0 when equal.
int32_t CompareText(const char* a, const char* b);
int32_t CompareTextN(const char* a, const char* b, int32_t n);
int32_t CompareTextNoCase(const char* a, const char* b);
int32_t CompareTextNNoCase(const char* a, const char* b, int32_t n);

void LowerText(char* text);
char UpperChar(char c);
char LowerChar(char c);

void CopyText(char* destination, const char* text);
// Copies at most n characters and always terminates (destination holds n + 1 bytes).
void CopyTextN(char* destination, const char* text, int32_t n);
void AppendText(char* destination, const char* text);
void AppendCharToText(char* destination, char c);
void AppendTextN(char* destination, const char* text, int32_t n);

int32_t CountText(const char* text, const char* sub);
int32_t CountTextNoCase(const char* text, const char* sub);
void ReverseText(char* text);

int16_t ParseShort(const char* text);
int32_t ParseInt(const char* text);
// Destinations hold at least 12 bytes.
void FormatInt(int32_t value, char* destination);
void FormatUnsigned(uint32_t value, char* destination);

// Replaces every occurrence of old by new (nothing for a null new) in the buffer,
// which must be large enough for the result.
void ReplaceText(char* buffer, const char* oldText, const char* newText);
void ReplaceTextNoCase(char* buffer, const char* oldText, const char* newText);

// Heap texts: allocated with AllocateText or the functions below, freed with FreeText.
char* AllocateText(uint32_t bytes);
void FreeText(char* text);
char* DuplicateText(const char* text);
char* LeftText(const char* text, int32_t n);
char* RightText(const char* text, int32_t n);

// "an" when the first character is a vowel, else "a".
const char* ArticleFor(const char* text);

// The engine's own formatted output: flags "-", "0", "+" in that order, a width,
// an optional "l" and the conversions c, d, s, u; "%%" writes "%". A "." or an
// unknown conversion ends the output there. The output is cut to fit destinationSize
// bytes including the terminator.
void FormatTextV(char* destination, uint32_t destinationSize, const char* format, va_list args);
void FormatText(char* destination, uint32_t destinationSize, const char* format, ...);
