// The player record of a saved game (record 3003).
#include "core/ByteStream.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Player.h"
#include "world/SavedGameServices.h"

namespace {

// Versions of the player record (each the first with its change).
constexpr int32_t kVersionExtraWordsDropped = 87;  // a word after hp and after mana
// Records older than this have no marks section at all, not even its tag, so the reader must skip
// the whole block.
constexpr int32_t kVersionMarks = 90;
constexpr int32_t kVersionPermanentPotions = 115;
constexpr int32_t kVersionWideStatistics = 116;  // attributes and skills as words, not bytes

// The tags separate the sections. They do not rise steadily through the record, because the timed
// effects with 99 to 101 come after the marks with 102.
constexpr uint8_t kTagStart1 = 50;
constexpr uint8_t kTagStart2 = 89;
constexpr uint8_t kTagAttributes = 90;
constexpr uint8_t kTagSkills = 91;
constexpr uint8_t kTagSpells = 92;
constexpr uint8_t kTagQuests = 93;
constexpr uint8_t kTagEquipment = 94;
constexpr uint8_t kTagInventory = 95;
constexpr uint8_t kTagAbilities = 96;
constexpr uint8_t kTagDiseases = 97;
constexpr uint8_t kTagKnownNames = 98;
constexpr uint8_t kTagMarks = 102;

// The timed effects: one block per source kind, in this order.
struct TimedBlock {
  uint8_t tag;
  uint8_t sourceKind;
};
// Writer and reader both walk this table, so changing its order or dropping a row would make older
// records unreadable.
constexpr TimedBlock kTimedBlocks[] = {
    {99, CPlayerEffect::kSourceItem},
    {100, CPlayerEffect::kSourceSpell},
    {101, CPlayerEffect::kSourceNone},
};

// The least bytes one entry of a list takes in the record.
constexpr int32_t kIndexBytes = 2;
constexpr int32_t kQuestBytes = 2;      // an empty name and the status
constexpr int32_t kNameBytes = 1;       // an empty name
constexpr int32_t kMarkBytes = 7;       // four empty texts and three bytes
// One byte each for kind and list, two for the reference, one for an empty name, two for the value
// and one each for duration and parameter: 9.
constexpr int32_t kEffectBytes = 9;

// Read back into a signed 16-bit number this becomes -1, which is how the reader recognises an
// empty slot.
constexpr uint16_t kNoSlot = 0xFFFF;

// Tags are written, and read without checking their value.
void TagField(CByteStream* stream, uint8_t tag) {
  // Reading still consumes one byte, so both directions advance equally and the next field starts
  // at the right place.
  if (stream->IsWriting()) {
    stream->Tag(tag);
  } else {
    uint8_t ignored = 0;
    stream->U8(&ignored);
  }
}

// A 16-bit value, stored as one byte by older records.
void WordOrByte(CByteStream* stream, uint16_t* value, bool wide) {
  if (wide) {
    stream->U16(value);
    return;
  }
  // Goes through a local byte because the stream must not write half of the 16-bit value. On
  // reading, the assignment below also clears the high byte; on writing, the value stays
  // untouched.
  uint8_t narrow = static_cast<uint8_t>(*value);
  stream->U8(&narrow);
  if (!stream->IsWriting()) *value = narrow;
}

// One mark slot: its four texts and three bytes.
void SerializeMark(CByteStream* stream, CMarkedPosition* mark) {
  // The same calls serve both directions, so the order of the fields is the same in writing and
  // reading.
  stream->Str(&mark->m_worldShortName);
  stream->Str(&mark->m_worldName);
  stream->Str(&mark->m_mapName);
  stream->Str(&mark->m_mapTitle);
  stream->U8(&mark->m_x);
  stream->U8(&mark->m_y);
  stream->U8(&mark->m_direction);
}

// A count of entries read from the record; false (the stream's error set) when the rest
// of the record cannot hold that many.
bool ReadCount(CByteStream* stream, int32_t entryBytes, uint16_t* count) {
  stream->U16(count);
  if (stream->HasError()) return false;
  // Stops a damaged count before it starts a long loop: 1000 entries of 2 bytes need 2000 bytes
  // left. The size is a minimum, so entries with longer names can still run out, and those loops
  // check the stream's error as well.
  if (stream->CanHold(*count, entryBytes)) return true;
  stream->SetError();
  return false;
}

// Named records (abilities, diseases) as a count and their names.
template <class T>
void WriteNames(CByteStream* stream, const TPointerList<T, CPlayerNoDelete>& list) {
  uint16_t n = list.GetCount();
  stream->U16(&n);
  for (int32_t i = 0; i < n; ++i) {
    // CharStr takes the address of a pointer because reading fills it in. Here it gets a local
    // one, so the record's own name pointer is not exposed to change.
    char* name = const_cast<char*>(list.GetAt(i)->GetName());
    stream->CharStr(&name);
  }
}

// Keeps the catalogue's record of each name it holds, once.
template <class T>
void ReadNames(CByteStream* stream, const CNamedList& catalogue, TPointerList<T, CPlayerNoDelete>* list) {
  uint16_t n = 0;
  if (!ReadCount(stream, kNameBytes, &n)) return;
  for (uint16_t i = 0; i < n && !stream->HasError(); ++i) {
    char* name = nullptr;
    stream->CharStr(&name);
    // A name the catalogue does not know gives null and is dropped, while the loop goes on with
    // the next entry.
    T* record = static_cast<T*>(catalogue.FindByName(name));
    // The text read was needed just for the lookup. The list keeps the catalogue's record, so this
    // copy can be freed whether or not a record was found.
    FreeText(name);
    if (record && list->IndexOf(record) < 0) list->Add(record);
  }
}

}  // namespace

