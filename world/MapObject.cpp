#include "world/MapObject.h"

#include <new>

#include "core/ByteStream.h"
#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "media/PictureStore.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObjectCatalogue.h"

namespace {

constexpr uint32_t kFrameIdStep = 4;

constexpr uint8_t kInstanceVisible = CPlacedObject::kFlagActive;
constexpr uint8_t kInstanceClosed = CPlacedObject::kFlagClosed;

// The map-object commands of the script language. Every kind answers them unless it
// replaces RunCommand.
enum class CommandOp : uint8_t {
  ResultFlagClear,  // result 1 when the flag is clear, else 0
  ResultFlagBits,   // result = flags & mask
  SetFlag,
  ClearFlag,
  GetLevel,  // result = the 4-bit field at the shift, times 10
  SetLevel,  // the 4-bit field at the shift := argument 1 / 10
  GetScriptState,
  SetScriptState,
  AddItems,
  RemoveItems,
  CountItems,
};

struct CommandRow {
  int32_t id;
  CommandOp op;
  uint8_t mask;  // instance flag bits, or the shift of a level field
  bool changes;  // what the cell shows changes
};

const CommandRow kCommands[] = {
    {102, CommandOp::ResultFlagClear, kInstanceClosed, false},  // isopened
    {103, CommandOp::ClearFlag, kInstanceClosed, false},        // open
    {104, CommandOp::SetFlag, kInstanceClosed, false},          // close
    {105, CommandOp::GetLevel, 6, false},                       // getlockedstate
    {106, CommandOp::SetLevel, 6, false},                       // setlockedstate
    {107, CommandOp::GetLevel, 10, false},                      // gettrappedstate
    {108, CommandOp::SetLevel, 10, false},                      // settrappedstate
    {109, CommandOp::ResultFlagBits, kInstanceVisible, false},  // isvisible
    {110, CommandOp::SetFlag, kInstanceVisible, true},          // setvisible
    {111, CommandOp::ClearFlag, kInstanceVisible, true},        // sethidden
    {112, CommandOp::ResultFlagClear, kInstanceClosed, false},  // ison
    {113, CommandOp::ClearFlag, kInstanceClosed, true},         // seton
    {114, CommandOp::SetFlag, kInstanceClosed, true},           // setoff
    {115, CommandOp::GetScriptState, 0, false},                 // getstate
    {116, CommandOp::SetScriptState, 0, false},                 // setstate
    {126, CommandOp::ResultFlagBits, kInstanceClosed, false},   // isdead
    {138, CommandOp::AddItems, 0, false},                       // finditem
    {139, CommandOp::AddItems, 0, false},                       // receiveitem
    {140, CommandOp::RemoveItems, 0, false},                    // removeitem
    {141, CommandOp::CountItems, 0, false},                     // hasitem
};

const CommandRow* FindCommand(int32_t id) {
  for (const CommandRow& row : kCommands) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

int32_t NumberOf(const CScriptValue* value) { return value ? value->GetInt() : 0; }
const char* TextOf(const CScriptValue* value) { return value ? value->GetText() : nullptr; }

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

// The shift that narrower pictures get toward the middle of the 32-unit face: the
// centre u moves into [b / 2, 32 - b / 2].
int32_t ScaleIntoFace(int32_t width, int32_t position) {
  int32_t b = width * 32 / 240 - 1;
  return ((32 - b) * position >> 5) + (b >> 1);
}

}  // namespace

void RotateInCell(int32_t side, int32_t* u, int32_t* v) {
  int32_t a = *u;
  int32_t b = *v;
  switch (side) {
    case 1:
      *u = 32 - b;
      *v = a;
      break;
    case 2:
      *u = 32 - a;
      *v = 32 - b;
      break;
    case 3:
      *u = b;
      *v = 32 - a;
      break;
    default:
      break;
  }
}

void SplitTravelTarget(const char* text, CStr* mapName, CStr* entryName) {
  mapName->Assign("");
  entryName->Assign("");
  int32_t length = TextLength(text);
  if (length == 0) return;
  int32_t a = FindChar(text, '#');
  if (a < 0) {
    mapName->Assign(text);
  } else if (a > 0) {
    mapName->AppendChars(text, a);
    entryName->Assign(text + a + 1);
  }
}

CMapObject::CMapObject()
    : m_game(nullptr),
      m_catalogue(nullptr),
      m_frameIdStep(kFrameIdStep),
      m_frameIdCount(0),
      m_frameIdCapacity(kFrameIdStep),
      m_frameIds(new (std::nothrow) uint16_t[kFrameIdStep]()),
      m_nameSlots(4),
      m_text1(nullptr),
      m_kindFlags(0),
      m_colour(0),
      m_objectFlags(0),
      m_useCount(0),
      m_newIndex(0),
      m_kind(0),
      m_runtimeWord(0),
      m_eventMask(0),
      m_instanceDefaults(0),
      m_runtimeWords(),
      m_animationName(nullptr),
      m_parameters(),
      m_itemGraphicsName(nullptr),
      m_sound(nullptr),
      m_closingSound(nullptr),
      m_text4(nullptr),
      m_frameCountA(0),
      m_frameCountB(0),
      m_animated(0) {
  if (!m_frameIds) m_frameIdCapacity = 0;
}

CMapObject::~CMapObject() {
  m_nameSlots.DeleteAll();
  for (char* text : {m_text1, m_animationName, m_itemGraphicsName, m_sound, m_closingSound, m_text4}) {
    FreeText(text);
  }
  delete[] m_frameIds;
  m_frameIds = nullptr;
  m_frameIdCount = 0;
  m_frameIdCapacity = m_frameIdStep;
}

void CMapObject::InitInstance(CPlacedObject* /*inst*/) {}

bool CMapObject::IsBlocking(CPlacedObject* /*inst*/) { return false; }

void CMapObject::DescribeBlock(CPlacedObject* /*inst*/, CMapCell* /*cell*/, RenderObjectRecord* /*record*/,
                               uint16_t* /*light*/) {}

void CMapObject::DescribeUpperBlock(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/, RenderObjectRecord* /*record*/,
                                    uint16_t* /*light*/) {}

void CMapObject::DescribeSide(CPlacedObject* /*inst*/, CMapCell* /*cell*/, int32_t /*side*/,
                              RenderDecorationSet* /*set*/, uint16_t* /*light*/) {}

void CMapObject::DescribeUpperSide(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/, int32_t /*side*/,
                                   RenderDecorationSet* /*set*/, uint16_t* /*light*/) {}

void CMapObject::AnimateBlock(CPlacedObject* /*inst*/, CMapCell* /*cell*/, RenderObjectRecord* /*record*/,
                              uint16_t* /*light*/) {}

void CMapObject::AnimateUpperBlock(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/, RenderObjectRecord* /*record*/,
                                   uint16_t* /*light*/) {}

void CMapObject::AnimateSide(CPlacedObject* /*inst*/, CMapCell* /*cell*/, int32_t /*side*/,
                             RenderDecorationSet* /*set*/, uint16_t* /*light*/) {}

void CMapObject::AnimateUpperSide(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/, int32_t /*side*/,
                                  RenderDecorationSet* /*set*/, uint16_t* /*light*/) {}

const char* CMapObject::GetAmbientSound(CPlacedObject* /*inst*/, CMapCell* /*cell*/) { return nullptr; }

const char* CMapObject::GetUpperAmbientSound(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/) { return nullptr; }

void CMapObject::AnimateDoor(CPlacedObject* /*inst*/, int32_t /*x*/, int32_t /*y*/, CMapCell* /*cell*/,
                             RenderObjectRecord* /*record*/, uint16_t* /*light*/) {}

int32_t CMapObject::RunCommand(CMap* map, CPlacedObject* inst, int32_t /*x*/, int32_t /*y*/, int32_t command,
                               CScriptValue* argument1, CScriptValue* argument2, CScriptValue* /*argument3*/,
                               CScriptValue** result, int32_t* changed) {
  if (changed) *changed = 0;
  const CommandRow* row = FindCommand(command);
  // The script runner resolves the instance first; a missing one is ignored.
  if (!row || !inst) return 0;

  bool hasResult = false;
  int32_t value = 0;
  switch (row->op) {
    case CommandOp::ResultFlagClear:
      hasResult = true;
      value = (inst->m_flags & row->mask) ? 0 : 1;
      break;
    case CommandOp::ResultFlagBits:
      hasResult = true;
      value = inst->m_flags & row->mask;
      break;
    case CommandOp::SetFlag:
      inst->m_flags = static_cast<uint8_t>(inst->m_flags | row->mask);
      break;
    case CommandOp::ClearFlag:
      inst->m_flags = static_cast<uint8_t>(inst->m_flags & ~row->mask);
      break;
    case CommandOp::GetLevel:
      hasResult = true;
      value = ((inst->m_state >> row->mask) & 0xF) * 10;
      break;
    case CommandOp::SetLevel: {
      uint16_t level = static_cast<uint16_t>((NumberOf(argument1) / 10) & 0xF);
      uint16_t field = static_cast<uint16_t>(0xF << row->mask);
      inst->m_state = static_cast<uint16_t>((inst->m_state & ~field) | (level << row->mask));
      break;
    }
    case CommandOp::GetScriptState:
      hasResult = true;
      value = static_cast<int8_t>(inst->m_stateByte);
      break;
    case CommandOp::SetScriptState:
      inst->m_stateByte = static_cast<uint8_t>(NumberOf(argument1) & 0xFF);
      break;
    case CommandOp::AddItems:
      AddContainerItems(map, inst, TextOf(argument1), NumberOf(argument2));
      break;
    case CommandOp::RemoveItems:
      RemoveContainerItems(map, inst, TextOf(argument1), NumberOf(argument2));
      break;
    case CommandOp::CountItems:
      hasResult = true;
      value = CountContainerItems(map, inst, TextOf(argument1));
      break;
  }
  if (hasResult && result) *result = CScriptValue::ConstructInt(value);
  if (row->changes && changed) *changed = 1;
  return 0;
}

int32_t CMapObject::OnEvent(uint32_t /*events*/, CMap* /*map*/, CPlacedObject* /*inst*/, CMapCell* /*cell*/,
                            int32_t /*x*/, int32_t /*y*/, int32_t* /*changed*/) {
  return 0;
}

void CMapObject::SetGame(CGame* game) {
  m_game = game;
  m_catalogue = game ? &game->m_mapObjectCatalogue : nullptr;
}

void CMapObject::Serialize(CByteStream* stream, int32_t version, int32_t writing) {
  if (writing) stream->U8(&m_kind);
  stream->Object(this);
  stream->CharStr(&m_text1);
  uint8_t kind = m_kind;
  stream->U8(&kind);
  // The catalogue made the definition's class from the kind byte in front of the entry.
  if (kind != m_kind) {
    stream->SetError();
    return;
  }
  stream->CharStr(&m_animationName);
  for (uint16_t& parameter : m_parameters) stream->U16(&parameter);
  if (writing || version > 7) stream->CharStr(&m_itemGraphicsName);
  if (writing || version > 9) stream->CharStr(&m_sound);
  if (writing || version > 105) stream->CharStr(&m_closingSound);
  if (writing || version > 107) stream->CharStr(&m_text4);
  if (writing || version > 58) stream->U8(&m_instanceDefaults);

  // Flags and event mask always come from the kind; only the object flags are stored.
  const CMapObjectKind* row = FindMapObjectKind(m_kind);
  m_kindFlags = row ? row->flags : 0;
  if (writing || version > 10) {
    stream->U16(&m_objectFlags);
  } else {
    m_objectFlags = static_cast<uint16_t>(row ? row->defaultObjectFlags : 0);
  }
  m_eventMask = static_cast<uint16_t>(row ? row->eventMask : 0);
  if (m_kind == 11 || m_kind == 33) m_objectFlags |= kMapObjectTravel;

  if (writing) {
    m_nameSlots.WriteTexts(stream, static_cast<uint16_t>(m_nameSlots.GetCount()));
    SerializePictureNames(stream, version, 1);
    return;
  }
  if (m_nameSlots.ReadTexts(stream)) m_pictureNames.ReadTexts(stream);
}

int32_t CMapObject::CountFilledSlots() const {
  int32_t n = 0;
  for (int32_t i = 0; i < m_nameSlots.GetCount(); ++i) {
    if (m_nameSlots.GetAt(i)) ++n;
  }
  return n;
}

bool CMapObject::AddNameSlot(const char* name) {
  char* copy = DuplicateText(name);
  if (name && !copy) return false;
  return m_nameSlots.Push(copy);
}

uint16_t CMapObject::GetFrameId(int32_t index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= m_frameIdCount || !m_frameIds) return 0;
  return m_frameIds[index];
}

