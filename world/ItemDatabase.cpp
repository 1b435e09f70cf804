/*
 * Holds the catalogue of item types with their graphics, picture sets and first-person animations,
 * carries it between records and memory, and rolls random loot from it. SerializeEntry serves both
 * directions in each entry class, so its call order is the record format; fields that depend on
 * the version are checked on reading only. Init has to come before Read, because item types take
 * their game pointer from the database. The random index stores positions in the item-type list,
 * so BuildRandomIndex must run after loading and again whenever that list changes; until it has
 * run, random picks yield nothing.
 */
#include "world/ItemDatabase.h"

#include <memory>
#include <new>

#include "core/ByteStream.h"
#include "core/FormatVersions.h"
#include "core/Pdb.h"
#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "media/Picture.h"
#include "media/PictureStore.h"
#include "world/Effect.h"
#include "world/PlayerServices.h"
#include "world/RowRecord.h"
#include "world/World.h"
#include "world/WorldManager.h"

namespace {

// The least bytes each entry takes: counts beyond what a record can hold are damage.
constexpr int32_t kMinPictureSetBytes = 5;    // tag, name, flag, count
// An empty text is taken as one byte: 1 + 1 + 1 + 1 + 4 + 2 = 10. Fields that depend on the
// version stay out, or older entries would be refused.
constexpr int32_t kMinAnimationBytes = 10;    // tag, name, flag, text, two words, count
constexpr int32_t kMinGraphicsBytes = 20;     // name, three texts, value, five words, two bytes
constexpr int32_t kMinItemTypeBytes = 30;     // tag, name, six texts, flag, value, six words, five bytes

const char* const kCategoryNames[kItemCategoryCount] = {
    "?",          "Weapon", "Heavy armor", "Light armor", "Accessory", "Book",         "Alchemy",
    "Ingredient", "Potion", "Magic",       "Money",       "Key",       "Repair",       "Miscellanous",
    "Comestible", "Gem",    "Card",
};

const char* const kWeaponSubtypes[] = {"hand",     "short sword", "long sword", "mace",       "axe",
                                       "hammer",   "club",        "magicstaff", "throwing",   "short bow",
                                       "long bow", "quiver",      "crossbow",   "bolt quiver"};
const char* const kArmourSubtypes[] = {"?",      "Shield",    "Arm. pants", "Armor", "Helm",
                                       "Gauntlets", "Boots", "Cloak",      "Belt"};
const char* const kAccessorySubtypes[] = {"?", "Amulet", "Ring"};
const char* const kBookSubtypes[] = {"?", "Book", "Letter", "Map"};
const char* const kAlchemySubtypes[] = {"?", "Mortar/pestle"};
const char* const kIngredientSubtypes[] = {"?", "Ingredient"};
const char* const kPotionSubtypes[] = {"?", "Potion"};
const char* const kMagicSubtypes[] = {"?", "Scroll", "Spellbook", "Blank scroll", "Wand", "Empty wand"};
const char* const kMoneySubtypes[] = {"?", "Money"};
const char* const kKeySubtypes[] = {"?", "Key", "Lockpick"};
const char* const kRepairSubtypes[] = {"?", "Hammer"};
const char* const kMiscSubtypes[] = {"?", "Miscellanous"};
const char* const kComestibleSubtypes[] = {"?", "Food", "Water"};
const char* const kGemSubtypes[] = {"?", "Gem"};
const char* const kCardSubtypes[] = {"?", "Card"};

struct SubtypeNames {
  const char* const* names;
  int32_t count;
};
#define SUBTYPES(a) {a, static_cast<int32_t>(sizeof a / sizeof a[0])}
// Both armour categories share one table. Category 0 has no names, and its count of 0 makes the
// range check in GetItemSubtypeName answer before the null pointer is used.
const SubtypeNames kSubtypeNames[kItemCategoryCount] = {
    {nullptr, 0},
    SUBTYPES(kWeaponSubtypes),
    SUBTYPES(kArmourSubtypes),
    SUBTYPES(kArmourSubtypes),
    SUBTYPES(kAccessorySubtypes),
    SUBTYPES(kBookSubtypes),
    SUBTYPES(kAlchemySubtypes),
    SUBTYPES(kIngredientSubtypes),
    SUBTYPES(kPotionSubtypes),
    SUBTYPES(kMagicSubtypes),
    SUBTYPES(kMoneySubtypes),
    SUBTYPES(kKeySubtypes),
    SUBTYPES(kRepairSubtypes),
    SUBTYPES(kMiscSubtypes),
    SUBTYPES(kComestibleSubtypes),
    SUBTYPES(kGemSubtypes),
    SUBTYPES(kCardSubtypes),
};
#undef SUBTYPES

// Money has no bit: no merchant trades it.
const uint16_t kCategoryBits[kItemCategoryCount] = {0,   1,    2,    4,    8,    16,   32,   64,   128,
                                                    256, 0,    512,  1024, 2048, 4096, 8192, 16384};
const uint8_t kStockWeights[kItemCategoryCount] = {0, 10, 10, 10, 5, 10, 1, 10, 10, 10, 0, 5, 5, 1, 10, 5, 5};

constexpr int32_t kPlayVolume = 10;


template <class T>
uint16_t CountWorldRows(const TPointerList<T>& rows, const CWorld* world) {
  uint16_t n = 0;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (rows.GetAt(i)->BelongsToWorld(world)) ++n;
  }
  return n;
}

