/*
 * Reads and writes the characters of a world, decides whether a character likes the player, finds
 * the dialog topics it can offer and fills its shop. Each character's record passes through
 * CNpc::SerializeRecord, which serves both directions with one field order. Liking comes from an
 * ordered rule table applied to facts gathered from the player, and is not stored, so
 * UpdateLikesPlayer must run before the result means anything. Stock goes from the item database,
 * by level and category, into the container of a placed object.
 */
#include "world/NpcList.h"

#include "core/ByteStream.h"
#include "core/Pdb.h"
#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "world/DialogCatalogue.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/PlayerServices.h"
#include "world/RowRecord.h"
#include "world/VariableList.h"

namespace {

// A pair takes at least its tag and two terminators.
constexpr int32_t kMinPairBytes = 3;

// Both ends are included in the stocking loop, so category 0 is never stocked.
constexpr int32_t kFirstStockCategory = 1;
constexpr int32_t kLastStockCategory = 16;
// The highest level whose shops also stock the next level.
constexpr int32_t kTopStockLevel = 5;

// The race whose people dislike everyone else, and are disliked by them.
constexpr int32_t kApartRace = 1;

// What the liking depends on.
struct LikingFacts {
  int32_t fame;
  int32_t crime;
  int32_t playerRace;
  int32_t npcRace;
  int32_t attribute5;
  bool night;
};

// The first rule that applies decides; when none does, the character likes the player.
struct LikingRule {
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  bool (*applies)(const LikingFacts& f);
  int32_t likes;
};

// The order matters. Fame 60 with crime 3 is liked by the first rule, while fame 10 with crime 3
// falls to the second unless attribute 5 is at least 40. With fame 10, no crime, both races 2 and
// daylight, attribute 5 decides: 9 meets the last rule and is disliked, 10 meets none and is
// liked.
const LikingRule kLikingRules[] = {
    {[](const LikingFacts& f) { return f.fame >= 50 || f.attribute5 >= 40; }, 1},
    {[](const LikingFacts& f) { return f.fame < 0 || f.crime > 0; }, 0},
    {[](const LikingFacts& f) { return (f.playerRace == kApartRace) != (f.npcRace == kApartRace); }, 0},
    {[](const LikingFacts& f) { return f.npcRace != kApartRace && f.night; }, 0},
    {[](const LikingFacts& f) { return f.attribute5 < 10; }, 0},
};

// A presence byte comes first, then the count and the pairs, each with its second text before its
// first. When the byte read is 0, the character's list is left as it was.
void SerializeStringPairs(CByteStream* stream, TPointerList<CNpcTextPair>** pairs) {
  uint8_t present = *pairs ? 1 : 0;
  stream->U8(&present);
  if (stream->IsWriting()) {
    if (!present) return;
    uint16_t n = (*pairs)->GetCount();
    stream->U16(&n);
    for (int32_t i = 0; i < n; ++i) {
      CNpcTextPair* pair = (*pairs)->GetAt(i);
      stream->Tag(CNpcTextPair::kTag);
      stream->CharStr(&pair->m_second);
      stream->CharStr(&pair->m_first);
    }
    return;
  }
  if (!present || stream->HasError()) return;
  if (!*pairs) *pairs = new TPointerList<CNpcTextPair>(4);
  uint16_t n = 0;
  stream->U16(&n);
  // The count is checked against the smallest possible pair before the list grows, so a damaged
  // count cannot ask for a huge list: 1000 pairs need at least 3000 bytes.
  if (!stream->CanHold(n, kMinPairBytes) || !(*pairs)->GrowToHold(n)) {
    stream->SetError();
    return;
  }
  // A stream error ends the loop but does not undo it; pairs already added stay in the character's
  // list.
  for (uint16_t i = 0; i < n && !stream->HasError(); ++i) {
    CNpcTextPair* pair = new CNpcTextPair;
    stream->Tag(CNpcTextPair::kTag);
    stream->CharStr(&pair->m_second);
    stream->CharStr(&pair->m_first);
    if ((*pairs)->Add(pair) < 0) stream->SetError();
  }
}

}  // namespace

CNpcTextPair::~CNpcTextPair() {
  FreeText(m_first);
  FreeText(m_second);
}

