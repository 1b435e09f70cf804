#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "media/RenderRecords.h"
#include "world/Effect.h"
#include "world/GraphicSet.h"

class CByteStream;
class CGame;
class CInventory;
class CItemInstance;
class CMap;
class CMapCell;
class CMonster;
class CPdbDatabase;
class CPlacedObject;
class CScriptValue;
class CSpell;
class CPdbWriter;
class CWorld;

// Base kinds of monster graphics and monster types.
enum : uint8_t {
  kMonsterHumanoid = 1,
  kMonsterCreature = 2,
  kMonsterUndead = 3,
  kMonsterCityNpc = 4,
};

constexpr int32_t kMonsterStatisticCount = 10;

// What a monster is doing: bits 5 to 7 of its flags.
enum : int32_t {
  kMonsterIdle = 0,
  kMonsterPreparing = 1,  // winding up an attack
  kMonsterAttacking = 2,
  kMonsterMoving = 3,
  kMonsterHit = 4,
};
constexpr int32_t kMonsterBaseKindCount = 5;

// A monster's look: its frame pictures, with the default statistics, attack mode and
// options that the monster types drawn with it take over.
class CMonsterGraphics : public CGraphicSet {
 public:
  static constexpr uint8_t kTag = 29;

  CMonsterGraphics();
  ~CMonsterGraphics() override;
  CMonsterGraphics(const CMonsterGraphics&) = delete;
  CMonsterGraphics& operator=(const CMonsterGraphics&) = delete;

  // The entry in the stream's direction. Reading takes the frame count from the record;
  // writing stores the count of the base kind. A count the record cannot hold sets the
  // stream's error flag.
  void SerializeEntry(CByteStream* stream, int32_t version);

  // 10 frames for city people, 7 for every other kind.
  static uint16_t FrameCountOfKind(uint8_t baseKind);
  // Replaces the frames by n empty ones; false (frames unchanged) when out of memory.
  bool SetFrameCount(uint16_t n);
  uint16_t GetFrameCount() const { return m_frameCount; }
  // Null outside the frames the set holds.
  const char* GetFrameName(int32_t index) const;
  void SetFrameName(int32_t index, const char* name);
  // The picture shown when talking: the last frame the set holds, null without frames.
  const char* GetHeadPictureName() const;

  void* m_runtimePointers[2];
  char* m_firstText;
  char* m_title;
  char** m_frameNames;
  uint16_t* m_frameNumbers;  // run-time picture numbers, one per frame
  uint16_t m_frameCount;
  char* m_thirdText;
  char* m_fourthText;
  char* m_fifthText;
  char* m_sixthText;
  char* m_seventhText;
  uint16_t m_statistics[kMonsterStatisticCount];  // times 100
  uint8_t m_baseKind;
  uint8_t m_option1;
  uint8_t m_attackMode;
  char* m_missileAnimation;
  uint8_t m_option2;
  uint8_t m_option3;
  uint8_t m_option4;
  uint16_t m_runtimeWord;

 private:
  void FreeFrames();
  // From the second name on, a missing name is dropped; the name moved into its place
  // is not looked at, so of two missing names in a row the second stays.
  void RemoveEmptyPictureNames();
};

// A monster of the world: its statistics, attack mode, effects and loot, drawn with one
// graphics set.
class CMonsterType : public CNamedObject {
 public:
  static constexpr uint8_t kTag = 31;
  // Monsters placed hostile by default are aggressive when the type has this flag.
  static constexpr uint8_t kFlagHostile = 0x04;
  // The statistics no rule of the type reads; the game view shows and tests them.
  static constexpr int32_t kExperienceStatistic = 4;
  static constexpr int32_t kPerceptionStatistic = 9;

  CMonsterType();
  ~CMonsterType() override;
  CMonsterType(const CMonsterType&) = delete;
  CMonsterType& operator=(const CMonsterType&) = delete;

  // The entry in the stream's direction; texts older worlds kept are read and dropped.
  void SerializeEntry(CByteStream* stream, int32_t version);

  bool IsUndead() const { return m_baseKind == kMonsterUndead; }
  bool IsUndeadType() const { return IsUndead(); }
  bool IsCityNpc() const { return m_baseKind == kMonsterCityNpc; }
  // Takes the graphics set's name, first picture, statistics, kind, attack mode and
  // options.
  void InitFromGraphics(const CMonsterGraphics* graphics);

