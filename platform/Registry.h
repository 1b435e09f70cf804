#pragma once

#include <cstdint>

// The registry the engine keeps its settings in: by default a text file in the
// REGEDIT4 export format under $XDG_CONFIG_HOME/dunmarch/registry.reg (written
// atomically after each change), or an in-memory store for tests. A rewrite keeps every
// line of the file that it does not change. A file that cannot be read, or does not parse
// completely, is never rewritten: its readable values are used, changes stay in memory,
// and standard error says so once.

enum class RegistryRoot { LocalMachine };

// Other: a type number of the file's hex(n) form that has no name here; such a value
// reads as its bytes and cannot be written.
enum class RegistryType : uint8_t { None, Dword, String, Binary, Other };

// Opens (creating when missing) the key; false when the store cannot be used.
bool RegistryOpenKey(RegistryRoot root, const char* keyPath);
// Copies the value's raw bytes (a string includes its terminator). In: *size is the
// buffer's capacity; out: the value's size. False when the key or value is missing or
// the value is larger than the buffer.
bool RegistryQueryValue(RegistryRoot root, const char* keyPath, const char* valueName,
                        RegistryType* type, uint8_t* buffer, uint32_t* size);
bool RegistrySetValue(RegistryRoot root, const char* keyPath, const char* valueName,
                      RegistryType type, const uint8_t* data, uint32_t size);

// Many writes, one file update: the file is written when the outermost batch ends.
void RegistryBeginBatch();
void RegistryEndBatch();

// Store selection. The file store reads its file when first used.
void RegistryUseMemoryStore();
void RegistryUseFileStore(const char* path);  // null: the default path
void RegistryClearMemoryStore();
// The default file path, "$XDG_CONFIG_HOME/dunmarch/registry.reg".
const char* RegistryDefaultPath();
