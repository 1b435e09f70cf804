/*
 * Turns an item type and an optional instance into numbers, names and description texts. The
 * tables at the top map categories, subtypes and device profiles to effect contexts and wordings,
 * and the small helpers below them do the scaling and lookups that the CItemType members share.
 * The instance's m_value has no fixed meaning: it is a condition for types that wear, a number of
 * units for counted weapons and a number of charges for wands, so IsCountedWeapon, IsWearing and
 * IsWand decide how it is read. Effects come from the instance's own list first and from the
 * type's otherwise. Describe draws on nearly all of this and appends its lines to the caller's
 * text.
 */
#include <algorithm>

#include "core/Random.h"
#include "core/Str.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/PlayerServices.h"
#include "world/SpellList.h"

namespace {

// Skills and attributes the rules read.
enum : int32_t {
  // GetDamageRange looks skills up by these ids and GetSkills hands the same ids out, so they must
  // agree with the player's skill numbering.
  kSkillLightWeapon = 2,
  kSkillHeavyWeapon = 3,
  kSkillDualWield = 4,
  kSkillLightArmour = 5,
  kSkillHeavyArmour = 6,
  kSkillAccuracy = 7,
  // The second attribute weighs more for light weapons, the first for heavy ones; see
  // GetDamageRange.
  kAttributeFirst = 1,
  kAttributeSecond = 2,
};

constexpr int32_t kSchoolHeal = 1;
constexpr int32_t kSchoolUndead = 5;

// Weapon and magic subtypes the rules single out.
enum : uint8_t {
  // GetDamageRange tests 8 to 13 as one range, so a subtype numbered inside it counts as ranged.
  kWeaponThrowing = 8,
  kWeaponShortBow = 9,
  kWeaponLongBow = 10,
  kWeaponQuiver = 11,
  kWeaponCrossbow = 12,
  kWeaponBoltQuiver = 13,
  kBookBook = 1,
  kMagicScroll = 1,
  kMagicSpellbook = 2,
  kMagicBlankScroll = 3,
  kMagicWand = 4,
  kMagicEmptyWand = 5,
  kKeyLockpick = 2,
};

// Effect contexts by category; weapons and magic items choose by subtype.
const uint8_t kCategoryContexts[kItemCategoryCount] = {0, 3, 2, 2, 4, 13, 0, 7, 6, 0, 0, 0, 0, 0, 0, 0, 0};
// Indexed by subtype. GetEffectContext compares the subtype with sizeof, which equals the number
// of entries only while the elements are single bytes.
const uint8_t kWeaponContexts[] = {3, 3, 3, 3, 3, 3, 3, 14, 15, 16, 16, 15, 3, 15};
const uint8_t kMagicContexts[] = {0, 11, 12, 11, 10, 10};

// Device profiles 0 to 16 and the wordings they take.
enum : uint8_t {
  kSmallScreen = 0x01,   // ", " between the parts of a description
  kShortLabels = 0x02,   // "Dam:", no line break before the effects
  kCompactOwn = 0x04,    // compact wording of an instance's own effects
  kCompactType = 0x08,   // compact wording of a type's effects
};
// Indexed by device profile. The wordings for own and type effects are separate bits because they
// can differ: profile 16 shortens only an instance's own effects.
const uint8_t kProfileWordings[17] = {
    0,
    0,
    kSmallScreen | kCompactOwn | kCompactType,
    0,
    kCompactOwn | kCompactType,
    kSmallScreen | kShortLabels | kCompactOwn | kCompactType,
    kSmallScreen | kCompactOwn | kCompactType,
    kSmallScreen | kCompactOwn | kCompactType,
    kSmallScreen | kShortLabels | kCompactOwn | kCompactType,
    0,
    0,
    0,
    kSmallScreen | kCompactOwn | kCompactType,
    kSmallScreen | kCompactOwn | kCompactType,
    0,
    0,
    kCompactOwn,
};

// Words by a value below each bound; the last row takes the rest.
struct Band {
  // Exclusive upper bound, so rows must be in rising order. The bound of the last row is never
  // read.
  uint32_t below;
  const char* word;
};
// Percent of the maximum condition: 9 is "broken", 10 is "poor", 99 is "good". The first bound
// matches the limit in IsBroken, so change both together.
const Band kConditionNames[] = {{10, "broken"}, {30, "poor"}, {70, "average"}, {100, "good"}, {0, "perfect"}};
const Band kEnchantabilities[] = {{1, "Unenchantable"},      {100, "Slightly enchantable"},
                                  {200, "Moderately enchantable"}, {300, "May be enchantable"},
                                  {500, "Strongly enchantable"},   {0, "Superiorly enchantable"}};
// Describe looks up ten times the outfit value, so 2 gives 20 and "plain", while 3 gives 30 and
// "regular".
const Band kOutfitWords[] = {{29, "plain"}, {59, "regular"}, {89, "fashionable"}, {0, "swell"}};

// Takes the first row whose bound lies above the value. The loop stops one row early so that the
// last word catches all larger values.
template <size_t N>
const char* BandWord(const Band (&bands)[N], uint32_t value) {
  for (size_t i = 0; i + 1 < N; ++i) {
    if (value < bands[i].below) return bands[i].word;
  }
  return bands[N - 1].word;
}

// The first line of a description by category.
enum class Heading : uint8_t { None, Text, WeaponKind, CategoryName, SubtypeName };
struct HeadingRow {
  Heading kind;
  const char* text;
};
// One row per category in numeric order, as Describe indexes it directly. A None row means the
// description starts without a heading.
const HeadingRow kHeadings[kItemCategoryCount] = {
    {Heading::None, nullptr},
    {Heading::WeaponKind, nullptr},
    {Heading::CategoryName, nullptr},
    {Heading::CategoryName, nullptr},
    {Heading::None, nullptr},
    {Heading::None, nullptr},
    {Heading::None, nullptr},
    {Heading::Text, "Alchemy ingredient"},
    {Heading::None, nullptr},
    {Heading::None, nullptr},
    {Heading::None, nullptr},
    {Heading::None, nullptr},
    {Heading::None, nullptr},
    {Heading::SubtypeName, nullptr},
    {Heading::Text, "Comestible"},
    {Heading::None, nullptr},
    {Heading::SubtypeName, nullptr},
};

// Display names. Formats with the type's name are appended to the text; the plain
// name and the forms with a spell's name replace it.
enum class NameForm : uint8_t { Plain, Append, Spell, Nothing };
struct NameRule {
  uint8_t category;
  // Signed and wider than the type's subtype byte, so that -1 cannot collide with a real subtype.
  int16_t subtype;  // -1 any
  NameForm form;
  const char* format;
  // Short form: null takes the plain name (for Append) or the same format.
  const char* shortFormat;
  // Used by Spell rows when the instance has its own effects but no spell is found for the first
  // one. Spell rows need all four texts, because GetDisplayName passes them on without a null
  // test.
  const char* unknown;
  const char* shortUnknown;
};
// The first match wins, so the magic row for any subtype must stay below the specific magic rows.
// It catches the remaining magic subtypes, which get no name text.
const NameRule kNameRules[] = {
    {kItemBook, kBookBook, NameForm::Append, "'%s' book", "'%s' book", nullptr, nullptr},
    {kItemPotion, -1, NameForm::Append, "%s potion", "%s potion", nullptr, nullptr},
    {kItemMagic, kMagicScroll, NameForm::Append, "Scroll of %s", nullptr, nullptr, nullptr},
    {kItemMagic, kMagicSpellbook, NameForm::Append, "Spellbook of %s", "Spellbook of %s", nullptr, nullptr},
    {kItemMagic, kMagicBlankScroll, NameForm::Spell, "Scroll of %s", "%s", "Scroll of Unknown", "Unknown"},
    {kItemMagic, kMagicWand, NameForm::Append, "Wand of %s", nullptr, nullptr, nullptr},
    {kItemMagic, kMagicEmptyWand, NameForm::Spell, "Wand of %s", "%s", "Wand of Unknown", "Unknown"},
    {kItemMagic, -1, NameForm::Nothing, nullptr, nullptr, nullptr, nullptr},
    {kItemGem, -1, NameForm::Append, "%s gem", "%s gem", nullptr, nullptr},
    {kItemCard, -1, NameForm::Append, "'%s' card", "'%s' card", nullptr, nullptr},
};
const NameRule kPlainName = {0, -1, NameForm::Plain, nullptr, nullptr, nullptr, nullptr};

const NameRule& FindNameRule(uint8_t category, uint8_t subtype) {
  for (const NameRule& rule : kNameRules) {
    if (rule.category == category && (rule.subtype < 0 || rule.subtype == subtype)) return rule;
  }
  return kPlainName;
}

// Type and spell texts may be null, and a null must not reach a %s format.
const char* Safe(const char* text) { return text ? text : ""; }

// Never returns null: without a game or player services, callers get one shared default object and
// need no test of their own.
CPlayerServices* Player(CGame* game) {
  static CPlayerServices none;
  CPlayerServices* player = game ? game->GetPlayerServices() : nullptr;
  return player ? player : &none;
}

// Without a game, or with a profile outside 0 to 16, no bit is set and the long wording applies.
uint8_t Wordings(const CGame* game) {
  int32_t profile = game ? game->m_deviceProfile : 0;
  return profile >= 0 && profile <= 16 ? kProfileWordings[profile] : 0;
}

// A value at condition k of maximum m. An item without a maximum condition cannot
// wear, so it counts as whole.
uint32_t ScaleByCondition(uint32_t base, uint32_t k, uint32_t m, bool outfit) {
  // Also guards the divisions below against zero.
  if (m == 0) return base;
  // Multiplies in 64 bits before dividing, which keeps precision and avoids overflow.
  uint64_t a = static_cast<uint64_t>(k) * base / m;
  uint32_t tenths = static_cast<uint32_t>(static_cast<uint64_t>(k) * 1000 / m / 100);
  // From half condition on, the result is raised by one and then capped at the base. With base 10
  // and maximum 100, condition 49 gives 4, 50 gives 5 + 1 = 6, and 100 gives 11, capped to 10. The
  // two tests differ only from ten tenths on, where the cap yields the base either way.
  if (outfit ? tenths % 10 >= 5 : tenths >= 5) ++a;
  return static_cast<uint32_t>(std::min<uint64_t>(a, base));
}

// Skill 33 leaves the range as it is, lower skill shrinks it in proportion down to 0 at skill 0,
// and higher skill adds to it, doubling at 99. A value of 10 becomes 15 at skill 66: 10 + 33 * 10
// / 66.
void ScaleBySkill(int32_t* lo, int32_t* hi, int32_t s) {
  if (s < 33) {
    *lo = *lo * s / 33;
    *hi = *hi * s / 33;
  } else {
    *lo = *lo + (s - 33) * *lo / 66;
    *hi = *hi + (s - 33) * *hi / 66;
  }
}

// The spell is looked up by the target name of the first effect; later effects are ignored.
// Callers must expect null.
const CSpell* FirstEffectSpell(CGame* game, const CEffectList* effects) {
  if (!game || !effects || effects->GetCount() == 0) return nullptr;
  return game->m_spellList.FindSpell(effects->GetEffect(0)->m_targetName);
}

// Must be true before GetEffect(0) is used, since a list can exist and be empty.
bool HasEffectsIn(const CEffectList* effects) { return effects && effects->GetCount() > 0; }

}  // namespace

