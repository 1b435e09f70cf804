/*
 * Handles what the player asks for in the game view: the spell book, potions, resting, the map,
 * containers and talking. The dialog openers test whether the action is allowed, queue a message
 * when a rule forbids it, and otherwise set m_mode and point m_subDialog at the dialog. Containers
 * and conversations go through OpenInspector instead, and ReturnFromInspector then restores the
 * view. Talk starts either from a queued action that carries a name or directly from an object or
 * a creature, and these routes meet in OpenConversation. The m_openValue and m_openObject fields
 * are shared by the cell bag and conversations, so the last one opened overwrites them.
 */
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "game/StateWatch.h"
#include "media/Display.h"
#include "media/Renderer.h"
#include "play/GameView.h"
#include "ui/MessageBox.h"
#include "ui/screens/TalkScreen.h"
#include "world/DialogCatalogue.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MonsterCatalogue.h"
#include "world/NpcList.h"
#include "world/SoundCatalogue.h"
#include "world/SpellList.h"

namespace {

constexpr int32_t kSoundVolume = 10;
constexpr int32_t kEventUse = 32;
constexpr int32_t kViewOutput = 1;
constexpr int32_t kAutomaticTopics = 1;
// The view's own screen and its width in the view record.
constexpr int32_t kViewScreen = 1;
constexpr uint16_t kViewWidth = 380;

// Map flags that forbid an action.
constexpr uint16_t kMapFlagNoMagic = 0x02;
constexpr uint16_t kMapFlagNoRest = 0x10;
// A definition with this flag keeps the bag from being made on its cell. The flags are
// a 16-bit word, so no definition carries it.
constexpr uint32_t kNoBagFlag = 0x40000;

// A character's opening hours: bit 0 open by day, bit 1 open at night.
constexpr uint8_t kOpenByDay = 0x01;
constexpr uint8_t kOpenAtNight = 0x02;
uint8_t OpeningHours(const CNpc* npc) { return npc->m_byteM; }

bool HasText(const char* text) { return text && text[0]; }

constexpr const char* kNoAnswer = "No answer";
constexpr const char* kMonsterTopic = "bres_monster";

// The spell a potion names: its first effect that names one.
CSpell* PotionSpell(CGame* game, const CItemInstance* potion) {
  // A potion without a type yields no effect list, and the loop condition then ends the search at
  // once. The first spell effect decides: if its name is not in the spell list, later effects are
  // not tried.
  const CEffectList* effects = potion->m_type ? potion->m_type->GetEffects(potion) : nullptr;
  for (int32_t i = 0; effects && i < effects->GetEffectCount(); ++i) {
    const CEffect* effect = effects->GetEffect(i);
    if (effect->m_kind == kEffectKindSpell) return game->m_spellList.FindSpell(effect->m_targetName);
  }
  return nullptr;
}

}  // namespace

// ---- The spell book and the potions ----

bool CGameView::MapForbids(uint16_t flag, const char* refusal) {
  // True means the refusal has already been queued, so the caller just returns. Without a current
  // map nothing is forbidden.
  if (!m_currentMap || !(m_currentMap->m_flags & flag)) return false;
  QueueMessage(refusal, CMessageBox::kOk, nullptr);
  return true;
}

// The checks run from the view's state to the map and then to the player, so a single message
// appears even when both the map and an immunity stand in the way. The mode changes after the last
// check, which leaves the view untouched on a refusal.
void CGameView::OpenSpellBook() {
  ++m_inputCalls.magicBook;
  if (!m_game || IsBusy()) return;
  if (MapForbids(kMapFlagNoMagic, "Magic is forbidden on this map.")) return;
  if (m_game->m_player.HasMagicImmunity()) {
    QueueMessage("You have active magic immunity effect.", CMessageBox::kOk, nullptr);
    return;
  }
  m_game->m_soundCatalogue.PlaySound("bsnd_bookopen", kSoundVolume);
  m_mode = kModeSpellBook;
  m_spellBookDialog.Fill();
  m_subDialog = &m_spellBookDialog;
}

void CGameView::OpenPotions() {
  ++m_inputCalls.potions;
  if (!m_game || IsBusy()) return;
  // The list is filled before the mode changes because its item count decides whether the dialog
  // opens at all.
  m_potionDialog.Fill();
  if (m_potionDialog.m_list.GetItemCount() == 0) {
    QueueMessage("You don't have any potions.", CMessageBox::kOk, nullptr);
    return;
  }
  m_mode = kModePotions;
  m_subDialog = &m_potionDialog;
}

