#pragma once

#include <cstdint>

#include "core/NamedObject.h"
#include "core/PointerList.h"
#include "core/Str.h"
#include "world/AbilityList.h"
#include "world/PlayerServices.h"
#include "world/SpellList.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/SavedGamePart.h"

class CByteStream;
class CGame;
class CInspector;
class CItemType;
class CMap;
class CSavedGameServices;
class CScriptValue;
class CWorld;

// A quest the player received: the name of its catalogue record and its state.
class CPlayerQuest : public CNamedObject {
 public:
  enum : uint8_t { kActive = 0, kSolved = 1, kFailed = 2 };

  CPlayerQuest() : m_status(kActive) {}

  uint8_t m_status;
};

// One mark and recall slot; an empty slot has no world short name and the world name "-".
class CMarkedPosition {
 public:
  CMarkedPosition();
  ~CMarkedPosition();
  CMarkedPosition(const CMarkedPosition&) = delete;
  CMarkedPosition& operator=(const CMarkedPosition&) = delete;

  CStr m_worldShortName;
  CStr m_worldName;
  CStr m_mapName;
  CStr m_mapTitle;
  uint8_t m_x;
  uint8_t m_y;
  uint8_t m_direction;  // the heading divided by 90
};

// One entry of an effect list of the player.
class CPlayerEffect {
 public:
  // Source kinds.
  enum : uint8_t {
    kSourceEquipment = 1,
    kSourceItem = 2,
    kSourceSpell = 3,
    kSourceDisease = 4,
    kSourceAbility = 5,
    kSourceNone = 6,
  };

  CPlayerEffect();
  ~CPlayerEffect();
  CPlayerEffect(const CPlayerEffect&) = delete;
  CPlayerEffect& operator=(const CPlayerEffect&) = delete;

  // The saved-game form; the source goes through the saved game's name tables.
  void Write(CByteStream* stream, CSavedGameServices* tables) const;
  // False when the source of a kind-2 or kind-3 entry is unknown (the entry is then to be
  // dropped) or the stream ran past its record.
  bool Read(CByteStream* stream, CSavedGameServices* tables);

  char* m_name;  // owned, may be null
  void* m_source;  // not owned
  int16_t m_value;
  uint8_t m_duration;  // minutes left; 0 lasts until removed
  uint8_t m_list;
  uint8_t m_sourceKind;
  uint8_t m_parameter;
};

// Lists that hold records owned elsewhere (catalogue spells, abilities, diseases).
struct CPlayerNoDelete {
  template <class T>
  void operator()(T*) const {}
};

// The player character: a script target with identity, statistics, possessions,
// knowledge, standing and effects. Catalogues, conditions and map objects reach it
// through CPlayerServices; the saved game reads and writes it as record 3003.
class CPlayer : public CPlacedObject, public CPlayerServices, public CSavedGamePart {
 public:
  static constexpr int32_t kLevelCount = 100;  // levelXp[0..99]
  static constexpr int32_t kMaxLevel = 99;
  static constexpr int32_t kAttributeSlots = 6;  // 1 to 5 used
  static constexpr int32_t kSkillSlots = 21;  // 1 to 20 used
  static constexpr int32_t kSkillOrderCount = 20;
  static constexpr int32_t kPrimarySkillCount = 6;
  static constexpr int32_t kSpellSchoolCount = 8;
  static constexpr int32_t kEquipmentSlotCount = 13;
  static constexpr int32_t kEffectListCount = 25;
  static constexpr int32_t kEffectTypeSlots = 59;
  static constexpr uint32_t kMaxGold = 1000000000;
  static constexpr int32_t kRecordId = 3003;
  static constexpr int32_t kRecordVersion = 121;

