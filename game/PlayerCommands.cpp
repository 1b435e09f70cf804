// The script commands addressed to the player, one row per command id.
#include <algorithm>
#include <cstdint>

#include "core/Str.h"
#include "game/Game.h"
#include "game/Player.h"
#include "game/ScriptValue.h"
#include "world/GameViewServices.h"

namespace {

// Turns numeric script command ids into calls on the player or on the game view. ExecuteCommand
// finds the row for an id by binary search and runs its rule with a Command that bundles the
// player, the three arguments and the result slot. Rules that answer a question build a new script
// value through Int, Flag or Text, while rules that only act leave the slot untouched. The search
// works only while the rows stay in ascending id order, so a new command has to be inserted at its
// place and not appended.
constexpr int32_t kUndeadRace = 1;
// Passed as the report argument, so changes made by a script are announced to the player. The
// methods for quests, spells, fame and crime show their message only when this is non-zero.
constexpr int32_t kReport = 1;

// Everything a rule may use during one call. It holds references to the caller's arguments, so it
// must not outlive ExecuteCommand, and its field order must match the braces there.
struct Command {
  CPlayer& p;
  const CScriptValue& a1;
  const CScriptValue& a2;
  const CScriptValue& a3;
  // May be null when the caller wants no answer. A caller that passes a slot should set it
  // beforehand, since acting commands and unknown ids do not write to it.
  CScriptValue** result;

