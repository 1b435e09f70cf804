#include "platform/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Files.h"

namespace {

constexpr const char* kHeader = "REGEDIT4";
constexpr const char* kLocalMachine = "HKEY_LOCAL_MACHINE\\";

// The registry ignores letter case in key and value names; A to Z only, as everywhere.
std::string Folded(const std::string& text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool StartsWithNoCase(const std::string& text, size_t at, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (at > text.size() || text.size() - at < n) return false;
  return Folded(text.substr(at, n)) == Folded(prefix);
}

struct RegValue {
  std::string name;
  RegistryType type;
  std::vector<uint8_t> data;
};

// Values keep the order they were first created in, so the file stays stable.
struct RegKey {
  std::string path;
  std::vector<RegValue> values;
  std::unordered_map<std::string, size_t> index;

  RegValue* Find(const std::string& name) {
    auto it = index.find(Folded(name));
    return it == index.end() ? nullptr : &values[it->second];
  }
  // True when something changed.
  bool Set(const std::string& name, RegistryType type, std::vector<uint8_t> data) {
    if (RegValue* value = Find(name)) {
      if (value->type == type && value->data == data) return false;
      value->type = type;
      value->data = std::move(data);
      return true;
    }
    index.emplace(Folded(name), values.size());
    values.push_back(RegValue{name, type, std::move(data)});
    return true;
  }
};

struct RegStore {
  std::vector<RegKey> keys;
  std::unordered_map<std::string, size_t> index;

  RegKey* Find(const std::string& path) {
    auto it = index.find(Folded(path));
    return it == index.end() ? nullptr : &keys[it->second];
  }
  RegKey* Create(const std::string& path, bool* created) {
    if (RegKey* key = Find(path)) return key;
    index.emplace(Folded(path), keys.size());
    keys.push_back(RegKey{path, {}, {}});
    if (created) *created = true;
    return &keys.back();
  }
  void Clear() {
    keys.clear();
    index.clear();
  }
};

struct RegState {
  RegStore memory;
  RegStore file;
  bool useFile = true;
  std::string filePath;
  bool filePathSet = false;
  bool fileLoaded = false;
  bool fileWritable = true;  // false when a file is there that we could not read
  bool dirty = false;
  int32_t batchDepth = 0;
  std::string defaultPath;
};

RegState& State() {
  static RegState state;
  return state;
}

// ---- Parsing ----

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void SkipSpaces(const std::string& line, size_t* at) {
  while (*at < line.size() && (line[*at] == ' ' || line[*at] == '\t')) ++*at;
}

// A quoted text with \\ and \" escapes; at points at the opening quote.
bool ParseQuoted(const std::string& line, size_t* at, std::string* out) {
  if (*at >= line.size() || line[*at] != '"') return false;
  size_t i = *at + 1;
  out->clear();
  while (i < line.size()) {
    char c = line[i];
    if (c == '"') {
      *at = i + 1;
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= line.size()) return false;
      c = line[++i];
    }
    out->push_back(c);
    ++i;
  }
  return false;
}

// "0a,0b,..." to the end of the text; spaces around the bytes are tolerated.
bool ParseHexList(const std::string& text, std::vector<uint8_t>* out) {
  out->clear();
  size_t i = 0;
  SkipSpaces(text, &i);
  if (i == text.size()) return true;
  for (;;) {
    SkipSpaces(text, &i);
    int high = i < text.size() ? HexDigit(text[i]) : -1;
    int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    if (high < 0 || low < 0) return false;
    out->push_back(static_cast<uint8_t>(high * 16 + low));
    i += 2;
    SkipSpaces(text, &i);
    if (i == text.size()) return true;
    if (text[i] != ',') return false;
    ++i;
  }
}

// Type numbers of the hex(n) form, as the registry numbers them.
struct TypeCode {
  RegistryType type;
  uint32_t code;
};
constexpr TypeCode kTypeCodes[] = {
    {RegistryType::None, 0},
    {RegistryType::String, 1},
    {RegistryType::Binary, 3},
    {RegistryType::Dword, 4},
};

bool TypeFromCode(uint32_t code, RegistryType* type) {
  for (const TypeCode& entry : kTypeCodes) {
    if (entry.code == code) {
      *type = entry.type;
      return true;
    }
  }
  return false;
}

uint32_t CodeOfType(RegistryType type) {
  for (const TypeCode& entry : kTypeCodes) {
    if (entry.type == type) return entry.code;
  }
  return 3;
}

// The data after "=": "text", dword:xxxxxxxx, hex:.. or hex(n):..
bool ParseData(const std::string& line, size_t at, RegistryType* type, std::vector<uint8_t>* data) {
  if (at < line.size() && line[at] == '"') {
    std::string text;
    if (!ParseQuoted(line, &at, &text)) return false;
    SkipSpaces(line, &at);
    if (at != line.size()) return false;
    *type = RegistryType::String;
    data->assign(text.begin(), text.end());
    data->push_back(0);
    return true;
  }
  if (StartsWithNoCase(line, at, "dword:")) {
    at += 6;
    uint32_t value = 0;
    size_t digits = 0;
    while (at < line.size() && HexDigit(line[at]) >= 0) {
      if (++digits > 8) return false;
      value = value * 16 + static_cast<uint32_t>(HexDigit(line[at]));
      ++at;
    }
    SkipSpaces(line, &at);
    if (digits == 0 || at != line.size()) return false;
    *type = RegistryType::Dword;
    data->assign({static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
    return true;
  }
  if (StartsWithNoCase(line, at, "hex:")) {
    *type = RegistryType::Binary;
    return ParseHexList(line.substr(at + 4), data);
  }
  if (StartsWithNoCase(line, at, "hex(")) {
    at += 4;
    uint32_t code = 0;
    size_t digits = 0;
    while (at < line.size() && HexDigit(line[at]) >= 0) {
      if (++digits > 8) return false;
      code = code * 16 + static_cast<uint32_t>(HexDigit(line[at]));
      ++at;
    }
    if (digits == 0 || !StartsWithNoCase(line, at, "):")) return false;
    if (!TypeFromCode(code, type)) return false;
    return ParseHexList(line.substr(at + 2), data);
  }
  return false;
}

void TrimLine(std::string* line) {
  size_t end = line->size();
  while (end > 0 &&
         ((*line)[end - 1] == '\r' || (*line)[end - 1] == ' ' || (*line)[end - 1] == '\t'))
    --end;
  size_t begin = 0;
  while (begin < end && ((*line)[begin] == ' ' || (*line)[begin] == '\t')) ++begin;
  *line = line->substr(begin, end - begin);
}

// Anything we do not understand is skipped, line by line.
void ParseFile(const uint8_t* bytes, size_t size, RegStore* store) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || bytes[i] == '\n') {
      lines.emplace_back(reinterpret_cast<const char*>(bytes) + start, i - start);
      start = i + 1;
    }
  }