// The instance's list replaces the type's rather than adding to it. Even an empty own list hides
// the type's effects.
const CEffectList* CItemType::GetEffects(const CItemInstance* item) const {
  return item && item->m_effects ? item->m_effects : m_effects;
}

// These types keep a number of units in m_value. Damage, price, wear and creation therefore must
// not treat that number as a condition.
bool CItemType::IsCountedWeapon() const {
  return m_category == kItemWeapon &&
         (m_subtype == kWeaponThrowing || m_subtype == kWeaponQuiver || m_subtype == kWeaponBoltQuiver);
}

// Tells whether m_value is a condition. GetValue, CreateItem and Describe rely on it, so a type
// added here is also priced by its condition and shows a condition line.
bool CItemType::IsWearing() const {
  switch (m_category) {
    case kItemWeapon:
      return !IsCountedWeapon();
    case kItemHeavyArmour:
    case kItemLightArmour:
    case kItemAlchemy:
    case kItemRepair:
      return true;
    case kItemKey:
      return m_subtype == kKeyLockpick;
    default:
      return false;
  }
}

// Includes empty wands, so one that has been given effects is priced by its charges too.
bool CItemType::IsWand() const {
  return m_category == kItemMagic && (m_subtype == kMagicWand || m_subtype == kMagicEmptyWand);
}

