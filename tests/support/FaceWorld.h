#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/TestGame.h"

class CGame;
class CWorld;

// Face worlds as the tool makes them, for tests, benchmarks and fuzz targets.

// The catalogues a face world's load and save reach: picture store, face list and world
// manager.
void StartFaceWorldCatalogues(CGame* game);

// A new face world with the tool's defaults ("Visage", "visg", start region 1,
// "DunmarchVisage"), made the current world. Null when the world manager is full.
CWorld* NewFaceWorld(CGame* game);

// A 50x50 PAL face record of 256 colours (3020 bytes), laid out by hand: the 8-byte
// head, the pixels x + 3y + seed row by row, then colour i = (i, 255 - i).
std::vector<uint8_t> FaceRecord(uint8_t seed);

// The face's picture (FaceRecord(seed)) into the picture store and the face, flag 1,
// into the face list. False when either is full.
bool AddFace(CGame* game, const char* name, uint8_t seed);

// Saves the world as the tool does into the file of the game's folder (".pdb" added when
// missing). False when the save or the write fails.
bool SaveFaceWorld(CTestGame& game, CWorld* world, const std::string& file);

// A face world of that many faces, named visg_face followed by eight digits and not in
// name order, saved into the game's folder as "DunmarchVisage"; the game is left without
// worlds. The names in the order added; empty when the world could not be written.
std::vector<std::string> WriteFaceWorld(CTestGame& game, int32_t faces);

// Loads the database of that name from the game's folder into the world: the result of
// the load, 0 when the database does not open.
int32_t LoadFaceWorld(CTestGame& game, CWorld* world, const char* name = "DunmarchVisage");
