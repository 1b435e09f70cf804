/*
 * Keeps the user settings in memory and moves them to and from the registry. Loading and saving go
 * through the same table of key sets and build the same value names, so a change to a name or its
 * numbering must reach both directions. The last entry of m_keys is not a binding but a marker
 * telling whether stored bindings are to be read. The four transfer functions at the end open the
 * key and handle one value per call, and a failed read gives the caller's default.
 */
#include "core/Settings.h"

#include <cstring>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"

const char* const kSettingsKey = "SOFTWARE\\Dunmarch";

namespace {

constexpr int32_t kIdLength = 4;

constexpr int32_t kDefaultKeys[CSettings::kKeyCount] = {1000, 1002, 1004, 1006, 3006, 3001,
                                                        3004, 3005, 3000, 0,    0,    0};
constexpr int32_t kDefaultLKeys[CSettings::kKeyCount] = {1004, 1006, 1002, 1000, 3006, 3001,
                                                         3004, 3005, 3000, 0,    0,    0};
constexpr int32_t kDefaultRKeys[CSettings::kKeyCount] = {1006, 1004, 1000, 1002, 3006, 3000,
                                                         3005, 3004, 3001, 0,    0,    0};

// Desktop profiles start with w, s, q, e, space, c, return, a, d on Key1 to Key9.
constexpr int32_t kDesktopProfiles[] = {14, 15, 16};
constexpr int32_t kDesktopKeys[] = {119, 115, 113, 101, 32, 99, 13, 97, 100};

constexpr uint32_t kStringBufferSize = 1000;
constexpr uint32_t kNameSize = 32;

// The three binding sets in the order they are stored, by value-name prefix. Loading
// skips Key12, the marker, which is read first.
struct KeySet {
  // Put before "Key" in the value name; empty for the main set.
  const char* prefix;
  // A member pointer, so one loop can serve all three arrays of whichever settings object is
  // given.
  int32_t (CSettings::*keys)[CSettings::kKeyCount];
  // Entries to read back, 11 for the main set and 12 for the others; saving ignores it and writes
  // all 12.
  int32_t loadCount;
};
constexpr KeySet kKeySets[] = {{"", &CSettings::m_keys, CSettings::kKeyCount - 1},
                               {"L", &CSettings::m_lKeys, CSettings::kKeyCount},
                               {"R", &CSettings::m_rKeys, CSettings::kKeyCount}};

// Value names count from 1: prefix "L" with index 0 gives "LKey1", and index 11 gives "LKey12".
void KeyName(char* name, const char* prefix, int32_t index) {
  FormatText(name, kNameSize, "%sKey%u", prefix, static_cast<unsigned>(index + 1));
}

}  // namespace

CSettings::CSettings() {
  for (CWorldSlot& slot : m_worldSlots) {
    std::memset(slot.m_id, 0, sizeof slot.m_id);
    slot.m_active = 0;
  }
  SetDefaults();
}

// Also sets the marker m_keys[11] to 0, the state in which a load passes over the stored bindings,
// and frees every world slot.
void CSettings::SetDefaults() {
  m_startMode = 0;
  for (int32_t i = 0; i < kKeyCount; ++i) {
    m_keys[i] = kDefaultKeys[i];
    m_lKeys[i] = kDefaultLKeys[i];
    m_rKeys[i] = kDefaultRKeys[i];
  }
  m_soundVolume = 10;
  m_musicVolume = 5;
  m_viewSize = 0;
  m_lViewSize = 0;
  m_rViewSize = 0;
  for (CWorldSlot& slot : m_worldSlots) {
    std::memset(slot.m_id, 0, sizeof slot.m_id);
    slot.m_active = 0;
  }
}

void CSettings::ActivateWorld(const char* id) { SetWorldFlag(id, 1); }

void CSettings::DeactivateWorld(const char* id) { SetWorldFlag(id, 0); }

void CSettings::SetWorldFlag(const char* id, uint8_t active) {
  // An empty id would match a free slot and mark it.
  if (TextLength(id) == 0) return;
  // A slot holds four characters; a longer id is known by its first four.
  char shortId[kIdLength + 1];
  CopyTextN(shortId, id, kIdLength);
  // All slots are searched for the id before a free one is taken, so an id that is already present
  // is updated and not entered twice.
  for (CWorldSlot& slot : m_worldSlots) {
    if (CompareText(slot.m_id, shortId) == 0) {
      slot.m_active = active;
      return;
    }
  }
  // An unknown id takes the first free slot, even when the flag is 0, so a deactivated world is
  // remembered too. With all 20 slots taken by other ids, nothing is stored.
  for (CWorldSlot& slot : m_worldSlots) {
    if (slot.m_id[0] == 0) {
      CopyText(slot.m_id, shortId);
      slot.m_active = active;
      return;
    }
  }
}