// Weapons and magic items are settled by subtype before the category table is read, so their
// entries there have no influence. A weapon subtype beyond its table gets 3, a magic one 0.
int32_t CItemType::GetEffectContext() const {
  if (m_category >= kItemCategoryCount) return 0;
  if (m_category == kItemWeapon) return m_subtype < sizeof kWeaponContexts ? kWeaponContexts[m_subtype] : 3;
  if (m_category == kItemMagic) return m_subtype < sizeof kMagicContexts ? kMagicContexts[m_subtype] : 0;
  return kCategoryContexts[m_category];
}

uint32_t CItemType::GetValue(const CItemInstance* item) const {
  uint32_t v = m_value;
  // Without an instance the price is that of a whole item with the type's own effects.
  if (!item) return m_effects ? v + static_cast<uint32_t>(m_effects->m_value) : v;
  // Only the base value falls with condition, not what effects add: a base of 200 at condition 50
  // of 100 counts as 100.
  if (IsWearing() && m_maxCondition) {
    v = static_cast<uint32_t>(static_cast<uint64_t>(v) * item->m_value / m_maxCondition);
  }
  const CEffectList* effects = GetEffects(item);
  // An item without effects is worth more the more enchantment it can still take.
  if (!effects) return v + m_enchantCapacity;
  // For a wand the effect value depends on the charges left in m_value.
  if (IsWand()) return v + static_cast<uint32_t>(effects->GetChargeValue(m_game, item->m_value));
  return v + static_cast<uint32_t>(effects->m_value);
}

