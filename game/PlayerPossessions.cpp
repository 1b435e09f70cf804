// The player's gold, pack, equipment slots, learned item names and the wear of worn items.

#include <cstdint>

#include "core/Random.h"
#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/Player.h"
#include "game/StateWatch.h"
#include "media/FixedMath.h"
#include "platform/Dialog.h"
#include "world/GameViewServices.h"
#include "world/ItemDatabase.h"

namespace {

// The fonts draw this character as the gold mark.
constexpr char kGoldSign = 9;

// Item kinds and flags the rules name.
constexpr uint8_t kKindRing = 2;
constexpr uint8_t kKindQuiver = 11;
constexpr uint8_t kKindBoltQuiver = 13;
// A kind number has meaning only beside its category: 1 is a book, a scroll or food, and 2 a ring,
// a spellbook, a lockpick or water. Test both together.
constexpr uint8_t kKindBook = 1;
constexpr uint8_t kKindScroll = 1;
constexpr uint8_t kKindSpellbook = 2;
constexpr uint8_t kKindBlankScroll = 3;
constexpr uint8_t kKindWand = 4;
constexpr uint8_t kKindEmptyWand = 5;
constexpr uint8_t kKindLockpick = 2;
constexpr uint8_t kKindFood = 1;
constexpr uint8_t kKindWater = 2;
// Rotten food or contaminated water: only the undead race lives on it.
constexpr uint8_t kItemFlagSpoiled = 0x08;

constexpr int32_t kUndeadRace = 1;

// Armour kinds 1 to 8 and the slot each is worn in.
constexpr int32_t kArmourSlots[] = {
    0,
    CPlayer::kSlotOffHand,    // 1 shield
    CPlayer::kSlotPants,      // 2 armoured pants
    CPlayer::kSlotArmor,      // 3 body armour
    CPlayer::kSlotHelm,       // 4 helm
    CPlayer::kSlotGauntlets,  // 5 gauntlets
    CPlayer::kSlotBoots,      // 6 boots
    CPlayer::kSlotCloak,      // 7 cloak
    CPlayer::kSlotBelt,       // 8 belt
};
// The unused entry 0 is counted too, so this is 9: kinds 0 to 8 pass the bound test in SlotFor,
// and kind 0 yields slot 0, which means not worn.
constexpr int32_t kArmourKindCount = static_cast<int32_t>(sizeof kArmourSlots / sizeof kArmourSlots[0]);

// The worn items that a hit may wear down when no particular one takes it.
constexpr int32_t kHitSlots[] = {CPlayer::kSlotHelm,  CPlayer::kSlotCloak, CPlayer::kSlotArmor, CPlayer::kSlotBelt,
                                 CPlayer::kSlotPants, CPlayer::kSlotBoots, CPlayer::kSlotGauntlets};

// How one item or several of a type are named in messages. The single form takes the
// argument of its kind; the plural form takes the number and the title.
enum class SingleForm { Title, ValueAndSign, ArticleAndTitle };
// The form must agree with the placeholders of the single text, since DescribeItems picks the
// arguments by it. ValueAndSign needs a number and a character, ArticleAndTitle two texts, and
// Title one.
struct ItemPhrase {
  uint8_t category;
  uint8_t kind;  // 0: any kind
  SingleForm form;
  const char* single;
  const char* plural;
};
constexpr ItemPhrase kItemPhrases[] = {
    {kItemMoney, 0, SingleForm::ValueAndSign, "%u%c", "%u items of %s"},
    {kItemBook, kKindBook, SingleForm::Title, "a book of '%s'", "%u books of '%s'"},
    {kItemPotion, 0, SingleForm::Title, "a potion of %s", "%u potions of %s"},
    {kItemGem, 0, SingleForm::ArticleAndTitle, "%s %s gem", "%u %s gems"},
    {kItemMagic, kKindScroll, SingleForm::Title, "a scroll of %s", "%u scrolls of %s"},
    {kItemMagic, kKindWand, SingleForm::Title, "a wand of %s", "%u wands of %s"},
    {kItemMagic, kKindSpellbook, SingleForm::Title, "a spellbook of %s", "%u spellbooks of %s"},
    {kItemCard, 0, SingleForm::Title, "a card of '%s'", "%u cards of '%s'"},
};
constexpr ItemPhrase kOtherItemPhrase = {0, 0, SingleForm::Title, "an item of %s", "%u items of %s"};

// The first match wins, and kind 0 in the table accepts any kind. The result refers to a constant
// that lives as long as the program, so callers may hold on to it.
const ItemPhrase& FindItemPhrase(const CItemType* type) {
  for (const ItemPhrase& phrase : kItemPhrases) {
    if (phrase.category == type->m_category && (phrase.kind == 0 || phrase.kind == type->m_subtype)) return phrase;
  }
  return kOtherItemPhrase;
}

const char* Safe(const char* text) { return text ? text : ""; }

// Accepts null, so an empty equipment slot can be passed directly and simply fails the test.
bool IsCategory(const CItemInstance* item, uint8_t category) {
  return item && item->m_type && item->m_type->m_category == category;
}

bool IsKind(const CItemInstance* item, uint8_t category, uint8_t kind) {
  return IsCategory(item, category) && item->m_type->m_subtype == kind;
}

// The slot an item is worn in; 0 when it is not worn.
int32_t SlotFor(const CItemType* type, int32_t second) {
  switch (type->m_category) {
    case kItemWeapon:
      // Ammunition belongs to the weapon category but has its own slot, so it is sorted out before
      // the choice of hand and ignores the second argument.
      if (type->m_subtype == kKindQuiver || type->m_subtype == kKindBoltQuiver) return CPlayer::kSlotAmmunition;
      return second ? CPlayer::kSlotOffHand : CPlayer::kSlotMainHand;
    case kItemHeavyArmour:
    case kItemLightArmour:
      // The bound test comes before the array read: a kind of 9 or more gives slot 0 instead of
      // reading past the table.
      return type->m_subtype < kArmourKindCount ? kArmourSlots[type->m_subtype] : 0;
    case kItemAccessory:
      if (type->m_subtype == kKindRing) return second ? CPlayer::kSlotSecondRing : CPlayer::kSlotRing;
      return CPlayer::kSlotAmulet;
    default:
      return 0;
  }
}

// Food or water the player can camp on: spoiled ones only for the undead race.
bool IsCampingItem(const CItemInstance* item, uint8_t kind, int32_t race) {
  // The spoiled flag is looked at after the kind has matched, so the item and its type are known
  // to exist by then.
  return IsKind(item, kItemComestible, kind) && (!(item->m_type->m_flags & kItemFlagSpoiled) || race == kUndeadRace);
}

// Scripts may pass negative amounts of either sign: the sum is taken in 64 bits and
// kept between none and the most gold a player holds.
uint32_t GoldInRange(int64_t gold) {
  // With 30 gold, taking 50 gives -20 here and so 0. In unsigned 32-bit arithmetic the same sum
  // would wrap round to a huge fortune.
  if (gold < 0) return 0;
  return gold > CPlayer::kMaxGold ? CPlayer::kMaxGold : static_cast<uint32_t>(gold);
}

// "<lead><phrase>." as a player message.
void ShowItemsMessage(CPlayer& player, const char* lead, const CItemType* type, int32_t n) {
  // Assign must come first because it clears the shared message buffer, while DescribeItems and
  // Append only add to its end. One potion found reads "You have found a potion of ", the title,
  // and the full stop.
  player.m_messageText.Assign(lead);
  player.DescribeItems(type, n, &player.m_messageText);
  player.m_messageText.Append(".");
  player.ShowMessageText();
}

}  // namespace