  // The arguments are converted only when a rule asks, so a command that needs one argument never
  // reads the other two. The same argument can serve as text in one row and as a number in
  // another.
  const char* T1() const { return a1.GetText(); }
  const char* T2() const { return a2.GetText(); }
  const char* T3() const { return a3.GetText(); }
  int32_t N1() const { return a1.GetInt(); }
  int32_t N2() const { return a2.GetInt(); }
  CGameViewServices& View() const { return p.View(); }
  // The 64-bit parameter takes signed and unsigned player fields alike, and the value is then
  // narrowed to the 32 bits a script integer is built from.
  void Int(int64_t n) const {
    // Testing the slot first means no script value is created that nobody would receive. The
    // slot's old content is overwritten without being looked at.
    if (result) *result = CScriptValue::ConstructInt(static_cast<int32_t>(n));
  }
  // Scripts receive truth values as the integers 1 and 0.
  void Flag(bool b) const { Int(b ? 1 : 0); }
  void Text(const char* text) const {
    if (result) *result = CScriptValue::ConstructString(text);
  }
};

using CommandRule = void (*)(const Command&);

// The rule is a plain function pointer, so the lambdas in the table cannot capture anything.
// Whatever a rule needs has to reach it through Command.
struct CommandRow {
  int32_t id;
  CommandRule rule;
};

// Sorted by id.
const CommandRow kCommandRows[] = {
    {131, [](const Command& c) { c.p.AddQuest(c.T1(), kReport); }},           // addquest
    {132, [](const Command& c) { c.p.SolveQuest(c.T1(), kReport); }},         // solvequest
    {133, [](const Command& c) { c.p.FailQuest(c.T1(), kReport); }},          // failquest
    {134, [](const Command& c) { c.Int(c.p.HasQuest(c.T1())); }},             // hasquest
    {135, [](const Command& c) { c.Int(c.p.IsQuestSolved(c.T1())); }},        // isquestsolved
    {136, [](const Command& c) { c.Int(c.p.IsQuestFailed(c.T1())); }},        // isquestfailed
    {137, [](const Command& c) { c.p.RemoveQuest(c.T1(), kReport); }},        // removequest
    {138, [](const Command& c) { c.p.ReceiveItemsByName(c.T1(), c.N2(), kReport); }},  // finditem
    {139, [](const Command& c) { c.p.ReceiveItems(c.T1(), c.N2(), kReport); }},        // receiveitem
    {140, [](const Command& c) { c.p.RemoveItemsByName(c.T1(), c.N2(), kReport); }},   // removeitem
    {141, [](const Command& c) { c.Flag(c.p.CountItemByName(c.T1()) >= c.N2()); }},    // hasitem
    {143, [](const Command& c) {  // addxp
       // The negated most negative value does not fit: it stays the largest loss.
       if (c.N1() >= 0) {
         // Zero also takes this branch, so addxp with 0 never counts as a loss.
         c.p.AddXp(c.N1(), kReport);
       } else {
         // LoseXp is given the loss as a positive amount, so addxp with -250 calls it with 250.
         // Its last argument is fixed at 1 here, whereas removexp takes it from the script's
         // second argument.
         c.p.LoseXp(c.N1() == INT32_MIN ? INT32_MAX : -c.N1(), kReport, 1);
       }
     }},
    {144, [](const Command& c) { c.p.LoseXp(c.N1(), kReport, c.N2()); }},  // removexp
    {145, [](const Command& c) { c.p.RestoreSavedXp(); }},                 // restoresavedxp
    {146, [](const Command& c) { c.p.AddGold(c.N1(), kReport, 1); }},      // findgold
    {147, [](const Command& c) { c.p.AddGold(c.N1(), kReport, 0); }},      // receivegold
    {148, [](const Command& c) { c.p.RemoveGold(c.N1(), kReport); }},      // removegold
    {149, [](const Command& c) { c.Int(c.p.m_gold); }},                    // getgold
    {151, [](const Command& c) { c.View().QueueTravel(c.T1(), c.View().ParseTransitionKind(c.T2())); }},  // movemode
    {152, [](const Command& c) { c.Int(c.p.GetSkillTotalByName(c.T1())); }},                  // getskillvalue
    {153, [](const Command& c) { c.p.ChangeSkillByName(c.T1(), c.N2(), kReport); }},          // addskillvalue
    {154, [](const Command& c) { c.p.LearnSpell(c.T1(), kReport); }},                         // addspell
    {155, [](const Command& c) { c.p.ForgetSpell(c.T1(), kReport); }},                        // removespell
    {156, [](const Command& c) { c.Flag(c.p.KnowsSpell(c.T1())); }},                          // knowsspell
    {157, [](const Command& c) { c.p.GainAbility(c.T1(), kReport); }},                        // addability
    {158, [](const Command& c) { c.p.LoseAbility(c.T1(), kReport); }},                        // removeability
    {159, [](const Command& c) { c.Int(c.p.HasAbility(c.T1())); }},                           // hasability
    {160, [](const Command& c) { c.Int(c.p.GetAttributeTotalByName(c.T1())); }},              // getattributevalue
    {161, [](const Command& c) { c.p.ChangeAttributeByName(c.T1(), c.N2(), kReport); }},      // addattributevalue
    {162, [](const Command& c) { c.View().QueueTravel(c.T1(), 0); }},                         // move
    {163, [](const Command& c) { c.View().QueueTravelWithQuestion(c.T1(), c.T2(), 0); }},     // movequestion
    {164, [](const Command& c) { c.View().QueueTurn(c.View().ParseDirection(c.T1())); }},     // turn
    {165, [](const Command& c) { c.View().QueueSetPosition(c.N1(), c.N2()); }},               // movepos
    {166, [](const Command& c) { c.Int(c.View().GetMapX()); }},                               // getposx
    {167, [](const Command& c) { c.Int(c.View().GetMapY()); }},                               // getposy
    {173, [](const Command& c) { c.p.Infect(c.T1(), kReport); }},                             // infectdisease
    {174, [](const Command& c) { c.p.Cure(c.T1(), kReport); }},                               // curedisease
    {175, [](const Command& c) { c.Int(c.p.HasDisease(c.T1())); }},                           // isdiseased
    {176, [](const Command& c) { c.Text(c.p.GetRaceId()); }},                                 // getrace
    {177, [](const Command& c) { c.Int(c.p.m_hp); }},                                         // gethp
    {178, [](const Command& c) { c.p.SetHp(c.N1(), kReport); }},                              // sethp
    {179, [](const Command& c) { c.p.ChangeHpReported(c.N1(), kReport, 0); }},                // addhp
    {180, [](const Command& c) { c.p.RestoreFullHp(kReport); }},                              // setfullhp
    {181, [](const Command& c) { c.Int(c.p.GetMaxHp()); }},                                   // getmaxhp
    {182, [](const Command& c) { c.Int(c.p.m_mana); }},                                       // getsp
    {183, [](const Command& c) { c.p.SetMana(c.N1(), kReport); }},                            // setsp
    {184, [](const Command& c) { c.p.ChangeMana(c.N1(), kReport, 0); }},                      // addsp
    {185, [](const Command& c) { c.p.RestoreFullMana(kReport); }},                            // setfullsp
    {186, [](const Command& c) { c.Int(c.p.GetMaxMana()); }},                                 // getmaxsp
    {192, [](const Command& c) { c.Flag(c.p.m_fame >= 0); }},                                 // isgood
    {193, [](const Command& c) { c.Flag(c.p.m_fame < 0); }},                                  // isevil
    {194, [](const Command& c) { c.Flag(c.p.m_race == kUndeadRace); }},                       // isundead
    {195, [](const Command& c) { c.p.CastSpellOnSelf(c.T1(), c.N2()); }},                     // executespell
    {196, [](const Command& c) { c.Int(c.p.m_fame); }},                                       // getfame
    {197, [](const Command& c) { c.p.AddFame(c.N1(), kReport); }},                            // addfame
    {198, [](const Command& c) { c.Int(c.p.m_crime); }},                                      // getcrime
    {199, [](const Command& c) { c.p.ClearCrime(kReport); }},                                 // clearcrime
    {200, [](const Command& c) { c.p.AddCrime(c.N1(), kReport); }},                           // addcrime
    {201, [](const Command& c) { c.Int(c.p.m_outfit); }},                                     // getoutfit
    {210, [](const Command& c) { c.Int(c.p.m_level); }},                                      // getlevel
    {213, [](const Command& c) { c.Int(c.p.m_armorClass); }},                                 // getac
    {228, [](const Command& c) {  // movequestionmode
       // The third argument selects the transition, and the view turns its text into a number. The
       // plain movequestion command makes the same call with a fixed 0.
       c.View().QueueTravelWithQuestion(c.T1(), c.T2(), c.View().ParseTransitionKind(c.T3()));
     }},
    {234, [](const Command& c) { c.View().QueueJail(c.T1()); }},                 // movetojail
    {235, [](const Command& c) { c.View().QueueStepBack(); }},                   // moveback
    {236, [](const Command& c) { c.View().ClearJail(); }},                       // clearjail
    {237, [](const Command& c) { c.Flag(c.View().IsJailed()); }},                // isinjail
    {239, [](const Command& c) { c.Int(c.p.IsParalyzed()); }},                   // isparalyzed
    {240, [](const Command& c) { c.Int(c.p.IsPoisoned()); }},                    // ispoisoned
    {241, [](const Command& c) { c.Int(c.p.IsCursed()); }},                      // iscursed
    {242, [](const Command& c) { c.Flag(c.p.m_restorableXp != 0); }},            // hassavedxp
    {246, [](const Command& c) { c.Flag(c.p.m_isMale != 0); }},                  // ismale
    {251, [](const Command& c) {  // gethighestskill
       // Local storage for the answer, which GetHighestSkillName fills in through the pointer.
       CStr name;
       c.p.GetHighestSkillName(c.T1(), &name);
       // The script value has to be built inside the rule, while name and its text still exist.
       c.Text(name.GetText());
     }},
    {254, [](const Command& c) { c.p.MoveByShip(c.T1(), c.T2()); }},  // movebyship
};

}  // namespace

// Runs one command. The return value is 0 for known and unknown ids alike, so it cannot be used to
// tell whether a command was found.
int32_t CPlayer::ExecuteCommand(int32_t id, const CScriptValue& argument1, const CScriptValue& argument2,
                                const CScriptValue& argument3, CScriptValue** result) {
  const CommandRow* end = std::end(kCommandRows);
  // Finds the first row whose id is not below the wanted one. The ids have gaps, so this may be a
  // different command: 142 lands on the row for 143, and an id above 254 gives end.
  const CommandRow* row =
      std::lower_bound(std::begin(kCommandRows), end, id, [](const CommandRow& r, int32_t v) { return r.id < v; });
  // The end test must come first, because there is no row to read at end. The equality test then
  // rejects ids that fall into a gap, which are ignored without a message. The Command is a
  // temporary that lives until the rule returns.
  if (row != end && row->id == id) row->rule({*this, argument1, argument2, argument3, result});
  return 0;
}