void CGameView::DrinkSelected() {
  ++m_inputCalls.drinkPotion;
  if (!m_game) return;
  CItemInstance* potion = m_potionDialog.GetSelectedPotion();
  if (!potion || !potion->m_type) return;
  CPlayer& player = m_game->m_player;
  // m_permanentPotions lets one such potion through: the first raises it from 0 to 1, and the next
  // is refused while it is above 0. The refusal returns before the sound and the effects, so the
  // potion is kept.
  if (potion->m_type->HasPermanentAttributeEffect(potion)) {
    if (player.m_permanentPotions > 0) {
      QueueMessage("You cannot drink more potions with permanent effects until your level advances.",
                   CMessageBox::kOk, nullptr);
      return;
    }
    ++player.m_permanentPotions;
  }
  m_game->m_soundCatalogue.PlaySound("bsnd_drink", kSoundVolume);
  // The spell is looked up while the potion still exists, because PotionSpell reads the potion's
  // type and effects.
  if (CSpell* spell = PotionSpell(m_game, potion)) StartSelfSpellVisual(spell);
  player.DrinkPotion(potion);
  // The item is passed to DropEquippedItem before it is freed, so the delete has to stay last:
  // every step above still uses the pointer.
  player.DropEquippedItem(potion);
  delete potion;
}

// ---- Resting ----

void CGameView::TryRest() {
  // The first obstacle found is the one reported, in the order monsters, poison, disease,
  // supplies. With camping items at hand the method asks a question instead of resting; being
  // undead changes the wording of the supplies message and nothing else here.
  ++m_inputCalls.restQuestion;
  if (!m_game || IsBusy()) return;
  CPlayer& player = m_game->m_player;
  if (MapForbids(kMapFlagNoRest, "You cannot rest here.")) return;
  const char* refusal = nullptr;
  if (MonstersAround()) {
    refusal = "There are monsters around - you cannot rest here.";
  } else if (player.IsPoisoned()) {
    refusal = "You're poisoned - resting would be lethal.";
  } else if (player.HasDiseaseEffect25()) {
    refusal = "You're seriously diseased - resting would be lethal.";
  } else if (player.HasCampingItems()) {
    QueueRestQuestion("Do you want to rest here?");
    return;
  } else if (player.IsUndead()) {
    refusal = "You need food and water to rest.\rAs an undead, you can eat rotten food and drink even contaminated water.";
  } else {
    refusal = "You need food and water to rest.\rRotten food and contaminated water don't apply.";
  }
  QueueMessage(refusal, CMessageBox::kOk, nullptr);
}

void CGameView::OpenRestDialog() {
  ++m_inputCalls.restingDialog;
  if (!m_game) return;
  m_mode = kModeResting;
  m_restDialog.Open(nullptr);
  m_subDialog = &m_restDialog;
  // Rain is sampled before the hours pass and again after the sky update, so rain at either end of
  // the rest counts. Sampling once would miss weather that changes in between.
  const bool rainedBefore = m_surface && m_rain != 0;
  PassHours(8);
  CPlayer& player = m_game->m_player;
  player.ConsumeCampingItems();
  UpdateSky(0);
  const bool raining = rainedBefore || (m_surface && m_rain != 0);
  m_restDialog.SetRaining(raining ? 1 : 0);
  // The maximums are read after the hours have passed and the supplies are used, so the recovery
  // works from the player's state at the end of the rest.
  const int32_t maxHp = player.GetMaxHp();
  const int32_t maxMana = player.GetMaxMana();
  if (raining) {
    // A wet rest restores half of what is missing: 20 of 100 hit points become 20 + 80 / 2 = 60.
    // The division rounds down, so a single missing point is not regained.
    player.SetHp(player.m_hp + (maxHp - player.m_hp) / 2, 0);
    player.SetMana(player.m_mana + (maxMana - player.m_mana) / 2, 0);
  } else {
    player.SetHp(maxHp, 0);
    player.SetMana(maxMana, 0);
  }
}

// ---- The map ----

void CGameView::OpenMapDialog() {
  ++m_inputCalls.mapDialog;
  // Tests movement, turning and pending effects one by one where the other openers ask IsBusy.
  if (!m_game || m_moving || m_turning || HasPendingEffects()) return;
  m_mode = kModeMap;
  // The dialog gets its game and parent before Open, and becomes the active sub-dialog after it.
  m_mapDialog.Attach(m_game);
  m_mapDialog.m_parent = this;
  m_mapDialog.Open();
  m_subDialog = &m_mapDialog;
  m_game->m_soundCatalogue.PlaySound("bsnd_letteropenclose", kSoundVolume);
}

// ---- Containers and the items of a cell ----

void CGameView::ReturnFromInspector() {
  // Both the item paths and conversations end here, which puts the view width back to 380 and
  // makes the view's own screen current again.
  if (m_view) m_view->viewWidth = kViewWidth;
  if (m_game) m_game->SwitchScreen(kViewScreen);
}