// These values also stand in for fields that an older world lacks: a character read from version
// 103 keeps the bet limit 10 set here.
CNpc::CNpc()
    : m_displayName(nullptr),
      m_secondText(nullptr),
      m_headPicture(nullptr),
      m_talkScript(nullptr),
      m_fifthText(nullptr),
      m_byteG(1),
      m_valueH(0),
      m_stockLevel(0),
      m_stringPairs(nullptr),
      m_topics(nullptr),
      m_priceVariable(nullptr),
      m_stockMask(0),
      m_race(1),
      m_priceFactor(10),
      m_trainedSkill(16),
      m_trainingLimit(10),
      m_enchantPower(10),
      m_betLimit(10),
      m_services(0),
      m_byteM(1),
      m_likesPlayer(0) {}

CNpc::~CNpc() {
  for (char* text : {m_displayName, m_secondText, m_headPicture, m_talkScript, m_fifthText, m_priceVariable}) {
    FreeText(text);
  }
  delete m_stringPairs;
  delete m_topics;  // keeps the shared topics it points to
}

// The order of the calls is the layout of the record, so moving one breaks stored worlds. Writing
// puts out all the version-dependent fields here, whatever version says. Reading skips those the
// version lacks: version 60 has m_talkScript and m_fifthText, but not m_priceVariable, which needs
// 81.
void CNpc::SerializeRecord(CByteStream* stream, int32_t version) {
  bool writing = stream->IsWriting();
  stream->Tag(kTag);
  stream->Object(this);
  stream->CharStr(&m_displayName);
  stream->CharStr(&m_secondText);
  stream->CharStr(&m_headPicture);
  if (writing || version > 48) stream->CharStr(&m_talkScript);
  if (writing || version > 55) stream->CharStr(&m_fifthText);
  if (writing || version > 80) stream->CharStr(&m_priceVariable);
  stream->U32(&m_valueH);
  if (writing || version > 68) stream->U8(&m_stockLevel);
  stream->U16(&m_stockMask);
  // The order inside the braces is the order in the record.
  for (uint8_t* byte : {&m_race, &m_priceFactor, &m_trainedSkill, &m_trainingLimit, &m_enchantPower}) {
    stream->U8(byte);
  }
  stream->U8(&m_services);
  if (writing || version > 103) stream->U16(&m_betLimit);
  SerializeStringPairs(stream, &m_stringPairs);

  uint8_t hasTopics = m_topics ? 1 : 0;
  stream->U8(&hasTopics);
  // On reading, the stored byte has replaced the first value of hasTopics, so a character gets a
  // catalogue only when its record has one. After a stream error the byte means nothing, and no
  // catalogue is made from it.
  if (hasTopics && (writing || !stream->HasError())) {
    if (!m_topics) m_topics = new CDialogCatalogue(this);
    m_topics->Serialize(stream, version, writing ? 1 : 0);
  }
  if (writing || version > 56) stream->U8(&m_byteG);
  if (writing || version > 66) stream->U8(&m_byteM);
}

int32_t CNpc::GetPriceFactor(CGame* game) const {
  const CVariable* variable = game && m_priceVariable ? game->m_variableList.FindVariable(m_priceVariable) : nullptr;
  // A variable of 15 gives one and a half times the list price. A missing game, name, variable or
  // value, or a value of 0 or less, falls back to the byte, so a price can't drop to zero through
  // the variable.
  if (variable && variable->GetValue() && variable->GetValue()->GetInt() > 0) return variable->GetValue()->GetInt();
  return m_priceFactor;
}

void CNpc::UpdateLikesPlayer(CGame* game) {
  CPlayerServices* player = game ? game->GetPlayerServices() : nullptr;
  if (!player) return;
  // Without a game view the time counts as day, so the night rule does not apply.
  LikingFacts facts{player->GetFame(),
                    player->GetCrime(),
                    player->GetRace(),
                    m_race,
                    player->GetRawAttribute(5),
                    game->m_gameView && game->m_gameView->IsNight()};
  m_likesPlayer = 1;
  for (const LikingRule& rule : kLikingRules) {
    if (rule.applies(facts)) {
      m_likesPlayer = rule.likes;
      return;
    }
  }
}

// A choice points to the topic and entry, which stay with this character's dialog catalogue, so it
// must not be used after that catalogue is gone.
void CNpc::ListAvailableTopics(TPointerList<CTopicChoice>* out, CGame* game) const {
  if (!m_topics || !out) return;
  const CTopicList* list = m_topics->GetList(0);
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    CDialogTopic* topic = list->GetAt(i);
    CDialogEntry* entry = topic->FindNextEntry(this, nullptr, game);
    if (!entry) continue;
    CTopicChoice* choice = new CTopicChoice;
    choice->m_title.Assign(topic->m_title);
    choice->m_topic = topic;
    choice->m_entry = entry;
    out->Add(choice);
  }
}

