#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Script text to the stored token format, so tests can write scripts as text. The text:
//
// - the keywords and operators of the interpreter's table, ";", ",", "{", "}", "(", ")",
//   and "." for the member separator; "//" starts a comment up to the end of the line;
// - a name of the command table is a command; a name directly followed by "." is an
//   object name, and so is any text in single quotes ('door 1'); other names
//   ([A-Za-z_][A-Za-z0-9_]*) are variables;
// - integer literals, decimal or 0x hexadecimal, take the narrowest of the codes 30, 31
//   and 32; a suffix ":30", ":31" or ":32" chooses the code, the value cut to its width
//   (255:30 is the byte 0xFF, read back as -1);
// - string literals in double quotes, where \" and \\ stand for " and \ and any other
//   backslash stays as it is ("\g" is the two characters);
// - \xHH outside quotes writes the byte HH as it is, without alignment, for streams
//   that break the grammar or the format.
//
// Every source line starts with a line marker. Names and texts share one string table,
// each text once, in the order of first use; it follows the end byte at an even offset.
// Padding bytes are 0.
bool AssembleScript(const std::string& source, std::vector<uint8_t>* blob, std::string* error);

// The blob of a text that must assemble; empty when it does not.
std::vector<uint8_t> AssembleScript(const std::string& source);