  RegKey* key = nullptr;
  for (size_t n = 0; n < lines.size(); ++n) {
    std::string line = lines[n];
    TrimLine(&line);
    if (line.empty()) continue;
    if (line[0] == '[') {
      key = nullptr;
      if (line.back() != ']' || !StartsWithNoCase(line, 1, kLocalMachine)) continue;
      std::string path =
          line.substr(1 + std::strlen(kLocalMachine), line.size() - 2 - std::strlen(kLocalMachine));
      if (!path.empty()) key = store->Create(path, nullptr);
      continue;
    }
    // Long hex lists continue on the next line after a trailing backslash.
    while (line.back() == '\\' && n + 1 < lines.size() && line.find("=hex") != std::string::npos) {
      std::string next = lines[++n];
      TrimLine(&next);
      line.pop_back();
      line += next;
      if (line.empty()) break;
    }
    if (!key || line.empty()) continue;

    std::string name;
    size_t at = 0;
    if (line[0] == '@') {
      at = 1;
    } else if (!ParseQuoted(line, &at, &name)) {
      continue;
    }
    SkipSpaces(line, &at);
    if (at >= line.size() || line[at] != '=') continue;
    ++at;
    SkipSpaces(line, &at);
    RegistryType type;
    std::vector<uint8_t> data;
    if (!ParseData(line, at, &type, &data)) continue;
    key->Set(name, type, std::move(data));
  }
}

// ---- Writing ----

void AppendQuoted(std::string* out, const std::string& text) {
  out->push_back('"');
  for (char c : text) {
    if (c == '\\' || c == '"') out->push_back('\\');
    out->push_back(c);
  }
  out->push_back('"');
}

void AppendHex(std::string* out, const std::vector<uint8_t>& data) {
  static const char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < data.size(); ++i) {
    if (i) out->push_back(',');
    out->push_back(kDigits[data[i] >> 4]);
    out->push_back(kDigits[data[i] & 15]);
  }
}

// A string that the quoted form can carry: one terminator at the end, no other zero
// byte and no line break.
bool IsPlainString(const std::vector<uint8_t>& data) {
  if (data.empty() || data.back() != 0) return false;
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] == 0 || data[i] == '\n' || data[i] == '\r') return false;
  }
  return true;
}

void AppendValue(std::string* out, const RegValue& value) {
  if (value.name.empty()) {
    out->push_back('@');
  } else {
    AppendQuoted(out, value.name);
  }
  out->push_back('=');
  if (value.type == RegistryType::String && IsPlainString(value.data)) {
    AppendQuoted(out, std::string(value.data.begin(), value.data.end() - 1));
  } else if (value.type == RegistryType::Dword && value.data.size() == 4) {
    uint32_t v = static_cast<uint32_t>(value.data[0]) | static_cast<uint32_t>(value.data[1]) << 8 |
                 static_cast<uint32_t>(value.data[2]) << 16 |
                 static_cast<uint32_t>(value.data[3]) << 24;
    char digits[16];
    static const char kDigits[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) digits[i] = kDigits[(v >> (28 - 4 * i)) & 15];
    digits[8] = 0;
    *out += "dword:";
    *out += digits;
  } else if (value.type == RegistryType::Binary) {
    *out += "hex:";
    AppendHex(out, value.data);
  } else {
    // Odd sizes keep their type through the hex(n) form.
    *out += "hex(";
    *out += static_cast<char>('0' + CodeOfType(value.type));
    *out += "):";
    AppendHex(out, value.data);
  }
  out->push_back('\n');
}

