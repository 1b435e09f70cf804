/*
 * Lets world code question and change the player through virtual calls, without knowing the
 * player's real class. CNpc::UpdateLikesPlayer, for example, gathers fame, crime, race and an
 * attribute this way. Each call has a default body, so a player class overrides only what it
 * supports. The calls keep no state here, and answers that belong together must be kept consistent
 * by the overriding class.
 */
#pragma once

#include <cstdint>

class CItemInstance;
class CItemType;
class CSpell;
class CStr;

// What the world's catalogues ask of the player character. The player implements it;
// tests use a recording fake. Every operation does nothing and answers 0 unless a
// player overrides it.
class CPlayerServices {
 public:
  // Virtual, so that deleting a player through this type also runs the destructor of its real
  // class.
  virtual ~CPlayerServices() = default;

  // Source kinds: 1 worn item, 4 disease, 5 ability.
  virtual void AddTimedEffect(int32_t sourceKind, void* source, int32_t value, int32_t duration, int32_t type,
                              uint8_t parameter, const char* targetName) {
    (void)sourceKind, (void)source, (void)value, (void)duration, (void)type, (void)parameter, (void)targetName;
  }
  virtual void LearnSpell(const char* spellName, int32_t announce) { (void)spellName, (void)announce; }
  // The comma operator drops the parameter and yields the 0; the cast only keeps the compiler from
  // reporting an unused parameter.
  virtual int32_t GetSkillTotal(int32_t skill) { return (void)skill, 0; }
  virtual int32_t GetAttributeValue(int32_t attribute) { return (void)attribute, 0; }
  virtual bool CanTrainSkill(int32_t skill) { return (void)skill, false; }
  virtual void AddGold(int32_t amount, int32_t announce, int32_t found) { (void)amount, (void)announce, (void)found; }
  // Whether the player's race may use spells of the spell's school.
  virtual bool CanUseSpellOfSchool(const CSpell* spell) { return (void)spell, true; }
  // Like the spell school question, the two item questions default to true, while the other
  // questions here answer 0 or false. A player that does not override them is refused nothing.
  virtual bool CanUseItem(const CItemInstance* item) { return (void)item, true; }
  virtual bool CanUseChargedItem(const CItemInstance* item) { return (void)item, true; }
  virtual bool KnowsSpell(const char* spellName) { return (void)spellName, false; }
  virtual bool KnowsItemName(const char* name) { return (void)name, false; }
  virtual int32_t CountItemByName(const char* itemTypeName) { return (void)itemTypeName, 0; }
  virtual void RemoveItemsByName(const char* itemTypeName, int32_t n, int32_t say) {
    (void)itemTypeName, (void)n, (void)say;
  }
  virtual void ReceiveItemsByName(const char* itemTypeName, int32_t n, int32_t say) {
    (void)itemTypeName, (void)n, (void)say;
  }
  virtual bool HasItemClass11Kind2() { return false; }
  virtual void DescribeItems(const CItemType* type, int32_t n, CStr* text) { (void)type, (void)n, (void)text; }
  virtual void AddCrime(int32_t amount, int32_t flag) { (void)amount, (void)flag; }
  virtual uint8_t GetArmorClass() { return 0; }
  virtual void ChangeHp(int32_t amount, int32_t sign) { (void)amount, (void)sign; }
  virtual int32_t IsCursed() { return 0; }

  // The race (1 is the undead race) and the fields the characters' liking reads.
  virtual int32_t GetRace() { return 0; }
  // Signed because negative fame has a meaning: the liking rules treat a value below 0 as a reason
  // for dislike.
  virtual int16_t GetFame() { return 0; }
  virtual int32_t GetCrime() { return 0; }
  // The liking rules read attribute 5. A player with only the defaults is liked by nobody: a
  // character of race 1 dislikes its race 0, and the others dislike the attribute value 0, which
  // is below 10.
  virtual uint16_t GetRawAttribute(int32_t attribute) { return (void)attribute, 0; }

  // What the dialog conditions ask; tests give 0 or 1.
  virtual int32_t CanPayCrimeGold() { return 0; }
  virtual int32_t IsGood() { return 0; }
  virtual int32_t IsEvil() { return 0; }
  virtual int32_t GetOutfit() { return 0; }
  virtual int32_t GetHpPercent() { return 0; }
  virtual int32_t GetLevel() { return 0; }
  // IsRace and IsUndead are not derived from GetRace. Overriding GetRace alone leaves both at 0,
  // so the three have to be overridden together to agree.
  virtual int32_t IsRace(int32_t race) { return (void)race, 0; }
  virtual int32_t IsUndead() { return 0; }
  virtual int32_t HasDisease(const char* name) { return (void)name, 0; }
  virtual int32_t IsPoisoned() { return 0; }
  virtual int32_t HasSavedXp() { return 0; }
  virtual int32_t HasGold(int32_t amount) { return (void)amount, 0; }
  virtual int32_t HasAbility(const char* name) { return (void)name, 0; }
  virtual int32_t IsWearWield(const char* itemTypeName) { return (void)itemTypeName, 0; }
  // The three quest answers are independent too; a player has to override each of them.
  virtual int32_t HasQuest(const char* name) { return (void)name, 0; }
  virtual int32_t IsQuestSolved(const char* name) { return (void)name, 0; }
  virtual int32_t IsQuestFailed(const char* name) { return (void)name, 0; }
  virtual int32_t IsParalyzed() { return 0; }
  virtual int32_t IsMale() { return 0; }
};