void CPlayerEffect::Write(CByteStream* stream, CSavedGameServices* tables) const {
  uint8_t kind = m_sourceKind;
  uint8_t list = m_list;
  // Stays 0 for an effect without a source or when there are no tables. A pointer means nothing in
  // a later session, so an item type or spell is stored as its table index instead.
  uint16_t reference = 0;
  if (tables && m_source && kind == kSourceItem) {
    // The source kind decides what m_source points to, so it must be tested before the cast. Item
    // types are looked up by name, spells by the record itself.
    reference = tables->IndexOfItemTypeName(static_cast<const CItemType*>(m_source)->GetName());
  } else if (tables && m_source && kind == kSourceSpell) {
    reference = tables->IndexOfSpell(static_cast<const CSpell*>(m_source));
  }
  char* name = m_name;
  int16_t value = m_value;
  uint8_t duration = m_duration;
  uint8_t parameter = m_parameter;
  // Read expects exactly this order and these widths, and kEffectBytes is their least sum. A
  // change here must be made in all three places.
  stream->U8(&kind);
  stream->U8(&list);
  stream->U16(&reference);
  stream->CharStr(&name);
  stream->U16(&value);
  stream->U8(&duration);
  stream->U8(&parameter);
}

bool CPlayerEffect::Read(CByteStream* stream, CSavedGameServices* tables) {
  uint16_t reference = 0;
  stream->U8(&m_sourceKind);
  stream->U8(&m_list);
  stream->U16(&reference);
  // The old name is released and cleared before the stream supplies a new one, so reading into a
  // used effect does not lose its text.
  FreeText(m_name);
  m_name = nullptr;
  stream->CharStr(&m_name);
  stream->U16(&m_value);
  stream->U8(&m_duration);
  stream->U8(&m_parameter);
  // Cleared before the error test, so a failed read leaves no source from earlier use behind.
  m_source = nullptr;
  if (stream->HasError()) return false;
  if (m_sourceKind == kSourceItem) {
    m_source = tables ? tables->GetItemType(reference) : nullptr;
  } else if (m_sourceKind == kSourceSpell) {
    m_source = tables ? tables->GetSpell(reference) : nullptr;
  } else if (m_sourceKind != kSourceNone) {
    // Worn items, diseases and abilities give their effects again on loading.
    return false;
  }
  // By now all the bytes of the entry are consumed. A false result makes the caller drop this
  // effect and go on with the next; an effect without a source is valid, but a reference that
  // finds nothing is not.
  return m_sourceKind == kSourceNone || m_source != nullptr;
}

bool CPlayer::WriteState(CByteStream* stream, int32_t version, CSavedGameServices* tables) {
  return Write(stream, version, tables);
}

bool CPlayer::ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables) {
  return Read(stream, version, tables);
}