void CGameView::OpenContainer(CMap* map, CPlacedObject* object, CMapCell* /*cell*/) {
  // A container id of 0 means the object holds nothing, so it is turned away before the map is
  // searched.
  if (!m_game || !map || !object || object->m_containerId == 0) return;
  // A container id the map does not hold has nothing to show.
  if (!map->FindInventory(object->m_containerId)) return;
  // The item database would copy the container's items here; in this system it adds none.
  m_scratchItems.Clear();
  OpenInspector(m_game, map, nullptr, object, &m_scratchItems);
  ReturnFromInspector();
}

void CGameView::ShowItemGroup(CMap* map, CInventory* inventory, CMapCell* /*cell*/) {
  if (!m_game || !inventory) return;
  m_scratchItems.Clear();
  OpenInspector(m_game, map, nullptr, nullptr, &m_scratchItems);
  ReturnFromInspector();
}

// The result tells whether the player's cell has an inventory; false leaves the caller free to try
// something else.
bool CGameView::OpenCellItems() {
  ++m_inputCalls.openCellItems;
  CMapCell* cell = GetCell(m_cellX, m_cellY);
  CInventory* inventory = cell ? FindCellInventory(m_cellX, m_cellY, cell->m_container) : nullptr;
  if (!inventory) return false;
  ShowItemGroup(GetBlockMap(m_cellX, m_cellY), inventory, cell);
  return true;
}

// Opens the bag on the player's own cell and makes one if the cell has none. Outside the grid
// there is no cell, so no bag is made and the hand-over fields below receive a null bag.
void CGameView::OpenCellBag() {
  ++m_inputCalls.openCellBag;
  CMapCell* cell = GetCell(m_cellX, m_cellY);
  CMap* map = GetBlockMap(m_cellX, m_cellY);
  CInventory* bag = cell ? FindCellInventory(m_cellX, m_cellY, cell->m_container) : nullptr;
  const CMapObject* block = cell ? cell->m_layer3Object : nullptr;
  if (!bag && cell && !(block && (uint32_t{block->m_objectFlags} & kNoBagFlag))) {
    bag = NewCellInventory(m_cellX, m_cellY);
  }
  CMap* refreshMap = nullptr;
  int32_t mapX = 0;
  int32_t mapY = 0;
  // The refresh list works with a map and its own coordinates, so the grid cell is converted
  // first. If the conversion fails, no refresh is queued but the bag still opens.
  if (m_game && m_game->m_scriptRunner && GridToMap(m_cellX, m_cellY, &refreshMap, &mapX, &mapY)) {
    m_game->m_scriptRunner->QueueRefresh(refreshMap, mapX, mapY, -1, 1);
  }
  CRenderer* renderer = m_display ? m_display->m_renderer : nullptr;
  if (renderer && m_thumbnail) renderer->SnapshotView(m_thumbnail, kThumbnailWidth, kThumbnailHeight, 0);
  if (m_game) m_game->m_soundCatalogue.PlaySound("bsnd_bagopen", kSoundVolume);
  // The same four fields carry a conversation's data. The first value is 1 for a bag and 0 for a
  // conversation, and the object fields then hold the bag and its map.
  m_openValue1 = 1;
  m_openObject1 = bag;
  m_openValue2 = 0;
  m_openObject2 = map;
  SetKeepOnStack(1);
}

// ---- Talking ----

bool CGameView::RefusesTalk(const CNpc* npc, bool hours, const char* sound) {
  // Returns true after queueing a refusal. A character with no topics, no answer flag and no
  // building has no answer to give. Opening hours bind only characters with a building, and only
  // when the caller asks for them: an hours byte of 1 refuses at night, 2 refuses by day, 3
  // refuses at neither time and 0 at both.
  const bool back = GetNpcBuilding(npc) != nullptr;
  const char* refusal = nullptr;
  if (!npc || (!npc->m_topics && npc->GetAnswerFlag() == 0 && !back)) {
    refusal = kNoAnswer;
  } else if (hours && back && IsNight() && !(OpeningHours(npc) & kOpenAtNight)) {
    refusal = "It's closed in the night-time.";
  } else if (hours && back && IsDaylight() && !(OpeningHours(npc) & kOpenByDay)) {
    refusal = "It's closed in the day-time.";
  }
  if (refusal) QueueMessage(refusal, CMessageBox::kOk, sound);
  return refusal != nullptr;
}

// The action stores the name and not the character pointer, because the talk runs later and
// TalkToNpc searches the list again by then.
void CGameView::QueueTalk(const char* npcName) {
  const CNpc* npc = m_game && npcName ? m_game->m_npcList.FindNpc(npcName) : nullptr;
  if (!npc || !npc->m_topics) {
    QueueMessage(kNoAnswer, 0, nullptr);
    return;
  }
  CDeferredAction* action = NewAction(kActionTalk);
  if (!action) return;
  action->npcName.Assign(npcName);
  Enqueue(action);
}

