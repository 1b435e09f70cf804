#pragma once

#include <cstdint>

#include "platform/Registry.h"

class CGame;

struct CWorldSlot {
  char m_id[5];  // at most four characters; empty marks a free slot
  uint8_t m_active;
};

// The user settings, mirrored in the registry under "SOFTWARE\Dunmarch".
class CSettings {
 public:
  static constexpr int32_t kKeyCount = 12;
  static constexpr int32_t kWorldSlots = 20;

  CSettings();
  void SetDefaults();
  void ActivateWorld(const char* id);
  void DeactivateWorld(const char* id);

  int32_t m_startMode;
  int32_t m_keys[kKeyCount];
  int32_t m_lKeys[kKeyCount];
  int32_t m_rKeys[kKeyCount];
  int32_t m_soundVolume;
  int32_t m_musicVolume;
  int32_t m_viewSize;
  int32_t m_lViewSize;
  int32_t m_rViewSize;
  CWorldSlot m_worldSlots[kWorldSlots];

 private:
  void SetWorldFlag(const char* id, uint8_t active);
};

extern const char* const kSettingsKey;  // "SOFTWARE\Dunmarch"

void LoadSettingsFromRegistry(CGame* game);
void SaveSettingsToRegistry(CGame* game);

// Registry transfers; each opens the key (creating it), transfers one value and closes
// it. Failures are silent: reads give the default.
uint32_t ReadRegistryDword(const char* keyPath, const char* valueName, uint32_t defaultValue,
                           RegistryRoot root);
void WriteRegistryDword(const char* keyPath, const char* valueName, uint32_t value,
                        RegistryRoot root);
// One shared buffer that the next call overwrites: 1000 bytes, or the whole value when it
// is longer, so that writing back what was read never cuts it.
const char* ReadRegistryString(const char* keyPath, const char* valueName,
                               const char* defaultText, RegistryRoot root);
void WriteRegistryString(const char* keyPath, const char* valueName, const char* text,
                         RegistryRoot root);