const char* CItemType::GetConditionName(uint32_t condition) const {
  // 100 falls to the last row, so a type without a maximum condition reads as "perfect".
  if (m_maxCondition == 0) return BandWord(kConditionNames, 100);
  return BandWord(kConditionNames, static_cast<uint32_t>(static_cast<uint64_t>(condition) * 100 / m_maxCondition));
}

// The same limit of 10 percent as the "broken" band. A type without a maximum condition never
// counts as broken.
bool CItemType::IsBroken(const CItemInstance* item) const {
  return item && m_maxCondition && static_cast<uint32_t>(item->m_value) * 100 / m_maxCondition < 10;
}

bool CItemType::IsUndamaged(const CItemInstance* item) const { return item && item->m_value == m_maxCondition; }

void CItemType::ReduceCondition(CItemInstance* item, int32_t n) const {
  // A negative amount is ignored, so this cannot be used to repair.
  if (!item || n < 0) return;
  // Computed as a signed number and stopped at 0, since the unsigned field would otherwise wrap to
  // a large condition.
  item->m_value = static_cast<uint16_t>(std::max<int32_t>(item->m_value - n, 0));
}

void CItemType::Repair(CItemInstance* item, int32_t n) const {
  if (!item) return;
  // Capped at the maximum first and floored at 0 afterwards, so a negative amount lowers the
  // condition but cannot wrap it.
  int32_t value = std::min<int32_t>(item->m_value + n, m_maxCondition);
  item->m_value = static_cast<uint16_t>(std::max<int32_t>(value, 0));
}

// Overwrites m_value whatever the type, so on a wand or quiver it would replace charges or units.
void CItemType::RepairFully(CItemInstance* item) const {
  if (item) item->m_value = m_maxCondition;
}

uint32_t CItemType::GetMinDamage(uint32_t condition) const {
  // The condition argument is a number of units here, so scaling by it would be meaningless.
  if (IsCountedWeapon()) return m_minDamage;
  return ScaleByCondition(m_minDamage, condition, m_maxCondition, false);
}

uint32_t CItemType::GetMaxDamage(uint32_t condition) const {
  if (IsCountedWeapon()) return m_maxDamage;
  return ScaleByCondition(m_maxDamage, condition, m_maxCondition, false);
}

uint32_t CItemType::GetArmourClass(uint32_t condition) const {
  // Accessories do not wear and CreateItem gives them no condition, so the full value applies.
  // GetOutfit does the same.
  if (m_category == kItemAccessory) return m_armourClass;
  return ScaleByCondition(m_armourClass, condition, m_maxCondition, false);
}

uint32_t CItemType::GetOutfit(uint32_t condition) const {
  if (m_category == kItemAccessory) return m_outfit;
  return ScaleByCondition(m_outfit, condition, m_maxCondition, true);
}