// Reads n entries of a list record into the list; false (the entry not kept) on damage.
template <class T>
bool ReadEntries(TPointerList<T>* list, uint16_t n, int32_t entryBytes, CByteStream* stream, int32_t version) {
  return ReadRows<T>(list, n, entryBytes, stream, [&](T* entry) {
    entry->SerializeEntry(stream, version);
    return true;
  });
}

// Class and category come from entries as bytes up to 255, so this check must pass before they
// index the bucket arrays. Number 0 in either means the type takes no part in random picks.
bool IsListed(int32_t randomClass, int32_t category) {
  return randomClass > 0 && randomClass < kRandomClassCount && category > 0 && category < kItemCategoryCount;
}

// Bucket entries of a type: frequency 1 one, n >= 2 five times n, 0 none.
uint32_t BucketWeight(uint8_t frequency) { return frequency == 1 ? 1u : 5u * frequency; }

CPlayerServices* Player(CGame* game) {
  static CPlayerServices none;
  CPlayerServices* player = game ? game->GetPlayerServices() : nullptr;
  return player ? player : &none;
}

}  // namespace

const char* GetItemCategoryName(int32_t category) {
  if (category < 0 || category >= kItemCategoryCount) return "?";
  return kCategoryNames[category];
}

const char* GetItemSubtypeName(int32_t category, int32_t subtype) {
  if (category < 0 || category >= kItemCategoryCount) return "?";
  const SubtypeNames& names = kSubtypeNames[category];
  if (subtype < 0 || subtype >= names.count) return "?";
  return names.names[subtype];
}

// These values also stand in for fields an older entry lacks: after such a read m_frequency is
// still 1, m_outfit 0 and m_text7 null.
CItemType::CItemType()
    : m_game(nullptr),
      m_text1(nullptr),
      m_graphicsName(nullptr),
      m_displayName(nullptr),
      m_text4(nullptr),
      m_listPicture(nullptr),
      m_wandPicture(nullptr),
      m_text7(nullptr),
      m_effects(nullptr),
      m_value(0),
      m_useCount(0),
      m_weight(0),
      m_nameTableNumber(0),
      m_minDamage(0),
      m_maxDamage(0),
      m_armourClass(0),
      m_enchantCapacity(0),
      m_maxCondition(1000),
      m_outfit(0),
      m_randomClass(0),
      m_frequency(1),
      m_category(0),
      m_subtype(0),
      m_alignment(0),
      m_flags(0) {}

