#include "platform/Registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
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

constexpr size_t kNone = static_cast<size_t>(-1);

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

struct RegValue {
  std::string name;
  uint32_t code;  // the registry's type number, as the hex(n) form writes it
  std::vector<uint8_t> data;
  // The lines the value was read from; written as they were until the value changes.
  std::vector<std::string> lines;
};

// A line of a key's section: one of the key's values, or a line kept as it was read.
struct RegLine {
  size_t value;
  std::string text;
};

// A "[...]" line and the lines below it. Sections of roots and forms the engine does not
// use (other roots, "[-...]" deletions) belong to no key and are kept as they were read.
struct RegSection {
  std::string header;  // as read; empty for a key made here
  size_t key;
  std::vector<RegLine> lines;
};

struct RegKey {
  std::string path;
  std::vector<RegValue> values;
  std::unordered_map<std::string, size_t> index;
  size_t section;  // the last section of the key, where new values go

  RegValue* Find(const std::string& name) {
    auto it = index.find(Folded(name));
    return it == index.end() ? nullptr : &values[it->second];
  }
};

// The file in the order it was read, so that a rewrite changes only what changed; keys and
// values made here follow at the end of the file and of their key.
struct RegStore {
  std::string header = kHeader;
  std::string lineEnd = "\n";
  std::vector<std::string> preamble;  // comments and blank lines before the first key
  std::vector<RegSection> sections;
  std::vector<RegKey> keys;
  std::unordered_map<std::string, size_t> index;

  RegKey* Find(const std::string& path) {
    auto it = index.find(Folded(path));
    return it == index.end() ? nullptr : &keys[it->second];
  }
  // The key's index; headerText is the key line as read, empty for a key made here.
  size_t Create(const std::string& path, const std::string& headerText, bool* created) {
    auto it = index.find(Folded(path));
    size_t key = it == index.end() ? kNone : it->second;
    if (key != kNone && headerText.empty()) return key;
    if (key == kNone) {
      key = keys.size();
      index.emplace(Folded(path), key);
      keys.push_back(RegKey{path, {}, {}, kNone});
      if (created) *created = true;
    }
    keys[key].section = sections.size();
    sections.push_back(RegSection{headerText, key, {}});
    return key;
  }
  // True when something changed.
  bool Set(size_t key, const std::string& name, uint32_t code, std::vector<uint8_t> data) {
    if (RegValue* value = keys[key].Find(name)) {
      if (value->code == code && value->data == data) return false;
      value->code = code;
      value->data = std::move(data);
      value->lines.clear();
      return true;
    }
    // After the key's last line that is not blank, so blank lines stay before the next key.
    const std::vector<RegLine>& lines = sections[keys[key].section].lines;
    size_t place = lines.size();
    while (place > 0 && lines[place - 1].value == kNone && IsBlank(lines[place - 1].text)) --place;
    Add(key, RegValue{name, code, std::move(data), {}}, place);
    return true;
  }
  // Puts a new value at the place in the key's last section.
  void Add(size_t key, RegValue value, size_t place) {
    RegKey& k = keys[key];
    size_t at = k.values.size();
    k.index.emplace(Folded(value.name), at);
    k.values.push_back(std::move(value));
    std::vector<RegLine>& lines = sections[k.section].lines;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(place), RegLine{at, {}});
  }
  void Clear() { *this = RegStore(); }
};

struct RegState {
  RegStore memory;
  RegStore file;
  bool useFile = true;
  std::string filePath;
  bool filePathSet = false;
  bool fileLoaded = false;
  bool fileWritable = true;  // false when a file is there that we could not read completely
  bool warned = false;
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
  for (;;) {
    // Whole runs at a time: a value may be megabytes long. Lines hold no NUL byte.
    const char* found = std::strpbrk(line.c_str() + i, "\"\\");
    if (!found) return false;
    size_t stop = static_cast<size_t>(found - line.c_str());
    out->append(line, i, stop - i);
    if (line[stop] == '"') {
      *at = stop + 1;
      return true;
    }
    if (stop + 1 >= line.size()) return false;
    out->push_back(line[stop + 1]);
    i = stop + 2;
  }
}