  // Equipment slots.
  enum : int32_t {
    kSlotHelm = 1,
    kSlotCloak = 2,
    kSlotAmulet = 3,
    kSlotArmor = 4,
    kSlotMainHand = 5,
    kSlotOffHand = 6,
    kSlotBelt = 7,
    kSlotRing = 8,
    kSlotSecondRing = 9,
    kSlotPants = 10,
    kSlotBoots = 11,
    kSlotAmmunition = 12,
    kSlotGauntlets = 13,
  };

  // Effect lists.
  enum : int32_t {
    kListFortifySkill = 1,
    kListFortifyAttribute = 2,
    kListFortifyHp = 3,
    kListFortifyUnholy = 4,
    kListFortifyMana = 5,
    kListFortifyAc = 6,
    kListResistPoison = 7,
    kListResistParalysis = 8,
    kListResistDisease = 9,
    kListFeather = 10,
    kListResistMagic = 11,
    kListResistDiseases = 12,
    kListResistSpell = 13,
    kListFortifySpell = 14,
    kListFortifyMagic = 15,
    kListFortifyMelee = 16,
    kListMagicImmunity = 17,
    kListDetectSecrets = 18,
    kListAlcoholic = 19,
    kListFortifyOutfit = 20,
    kListParalysis = 21,
    kListCurse = 22,
    kListPoison = 23,
    kListDamage = 24,
  };

  CPlayer();
  ~CPlayer() override;
  CPlayer(const CPlayer&) = delete;
  CPlayer& operator=(const CPlayer&) = delete;

  // ---- Record, effects (PlayerEffects.cpp, PlayerRecord.cpp) ----