// Applies the steps in a fixed order: condition, accuracy for ranged subtypes, weapon skill,
// attribute bonus, second hand, curse. Each step truncates to whole numbers, so reordering them
// changes results.
void CItemType::GetDamageRange(int32_t* minimum, int32_t* maximum, uint32_t condition, int32_t dual) const {
  CPlayerServices* player = Player(m_game);
  int32_t lo = static_cast<int32_t>(GetMinDamage(condition));
  int32_t hi = static_cast<int32_t>(GetMaxDamage(condition));
  int32_t a = player->GetAttributeValue(kAttributeFirst);
  int32_t b = player->GetAttributeValue(kAttributeSecond);
  bool ranged = m_subtype >= kWeaponThrowing && m_subtype <= kWeaponBoltQuiver;
  if (ranged) ScaleBySkill(&lo, &hi, player->GetSkillTotal(kSkillAccuracy));
  if ((m_flags & kItemFlagLightWeapon) || IsCountedWeapon()) {
    ScaleBySkill(&lo, &hi, player->GetSkillTotal(kSkillLightWeapon));
    // Added after the weapon skill, so low skill does not reduce it. With a = 50 and b = 48, a
    // light weapon gains 3 + 2 = 5 and a heavy one 1 + 3 = 4.
    lo += b / 16 + a / 25;
    hi += b / 16 + a / 25;
  } else {
    ScaleBySkill(&lo, &hi, player->GetSkillTotal(kSkillHeavyWeapon));
    lo += b / 25 + a / 16;
    hi += b / 25 + a / 16;
  }
  // Comes after the bonus, so the second hand scales the attribute part as well.
  if (dual) ScaleBySkill(&lo, &hi, player->GetSkillTotal(kSkillDualWield));
  // A curse halves the spread and leaves the minimum alone: 4 to 10 becomes 4 to 7.
  if (player->IsCursed()) hi = lo + (hi - lo) / 2;
  if (minimum) *minimum = lo;
  if (maximum) *maximum = hi;
}

void CItemType::GetSkills(int32_t* first, int32_t* second) const {
  int32_t one = 0;
  int32_t two = 0;
  if (m_category == kItemWeapon) {
    one = (m_flags & kItemFlagLightWeapon) ? kSkillLightWeapon : kSkillHeavyWeapon;
    // Quivers are left out: they train no accuracy, though GetDamageRange scales their damage by
    // it.
    if (m_subtype == kWeaponThrowing || m_subtype == kWeaponShortBow || m_subtype == kWeaponLongBow ||
        m_subtype == kWeaponCrossbow) {
      two = kSkillAccuracy;
    }
  } else if (m_category == kItemHeavyArmour) {
    one = kSkillHeavyArmour;
  } else if (m_category == kItemLightArmour) {
    one = kSkillLightArmour;
  }
  if (first) *first = one;
  if (second) *second = two;
}

// This and the two spell tests below judge the list chosen by GetEffects, so an instance's own
// effects override the type's.
bool CItemType::HasPermanentAttributeEffect(const CItemInstance* item) const {
  const CEffectList* effects = GetEffects(item);
  return effects && effects->HasPermanentAttribute();
}

bool CItemType::CastsHealSpell(const CItemInstance* item) const {
  const CEffectList* effects = GetEffects(item);
  return effects && effects->HasSpellOfSchool(m_game, kSchoolHeal);
}

bool CItemType::CastsUndeadSpell(const CItemInstance* item) const {
  const CEffectList* effects = GetEffects(item);
  return effects && effects->HasSpellOfSchool(m_game, kSchoolUndead);
}

// Appends to the text, as Describe needs; it does not replace what is there.
void CItemType::GetEnchantability(CStr* out) const { out->Append(BandWord(kEnchantabilities, m_enchantCapacity)); }

CItemInstance* CItemType::CreateItem(int32_t conditionPercent) const {
  CItemInstance* item = new CItemInstance;
  // The instance holds a non-const pointer to its type, and the type must outlive it.
  item->m_type = const_cast<CItemType*>(this);
  if (IsCountedWeapon()) {
    CRandom* random = m_game ? m_game->m_random : nullptr;
    // Counted weapons ignore the percentage and start with at least 10 units, exactly 10 when
    // there is no random source.
    item->m_value = static_cast<uint16_t>(10 + (random ? random->Next(10) : 0));
  } else if (IsWearing() || m_category == kItemKey) {
    // 50 percent of a maximum of 80 gives 40. Keys of every subtype take this path, though only
    // lockpicks wear.
    item->m_value = conditionPercent < 0
                        ? m_maxCondition
                        : static_cast<uint16_t>(static_cast<uint32_t>(conditionPercent) * m_maxCondition / 100);
  } else if (m_category == kItemMagic && m_subtype == kMagicWand) {
    // A new wand's charges come from the base value of the type's first effect; without effects it
    // starts at 0.
    item->m_value = HasEffectsIn(m_effects) ? static_cast<uint16_t>(m_effects->GetEffect(0)->m_baseValue) : 0;
  }
  return item;
}

