#include <algorithm>

#include "core/Str.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectKinds.h"

namespace {

constexpr uint8_t kInstanceVisible = CPlacedObject::kFlagActive;
constexpr uint8_t kInstanceClosed = CPlacedObject::kFlagClosed;
constexpr uint8_t kLockShift = 6;
constexpr uint8_t kTrapShift = 10;
// A stored level is 4 bits of tens: 150 is the most it holds.
constexpr int16_t kMaxStoredLevel = 150;

// The map-object commands of the script language. Every kind answers them unless it
// replaces RunCommand.
enum class CommandOp : uint8_t {
  ResultFlagClear,  // result 1 when the flag is clear, else 0
  ResultFlagBits,   // result = flags & mask
  SetFlag,
  ClearFlag,
  GetLevel,  // result = the 4-bit field at the shift, times 10
  SetLevel,  // the 4-bit field at the shift := clamp(argument 1, 0, high) / 10
  GetScriptState,
  SetScriptState,
  AddItems,
  RemoveItems,
  CountItems,
  StartOpening,  // doors: through their animation
  StartClosing,
};

struct CommandRow {
  int32_t id;
  CommandOp op;
  uint8_t mask;  // instance flag bits, or the shift of a level field
  int16_t high;  // the largest level a SetLevel stores
  bool changes;  // what the cell shows changes
};

const CommandRow kCommands[] = {
    {102, CommandOp::ResultFlagClear, kInstanceClosed, 0, false},     // isopened
    {103, CommandOp::ClearFlag, kInstanceClosed, 0, false},           // open
    {104, CommandOp::SetFlag, kInstanceClosed, 0, false},             // close
    {105, CommandOp::GetLevel, kLockShift, 0, false},                 // getlockedstate
    {106, CommandOp::SetLevel, kLockShift, kMaxStoredLevel, false},   // setlockedstate
    {107, CommandOp::GetLevel, kTrapShift, 0, false},                 // gettrappedstate
    {108, CommandOp::SetLevel, kTrapShift, kMaxStoredLevel, false},   // settrappedstate
    {109, CommandOp::ResultFlagBits, kInstanceVisible, 0, false},     // isvisible
    {110, CommandOp::SetFlag, kInstanceVisible, 0, true},             // setvisible
    {111, CommandOp::ClearFlag, kInstanceVisible, 0, true},           // sethidden
    {112, CommandOp::ResultFlagClear, kInstanceClosed, 0, false},     // ison
    {113, CommandOp::ClearFlag, kInstanceClosed, 0, true},            // seton
    {114, CommandOp::SetFlag, kInstanceClosed, 0, true},              // setoff
    {115, CommandOp::GetScriptState, 0, 0, false},                    // getstate
    {116, CommandOp::SetScriptState, 0, 0, false},                    // setstate
    {126, CommandOp::ResultFlagBits, kInstanceClosed, 0, false},      // isdead
    {138, CommandOp::AddItems, 0, 0, false},                          // finditem
    {139, CommandOp::AddItems, 0, 0, false},                          // receiveitem
    {140, CommandOp::RemoveItems, 0, 0, false},                       // removeitem
    {141, CommandOp::CountItems, 0, 0, false},                        // hasitem
};

// What a door answers itself; it redraws through its animation, never through changed.
const CommandRow kDoorCommands[] = {
    {102, CommandOp::ResultFlagClear, kInstanceClosed, 0, false},  // isopened
    {103, CommandOp::StartOpening, 0, 0, false},                   // open
    {104, CommandOp::StartClosing, 0, 0, false},                   // close
    {105, CommandOp::GetLevel, kLockShift, 0, false},              // getlockedstate
    {106, CommandOp::SetLevel, kLockShift, 110, false},            // setlockedstate
    {107, CommandOp::GetLevel, kTrapShift, 0, false},              // gettrappedstate
    {108, CommandOp::SetLevel, kTrapShift, 101, false},            // settrappedstate
};

template <size_t N>
const CommandRow* FindCommand(const CommandRow (&rows)[N], int32_t id) {
  for (const CommandRow& row : rows) {
    if (row.id == id) return &row;
  }
  return nullptr;
}

int32_t NumberOf(const CScriptValue* value) { return value ? value->GetInt() : 0; }
const char* TextOf(const CScriptValue* value) { return value ? value->GetText() : nullptr; }


// The container of that id and the item type of that name, or false.
bool FindContainerAndType(CGame* game, CMap* map, int32_t containerId, const char* itemTypeName,
                          CInventory** container, const CItemType** type) {
  if (!game || !map || containerId <= 0) return false;
  *container = map->FindInventory(containerId);
  *type = game->m_itemDatabase.FindItemType(itemTypeName);
  return *container && *type;
}

void AddItems(CGame* game, CMap* map, int32_t containerId, const char* itemTypeName, int32_t count) {
  CInventory* container;
  const CItemType* type;
  if (FindContainerAndType(game, map, containerId, itemTypeName, &container, &type)) {
    container->AddNew(game, type, count);
  }
}

void RemoveItems(CGame* game, CMap* map, int32_t containerId, const char* itemTypeName, int32_t count) {
  CInventory* container;
  const CItemType* type;
  // Up to count instances: a count below 1 removes none.
  if (count > 0 && FindContainerAndType(game, map, containerId, itemTypeName, &container, &type)) {
    container->DeleteItems(type, count);
  }
}

int32_t CountItems(CGame* game, CMap* map, int32_t containerId, const char* itemTypeName) {
  CInventory* container;
  const CItemType* type;
  return FindContainerAndType(game, map, containerId, itemTypeName, &container, &type) ? container->CountItem(type)
                                                                                        : 0;
}

// One command on a present instance, the item commands on the given container (they
// read nothing of the instance). The door's own operations are its caller's.
void ApplyCommand(CGame* game, const CommandRow& row, CMap* map, CPlacedObject* inst, int32_t containerId,
                  CScriptValue* argument1, CScriptValue* argument2, CScriptValue** result, int32_t* changed) {
  bool hasResult = false;
  int32_t value = 0;
  switch (row.op) {
    case CommandOp::ResultFlagClear:
      hasResult = true;
      value = (inst->m_flags & row.mask) ? 0 : 1;
      break;
    case CommandOp::ResultFlagBits:
      hasResult = true;
      value = inst->m_flags & row.mask;
      break;
    case CommandOp::SetFlag:
      inst->m_flags = static_cast<uint8_t>(inst->m_flags | row.mask);
      break;
    case CommandOp::ClearFlag:
      inst->m_flags = static_cast<uint8_t>(inst->m_flags & ~row.mask);
      break;
    case CommandOp::GetLevel:
      hasResult = true;
      value = ((inst->m_state >> row.mask) & 0xF) * 10;
      break;
    case CommandOp::SetLevel: {
      // Clamped first: -10 would otherwise store 15 and 160 store 0.
      uint16_t level = static_cast<uint16_t>(std::clamp<int32_t>(NumberOf(argument1), 0, row.high) / 10);
      uint16_t field = static_cast<uint16_t>(0xF << row.mask);
      inst->m_state = static_cast<uint16_t>((inst->m_state & ~field) | (level << row.mask));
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
      AddItems(game, map, containerId, TextOf(argument1), NumberOf(argument2));
      break;
    case CommandOp::RemoveItems:
      RemoveItems(game, map, containerId, TextOf(argument1), NumberOf(argument2));
      break;
    case CommandOp::CountItems:
      hasResult = true;
      value = CountItems(game, map, containerId, TextOf(argument1));
      break;
    case CommandOp::StartOpening:
    case CommandOp::StartClosing:
      break;
  }
  if (hasResult && result) *result = CScriptValue::ConstructInt(value);
  if (row.changes && changed) *changed = 1;
}

bool IsItemCommand(const CommandRow& row) {
  return row.op == CommandOp::AddItems || row.op == CommandOp::RemoveItems || row.op == CommandOp::CountItems;
}

}  // namespace

int32_t CMapObject::RunCommand(CMap* map, CPlacedObject* inst, int32_t /*x*/, int32_t /*y*/, int32_t command,
                               CScriptValue* argument1, CScriptValue* argument2, CScriptValue* /*argument3*/,
                               CScriptValue** result, int32_t* changed) {
  if (changed) *changed = 0;
  const CommandRow* row = FindCommand(kCommands, command);
  // The script runner resolves the instance first; a missing one is ignored.
  if (!row || !inst) return 0;
  ApplyCommand(m_game, *row, map, inst, inst->m_containerId, argument1, argument2, result, changed);
  return 0;
}

int32_t CTextureDecorObject::RunCommand(CMap* map, CPlacedObject* inst, int32_t x, int32_t y, int32_t command,
                                        CScriptValue* argument1, CScriptValue* argument2, CScriptValue* argument3,
                                        CScriptValue** result, int32_t* changed) {
  const CommandRow* row = FindCommand(kCommands, command);
  if (!row || !IsItemCommand(*row)) {
    return CMapObject::RunCommand(map, inst, x, y, command, argument1, argument2, argument3, result, changed);
  }
  if (changed) *changed = 0;
  // The item pile of the cell the player stands on; without an instance none, so
  // "hasitem" gives 0.
  const CMapCell* cell = inst ? View().GetCell(View().GetPlayerX(), View().GetPlayerY()) : nullptr;
  ApplyCommand(m_game, *row, map, inst, cell ? cell->m_container : 0, argument1, argument2, result, changed);
  return 0;
}

int32_t CDoorObject::RunCommand(CMap* map, CPlacedObject* inst, int32_t x, int32_t y, int32_t command,
                                CScriptValue* argument1, CScriptValue* argument2, CScriptValue* argument3,
                                CScriptValue** result, int32_t* changed) {
  const CommandRow* row = FindCommand(kDoorCommands, command);
  if (!row) return CMapObject::RunCommand(map, inst, x, y, command, argument1, argument2, argument3, result, changed);
  if (changed) *changed = 0;
  if (!inst) return 0;
  const uint8_t flags = inst->m_flags;
  switch (row->op) {
    case CommandOp::StartOpening:
      if (flags & (CPlacedObject::kFlagClosed | CPlacedObject::kFlagClosing)) StartOpening(map, inst, x, y);
      break;
    case CommandOp::StartClosing:
      if (!(flags & CPlacedObject::kFlagClosed) || (flags & CPlacedObject::kFlagOpening)) {
        StartClosing(map, inst, x, y);
      }
      break;
    default:
      ApplyCommand(m_game, *row, map, inst, inst->m_containerId, argument1, argument2, result, changed);
      break;
  }
  return 0;
}

void CMapObject::AddContainerItems(CMap* map, CPlacedObject* inst, const char* itemTypeName, int32_t count) {
  if (inst) AddItems(m_game, map, inst->m_containerId, itemTypeName, count);
}

void CMapObject::RemoveContainerItems(CMap* map, CPlacedObject* inst, const char* itemTypeName, int32_t count) {
  if (inst) RemoveItems(m_game, map, inst->m_containerId, itemTypeName, count);
}

int32_t CMapObject::CountContainerItems(CMap* map, CPlacedObject* inst, const char* itemTypeName) const {
  return inst ? CountItems(m_game, map, inst->m_containerId, itemTypeName) : 0;
}