CItemType::~CItemType() {
  for (char* text : {m_text1, m_graphicsName, m_displayName, m_text4, m_listPicture, m_wandPicture, m_text7}) {
    FreeText(text);
  }
  delete m_effects;
}

void CItemType::SerializeEntry(CByteStream* stream, int32_t version) {
  bool writing = stream->IsWriting();
  stream->Tag(kTag);
  stream->Object(this);
  stream->CharStr(&m_text1);
  stream->CharStr(&m_graphicsName);
  stream->CharStr(&m_displayName);
  // Entries of this version range carry one more text here. It is read and thrown away, otherwise
  // m_text4 and everything after it would be read from the wrong place.
  if (!writing && version >= kVersionItemExtraText && version < kVersionItemExtraTextDropped) {
    char* dropped = nullptr;
    stream->CharStr(&dropped);
    FreeText(dropped);
  }
  stream->CharStr(&m_text4);
  stream->CharStr(&m_listPicture);
  stream->CharStr(&m_wandPicture);
  if (writing || version >= kVersionItemText7) stream->CharStr(&m_text7);
  // The byte tells the reader whether an effect list follows. On writing it is 1 exactly when
  // there is a list; on reading the stream's value replaces it, and with 0 no list is created or
  // read.
  uint8_t hasEffects = m_effects ? 1 : 0;
  stream->U8(&hasEffects);
  if (!writing && hasEffects == 1 && !m_effects) m_effects = new CEffectList;
  if (m_effects && (writing || hasEffects == 1)) m_effects->Serialize(stream, version, 0);
  stream->U32(&m_value);
  stream->U16(&m_weight);
  stream->U16(&m_minDamage);
  stream->U16(&m_maxDamage);
  stream->U16(&m_armourClass);
  stream->U16(&m_enchantCapacity);
  stream->U16(&m_maxCondition);
  stream->U8(&m_randomClass);
  stream->U8(&m_category);
  stream->U8(&m_subtype);
  stream->U8(&m_alignment);
  stream->U8(&m_flags);
  if (writing || version >= kVersionItemOutfit) stream->U8(&m_outfit);
  if (writing || version >= kVersionItemFrequency) stream->U8(&m_frequency);
}

void CItemType::PreloadPictures() const {
  if (!m_game) return;
  CItemGraphics* graphics = m_game->m_itemDatabase.FindItemGraphics(m_graphicsName);
  if (!graphics) return;
  if (graphics->m_picture) m_game->m_pictureStore.LoadPicture(graphics->m_picture);
  // The picture's name is also the key of its picture set, so the set's pictures are loaded along
  // with the picture itself.
  CItemPictureSet* set = m_game->m_itemDatabase.FindPictureSet(graphics->m_picture);
  if (set) set->PreloadPictures(m_game);
}

CItemGraphics::CItemGraphics()
    : m_picture(nullptr),
      m_secondPicture(nullptr),
      m_animationName(nullptr),
      m_value(100),
      m_values{10, 100, 5, 10, 5},
      m_value6(1000),
      m_byte1(2),
      m_byte2(3) {}

CItemGraphics::~CItemGraphics() {
  FreeText(m_picture);
  FreeText(m_secondPicture);
  FreeText(m_animationName);
}

// Unlike the other entry kinds in the catalogue, this one starts without a tag, so
// kMinGraphicsBytes counts none.
void CItemGraphics::SerializeEntry(CByteStream* stream, int32_t version) {
  stream->Object(this);
  stream->CharStr(&m_picture);
  stream->CharStr(&m_secondPicture);
  stream->CharStr(&m_animationName);
  stream->U32(&m_value);
  for (uint16_t& value : m_values) stream->U16(&value);
  if (stream->IsWriting() || version >= kVersionItemGraphicsValue6) stream->U16(&m_value6);
  stream->U8(&m_byte1);
  stream->U8(&m_byte2);
}

