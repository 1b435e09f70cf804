/*
 * Turns the effects of abilities and diseases into screen text, hands them to the player, and
 * moves both lists between memory and their stored records. Both classes describe themselves
 * through DescribeEffects and differ there in the context code and the wording flags. Load and
 * Save of the two lists only pick the type and tag for LoadRecords and SaveRecords, which handle
 * the tag, the count and the choice of rows, while SerializeEntry handles the fields of one entry.
 * The caller's counter names the record and moves on by one only after success.
 */
#include "world/AbilityList.h"

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "world/PlayerServices.h"
#include "world/RowRecord.h"

namespace {

constexpr int32_t kAbilityContext = 8;
constexpr int32_t kDiseaseContext = 9;
// Describing a holder rather than a charged item.
constexpr int32_t kNoCharges = 0xFFFF;
constexpr uint8_t kCastSpell = 31;
constexpr int32_t kAbilitySource = 5;
constexpr int32_t kDiseaseSource = 4;
// The least a record of either kind takes: two text terminators and the effect count.
constexpr int32_t kMinRecordBytes = 4;

// The device profiles of small screens that get compact and very compact wordings.
const int32_t kCompactProfiles[] = {5, 6, 7, 8, 12, 13, 16};
// Both codes are in the compact list too, so profile 5 sets both flags while profile 6 sets just
// the compact one.
const int32_t kVeryCompactProfiles[] = {5, 8};

template <size_t N>
bool IsListed(const int32_t (&profiles)[N], int32_t profile) {
  for (int32_t p : profiles) {
    if (p == profile) return true;
  }
  return false;
}

// Appends the effects first to end - 1, separated by "\r", then turns the digits of the
// whole text into number glyphs.
void DescribeEffects(const CEffectPointerList& effects, CGame* game, int32_t context, CStr* text, int32_t first,
                     int32_t end, bool compact, bool veryCompact) {
  if (!text) return;
  // The range is clamped rather than refused: with 3 effects, 1 to 9 describes effects 1 and 2,
  // and -2 to 1 describes effect 0 alone.
  if (first < 0) first = 0;
  if (end > effects.GetCount()) end = effects.GetCount();
  CStr line;
  for (int32_t i = first; i < end; ++i) {
    // The separator goes in front of each effect but the first, so the text never ends in one;
    // text the caller already had runs straight into the first effect.
    if (i > first) text->Append("\r");
    effects.GetEffect(i)->Describe(game, context, kNoCharges, &line, compact, veryCompact);
    text->Append(line.GetText());
  }
  EncodeDigitGlyphs(text->GetBuffer());
}

void FreeDisplayName(char** name) {
  FreeText(*name);
  *name = nullptr;
}

// The list record: tag, count and the records. Reading appends every record; writing
// takes only the world's own.
template <class T>
bool LoadRecords(CNamedList* list, uint8_t listTag, CPdbDatabase* database, uint32_t* counter, CByteStream* stream,
                 int32_t version) {
  CAttachedRecord record(stream, database, *counter);
  // A record that cannot be attached leaves the counter where it was, as does a failure while
  // reading the rows.
  if (!record) return false;
  stream->Tag(listTag);
  uint16_t n = 0;
  stream->U16(&n);
  // The callback never rejects an item, so success or failure rests on ReadRows alone.
  if (!ReadRows<T>(&list->Records(), n, kMinRecordBytes, stream, [&](T* item) {
        item->SerializeEntry(stream, version);
        return true;
      })) {
    return false;
  }
  *counter += 1;
  return true;
}

template <class T>
bool SaveRecords(const CNamedList* list, uint8_t listTag, const CWorld* world, CPdbWriter* writer,
                 uint32_t* counter, CByteStream* stream, int32_t version) {
  // The count stands before the entries in the stream, so the list is walked twice. Both walks
  // must use the same ownership test, or the stored count would not match the entries after it.
  uint16_t n = 0;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    if (list->GetAt(i)->BelongsToWorld(world)) ++n;
  }
  stream->Rewind();
  stream->Tag(listTag);
  stream->U16(&n);
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    T* item = static_cast<T*>(list->GetAt(i));
    if (item->BelongsToWorld(world)) item->SerializeEntry(stream, version);
  }
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}

}  // namespace