// ---- Gold ----

uint32_t CPlayer::GetGold() const { return m_gold; }

// Both sides are compared as signed 64-bit numbers. A negative amount is therefore always covered;
// compared as unsigned it would look like a huge sum and fail.
int32_t CPlayer::HasGold(int32_t amount) { return static_cast<int64_t>(m_gold) >= amount; }

// The found argument only chooses the verb of the message. The inspector is told of the new gold
// whether or not a message is shown.
void CPlayer::AddGold(int32_t amount, int32_t report, int32_t found) {
  m_gold = GoldInRange(static_cast<int64_t>(m_gold) + amount);
  if (report) {
    m_messageText.Format("You have %s %ld%c.", found ? "found" : "received", amount, kGoldSign);
    ShowMessageText();
  }
  NotifyInspector(&CInspector::UpdateGold);
}

// The amount is given as a positive number to subtract. A shortage is not refused but empties the
// purse, so HasGold has to be asked beforehand when the full sum matters.
void CPlayer::RemoveGold(int32_t amount, int32_t report) {
  m_gold = GoldInRange(static_cast<int64_t>(m_gold) - amount);
  if (report) {
    m_messageText.Format("You have lost %ld%c.", amount, kGoldSign);
    ShowMessageText();
  }
  NotifyInspector(&CInspector::UpdateGold);
}