void CGameView::RunTalk(CDeferredAction* action) { TalkToNpc(action->npcName.GetText()); }

void CGameView::TalkToNpc(const char* npcName) {
  // The character may have left with its world while the talk waited.
  CNpc* npc = m_game && npcName ? m_game->m_npcList.FindNpc(npcName) : nullptr;
  if (!npc) return;
  // The script context is set before the conversation opens, so scripts started from it see this
  // character and map.
  if (m_game->m_scriptRunner) m_game->m_scriptRunner->SetItemEventContext(kEventUse, m_currentMap, npc, kViewOutput);
  OpenConversation(m_currentMap, npc, nullptr);
}

// The flag is read to choose the refusal's sound and is cleared only when the talk goes ahead;
// after a refusal it keeps its value. The result is 0 on every path, so it does not tell the
// caller whether a conversation opened.
int32_t CGameView::TalkToNpcObject(CMap* map, CPlacedObject* object, CMapObject* definition, int32_t* flag) {
  if (!m_game) return 0;
  CNpc* npc = object && object->m_firstText ? m_game->m_npcList.FindNpc(object->m_firstText) : nullptr;
  if (RefusesTalk(npc, true, flag && *flag ? "" : nullptr)) return 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t side = -1;
  int32_t layer = 1;
  FindObjectCell(map, object, &x, &y, &side, &layer);
  if (m_game->m_scriptRunner) {
    m_game->m_scriptRunner->SetEventContext(kEventUse, object, map, GetCell(x, y), definition, x, y, side, layer,
                                            kViewOutput);
  }
  if (flag) *flag = 0;
  OpenConversation(map, npc, object);
  return 0;
}

void CGameView::TalkToCreature(CMap* map, CPlacedObject* object, CMonster* creature) {
  if (!m_game) return;
  const CMonsterType* type = creature ? creature->m_type : nullptr;
  CScriptRunner* runner = m_game->m_scriptRunner;
  // A type that names a character talks as that listed character, with opening hours ignored.
  // Other types need a dialog topic under their graphics name and talk through the shared
  // m_tempNpc.
  if (type && HasText(type->m_characterName)) {
    CNpc* npc = m_game->m_npcList.FindNpc(type->m_characterName);
    if (RefusesTalk(npc, false, nullptr)) return;
    if (runner) runner->SetNpcEventContext(kEventUse, object, map, creature, kViewOutput, npc);
    OpenConversation(map, npc, object);
    return;
  }
  if (!type || !m_game->m_dialogCatalogue.FindTopicForWorld(type->m_graphicsName)) {
    QueueMessage(kNoAnswer, CMessageBox::kOk, nullptr);
    return;
  }
  PrepareCreatureTalk(creature);
  if (runner) runner->SetMonsterEventContext(kEventUse, object, map, creature, kViewOutput);
  OpenConversation(map, &m_tempNpc, object);
}

// Refills the one temporary character for each creature. The old name is freed before the copy
// replaces it, and the topic list is emptied so that topics of the previous creature do not
// remain. The type's own topic is added ahead of the shared one.
void CGameView::PrepareCreatureTalk(CMonster* creature) {
  const CMonsterType* type = creature ? creature->m_type : nullptr;
  if (!m_game || !type || !m_tempNpc.m_topics) return;
  FreeText(m_tempNpc.m_displayName);
  m_tempNpc.m_displayName = DuplicateText(type->GetName());
  CTopicList* topics = m_tempNpc.m_topics->GetList(kAutomaticTopics);
  topics->DeleteAll();
  // Both are topics of the shared catalogue: the list does not own them.
  if (CDialogTopic* own = m_game->m_dialogCatalogue.FindTopicForWorld(type->m_graphicsName)) topics->Add(own);
  if (CDialogTopic* shared = m_game->m_dialogCatalogue.FindTopic(kMonsterTopic)) topics->Add(shared);
}

void CGameView::OpenConversation(CMap* map, CNpc* npc, CPlacedObject* object) {
  if (!m_game) return;
  // What a conversation opened from here receives: the character, the object's id on its
  // map (the shop finds the object by it) and the map.
  m_openValue1 = 0;
  m_openObject1 = npc;
  m_openValue2 = object ? object->m_id : 0;
  m_openObject2 = map;
  OpenInspector(m_game, map, npc, object, nullptr);
  ReturnFromInspector();
  // This also runs after talks with listed characters, where it finds the list empty. Between
  // conversations the temporary character therefore holds no automatic topics.
  if (m_tempNpc.m_topics) m_tempNpc.m_topics->GetList(kAutomaticTopics)->DeleteAll();
}