uint16_t CMapObject::PackWallPosition(int32_t side, uint16_t pictureId, int32_t u, int32_t w) const {
  int32_t width = 0;
  int32_t height = 0;
  if (m_game) m_game->m_pictureStore.GetSizeById(pictureId, &width, &height);
  int32_t v = 1;
  if (width >= 336) {
    u = 16;
  } else if (u != 16) {
    u = ScaleIntoFace(width, u);
  }
  if (height < 240 && w != 1) {
    int32_t h = height * 32 / 240;
    w = ((32 - h) * w >> 5) + 1;
  }
  RotateInCell(side, &u, &v);
  // A picture the store does not know has size 0 and would push u below 0, which
  // would set every bit of the word.
  u = Clamp(u, 0, 31);
  v = Clamp(v, 0, 31);
  w = Clamp(w, 0, 63);
  return static_cast<uint16_t>((w << 10) | (v << 5) | u);
}

uint16_t CMapObject::PackFloorPosition(int32_t side, uint16_t pictureId, int32_t keepV, int32_t u, int32_t v) const {
  int32_t width = m_game ? m_game->m_pictureStore.GetWidthById(pictureId) : 0;
  if (width >= 336) return 0x421;
  u = ScaleIntoFace(width, u);
  if ((keepV & 0xFFFF) == 0) v = ScaleIntoFace(width, v);
  RotateInCell(side, &u, &v);
  u = Clamp(u, 0, 31);
  v = Clamp(v, 0, 31);
  return static_cast<uint16_t>(((v << 5) | u) | 0x400);
}