CAbility::CAbility() : m_displayName(nullptr), m_effects(4) {}

CAbility::~CAbility() { FreeDisplayName(&m_displayName); }

void CAbility::Describe(CGame* game, CStr* text) const {
  DescribeEffects(m_effects, game, kAbilityContext, text, 0, m_effects.GetCount(), false, false);
}

void CAbility::DescribeEffectRange(CGame* game, CStr* text, int32_t start, int32_t end) const {
  // Without a game the profile is 0, which is in neither list, so the full wording is used.
  int32_t profile = game ? game->m_deviceProfile : 0;
  DescribeEffects(m_effects, game, kAbilityContext, text, start, end, IsListed(kCompactProfiles, profile),
                  IsListed(kVeryCompactProfiles, profile));
}

void CAbility::ApplyToPlayer(CPlayerServices* player) {
  if (!player) return;
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    const CEffect* e = m_effects.GetEffect(i);
    // A spell effect adds no timed effect: its target name is the spell to learn, and its base
    // value and parameter are not used.
    if (e->m_type == kCastSpell) {
      player->LearnSpell(e->m_targetName, 0);
    } else {
      player->AddTimedEffect(kAbilitySource, this, e->m_baseValue, 0, e->m_type, e->m_parameter, e->m_targetName);
    }
  }
}

void CAbility::SerializeEntry(CByteStream* stream, int32_t version) {
  stream->Tag(kTag);
  stream->Object(this);
  stream->CharStr(&m_displayName);
  m_effects.SerializeEffects(stream, version, 0);
}

CDisease::CDisease() : m_displayName(nullptr), m_effects(4), m_strength(1), m_secondValue(1) {}

CDisease::~CDisease() { FreeDisplayName(&m_displayName); }

void CDisease::Describe(CGame* game, CStr* text) const {
  DescribeEffects(m_effects, game, kDiseaseContext, text, 0, m_effects.GetCount(), false, false);
}

void CDisease::ApplyToPlayer(CPlayerServices* player) {
  if (!player) return;
  for (int32_t i = 0; i < m_effects.GetCount(); ++i) {
    const CEffect* e = m_effects.GetEffect(i);
    // No type is singled out here, so an effect of type 31 is added like the others instead of
    // teaching a spell.
    player->AddTimedEffect(kDiseaseSource, this, e->m_baseValue, 0, e->m_type, e->m_parameter, e->m_targetName);
  }
}

void CDisease::SerializeEntry(CByteStream* stream, int32_t version) {
  stream->Tag(kTag);
  stream->Object(this);
  stream->CharStr(&m_displayName);
  stream->U8(&m_strength);
  // Writing stores this byte whatever version is passed. Reading an older entry skips it, and the
  // field keeps its value, which is 1 on a newly built disease; without the test the effects would
  // be read one byte off.
  if (stream->IsWriting() || version >= kVersionDiseaseSecondValue) stream->U8(&m_secondValue);
  m_effects.SerializeEffects(stream, version, 0);
}

bool CAbilityList::Load(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  return LoadRecords<CAbility>(this, kListTag, database, counter, stream, version);
}

bool CAbilityList::Save(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                        int32_t version) {
  return SaveRecords<CAbility>(this, kListTag, world, writer, counter, stream, version);
}

bool CDiseaseList::Load(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  return LoadRecords<CDisease>(this, kListTag, database, counter, stream, version);
}

bool CDiseaseList::Save(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                        int32_t version) {
  return SaveRecords<CDisease>(this, kListTag, world, writer, counter, stream, version);
}