void CItemPictureSet::SerializeEntry(CByteStream* stream, int32_t version) {
  bool writing = stream->IsWriting();
  stream->Tag(kTag);
  stream->Object(this);
  stream->U8(&m_flag);
  // The extra byte exists only in entries of this version range whose flag is 0, so m_flag has to
  // be read first. Skipping it keeps the name count behind it in place.
  if (!writing && m_flag == 0 && version >= kVersionPictureSetExtraByte && version < kVersionPictureSetExtraByteDropped) {
    uint8_t dropped = 0;
    stream->U8(&dropped);
  }
  SerializePictureNames(stream, version, writing ? 1 : 0);
}

CFirstPersonAnimation::CFirstPersonAnimation()
    : m_frames(4),
      m_pictureIds(4),
      m_paralyzedPicture(nullptr),
      m_soundName(nullptr),
      m_text3(nullptr),
      m_value1(0),
      m_value2(0),
      m_bytes(),
      m_flag(1) {}

CFirstPersonAnimation::~CFirstPersonAnimation() {
  FreeText(m_paralyzedPicture);
  FreeText(m_soundName);
  FreeText(m_text3);
}

void CFirstPersonAnimation::SerializeEntry(CByteStream* stream, int32_t version) {
  bool writing = stream->IsWriting();
  // Writing stores each field; reading takes a field only from the version that brought it, and an
  // older entry keeps the constructor's value.
  auto from = [&](int32_t first) { return writing || version >= first; };
  stream->Tag(kTag);
  stream->Object(this);
  stream->U8(&m_flag);
  stream->CharStr(&m_text3);
  stream->U16(&m_value1);
  stream->U16(&m_value2);
  if (from(kVersionFirstPersonByte1)) stream->U8(&m_bytes[0]);
  if (from(kVersionFirstPersonBytes45)) {
    // The bytes stand in the stream as 0, 3, 4, 1, 2; putting them in index order would break
    // existing records.
    stream->U8(&m_bytes[3]);
    stream->U8(&m_bytes[4]);
  }
  if (from(kVersionFirstPersonByte2)) stream->U8(&m_bytes[1]);
  if (from(kVersionFirstPersonByte3)) stream->U8(&m_bytes[2]);
  if (from(kVersionFirstPersonParalysedPicture)) stream->CharStr(&m_paralyzedPicture);
  if (from(kVersionFirstPersonSound)) stream->CharStr(&m_soundName);
  m_frames.SerializeTexts(stream, 0, writing ? 1 : 0);
  if (from(kVersionFirstPersonPictures)) SerializePictureNames(stream, version, writing ? 1 : 0);
}

void CFirstPersonAnimation::Preload(CGame* game) const {
  if (!game) return;
  for (int32_t i = 0; i < m_frames.GetCount(); ++i) {
    const char* name = m_frames.GetAt(i);
    if (name) game->m_pictureStore.LoadPicture(name);
  }
  PreloadPictures(game);
}

uint16_t CFirstPersonAnimation::GetFrameWidth(CGame* game) const {
  if (!game || m_frames.GetCount() == 0) return 0;
  const CPicture* picture = game->m_pictureStore.FindPicture(m_frames.GetAt(0));
  return picture ? picture->GetWidth() : 0;
}

void CFirstPersonAnimation::PlaySound(CGame* game) const {
  if (!game || !m_soundName) return;
  game->m_soundCatalogue.PlaySound(m_soundName, kPlayVolume);
}

CItemDrop::CItemDrop() : m_itemTypeName(nullptr), m_count(1), m_randomClass(1), m_chance(100), m_condition(100) {}

CItemDrop::~CItemDrop() { FreeText(m_itemTypeName); }

void CItemDrop::SetItemTypeName(const char* name) {
  // The copy is made before the old name is freed, so passing the drop its own m_itemTypeName
  // works.
  char* copy = DuplicateText(name);
  FreeText(m_itemTypeName);
  m_itemTypeName = copy;
}