  // Keeps the game context and makes the player a script target (flags 17).
  void Init(CGame* game);
  void BuildLevelTable();
  // The experience that ends a level: levelXp[level + 1], and 0xFFFFFFFF at the last level.
  uint32_t GetNextLevelXp(int32_t level) const;
  // Back to the construction state, keeping the game context and the flags Init set.
  void Reset();
  // Record 3003 of a saved game. Write is false when the stream overflowed; Read is false
  // for a damaged record, and the player is then in its construction state.
  bool Write(CByteStream* stream, int32_t version, CSavedGameServices* tables);
  bool Read(CByteStream* stream, int32_t version, CSavedGameServices* tables);
  bool WriteState(CByteStream* stream, int32_t version, CSavedGameServices* tables) override;
  bool ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables) override;

  // The first entry of the list with this source and parameter and an equal name (two
  // missing names are equal); null for a list outside 0 to 24.
  CPlayerEffect* FindEffect(int32_t list, const void* source, uint8_t parameter, const char* name) const;
  void AddTimedEffect(int32_t sourceKind, void* source, int32_t value, int32_t duration, int32_t type,
                      uint8_t parameter, const char* targetName) override;
  // The list's total by its summing rule; found may be null.
  int32_t GetEffectSum(int32_t list, int32_t parameter, const char* name, int32_t* found) const;
  void RemoveEffectsOfKind(int32_t sourceKind);
  void RemoveTimedEffects(int32_t type);
  void ExpireTimedEffects(int32_t minutes);
  void ApplyEquipmentEffects();
  void ReapplyDiseaseEffects();
  void ReapplyAbilityEffects();
  // The list of an effect type; 0 outside 0 to 58.
  int32_t GetEffectListOfType(int32_t type) const;
  // Keeps the three status values in step with the Paralysis, Curse and Poison lists.
  void UpdateStatusValues();

  // ---- Script commands (PlayerCommands.cpp) ----

  // A script command addressed to the player; a result is a new value in *result that
  // the caller owns. Always 0.
  int32_t ExecuteCommand(int32_t id, const CScriptValue& argument1, const CScriptValue& argument2,
                         const CScriptValue& argument3, CScriptValue** result);

  // ---- Messages and the inspector, shared by every rule ----

  // Shows messageText as a player message through the script runner.
  void ShowMessageText();
  // Queues a game view message with one Ok button; sound may be null.
  void QueueViewMessage(const char* text, const char* sound);
  // Calls the open inspector's update, when one is open.
  void NotifyInspector(void (CInspector::*update)());

  // ---- Statistics (PlayerStats.cpp) ----

  // The skill the race cannot have: 8 for race 1, else 12.
  int32_t GetExcludedSkill() const;
  // Sum of (value - 100) over the Alcoholic list.
  int32_t GetDrinkSum() const;
  // The drink modifier of an attribute for the current drink sum.
  int32_t GetDrinkModifier(int32_t attribute) const;
  // 0 outside 1 to 5; else at least 1. modified and base may be null.
  int32_t GetAttributeTotal(int32_t attribute, int32_t* modified, int32_t* base, int32_t withDrink) const;
  int32_t GetAttributeValue(int32_t attribute) override;
  int32_t GetAttributeTotalByName(const char* name);
  int32_t RaiseAttribute(int32_t attribute);
  void ChangeAttribute(int32_t attribute, int32_t delta, int32_t report);
  void ChangeAttributeByName(const char* name, int32_t delta, int32_t report);
  uint16_t GetRawAttribute(int32_t attribute) override;

  int32_t GetSkillTotal(int32_t skill) override;
  int32_t GetSkillTotalEx(int32_t skill, int32_t* modified, int32_t* base) const;
  int32_t GetSkillTotalByName(const char* name);
  // The name of the listed skill (comma-separated) with the highest total; empty when
  // none of the names is a skill.
  void GetHighestSkillName(const char* list, CStr* result);
  int32_t RaiseSkill(int32_t skill);
  void ChangeSkill(int32_t skill, int32_t delta, int32_t report);
  void ChangeSkillByName(const char* name, int32_t delta, int32_t report);
  void CountSkillUse(int32_t skill);
  void CountWeaponSkillUse();
  bool CanTrainSkill(int32_t skill) override;
  // The main-hand weapon is a bow or crossbow (kinds 9, 10 and 12), which shoots slot 12.
  bool MainWeaponIsLauncher() const;

  int32_t GetMaxHp() const;
  int32_t GetMaxHpEx(int32_t* modified) const;
  int32_t GetMaxMana() const;
  int32_t GetMaxManaEx(int32_t* modified) const;
  int32_t GetHpPercent() override;
  void SetHp(int32_t value, int32_t report);
  void SetMana(int32_t value, int32_t report);
  void ChangeHpReported(int32_t delta, int32_t report, int32_t beyondMaximum);
  void ChangeMana(int32_t delta, int32_t report, int32_t beyondMaximum);
  void RestoreFullHp(int32_t report);
  void RestoreFullMana(int32_t report);
  // Damage above 0 hurts, 0 or below heals; the game view shows the hit.
  void ChangeHp(int32_t damage, int32_t direction) override;

  int32_t GetLevel() override;
  int32_t HasSavedXp() override;
  void AddXp(int32_t amount, int32_t report);
  void LoseXp(int32_t amount, int32_t report, int32_t restorable);
  // The command restoresavedxp.
  void RestoreSavedXp();
  void CheckLevel();
  // Raises up to three most used trainable skills; their indexes, 0 for an empty rank.
  void PickLevelUpSkills(int32_t picked[3]);

  int32_t GetMagicResistance(int32_t* modified, int32_t* base) const;
  int32_t GetMagicResistance() const;
  int32_t GetPoisonResistance(int32_t* modified, int32_t* base) const;
  int32_t GetPoisonResistanceValue() const;
  int32_t GetParalysisResistance(int32_t* modified, int32_t* base) const;
  int32_t GetParalysisResistanceValue() const;
  int32_t GetDiseaseResistance(int32_t* modified, int32_t* base) const;
  int32_t GetDiseaseResistance() const;
  int32_t GetResistanceToDisease(const char* diseaseName, int32_t* modified, int32_t* base) const;
  int32_t GetResistanceToDiseaseValue(const char* diseaseName) const;
  // Hundredths.
  int32_t GetCarryCapacity() const;

  // ---- Possessions and equipment (PlayerPossessions.cpp) ----

  uint32_t GetGold() const;
  int32_t HasGold(int32_t amount) override;
  void AddGold(int32_t amount, int32_t report, int32_t found) override;
  void RemoveGold(int32_t amount, int32_t report);
  int32_t AdjustPrice(int32_t price, int32_t buying) const;

  CItemInstance* AddItemsOfType(CItemType* type, int32_t n);
  // The services' form returns nothing; ReceiveItems gives the last instance made.
  void ReceiveItemsByName(const char* itemTypeName, int32_t n, int32_t report) override;
  CItemInstance* ReceiveItems(const char* itemTypeName, int32_t n, int32_t report);
  void RemoveItemsByName(const char* itemTypeName, int32_t n, int32_t report) override;
  int32_t CountItemByName(const char* itemTypeName) override;
  void TakeItem(CItemInstance* item);
  void DeleteItems(const CItemType* type, int32_t n);
  void DropEquippedItem(CItemInstance* item);
  void DeleteIfUsedUp(CItemInstance* item);
  CItemInstance* GetInventoryItem(int32_t index) const;
  int32_t GetInventoryWeight() const;
  void DropLoot(CInventory* drops);
  void PreloadItemPictures();
  bool HasCampingItems() const;
  void ConsumeCampingItems();
  bool HasItemClass11Kind2() override;
  bool HasEnchantableItem() const;
  bool KnowsItemName(const char* name) override;
  void LearnName(const char* name);
  void DescribeItems(const CItemType* type, int32_t n, CStr* text) override;

  void EquipItem(CItemInstance* item, int32_t second);
  void UnequipItem(CItemInstance* item);
  bool IsEquipped(const CItemInstance* item) const;
  CItemInstance* GetMainWeapon() const;
  CItemInstance* GetSecondaryAttackItem() const;
  bool CanEquipByAlignment(const CItemInstance* item) const;
  bool CanUseItem(const CItemInstance* item) override;
  bool CanUseChargedItem(const CItemInstance* item) override;
  int32_t IsWearWield(const char* itemTypeName) override;

  void DamageItem(CItemInstance* item, int32_t amount);
  void WearWeapon(CItemInstance* item, int32_t amount);
  void WearSlot11Item();
  void WearArmorOnHit(int32_t damage, int32_t direction, int32_t* shieldHit);

  // ---- Knowledge and standing (PlayerKnowledge.cpp) ----

  void LearnSpell(const char* spellName, int32_t report) override;
  void ForgetSpell(const char* spellName, int32_t report);
  bool KnowsSpell(const char* spellName) override;
  bool KnowsSpellRecord(const CSpell* spell) const;
  bool CanLearnSpell(const char* spellName);
  bool CanUseSpellOfSchool(const CSpell* spell) override;
  bool KnowsAnySpell() const;

  void AddQuest(const char* questName, int32_t report);
  // The commands solvequest and failquest.
  void SolveQuest(const char* questName, int32_t report);
  void FailQuest(const char* questName, int32_t report);
  int32_t HasQuest(const char* questName) override;
  int32_t IsQuestSolved(const char* questName) override;
  int32_t IsQuestFailed(const char* questName) override;
  void RemoveQuest(const char* questName, int32_t report);

  void AddFame(int32_t delta, int32_t report);
  int16_t GetFame() override;
  const char* GetFameTitle() const;
  int32_t IsGood() override;
  int32_t IsEvil() override;
  void AddCrime(int32_t delta, int32_t report) override;
  void ClearCrime(int32_t report);
  int32_t GetCrime() override;
  int32_t CanPayCrimeGold() override;
  int32_t GetOutfit() override;
  const char* GetOutfitName() const;
  uint8_t GetArmorClass() override;
  // Leaves both out-arguments untouched.
  int32_t GetAc(int32_t* modified, int32_t* base) const;

  const char* GetRaceName() const;
  const char* GetRaceId() const;
  int32_t GetRace() override;
  int32_t IsUndead() override;
  int32_t IsRace(int32_t race) override;
  int32_t IsMale() override;

  void GainAbility(const char* name, int32_t report);
  void LoseAbility(const char* name, int32_t report);
  int32_t HasAbility(const char* name) override;
  void Infect(const char* name, int32_t report);
  void Cure(const char* name, int32_t report);
  int32_t HasDisease(const char* name) override;
  // The first disease's title, or an empty text.
  const char* GetDiseaseName() const;
  bool HasDiseaseEffect25() const;

  int32_t IsPoisoned() override;
  int32_t IsParalyzed() override;
  int32_t IsCursed() override;
  bool HasMagicImmunity() const;
  int32_t GetResistanceSum() const;

  void EnsureMarkSlots();
  // Null outside the slots.
  CMarkedPosition* GetMark(int32_t index) const;
  void SetMark(int32_t index, const CWorld* world, const CMap* map, int32_t x, int32_t y, int32_t direction);
  bool HasAnyMark() const;

  // ---- Members, in the engine's order ----

  // The player's name (macro %PCName%); the placed-object base keeps its own name.
  CStr m_playerName;
  CStr m_faceName;
  uint8_t m_isMale;
  uint16_t m_hp;
  uint16_t m_mana;
  uint8_t m_level;
  uint32_t m_xp;
  // The highest experience held before a loss.
  uint32_t m_peakXp;
  uint32_t m_restorableXp;
  uint32_t m_nextLevelXp;
  // levelXp[k]: the experience needed to reach level k.
  uint32_t m_levelXp[kLevelCount];
  uint8_t m_permanentPotions;
  uint32_t m_gold;
  uint16_t m_attributes[kAttributeSlots];
  uint16_t m_freeAttributePoints;
  uint16_t m_attributeRaises[kAttributeSlots];
  uint8_t m_skillOrder[kSkillOrderCount];
  uint16_t m_freeSkillPoints;
  uint16_t m_skillRaises[kSkillSlots];
  uint16_t m_skills[kSkillSlots];  // 0 to 32767
  uint16_t m_skillUses[kSkillSlots];
  // Known spells by school byte; schools 1 to 7 are saved.
  TPointerList<CSpell, CPlayerNoDelete> m_spells[kSpellSchoolCount];
  TPointerList<CPlayerQuest> m_quests;
  CInventory m_inventory;
  // Slots 1 to 13; entry 0 is not used.
  CItemInstance* m_equipment[kEquipmentSlotCount + 1];
  TPointerList<CAbility, CPlayerNoDelete> m_abilities;
  TPointerList<CDisease, CPlayerNoDelete> m_diseases;
  CTextPointerList m_knownNames;
  int16_t m_fame;  // -100 to 100
  uint32_t m_crime;  // 0 to 1000
  int8_t m_outfit;
  int8_t m_armorClass;
  int32_t m_race;  // 1 to 5; 1 is the undead race
  int32_t m_paralysisStatus;
  int32_t m_curseStatus;
  int32_t m_poisonStatus;
  TPointerList<CMarkedPosition> m_marks;
  CGame* m_game;
  // Every player message is formatted here before it is shown.
  CStr m_messageText;
  TPointerList<CPlayerEffect> m_effects[kEffectListCount];
  int32_t m_effectListOfType[kEffectTypeSlots];
  const char* m_effectListNames[kEffectListCount];

 private:
  // The record's identity, numbers, attributes and skills, in the stream's direction.
  void SerializeStatistics(CByteStream* stream, int32_t version);
  // The record's fields after a reset; false when the record is damaged.
  bool ReadFields(CByteStream* stream, int32_t version, CSavedGameServices* tables);
  // The pack, putting back into each slot the item read at its kept position.
  bool ReadInventory(CByteStream* stream, int32_t version, CSavedGameServices* tables,
                     int32_t equipped[kEquipmentSlotCount + 1]);
};