// Fills the settings from the registry. m_deviceProfile must be set beforehand, since it selects
// the starting keys when the marker is 0.
void LoadSettingsFromRegistry(CGame* game) {
  CSettings& s = game->m_settings;
  const RegistryRoot root = RegistryRoot::LocalMachine;
  char name[kNameSize];

  s.m_startMode = static_cast<int32_t>(ReadRegistryDword(kSettingsKey, "StartMode", 0, root));
  // The marker decides where the bindings come from, so it is read before them. A missing value
  // reads as 0, as on a first start.
  s.m_keys[11] = static_cast<int32_t>(ReadRegistryDword(kSettingsKey, "Key12", 0, root));
  if (s.m_keys[11] != 0) {
    // A binding missing from the registry becomes 0 here, not its value from the default tables.
    for (const KeySet& set : kKeySets) {
      for (int32_t i = 0; i < set.loadCount; ++i) {
        KeyName(name, set.prefix, i);
        (s.*set.keys)[i] = static_cast<int32_t>(ReadRegistryDword(kSettingsKey, name, 0, root));
      }
    }
  } else {
    // Only the first nine entries of m_keys change, and only for a listed profile. Other profiles,
    // and the L and R sets in any case, keep the keys they had before the load.
    for (int32_t profile : kDesktopProfiles) {
      if (profile != game->m_deviceProfile) continue;
      for (size_t i = 0; i < sizeof kDesktopKeys / sizeof kDesktopKeys[0]; ++i)
        s.m_keys[i] = kDesktopKeys[i];
    }
    // The next save then stores a nonzero Key12, which makes later loads read the saved bindings
    // instead of the starting keys.
    s.m_keys[11] = 1;
  }
  // The fallbacks 10 and 5 repeat those in SetDefaults; change them together.
  s.m_soundVolume = static_cast<int32_t>(ReadRegistryDword(kSettingsKey, "SoundVolume", 10, root));
  s.m_musicVolume = static_cast<int32_t>(ReadRegistryDword(kSettingsKey, "MusicVolume", 5, root));
  s.m_viewSize = static_cast<int32_t>(ReadRegistryDword(kSettingsKey, "ViewSize", 0, root));
  s.m_lViewSize = static_cast<int32_t>(ReadRegistryDword(kSettingsKey, "LViewSize", 0, root));
  s.m_rViewSize = static_cast<int32_t>(ReadRegistryDword(kSettingsKey, "RViewSize", 0, root));
  for (int32_t i = 0; i < CSettings::kWorldSlots; ++i) {
    CWorldSlot& slot = s.m_worldSlots[i];
    FormatText(name, kNameSize, "WorldID%02u", static_cast<unsigned>(i));
    // The id is copied out at once because ReadRegistryString returns a shared buffer that its
    // next call overwrites. World names count from 00, unlike the key names.
    CopyTextN(slot.m_id, ReadRegistryString(kSettingsKey, name, nullptr, root), kIdLength);
    FormatText(name, kNameSize, "WorldID%02uActive", static_cast<unsigned>(i));
    slot.m_active = static_cast<uint8_t>(ReadRegistryDword(kSettingsKey, name, 0, root));
  }
}

void SaveSettingsToRegistry(CGame* game) {
  const CSettings& s = game->m_settings;
  const RegistryRoot root = RegistryRoot::LocalMachine;
  char name[kNameSize];

  // One file update for the whole record.
  RegistryBeginBatch();
  WriteRegistryDword(kSettingsKey, "StartMode", static_cast<uint32_t>(s.m_startMode), root);
  // Key12 is written with the main set, so the marker is stored along with the bindings it vouches
  // for.
  for (const KeySet& set : kKeySets) {
    for (int32_t i = 0; i < CSettings::kKeyCount; ++i) {
      KeyName(name, set.prefix, i);
      WriteRegistryDword(kSettingsKey, name, static_cast<uint32_t>((s.*set.keys)[i]), root);
    }
  }
  WriteRegistryDword(kSettingsKey, "SoundVolume", static_cast<uint32_t>(s.m_soundVolume), root);
  WriteRegistryDword(kSettingsKey, "MusicVolume", static_cast<uint32_t>(s.m_musicVolume), root);
  WriteRegistryDword(kSettingsKey, "ViewSize", static_cast<uint32_t>(s.m_viewSize), root);
  WriteRegistryDword(kSettingsKey, "LViewSize", static_cast<uint32_t>(s.m_lViewSize), root);
  WriteRegistryDword(kSettingsKey, "RViewSize", static_cast<uint32_t>(s.m_rViewSize), root);
  for (int32_t i = 0; i < CSettings::kWorldSlots; ++i) {
    const CWorldSlot& slot = s.m_worldSlots[i];
    FormatText(name, kNameSize, "WorldID%02u", static_cast<unsigned>(i));
    // Free slots are written as well, as empty texts, so an id stored earlier in that place does
    // not come back on the next load.
    WriteRegistryString(kSettingsKey, name, slot.m_id, root);
    FormatText(name, kNameSize, "WorldID%02uActive", static_cast<unsigned>(i));
    WriteRegistryDword(kSettingsKey, name, slot.m_active, root);
  }
  // Ends the batch begun above; a return added between the two calls would leave it open.
  RegistryEndBatch();
}

