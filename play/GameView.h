#pragma once

#include <cstdint>
#include <vector>

#include "core/PointerList.h"
#include "core/Random.h"
#include "core/Str.h"
#include "media/RenderRecords.h"
#include "media/ViewRecord.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/MapObjectKinds.h"
#include "world/NpcList.h"
#include "game/Inventory.h"
#include "game/SavedGamePart.h"
#include "ui/FullScreen.h"
#include "ui/dialogs/EnchantSelectDialog.h"
#include "ui/dialogs/LockpickDialog.h"
#include "ui/dialogs/MapDialog.h"
#include "ui/dialogs/MarkRecallDialog.h"
#include "ui/dialogs/PotionDialog.h"
#include "ui/dialogs/RestDialog.h"
#include "ui/dialogs/ShipTravelDialog.h"
#include "ui/dialogs/SpellBookDialog.h"

class CAnimation;
class CEffect;
class CFirstPersonAnimation;
class CItemInstance;
class CMap;
class CMonster;
class CPalette;
class CPicture;
class CSpell;
class CScreen;
class CSound;
class CWorld;

// The records of the view's lists; each gets its fields with the rules that queue it.
class CTextBox;
class CTextList;
class CPlacedObject;
class CMapCell;
class CMapObject;
class CMonster;

// One queued request of the view, owned by the queue until it is carried out.
struct CDeferredAction {
  CDeferredAction();
  ~CDeferredAction();
  CDeferredAction(const CDeferredAction&) = delete;
  CDeferredAction& operator=(const CDeferredAction&) = delete;

  int32_t type;  // 1..22
  CStr name;     // location, ship destination or scene
  int32_t kind;  // transition kind
  int32_t stepBack;
  int32_t direction;
  CStr text;
  int32_t x;
  int32_t y;
  CTextBox* textBox;  // owned until its message box opens
  int32_t buttons;
  CTextList* choiceList;  // owned until its choice dialog opens
  CStr npcName;
  CStr jailName;
  CPlacedObject* instance;
  CMapObject* objectType;  // the trapped object's definition
  CMapCell* cell;
  int32_t objectKind;  // 20 for doors
  CWorld* world;
  CMap* map;
  int32_t canDisarm;
  int32_t canPick;
  int32_t canOpen;
  CMonster* creature;
  CStr soundName;
  uint16_t value;
  uint8_t teleportSoundPlayed;
};
// One running effect of the view's effect list: a swing, a missile, a spell, a hand
// animation. The kind picks the handler that steps it.
struct CAttackRecord {
  static constexpr int32_t kSwing = 1;
  static constexpr int32_t kMissile = 2;
  static constexpr int32_t kCastAnimation = 3;
  static constexpr int32_t kSelfSpell = 4;
  static constexpr int32_t kSpellImpact = 5;
  static constexpr int32_t kSpellProjectile = 6;
  static constexpr int32_t kHitMarker = 7;
  static constexpr int32_t kReserved = 8;  // never reported finished
  static constexpr int32_t kBounce = 9;
  static constexpr int32_t kHandShake = 10;

  int32_t kind = 0;
  uint8_t mainRunning = 0;
  uint8_t offHandState = 0;
  // GetTickCount of the last step; 0 not started. Ahead of the clock it delays the start,
  // so elapsed time is read as a signed difference first.
  uint32_t lastTick = 0;
  int8_t step = 0;
  int8_t offHandStep = 0;
  uint8_t hitAtFrame3 = 0;
  uint8_t returning = 0;  // a spell impact: apply the spell on the next step
  CItemInstance* item = nullptr;  // what flies: ammunition or a thrown weapon
  CFirstPersonAnimation* mainAnimation = nullptr;
  CFirstPersonAnimation* secondAnimation = nullptr;
  CPalette* palette = nullptr;
  CPicture* picture = nullptr;
  uint8_t arrived = 0;
  uint8_t bowShot = 0;
  uint8_t crossbowShot = 0;
  uint8_t thrown = 0;
  uint8_t byPlayer = 0;
  uint16_t x = 0;  // grid cell
  uint16_t y = 0;
  // Inside the cell in 1/65536 of a cell; the far edge is 65536 itself, so 32 bits.
  uint32_t subX = 0;
  uint32_t subY = 0;
  int8_t direction = 0;  // 0 north, 1 east, 2 south, 3 west
  uint16_t cellsCrossed = 0;
  CSpell* spell = nullptr;  // or, for a hand animation, the item type shown
  CAnimation* spellAnimation = nullptr;
  CPicture* spellPicture = nullptr;
  int32_t power = 0;
  uint8_t castFromItem = 0;
  uint8_t castFromItem2 = 0;
  int32_t amount = 0;  // a hit marker's damage
  CMonster* caster = nullptr;
  CMap* map = nullptr;  // the map of the caster's cell
};
// One looping sound of the surroundings.
struct CAmbientSound {
  int32_t channel = -1;  // the sound manager's channel
  int32_t volume = 0;    // 1..5
  CSound* sound = nullptr;
};
// One pending move or attack of a monster, carried out by the view's monster timer.
struct CMonsterAction {
  static constexpr uint8_t kAttackInReach = 1;
  static constexpr uint8_t kAttack = 2;
  static constexpr uint8_t kMove = 3;
  static constexpr uint8_t kFinished = 4;
  static constexpr uint8_t kAttackUnderWay = 5;
  static constexpr uint8_t kMove6 = 6;
  static constexpr uint8_t kMove7 = 7;
  static constexpr uint8_t kAttack8 = 8;
  static bool IsMoveKind(uint8_t kind) { return kind == kMove || kind == kMove6 || kind == kMove7; }
  static bool IsAttackKind(uint8_t kind) { return kind == kAttackInReach || kind == kAttack || kind == kAttack8; }

  CMonster* monster = nullptr;
  CMap* map = nullptr;
  int8_t startX = 0;  // where the action began
  int8_t startY = 0;
  int8_t targetX = 0;  // where a move goes
  int8_t targetY = 0;
  int8_t x = 0;  // the monster's cell while it moves
  int8_t y = 0;
  uint8_t side = 0;  // from the player: 0 north, 1 east, 2 south, 3 west
  uint8_t kind = 0;
  uint8_t flag = 0;  // read by the monster type's spell attack
  int32_t distanceLeft = 0;  // 1/65536 of a cell
  int16_t stepX = 0;
  int16_t stepY = 0;
};
// One wandering city person of the view's grid.
struct CWalker {
  static constexpr uint8_t kDecide = 0;
  static constexpr uint8_t kWalk = 1;
  static constexpr uint8_t kPause = 2;
  static constexpr uint8_t kTurn = 3;
  static constexpr uint8_t kNoTurn = 255;

  CMonster* monster = nullptr;
  int32_t unused = 0;
  int32_t counter = 0;  // distance left walking, time left pausing
  int16_t stepX = 0;    // 1/65536 of a cell a tick
  int16_t stepY = 0;
  int8_t previousX = 0;
  int8_t previousY = 0;
  int8_t targetX = 0;
  int8_t targetY = 0;
  int8_t x = 0;
  int8_t y = 0;
  uint8_t unusedByte = 0;
  uint8_t state = kDecide;
  uint8_t facing = 0;  // 0 north, 1 west, 2 south, 3 east
  uint8_t turnTo = kNoTurn;
  uint8_t turnTicks = 0;
};