// Identity, numbers, attributes and skills, in the stream's direction; the writer
// passes the current version.
void CPlayer::SerializeStatistics(CByteStream* stream, int32_t version) {
  // Takes the extra words of old records, whose contents are not used. The writer passes the
  // current version and so does not write them.
  uint16_t skipped = 0;
  TagField(stream, kTagStart1);
  TagField(stream, kTagStart2);
  stream->Str(&m_playerName);
  stream->Str(&m_faceName);
  stream->U8(&m_isMale);
  stream->U16(&m_hp);
  if (version < kVersionExtraWordsDropped) stream->U16(&skipped);
  stream->U16(&m_mana);
  if (version < kVersionExtraWordsDropped) stream->U16(&skipped);
  stream->U8(&m_level);
  stream->U32(&m_xp);
  stream->U32(&m_peakXp);
  stream->U32(&m_restorableXp);
  stream->U32(&m_nextLevelXp);
  stream->U32(&m_gold);
  stream->U16(&m_fame);
  stream->U32(&m_crime);
  stream->U32(&m_race);
  // Older records go straight on to the attributes, so reading a byte here for them would shift
  // everything that follows.
  if (version >= kVersionPermanentPotions) stream->U8(&m_permanentPotions);

  bool wide = version >= kVersionWideStatistics;
  TagField(stream, kTagAttributes);
  // Starts at 1 because entry 0 is not part of the record; the skill arrays below follow the same
  // rule.
  for (int32_t i = 1; i < kAttributeSlots; ++i) WordOrByte(stream, &m_attributes[i], wide);
  WordOrByte(stream, &m_freeAttributePoints, wide);
  for (uint16_t& raises : m_attributeRaises) WordOrByte(stream, &raises, wide);

  TagField(stream, kTagSkills);
  stream->Bytes(m_skillOrder, kSkillOrderCount);
  WordOrByte(stream, &m_freeSkillPoints, wide);
  for (int32_t i = 1; i < kSkillSlots; ++i) WordOrByte(stream, &m_skillRaises[i], wide);
  for (int32_t i = 1; i < kSkillSlots; ++i) WordOrByte(stream, &m_skills[i], wide);
  // The use counts are 16 bits wide in every version, unlike the statistics above them.
  for (int32_t i = 1; i < kSkillSlots; ++i) stream->U16(&m_skillUses[i]);
}

bool CPlayer::Write(CByteStream* stream, int32_t /*version*/, CSavedGameServices* tables) {
  // The version argument is ignored: records are written in the current layout whichever version
  // the caller passes.
  SerializeStatistics(stream, kRecordVersion);

  TagField(stream, kTagSpells);
  for (int32_t school = 1; school < kSpellSchoolCount; ++school) {
    uint16_t n = m_spells[school].GetCount();
    stream->U16(&n);
    for (int32_t i = 0; i < n; ++i) {
      // Spells are stored as indexes into the tables, or as 0 when there are none.
      uint16_t index = tables ? tables->IndexOfSpell(m_spells[school].GetAt(i)) : 0;
      stream->U16(&index);
    }
  }

  TagField(stream, kTagQuests);
  uint16_t questCount = m_quests.GetCount();
  stream->U16(&questCount);
  for (int32_t i = 0; i < questCount; ++i) {
    CPlayerQuest* quest = m_quests.GetAt(i);
    char* name = const_cast<char*>(quest->GetName());
    stream->CharStr(&name);
    stream->U8(&quest->m_status);
  }

  TagField(stream, kTagEquipment);
  for (int32_t slot = 1; slot <= kEquipmentSlotCount; ++slot) {
    // A slot is stored as the position of its item in the pack: a helm that is third in the list
    // gives 2. An empty slot, or an item not found in the pack, gives 0xFFFF.
    int32_t position = m_equipment[slot] ? m_inventory.m_items.IndexOf(m_equipment[slot]) : -1;
    uint16_t stored = position < 0 ? kNoSlot : static_cast<uint16_t>(position);
    stream->U16(&stored);
  }

  TagField(stream, kTagInventory);
  stream->U8(&m_inventory.m_id);
  m_inventory.Write(stream, kRecordVersion, tables);

  TagField(stream, kTagAbilities);
  WriteNames(stream, m_abilities);
  TagField(stream, kTagDiseases);
  WriteNames(stream, m_diseases);

  TagField(stream, kTagKnownNames);
  uint16_t nameCount = m_knownNames.GetCount();
  stream->U16(&nameCount);
  for (int32_t i = 0; i < nameCount; ++i) {
    // A learned name is kept as the index of its item type and not as text, so the reader takes
    // the spelling from the tables.
    uint16_t index = tables ? tables->IndexOfItemTypeName(m_knownNames.GetAt(i)) : 0;
    stream->U16(&index);
  }

  TagField(stream, kTagMarks);
  uint16_t markCount = m_marks.GetCount();
  stream->U16(&markCount);
  for (int32_t i = 0; i < markCount; ++i) {
    SerializeMark(stream, m_marks.GetAt(i));
  }

  for (const TimedBlock& block : kTimedBlocks) {
    TagField(stream, block.tag);
    uint16_t n = 0;
    for (int32_t list = 1; list < kEffectListCount; ++list) {
      // The count stands before the entries, so the matches are counted in a first pass. It must
      // use the same test as the writing pass below. With two item effects and one spell effect
      // the three blocks hold 2, 1 and 0 entries, and the empty block is still written.
      for (int32_t i = 0; i < m_effects[list].GetCount(); ++i) n += m_effects[list].GetAt(i)->m_sourceKind == block.sourceKind;
    }
    stream->U16(&n);
    for (int32_t list = 1; list < kEffectListCount; ++list) {
      for (int32_t i = 0; i < m_effects[list].GetCount(); ++i) {
        const CPlayerEffect* e = m_effects[list].GetAt(i);
        if (e->m_sourceKind == block.sourceKind) e->Write(stream, tables);
      }
    }
  }
  return !stream->HasError();
}