// A drop keeps its type by name in memory but as a number in the stream. Writing takes the number
// from the catalogue's type, with 0 for a missing or unknown name; reading turns it back through
// the current world's item-type table, which therefore has to be filled before drops are read. A
// drop that ends up without a name is rolled from its m_randomClass in GenerateLoot.
void CItemDrop::Serialize(CByteStream* stream, int32_t version, int32_t writing) {
  CGame* game = stream->GetGame();
  stream->Tag(kTag);
  uint16_t number = 0;
  if (writing) {
    const CItemType* type = game && m_itemTypeName ? game->m_itemDatabase.FindItemType(m_itemTypeName) : nullptr;
    if (type) number = type->m_nameTableNumber;
  }
  stream->U16(&number);
  if (!writing) {
    // A number outside the world's table names no type.
    const CWorld* world = game ? game->m_currentWorld : nullptr;
    const CItemType* type = nullptr;
    // Numbers run from 1 up to and including the count: with a count of 20, number 20 is looked up
    // and 21 is not.
    if (number && world && world->m_itemTypeTable && number <= world->m_itemTypeTableCount) {
      type = world->m_itemTypeTable[number];
    }
    SetItemTypeName(type ? type->GetName() : nullptr);
  }
  stream->U8(&m_count);
  stream->U8(&m_randomClass);
  stream->U8(&m_chance);
  if (writing || version >= kVersionDropCondition) stream->U8(&m_condition);
}

CItemDatabase::CItemDatabase()
    : m_game(nullptr),
      m_categoryBits(),
      m_stockWeights(),
      m_graphics(4),
      m_itemTypes(4),
      m_animations(4),
      m_pictureSets(4),
      m_bucketSizes(),
      m_buckets(),
      m_classSizes(),
      m_classes() {}

CItemDatabase::~CItemDatabase() { FreeRandomIndex(); }

void CItemDatabase::Init(CGame* game) {
  m_game = game;
  for (int32_t c = 0; c < kItemCategoryCount; ++c) {
    m_categoryBits[c] = kCategoryBits[c];
    m_stockWeights[c] = kStockWeights[c];
  }
}

void CItemDatabase::Clear() {
  m_animations.DeleteAll();
  m_pictureSets.DeleteAll();
  m_graphics.DeleteAll();
  m_itemTypes.DeleteAll();
  FreeRandomIndex();
}

// Pointers and sizes are reset together, so the call can be repeated and BuildRandomIndex can
// count up from 0.
void CItemDatabase::FreeRandomIndex() {
  for (int32_t k = 0; k < kRandomClassCount; ++k) {
    delete[] m_classes[k];
    m_classes[k] = nullptr;
    m_classSizes[k] = 0;
    for (int32_t c = 0; c < kItemCategoryCount; ++c) {
      delete[] m_buckets[k][c];
      m_buckets[k][c] = nullptr;
      m_bucketSizes[k][c] = 0;
    }
  }
}

// Starting at counter 20, records 20, 21 and 22 hold picture sets, animations and graphics, and 23
// begins the item types. An older world then ends with the counter at 24, a newer one with 5 types
// at 29. When one of the first three fails, the counter is left as it was.
bool CItemDatabase::Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  uint32_t first = *counter;
  if (!ReadPictureSets(database, first, stream, version) || !ReadAnimations(database, first + 1, stream, version) ||
      !ReadGraphics(database, first + 2, stream, version)) {
    return false;
  }
  *counter = first + 3;
  return ReadItemTypes(database, counter, stream, version);
}

bool CItemDatabase::ReadPictureSets(CPdbDatabase* database, uint32_t id, CByteStream* stream, int32_t version) {
  CAttachedRecord record(stream, database, id);
  if (!record) return false;
  stream->Tag(kPictureSetListTag);
  uint16_t n = 0;
  stream->U16(&n);
  bool ok = ReadEntries(&m_pictureSets, n, kMinPictureSetBytes, stream, version);
  // The blocks name sets that may come from worlds loaded earlier, so they are matched against the
  // whole list and not just the entries read here.
  if (ok && version >= kVersionAddedPictures) ok = ReadAddedPictureBlocks(m_pictureSets, stream);
  return ok && !stream->HasError();
}