// The first-person game view (screen code 1): the 3-D scene of the current map, the
// HUD and the open sub-dialog; it owns the player's position and heading, the game
// clock and the weather.
class CGameView : public CFullScreen, public CGameViewServices {
 public:
  // Interaction modes.
  static constexpr int32_t kModeWalking = 1;
  static constexpr int32_t kModeMessage = 2;
  static constexpr int32_t kModeTravelQuestion = 3;
  static constexpr int32_t kModeTransition = 4;
  static constexpr int32_t kModeChoiceList = 5;
  static constexpr int32_t kModeSpellBook = 6;
  static constexpr int32_t kModeMap = 7;
  static constexpr int32_t kModePotions = 8;
  static constexpr int32_t kModeTrapQuestion = 9;
  static constexpr int32_t kModeLockpick = 10;
  static constexpr int32_t kModeRestQuestion = 11;
  static constexpr int32_t kModeResting = 12;
  static constexpr int32_t kModeStealQuestion = 13;
  static constexpr int32_t kModeMarkRecall = 14;
  static constexpr int32_t kModeEnchantSelect = 15;
  static constexpr int32_t kModeShipTravel = 16;

  // The grid: 35 x 35 cells; a 21 x 21 surface map sits at offset 7 inside its eight
  // neighbours' borders, in 5 x 5 blocks of 7 x 7 cells.
  static constexpr int32_t kGridSize = 35;
  static constexpr int32_t kGridCellCount = kGridSize * kGridSize;
  static constexpr int32_t kSurfaceMapSize = 21;
  static constexpr int32_t kSurfaceOffset = 7;
  static constexpr int32_t kBlockSize = 7;
  static constexpr int32_t kBlocksPerRow = 5;
  static constexpr int32_t kBlockCount = kBlocksPerRow * kBlocksPerRow;
  static constexpr int32_t kNeighbourCount = 9;
  static constexpr int32_t kDirectionCount = 4;
  static constexpr int32_t kCanonicalMaskCount = 47;
  static constexpr int32_t kHeadingTableSize = 7;

  // The start state.
  static constexpr int32_t kStartHeading = 270;
  static constexpr uint32_t kStartClock = 840;  // day 1, 14:00
  static constexpr int32_t kStartCloudiness = 40;
  static constexpr int32_t kFullLevel = 100;

  // One stitching record: which rectangle of which neighbour map goes where.
  struct NeighbourCopy {
    int32_t dx;
    int32_t dy;
    int32_t sourceX;
    int32_t sourceY;
    int32_t width;
    int32_t height;
    int32_t destX;
    int32_t destY;
  };

  CGameView();
  ~CGameView() override;
  CGameView(const CGameView&) = delete;
  CGameView& operator=(const CGameView&) = delete;

  // The screen's operations, in slot order after the destructor.
  void Attach(CGame* game) override;
  void Draw() override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnKey(int32_t key) override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  int32_t OnTick(int32_t arg) override;
  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override;
  void Close() override;
  int32_t Resume() override;

  // The scene: camera from the position and heading, the renderer's frame, the HUD
  // panels, the level indicator and the rain.
  void PaintScene();
  // A current world with its maps: without one the view draws and answers nothing.
  bool HasWorld() const;
  void DrawLevelIndicator();
  // The amount of a byte index: entries 0 to 227; a higher index gives the last.
  int32_t AmountFromIndex(uint8_t index) const;

  // What the world, the scripts and the saved games read of the view.
  int32_t GetPlayerX() override { return m_cellX; }
  int32_t GetPlayerY() override { return m_cellY; }
  int32_t GetHeading() override { return m_heading; }
  int32_t GetPlayerSubX() override { return m_subX; }
  int32_t GetPlayerSubY() override { return m_subY; }
  bool IsStepping() override { return m_moving != 0; }
  bool IsSurface() override { return m_surface != 0; }
  CMap* GetCurrentMap() override { return m_currentMap; }
  // The door steps a shaking door has left.
  int32_t GetShakeCounter() override { return m_shakeCounter; }
  void SetShakeCounter(int32_t value) override { m_shakeCounter = value; }
  int32_t m_shakeCounter = 0;
  uint16_t NextSerial() override;
  int32_t GetAmount(int32_t index) override;
  void GetSceneRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override;
  void GetScreenSize(int32_t* w, int32_t* h) override;
  void GetThumbnail(uint16_t* pixels) override;
  const char* GetDateText() override;
  void SetRealm(CWorld* world, CMap* map) override;
  void SetPlayerCell(int32_t x, int32_t y) override;

  // The records, the cell changes and the sounds around; each counts its calls.
  void UpdateSky(int32_t rebuild) override;
  void SetupFog(int32_t start);
  void RebuildAllRecords();
  void ApplyCellChanges() override;
  void UpdateAmbience();
  int32_t m_updateSkyCalls = 0;
  int32_t m_setupFogCalls = 0;
  int32_t m_rebuildAllRecordsCalls = 0;
  int32_t m_applyCellChangesCalls = 0;
  int32_t m_releaseFromJailCalls = 0;
  int32_t m_updateAmbienceCalls = 0;

  // Grid and map stitching (GameViewGrid.cpp).
  static constexpr int32_t kMonsterRadius = 7;  // no rest with an aggressive creature this near
  CMapCell* GetCell(int32_t x, int32_t y) override;  // null outside 0..34
  CMapCellExtra* GetUpperCell(int32_t x, int32_t y);
  // The player's map position: the cell less the surface offset.
  int32_t GetMapX() override;
  int32_t GetMapY() override;
  // The grid cell of a map position of a map in view; false when the grid does not show it.
  bool MapToGrid(const CMap* map, int32_t mapX, int32_t mapY, int32_t* gridX, int32_t* gridY) const;
  // The map that supplies a grid cell, and the ids of the cell looked up in it; null
  // outside the grid.
  CMap* GetBlockMap(int32_t x, int32_t y) const;
  CMonster* FindCellMonster(int32_t x, int32_t y, int32_t id) const;
  CInventory* FindCellInventory(int32_t x, int32_t y, int32_t id) const;
  CPlacedObject* FindCellInstance(int32_t x, int32_t y, int32_t id) const;
  // (0, 0) when the grid does not show the object's position.
  void GetInstanceGridPos(CMap* map, const CPlacedObject* object, int32_t* x, int32_t* y);
  void FindObjectCell(CMap* map, CPlacedObject* object, int32_t* x, int32_t* y, int32_t* side,
                      int32_t* layer) override;
  // The definition standing where the object's id is: block, side, upper block or upper
  // side; null when the grid holds it nowhere.
  CMapObject* GetObjectAt(CMap* map, CPlacedObject* object);
  CMapObject* GetGridInstance(CMap* map, CPlacedObject* object) override { return GetObjectAt(map, object); }
  bool IsMapInView(const CMap* map) const;
  bool IsPlayerCell(const CMapCell* cell) override;
  bool IsWallCell(int32_t x, int32_t y);  // its layer-1 object is a wall
  int32_t GetBuildCellOrientation() override;
  // The walking creatures of the maps in view onto the grid.
  void PlaceMapMonsters();
  void NumberCreaturesAndContainers();
  // 0 when the creature found no free cell; a position the grid does not show counts as
  // done (1).
  int32_t PlaceCreature(CMap* map, CMonster* creature, int32_t mapX, int32_t mapY);
  void PlaceMonster(CMap* map, CMonster* monster, int32_t x, int32_t y) override;
  void RemoveCreature(CMap* map, CMonster* creature);
  // 0, and no position for the container, when the cell holds one already.
  int32_t PlaceInventory(CMap* map, CInventory* inventory, int32_t mapX, int32_t mapY);
  CInventory* NewCellInventory(int32_t x, int32_t y);
  // The cell's first empty creature slot; null when both are taken or there is no cell.
  uint16_t* FreeCellFor(int32_t x, int32_t y);
  // Takes the creature of the id off the grid cell: the second slot moves up, with what
  // the renderer shows of it. Serial receives the serial its record showed (0 without
  // records). False when neither slot holds the id.
  bool LeaveCellSlot(int32_t x, int32_t y, uint16_t id, uint16_t* serial);
  bool MonstersAround();
  int32_t CountCreaturesOfKind4(int32_t radius);
  int32_t AttractMonsters(int32_t distance, int32_t attract) override;
  bool AutomapAllowed(int32_t x, int32_t y) override;
  int32_t ContainerWeight(CMap* map, CPlacedObject* object, CMapCell* cell);
  int32_t GetContainerWeight(CMap* map, CPlacedObject* object, CMapCell* cell) override;
  // 1 when the creature may not enter the cell.
  int32_t CanCreatureEnter(CMonster* creature, int32_t direction, int32_t x, int32_t y);
  int32_t GetVolumeAt(int32_t x, int32_t y) override;
  // Animated ground (kind 3) on the cell, with the texture.
  bool IsAnimatedFloorCell(int32_t x, int32_t y, CMapObject** ground = nullptr);
  // Of the cell and its two neighbours across the move direction, those with that
  // animated ground.
  int32_t CountAnimatedFloor(int32_t x, int32_t y, int32_t direction, const CMapObject* ground);
  bool IsWalkableDecor(int32_t x, int32_t y);
  // The map becomes the view's and the world's current map and fills the grid, its
  // walkers placed and everything numbered. The flag (1 from every caller) changes
  // nothing.
  void LoadMapIntoGrid(CMap* map, int32_t flag);
  int32_t m_buildX = -1;  // the cell whose records are being built
  int32_t m_buildY = -1;

