/*
 * Builds one talking character with topics, entries, conditions and answers, and adds buildings to
 * the game's list. A test adds a topic first, then entries to it, then conditions and answers to
 * an entry. Texts are duplicated, so the caller's strings need not outlive the calls.
 */
#include "support/TalkWorld.h"

#include <vector>

#include "core/Memory.h"
#include "core/Text.h"
#include "game/Game.h"
#include "tools/ScriptAssembler.h"
#include "world/BuildingList.h"
#include "world/Condition.h"
#include "world/DialogCatalogue.h"
#include "world/NpcList.h"

namespace {

CDialogCondition* MakeCondition(int8_t kind, uint8_t comparison, int16_t operand, const char* text) {
  CDialogCondition* condition = new CDialogCondition;
  condition->m_kind = kind;
  condition->m_comparison = comparison;
  condition->m_operand = operand;
  condition->m_text = text ? DuplicateText(text) : nullptr;
  return condition;
}

}  // namespace

CTalkWorld::CTalkWorld(CGame* game) : m_game(game), m_npc(std::make_unique<CNpc>()) {
  m_npc->SetName("visg_talker");
  m_npc->m_displayName = DuplicateText("Talker");
  m_npc->m_topics = new CDialogCatalogue(m_npc.get());
}

// Defined here, where NpcList.h makes CNpc a complete type, as the unique_ptr needs to delete it.
CTalkWorld::~CTalkWorld() = default;

CDialogTopic* CTalkWorld::AddTopic(int32_t list, const char* name, const char* title, const char* intro) {
  CDialogTopic* topic = new CDialogTopic;
  topic->SetName(name);
  topic->m_title = DuplicateText(title);
  topic->m_secondText = intro ? DuplicateText(intro) : nullptr;
  return m_npc->m_topics->GetList(list)->Add(topic) >= 0 ? topic : nullptr;
}

CDialogEntry* CTalkWorld::AddEntry(CDialogTopic* topic, const char* text, const std::string& script) {
  CDialogEntry* entry = new CDialogEntry;
  entry->m_text = DuplicateText(text);
  if (!script.empty()) {
    std::vector<uint8_t> blob = AssembleScript(script);
    // A script that does not assemble is dropped without a sign: the entry is still added, just
    // with no code set.
    if (!blob.empty()) {
      entry->m_script = AllocateBytes(static_cast<uint32_t>(blob.size()));
      for (size_t i = 0; i < blob.size(); ++i) entry->m_script[i] = blob[i];
      entry->m_scriptLength = static_cast<uint16_t>(blob.size());
    }
  }
  return topic->m_entries.Add(entry) >= 0 ? entry : nullptr;
}

void CTalkWorld::AddCondition(CDialogEntry* entry, int8_t kind, uint8_t comparison, int16_t operand,
                              const char* text) {
  // Conditions fill the first free slot, so they stand in the order of the calls. Once all slots
  // are taken, a further call changes nothing.
  for (CDialogCondition*& slot : entry->m_conditions) {
    if (slot) continue;
    slot = MakeCondition(kind, comparison, operand, text);
    return;
  }
}

void CTalkWorld::SetAnswer(CDialogEntry* entry, int32_t slot, const char* text, int8_t kind, uint8_t comparison,
                           int16_t operand) {
  CDialogAnswer* answer = new CDialogAnswer;
  answer->m_text = DuplicateText(text);
  // Kind 0 stands for an answer without a condition, so a condition of that kind cannot be set
  // through here.
  if (kind != 0) answer->m_condition = MakeCondition(kind, comparison, operand, nullptr);
  // Frees an earlier answer in this slot, so setting it twice replaces it; the slot must lie
  // within the entry's answer array.
  delete entry->m_answers[slot];
  entry->m_answers[slot] = answer;
}

CBuilding* CTalkWorld::AddBuilding(const char* name, const char* music, const char* basePicture,
                                   const char* overlay) {
  CBuilding* building = new CBuilding;
  building->SetName(name);
  building->m_musicName = music ? DuplicateText(music) : nullptr;
  // The base picture's frame is added before the overlay's, both at (4, 6). Only the music may be
  // null; both pictures are duplicated without a check.
  for (const char* picture : {basePicture, overlay}) {
    CBuildingFrame* frame = new CBuildingFrame;
    frame->m_pictureName = DuplicateText(picture);
    frame->m_x = 4;
    frame->m_y = 6;
    building->m_frames.Add(frame);
  }
  m_game->m_buildingList.Add(building);
  return building;
}