bool CItemDatabase::ReadAnimations(CPdbDatabase* database, uint32_t id, CByteStream* stream, int32_t version) {
  CAttachedRecord record(stream, database, id);
  if (!record) return false;
  stream->Tag(kAnimationListTag);
  uint16_t n = 0;
  stream->U16(&n);
  bool ok = ReadEntries(&m_animations, n, kMinAnimationBytes, stream, version);
  if (ok && version >= kVersionAddedPictures) ok = ReadAddedPictureBlocks(m_animations, stream);
  return ok && !stream->HasError();
}

bool CItemDatabase::ReadGraphics(CPdbDatabase* database, uint32_t id, CByteStream* stream, int32_t version) {
  CAttachedRecord record(stream, database, id);
  if (!record) return false;
  stream->Tag(kGraphicsListTag);
  uint16_t n = 0;
  stream->U16(&n);
  bool ok = ReadEntries(&m_graphics, n, kMinGraphicsBytes, stream, version);
  return ok && !stream->HasError();
}

// The caller owns the type returned. On damage the half-read type is deleted on the way out and
// null is returned.
CItemType* CItemDatabase::ReadItemType(CByteStream* stream, int32_t version) {
  std::unique_ptr<CItemType> type(new CItemType);
  type->SetGame(m_game);
  type->SerializeEntry(stream, version);
  return stream->HasError() ? nullptr : type.release();
}

bool CItemDatabase::ReadItemTypes(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version) {
  uint16_t n = 0;
  {
    // The scope lets go of the count record before the loop below attaches the next record to the
    // same stream.
    CAttachedRecord record(stream, database, *counter);
    if (!record) return false;
    *counter += 1;
    stream->Tag(kItemTypeListTag);
    stream->U16(&n);
    bool ok = !stream->HasError();
    if (ok && version < kVersionItemTypeRecords) {
      // Older worlds keep every item type in the count record.
      ok = stream->CanHold(n, kMinItemTypeBytes) && m_itemTypes.GrowToHold(n);
      for (uint16_t i = 0; ok && i < n; ++i) {
        CItemType* type = ReadItemType(stream, version);
        ok = type && m_itemTypes.Add(type) >= 0;
      }
    }
    if (!ok || version < kVersionItemTypeRecords) return ok;
  }
  for (uint16_t i = 0; i < n; ++i) {
    CAttachedRecord record(stream, database, *counter);
    if (!record) return false;
    *counter += 1;
    CItemType* type = ReadItemType(stream, version);
    if (!type || m_itemTypes.Add(type) < 0) return false;
  }
  return true;
}

// Only rows that belong to the world are written, in the record order that Read expects. The
// counter moves on after the last record has been stored, so on failure the caller still has the
// first id. From 20, a world with 5 item types leaves it at 29.
bool CItemDatabase::Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream,
                          int32_t /*version*/) {
  const int32_t version = CWorld::kVersion;
  uint32_t id = *counter;

  stream->Rewind();
  stream->Tag(kPictureSetListTag);
  uint16_t n = CountWorldRows(m_pictureSets, world);
  stream->U16(&n);
  for (int32_t i = 0; i < m_pictureSets.GetCount(); ++i) {
    CItemPictureSet* set = m_pictureSets.GetAt(i);
    if (set->BelongsToWorld(world)) set->SerializeEntry(stream, version);
  }
  // These are names this world gave to other worlds' sets; the sets themselves are not in the
  // count above.
  WriteAddedPictureBlocks(m_pictureSets, world, stream);
  if (!StoreRecord(stream, writer, id++)) return false;

  stream->Rewind();
  stream->Tag(kAnimationListTag);
  n = CountWorldRows(m_animations, world);
  stream->U16(&n);
  for (int32_t i = 0; i < m_animations.GetCount(); ++i) {
    CFirstPersonAnimation* animation = m_animations.GetAt(i);
    if (animation->BelongsToWorld(world)) animation->SerializeEntry(stream, version);
  }
  WriteAddedPictureBlocks(m_animations, world, stream);
  if (!StoreRecord(stream, writer, id++)) return false;

  stream->Rewind();
  stream->Tag(kGraphicsListTag);
  n = CountWorldRows(m_graphics, world);
  stream->U16(&n);
  for (int32_t i = 0; i < m_graphics.GetCount(); ++i) {
    CItemGraphics* graphics = m_graphics.GetAt(i);
    if (graphics->BelongsToWorld(world)) graphics->SerializeEntry(stream, version);
  }
  if (!StoreRecord(stream, writer, id++)) return false;

  stream->Rewind();
  stream->Tag(kItemTypeListTag);
  n = CountWorldRows(m_itemTypes, world);
  stream->U16(&n);
  if (!StoreRecord(stream, writer, id++)) return false;
  for (int32_t i = 0; i < m_itemTypes.GetCount(); ++i) {
    CItemType* type = m_itemTypes.GetAt(i);
    if (!type->BelongsToWorld(world)) continue;
    stream->Rewind();
    type->SerializeEntry(stream, version);
    if (!StoreRecord(stream, writer, id++)) return false;
  }
  *counter = id;
  return true;
}