  // A monster's action state, facing (0 to 3) and action timer, kept in its flags and
  // in the counter the game view counts down.
  static int32_t GetActionState(const CMonster* monster);
  static void SetActionState(CMonster* monster, int32_t state);
  static int32_t GetFacing(const CMonster* monster);
  static void SetFacing(CMonster* monster, int32_t facing);
  static int32_t GetTimer(const CMonster* monster);
  static void SetTimer(CMonster* monster, int32_t ticks);

  // Statistics of one of the type's monsters: the type's values with the monster's own
  // effects on the map (the type's values alone without a map or monster).
  int32_t GetArmorClass(const CMap* map, const CMonster* monster) const;
  // At least 1.
  int32_t GetStrength(const CMap* map, const CMonster* monster) const;
  int32_t GetDexterity(const CMap* map, const CMonster* monster) const;
  int32_t GetEndurance(const CMap* map, const CMonster* monster) const;
  int32_t GetIntelligence(const CMap* map, const CMonster* monster) const;
  // Percent, 0 to 100.
  int32_t GetSpellChance(const CMap* map, const CMonster* monster) const;
  // Percent, -100 to 100.
  int32_t GetMagicResistance(const CMap* map, const CMonster* monster) const;
  int32_t GetPoisonResistance(const CMap* map, const CMonster* monster) const;
  int32_t GetParalysisResistance(const CMap* map, const CMonster* monster) const;
  int32_t GetDiseaseResistance(const CMap* map, const CMonster* monster) const;
  // The type's own resistance to an effect type.
  int32_t GetTypeResistance(int32_t effectType) const;
  bool KnowsSpell(const CSpell* spell) const;

  // Effects on a monster; nothing without a map or monster.
  void AddMonsterEffect(CMap* map, CMonster* monster, int32_t value, int32_t duration, int32_t type, int32_t subId,
                        const char* name);
  void RemoveMonsterEffects(CMap* map, CMonster* monster, int32_t type);
  // Nothing for a name no disease has.
  void InfectMonster(CMap* map, CMonster* monster, const char* diseaseName);
  void CureMonster(CMap* map, CMonster* monster, const char* diseaseName);
  // Ends paralysis and every lasting fortification, resistance and curse.
  void DispelAll(CMap* map, CMonster* monster);

  // Combat.
  int32_t RollDamage(CMap* map, CMonster* monster);
  // One tick of the game view's monster loop; the entry may be null.
  void Tick(CMap* map, CMonster* monster, RenderCreatureEntry* entry);
  void Attack(CMap* map, CMonster* monster);
  void ShootMissile(CMap* map, CMonster* monster);
  void CastSpell(CMap* map, CMonster* monster, bool fromDistance);
  // The spell the monster standing at (x, y) casts at the player; null for none.
  CSpell* ChooseSpell(int32_t x, int32_t y, CMap* map, CMonster* monster, bool fromDistance);
  void OnPlayerAttack(CMap* map, CMonster* monster, CPlacedObject* object, int32_t* changed);
  // The strike effects of a weapon instance (else of its type) for a hit of that damage.
  void ApplyWeaponEffects(CMap* map, CMonster* monster, const CItemInstance* weapon, int32_t damage);
  void OnSpell(CMap* map, CMonster* monster, CPlacedObject* object, int32_t* changed);
  void ApplySpell(CMap* map, CMonster* monster, const CSpell* spell, int32_t power, bool noResistance);
  void Calm(CMap* map, CMonster* monster);
  void OnKilled(CMap* map, CMonster* monster, CPlacedObject* object, int32_t* changed);
  void OnUse(CMap* map, CMonster* monster, CPlacedObject* object);

  // Drawing into the game view's creature entry of a monster; nothing without an entry.
  void ChooseFrame(CMonster* monster, RenderCreatureEntry* entry);
  void TurnAndChooseFrame(CMonster* monster, RenderCreatureEntry* entry);
  void RefreshSprite(CMap* map, CMonster* monster, RenderCreatureEntry* entry);
  void DescribeSprite(CMap* map, CMonster* monster, RenderCreatureEntry* entry);

