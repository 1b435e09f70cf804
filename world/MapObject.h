#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "media/RenderRecords.h"
#include "world/GraphicSet.h"

class CByteStream;
class CGame;
class CGameViewServices;
class CMap;
class CMapCell;
class CMapCellExtra;
class CMapObjectCatalogue;
class CPlacedObject;
class CPlayerServices;
class CScriptRunnerServices;
class CScriptValue;
class CStr;

// Map-object kinds 1 to 43; 0 is the plain definition the script runner keeps for
// itself.
constexpr int32_t kMapObjectKindCount = 44;

// Object flag bits that the operations read.
enum : uint16_t {
  kMapObjectBlocking = 0x0040,
  kMapObjectFactoryMark = 0x0200,  // kinds 7, 8 and 41
  kMapObjectRaised = 0x0400,
  kMapObjectRenderKind7 = 0x0800,
  kMapObjectMarkedSides = 0x1000,
  kMapObjectNightOnly = 0x2000,
  kMapObjectTravel = 0x4000,
  kMapObjectRenderKind12 = 0x8000,
};

// The script events a definition reacts to (its event mask).
enum : uint32_t {
  kMapEventStepOn = 0x001,
  kMapEventStepOff = 0x002,
  kMapEventItemChange = 0x004,
  kMapEventHit = 0x008,
  kMapEventSpell = 0x010,
  kMapEventUse = 0x020,
  kMapEventArrive = 0x200,
};

// One row of the kind table: what every definition of the kind shares.
struct CMapObjectKind {
  uint32_t flags;  // the name-slot count rule and bits carried into each definition
  uint32_t defaultObjectFlags;
  int32_t pictureCount;
  int32_t classNumber;
  const char* placement;
  const char* title;
  const char* hint;
  uint32_t eventMask;  // script event bits the kind reacts to
};

// The row of a kind 0 to 43 in the constant kind table; null for any other kind.
const CMapObjectKind* FindMapObjectKind(int32_t kind);
// The number of name slots a new definition of a kind with these flags gets.
int32_t CountKindNameSlots(uint32_t kindFlags);

// Rotates a point of the 32 x 32 cell square to a side 1 to 3; any other side keeps it.
void RotateInCell(int32_t side, int32_t* u, int32_t* v);
// A travel target "map#entry": the map name and the entry name, both empty when the
// text is empty or starts with "#".
void SplitTravelTarget(const char* text, CStr* mapName, CStr* entryName);

// A map-object definition: the named type that a world defines once and its map cells
// use many times. The kind selects the class; the state of each placed use lives in the
// map's placed objects (instances), which the caller hands to every operation, null
// when the cell has none.
class CMapObject : public CGraphicSet {
 public:
  static constexpr int32_t kParameterCount = 6;

  CMapObject();
  ~CMapObject() override;
  CMapObject(const CMapObject&) = delete;
  CMapObject& operator=(const CMapObject&) = delete;