CFirstPersonAnimation* CItemDatabase::FindFirstPersonAnimation(const char* name) const {
  CFirstPersonAnimation* animation = m_animations.FindByName(name);
  // Finding an animation also loads its frames and pictures, so this is more than a lookup
  // although the method is const.
  if (animation) animation->Preload(m_game);
  return animation;
}

// Works in three steps: count the entries for each class and bucket, allocate arrays of exactly
// those sizes, then fill them. Counting and filling share takesPart and BucketWeight; if the two
// passes disagreed, the fill could run past an array.
void CItemDatabase::BuildRandomIndex() {
  FreeRandomIndex();
  if (!m_game) return;
  const CWorld* base = m_game->m_worldManager.FindWorld("base");
  const CWorld* current = m_game->m_currentWorld;
  auto takesPart = [&](const CItemType* type) {
    if (!IsListed(type->m_randomClass, type->m_category)) return false;
    // A type counts as a world's when the first 4 characters of its name match that world's short
    // name. Returning at the first match is enough, also when the current world is base itself.
    for (const CWorld* world : {current, base}) {
      if (world && CompareTextN(type->GetName(), world->GetShortName().GetText(), 4) == 0) return true;
    }
    return false;
  };

  int32_t count = m_itemTypes.GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const CItemType* type = m_itemTypes.GetAt(i);
    if (!takesPart(type)) continue;
    // A class lists a type once, a bucket as often as its weight. Frequency 3 means one class
    // entry and 15 bucket entries; frequency 0 means one class entry and no bucket entry, so such
    // a type can still drop by class.
    m_classSizes[type->m_randomClass] += 1;
    m_bucketSizes[type->m_randomClass][type->m_category] += BucketWeight(type->m_frequency);
  }
  // An array that cannot be had leaves its class or bucket empty.
  for (int32_t k = 0; k < kRandomClassCount; ++k) {
    if (m_classSizes[k]) m_classes[k] = new (std::nothrow) uint16_t[m_classSizes[k]];
    // This covers both a class without types and a failed allocation. With the size at 0,
    // GetClassSize and GetBucketSize keep callers away from the null array.
    if (!m_classes[k]) m_classSizes[k] = 0;
    for (int32_t c = 0; c < kItemCategoryCount; ++c) {
      if (m_bucketSizes[k][c]) m_buckets[k][c] = new (std::nothrow) uint16_t[m_bucketSizes[k][c]];
      if (!m_buckets[k][c]) m_bucketSizes[k][c] = 0;
    }
  }
  uint32_t classFill[kRandomClassCount] = {};
  uint32_t bucketFill[kRandomClassCount][kItemCategoryCount] = {};
  for (int32_t i = 0; i < count; ++i) {
    const CItemType* type = m_itemTypes.GetAt(i);
    if (!takesPart(type)) continue;
    int32_t k = type->m_randomClass;
    int32_t c = type->m_category;
    if (m_classes[k]) m_classes[k][classFill[k]++] = static_cast<uint16_t>(i);
    if (!m_buckets[k][c]) continue;
    for (uint32_t w = BucketWeight(type->m_frequency); w > 0; --w) {
      m_buckets[k][c][bucketFill[k][c]++] = static_cast<uint16_t>(i);
    }
  }
}

