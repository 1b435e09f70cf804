/*
 * Answers the game's calls from plain fields and lists and appends what it was asked to do to
 * vectors that a test reads afterwards. Most actions are only recorded: a queued travel or a
 * monster's turn changes no position here. The exceptions are the pending monster actions, which
 * are used up when they are handed out. Text arguments are copied into strings, with null stored
 * as empty, while maps, monsters and objects are kept as bare pointers that must outlive any look
 * at them through the records.
 */
#include "support/FakeGameView.h"

#include <cstdlib>

void CFakeGameView::MarkCreaturePoisoned(int32_t slot, uint16_t shade) { poisonMarks.push_back({slot, shade}); }

RenderCreatureEntry* CFakeGameView::GetCreatureEntry(CMap* map, CMonster* monster) {
  // The request is recorded before the look-up, so one for a monster without an entry shows up
  // too.
  entryRequests.push_back({map, monster});
  auto found = creatureEntries.find(monster);
  return found == creatureEntries.end() ? nullptr : &found->second;
}

bool CFakeGameView::IsCastFromDistance(CMap* /*map*/, CMonster* monster) {
  for (CMonster* m : castsFromDistance) {
    if (m == monster) return true;
  }
  return false;
}

void CFakeGameView::QueueMonsterSpellAction(int32_t action, CMap* map, CMonster* monster, int32_t power) {
  monsterCalls.push_back({"spellaction", map, monster, action, power, 0, nullptr, nullptr});
}

int32_t CFakeGameView::EndMonsterAction(CMonster* monster) {
  endedActions.push_back(monster);
  // A pending action of the monster gives its side; else pendingSide, handed out once.
  auto found = pendingActions.find(monster);
  // The shared side is reset to -1 even when the monster has an action of its own. With
  // pendingSide 2 and a stored side of 1, this call returns 1 and the next one returns -1.
  int32_t side = pendingSide;
  pendingSide = -1;
  if (found != pendingActions.end()) {
    side = found->second.side;
    pendingActions.erase(found);
  }
  monsterCalls.push_back({"endaction", nullptr, monster, side, 0, 0, nullptr, nullptr});
  return side;
}

bool CFakeGameView::TakeMonsterAction(int32_t* x, int32_t* y, int32_t* side, CMap** map, CMonster* monster) {
  auto found = pendingActions.find(monster);
  // On false the four outputs are left untouched. Unlike EndMonsterAction, this call leaves no
  // record and does not look at pendingSide.
  if (found == pendingActions.end()) return false;
  *x = found->second.x;
  *y = found->second.y;
  *side = found->second.side;
  *map = found->second.map;
  // EndMonsterAction erases from the same map, so whichever of the two runs first gets the action.
  pendingActions.erase(found);
  return true;
}

void CFakeGameView::LaunchMonsterMissile(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster,
                                         CFirstPersonAnimation* animation, CPalette* palette) {
  monsterCalls.push_back({"missile", map, monster, x, y, direction, animation, palette});
}

void CFakeGameView::CastMonsterSpell(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster,
                                     CSpell* spell, int32_t chance) {
  // A call record has three numbers and this call has four, so the cell is packed into the first:
  // x 17, y 5 becomes 1705. The packing can be read back while y is from 0 to 99.
  monsterCalls.push_back({"spell", map, monster, x * 100 + y, direction, chance, spell, nullptr});
}

void CFakeGameView::TalkToCreature(CMap* map, CPlacedObject* object, CMonster* monster) {
  monsterCalls.push_back({"talk", map, monster, 0, 0, 0, object, nullptr});
}

void CFakeGameView::QueueDeferredAction(int32_t action, CMap* map, CMonster* monster, CPlacedObject* object) {
  monsterCalls.push_back({"deferred", map, monster, action, 0, 0, object, nullptr});
}

void CFakeGameView::TurnCharacterToPlayer(CMap* map, CMonster* monster) {
  monsterCalls.push_back({"turntoplayer", map, monster, 0, 0, 0, nullptr, nullptr});
}

void CFakeGameView::MoveMonsterTo(CMap* map, CMonster* monster, const char* objectName) {
  // The object name is part of the call's tag, so a test compares with "move " followed by the
  // name; a null name leaves "move " with its trailing space.
  monsterCalls.push_back({std::string("move ") + (objectName ? objectName : ""), map, monster, 0, 0, 0, nullptr,
                          nullptr});
}

void CFakeGameView::TurnMonster(CMap* map, CMonster* monster, int32_t direction) {
  monsterCalls.push_back({"turn", map, monster, direction, 0, 0, nullptr, nullptr});
}

void CFakeGameView::MoveMonsterToPosition(CMap* map, CMonster* monster, int32_t x, int32_t y) {
  monsterCalls.push_back({"movepos", map, monster, x, y, 0, nullptr, nullptr});
}

void CFakeGameView::PlaceMonster(CMap* map, CMonster* monster, int32_t x, int32_t y) {
  placements.push_back({map, monster, x, y});
}

