/*
 * Fakes for the services that game code calls, which keep what they were asked so a test can
 * compare it afterwards. In the runner, the player and the view, a private Note method appends the
 * call's text and returns the answer, taken from fields the test sets beforehand. The player can
 * also answer single calls differently, using the recorded text as the key. The sound, city door
 * and inspector fakes have nothing to answer and just collect what reaches them. A few getters
 * return a field without recording, so their use does not show in the list of calls.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Str.h"
#include "game/StateWatch.h"
#include "support/FakeGameView.h"
#include "world/CityDoorServices.h"
#include "world/ItemDatabase.h"
#include "world/PlayerServices.h"
#include "world/ScriptRunnerServices.h"
#include "world/SoundCatalogue.h"

// Each query a condition can make is recorded as "Name" or "Name(argument)" and
// answered with the fake's value.
class CRecordingRunner : public CScriptRunnerServices {
 public:
  // The comma records the query first, then drops Note's result and returns the separate answer
  // field.
  int32_t GetAnswer() override { return Note("GetAnswer", nullptr), answer; }
  // The spell name and level are returned without a record, so a test cannot see from calls that
  // they were read.
  const char* GetSpellName() override { return spellName; }
  int32_t GetSpellLevel() override { return spellLevel; }
  // Player messages are kept apart from the queries.
  void ShowMessage(const char* text, int32_t highlight) override {
    messages.push_back({text ? text : "", highlight});
  }
  // Records the text and replaces macro by expansion in it.
  void ExpandTextMacros(CStr* text) override {
    // Recorded before the replacement, so calls holds the text as it came in, with the macro still
    // in it.
    Note("ExpandTextMacros", text ? text->GetText() : nullptr);
    // With macro left null the text stays unchanged.
    if (text && macro) text->Replace(macro, expansion);
  }
  const char* GetObjectListResult() override { return Note("GetObjectListResult", nullptr), objectListResult; }
  // This query and the ones below share the single value field: setting it to 1 makes each of them
  // answer 1, whatever the name.
  int32_t GetGlobalInt(const char* name) override { return Note("GetGlobalInt", name); }
  int32_t GetGlobalHourDiff(const char* name) override { return Note("GetGlobalHourDiff", name); }
  int32_t GetGlobalDayDiff(const char* name) override { return Note("GetGlobalDayDiff", name); }
  int32_t IsCurrentMap(const char* name) override { return Note("IsCurrentMap", name); }
  int32_t IsCurrentWorld(const char* name) override { return Note("IsCurrentWorld", name); }
  int32_t GetObjectState(const char* name) override { return Note("GetObjectState", name); }
  int32_t GetThisObjectState() override { return Note("GetThisObjectState", nullptr); }
  int32_t IsMonsterDead(const char* name) override { return Note("IsMonsterDead", name); }
  int32_t IsMonsterAggressive(const char* name) override { return Note("IsMonsterAggressive", name); }
  int32_t IsMonsterPoisoned(const char* name) override { return Note("IsMonsterPoisoned", name); }
  int32_t IsMonsterDiseased(const char* name) override { return Note("IsMonsterDiseased", name); }
  int32_t IsMonsterParalyzed(const char* name) override { return Note("IsMonsterParalyzed", name); }
  int32_t IsMonsterCursed(const char* name) override { return Note("IsMonsterCursed", name); }
  int32_t IsThisMonsterAggressive() override { return Note("IsThisMonsterAggressive", nullptr); }
  int32_t IsThisMonsterParalyzed() override { return Note("IsThisMonsterParalyzed", nullptr); }
  int32_t IsThisMonsterDiseased() override { return Note("IsThisMonsterDiseased", nullptr); }
  int32_t IsThisMonsterCursed() override { return Note("IsThisMonsterCursed", nullptr); }
  int32_t IsThisMonsterPoisoned() override { return Note("IsThisMonsterPoisoned", nullptr); }
  int32_t IsThisMonsterBaseType(const char* name) override { return Note("IsThisMonsterBaseType", name); }
  int32_t IsThisMonsterType(const char* name) override { return Note("IsThisMonsterType", name); }

  int32_t value = 0;
  int32_t answer = 0;
  // This and the other text pointers here are not copied, so the strings a test assigns must
  // outlive their use.
  const char* objectListResult = nullptr;
  const char* spellName = nullptr;
  int32_t spellLevel = 0;
  const char* macro = nullptr;
  const char* expansion = "";
  std::vector<std::string> calls;
  struct Message {
    std::string text;
    int32_t highlight;
    // Lets a test compare the whole messages vector with an expected list, text and highlight
    // together.
    bool operator==(const Message&) const = default;
  };
  std::vector<Message> messages;

 private:
  int32_t Note(const char* name, const char* argument) {
    // A null argument gives the bare name, while an empty one gives "IsCurrentMap()", so the two
    // can be told apart.
    calls.push_back(argument ? std::string(name) + "(" + argument + ")" : name);
    return value;
  }
};

// Records what is asked of the player and answers from the test's settings. No call changes a
// later answer: ChangeHp, AddCrime and the item calls are noted, but hp, crime and item counts
// stay as set.
class CRecordingPlayer : public CPlayerServices {
 public:
  int32_t GetSkillTotal(int32_t skill) override { return Note("GetSkillTotal", skill); }
  int32_t GetAttributeValue(int32_t attribute) override { return Note("GetAttributeValue", attribute); }
  bool KnowsSpell(const char* name) override { return Note("KnowsSpell", name) != 0; }
  int32_t CountItemByName(const char* name) override { return Note("CountItemByName", name); }
  // The cast keeps the low eight bits, so an answer of 300 would come back as 44.
  uint8_t GetArmorClass() override { return static_cast<uint8_t>(Note("GetArmorClass")); }
  int32_t IsCursed() override { return Note("IsCursed"); }
  // Returned without a record, and independent of IsRace below: with the defaults this gives 2
  // while IsRace(2) answers 0.
  int32_t GetRace() override { return race; }
  // Fame and crime are recorded but come from their own fields, so an entry for them in answers
  // has no effect.
  int16_t GetFame() override { return Note("GetFame"), fame; }
  int32_t GetCrime() override { return Note("GetCrime"), crime; }
  // Attribute 5 alone has a settable value; any other index reads 0. The call is not recorded.
  uint16_t GetRawAttribute(int32_t attribute) override { return attribute == 5 ? attribute5 : 0; }
  int32_t CanPayCrimeGold() override { return Note("CanPayCrimeGold"); }
  int32_t IsGood() override { return Note("IsGood"); }
  int32_t IsEvil() override { return Note("IsEvil"); }
  int32_t GetOutfit() override { return Note("GetOutfit"); }
  int32_t GetHpPercent() override { return Note("GetHpPercent"); }
  int32_t GetLevel() override { return Note("GetLevel"); }
  int32_t IsRace(int32_t r) override { return Note("IsRace", r); }
  int32_t IsUndead() override { return Note("IsUndead"); }
  int32_t HasDisease(const char* name) override { return Note("HasDisease", name); }
  int32_t IsPoisoned() override { return Note("IsPoisoned"); }
  int32_t HasSavedXp() override { return Note("HasSavedXp"); }
  int32_t HasGold(int32_t amount) override { return Note("HasGold", amount); }
  int32_t HasAbility(const char* name) override { return Note("HasAbility", name); }
  int32_t IsWearWield(const char* name) override { return Note("IsWearWield", name); }
  int32_t HasQuest(const char* name) override { return Note("HasQuest", name); }
  int32_t IsQuestSolved(const char* name) override { return Note("IsQuestSolved", name); }
  int32_t IsQuestFailed(const char* name) override { return Note("IsQuestFailed", name); }
  int32_t IsParalyzed() override { return Note("IsParalyzed"); }
  int32_t IsMale() override { return Note("IsMale"); }
  void RemoveItemsByName(const char* name, int32_t n, int32_t say) override {
    // The arguments are joined by commas without spaces, as in "RemoveItemsByName(test_ring,1,0)".
    // A null name is written as "null".
    Note("RemoveItemsByName", std::string(name ? name : "null") + "," + std::to_string(n) + "," + std::to_string(say));
  }
  void ReceiveItemsByName(const char* name, int32_t n, int32_t say) override {
    Note("ReceiveItemsByName", std::string(name ? name : "null") + "," + std::to_string(n) + "," + std::to_string(say));
  }
  bool HasItemClass11Kind2() override { return Note("HasItemClass11Kind2") != 0; }
  // Appends "<n> <type name>".
  void DescribeItems(const CItemType* type, int32_t n, CStr* text) override {
    Note("DescribeItems", std::string(type ? type->GetName() : "null") + "," + std::to_string(n));
    // Three of test_potion append "3 test_potion" to whatever the text already holds. A null type
    // is "null" in the record but "?" in the text, and the text itself must not be null.
    text->AppendFormat("%d %s", static_cast<int>(n), type ? type->GetName() : "?");
  }
  void AddCrime(int32_t amount, int32_t flag) override {
    Note("AddCrime", std::to_string(amount) + "," + std::to_string(flag));
  }
  void ChangeHp(int32_t amount, int32_t sign) override {
    Note("ChangeHp", std::to_string(amount) + "," + std::to_string(sign));
  }

  // The answer to a call as it is recorded ("GetSkillTotal(19)"); value for the others.
  std::map<std::string, int32_t> answers;
  // The fallback when the recorded call has no entry in answers, so a test can set a general reply
  // here and list the exceptions there.
  int32_t value = 0;
  // What the characters' liking reads.
  int16_t fame = 0;
  int32_t crime = 0;
  int32_t race = 2;
  uint16_t attribute5 = 20;
  std::vector<std::string> calls;

 private:
  int32_t Note(const std::string& call) {
    calls.push_back(call);
    // The key must match the recorded text exactly, brackets and argument included. Using find
    // rather than the index operator keeps a lookup from adding a zero entry, which would hide
    // value on the next call.
    auto answer = answers.find(call);
    return answer != answers.end() ? answer->second : value;
  }
  // These overloads build the "Name(argument)" text and pass it to the one above. Unlike the
  // runner's Note, a null name is spelled out, as in "KnowsSpell(null)".
  int32_t Note(const char* name, const std::string& arguments) { return Note(std::string(name) + "(" + arguments + ")"); }
  int32_t Note(const char* name, const char* argument) { return Note(name, std::string(argument ? argument : "null")); }
  int32_t Note(const char* name, int32_t argument) { return Note(name, std::to_string(argument)); }
};

// The game view's time, weather and amount table, recorded likewise.
class CRecordingView : public CFakeGameView {
 public:
  int32_t GetHour() override { return Note("GetHour"); }
  int32_t GetDay() override { return Note("GetDay"); }
  int32_t GetCloudiness() override { return Note("GetCloudiness"); }
  int32_t GetRain() override { return Note("GetRain"); }
  bool IsDaylight() override { return Note("IsDaylight") != 0; }
  bool IsNight() override { return Note("IsNight") != 0; }
  int32_t GetAmount(int32_t index) override {
    // The index shows up in the record but does not choose the result: the same amount is returned
    // for each index.
    calls.push_back("GetAmount(" + std::to_string(index) + ")");
    return amount;
  }

  // Shared by the time and weather queries. With 1, GetHour answers 1 and both IsDaylight and
  // IsNight answer true, so a test of one should set it for that query.
  int32_t value = 0;
  int32_t amount = 0;
  std::vector<std::string> calls;

 private:
  int32_t Note(const char* name) {
    calls.push_back(name);
    return value;
  }
};

// Each sound the sound catalogue is asked to play, by name and volume.
class CRecordingSounds : public CSoundListener {
 public:
  struct Played {
    std::string name;
    int32_t volume;
    // Name and volume must both match, so a sound played at another volume counts as different.
    bool operator==(const Played&) const = default;
  };
  // A null name is stored as an empty string, since std::string cannot be built from null.
  void OnPlaySound(const char* name, int32_t volume) override { played.push_back({name ? name : "", volume}); }
  std::vector<Played> played;
};

// The values the city door sets the screens' flags to.
class CRecordingCityDoor : public CCityDoorServices {
 public:
  // Appended rather than overwritten, so setting the same value twice leaves two entries and the
  // order can be checked.
  void SetCityDoorFlags(int32_t value) override { values.push_back(value); }
  std::vector<int32_t> values;
};

// The updates an open inspector receives, by name.
class CRecordingInspector : public CInspector {
 public:
  void UpdateName() override { calls.push_back("UpdateName"); }
  void UpdateFame() override { calls.push_back("UpdateFame"); }
  void UpdateCrime() override { calls.push_back("UpdateCrime"); }
  void UpdateHp() override { calls.push_back("UpdateHp"); }
  void UpdateMana() override { calls.push_back("UpdateMana"); }
  void UpdateGold() override { calls.push_back("UpdateGold"); }
  void UpdateSkills() override { calls.push_back("UpdateSkills"); }
  void UpdateAttributes() override { calls.push_back("UpdateAttributes"); }
  void UpdateXp() override { calls.push_back("UpdateXp"); }
  void RefreshList() override { calls.push_back("RefreshList"); }
  // The result follows a space, without brackets: End(1) is recorded as "End 1".
  void End(int32_t result) override { calls.push_back("End " + std::to_string(result)); }
  std::vector<std::string> calls;
};