// One to eight hex digits; at moves past them.
bool ParseHexNumber(const std::string& text, size_t* at, uint32_t* value) {
  *value = 0;
  size_t digits = 0;
  while (*at < text.size() && HexDigit(text[*at]) >= 0) {
    if (++digits > 8) return false;
    *value = *value * 16 + static_cast<uint32_t>(HexDigit(text[*at]));
    ++*at;
  }
  return digits > 0;
}

// "0a,0b,..." to the end of the text; spaces around the bytes are tolerated.
bool ParseHexList(const std::string& text, size_t at, std::vector<uint8_t>* out) {
  out->clear();
  SkipSpaces(text, &at);
  if (at == text.size()) return true;
  for (;;) {
    SkipSpaces(text, &at);
    int high = at < text.size() ? HexDigit(text[at]) : -1;
    int low = at + 1 < text.size() ? HexDigit(text[at + 1]) : -1;
    if (high < 0 || low < 0) return false;
    out->push_back(static_cast<uint8_t>(high * 16 + low));
    at += 2;
    SkipSpaces(text, &at);
    if (at == text.size()) return true;
    if (text[at] != ',') return false;
    ++at;
  }
}

// The type numbers that have a name in this layer; the file keeps any other number.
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
constexpr uint32_t kStringCode = 1;
constexpr uint32_t kBinaryCode = 3;
constexpr uint32_t kDwordCode = 4;

RegistryType TypeOfCode(uint32_t code) {
  for (const TypeCode& entry : kTypeCodes) {
    if (entry.code == code) return entry.type;
  }
  return RegistryType::Other;
}

bool CodeOfType(RegistryType type, uint32_t* code) {
  for (const TypeCode& entry : kTypeCodes) {
    if (entry.type == type) {
      *code = entry.code;
      return true;
    }
  }
  return false;
}

// What follows "=" on a value line.
enum class DataForm { Invalid, Value, Deletion };