 private:
  bool IsGridCell(int32_t x, int32_t y) const;
  // The grid cell of a map position, null when the grid does not show it.
  CMapCell* GridCellOf(const CMap* map, int32_t mapX, int32_t mapY, int32_t* x, int32_t* y);
  bool LocateObject(CMap* map, const CPlacedObject* object, int32_t* x, int32_t* y, int32_t* side, int32_t* layer);
  bool BlockObjectBlocks(int32_t x, int32_t y);
  bool IsCreatureShown(int32_t x, int32_t y, const CMonster* creature) const;
  template <class Visit>
  void ForEachCreatureAround(int32_t radius, Visit visit);
  void CollectAnimatedGrounds();

 public:

  // First-person hands (GameViewHands.cpp).
  // One hand as the view shows it: percentages of the picture, 0..100 when drawn.
  struct HandPose {
    uint16_t picture = 0;  // 0: none
    uint16_t palette = 0;
    int32_t horizontal = 0;
    int32_t vertical = 0;
  };
  static constexpr int32_t kSwayFrames = 8;
  static constexpr int32_t kSwayBaseCap = 95;
  static constexpr int32_t kSideNone = 255;  // a hit that comes from no side
  // StartWalkSway and StepWalkSway, declared with the input's calls, are built here.
  // The effect handlers: 1 when the record is finished.
  int32_t StepSwing(CAttackRecord* record);
  int32_t StepCastAnimation(CAttackRecord* record);
  int32_t StepSelfSpellVisual(CAttackRecord* record);
  int32_t StepBounce(CAttackRecord* record);
  int32_t StepHandShake(CAttackRecord* record);
  int32_t StepHitMarker(CAttackRecord* record);  // done at its first step
  void StartSpellCast(CSpell* spell);
  void StartItemCast(CItemInstance* item);
  // The picture id of an animation frame; 0 for none.
  uint16_t FramePictureId(const CFirstPersonAnimation* animation, int32_t frame);
  // The spell an item casts and the effect that names it; null for none.
  CSpell* FindItemSpell(const CItemInstance* item, const CEffect** named = nullptr);
  void StartSelfSpellVisual(CSpell* spell);
  void StartHandShake(int32_t delay, int32_t side);
  void StartBounce(int32_t direction);
  void ShowPlayerHit(int32_t damage, int32_t direction) override;
  void ShowPoisonHit(int32_t damage) override;
  void ShowDiseaseHit(int32_t damage) override;
  // The hands' percentages into the overlay's sources, each taken as 0..100, and back.
  void ApplyHands();
  void ApplyHandPictures();
  void LoadHands();
  HandPose m_weaponHand;
  HandPose m_otherHand;
  uint8_t m_otherHandShown = 0;
  uint8_t m_handDrawOrder = 0;
  uint16_t m_thirdHandPicture = 0;
  int32_t m_swayStepCount = 0;
  int32_t m_swayFrame = 0;
  int32_t m_swayBase[4] = {};  // weapon horizontal, weapon vertical, other horizontal, other vertical

 private:
  CAttackRecord* AddHandRecord(int32_t kind);
  void AddHitMarker(int32_t damage, int32_t side);
  void PoseSwingWeapon(CAttackRecord* record, bool rising);
  void PoseSwingOtherHand(CAttackRecord* record, bool lowering);
  void ShowBowHand(const CAttackRecord* record);
  void PoseCastHands(CAttackRecord* record, CItemInstance* held);

 public:

  // Clock, weather, time passing and the saved-game record (GameViewClock.cpp, GameViewState.cpp).
  // The clock in game minutes; days count from 1.
  uint32_t GetTime() override;
  int32_t GetDay() override;
  int32_t GetHour() override;
  int32_t GetMinute() override;
  // 0 for a time after the clock.
  int32_t GetMinutesSince(uint32_t time) override;
  int32_t GetHoursSince(uint32_t time) override;
  int32_t GetDaysSince(uint32_t time) override;
  void FormatDateTime(CStr* text) override;
  void FormatTime(CStr* text) override;
  bool IsDaylight() override;  // hours 6 to 21
  bool IsNight() override;
  int32_t GetCloudiness() override;
  int32_t GetRain() override;
  // A null or empty name leaves the sky to the hour and the clouds.
  void SetCloudiness(const char* skyName, int32_t value) override;
  // 0 to 999; the rain then drifts on toward its target.
  void SetRain(int32_t value) override;
  // 1: new weather (a new place, hours passed); 0: one minute of rain and thunder.
  void UpdateWeather(int32_t reroll);
  // Whether the player stands under a roof of the surface.
  void UpdateShelter();
  // Time moves on only through these three; the clock never runs backwards and stops
  // at its end.
  void PassMinute();
  void PassHours(int32_t hours) override;
  void PassTime(int32_t days, int32_t hours, int32_t minutes) override;
  void RunHourlyEvents();
  void OnNewDay();
  // Poison and effect time of the monsters within 7 cells of the player.
  void TickMonsterEffects(int32_t minutes);
  // Record 3004 of a saved game. A record cut short is refused and changes nothing.
  bool SaveState(CByteStream* stream, int32_t version);
  bool LoadState(CByteStream* stream, int32_t version);
  // The saved games' owner of record 3004.
  CSavedGamePart* GetStatePart() { return &m_statePart; }

 private:
  class CStatePart : public CSavedGamePart {
   public:
    explicit CStatePart(CGameView* view) : m_owner(view) {}
    bool WriteState(CByteStream* stream, int32_t version, CSavedGameServices* tables) override;
    bool ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables) override;

