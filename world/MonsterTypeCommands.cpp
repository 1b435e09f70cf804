/*
 * Answers script commands aimed at a monster: a table turns the command number into an operation
 * and says which target it needs, and one switch carries it out and yields an integer. Visibility,
 * death mark and state byte are kept in the placed object, hit points, position and aggression in
 * the monster, and diseases, poison, curse and paralysis are asked of the map by monster id. Goods
 * lie in a map inventory reached through the monster's container id. A new command needs both a
 * table row and a case in the switch.
 */
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "world/AbilityList.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/MonsterTypeRules.h"
#include "world/SpellList.h"

using namespace monster_rules;

namespace {

// The script commands a monster answers.
enum class MonsterOp : uint8_t {
  IsVisible,
  SetVisible,
  SetHidden,
  GetState,
  SetState,
  IsDead,
  AddItems,
  RemoveItems,
  CountItems,
  KnowsSpell,
  Move,
  Turn,
  MoveToPosition,
  GetX,
  GetY,
  Infect,
  Cure,
  IsDiseased,
  GetHp,
  SetHp,
  AddHp,
  SetFullHp,
  GetMaxHp,
  IsUndead,
  GetLevel,
  GetArmorClass,
  IsAggressive,
  SetAggressive,
  SetPeaceful,
  IsParalyzed,
  IsPoisoned,
  IsCursed,
};

// What a command needs: the placed object, the monster, or the type alone.
enum class Needs : uint8_t { Object, Monster, Type };

// The row decides whether the switch runs at all, so a case may use the target its row asks for
// without a null test.
struct MonsterCommandRow {
  int32_t id;
  MonsterOp op;
  Needs needs;
  bool answers;  // gives a result, 0 when what it needs is missing
};

// Several numbers may share an operation, as 138 and 139 do. Rows that need only the type also run
// without a monster or object, so their cases must cope with both being null.
const MonsterCommandRow kMonsterCommands[] = {
    {109, MonsterOp::IsVisible, Needs::Object, true},        // isvisible
    {110, MonsterOp::SetVisible, Needs::Object, false},       // setvisible
    {111, MonsterOp::SetHidden, Needs::Object, false},        // sethidden
    {115, MonsterOp::GetState, Needs::Object, true},         // getstate
    {116, MonsterOp::SetState, Needs::Object, false},         // setstate
    {126, MonsterOp::IsDead, Needs::Object, true},           // isdead
    {138, MonsterOp::AddItems, Needs::Monster, false},        // finditem
    {139, MonsterOp::AddItems, Needs::Monster, false},        // receiveitem
    {140, MonsterOp::RemoveItems, Needs::Monster, false},     // removeitem
    {141, MonsterOp::CountItems, Needs::Monster, true},      // hasitem
    {156, MonsterOp::KnowsSpell, Needs::Type, true},         // knowsspell
    {162, MonsterOp::Move, Needs::Monster, false},            // move
    {164, MonsterOp::Turn, Needs::Monster, false},            // turn
    {165, MonsterOp::MoveToPosition, Needs::Monster, false},  // movepos
    {166, MonsterOp::GetX, Needs::Monster, true},            // getposx
    {167, MonsterOp::GetY, Needs::Monster, true},            // getposy
    {173, MonsterOp::Infect, Needs::Monster, false},          // infectdisease
    {174, MonsterOp::Cure, Needs::Monster, false},            // curedisease
    {175, MonsterOp::IsDiseased, Needs::Monster, true},      // isdiseased
    {177, MonsterOp::GetHp, Needs::Monster, true},           // gethp
    {178, MonsterOp::SetHp, Needs::Monster, false},           // sethp
    {179, MonsterOp::AddHp, Needs::Monster, false},           // addhp
    {180, MonsterOp::SetFullHp, Needs::Monster, false},       // setfullhp
    {181, MonsterOp::GetMaxHp, Needs::Type, true},           // getmaxhp
    {194, MonsterOp::IsUndead, Needs::Type, true},           // isundead
    {210, MonsterOp::GetLevel, Needs::Type, true},           // getlevel
    {213, MonsterOp::GetArmorClass, Needs::Type, true},      // getac
    {214, MonsterOp::IsAggressive, Needs::Type, true},       // isaggressive: 1 without a monster
    {215, MonsterOp::SetAggressive, Needs::Monster, false},   // setaggressive
    {216, MonsterOp::SetPeaceful, Needs::Monster, false},     // setpeaceful
    {239, MonsterOp::IsParalyzed, Needs::Monster, true},     // isparalyzed
    {240, MonsterOp::IsPoisoned, Needs::Monster, true},      // ispoisoned
    {241, MonsterOp::IsCursed, Needs::Monster, true},        // iscursed
};

// The container of the monster's inventory id (none for 0) and the item type named.
bool FindGoods(CGame* game, CMap* map, const CMonster* monster, const char* itemTypeName, CInventory** container,
               const CItemType** type) {
  // On false the outputs may be unset or only partly filled, so callers use them only after true.
  if (!game || !map || monster->m_containerId == 0) return false;
  *container = map->FindInventory(monster->m_containerId);
  *type = game->m_itemDatabase.FindItemType(itemTypeName);
  // Both must exist: a container without a known item type is as useless to the callers as the
  // reverse.
  return *container && *type;
}

}  // namespace