uint32_t ReadRegistryDword(const char* keyPath, const char* valueName, uint32_t defaultValue,
                           RegistryRoot root) {
  if (!RegistryOpenKey(root, keyPath)) return defaultValue;
  // Cleared first, so a shorter value reads with zero high bytes.
  uint8_t buffer[4] = {0, 0, 0, 0};
  // Goes in as the room in the buffer; a value that does not fit makes the query fail and gives
  // the default.
  uint32_t size = sizeof buffer;
  RegistryType type;
  if (!RegistryQueryValue(root, keyPath, valueName, &type, buffer, &size)) return defaultValue;
  // The bytes are joined lowest first, whatever the byte order of the machine: 10, 0, 0, 0 reads
  // as 10, and 0, 1, 0, 0 as 256.
  return static_cast<uint32_t>(buffer[0]) | static_cast<uint32_t>(buffer[1]) << 8 |
         static_cast<uint32_t>(buffer[2]) << 16 | static_cast<uint32_t>(buffer[3]) << 24;
}

void WriteRegistryDword(const char* keyPath, const char* valueName, uint32_t value,
                        RegistryRoot root) {
  if (!RegistryOpenKey(root, keyPath)) return;
  // Lowest byte first, matching the way ReadRegistryDword joins them.
  const uint8_t data[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  RegistrySetValue(root, keyPath, valueName, RegistryType::Dword, data, sizeof data);
}

const char* ReadRegistryString(const char* keyPath, const char* valueName, const char* defaultText,
                               RegistryRoot root) {
  // A value longer than the usual buffer is returned whole: callers write back what they
  // read, and a cut text would replace the user's value.
  static std::vector<char> buffer;
  // Cleared and always terminated, so a value without its terminator cannot run on.
  std::vector<char>(kStringBufferSize, 0).swap(buffer);
  bool read = false;
  if (RegistryOpenKey(root, keyPath)) {
    RegistryType type;
    // One byte less than the buffer, so the last zero stays as the terminator even when the value
    // fills the rest.
    uint32_t size = kStringBufferSize - 1;
    read = RegistryQueryValue(root, keyPath, valueName, &type,
                              reinterpret_cast<uint8_t*>(buffer.data()), &size);
    // A failed query that reports a size of 1000 or more means the value was too long. For 1500
    // bytes the buffer becomes 1501 and the query is repeated; the extra byte is again the
    // terminator.
    if (!read && size >= kStringBufferSize) {
      buffer.assign(static_cast<size_t>(size) + 1, 0);
      read = RegistryQueryValue(root, keyPath, valueName, &type,
                                reinterpret_cast<uint8_t*>(buffer.data()), &size);
    }
  }
  // The buffer is cleared again, since a failed query may follow a resize, and the default is cut
  // to 999 characters.
  if (!read) {
    buffer.assign(kStringBufferSize, 0);
    CopyTextN(buffer.data(), defaultText, static_cast<int32_t>(kStringBufferSize - 1));
  }
  return buffer.data();
}

void WriteRegistryString(const char* keyPath, const char* valueName, const char* text,
                         RegistryRoot root) {
  if (!RegistryOpenKey(root, keyPath)) return;
  if (!text) text = "";
  // The stored size includes the terminator, so an empty text is written as one byte.
  const uint32_t size = static_cast<uint32_t>(std::strlen(text)) + 1;
  RegistrySetValue(root, keyPath, valueName, RegistryType::String,
                   reinterpret_cast<const uint8_t*>(text), size);
}