void CMapObject::AddContainerItems(CMap* map, CPlacedObject* inst, const char* itemTypeName, int32_t count) {
  if (!map || !inst || !inst->m_containerId || !m_game) return;
  CInventory* container = map->FindInventory(inst->m_containerId);
  const CItemType* type = m_game->m_itemDatabase.FindItemType(itemTypeName);
  if (container && type) container->AddNew(m_game, type, count);
}

void CMapObject::RemoveContainerItems(CMap* map, CPlacedObject* inst, const char* itemTypeName, int32_t count) {
  // Up to count instances: a count below 1 removes none.
  if (!map || !inst || !inst->m_containerId || !m_game || count <= 0) return;
  CInventory* container = map->FindInventory(inst->m_containerId);
  const CItemType* type = m_game->m_itemDatabase.FindItemType(itemTypeName);
  if (container && type) container->DeleteItems(type, count);
}

int32_t CMapObject::CountContainerItems(CMap* map, CPlacedObject* inst, const char* itemTypeName) const {
  if (!map || !inst || !inst->m_containerId || !m_game) return 0;
  const CInventory* container = map->FindInventory(inst->m_containerId);
  const CItemType* type = m_game->m_itemDatabase.FindItemType(itemTypeName);
  return container && type ? container->CountItem(type) : 0;
}