// Turns charisma and two skills into a percentage that works in the player's favour, lowering the
// price when buying and raising it when selling. With all three at 20 the sum is 20 + 10 + 40 =
// 70, and 70 / 14 gives 5 percent: a price of 200 becomes 190 to buy and 210 to sell.
int32_t CPlayer::AdjustPrice(int32_t price, int32_t buying) const {
  int32_t charisma = GetAttributeTotal(5, nullptr, nullptr, 1);
  int32_t trading = m_skills[17] + GetEffectSum(kListFortifySkill, 17, nullptr, nullptr);
  int32_t mercantile = m_skills[15] + GetEffectSum(kListFortifySkill, 15, nullptr, nullptr);
  int64_t percent = (charisma + trading / 2 + 2 * mercantile) / 14;
  int64_t bonus = static_cast<int64_t>(price) * percent / 100;
  // The sum is still 64 bits wide here; a very high price plus its bonus is held at the 32-bit
  // limit instead of wrapping to a negative price.
  return SaturateToInt32(buying ? price - bonus : price + bonus);
}

// ---- Items ----

CItemInstance* CPlayer::AddItemsOfType(CItemType* type, int32_t n) {
  // Stays null when n is zero or negative and for money, which becomes gold without any instance
  // being made. Null therefore does not mean that nothing was received.
  CItemInstance* last = nullptr;
  if (!type) return last;
  // A script's n may be huge: the gold stops at its cap and the pack when it is full.
  for (int32_t i = 0; i < n; ++i) {
    if (type->m_category == kItemMoney) {
      // Further coins cannot change gold that is already at the cap, so a huge n ends early. The
      // first one still goes through AddGold, which also updates the inspector.
      if (m_gold >= kMaxGold && i > 0) break;
      AddGold(static_cast<int32_t>(type->m_value > kMaxGold ? kMaxGold : type->m_value), 0, 0);
      continue;
    }
    CItemInstance* item = type->CreateItem(-1);
    if (m_inventory.m_items.Add(item) < 0) break;
    // Set after the add has succeeded, so the caller gets an instance that is really in the pack.
    last = item;
  }
  return last;
}

namespace {

// Without a game there is no database, and the callers treat the null like an unknown name.
CItemType* FindItemType(CGame* game, const char* name) {
  return game ? game->m_itemDatabase.FindItemType(name) : nullptr;
}

// Receives n items of the named type with the message that begins with the lead; the
// last instance made.
CItemInstance* ReceiveNamed(CPlayer& player, const char* itemTypeName, int32_t n, int32_t report, const char* lead) {
  CItemType* type = FindItemType(player.m_game, itemTypeName);
  // An unknown name or a count below 1 ends here, before any message or inspector refresh.
  if (!type || n <= 0) return nullptr;
  CItemInstance* last = player.AddItemsOfType(type, n);
  if (report) ShowItemsMessage(player, lead, type, n);
  // Refreshed once after the whole batch, not for each instance.
  player.NotifyInspector(&CInspector::RefreshList);
  return last;
}

}  // namespace