void CItemType::ResetCharges(CItemInstance* item) const {
  const CEffectList* effects = GetEffects(item);
  // Unlike CreateItem, this prefers the instance's own effects, so an enchanted empty wand refills
  // from its own list. With no effects the charges stay as they are.
  if (item && HasEffectsIn(effects)) item->m_value = static_cast<uint16_t>(effects->GetEffect(0)->m_baseValue);
}

// Whether the text is replaced or extended depends on the name form, so pass an empty text to get
// just the name. For the Nothing form the text is left untouched.
void CItemType::GetDisplayName(const CItemInstance* item, CStr* out, int32_t shortName) const {
  const NameRule& rule = FindNameRule(m_category, m_subtype);
  const char* name = Safe(m_displayName);
  switch (rule.form) {
    case NameForm::Plain:
      out->Assign(name);
      return;
    case NameForm::Nothing:
      return;
    case NameForm::Append: {
      const char* format = shortName ? rule.shortFormat : rule.format;
      if (!format) {
        out->Assign(name);
        return;
      }
      // Put before the format, giving "Homemade %s potion" in both the long and the short form.
      if (m_category == kItemPotion && (m_flags & kItemFlagHomeMade)) out->Append("Homemade ");
      out->AppendFormat(format, name);
      return;
    }
    case NameForm::Spell: {
      // Only the instance's own effects count here. A blank scroll or empty wand without them
      // keeps its plain name.
      const CEffectList* own = item ? item->m_effects : nullptr;
      if (!own) {
        out->Assign(name);
        return;
      }
      const CSpell* spell = FirstEffectSpell(m_game, own);
      if (spell) {
        out->Format(shortName ? rule.shortFormat : rule.format, Safe(spell->m_displayName));
      } else {
        out->Assign(shortName ? rule.shortUnknown : rule.unknown);
      }
      return;
    }
  }
}