  // A script command on one of the type's monsters (null when the object has none);
  // *changed is 0 on return unless the cell's picture changed. A result is a new value
  // in *result that the caller owns. Always 0.
  int32_t ExecuteCommand(CPlacedObject* object, CMap* map, CMonster* monster, int32_t x, int32_t y, int32_t id,
                         const CScriptValue& argument1, const CScriptValue& argument2,
                         const CScriptValue& argument3, CScriptValue** result, int32_t* changed);
  // The type's reaction to an event on a monster's cell; *changed as above.
  void HandleAction(int32_t kind, CMap* map, CMonster* monster, CPlacedObject* object, CMapCell* cell, int32_t x,
                    int32_t y, int32_t* changed);

  CGame* m_game;
  // Owned; its drops are what a killed monster leaves.
  CInventory* m_loot;
  CEffectPointerList m_effects;
  char* m_graphicsName;
  char* m_title;
  char* m_pictureName;
  char* m_characterName;  // the non-player character the monster talks as
  char* m_missilePicture;
  uint16_t m_normalPictureSet;
  uint16_t m_paralysedPictureSet;
  // Kept for the world save's renumbering of name table E.
  uint32_t m_useCount;
  uint16_t m_tableIndex;
  uint16_t m_runtimeWord;
  // 0 minimum damage, 1 maximum damage, 2 armour class, 3 maximum hit points,
  // 5 strength, 6 dexterity, 7 endurance, 8 intelligence.
  uint16_t m_statistics[kMonsterStatisticCount];
  uint8_t m_baseKind;
  uint8_t m_originByte;  // the level; 1 for types made from a graphics set
  uint8_t m_flags;
  uint8_t m_attackMode;  // 1 melee, 2 missile, 3 spell, 4 spell and melee next to the player
  uint8_t m_option3;
  uint8_t m_option4;
  uint8_t m_option5;

 private:
  // A statistic with the monster's fortify-attribute effects of that attribute.
  int32_t GetAttribute(const CMap* map, const CMonster* monster, int32_t statistic, int32_t attribute) const;
  // The monster strikes the player in melee.
  void MeleeAttack(CMap* map, CMonster* monster);
  // Not aggressive, and bound to a placed object or given a dialogue.
  bool IsPeacefulLooking(const CMonster* monster) const;
  // A city person attacked: the player is told off, gains crime and loses fame.
  void RefusePeacefulAttack();
};

// The monster graphics sets and monster types of every loaded world, in load order.
class CMonsterCatalogue {
 public:
  static constexpr uint8_t kGraphicsTag = 28;
  static constexpr uint8_t kTypesTag = 30;

  CMonsterCatalogue();
  ~CMonsterCatalogue();
  CMonsterCatalogue(const CMonsterCatalogue&) = delete;
  CMonsterCatalogue& operator=(const CMonsterCatalogue&) = delete;

  // Keeps the game context and sets the names of the base kinds.
  void Init(CGame* game);
  void Clear();

  // The graphics record at the counter and the types record after it; counter + 2.
  // False when a record is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own sets, the pictures it adds to other worlds' sets and its own types,
  // in two records at the counter; counter + 2.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
             int32_t version);

  // The first member whose name equals the text, letter case counting; null when none.
  CMonsterGraphics* FindGraphics(const char* name) const;
  CMonsterType* FindType(const char* name) const;
  int32_t GetGraphicsCount() const { return m_graphics.GetCount(); }
  CMonsterGraphics* GetGraphicsAt(int32_t index) const { return m_graphics.GetAt(index); }
  int32_t GetTypeCount() const { return m_types.GetCount(); }
  CMonsterType* GetTypeAt(int32_t index) const { return m_types.GetAt(index); }
  // Null outside 0 to 4 and for city people, whose kind has no name.
  const char* GetBaseTypeName(int32_t kind) const;
  const char* GetBaseTypePluralName(int32_t kind) const;

  // The catalogue takes ownership; false (the member deleted) when the list is full.
  bool AddGraphics(CMonsterGraphics* graphics) { return m_graphics.Add(graphics) >= 0; }
  bool AddType(CMonsterType* type) { return m_types.Add(type) >= 0; }

 private:
  bool ReadGraphics(CByteStream* stream, int32_t version);
  bool ReadTypes(CByteStream* stream, int32_t version);
  // A type takes options 3 and 4 of the set of its graphics name, when there is one.
  void TakeGraphicsOptions(CMonsterType* type) const;

  CGame* m_game;
  const char* m_baseTypeNames[kMonsterBaseKindCount];
  const char* m_baseTypePluralNames[kMonsterBaseKindCount];
  TPointerList<CMonsterGraphics> m_graphics;
  TPointerList<CMonsterType> m_types;
};