uint32_t CItemDatabase::GetBucketSize(int32_t randomClass, int32_t category) const {
  return IsListed(randomClass, category) ? m_bucketSizes[randomClass][category] : 0;
}

CItemType* CItemDatabase::GetBucketItem(int32_t randomClass, int32_t category, uint32_t entry) const {
  // GetBucketSize answers 0 for a class or category out of range, so this one test also guards
  // both array indexes below.
  if (entry >= GetBucketSize(randomClass, category)) return nullptr;
  return m_itemTypes.GetAt(m_buckets[randomClass][category][entry]);
}

CItemType* CItemDatabase::PickRandomItem(int32_t randomClass, int32_t category) const {
  uint32_t size = GetBucketSize(randomClass, category);
  if (size == 0 || !m_game || !m_game->m_random) return nullptr;
  // Each entry is equally likely and weight comes from repetition: in a bucket of two types with
  // frequencies 1 and 2 there are 1 + 10 = 11 entries, and the second type comes up in 10 of 11
  // picks.
  int32_t entry = m_game->m_random->Next(static_cast<int32_t>(size));
  return GetBucketItem(randomClass, category, static_cast<uint32_t>(entry));
}

uint32_t CItemDatabase::GetClassSize(int32_t randomClass) const {
  return randomClass > 0 && randomClass < kRandomClassCount ? m_classSizes[randomClass] : 0;
}

// Works in two stages. The finished items in drops are moved out of it first; then m_drops is
// rolled, which only reads it, so the same inventory can be rolled again. When money is not 0,
// items of the money category become gold for the player and do not reach the container.
void CItemDatabase::GenerateLoot(CInventory* drops, CInventory* container, int32_t money) {
  if (!drops || !container) return;
  CPlayerServices* player = Player(m_game);
  auto keep = [&](CItemInstance* item) {
    const CItemType* type = item->m_type;
    if (money && type && type->m_category == kItemMoney) {
      player->AddGold(static_cast<int32_t>(type->m_value), 0, 0);
      delete item;
    } else {
      container->Add(item);
    }
  };
  while (drops->GetCount() > 0) keep(drops->m_items.RemoveAt(0));

  CRandom* random = m_game ? m_game->m_random : nullptr;
  if (!random) return;
  for (int32_t d = 0; d < drops->m_drops.GetCount(); ++d) {
    const CItemDrop* drop = drops->m_drops.GetAt(d);
    for (uint32_t i = 0; i < drop->m_count; ++i) {
      // Each of the m_count tries is rolled by itself. With rolls from 0 to 99, a chance of 25
      // passes for 0 to 24, 100 passes in every case and 0 in none.
      if (random->Next(100) >= drop->m_chance) continue;
      const CItemType* type = nullptr;
      // A name wins over the class. If no such type exists nothing drops; the class is not used as
      // a fallback.
      if (drop->m_itemTypeName) {
        type = FindItemType(drop->m_itemTypeName);
      } else {
        uint32_t size = GetClassSize(drop->m_randomClass);
        if (size) {
          // Here the types of a class are equally likely, since the class array holds each one
          // once and m_frequency plays no part.
          type = m_itemTypes.GetAt(m_classes[drop->m_randomClass][random->Next(static_cast<int32_t>(size))]);
        }
      }
      if (!type) continue;
      if (money && type->m_category == kItemMoney) {
        player->AddGold(static_cast<int32_t>(type->m_value), 0, 0);
      } else {
        container->Add(type->CreateItem(drop->m_condition));
      }
    }
  }
}