int32_t CMonsterType::ExecuteCommand(CPlacedObject* object, CMap* map, CMonster* monster, int32_t /*x*/,
                                     int32_t /*y*/, int32_t id, const CScriptValue& argument1,
                                     const CScriptValue& argument2, const CScriptValue& /*argument3*/,
                                     CScriptValue** result, int32_t* changed) {
  if (changed) *changed = 0;
  const MonsterCommandRow* row = nullptr;
  for (const MonsterCommandRow& candidate : kMonsterCommands) {
    // The search does not stop at a match, so of two rows with the same number the later would
    // win.
    if (candidate.id == id) row = &candidate;
  }
  // An unknown command leaves *result untouched and returns the same 0 as a known one.
  if (!row) return 0;
  // A missing target is no error: the switch is skipped and a command that answers still gives 0.
  const bool present = row->needs == Needs::Type || (row->needs == Needs::Object ? object != nullptr : monster != nullptr);
  int32_t value = 0;
  if (present) {
    CGameViewServices& view = View(m_game);
    const char* text = argument1.GetText();
    CInventory* container = nullptr;
    const CItemType* itemType = nullptr;
    switch (row->op) {
      case MonsterOp::IsVisible:
        // The answer is the masked flag bit itself, not reduced to 1, so only zero or non-zero has
        // meaning.
        value = object->m_flags & CPlacedObject::kFlagActive;
        break;
      case MonsterOp::SetVisible:
        // Reported as changed even when the object was already visible; the redraw is asked for
        // only when the flag really switches.
        if (changed) *changed = 1;
        if (!(object->m_flags & CPlacedObject::kFlagActive)) {
          object->m_flags = static_cast<uint8_t>(object->m_flags | CPlacedObject::kFlagActive);
          view.Redraw();
        }
        break;
      case MonsterOp::SetHidden:
        if (changed) *changed = 1;
        object->m_flags = static_cast<uint8_t>(object->m_flags & ~CPlacedObject::kFlagActive);
        break;
      case MonsterOp::GetState:
        // The byte is read back as signed: setstate with -1 stores 255 and getstate gives -1,
        // while a stored 200 comes back as -56.
        value = static_cast<int8_t>(object->m_stateByte);
        break;
      case MonsterOp::SetState:
        // Only the low 8 bits are kept, so 256 is stored as 0.
        object->m_stateByte = static_cast<uint8_t>(argument1.GetInt() & 0xFF);
        break;
      case MonsterOp::IsDead:
        // Dead means the mark OnKilled leaves on the placed object; hit points are not looked at.
        // As with visibility, the answer is the bare bit.
        value = object->m_flags & CPlacedObject::kFlagClosed;
        break;
      case MonsterOp::AddItems:
        if (FindGoods(m_game, map, monster, text, &container, &itemType)) {
          // The first argument names the item type and the second gives the number.
          container->AddNew(m_game, itemType, argument2.GetInt());
        }
        break;
      case MonsterOp::RemoveItems:
        // Up to that many: a count below 1 removes none.
        if (argument2.GetInt() > 0 && FindGoods(m_game, map, monster, text, &container, &itemType)) {
          container->DeleteItems(itemType, argument2.GetInt());
        }
        break;
      case MonsterOp::CountItems:
        // No container, no such item type and no such item in the container all answer 0.
        value = FindGoods(m_game, map, monster, text, &container, &itemType) ? container->CountItem(itemType) : 0;
        break;
      case MonsterOp::KnowsSpell:
        // Spells are known by the type, so the answer is the same for each of its monsters.
        value = m_game && KnowsSpell(m_game->m_spellList.FindSpell(text)) ? 1 : 0;
        break;
      case MonsterOp::Move:
        view.MoveMonsterTo(map, monster, text);
        break;
      case MonsterOp::Turn:
        // The direction may be a word, which the view parses, or a number, which is passed on as
        // it is.
        view.TurnMonster(map, monster, argument1.IsString() ? view.ParseDirection(text) : argument1.GetInt());
        break;
      case MonsterOp::MoveToPosition:
        view.MoveMonsterToPosition(map, monster, argument1.GetInt(), argument2.GetInt());
        break;
      case MonsterOp::GetX:
        // The position comes from the monster itself; the coordinates passed to ExecuteCommand are
        // not used.
        value = monster->m_x;
        break;
      case MonsterOp::GetY:
        value = monster->m_y;
        break;
      case MonsterOp::Infect:
        InfectMonster(map, monster, text);
        break;
      case MonsterOp::Cure:
        CureMonster(map, monster, text);
        break;
      case MonsterOp::IsDiseased: {
        const CDisease* disease = FindDiseaseNamed(m_game, text);
        // Without a map, or for a name no disease has, the answer is 0, and the map is not asked.
        value = map && disease && map->HasDisease(monster->m_id, disease) ? 1 : 0;
        break;
      }
      case MonsterOp::GetHp:
        value = monster->m_hp;
        break;
      case MonsterOp::SetHp:
        monster->SetHp(argument1.GetInt());
        break;
      case MonsterOp::AddHp:
        monster->AddHp(argument1.GetInt());
        break;
      case MonsterOp::SetFullHp:
        monster->SetFullHp();
        break;
      case MonsterOp::GetMaxHp:
        // The type's plain value: effects on the monster do not change it, and no monster is
        // needed.
        value = m_statistics[3];
        break;
      case MonsterOp::IsUndead:
        value = IsUndeadType() ? 1 : 0;
        break;
      case MonsterOp::GetLevel:
        value = m_originByte;
        break;
      case MonsterOp::GetArmorClass:
        // The monster may be null here, which gives the type's value without effects.
        value = GetArmorClass(map, monster);
        break;
      case MonsterOp::IsAggressive:
        // The null test must come first, since this row also runs without a monster.
        value = !monster || monster->IsAggressive() ? 1 : 0;
        break;
      case MonsterOp::SetAggressive:
        monster->SetAggressive();
        view.Redraw();
        break;
      case MonsterOp::SetPeaceful:
        // Unlike Calm, this also works on a bound or talking monster, which then counts as
        // peaceful-looking, so the player's blows at it are refused.
        monster->SetPeaceful();
        view.Redraw();
        break;
      case MonsterOp::IsParalyzed:
        // Without a map there are no effects to ask about, so this and the next two answer 0.
        value = map && map->IsParalyzed(monster->m_id) ? 1 : 0;
        break;
      case MonsterOp::IsPoisoned:
        // The amount of poison is reduced to yes or no.
        value = map && map->GetPoison(monster->m_id) != 0 ? 1 : 0;
        break;
      case MonsterOp::IsCursed:
        value = map && map->IsCursed(monster->m_id) ? 1 : 0;
        break;
    }
  }
  // A value is created only when the command answers and the caller gave a place for it; otherwise
  // *result keeps what it held.
  if (row->answers && result) *result = CScriptValue::ConstructInt(value);
  return 0;
}