// "text", dword:xxxxxxxx, hex:.., hex(n):.. or the deletion mark "-".
DataForm ParseData(const std::string& line, size_t at, uint32_t* code, std::vector<uint8_t>* data) {
  if (at < line.size() && line[at] == '"') {
    std::string text;
    if (!ParseQuoted(line, &at, &text)) return DataForm::Invalid;
    SkipSpaces(line, &at);
    if (at != line.size()) return DataForm::Invalid;
    *code = kStringCode;
    data->assign(text.begin(), text.end());
    data->push_back(0);
    return DataForm::Value;
  }
  if (line.compare(at, std::string::npos, "-") == 0) return DataForm::Deletion;
  if (StartsWithNoCase(line, at, "dword:")) {
    at += 6;
    uint32_t value = 0;
    if (!ParseHexNumber(line, &at, &value) || at != line.size()) return DataForm::Invalid;
    *code = kDwordCode;
    data->assign({static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
    return DataForm::Value;
  }
  if (StartsWithNoCase(line, at, "hex:")) {
    *code = kBinaryCode;
    return ParseHexList(line, at + 4, data) ? DataForm::Value : DataForm::Invalid;
  }
  if (StartsWithNoCase(line, at, "hex(")) {
    at += 4;
    if (!ParseHexNumber(line, &at, code) || !StartsWithNoCase(line, at, "):"))
      return DataForm::Invalid;
    return ParseHexList(line, at + 2, data) ? DataForm::Value : DataForm::Invalid;
  }
  return DataForm::Invalid;
}

std::string Trimmed(const std::string& line) {
  size_t begin = line.find_first_not_of(" \t");
  if (begin == std::string::npos) return std::string();
  size_t end = line.find_last_not_of(" \t");
  return line.substr(begin, end + 1 - begin);
}

// Roots a key line may name; only keys of the local machine are the engine's.
constexpr const char* kRoots[] = {
    "HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER",   "HKEY_CLASSES_ROOT",
    "HKEY_USERS",         "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA",
};

// "[ROOT]", "[ROOT\path]" or, to delete, "[-ROOT\path]"; *ours is true and *path set for a
// key of the local machine.
bool ParseKeyLine(const std::string& line, bool* ours, std::string* path) {
  *ours = false;
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  std::string inner = line.substr(1, line.size() - 2);
  bool deletion = !inner.empty() && inner[0] == '-';
  if (deletion) inner.erase(0, 1);
  for (const char* root : kRoots) {
    size_t n = std::strlen(root);
    if (!StartsWithNoCase(inner, 0, root)) continue;
    if (inner.size() == n) return true;
    if (inner[n] != '\\' || inner.size() == n + 1) continue;
    *path = inner.substr(n + 1);
    *ours = !deletion && std::strcmp(root, "HKEY_LOCAL_MACHINE") == 0;
    return true;
  }
  return false;
}

// Reads every line it can use, and tells whether the file parses completely: it is empty,
// or its first line is "REGEDIT4" and each later line is blank, a comment (";..."), a key
// line of a known root, or, below a key line, a value line "name"=data or @=data whose data
// is a quoted text, dword: with one to eight hex digits, hex: or hex(n): with a list of
// byte pairs (continued on the next line after a trailing "\"), or "-". A NUL byte is in
// no line of such a file: a UTF-16 file, as regedit writes one, is not our text.
// Anything else is skipped, and the file is damaged: it is never rewritten.
bool ParseFile(const uint8_t* bytes, size_t size, RegStore* store) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] == '\n') {
      lines.emplace_back(reinterpret_cast<const char*>(bytes) + start, i - start);
      start = i + 1;
    }
  }
  if (start < size) lines.emplace_back(reinterpret_cast<const char*>(bytes) + start, size - start);
  if (lines.empty()) return true;
  // The file keeps the line ends its header line has.
  if (!lines[0].empty() && lines[0].back() == '\r') store->lineEnd = "\r\n";
  for (std::string& line : lines) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }

  bool complete = true;
  size_t n = 0;
  std::string header = Trimmed(lines[0]);
  if (header.size() == std::strlen(kHeader) && StartsWithNoCase(header, 0, kHeader)) {
    store->header = lines[0];
    n = 1;
  } else {
    complete = false;
  }

  RegSection* section = nullptr;  // null before the first key and below a broken key line
  bool inKey = false;
  for (; n < lines.size(); ++n) {
    const std::string& raw = lines[n];
    if (raw.find('\0') != std::string::npos) {
      complete = false;
      continue;
    }
    std::string line = Trimmed(raw);
    if (line.empty() || line[0] == ';') {
      if (section) {
        section->lines.push_back(RegLine{kNone, raw});
      } else if (!inKey) {
        store->preamble.push_back(raw);
      }
      continue;
    }
    if (line[0] == '[') {
      bool ours = false;
      std::string path;
      section = nullptr;
      inKey = false;
      if (!ParseKeyLine(line, &ours, &path)) {
        complete = false;
        inKey = true;  // what follows belongs to a key we cannot name
        continue;
      }
      if (ours) {
        store->Create(path, raw, nullptr);
      } else {
        store->sections.push_back(RegSection{raw, kNone, {}});
      }
      section = &store->sections.back();
      inKey = true;
      continue;
    }

    std::vector<std::string> valueLines = {raw};
    std::string name;
    size_t at = 0;
    if (line[0] == '@') {
      at = 1;
    } else if (!ParseQuoted(line, &at, &name)) {
      complete = false;
      continue;
    }
    SkipSpaces(line, &at);
    if (at >= line.size() || line[at] != '=') {
      complete = false;
      continue;
    }
    ++at;
    SkipSpaces(line, &at);
    // Long hex lists continue on the next line after a trailing backslash.
    if (StartsWithNoCase(line, at, "hex")) {
      while (line.back() == '\\' && n + 1 < lines.size() &&
             lines[n + 1].find('\0') == std::string::npos) {
        line.pop_back();
        line += Trimmed(lines[++n]);
        valueLines.push_back(lines[n]);
      }
    }
    uint32_t code = 0;
    std::vector<uint8_t> data;
    DataForm form = ParseData(line, at, &code, &data);
    if (form == DataForm::Invalid || !section) {
      complete = false;
      continue;
    }
    if (form == DataForm::Deletion || section->key == kNone) {
      for (std::string& text : valueLines)
        section->lines.push_back(RegLine{kNone, std::move(text)});
      continue;
    }
    // A value named twice takes its last data, in the place of its first line.
    if (RegValue* value = store->keys[section->key].Find(name)) {
      value->code = code;
      value->data = std::move(data);
      value->lines = std::move(valueLines);
      continue;
    }
    store->Add(section->key, RegValue{name, code, std::move(data), std::move(valueLines)},
               section->lines.size());
  }
  return complete;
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

