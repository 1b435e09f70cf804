/*
 * Decides whether a dialog condition holds, and reads and writes its record. Evaluate looks up the
 * kind in a table, which names a rule and a function that fetches one number from the player, the
 * script runner, the game view, the character or the random source. Compare then sets that number
 * against the stored operand. A number that cannot be fetched fails the condition before any
 * comparison. Both tables are indexed by stored bytes, so their order is part of the file format
 * and each index is checked first.
 */
#include "world/Condition.h"

#include <memory>

#include "core/ByteStream.h"
#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "world/GameViewServices.h"
#include "world/NpcList.h"
#include "world/PlayerServices.h"
#include "world/ScriptRunnerServices.h"

namespace {

// What a kind reads, gathered once per evaluation.
struct Facts {
  const CDialogCondition* condition;
  // Null in talks without a character; the kinds that need one check it themselves.
  const CNpc* character;
  // Not null: Evaluate returns before it gathers the facts when there is no game.
  CGame* game;
  CPlayerServices* player;
  CScriptRunnerServices* runner;
  CGameViewServices* view;
};

// Writes the kind's value; false when its source is missing, and the condition fails.
typedef bool (*ValueFunction)(const Facts& f, int32_t* value);

enum class Rule : uint8_t {
  Holds,  // no comparison: the condition holds
  Never,
  Value,  // the value is compared with the operand
  // Meant for yes-or-no facts: "== 1" asks for yes and "== 0" for no, whatever non-zero number the
  // source returns.
  Test,   // any value other than 0 counts as 1, then compared
};

struct ConditionKind {
  const char* name;
  Rule rule;
  // Null for the rules Holds and Never, which Evaluate settles before it would call this.
  ValueFunction value;
};

// The member function is a template argument, so each table row gets a plain function that fits
// ValueFunction without any stored state. The cast lets the members return bool or other number
// types.
template <auto F>
bool Player(const Facts& f, int32_t* value) {
  if (!f.player) return false;
  *value = static_cast<int32_t>((f.player->*F)());
  return true;
}

// As Player, for members that take a name; the condition's text is passed on as stored.
template <auto F>
bool PlayerText(const Facts& f, int32_t* value) {
  if (!f.player) return false;
  *value = static_cast<int32_t>((f.player->*F)(f.condition->m_text));
  return true;
}

// As Player, for members that take the condition's parameter, a number from 0 to 255.
template <auto F>
bool PlayerParameter(const Facts& f, int32_t* value) {
  if (!f.player) return false;
  *value = static_cast<int32_t>((f.player->*F)(f.condition->m_parameter));
  return true;
}

// The same pattern for the script runner, which may be missing.
template <auto F>
bool Runner(const Facts& f, int32_t* value) {
  if (!f.runner) return false;
  *value = (f.runner->*F)();
  return true;
}

template <auto F>
bool RunnerText(const Facts& f, int32_t* value) {
  if (!f.runner) return false;
  *value = (f.runner->*F)(f.condition->m_text);
  return true;
}

// The same pattern for the game view, the source of weather and time.
template <auto F>
bool View(const Facts& f, int32_t* value) {
  if (!f.view) return false;
  *value = static_cast<int32_t>((f.view->*F)());
  return true;
}

// Without a character the condition fails outright: even "!= 1" does not hold, since no comparison
// takes place.
bool SameRace(const Facts& f, int32_t* value) {
  if (!f.player || !f.character) return false;
  *value = f.player->IsRace(f.character->m_race);
  return true;
}

// The parameter indexes the view's amount table; past its end the condition fails.
bool HasGold(const Facts& f, int32_t* value) {
  // The order matters: the view is checked before it is used, and the index before the amount is
  // fetched.
  if (!f.player || !f.view || f.condition->m_parameter >= CGameViewServices::kAmountCount) return false;
  *value = f.player->HasGold(f.view->GetAmount(f.condition->m_parameter));
  return true;
}

bool LikesPlayer(const Facts& f, int32_t* value) {
  if (!f.character) return false;
  *value = f.character->GetLikesPlayer();
  return true;
}

// Draws a new number at each evaluation, so two conditions of this kind on one entry test two
// different draws, and asking again may give another result.
bool Random100(const Facts& f, int32_t* value) {
  if (!f.game->m_random) return false;
  *value = f.game->m_random->Next(100);
  return true;
}

// Only whether the result text is non-empty counts, not what it says.
bool ObjectListResult(const Facts& f, int32_t* value) {
  if (!f.runner) return false;
  *value = TextLength(f.runner->GetObjectListResult()) > 0;
  return true;
}

// Indexed by kind; the names are the system's condition names.
const ConditionKind kKinds[kConditionKindCount] = {
    {"", Rule::Holds, nullptr},
    {"Never", Rule::Never, nullptr},
    {"Answer", Rule::Value, Runner<&CScriptRunnerServices::GetAnswer>},
    {"PCCrime", Rule::Value, Player<&CPlayerServices::GetCrime>},
    {"PCHasCrimeGold", Rule::Test, Player<&CPlayerServices::CanPayCrimeGold>},
    // Which value of the player an alignment compares is not settled: it never holds.
    {"PCAlignment", Rule::Never, nullptr},
    {"PCGood", Rule::Test, Player<&CPlayerServices::IsGood>},
    {"PCEvil", Rule::Test, Player<&CPlayerServices::IsEvil>},
    {"PCFame", Rule::Value, Player<&CPlayerServices::GetFame>},
    {"PCOutfit", Rule::Value, Player<&CPlayerServices::GetOutfit>},
    {"PCHPPercent", Rule::Value, Player<&CPlayerServices::GetHpPercent>},
    {"PCLevel", Rule::Value, Player<&CPlayerServices::GetLevel>},
    {"PCRace", Rule::Test, PlayerParameter<&CPlayerServices::IsRace>},
    {"PCAc", Rule::Value, Player<&CPlayerServices::GetArmorClass>},
    {"PCAttribute", Rule::Value, PlayerParameter<&CPlayerServices::GetAttributeValue>},
    {"PCSkill", Rule::Value, PlayerParameter<&CPlayerServices::GetSkillTotal>},
    {"PCUndead", Rule::Test, Player<&CPlayerServices::IsUndead>},
    {"PCSameRace", Rule::Test, SameRace},
    {"PCHasItem", Rule::Value, PlayerText<&CPlayerServices::CountItemByName>},
    {"PCDiseased", Rule::Test, PlayerText<&CPlayerServices::HasDisease>},
    {"MonsterDiseased", Rule::Test, RunnerText<&CScriptRunnerServices::IsMonsterDiseased>},
    {"PCPoisoned", Rule::Test, Player<&CPlayerServices::IsPoisoned>},
    {"MonsterPoisoned", Rule::Test, RunnerText<&CScriptRunnerServices::IsMonsterPoisoned>},
    {"PCKnowsSpell", Rule::Test, PlayerText<&CPlayerServices::KnowsSpell>},
    {"PCHasSavedXP", Rule::Test, Player<&CPlayerServices::HasSavedXp>},
    {"PCHasGold", Rule::Test, HasGold},
    {"PCHasAbility", Rule::Test, PlayerText<&CPlayerServices::HasAbility>},
    {"PCWearWield", Rule::Test, PlayerText<&CPlayerServices::IsWearWield>},
    {"ObjectState", Rule::Value, RunnerText<&CScriptRunnerServices::GetObjectState>},
    {"NPCLikesPC", Rule::Test, LikesPlayer},
    {"Random100", Rule::Value, Random100},
    {"WeatherCloud", Rule::Value, View<&CGameViewServices::GetCloudiness>},
    {"WeatherRain", Rule::Value, View<&CGameViewServices::GetRain>},
    {"TimeHour", Rule::Value, View<&CGameViewServices::GetHour>},
    {"TimeDay", Rule::Value, View<&CGameViewServices::GetDay>},
    {"DiffTimeHour", Rule::Value, RunnerText<&CScriptRunnerServices::GetGlobalHourDiff>},
    {"DiffTimeDay", Rule::Value, RunnerText<&CScriptRunnerServices::GetGlobalDayDiff>},
    {"Daylight", Rule::Test, View<&CGameViewServices::IsDaylight>},
    {"Night", Rule::Test, View<&CGameViewServices::IsNight>},
    {"Global", Rule::Value, RunnerText<&CScriptRunnerServices::GetGlobalInt>},
    {"MonsterDead", Rule::Test, RunnerText<&CScriptRunnerServices::IsMonsterDead>},
    {"MonsterAggressive", Rule::Test, RunnerText<&CScriptRunnerServices::IsMonsterAggressive>},
    {"PCQuestReceived", Rule::Test, PlayerText<&CPlayerServices::HasQuest>},
    {"PCQuestCompleted", Rule::Test, PlayerText<&CPlayerServices::IsQuestSolved>},
    {"PCQuestFailed", Rule::Test, PlayerText<&CPlayerServices::IsQuestFailed>},
    {"CurrentMap", Rule::Test, RunnerText<&CScriptRunnerServices::IsCurrentMap>},
    {"CurrentWorld", Rule::Test, RunnerText<&CScriptRunnerServices::IsCurrentWorld>},
    {"PCParalyzed", Rule::Test, Player<&CPlayerServices::IsParalyzed>},
    {"MonsterParalyzed", Rule::Test, RunnerText<&CScriptRunnerServices::IsMonsterParalyzed>},
    {"PCCursed", Rule::Test, Player<&CPlayerServices::IsCursed>},
    {"MonsterCursed", Rule::Test, RunnerText<&CScriptRunnerServices::IsMonsterCursed>},
    {"ObjectListResult", Rule::Test, ObjectListResult},
    {"ObjectThisState", Rule::Value, Runner<&CScriptRunnerServices::GetThisObjectState>},
    {"PCMale", Rule::Test, Player<&CPlayerServices::IsMale>},
    {"MonsterThisAggressive", Rule::Test, Runner<&CScriptRunnerServices::IsThisMonsterAggressive>},
    {"MonsterThisParalyzed", Rule::Test, Runner<&CScriptRunnerServices::IsThisMonsterParalyzed>},
    {"MonsterThisDiseased", Rule::Test, Runner<&CScriptRunnerServices::IsThisMonsterDiseased>},
    {"MonsterThisCursed", Rule::Test, Runner<&CScriptRunnerServices::IsThisMonsterCursed>},
    {"MonsterThisPoisoned", Rule::Test, Runner<&CScriptRunnerServices::IsThisMonsterPoisoned>},
    {"MonsterThisBaseType", Rule::Test, RunnerText<&CScriptRunnerServices::IsThisMonsterBaseType>},
    {"MonsterThisType", Rule::Test, RunnerText<&CScriptRunnerServices::IsThisMonsterType>},
};

struct Comparison {
  const char* name;
  // The game's value is on the left and the operand on the right: ">" with value 7 and operand 5
  // holds.
  bool (*holds)(int32_t value, int32_t operand);
};

// Indexed by comparison - 1.
const Comparison kComparisons[kComparisonCount] = {
    {"==", [](int32_t v, int32_t o) { return v == o; }}, {"!=", [](int32_t v, int32_t o) { return v != o; }},
    {">", [](int32_t v, int32_t o) { return v > o; }},   {">=", [](int32_t v, int32_t o) { return v >= o; }},
    {"<", [](int32_t v, int32_t o) { return v < o; }},   {"<=", [](int32_t v, int32_t o) { return v <= o; }},
};

}  // namespace

