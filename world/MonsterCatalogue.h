#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "world/Effect.h"
#include "world/GraphicSet.h"

class CByteStream;
class CGame;
class CInventory;
class CMap;
class CMapCell;
class CMonster;
class CPdbDatabase;
class CPlacedObject;
class CScriptValue;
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

  CMonsterType();
  ~CMonsterType() override;
  CMonsterType(const CMonsterType&) = delete;
  CMonsterType& operator=(const CMonsterType&) = delete;

  // The entry in the stream's direction; texts older worlds kept are read and dropped.
  void SerializeEntry(CByteStream* stream, int32_t version);

  bool IsUndead() const { return m_baseKind == kMonsterUndead; }
  // Takes the graphics set's name, first picture, statistics, kind, attack mode and
  // options.
  void InitFromGraphics(const CMonsterGraphics* graphics);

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
  uint8_t m_originByte;  // 1 for types made from a graphics set
  uint8_t m_flags;
  uint8_t m_attackMode;  // 1 melee, 2 missile, 3 spell, 4 spell and melee next to the player
  uint8_t m_option3;
  uint8_t m_option4;
  uint8_t m_option5;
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