void CPlayer::ReceiveItemsByName(const char* itemTypeName, int32_t n, int32_t report) {
  ReceiveNamed(*this, itemTypeName, n, report, "You have found ");
}

// The result lets the caller go on working with the new instance. It is null for money even though
// the gold has been added, so test it before use.
CItemInstance* CPlayer::ReceiveItems(const char* itemTypeName, int32_t n, int32_t report) {
  return ReceiveNamed(*this, itemTypeName, n, report, "You have received ");
}

void CPlayer::RemoveItemsByName(const char* itemTypeName, int32_t n, int32_t report) {
  CItemType* type = FindItemType(m_game, itemTypeName);
  // All or nothing: with 2 in the pack and 3 asked for, none is taken and no message appears. The
  // test for n also matters because DeleteItems takes a negative n as every instance.
  if (!type || n <= 0 || CountItemByName(itemTypeName) < n) return;
  DeleteItems(type, n);
  if (report) ShowItemsMessage(*this, "You have lost ", type, n);
  NotifyInspector(&CInspector::RefreshList);
}

// Each instance in the pack counts as one. Worn items stay in the pack while equipped, so they are
// counted as well.
int32_t CPlayer::CountItemByName(const char* itemTypeName) {
  int32_t n = 0;
  for (int32_t i = 0; i < m_inventory.GetCount(); ++i) {
    const CItemType* type = m_inventory.GetAt(i)->m_type;
    if (type && type->HasName(itemTypeName)) ++n;
  }
  return n;
}

void CPlayer::TakeItem(CItemInstance* item) {
  if (!item) return;
  if (IsCategory(item, kItemMoney)) {
    // The gold comes from the value of the type. The instance has then served its purpose and is
    // deleted, so the caller must not use its pointer after handing money over.
    AddItemsOfType(item->m_type, 1);
    delete item;
    return;
  }
  m_inventory.Add(item);
}

void CPlayer::DeleteItems(const CItemType* type, int32_t n) {
  if (!type) return;
  // As the container's own rule: a negative n takes every instance of the type.
  for (int32_t i = 0; i < m_inventory.GetCount() && n != 0;) {
    CItemInstance* item = m_inventory.GetAt(i);
    if (item->m_type != type) {
      ++i;
      continue;
    }
    // The item must leave its slot and the pack before it is deleted, or both would keep a pointer
    // to freed memory. The index stays put because the next item moves into the freed position.
    DropEquippedItem(item);
    delete item;
    // A negative n is left unchanged and so never reaches 0, which lets the loop run through the
    // whole pack.
    if (n > 0) --n;
  }
}

// Takes the item out of its slot and the pack without deleting it; the caller then owns it and has
// to delete it or pass it on.
void CPlayer::DropEquippedItem(CItemInstance* item) {
  if (!item) return;
  // UnequipItem works out the equipment effects anew on every call, so it is spared for an item
  // that is not worn.
  if (IsEquipped(item)) UnequipItem(item);
  m_inventory.Remove(item);
}

// A value of 0 marks an item with nothing left in it. The item may be gone afterwards, so callers
// must not touch their pointer again.
void CPlayer::DeleteIfUsedUp(CItemInstance* item) {
  if (!item || item->m_value != 0) return;
  DropEquippedItem(item);
  delete item;
}

CItemInstance* CPlayer::GetInventoryItem(int32_t index) const {
  if (index < 0 || index >= m_inventory.GetCount()) return nullptr;
  return m_inventory.GetAt(index);
}