void AppendValue(std::string* out, const RegValue& value, const std::string& lineEnd) {
  if (!value.lines.empty()) {
    for (const std::string& line : value.lines) *out += line + lineEnd;
    return;
  }
  if (value.name.empty()) {
    out->push_back('@');
  } else {
    AppendQuoted(out, value.name);
  }
  out->push_back('=');
  char digits[16];
  if (value.code == kStringCode && IsPlainString(value.data)) {
    AppendQuoted(out, std::string(value.data.begin(), value.data.end() - 1));
  } else if (value.code == kDwordCode && value.data.size() == 4) {
    uint32_t v = static_cast<uint32_t>(value.data[0]) | static_cast<uint32_t>(value.data[1]) << 8 |
                 static_cast<uint32_t>(value.data[2]) << 16 |
                 static_cast<uint32_t>(value.data[3]) << 24;
    std::snprintf(digits, sizeof digits, "%08x", v);
    *out += "dword:";
    *out += digits;
  } else if (value.code == kBinaryCode) {
    *out += "hex:";
    AppendHex(out, value.data);
  } else {
    // Odd sizes keep their type through the hex(n) form.
    std::snprintf(digits, sizeof digits, "%x", value.code);
    *out += "hex(";
    *out += digits;
    *out += "):";
    AppendHex(out, value.data);
  }
  *out += lineEnd;
}

std::string FormatFile(const RegStore& store) {
  const std::string& end = store.lineEnd;
  std::string out = store.header + end;
  for (const std::string& line : store.preamble) out += line + end;
  for (const RegSection& section : store.sections) {
    if (section.header.empty()) {
      // A key made here, after a blank line as the keys before it.
      const std::string blank = end + end;
      if (out.size() < blank.size() ||
          out.compare(out.size() - blank.size(), blank.size(), blank) != 0)
        out += end;
      out += "[";
      out += kLocalMachine;
      out += store.keys[section.key].path;
      out += "]" + end;
    } else {
      out += section.header + end;
    }
    for (const RegLine& line : section.lines) {
      if (line.value == kNone) {
        out += line.text + end;
      } else {
        AppendValue(&out, store.keys[section.key].values[line.value], end);
      }
    }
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
        s.fileWritable = ParseFile(bytes, size, &s.file);
        delete[] bytes;
      } else if (PlatformFileExists(path.c_str())) {
        s.fileWritable = false;
      }
      // Never replace a file we could not read whole: the user's values in it would be lost.
      if (!s.fileWritable && !s.warned) {
        s.warned = true;
        std::fprintf(stderr,
                     "The registry file %s could not be read completely; changes to it will not "
                     "be saved.\n",
                     path.c_str());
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
  Current().Create(keyPath, std::string(), &created);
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
  if (type) *type = TypeOfCode(value->code);
  if (!buffer) return true;  // a query of the size alone
  if (value->data.size() > capacity) return false;
  if (!value->data.empty()) std::memcpy(buffer, value->data.data(), value->data.size());
  return true;
}

bool RegistrySetValue(RegistryRoot root, const char* keyPath, const char* valueName,
                      RegistryType type, const uint8_t* data, uint32_t size) {
  uint32_t code = 0;
  if (root != RegistryRoot::LocalMachine || !ValidKeyPath(keyPath) || !ValidName(valueName) ||
      !CodeOfType(type, &code))
    return false;
  if (!data && size > 0) return false;
  bool changed = false;
  RegStore& store = Current();
  size_t key = store.Create(keyPath, std::string(), &changed);
  std::vector<uint8_t> bytes(data, data + size);
  if (store.Set(key, valueName, code, std::move(bytes))) changed = true;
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
  s.warned = false;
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