std::string FormatFile(const RegStore& store) {
  std::string out = kHeader;
  out += "\n";
  for (const RegKey& key : store.keys) {
    out += "\n[";
    out += kLocalMachine;
    out += key.path;
    out += "]\n";
    for (const RegValue& value : key.values) AppendValue(&out, value);
  }
  return out;
}

// ---- Store access ----

const std::string& FilePath() {
  RegState& s = State();
  if (!s.filePathSet) {
    s.filePath = RegistryDefaultPath();
    s.filePathSet = true;
  }
  return s.filePath;
}

RegStore& Current() {
  RegState& s = State();
  if (!s.useFile) return s.memory;
  if (!s.fileLoaded) {
    s.fileLoaded = true;
    s.file.Clear();
    s.fileWritable = true;
    const std::string& path = FilePath();
    if (!path.empty()) {
      size_t size = 0;
      uint8_t* bytes = PlatformReadWholeFile(path.c_str(), &size);
      if (bytes) {
        ParseFile(bytes, size, &s.file);
        delete[] bytes;
      } else if (PlatformFileExists(path.c_str())) {
        // Never replace a file we could not read.
        s.fileWritable = false;
      }
    }
  }
  return s.file;
}

void Flush() {
  RegState& s = State();
  if (!s.useFile || !s.dirty || s.batchDepth > 0) return;
  s.dirty = false;
  const std::string& path = FilePath();
  if (path.empty() || !s.fileWritable) return;
  size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos && slash > 0) PlatformMakeFolders(path.substr(0, slash).c_str());
  std::string text = FormatFile(s.file);
  PlatformWriteFileAtomically(path.c_str(), text.data(), text.size());
}

void Changed() {
  RegState& s = State();
  if (!s.useFile) return;
  s.dirty = true;
  Flush();
}

bool ValidName(const char* text) {
  if (!text) return false;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n' || *p == '\r') return false;
  }
  return true;
}

bool ValidKeyPath(const char* keyPath) { return ValidName(keyPath) && *keyPath; }

}  // namespace

bool RegistryOpenKey(RegistryRoot root, const char* keyPath) {
  if (root != RegistryRoot::LocalMachine || !ValidKeyPath(keyPath)) return false;
  bool created = false;
  Current().Create(keyPath, &created);
  if (created) Changed();
  return true;
}

bool RegistryQueryValue(RegistryRoot root, const char* keyPath, const char* valueName,
                        RegistryType* type, uint8_t* buffer, uint32_t* size) {
  if (!size) return false;
  uint32_t capacity = *size;
  *size = 0;
  if (root != RegistryRoot::LocalMachine || !ValidKeyPath(keyPath) || !valueName) return false;
  RegKey* key = Current().Find(keyPath);
  RegValue* value = key ? key->Find(valueName) : nullptr;
  if (!value) return false;
  *size = static_cast<uint32_t>(value->data.size());
  if (type) *type = value->type;
  if (!buffer) return true;  // a query of the size alone
  if (value->data.size() > capacity) return false;
  if (!value->data.empty()) std::memcpy(buffer, value->data.data(), value->data.size());
  return true;
}

bool RegistrySetValue(RegistryRoot root, const char* keyPath, const char* valueName,
                      RegistryType type, const uint8_t* data, uint32_t size) {
  if (root != RegistryRoot::LocalMachine || !ValidKeyPath(keyPath) || !ValidName(valueName))
    return false;
  if (!data && size > 0) return false;
  bool changed = false;
  RegKey* key = Current().Create(keyPath, &changed);
  std::vector<uint8_t> bytes(data, data + size);
  if (key->Set(valueName, type, std::move(bytes))) changed = true;
  if (changed) Changed();
  return true;
}

void RegistryBeginBatch() { ++State().batchDepth; }

void RegistryEndBatch() {
  RegState& s = State();
  if (s.batchDepth == 0) return;
  --s.batchDepth;
  Flush();
}

void RegistryUseMemoryStore() { State().useFile = false; }

void RegistryUseFileStore(const char* path) {
  RegState& s = State();
  s.useFile = true;
  s.filePath = path ? path : RegistryDefaultPath();
  s.filePathSet = true;
  s.fileLoaded = false;
  s.dirty = false;
}

void RegistryClearMemoryStore() { State().memory.Clear(); }

const char* RegistryDefaultPath() {
  std::string folder;
  // Relative values are not valid for the variable; fall back as when it is unset.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* entry = getpwuid(getuid());
      home = entry ? entry->pw_dir : nullptr;
    }
    if (home && *home) {
      folder = home;
      if (folder.back() != '/') folder += '/';
      folder += ".config";
    }
  }
  std::string& path = State().defaultPath;
  if (folder.empty()) {
    path.clear();
  } else {
    if (folder.back() != '/') folder += '/';
    path = folder + "dunmarch/registry.reg";
  }
  return path.c_str();
}