// Includes worn items, since they remain in the pack. WearSlot11Item uses the result to decide how
// hard the boots are worn.
int32_t CPlayer::GetInventoryWeight() const {
  int32_t weight = 0;
  for (int32_t i = 0; i < m_inventory.GetCount(); ++i) {
    const CItemType* type = m_inventory.GetAt(i)->m_type;
    if (type) weight += type->GetWeight();
  }
  return weight;
}

void CPlayer::DropLoot(CInventory* drops) {
  // Money goes to the gold, never into the pack.
  if (m_game) m_game->m_itemDatabase.GenerateLoot(drops, &m_inventory, 1);
}

void CPlayer::PreloadItemPictures() {
  for (int32_t i = 0; i < m_inventory.GetCount(); ++i) {
    const CItemType* type = m_inventory.GetAt(i)->m_type;
    if (type) type->PreloadPictures();
  }
}

bool CPlayer::HasCampingItems() const {
  bool food = false;
  bool water = false;
  for (int32_t i = 0; i < m_inventory.GetCount(); ++i) {
    const CItemInstance* item = m_inventory.GetAt(i);
    food = food || IsCampingItem(item, kKindFood, m_race);
    water = water || IsCampingItem(item, kKindWater, m_race);
  }
  return food && water;
}

// Takes the first fitting food and then the first fitting water. If one of them is lacking the
// other is still used up, so HasCampingItems is the test to make beforehand.
void CPlayer::ConsumeCampingItems() {
  for (uint8_t kind : {kKindFood, kKindWater}) {
    for (int32_t i = 0; i < m_inventory.GetCount(); ++i) {
      CItemInstance* item = m_inventory.GetAt(i);
      if (!IsCampingItem(item, kind, m_race)) continue;
      DropEquippedItem(item);
      delete item;
      // The pack has changed and the item is gone, so the search for this kind stops at once; the
      // outer loop starts again from index 0 for the next kind.
      break;
    }
  }
}

// Despite the name, this asks whether the pack holds a lockpick, which is a kind of the key
// category.
bool CPlayer::HasItemClass11Kind2() {
  for (int32_t i = 0; i < m_inventory.GetCount(); ++i) {
    if (IsKind(m_inventory.GetAt(i), kItemKey, kKindLockpick)) return true;
  }
  return false;
}

bool CPlayer::HasEnchantableItem() const {
  for (int32_t i = 0; i < m_inventory.GetCount(); ++i) {
    const CItemInstance* item = m_inventory.GetAt(i);
    const CItemType* type = item->m_type;
    // An item qualifies only while it is plain: effects on the instance or on its type rule it
    // out, as does a type without enchanting capacity.
    if (!type || item->m_effects || type->m_effects || type->m_enchantCapacity == 0) continue;
    // Relies on the category numbers of weapons, armour and accessories lying next to each other.
    // CanEquipByAlignment uses the same range, so a category inserted between them would count as
    // wearable in both.
    bool wearable = type->m_category >= kItemWeapon && type->m_category <= kItemAccessory;
    bool blank = type->m_category == kItemMagic &&
                 (type->m_subtype == kKindBlankScroll || type->m_subtype == kKindEmptyWand);
    if (wearable || blank) return true;
  }
  return false;
}

bool CPlayer::KnowsItemName(const char* name) { return name && m_knownNames.FindText(name) >= 0; }

// The list keeps its own copy, so the caller's text may go away afterwards. A name already known
// is not added again.
void CPlayer::LearnName(const char* name) {
  if (!name || m_knownNames.FindText(name) >= 0) return;
  m_knownNames.Add(DuplicateText(name));
}