   private:
    CGameView* m_owner;
  };
  CStatePart m_statePart{this};

  void RerollWeather();
  void DriftRain();
  void UpdateThunder();
  // The rain's step turned toward its target where it does not head there.
  void AimRainStep();
  // A new target within 100 of the rain, at least low.
  void DrawRainTarget(int32_t low);
  int32_t Random(int32_t n);
  // The old clock.
  uint32_t AdvanceClock(uint64_t minutes);
  // A missing object counts as active.
  static bool IsActiveOrAbsent(const CPlacedObject* object);

 public:
  // Render records, sky, light and rain (GameViewRecords.cpp).
  static constexpr int32_t kFloorPoolSize = 1226;
  static constexpr int32_t kObjectPoolSize = 2451;
  static constexpr int32_t kSidePoolSize = 2451;
  static constexpr int32_t kSerialPoolSize = 256;  // creature and item-group records, by serial
  static constexpr int32_t kGroundItemSetSize = 10;
  static constexpr uint16_t kNormalLight = 256;
  // Floor codes of the cell records.
  static constexpr uint16_t kFloorPlain = 54;
  static constexpr uint16_t kFloorAnimated = 59;
  static constexpr uint16_t kFloorMasked = 60;
  // One indexed pool: index 0 stands for none; an entry keeps its index until the pool
  // is emptied.
  template <class T>
  struct TRecordPool {
    T* entries = nullptr;  // size entries, entry 0 unused
    uint8_t* used = nullptr;
    int32_t size = 0;
    int32_t count = 0;
    // The entry's index: the given one while it is in use, else the next free one; 0
    // when the pool is full or absent.
    uint16_t Take(uint16_t index);
  };
  // The pools and records, freed with the view.
  struct CRecordBuffers {
    RenderCellRecord* cells = nullptr;
    RenderCellExtra* uppers = nullptr;
    TRecordPool<RenderFloorDefinition> floors;
    TRecordPool<RenderObjectRecord> objects;
    TRecordPool<RenderDecorationSet> sides;
    uint16_t* itemSets = nullptr;              // kSerialPoolSize sets of kGroundItemSetSize
    RenderCreatureEntry* creatures = nullptr;  // what the monster types fill
    RenderCreatureRecord* creatureRecords = nullptr;  // what the renderer reads of them
    std::vector<const CPicture*> pictures;     // by picture id
    std::vector<const CPalette*> palettes;     // by palette id
    std::vector<int8_t> anchorRows;
    uint8_t automapTiles[kGridCellCount] = {};  // the block record's edge or shore tile
    ~CRecordBuffers();
    void Free();
  };
  void AllocateBuffers();
  void ClearBuffers();
  void FreeBuffers();
  // The view record's tables and counts from the buffers; none without them.
  void PointViewAtRecords();
  void BuildCellRecords(int32_t x, int32_t y);
  void BuildUpperRecords(int32_t x, int32_t y);
  void RebuildSide(int32_t x, int32_t y, int32_t side);
  void RebuildUpperSide(int32_t x, int32_t y, int32_t side);
  void BuildFloorRecord(int32_t x, int32_t y);
  void SetCreatureRecords();
  // The sub-cell position of a creature on grid cell (x, y).
  void SetCreaturePosition(int32_t x, int32_t y, int32_t sizeFlag, int32_t pair, int32_t second, uint16_t* subX,
                           uint16_t* subY);
  void AnimateCells(int32_t animate, int32_t sides);
  void AnimateDoors();
  void AnimateGround();
  // The creatures within 7 cells: on the action timer those with an action under way
  // tick, on the turn timer the others turn; both may be due at once.
  void TickCreatures(bool actionTimer, bool turnTimer);
  // Edge tiles by the 8-neighbour mask; the layer flag 1 reads layer 1, 0 layer 2.
  uint16_t NeighbourMask(int32_t layer1, int32_t x, int32_t y);
  uint16_t EdgeTileOfFloor(int32_t x, int32_t y, const CMapCell* cell);
  uint16_t EdgeTileOfUpper(int32_t x, int32_t y, const CMapCellExtra* upper);
  uint16_t ShoreTileOfCell(int32_t x, int32_t y);
  // The corner rule: a corner bit needs both edge bits beside it.
  static uint16_t ApplyCornerRule(uint16_t mask);
  void UpdateOverlayScale();
  // The renderer's record of a cell, null outside the grid or without buffers.
  RenderCellRecord* GetCellRecord(int32_t x, int32_t y);
  RenderCellExtra* GetUpperRecord(int32_t x, int32_t y);
  const RenderFloorDefinition* GetFloorRecord(uint16_t index) const;
  const RenderObjectRecord* GetObjectRecord(uint16_t index) const;
  const RenderDecorationSet* GetSideRecord(uint16_t index) const;
  const uint16_t* GetItemSet(uint16_t serial) const;  // null past the pool
  RenderCreatureEntry* GetCreatureEntry(CMap* map, CMonster* monster) override;
  // The automap's tiles of a grid cell from its records: the edge or shore tile of its
  // block, else its floor code; no icon or side tiles.
  bool GetAutomapCell(int32_t x, int32_t y, CAutomapCell* out) override;
  // The renderer's copies of the creature entries.
  void PublishCreatureRecords();
  CRecordBuffers m_records;
  // The rain's streaks are placed from a generator of their own, so that drawing them
  // never shifts the draws of the weather and the rules.
  CRandom m_rainRandom;
  // The first-person picture positions and their sources (percent).
  uint16_t m_overlaySources[4] = {};  // left height, left width, right height, right width
  int32_t m_overlayNoScaling = 0;
  // The chosen sky scrolls (timer 6 turns the sky angle); never indoors.
  int32_t m_skyScrolls = 0;

 private:
  void FillItemSet(uint16_t serial, const CInventory* container);
  void FillSides(int32_t x, int32_t y, int32_t only);
  void FillUpperSides(int32_t x, int32_t y, int32_t only);
  // The side record at the index, whole or one column (only >= 0).
  void StoreSides(uint16_t* index, const RenderDecorationSet& set, int32_t only);
  bool HasLoadedWorld() const;
  // Each drawn creature within 7 cells with its slot, whether slot 2 is taken, and its
  // entry; the renderer's copies follow.
  template <class Visit>
  void VisitCreatureEntries(Visit visit);
  uint16_t StoreObject(uint16_t index, const RenderObjectRecord& record);
  bool SameGround(int32_t layer1, const CMapCell* cell, int32_t nx, int32_t ny);
  void RefreshPictureTables();
  void DarkenOnDarkMap(uint16_t* light) const;

 public:

  // Input, movement and passability (GameViewInput.cpp).
  static constexpr int32_t kKeyForward = 1000;
  static constexpr int32_t kKeyBack = 1002;
  static constexpr int32_t kKeyTurnLeft = 1004;
  static constexpr int32_t kKeyTurnRight = 1006;
  static constexpr int32_t kKeyAttack = 3000;
  static constexpr int32_t kKeyMagicBook = 3001;
  static constexpr int32_t kKeyStepLeft = 3004;
  static constexpr int32_t kKeyStepRight = 3005;
  static constexpr int32_t kKeyUse = 3006;
  static constexpr int32_t kStepSpeed = 16384;  // sub-cell units a tick: 4 ticks a cell
  static constexpr int32_t kBumpSpeed = 6000;
  static constexpr int32_t kCellCentre = 0x8000;
  static constexpr int32_t kCellEnd = 0x10000;
  // Busy: turning, moving, a sub-dialog, running effects, a queued action, creatures
  // still animating, monster actions, or a mode other than walking.
  bool IsBusy();
  // A turn toward direction 0..3 (north, east, south, west); another direction does
  // nothing.
  void StartTurn(int32_t direction);
  // A step or a bump in direction 0..3; the result of a use it raised, else 0.
  int32_t StepTo(int32_t direction);
  int32_t StepBack();
  // The footstep of the current cell, softer when soft.
  void PlayFootstep(int32_t soft);
  int32_t OnSubDialogResult(int32_t result);
  // The movement timer's work: the turning and the motion of one 25 ms tick, with the
  // crossings and the arrival.
  void MovementTick();
  // The timers' last step: a bump whose pause has run out heads back.
  void ReverseBumpIfDue();
  // The timers' footstep count: the soft second footstep once it runs out.
  void CountFootstep();
  // The HUD target panels' rectangles; a panel not shown takes no pen.
  struct TargetPanel {
    int32_t shown;
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
  };
  TargetPanel m_targetPanels[2] = {};

  // What input and movement call of the cell events, actions, HUD and hands; the calls
  // are counted and the last cells kept.
  int32_t UseFront(int32_t direction, int32_t secondCreature);
  void StepOnCell(int32_t x, int32_t y);
  void StepOffCell(int32_t x, int32_t y);
  bool OpenCellItems();
  void OpenCellBag();
  void UpdateHudPanels();
  bool AreCreaturesBusy();
  bool HasPendingEffects();
  bool HasMonsterActions();
  void StartWalkSway();
  void StepWalkSway();
  void RebuildPlayerCell(int32_t x, int32_t y);
  void Attack();
  void OpenSpellBook();
  void OpenPotions();
  void TryRest();
  void OpenMapDialog();
  void TriggerPendingTrap();
  void CastSelected();
  void DrinkSelected();
  void TravelAnswered();  // the travel question's Yes
  void TravelRefused();   // any other answer: the step back asked with the travel
  void OpenTrapped();
  void DisarmTrap();
  void OpenLockpicking();
  void OpenRestDialog();
  void DoSteal();
  struct InputCalls {
    int32_t useFront, stepOn, stepOff, openCellItems, openCellBag, updateHudPanels, areCreaturesBusy,
        hasPendingEffects, hasMonsterActions, startWalkSway, stepWalkSway, rebuildPlayerCell, attack, magicBook,
        potions, restQuestion, mapDialog, fireTrap, castChosen, drinkPotion, travelAnswered, travelRefused,
        openTrapped, disarmTrap, pickLock, restingDialog, steal, faceThePlayer;
  };
  InputCalls m_inputCalls = {};
  // The last arguments.
  int32_t m_useFrontArgs[2] = {};
  int32_t m_stepOnCell[2] = {-1, -1};
  int32_t m_stepOffCell[2] = {-1, -1};
  int32_t m_rebuiltCell[2] = {-1, -1};

 private:
  int32_t KeyAction(int32_t key);
  int32_t PenAction(int32_t x, int32_t y);
  // The sub-dialog alone gets the event; its non-zero result is handled and drawn.
  template <class Event>
  int32_t ToSubDialog(Event event);
  void CommonClose(bool ambience);
  void CloseSubDialog();
  void MoveAlongStep();
  // Into the cell before (-1) or after (+1) along the step's axis.
  void CrossCell(int32_t along);
  void Arrive();
  // The map and map position of a grid cell; false outside the maps in view.
  bool GridToMap(int32_t x, int32_t y, CMap** map, int32_t* mapX, int32_t* mapY) const;
  struct SubDialogRule;
  struct CommandRule;
  static const SubDialogRule kSubDialogRules[];
  static const CommandRule kCommandRules[];

 public:

  // Deferred actions, messages, transitions and travel (GameViewActions.cpp).
  enum ActionType : int32_t {
    kActionTravel = 1,
    kActionTravelQuestion,
    kActionTurn,
    kActionSetPosition,
    kActionTransition,
    kActionJail,
    kActionStepBack,
    kActionMessage,
    kActionChoiceList,
    kActionTalk,
    kActionTrapQuestion,
    kActionRestQuestion,
    kActionNothing,
    kActionMark,
    kActionRecall,
    kActionTownPortal,
    kActionRecharge,
    kActionEnchant,
    kActionStealQuestion,
    kActionCreatureStatus,
    kActionScene,
    kActionShipTravel,
  };
  static constexpr int32_t kActionTypeCount = 22;
  static constexpr int32_t kFadeSteps = 5;
  void RunNextAction(int32_t newest);
  bool HasQueuedMessage();
  bool IsActionQueued(int32_t type);
  void AppendMessage(const char* text, int32_t colour) override;
  bool IsJailed() override { return m_jailed != 0; }
  void ClearJail() override;
  void QueueTravel(const char* name, int32_t kind) override;
  void QueueTravelQuestion(const char* name, const char* text, int32_t kind, int32_t stepBack) override;
  void QueueTravelWithQuestion(const char* name, const char* text, int32_t kind) override {
    QueueTravelQuestion(name, text, kind, 0);
  }
  void QueueTurn(int32_t direction) override;
  void QueueSetPosition(int32_t x, int32_t y) override;
  void QueueTransition(const char* name, int32_t kind);
  void QueueTransitionToPosition(CWorld* world, CMap* map, int32_t x, int32_t y, int32_t direction, int32_t kind);
  void PushTransition(const char* name, int32_t kind);  // at the front of the queue
  void QueueJail(const char* jailName) override;
  void QueueStepBack() override;
  void QueueMessage(const char* text, int32_t buttons, const char* sound) override;
  void QueueChoiceList(CScriptObjectList* list) override;
  void QueueTextList(CTextList* list);
  void QueueTrapQuestion(const char* text, CMap* map, CPlacedObject* object, CMapCell* cell, CMapObject* door,
                         int32_t value, int32_t trapped, int32_t canPick, int32_t canOpen) override;
  void QueueRestQuestion(const char* text);
  void QueueScene(const char* name) override;
  void QueueShipTravel(const char* name, const char* text) override;
  // Mark, recall, town portal, recharge and enchant wait for an idle view.
  void QueueSpellAction(int32_t type, int32_t value) override;
  void OpenMessageBox(CTextBox* box, int32_t buttons, const char* sound);
  void OpenChoiceList(CTextList* list);
  void AskTravelQuestion(const char* name, const char* text, int32_t kind, int32_t stepBack);
  void AskRestQuestion(const char* text);
  void AskTrapQuestion(CDeferredAction* action);
  void TeleportToLocation(const char* name, int32_t kind) override;
  void TeleportToPosition(CWorld* world, CMap* map, int32_t x, int32_t y, int32_t direction, int32_t kind) override;
  void SetPosition(int32_t x, int32_t y);
  int32_t ParseDirection(const char* text) override;
  int32_t ParseTransitionKind(const char* name) override;
  void BeginTransition(const char* name, int32_t kind);
  void BeginTransitionToPosition(CWorld* world, CMap* map, int32_t x, int32_t y, int32_t direction, int32_t kind);
  // One tick of the transition's fade, then its step.
  void StepFade();
  // A teleport's fog toward white, while more than one step is left.
  void FadeTowardWhite();
  void StepTransition();
  void SendToJail(const char* jailName);
  void PlayScene(const char* name);
  void OpenShipTravel(const char* name, const char* text);
  void ReleaseFromJail();
  void EndParalysis();

  CWorld* m_transitionWorld = nullptr;
  CMap* m_transitionMap = nullptr;
  int32_t m_transitionX = 0;
  int32_t m_transitionY = 0;
  int32_t m_transitionDirection = 0;
  int32_t m_transitionKind = 0;
  int32_t m_travelStepBack = 0;
  int32_t m_transitionSteps = 0;
  // Near distance, far distance, red, green and blue steps of the teleport fade.
  int32_t m_fadeSteps[kFadeSteps] = {};
  // The trapped object the trap question's answer acts on.
  CPlacedObject* m_trapObject = nullptr;
  CMapObject* m_trapObjectType = nullptr;
  CMapCell* m_trapCell = nullptr;
  CMap* m_trapMap = nullptr;
  int32_t m_trapKind = 0;

 private:
  using ActionRunner = void (CGameView::*)(CDeferredAction*);
  static const ActionRunner kActionRunners[kActionTypeCount];
  void RunTravel(CDeferredAction* action);
  void RunTravelQuestion(CDeferredAction* action);
  void RunSetPosition(CDeferredAction* action);
  void RunTurn(CDeferredAction* action);
  void RunStepBack(CDeferredAction* action);
  void RunTransition(CDeferredAction* action);
  void RunJail(CDeferredAction* action);
  void RunMessage(CDeferredAction* action);
  void RunChoiceList(CDeferredAction* action);
  void RunRestQuestion(CDeferredAction* action);
  void RunScene(CDeferredAction* action);
  void RunShipTravel(CDeferredAction* action);
  // The runners of the types the cell events, spells and walkers carry out.
  void RunTalk(CDeferredAction* action);
  void RunMark(CDeferredAction* action);
  void RunRecall(CDeferredAction* action);
  void RunTownPortal(CDeferredAction* action);
  void RunRecharge(CDeferredAction* action);
  void RunEnchant(CDeferredAction* action);
  void RunCreatureStatus(CDeferredAction* action);
  // Null when memory runs out.
  CDeferredAction* NewAction(int32_t type, const char* name = nullptr, int32_t kind = 0);
  void Enqueue(CDeferredAction* action);
  // The world a location name of the current world names; null, with the refusal shown,
  // for another world's or without a current world.
  bool IsInCurrentWorld(const char* name);
  // What every arrival shares after the player stands on the new cell.
  void FinishArrival(bool mapChanged);
  void TurnOnArrival();
  // Releases the jail's losses: n draws among attributes 1..5 or skills 1..20.
  void LowerForRelease(uint16_t* values, int32_t count, int32_t losses, CStr* names, bool skills);

 public:

  // Combat: hits, missiles and spells (GameViewCombat.cpp).
  // Whether the cell stops a missile or spell coming in the direction; side receives the
  // wall side hit, -1 for none. Any object: every standing object counts.
  bool IsMissileStop(CMapCell* cell, int32_t x, int32_t y, int32_t direction, int32_t* side, int32_t anyObject);
  // The cells a ray covers from (x, y), at most 6; creatures never end it.
  int32_t TraceLineLength(int32_t x, int32_t y, int32_t direction);
  // The first stopping cell within seven steps; toward the player, the player's cell and
  // nothing else.
  bool TraceLine(int32_t x, int32_t y, int32_t direction, int32_t* outX, int32_t* outY, int32_t toPlayer);
  // TraceLine, with the wall side hit when the target is a wall.
  bool FindSpellTarget(int32_t x, int32_t y, int32_t direction, int32_t* outX, int32_t* outY, int32_t* side,
                       int32_t toPlayer);
  int32_t FacingWallSide(CMapCell* cell, int32_t x, int32_t y, int32_t direction);
  // A monster's missile from its cell; beside the centre when it shares the cell.
  void LaunchMonsterMissile(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster,
                            CFirstPersonAnimation* animation, CPalette* palette) override;
  void MissileHitsCreature(CMap* map, CMapCell* cell, CMonster* monster, int32_t x, int32_t y);
  void StartBesideCentre(CAttackRecord* record, int32_t offset);
  int32_t SharedCellOffset(const CMapCell* cell, const CMonster* monster, int32_t magnitude);
  int32_t PlayerMissileMissPercent();
  bool AdvanceMissile(CAttackRecord* record, bool* edge);
  bool IsEffectDue(CAttackRecord* record, uint32_t stepMs);
  // The handlers: 1 when the record is finished.
  int32_t StepMissile(CAttackRecord* record);
  int32_t StepEffect(CAttackRecord* record);
  // Every record steps once; the finished ones leave the list.
  void RunEffects();
  // The first record of the kind on the side (-1: any).
  CAttackRecord* FindEffect(int32_t kind, int32_t side);
  bool FindEffectRecord(int32_t kind, int32_t direction) override;
  void PlayEffectRecordSound(int32_t kind, int32_t direction) override;
  // The player's strike on a grid cell from the side facing the player; a given record
  // becomes the current attack first.
  void AttackCell(int32_t x, int32_t y, int32_t missPercent, CAttackRecord* record);
  int32_t m_attackCellCalls = 0;
  int32_t m_lastStrikeMissPercent = -1;
  // The player's weapon hit on a cell, its damage less the miss percent.
  void StrikeCell(CMap* map, CMapCell* cell, int32_t x, int32_t y, int32_t side, int32_t missPercent);
  int32_t TargetSlot(const CMapCell* cell);
  void PlayWeaponSounds();
  CMonster* SpellHitsCreature(CSpell* spell, int32_t power, CMap* map, CMapCell* cell, int32_t x, int32_t y,
                              int32_t side, int32_t slot);
  // Caster: the direction the spell came from, passed on to the player's spell effects.
  void SpellHitsCell(CSpell* spell, int32_t power, CMap* map, CMapCell* cell, int32_t caster, int32_t x, int32_t y);
  // The eight cells around at half the power, those with the player or a creature.
  void SpellHitsArea(CSpell* spell, int32_t power, CMap* map, CMapCell* cell, int32_t caster, int32_t x, int32_t y);
  void ApplySpellToCell(CSpell* spell, int32_t power, CMap* map, CMapCell* cell, int32_t direction, int32_t x,
                        int32_t y, int32_t side, int32_t fromPlayer, int32_t splash);
  // The missile of the player's ranged weapon from the player's cell in the facing.
  CAttackRecord* LaunchPlayerMissile();
  // The strike on the cell in front, from the side facing the player.
  void AttackFront(int32_t missPercent, CAttackRecord* record);
  // A missile's picture in its cell's effect values, or none there.
  // The record's picture in its cell, at its sub-position.
  void ShowCellEffect(const CAttackRecord* record, uint16_t pictureId);
  void ShowMissile(const CAttackRecord* record);
  // A spell impact or projectile shows its animation's frame in its cell.
  void ShowSpellFrame(const CAttackRecord* record);
  void ClearCellEffect(int32_t x, int32_t y);
  // The player's facing as a direction, 0 north to 3 west.
  int32_t GetFacing() const;
  void PlaySpellSound(CSpell* spell, int32_t volume);
  CAttackRecord* NewSpellImpact(CSpell* spell, int32_t power, int32_t x, int32_t y, int32_t direction,
                                int32_t byPlayer);
  void PlaceImpact(CAttackRecord* record, int32_t direction, int32_t offset);
  void ApplySpellAt(CSpell* spell, int32_t power, int32_t direction, int32_t x, int32_t y, int32_t fromPlayer,
                    int32_t splash);
  // The player's spell by its target kind, or its impact at (x, y); the last record made.
  CAttackRecord* CastPlayerSpell(CSpell* spell, int32_t power, int32_t impact, int32_t noEffect, int32_t x, int32_t y,
                                 int32_t side);
  void CastMonsterSpell(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster, CSpell* spell,
                        int32_t chance) override;
  void CastMonsterSpellAt(int32_t x, int32_t y, int32_t direction, CMap* map, CMonster* monster, CSpell* spell,
                          int32_t power);
  // A spell cast on the player from outside: on the player's cell, no splash.
  void SpellHitsPlayer(CSpell* spell, int32_t power) override;
  int32_t StepSpellImpact(CAttackRecord* record);
  int32_t StepSpellProjectile(CAttackRecord* record);

  // ---- Monster actions and fights; teleport magic and creature status (GameViewMonsters.cpp) ----
  void TickMonsterActions();
  // 1 when the move is over.
  int32_t StepMonsterMove(CMonsterAction* record);
  bool CanMonsterEnter(CMonsterAction* record, int32_t x, int32_t y, int32_t newX, int32_t newY);
  bool MoveMonsterToCell(CMonsterAction* record, int32_t x, int32_t y, int32_t dx, int32_t dy);
  CMonsterAction* FindMonsterAction(CMonster* monster);
  void RemoveMonsterAction(CMonsterAction* record);
  void ClearMonsterActions();
  void UpdateFightTimer();
  // AreCreaturesBusy and HasMonsterActions are declared with the input.
  // The side the monster's action came from, -1 when it had none.
  int32_t EndMonsterAction(CMonster* monster) override;
  bool TakeMonsterAction(int32_t* x, int32_t* y, int32_t* side, CMap** map, CMonster* monster) override;
  bool IsCastFromDistance(CMap* map, CMonster* monster) override;
  void QueueMonsterSpellAction(int32_t action, CMap* map, CMonster* monster, int32_t power) override {
    QueueCreatureAction(action, map, monster, power);
  }
  uint32_t GetFightTimer() override { return static_cast<uint32_t>(m_fightTimer); }
  void QueueCreatureAction(int32_t type, CMap* map, CMonster* monster, int32_t value);
  void OpenMark();
  void OpenRecall();
  void CastTownPortal();
  bool TryTownPortal(int32_t mapX, int32_t mapY);
  void OpenEnchant(int32_t value);
  void OpenRecharge();
  void ShowCreatureStatus(CMap* map, CMonster* monster, int32_t value);
  // An attack's cell is where it began: its creator sets the current cell to the start.
  TPointerList<CMonsterAction> m_monsterActions{4};
  int32_t m_attackCooldown = 0;
  int32_t m_actionsFinished = 0;  // never set: stays 0

 private:
  void StartMonsterAttack(CMonsterAction* record);
  // The monster's record taken out of the list and handed over; null when it has none.
  CMonsterAction* DetachMonsterAction(CMonster* monster);
  // The monster and its effects move to another map under the new id; false when that
  // map cannot keep it, which deletes it.
  bool MoveMonsterToMap(CMonster* monster, CMap* from, CMap* to, uint8_t id);

 public:

  // ---- Walkers and stealing (GameViewWalkers.cpp) ----
  // One step of every walker; a walker whose creature no longer stands on its cell is
  // dropped.
  void TickWalkers();
  void ChooseWalkerAction(CWalker* walker);
  void PlanWalkerAction(CWalker* walker);
  void MoveWalker(CWalker* walker);
  // False, and nothing moves, for a cell outside the grid, taken or of another map.
  bool MoveCreatureToCell(CWalker* walker, int32_t x, int32_t y, int32_t dx, int32_t dy);
  // Toward the walker's facing: at once to a side next to the creature's, else over one
  // of the sides between.
  void SetWalkerTurn(CWalker* walker);
  void FaceThePlayer(CMonster* monster);
  // Outside the grid counts as taken.
  bool IsCellTaken(int32_t x, int32_t y);
  CWalker* FindWalker(CMonster* monster);
  void RemoveWalker(CWalker* walker);
  // A walker for a city person placed on grid cell (x, y); nothing for other creatures
  // or one that has its walker.
  void AddWalker(CMonster* creature, int32_t x, int32_t y);
  void RemoveNpcCreatures(int32_t clearLists);
  void QueueStealQuestion(CMap* map, CMonster* monster, CPlacedObject* instance);
  void AskSteal(CDeferredAction* action);
  // DoSteal, the Yes answer, is declared with the input; any other answer:
  void StealRefused();
  // The steal chance in percent, with the city people within reach.
  int32_t StealChance(int32_t* people);
  void QueueDeferredAction(int32_t action, CMap* map, CMonster* monster, CPlacedObject* object) override;
  void TurnCharacterToPlayer(CMap* /*map*/, CMonster* monster) override { FaceThePlayer(monster); }
  TPointerList<CWalker> m_walkers{4};
  CMap* m_stealMap = nullptr;
  CPlacedObject* m_stealInstance = nullptr;
  CMonster* m_stealMonster = nullptr;

 private:
  void StepWalker(CWalker* walker);
  void PlanWalk(CWalker* walker, RenderCreatureEntry* entry);
  bool CanWalkTo(const CWalker* walker, int32_t direction, int32_t x, int32_t y);
  bool IsPlayerBeside(const CWalker* walker) const;
  bool IsOnItsCell(const CWalker* walker);
  RenderCreatureEntry* WalkerEntry(const CWalker* walker);
  // The creature stands: not moving, its standing frame, no animation left.
  void StandStill(CWalker* walker);

 public:

  // ---- Music and ambient sound; the timers (GameViewSound.cpp, GameViewTimers.cpp) ----
  // UpdateAmbience is declared above.
  // The music of the current screen: the inn's, the story's, the main theme, or the
  // view's by fight, surface and daylight; the same name plays on unless a stop asked
  // for a restart.
  void UpdateMusic() override;
  void PauseMusic() override;
  void StopMusic() override;
  void StopAmbientSounds(int32_t pause) override;
  // A floor sound plays at the cell's distance volume less 5, an upper one less 6, at
  // least 1; a sound already playing at that volume is not started twice.
  void StartAmbientSound(const char* name, int32_t x, int32_t y);
  CAmbientSound* StartUpperAmbientSound(const char* name, int32_t x, int32_t y);
  CAmbientSound* FindAmbientSound(CSound* sound, int32_t volume);
  void UpdateRainSound();
  void StopRainSound();
  // The heartbeat: nine interval timers of the game context decide which periodic jobs
  // run; the rest runs at every call.
  static constexpr int32_t kTimerCellsA = 0;
  static constexpr int32_t kTimerCellsB = 1;
  static constexpr int32_t kTimerGround = 2;
  static constexpr int32_t kTimerCreatureTurns = 3;
  static constexpr int32_t kTimerDoors = 4;
  static constexpr int32_t kTimerSky = 5;
  static constexpr int32_t kTimerCreatureActions = 6;
  static constexpr int32_t kTimerMotion = 7;
  static constexpr int32_t kTimerWalkers = 8;
  // The sky turns by 1/8 degree a sky tick, in 16.16 degrees.
  static constexpr int32_t kSkyTurn = 0x2000;
  // The view's use counter of a picture id; the monster frames set it. 0 for a picture
  // never set; counts are kept within 0..255.
  void SetPictureUse(uint16_t picture, int32_t count) override;
  int32_t GetPictureUse(uint16_t picture) const;
  // The view draws itself at once.
  void Redraw() override;
  static constexpr int32_t kPictureIdCount = 65536;
  uint8_t* m_pictureUses = nullptr;  // kPictureIdCount, allocated when attached
  // By block and monster id: where FindCellMonster found the monster in its map's list.
  mutable uint16_t m_monsterPlaces[kBlockCount][CMap::kMaxId + 1] = {};

 private:
  CAmbientSound* StartLoopingSound(const char* name, int32_t volume);
  // Which of the nine timers are due at the tick; the due ones take it as their last.
  void FireTimers(uint32_t now, bool* fired);
  void PlayIdleSound();
  void EndPendingThunder();

 public:

  // ---- Cell events, HUD target panels and traps (GameViewEvents.cpp) ----
  // Layers of a dispatch.
  static constexpr int32_t kLayerBlock = 1;
  static constexpr int32_t kLayerSide = 2;
  static constexpr int32_t kLayerFirstCreature = 4;
  static constexpr int32_t kLayerSecondCreature = 8;
  // The events a creature type reacts to: hit, spell, use and death.
  static constexpr uint32_t kCreatureEventMask = 0x08 | 0x10 | 0x20 | 0x40;
  // The event to the creature of the cell or to its object, by the layers of the mask;
  // the handler's screen code, or 0. A query only says (found) whether an object would
  // take it.
  int32_t DispatchCellEvent(int32_t event, int32_t mask, CMap* map, CMapCell* cell, int32_t x, int32_t y,
                            int32_t side, int32_t query, int32_t* found);
  // The cell in front in the direction (-1: the facing), with its grid position, the side
  // facing the player and the map of its block; false without one.
  bool GetFrontCell(int32_t direction, CMapCell** cell, int32_t* x, int32_t* y, int32_t* side, CMap** map);
  void DrawHudPanels();
  // The panel's caption cut to two lines of its width, and its kind.
  void MeasurePanelText(int32_t panel);
  void TriggerTrap(CPlacedObject* instance, CMapObject* type, CMapCell* cell, int32_t kind);
  // The level indicator's level from the game context's source.
  void SetLevelFromSource();
  bool IsPlayerCast() override { return m_spellFromPlayer != 0; }
  CPlacedObject* GetActionTarget() override { return m_trapObject; }
  // Set while a spell of the player is applied to a cell.
  int32_t m_spellFromPlayer = 0;
  // The HUD target panels: the creature shown (panel 0 may show a character instead),
  // hostile, health percent, caption size and kind (0 one line, 1 two lines). The
  // captions are m_targetCaptions, the geometry m_targetPanels.
  static constexpr int32_t kPanelOneLine = 0;
  static constexpr int32_t kPanelTwoLines = 1;
  CMonster* m_panelCreatures[2] = {};
  CNpc* m_panelNpc = nullptr;
  int32_t m_panelHostile[2] = {};
  int32_t m_panelHealth[2] = {};
  int32_t m_panelCaptionSize[2] = {};
  int32_t m_panelKinds[2] = {};
  // Colours of the panels; the implementer's, none set.
  uint16_t m_panelHostileColour = 0;
  uint16_t m_panelNeutralColour = 0;
  uint32_t m_panelHostileText = 0;
  uint32_t m_panelNeutralText = 0;
  uint16_t m_panelBorderColour = 0;
  uint16_t m_panelMarkerColour = 0;
  // Each panel's frame picture; null in this system.
  const CPicture* m_panelPicture = nullptr;

 private:
  // The panel shows the creature: hostile flag, caption and health.
  void ShowPanelCreature(int32_t panel, CMonster* creature);
  // The creature of the id, null when there is none or it is bound to an inactive instance.
  CMonster* ShownCreature(CMap* map, uint16_t id) const;
  void ClearPanels();

 public:

  // ---- Player actions, containers and talking (GameViewPlayerActions.cpp) ----
  // OpenSpellBook, OpenPotions, DrinkSelected, TryRest, OpenRestDialog, OpenMapDialog,
  // OpenCellItems and OpenCellBag are declared with the input.
  // The container of a container or shelf instance, shown in the inspector.
  void OpenContainer(CMap* map, CPlacedObject* object, CMapCell* cell) override;
  void ShowItemGroup(CMap* map, CInventory* inventory, CMapCell* cell);
  // A talk with the character waits for an idle view; "No answer" without its topics.
  void QueueTalk(const char* npcName) override;
  void TalkToNpc(const char* npcName);
  // A set flag asks for refusals without a sound; it is cleared when the talk opens.
  int32_t TalkToNpcObject(CMap* map, CPlacedObject* object, CMapObject* definition, int32_t* flag) override;
  void TalkToCreature(CMap* map, CPlacedObject* object, CMonster* creature) override;
  void OpenConversation(CMap* map, CNpc* npc, CPlacedObject* object);
  // The creature's own topic and the shared monster topic as tempNpc's automatic topics.
  void PrepareCreatureTalk(CMonster* creature);

 private:
  // Queues the refusal and says so: unknown, nothing to say, or closed at this hour
  // (with hours set).
  bool RefusesTalk(const CNpc* npc, bool hours, const char* sound);
  // After the inspector: the view takes the screen again at its own width.
  void ReturnFromInspector();
  // With the flag on the current map the refusal is queued.
  bool MapForbids(uint16_t flag, const char* refusal);

 public:

  // The members in the engine's order.
  // The renderer's view record; the game context holds it, as the display lays it out.
  ViewRecord* m_view;
  CGroupObject m_groupObject;
  int32_t m_sceneValid;
  int32_t m_sceneX;
  int32_t m_sceneY;
  int32_t m_sceneWidth;
  int32_t m_sceneHeight;
  int32_t m_heading;  // whole degrees: 0 north, 90 west, 180 south, 270 east
  int32_t m_targetHeading;
  int32_t m_turnStep;
  int32_t m_turning;
  int32_t m_footstepDelay;
  int32_t m_cellX;
  int32_t m_cellY;
  int32_t m_subX;  // 1/65536 of a cell; 0x8000 the centre
  int32_t m_subY;
  int32_t m_stepX;
  int32_t m_stepY;
  int32_t m_moving;
  int32_t m_bumping;
  int32_t m_bumpMoves;
  int32_t m_bumpPause;
  int32_t m_previousX;  // -1: none
  int32_t m_previousY;
  int32_t m_lastDirection;
  int32_t m_directionByHeading[kHeadingTableSize];
  CStr m_scratchText;
  int32_t m_amountTable[kAmountCount];
  uint32_t m_clock;  // minutes since the start of the game
  uint16_t m_itemClassPictures[6];
  CScreen* m_subDialog;
  int32_t m_cloudiness;  // 0..100
  CStr m_skyName;
  uint32_t m_lastPaintTick;
  int32_t m_rain;  // 0..999
  int32_t m_rainTarget;
  int32_t m_rainPause;
  int32_t m_rainStep;
  int32_t m_sheltered;
  int32_t m_rainSound;  // the rain's channel; -1 none
  int32_t m_rainHeavy;
  uint32_t m_thunderTime;  // real second of the last thunder
  int32_t m_thunderPending;
  int32_t m_thunderFar;
  int32_t m_animatedGroundCount;
  static constexpr int32_t kAnimatedGroundCapacity = 16;
  CMapObject* m_animatedGrounds[kAnimatedGroundCapacity];
  int32_t m_floorPoolSize;
  int32_t m_objectPoolSize;
  int32_t m_sidePoolSize;
  uint16_t m_edgeTileByMask[256];
  int32_t m_mode;
  NeighbourCopy m_neighbourCopies[kNeighbourCount];
  uint8_t m_blockSource[kBlockCount];
  int32_t m_moveDX[kDirectionCount];
  int32_t m_moveDY[kDirectionCount];
  uint8_t m_canonicalIndex[256];
  CMapCell* m_floorGrid;       // kGridCellCount, row by row
  CMapCellExtra* m_upperGrid;  // the same indexing
  int32_t m_surface;
  CWorld* m_realm;
  CMap* m_currentMap;
  CMap* m_blockMaps[kBlockCount];
  CMap* m_neighbourMaps[kNeighbourCount];  // 3 x 3 around the current map; index 4 it
  int32_t m_lightLevel;
  int32_t m_lightRange;
  uint16_t m_creatureSerial;
  uint16_t m_containerSerial;
  int32_t m_hudRefresh;
  CAttackRecord m_attackRecord;  // the attack being carried out
  CMapDialog m_mapDialog;
  CSpellBookDialog m_spellBookDialog;
  CLockpickDialog m_lockpickDialog;
  CPotionDialog m_potionDialog;
  CRestDialog m_restDialog;
  CShipTravelDialog m_shipTravelDialog;
  TPointerList<CDeferredAction> m_actionQueue;
  TPointerList<CAttackRecord> m_effects;
  CStr m_transitionTarget;
  int32_t m_jailed;
  uint32_t m_jailStart;
  CStr m_jailMap;
  CNpc m_tempNpc;
  int32_t m_selectedTarget;
  int32_t m_hudDirty;
  CStr m_targetCaptions[2];
  CInventory m_scratchItems;
  CMonster* m_idleAttacker;
  int32_t m_idleAttackerX;
  int32_t m_idleAttackerY;
  CMapObject* m_idleObject;  // a sound position (kind 43)
  int32_t m_idleObjectX;
  int32_t m_idleObjectY;
  uint32_t m_lastIdleSoundSecond;
  uint16_t* m_thumbnail;  // kThumbnailWidth x kThumbnailHeight
  CMarkRecallDialog m_markRecallDialog;
  CEnchantSelectDialog m_enchantSelectDialog;
  TPointerList<CAmbientSound> m_ambientSounds;
  CStr m_musicName;
  int32_t m_musicChannel;  // -1: none
  int32_t m_musicPaused;
  int32_t m_musicRestart;
  int32_t m_afterMusic[4];
  int32_t m_largeLayout;
  int32_t m_fightTimer;
  int32_t m_levelX;
  int32_t m_levelY;
  int32_t m_level;  // 0..100; the indicator shows below 40
  // The indicator's picture and its bar; null in this system.
  const CPicture* m_levelPicture = nullptr;
  const CPicture* m_levelBarPicture = nullptr;
};
