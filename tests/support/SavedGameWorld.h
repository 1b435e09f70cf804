#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/SavedGamePart.h"
#include "support/TestGame.h"

class CGame;
class CMap;
class CPdbDatabase;
class CWorld;

// The saved-game fixture: the map world (MapWorld.h) in play. The large map's state
// flag is set, its orc (hit points 33) is paralysed for 5 turns, its chest holds an
// enchanted sword (value 7, one effect of the spell "visg_spark") and the small map is
// untouched; the globals "visg_gold" (12) and "visg_name" ("Ada"); the world is current
// with the large map as its current map, start variant 2. Needs nothing started; null
// when something cannot be made.
CWorld* NewSavedGameWorld(CTestGame& game);

// A world of that short name with empty maps of those names, added to the manager.
CWorld* AddPlainWorld(CGame* game, const char* shortName, const std::vector<std::string>& maps);
// Such a world with one map, both current: a game that saves and loads back.
CWorld* AddCurrentPlainWorld(CGame* game, const char* shortName, const char* map);

// A record owner that writes a 16-bit length and its bytes, entering names into the
// saved game's tables as it writes; reading takes the same back, so a record cut short
// fails.
class CRecordingPart : public CSavedGamePart {
 public:
  bool WriteState(CByteStream* stream, int32_t version, CSavedGameServices* tables) override;
  bool ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables) override;

  std::vector<uint8_t> bytes;
  std::vector<std::string> itemNames;  // entered while writing, in order
  std::vector<std::string> spellNames;
  std::vector<int32_t> readVersions;
  // How often the part wrote; 64001 bytes overflow the record.
  int32_t writes = 0;
};

// The records of a database as written: ids and exact contents, in file order.
struct SavedRecord {
  uint16_t id;
  std::vector<uint8_t> bytes;
  bool operator==(const SavedRecord&) const = default;
};
// Every record of the running game as the saved games build it; empty when it fails.
std::vector<SavedRecord> SavedGameRecords(CGame* game);
// The records as a slot file image ("DunmarchSave<slot>", type and creator "Dnsv",
// attributes 0x0008), each record running exactly to the next, without the zero bytes
// writers put after records: a record cut short is then cut short for the reader too.
std::vector<uint8_t> SlotImage(uint32_t slot, const std::vector<SavedRecord>& records);
