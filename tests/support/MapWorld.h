#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/TestGame.h"

class CGame;
class CMapObject;
class CWorld;

// A face world with maps, for the tests of maps and saved states and the saved-state
// fuzz target.

// Starts the map-object, monster and item catalogues and adds what the base world brought
// before: the map objects "base_floor" and "base_water".
void StartMapWorldCatalogues(CGame* game);

// A map-object definition of the kind, added to the catalogue.
CMapObject* AddMapObject(CGame* game, int32_t kind, const char* name);

// A new face world (see FaceWorld.h) with two maps that use its own map objects, the base
// world's texture and water, its palette "visg_pal", the monster type "visg_orc" (40 hit
// points) and the item type "visg_sword": the large map "visg_m0101" holds the door (placed
// object 1, flags 3), an orc bound to it at (6, 6) and a chest with a sword; the small map
// "visg_m0201" holds nothing. Needs StartFaceWorldCatalogues and StartMapWorldCatalogues;
// null when something cannot be made.
CWorld* NewMapWorld(CTestGame& game);

// The map world's maps, by name.
inline constexpr const char* kLargeMapName = "visg_m0101";
inline constexpr const char* kSmallMapName = "visg_m0201";

// A saved game's share of one world as a database image "Saved" (type and creator
// "Dnsv"): at kSavedStateFirstId the world-state record, in the current layout with
// position and visit time 0, naming each map with the id of its state; the maps' state
// records at the ids after it.
inline constexpr uint16_t kSavedStateFirstId = 5000;
struct SavedMapState {
  std::string map;
  std::vector<uint8_t> state;
};
std::vector<uint8_t> SavedStateImage(const std::vector<SavedMapState>& maps);