// Builds the text from top to bottom and never clears it first. Lines end in "\r", while the parts
// from the effects on put their break in front, so the order of the blocks matters.
void CItemType::Describe(const CItemInstance* item, uint32_t value, CStr* out, int32_t details) const {
  uint32_t v = item ? item->m_value : value;
  uint8_t wordings = Wordings(m_game);
  bool shortLabels = wordings & kShortLabels;
  // On small screens damage or armour class shares a line with the weight that follows.
  const char* separator = (wordings & kSmallScreen) ? ", " : "\r";
  const char* damage = shortLabels ? "Dam: %u-%u" : "Damage: %u-%u";
  bool weapon = m_category == kItemWeapon;
  bool armour = m_category == kItemHeavyArmour || m_category == kItemLightArmour;
  bool magic = m_category == kItemMagic;
  CPlayerServices* player = Player(m_game);

  if (m_category < kItemCategoryCount) {
    const HeadingRow& heading = kHeadings[m_category];
    switch (heading.kind) {
      case Heading::None:
        break;
      case Heading::Text:
        out->AppendFormat("%s\r", heading.text);
        break;
      case Heading::WeaponKind:
        out->AppendFormat("%s\r", (m_flags & kItemFlagLightWeapon) ? "Light weapon" : "Heavy weapon");
        break;
      case Heading::CategoryName:
        out->AppendFormat("%s\r", GetItemCategoryName(m_category));
        break;
      case Heading::SubtypeName:
        out->AppendFormat("%s\r", GetItemSubtypeName(m_category, m_subtype));
        break;
    }
  }

  if (IsCountedWeapon()) {
    out->AppendFormat("Contains %u %s.\r", v, v == 1 ? "unit" : "units");
    // Shows the unscaled damage, because v is the number of units and not a condition.
    out->AppendFormat(damage, static_cast<uint32_t>(m_minDamage), static_cast<uint32_t>(m_maxDamage));
    out->Append(separator);
  } else if (weapon) {
    out->AppendFormat(damage, GetMinDamage(v), GetMaxDamage(v));
    out->Append(separator);
  } else if (armour) {
    out->AppendFormat("AC: %u", GetArmourClass(v));
    out->Append(separator);
  }

  if (m_category != kItemMoney) {
    // Weight is in hundredths and cut to one decimal: 125 is shown as 1.2.
    out->AppendFormat("Weight: %u.%u\r", static_cast<uint32_t>(m_weight / 100),
                      static_cast<uint32_t>(m_weight % 100 / 10));
  }

  bool wearable = m_category >= kItemWeapon && m_category <= kItemAccessory;
  if (wearable && m_alignment == 1) out->Append("Requires good alignment\r");
  if (wearable && m_alignment == 2) out->Append("Requires evil alignment\r");

  if (wearable && !IsCountedWeapon()) {
    // Ten times the outfit value, the scale the bands of kOutfitWords use and the one shown with
    // details.
    uint32_t o = GetOutfit(v) * 10;
    out->Append("Outfit: ");
    out->Append(BandWord(kOutfitWords, o));
    if (details) out->AppendFormat(" (%u)", o);
    out->Append("\r");
  }

  if (IsWearing()) {
    if (details) {
      CStr now;
      CStr most;
      FormatShortNumber(v, &now);
      FormatShortNumber(m_maxCondition, &most);
      out->AppendFormat("Condition: %s/%s\r", Safe(now.GetText()), Safe(most.GetText()));
    } else {
      out->AppendFormat("Condition: %s\r", GetConditionName(v));
    }
  }

  // The long form has no trailing space because the effects block below starts a new line; the
  // short form continues on the same one.
  if (m_category == kItemIngredient) out->Append(shortLabels ? "\rEffects: " : "\rEffects:");

  // Own and type effects are told apart here instead of through GetEffects, because each has its
  // own compact wording bit.
  const CEffectList* own = item ? item->m_effects : nullptr;
  int32_t context = GetEffectContext();
  // Passed for every type, although the number is a count of charges only for wands.
  int32_t charges = static_cast<int32_t>(v);
  if (own) {
    if (!shortLabels) out->Append("\r");
    own->Describe(m_game, context, charges, out, (wordings & kCompactOwn) != 0);
  } else if (m_effects) {
    if (!shortLabels) out->Append("\r");
    // Reached only when the instance has no list of its own, or there is no instance.
    m_effects->Describe(m_game, context, charges, out, (wordings & kCompactType) != 0);
  } else if (wearable || (magic && (m_subtype == kMagicBlankScroll || m_subtype == kMagicEmptyWand))) {
    // Enchantability is shown only while neither the instance nor the type has effects, the same
    // case in which GetValue adds the capacity.
    if (!shortLabels) out->Append("\r");
    GetEnchantability(out);
  }

  const CEffectList* effects = GetEffects(item);
  if (magic && m_subtype == kMagicSpellbook) {
    // Works without an instance too, as the effects then come from the type. If the spell is not
    // found, no remark is added.
    const CSpell* spell = FirstEffectSpell(m_game, effects);
    if (spell) {
      out->Append("\r");
      // Tested before knowledge, so a spell of an unusable school gives this remark even if the
      // player knows it.
      if (!player->CanUseSpellOfSchool(spell)) {
        out->Append("You can't learn this spell.");
      } else if (player->KnowsSpell(spell->GetName())) {
        out->Append("You already know this spell.");
      } else {
        out->Append("You don't know this spell.");
      }
    }
  } else if (magic && item) {
    // The player is asked about a concrete instance, hence the item test above. Blank scrolls and
    // empty wands count only once they carry effects of their own.
    bool scroll = m_subtype == kMagicScroll || (m_subtype == kMagicBlankScroll && own);
    bool wand = m_subtype == kMagicWand || (m_subtype == kMagicEmptyWand && own);
    if (scroll && !player->CanUseItem(item)) out->Append("\rYou can't read this scroll.");
    if (wand && !player->CanUseChargedItem(item)) out->Append("\rYou can't use this wand.");
  }

  if (m_category == kItemBook && m_subtype == kBookBook) {
    // The first effect's parameter is the skill the book trains. 0 means none, and then nothing
    // about the player's skills can bar the reading.
    int32_t skill = HasEffectsIn(effects) ? effects->GetEffect(0)->m_parameter : 0;
    out->Append("\r");
    // Tested first, so a book already read says so even when its skill can no longer be trained.
    if (player->KnowsItemName(GetName())) {
      out->Append("You have already read this book.");
    } else if (skill == 0 || player->CanTrainSkill(skill)) {
      out->Append("You haven't read this book yet.");
    } else {
      out->Append("You can't learn from this book.");
    }
  }
}