void CFakeGameView::QueueMessage(const char* text, int32_t buttons, const char* sound) {
  messages.push_back({text ? text : "", buttons, sound ? sound : ""});
}

void CFakeGameView::GetTrapLayerPosition(int32_t quadrant, int32_t i, uint16_t* x, uint16_t* y) {
  // The quadrant is recorded before the range check, so one out of range can be seen as well. Such
  // a quadrant or layer gives position 0, 0.
  trapQuadrants.push_back(quadrant);
  bool inside = quadrant >= 0 && quadrant < 4 && i >= 0 && i < 4;
  *x = inside ? trapX[quadrant][i] : 0;
  *y = inside ? trapY[quadrant][i] : 0;
}

CMapCell* CFakeGameView::GetCell(int32_t x, int32_t y) {
  // The first entry for a position wins when the list holds duplicates, and a position not listed
  // gives null.
  for (const GridCell& entry : grid) {
    if (entry.x == x && entry.y == y) return entry.cell;
  }
  return nullptr;
}

int32_t CFakeGameView::GetVolumeAt(int32_t x, int32_t y) {
  // With the player at 17, 17, cell 20, 15 gives 10 - 3 - 2 = 5, and cell 30, 17 gives -3, raised
  // to 1.
  int32_t volume = 10 - std::abs(x - playerX) - std::abs(y - playerY);
  return volume < 1 ? 1 : volume > 10 ? 10 : volume;
}

void CFakeGameView::QueueTravelQuestion(const char* mapName, const char* entryName, int32_t transition,
                                        int32_t flag) {
  // The final true marks a question; TeleportToLocation stores false with an empty entry and flag
  // 0 in the same list, so the order between both kinds is kept.
  travels.push_back({mapName ? mapName : "", entryName ? entryName : "", transition, flag, true});
}

void CFakeGameView::TeleportToLocation(const char* locationName, int32_t transition) {
  travels.push_back({locationName ? locationName : "", "", transition, 0, false});
}

int32_t CFakeGameView::TalkToNpcObject(CMap* map, CPlacedObject* object, CMapObject* definition, int32_t* flag) {
  // The flag is recorded before it may be cleared below; -1 stands for a null flag pointer.
  talks.push_back({map, object, definition, flag ? *flag : -1});
  if (houseOpen && flag) *flag = 0;
  return talkResult;
}

void CFakeGameView::OpenContainer(CMap* map, CPlacedObject* object, CMapCell* cell) {
  openings.push_back({map, object, cell});
}

void CFakeGameView::QueueTrapQuestion(const char* text, CMap* map, CPlacedObject* object, CMapCell* cell,
                                      CMapObject* door, int32_t value, int32_t trapped, int32_t canPick,
                                      int32_t canOpen) {
  trapQuestions.push_back({text ? text : "", map, object, cell, door, value, trapped, canPick, canOpen});
}

int32_t CFakeGameView::GetContainerWeight(CMap* /*map*/, CPlacedObject* /*object*/, CMapCell* /*cell*/) {
  ++weightQueries;
  return containerWeight;
}

void CFakeGameView::GetThumbnail(uint16_t* pixels) {
  for (int32_t i = 0; i < kThumbnailWidth * kThumbnailHeight; ++i) {
    // A short thumbnail is padded with zeros and a long one is cut. The caller's buffer must hold
    // kThumbnailWidth * kThumbnailHeight pixels.
    pixels[i] = static_cast<size_t>(i) < thumbnail.size() ? thumbnail[static_cast<size_t>(i)] : 0;
  }
}

bool CFakeGameView::AutomapAllowed(int32_t x, int32_t y) {
  for (const GridPoint& cell : automapDenied) {
    if (cell.x == x && cell.y == y) return false;
  }
  return true;
}

bool CFakeGameView::GetAutomapCell(int32_t x, int32_t y, CAutomapCell* out) {
  for (const AutomapTiles& cell : automapCells) {
    if (cell.x == x && cell.y == y) {
      *out = cell.tiles;
      return true;
    }
  }
  *out = automapDefault;
  // The answer is true for listed and unlisted cells alike; refusing a cell is left to
  // AutomapAllowed and its own list.
  return true;
}

int32_t CFakeGameView::ParseTransitionKind(const char* text) {
  // Null counts as empty text and gives 10, the lowest kind this can return.
  return 10 + static_cast<int32_t>(std::string(text ? text : "").size());
}

void CFakeGameView::QueueTravel(const char* targetId, int32_t kind) {
  playerTravels.push_back({targetId ? targetId : "", "", kind, false});
}

void CFakeGameView::QueueTravelWithQuestion(const char* targetId, const char* question, int32_t kind) {
  playerTravels.push_back({targetId ? targetId : "", question ? question : "", kind, true});
}

void CFakeGameView::QueueShipTravel(const char* targetId, const char* text) {
  ships.push_back({targetId ? targetId : "", text ? text : ""});
}