bool CPlayer::Read(CByteStream* stream, int32_t version, CSavedGameServices* tables) {
  // A game loaded over a running one replaces it: nothing of the old player stays.
  Reset();
  bool ok = ReadFields(stream, version, tables) && !stream->HasError();
  if (!ok) {
    // A record that fails halfway has already filled some fields and lists, so everything is
    // cleared again instead of leaving a mixed player.
    Reset();
    return false;
  }
  // Effects from worn items, abilities and diseases are not in the record. They are built here,
  // once the slots and lists they depend on have been filled.
  ApplyEquipmentEffects();
  ReapplyAbilityEffects();
  ReapplyDiseaseEffects();
  // A record with no hit points left would otherwise start the loaded game with a dead player.
  if (m_hp == 0) m_hp = 1;
  return true;
}

bool CPlayer::ReadFields(CByteStream* stream, int32_t version, CSavedGameServices* tables) {
  SerializeStatistics(stream, version);
  // The table holds levels 1 to 99; the next threshold follows from the level.
  if (m_level < 1) m_level = 1;
  if (m_level > kMaxLevel) m_level = kMaxLevel;
  // Replaces the threshold just read from the record, so a stored value that does not fit the
  // level has no effect.
  m_nextLevelXp = GetNextLevelXp(m_level);

  TagField(stream, kTagSpells);
  for (int32_t school = 1; school < kSpellSchoolCount; ++school) {
    uint16_t n = 0;
    if (!ReadCount(stream, kIndexBytes, &n)) return false;
    // No error test is needed in this loop: each entry has a fixed size of 2 bytes, and ReadCount
    // has made sure that all of them are present.
    for (uint16_t i = 0; i < n; ++i) {
      uint16_t index = 0;
      stream->U16(&index);
      CSpell* spell = tables ? tables->GetSpell(index) : nullptr;
      // A spell goes to the list of its own school; schools outside 1 to 7 have none.
      if (!spell || spell->m_school < 1 || spell->m_school >= kSpellSchoolCount) continue;
      // The school loop only follows the layout of the record. As the spell's own school decides
      // the list, the same spell could turn up twice and is kept once.
      if (m_spells[spell->m_school].IndexOf(spell) < 0) m_spells[spell->m_school].Add(spell);
    }
  }

  TagField(stream, kTagQuests);
  uint16_t questCount = 0;
  if (!ReadCount(stream, kQuestBytes, &questCount)) return false;
  for (uint16_t i = 0; i < questCount && !stream->HasError(); ++i) {
    char* name = nullptr;
    uint8_t status = 0;
    stream->CharStr(&name);
    stream->U8(&status);
    // The status has been read by now, so a quest the game no longer knows can be dropped without
    // upsetting the entries after it.
    bool known = m_game && m_game->m_questList.FindByName(name);
    // A name that repeats an earlier quest's is dropped.
    if (known && !m_quests.FindByName(name)) {
      CPlayerQuest* quest = new CPlayerQuest;
      quest->SetName(name);
      quest->m_status = status;
      m_quests.Add(quest);
    }
    FreeText(name);
  }

  TagField(stream, kTagEquipment);
  // The slots precede the pack in the record, so their positions are held here until the items
  // exist. Entry 0 stands for no slot and is set to -1.
  int32_t equipped[kEquipmentSlotCount + 1];
  equipped[0] = -1;
  for (int32_t slot = 1; slot <= kEquipmentSlotCount; ++slot) {
    // Signed on purpose: the stored 0xFFFF turns into -1, the mark of an empty slot.
    int16_t position = -1;
    stream->U16(&position);
    equipped[slot] = position;
  }

  TagField(stream, kTagInventory);
  if (!ReadInventory(stream, version, tables, equipped)) return false;

  TagField(stream, kTagAbilities);
  if (m_game) ReadNames(stream, m_game->m_abilityList, &m_abilities);
  TagField(stream, kTagDiseases);
  if (m_game) ReadNames(stream, m_game->m_diseaseList, &m_diseases);
  // ReadNames returns nothing, so a count or name that failed in either list shows up only in the
  // stream's error.
  if (stream->HasError()) return false;

  TagField(stream, kTagKnownNames);
  uint16_t nameCount = 0;
  if (!ReadCount(stream, kIndexBytes, &nameCount)) return false;
  for (uint16_t i = 0; i < nameCount; ++i) {
    uint16_t index = 0;
    stream->U16(&index);
    const CItemType* type = tables ? tables->GetItemType(index) : nullptr;
    // An index that finds no type, a type without a name and a name already in the list are all
    // skipped, which keeps the list free of repeats as LearnName does.
    if (type && TextLength(type->GetName()) > 0 && m_knownNames.FindText(type->GetName()) < 0) {
      m_knownNames.Add(DuplicateText(type->GetName()));
    }
  }

  if (version >= kVersionMarks) {
    TagField(stream, kTagMarks);
    uint16_t markCount = 0;
    if (!ReadCount(stream, kMarkBytes, &markCount)) return false;
    for (uint16_t i = 0; i < markCount && !stream->HasError(); ++i) {
      CMarkedPosition* mark = new CMarkedPosition;
      SerializeMark(stream, mark);
      // Added even if the stream failed within this mark. The final result is then false and Read
      // resets the player, marks included.
      m_marks.Add(mark);
    }
  }

  for (const TimedBlock& block : kTimedBlocks) {
    TagField(stream, block.tag);
    uint16_t n = 0;
    if (!ReadCount(stream, kEffectBytes, &n)) return false;
    for (uint16_t i = 0; i < n && !stream->HasError(); ++i) {
      CPlayerEffect* e = new CPlayerEffect;
      // Entries of unknown sources, and list bytes outside the 24 lists, are dropped.
      if (!e->Read(stream, tables) || e->m_list < 1 || e->m_list >= kEffectListCount) {
        delete e;
        continue;
      }
      // The list byte of the record decides where the effect goes, so the order within each list
      // follows the order of the blocks.
      m_effects[e->m_list].Add(e);
    }
  }
  // Comes after all the timed effects are in their lists, since the status values are worked out
  // from what has been loaded.
  UpdateStatusValues();
  return !stream->HasError();
}

bool CPlayer::ReadInventory(CByteStream* stream, int32_t version, CSavedGameServices* tables,
                            int32_t equipped[kEquipmentSlotCount + 1]) {
  // The position array and m_equipment are sized by the player's constant but handed to the
  // inventory, which has its own. If the two differed, slots could be missed or read past the end.
  static_assert(CInventory::kEquipmentSlots == kEquipmentSlotCount);
  return m_inventory.ReadPlayer(stream, version, tables, equipped, m_equipment);
}
