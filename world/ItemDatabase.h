#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "world/GraphicSet.h"

class CByteStream;
class CEffectList;
class CGame;
class CInventory;
class CItemInstance;
class CPdbDatabase;
class CPdbWriter;
class CStr;
class CWorld;

// Item categories 0 to 16 (the category byte of an item type) and the random classes
// 0 to 6 (0: never chosen at random).
constexpr int32_t kItemCategoryCount = 17;
constexpr int32_t kRandomClassCount = 7;

enum : uint8_t {
  kItemWeapon = 1,
  kItemHeavyArmour = 2,
  kItemLightArmour = 3,
  kItemAccessory = 4,
  kItemBook = 5,
  kItemAlchemy = 6,
  kItemIngredient = 7,
  kItemPotion = 8,
  kItemMagic = 9,
  kItemMoney = 10,
  kItemKey = 11,
  kItemRepair = 12,
  kItemMiscellaneous = 13,
  kItemComestible = 14,
  kItemGem = 15,
  kItemCard = 16,
};

// Flags of an item type.
enum : uint8_t {
  kItemFlagHomeMade = 0x01,
  kItemFlagLightWeapon = 0x02,
};

// "?" outside 0 to 16.
const char* GetItemCategoryName(int32_t category);
// "?" for subtype 0, an unknown subtype or a category without subtypes.
const char* GetItemSubtypeName(int32_t category, int32_t subtype);

// One kind of thing that can be carried. The rules that turn a type and an instance of
// it into numbers and texts are its members too.
class CItemType : public CNamedObject {
 public:
  static constexpr uint8_t kTag = 21;

  CItemType();
  ~CItemType() override;

  void SetGame(CGame* game) { m_game = game; }
  // The world form after the tag, in the stream's direction.
  void SerializeEntry(CByteStream* stream, int32_t version);
  void PreloadPictures() const;

  // The instance's own effects when it has a list, else the type's; null when neither.
  const CEffectList* GetEffects(const CItemInstance* item) const;
  bool IsCountedWeapon() const;
  bool IsWearing() const;
  bool IsWand() const;

  int32_t GetEffectContext() const;
  uint32_t GetValue(const CItemInstance* item) const;
  uint16_t GetWeight() const { return m_weight; }
  const char* GetConditionName(uint32_t condition) const;
  bool IsBroken(const CItemInstance* item) const;
  bool IsUndamaged(const CItemInstance* item) const;
  void ReduceCondition(CItemInstance* item, int32_t n) const;
  void Repair(CItemInstance* item, int32_t n) const;
  void RepairFully(CItemInstance* item) const;
  uint32_t GetMinDamage(uint32_t condition) const;
  uint32_t GetMaxDamage(uint32_t condition) const;
  uint32_t GetArmourClass(uint32_t condition) const;
  uint32_t GetOutfit(uint32_t condition) const;
  // The player's damage with this weapon at a condition, with the dual flag for the
  // second hand.
  void GetDamageRange(int32_t* minimum, int32_t* maximum, uint32_t condition, int32_t dual) const;
  // Skill ids 1 to 20 that using or wearing trains; 0 for none.
  void GetSkills(int32_t* first, int32_t* second) const;
  bool HasPermanentAttributeEffect(const CItemInstance* item) const;
  bool CastsHealSpell(const CItemInstance* item) const;
  bool CastsUndeadSpell(const CItemInstance* item) const;
  void GetEnchantability(CStr* out) const;
  // A new instance; percent -1 is full condition. The caller owns it.
  CItemInstance* CreateItem(int32_t conditionPercent) const;
  void ResetCharges(CItemInstance* item) const;
  void GetDisplayName(const CItemInstance* item, CStr* out, int32_t shortName) const;
  // The value stands in for the instance's when there is none.
  void Describe(const CItemInstance* item, uint32_t value, CStr* out, int32_t details) const;

  CGame* m_game;
  char* m_text1;
  char* m_graphicsName;
  char* m_displayName;
  char* m_text4;
  // Pictures that item lists and, for wands, the first-person view show.
  char* m_listPicture;
  char* m_wandPicture;
  char* m_text7;
  CEffectList* m_effects;
  uint32_t m_value;
  // Uses by the maps and monster types of the world being saved; not stored.
  uint32_t m_useCount;
  uint16_t m_weight;
  // The type's number in the item-type name table of the world being saved.
  uint16_t m_nameTableNumber;
  uint16_t m_minDamage;
  uint16_t m_maxDamage;
  uint16_t m_armourClass;
  uint16_t m_enchantCapacity;
  uint16_t m_maxCondition;
  uint8_t m_outfit;
  uint8_t m_randomClass;
  uint8_t m_frequency;
  uint8_t m_category;
  uint8_t m_subtype;
  // 0 none, 1 good, 2 evil.
  uint8_t m_alignment;
  uint8_t m_flags;
};

// How an item is drawn; the game view reads the numbers.
class CItemGraphics : public CNamedObject {
 public:
  CItemGraphics();
  ~CItemGraphics() override;
  void SerializeEntry(CByteStream* stream, int32_t version);

  // The picture set or picture that shows the item.
  char* m_picture;
  char* m_secondPicture;
  char* m_animationName;
  uint32_t m_value;
  uint16_t m_values[5];
  uint16_t m_value6;
  uint8_t m_byte1;
  uint8_t m_byte2;
};