void CPlayer::DescribeItems(const CItemType* type, int32_t n, CStr* text) {
  if (!type || !text) return;
  const ItemPhrase& phrase = FindItemPhrase(type);
  const char* title = Safe(type->m_displayName);
  // A count of 1 or less uses the single form. The plural form always takes the number and the
  // title, even for money, so the form is consulted only below.
  if (n > 1) {
    text->AppendFormat(phrase.plural, static_cast<uint32_t>(n), title);
    return;
  }
  switch (phrase.form) {
    case SingleForm::Title:
      text->AppendFormat(phrase.single, title);
      return;
    case SingleForm::ValueAndSign:
      // Money is described by its worth and not its title: a type of value 25 reads as 25 followed
      // by the gold mark.
      text->AppendFormat(phrase.single, type->m_value, kGoldSign);
      return;
    case SingleForm::ArticleAndTitle:
      text->AppendFormat(phrase.single, ArticleFor(title), title);
      return;
  }
}

// ---- Equipment ----

void CPlayer::EquipItem(CItemInstance* item, int32_t second) {
  if (!item || !item->m_type) return;
  int32_t slot = SlotFor(item->m_type, second);
  // Replaces whatever was in the slot. The earlier item needs no further handling, as the slots
  // only point at items that stay in the pack.
  if (slot) m_equipment[slot] = item;
  ApplyEquipmentEffects();
}

// A null or unworn item changes no slot, but the effects are still worked out anew.
void CPlayer::UnequipItem(CItemInstance* item) {
  for (int32_t slot = 1; slot <= kEquipmentSlotCount; ++slot) {
    if (item && m_equipment[slot] == item) {
      m_equipment[slot] = nullptr;
      break;
    }
  }
  ApplyEquipmentEffects();
}

// Compares instances and not types, so of two swords of the same type only the one in hand counts
// as equipped.
bool CPlayer::IsEquipped(const CItemInstance* item) const {
  if (!item) return false;
  for (int32_t slot = 1; slot <= kEquipmentSlotCount; ++slot) {
    if (m_equipment[slot] == item) return true;
  }
  return false;
}

CItemInstance* CPlayer::GetMainWeapon() const { return m_equipment[kSlotMainHand]; }

CItemInstance* CPlayer::GetSecondaryAttackItem() const {
  // A launcher has its ammunition as the second attack item, and the result is null when that slot
  // is empty. The off hand is not considered in this case.
  if (MainWeaponIsLauncher()) return m_equipment[kSlotAmmunition];
  // A shield shares the off-hand slot with a second weapon, so the category has to be checked
  // before the item counts as an attack.
  if (IsCategory(m_equipment[kSlotOffHand], kItemWeapon)) return m_equipment[kSlotOffHand];
  return nullptr;
}

bool CPlayer::CanEquipByAlignment(const CItemInstance* item) const {
  if (!item || !item->m_type) return false;
  const CItemType* type = item->m_type;
  if (type->m_category < kItemWeapon || type->m_category > kItemAccessory) return false;
  switch (type->m_alignment) {
    case 0:
      return true;
    case 1:
      // A fame of exactly 0 falls on this side: it passes alignment 1 and fails alignment 2.
      return m_fame >= 0;
    case 2:
      return m_fame < 0;
    default:
      return false;
  }
}

bool CPlayer::CanUseItem(const CItemInstance* item) {
  if (!item || !item->m_type) return false;
  // The undead race is refused items that cast healing, and every other race those that cast the
  // undead spell.
  if (m_race == kUndeadRace) return !item->m_type->CastsHealSpell(item);
  return !item->m_type->CastsUndeadSpell(item);
}

// CanUseItem has to come first, because it also rejects null before the value is read.
bool CPlayer::CanUseChargedItem(const CItemInstance* item) { return CanUseItem(item) && item->m_value != 0; }

int32_t CPlayer::IsWearWield(const char* /*itemTypeName*/) {
  AfxMessageBox("IsWearwield", MB_OK);
  return 0;
}

// ---- Wear ----