bool CNpc::FindAutoTopic(CDialogTopic** topic, CDialogEntry** entry, CGame* game) const {
  if (!m_topics) return false;
  const CTopicList* list = m_topics->GetList(1);
  // The order of the list is the priority: the first topic with an entry hides the ones after it.
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    CDialogEntry* next = list->GetAt(i)->FindNextEntry(this, nullptr, game);
    if (!next) continue;
    *topic = list->GetAt(i);
    *entry = next;
    return true;
  }
  return false;
}

void CNpc::GenerateStock(CMap* map, const CPlacedObject* object) const {
  if (!map || !object) return;
  CInventory* container = map->FindInventory(object->m_containerId);
  if (!container) return;
  // Clearing comes before the level check, so a character with stock level 0 leaves an empty
  // container, not its old contents.
  container->Clear();
  CGame* game = map->m_game;
  // Levels beyond the random classes have nothing to draw from.
  if (m_stockLevel == 0 || m_stockLevel >= kRandomClassCount || !game) return;
  const CItemDatabase& items = game->m_itemDatabase;
  for (int32_t category = kFirstStockCategory; category <= kLastStockCategory; ++category) {
    // One shared bit between the category and the mask is enough to stock the category.
    if (items.m_categoryBits[category] & m_stockMask) StockCategory(game, container, m_stockLevel, category);
  }
}

void CNpc::StockCategory(CGame* game, CInventory* container, int32_t level, int32_t category) const {
  const CItemDatabase& items = game->m_itemDatabase;
  CRandom* random = game->m_random;
  // Without a random source each draw is 0: the amounts fall to their minimum, and addEvery does
  // not repeat an item already stocked.
  auto draw = [random](int32_t n) { return random ? random->Next(n) : 0; };
  auto addRandom = [&](int32_t itemLevel, int32_t n) {
    for (int32_t i = 0; i < n; ++i) container->AddNew(game, items.PickRandomItem(itemLevel, category), 1);
  };
  // Every entry of the level once; an item already stocked comes again only by chance.
  auto addEvery = [&](int32_t itemLevel, int32_t above) {
    uint32_t size = items.GetBucketSize(itemLevel, category);
    for (uint32_t k = 0; k < size; ++k) {
      const CItemType* type = items.GetBucketItem(itemLevel, category, k);
      // A type already in the container is added again only when the draw exceeds the limit. For
      // draws from 0 to 99, a limit of 50 lets 49 in 100 through and a limit of 60 lets 39
      // through.
      if (!type || (container->Find(type) && draw(100) <= above)) continue;
      container->AddNew(game, type, 1);
    }
  };

  if (m_stockMask & kFullAssortment) {
    addEvery(level, 50);
    if (level < kTopStockLevel) addEvery(level + 1, 60);
    return;
  }
  // For draws from 0 to n - 1, a weight of 30 at level 2 gives m = 10, so 11 to 20 items of level
  // 2. At level 5 m is the full 30, which gives 31 to 60 items and makes up for the missing next
  // level.
  int32_t b = items.m_stockWeights[category];
  int32_t m = level == kTopStockLevel ? b : b / 3;
  addRandom(level, draw(m) + m + 1);
  if (level < kTopStockLevel) {
    // Multiplying before dividing keeps the rounding small: a weight of 10 gives 6. A weight of 30
    // gives e = 20, so 21 to 40 items of the next level.
    int32_t e = 2 * b / 3;
    addRandom(level + 1, e + draw(e) + 1);
  }
}

bool CNpcList::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  // The callback always reports success because SerializeRecord returns nothing; damage shows in
  // the stream's error.
  return ReadRecordPerRow<CNpc>(&m_records, database, counter, stream, kListTag, [version](CNpc* npc, CByteStream* s) {
    npc->SerializeRecord(s, version);
    return true;
  });
}

bool CNpcList::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                     int32_t version) {
  // Rewinding puts the stream in reference mode: shared topics go by name.
  return WriteRecordPerRow<CNpc>(m_records, world, writer, counter, stream, kListTag,
                                 [version](CNpc* npc, CByteStream* s) { npc->SerializeRecord(s, version); });
}