class CItemPictureSet : public CGraphicSet {
 public:
  static constexpr uint8_t kTag = 23;

  CItemPictureSet() : m_flag(1) {}
  void SerializeEntry(CByteStream* stream, int32_t version);

  uint8_t m_flag;
};

// Hands, weapons and casting as the first-person view plays them.
class CFirstPersonAnimation : public CGraphicSet {
 public:
  static constexpr uint8_t kTag = 57;

  CFirstPersonAnimation();
  ~CFirstPersonAnimation() override;
  void SerializeEntry(CByteStream* stream, int32_t version);

  void Preload(CGame* game) const;
  // The width of the first frame's picture; 0 when it is not loaded.
  uint16_t GetFrameWidth(CGame* game) const;
  void PlaySound(CGame* game) const;

  CTextPointerList m_frames;
  // Picture ids while the game runs; never stored.
  CIntArray m_pictureIds;
  // Shown instead while the player is paralyzed.
  char* m_paralyzedPicture;
  char* m_soundName;
  char* m_text3;
  uint16_t m_value1;
  uint16_t m_value2;
  uint8_t m_bytes[5];
  uint8_t m_flag;
};

// A drop entry of a container: a named type, or a random item of a class.
class CItemDrop {
 public:
  static constexpr uint8_t kTag = 24;

  CItemDrop();
  ~CItemDrop();
  CItemDrop(const CItemDrop&) = delete;
  CItemDrop& operator=(const CItemDrop&) = delete;

  void SetItemTypeName(const char* name);
  // Writing stores the type as its name-table number; reading takes a number through
  // the current world's item-type name table.
  void Serialize(CByteStream* stream, int32_t version, int32_t writing);

  char* m_itemTypeName;
  uint8_t m_count;
  uint8_t m_randomClass;
  uint8_t m_chance;
  uint8_t m_condition;
};

// Everything that can be carried: item types, how they are drawn, and the tables that
// merchants and treasure draw from.
class CItemDatabase {
 public:
  static constexpr uint8_t kPictureSetListTag = 22;
  static constexpr uint8_t kAnimationListTag = 56;
  static constexpr uint8_t kGraphicsListTag = 18;
  static constexpr uint8_t kItemTypeListTag = 20;

  CItemDatabase();
  ~CItemDatabase();
  CItemDatabase(const CItemDatabase&) = delete;
  CItemDatabase& operator=(const CItemDatabase&) = delete;

  void Init(CGame* game);
  void SetGame(CGame* game) { m_game = game; }
  CGame* GetGame() const { return m_game; }
  void Clear();

  // Appends the item records of one world from the counter: four records, and from
  // version 48 one more per item type. False when a record is missing or malformed.
  bool Read(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  // The world's own records in the same form.
  bool Write(const CWorld* world, CPdbWriter* writer, uint32_t* counter, CByteStream* stream, int32_t version);

  CItemType* FindItemType(const char* name) const { return m_itemTypes.FindByName(name); }
  CItemGraphics* FindItemGraphics(const char* name) const { return m_graphics.FindByName(name); }
  CItemPictureSet* FindPictureSet(const char* name) const { return m_pictureSets.FindByName(name); }
  // Preloads the animation's pictures when found.
  CFirstPersonAnimation* FindFirstPersonAnimation(const char* name) const;

  void BuildRandomIndex();
  uint32_t GetBucketSize(int32_t randomClass, int32_t category) const;
  CItemType* GetBucketItem(int32_t randomClass, int32_t category, uint32_t entry) const;
  CItemType* PickRandomItem(int32_t randomClass, int32_t category) const;
  uint32_t GetClassSize(int32_t randomClass) const;
  // Fills the container from the template's prepared items and drop entries; with the
  // money flag, money goes to the player instead.
  void GenerateLoot(CInventory* drops, CInventory* container, int32_t money);

  CGame* m_game;
  // Merchants test their category mask against the bit and stock by the weight.
  uint16_t m_categoryBits[kItemCategoryCount];
  uint8_t m_stockWeights[kItemCategoryCount];
  TPointerList<CItemGraphics> m_graphics;
  TPointerList<CItemType> m_itemTypes;
  TPointerList<CFirstPersonAnimation> m_animations;
  TPointerList<CItemPictureSet> m_pictureSets;

 private:
  void FreeRandomIndex();
  bool ReadPictureSets(CPdbDatabase* database, uint32_t id, CByteStream* stream, int32_t version);
  bool ReadAnimations(CPdbDatabase* database, uint32_t id, CByteStream* stream, int32_t version);
  bool ReadGraphics(CPdbDatabase* database, uint32_t id, CByteStream* stream, int32_t version);
  bool ReadItemTypes(CPdbDatabase* database, uint32_t* counter, CByteStream* stream, int32_t version);
  CItemType* ReadItemType(CByteStream* stream, int32_t version);

  // The random index: per class and category the positions of the taking-part item
  // types, each repeated by its frequency; per class every such type once. Sizes are
  // 32-bit so that frequent types cannot overflow a bucket.
  uint32_t m_bucketSizes[kRandomClassCount][kItemCategoryCount];
  uint16_t* m_buckets[kRandomClassCount][kItemCategoryCount];
  uint32_t m_classSizes[kRandomClassCount];
  uint16_t* m_classes[kRandomClassCount];
};