namespace {

// Lowers the condition; a broken item comes off with the message of the format.
void WearDown(CPlayer& player, CItemInstance* item, int32_t amount, const char* format) {
  if (!item || !item->m_type) return;
  item->m_type->ReduceCondition(item, amount);
  if (!item->m_type->IsBroken(item)) return;
  // Breaking clears the slot only. The item stays in the pack, so its name can still be read for
  // the message.
  player.UnequipItem(item);
  CStr name;
  item->m_type->GetDisplayName(item, &name, 0);
  player.m_messageText.Format(format, name.GetText());
  player.QueueViewMessage(player.m_messageText.GetText(), nullptr);
}

}  // namespace

void CPlayer::DamageItem(CItemInstance* item, int32_t amount) { WearDown(*this, item, amount, "Your %s broke!"); }

void CPlayer::WearWeapon(CItemInstance* item, int32_t amount) { WearDown(*this, item, amount, "Your %s broke!."); }

void CPlayer::WearSlot11Item() {
  CItemInstance* boots = m_equipment[kSlotBoots];
  if (!boots || !m_game || !m_game->m_random) return;
  // Heavier loads can wear the boots faster: a pack weight of 60000 gives Next(3) + 1, a loss of 1
  // to 3.
  DamageItem(boots, m_game->m_random->Next(GetInventoryWeight() / 20000) + 1);
}

void CPlayer::WearArmorOnHit(int32_t damage, int32_t direction, int32_t* shieldHit) {
  // Cleared before any return, so the caller gets a defined answer even when nothing is worn or
  // there is no game.
  if (shieldHit) *shieldHit = 0;
  if (!m_game || !m_game->m_random) return;
  CRandom* random = m_game->m_random;
  CItemInstance* shield = m_equipment[kSlotOffHand];
  // A paralysed player cannot block, and a weapon in the off hand is no shield. Clearing the
  // pointer also keeps it out of the random choice at the end.
  if (m_paralysisStatus != 0 || IsCategory(shield, kItemWeapon)) shield = nullptr;
  CItemInstance* armour = m_equipment[kSlotArmor];
  CItemInstance* target = nullptr;

  if (direction == -1) {
    CItemInstance* boots = m_equipment[kSlotBoots];
    if (boots && random->Next(100) > 50) target = boots;
  } else {
    // Turns the direction round to the opposite side. The second modulo keeps negative input in 0
    // to 3: for -5, (-3) % 4 is -3, then -3 + 4 is 1.
    int32_t side = ((direction + 2) % 4 + 4) % 4;
    int32_t heading = m_game->m_gameView ? m_game->m_gameView->GetHeading() : 0;
    // A heading in degrees divided by 90 gives a quarter from 0 to 3, so this holds when the
    // player faces the blow. Direction 2 becomes side 0 and matches headings 0 to 89.
    if (side == heading / 90) {
      CItemInstance* helm = m_equipment[kSlotHelm];
      // The rolls follow one another, each made only if the one before failed. The shield takes
      // the blow in 49 of 100 cases, then body armour in 29 of 100 and the helm in 9 of 100.
      if (shield && random->Next(100) > 50) {
        if (shieldHit) *shieldHit = 1;
        target = shield;
      } else if (armour && random->Next(100) > 70) {
        target = armour;
      } else if (helm && random->Next(100) > 90) {
        target = helm;
      }
    } else if (armour && random->Next(100) > 50) {
      target = armour;
    }
  }

  if (!target) {
    // One place more than the hit slots, for the shield. It is added separately because the off
    // hand is not among those slots.
    CItemInstance* worn[sizeof kHitSlots / sizeof kHitSlots[0] + 1];
    int32_t count = 0;
    for (int32_t slot : kHitSlots) {
      if (m_equipment[slot]) worn[count++] = m_equipment[slot];
    }
    if (shield) worn[count++] = shield;
    // Each worn piece is equally likely. With nothing worn there is no target and the hit wears
    // nothing down.
    if (count) target = worn[random->Next(count)];
  }
  // The whole damage falls on a single item, which comes off if this breaks it.
  if (target) DamageItem(target, damage);
}