  // The sixteen operations. The base gives the behaviour of kinds that replace none.
  virtual void InitInstance(CPlacedObject* inst);
  virtual bool IsBlocking(CPlacedObject* inst);
  virtual void DescribeBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record, uint16_t* light);
  virtual void DescribeUpperBlock(CPlacedObject* inst, CMapCellExtra* cell, RenderObjectRecord* record,
                                  uint16_t* light);
  virtual void DescribeSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                            uint16_t* light);
  virtual void DescribeUpperSide(CPlacedObject* inst, CMapCellExtra* cell, int32_t side, RenderDecorationSet* set,
                                 uint16_t* light);
  virtual void AnimateBlock(CPlacedObject* inst, CMapCell* cell, RenderObjectRecord* record, uint16_t* light);
  virtual void AnimateUpperBlock(CPlacedObject* inst, CMapCellExtra* cell, RenderObjectRecord* record, uint16_t* light);
  virtual void AnimateSide(CPlacedObject* inst, CMapCell* cell, int32_t side, RenderDecorationSet* set,
                           uint16_t* light);
  virtual void AnimateUpperSide(CPlacedObject* inst, CMapCellExtra* cell, int32_t side, RenderDecorationSet* set,
                                uint16_t* light);
  // The name of the sound to play at the cell, or null.
  virtual const char* GetAmbientSound(CPlacedObject* inst, CMapCell* cell);
  virtual const char* GetUpperAmbientSound(CPlacedObject* inst, CMapCellExtra* cell);
  virtual void AnimateDoor(CPlacedObject* inst, int32_t x, int32_t y, CMapCell* cell, RenderObjectRecord* record,
                           uint16_t* light);
  // A script command on the instance. *changed is 0 on return unless the command changed
  // what the cell shows; a command with a result stores a new value in *result, which
  // the caller owns. Always 0.
  virtual int32_t RunCommand(CMap* map, CPlacedObject* inst, int32_t x, int32_t y, int32_t command,
                             CScriptValue* argument1, CScriptValue* argument2, CScriptValue* argument3,
                             CScriptValue** result, int32_t* changed);
  // Reaction to script events on the cell; the screen to show, or 0.
  virtual int32_t OnEvent(uint32_t events, CMap* map, CPlacedObject* inst, CMapCell* cell, int32_t x, int32_t y,
                          int32_t* changed);

  // Keeps the game context and its map-object catalogue.
  void SetGame(CGame* game);
  // The definition's entry of the catalogue record in the stream's direction; the kind
  // byte in front of it is written here but read by the catalogue. A kind byte that
  // differs from the definition's kind sets the stream's error, and so does a count
  // the record cannot hold.
  using CGraphicSet::Serialize;
  void Serialize(CByteStream* stream, int32_t version, int32_t writing);

  int32_t CountFilledSlots() const;
  int32_t GetPictureSlotCount() const { return m_nameSlots.GetCount(); }
  // Null for an empty slot and outside the slots.
  const char* GetSlotName(int32_t index) const { return m_nameSlots.GetAt(index); }
  // False when the slot list is full.
  bool AddNameSlot(const char* name);
  // The picture id of slot k; 0 outside the frame ids.
  uint16_t GetFrameId(int32_t index) const;
  // The resolved pictures: frame id k for name slot k, the sizes of the two frame
  // groups and the animated word. False (nothing changed) when memory runs out.
  bool SetFrames(const uint16_t* ids, uint32_t count, uint8_t countA, uint8_t countB, uint32_t animated);
  // The one frame choice of every kind: the counter modulo the group's count, 0 for an
  // empty group.
  static uint32_t PickFrame(uint32_t counter, uint32_t count) { return count ? counter % count : 0; }

  // Position words of decoration set entries. The fields are 5 bits for u and v and 6
  // for the height; values outside them are clamped.
  uint16_t PackWallPosition(int32_t side, uint16_t pictureId, int32_t u, int32_t w) const;
  uint16_t PackFloorPosition(int32_t side, uint16_t pictureId, int32_t keepV, int32_t u, int32_t v) const;

  // Item commands on the instance's container; nothing, or 0, when the instance, its
  // container or the item type is missing.
  void AddContainerItems(CMap* map, CPlacedObject* inst, const char* itemTypeName, int32_t count);
  void RemoveContainerItems(CMap* map, CPlacedObject* inst, const char* itemTypeName, int32_t count);
  int32_t CountContainerItems(CMap* map, CPlacedObject* inst, const char* itemTypeName) const;

  bool IsNightOnly() const { return (m_objectFlags & kMapObjectNightOnly) != 0; }

  CGame* m_game;
  CMapObjectCatalogue* m_catalogue;
  uint32_t m_frameIdStep;
  uint32_t m_frameIdCount;
  uint32_t m_frameIdCapacity;
  uint16_t* m_frameIds;
  // One heap text per picture slot of the kind, null for an empty slot.
  CTextPointerList m_nameSlots;
  char* m_text1;
  uint32_t m_kindFlags;
  uint32_t m_colour;
  uint16_t m_objectFlags;
  // Kept for the world save's renumbering of name table C.
  uint32_t m_useCount;
  uint16_t m_newIndex;
  uint8_t m_kind;
  uint32_t m_runtimeWord;
  uint16_t m_eventMask;
  uint8_t m_instanceDefaults;
  uint32_t m_runtimeWords[2];
  // Another definition of the catalogue whose frames are drawn with this one.
  char* m_animationName;
  uint16_t m_parameters[kParameterCount];
  char* m_itemGraphicsName;
  char* m_sound;  // ambient sound, or a door's opening sound
  char* m_closingSound;
  char* m_text4;
  uint8_t m_frameCountA;
  uint8_t m_frameCountB;
  uint32_t m_animated;

 protected:
  // The context's game view, player and script runner; without one a stand-in that
  // does nothing and answers 0.
  CGameViewServices& View() const;
  CPlayerServices& Player() const;
  CScriptRunnerServices& Runner() const;
  // The context's generator: 0 to n - 1, and 0 without a draw for n <= 0.
  int32_t Random(int32_t n) const;
  uint32_t CounterA() const;
  uint32_t CounterB() const;
  bool IsNight() const;
  bool IsOutdoorsByMap() const;  // the current map is small
  bool IsOutdoorsByView() const;  // the view shows the stitched surface
  void PlaySound(const char* name, int32_t volume) const;
  // Flicker: a light at rest starts from 512, then rises by 16 << Random(3).
  void Flicker(uint16_t* light) const;
  // A burning torch: the light rises by 64, then by 16 << Random(bound).
  void LightTorch(uint16_t* light, int32_t bound) const;
  uint16_t GetPictureWidth(uint16_t id) const;
  uint16_t GetPictureHeight(uint16_t id) const;
  // The catalogue's definition that the animation name names, or null.
  CMapObject* FindAnimation() const;
  // The same, but only with frames to show: a torch animation without frames counts
  // as none, so it neither lights nor draws.
  CMapObject* FindTorchAnimation() const;
  // "bsnd_fire" while the torches of a door or stair burn: below ground or at night.
  const char* GetTorchSound() const;
  // Splits the travel target; nothing for an empty map name. Without an entry name the
  // player moves at once with the first transition, else the move is queued with the
  // second and the question flag.
  void Travel(const char* target, int32_t transition, int32_t queuedTransition, int32_t flag) const;
  // The text with the script runner's macros expanded, as a message.
  void QueueExpandedMessage(const char* text) const;
};