const char* GetConditionKindName(int32_t kind) {
  return kind >= 0 && kind < kConditionKindCount ? kKinds[kind].name : nullptr;
}

// Comparisons count from 1 and the table from 0: 1 gives entry 0, "==", and 6 gives entry 5, "<=".
const char* GetComparisonName(int32_t comparison) {
  return comparison >= 1 && comparison <= kComparisonCount ? kComparisons[comparison - 1].name : nullptr;
}

// A new condition holds until a kind is set; comparison 1 is "==", so the record is valid from the
// start.
CDialogCondition::CDialogCondition()
    : m_text(nullptr), m_operand(0), m_kind(kConditionAlways), m_comparison(1), m_parameter(0) {}

CDialogCondition::~CDialogCondition() { FreeText(m_text); }

// The stored byte may be anything from 0 to 255; 0 and 7 upwards have no entry and never hold. The
// 16-bit operand is widened, so values beyond its range still compare correctly.
bool CDialogCondition::Compare(int32_t value) const {
  if (m_comparison < 1 || m_comparison > kComparisonCount) return false;
  return kComparisons[m_comparison - 1].holds(value, m_operand);
}

bool CDialogCondition::Evaluate(const CNpc* character, CGame* game) const {
  // The kind is a signed byte, so a stored 200 arrives as -56; the lower bound keeps it from
  // indexing before the table.
  if (m_kind < 0 || m_kind >= kConditionKindCount) return false;
  const ConditionKind& kind = kKinds[m_kind];
  // Comes before the check of the game: kind 0 holds even without one.
  if (kind.rule == Rule::Holds) return true;
  if (kind.rule == Rule::Never || !game) return false;
  Facts facts{this, character, game, game->GetPlayerServices(), game->m_runnerServices, game->m_gameView};
  int32_t value = 0;
  // A missing source ends it here, so that the 0 in value is not compared as if it were a real
  // fact.
  if (!kind.value(facts, &value)) return false;
  // A source that returns 5 becomes 1, so "== 1" holds; compared as it is, 5 would fail.
  if (kind.rule == Rule::Test) value = value != 0 ? 1 : 0;
  return Compare(value);
}

void CDialogCondition::Serialize(CByteStream* stream, int32_t /*version*/, int32_t /*writing*/) {
  // The stream's own direction decides; the layout has no version gate.
  stream->Tag(kTag);
  stream->CharStr(&m_text);
  stream->U16(&m_operand);
  stream->U8(&m_kind);
  stream->U8(&m_comparison);
  stream->U8(&m_parameter);
}

// The caller owns the result. A condition cut short by a stream error is freed by the unique_ptr,
// so no half-filled one gets out.
CDialogCondition* ReadCondition(CByteStream* stream, int32_t version) {
  std::unique_ptr<CDialogCondition> condition(new CDialogCondition);
  condition->Serialize(stream, version, 0);
  return stream->HasError() ? nullptr : condition.release();
}
