#include "game/ScriptRunner.h"

#include <new>

#include "core/Text.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/NpcList.h"
#include "world/VariableList.h"
#include "game/Game.h"
#include "game/ScriptScreens.h"
#include "game/ScriptValue.h"

namespace {

constexpr int32_t kMessageColourPlain = 0;
constexpr int32_t kMessageColourHighlight = 2;
constexpr int32_t kButtonsOkCancel = 3;
constexpr int32_t kButtonsYesNo = 12;

const char kGlobalMacro[] = "%Global:";

// The position of the macro, in any letter case, at or after from; -1 when none.
int32_t FindMacro(const CStr& text, const char* macro, int32_t from) {
  if (!text.GetText() || from >= text.GetLength()) return -1;
  int32_t found = FindTextNoCase(text.GetText() + from, macro);
  return found < 0 ? -1 : from + found;
}

// Replaces every occurrence of the macro, in any letter case, by the value.
void ReplaceMacro(CStr* text, const char* macro, const CStr& value) {
  text->ReplaceNoCase(macro, value.GetText() ? value.GetText() : "");
}

// "%Global:" id "%" becomes the variable's text, in one pass from left to right: a
// variable's text is not expanded again, and an unclosed reference ends the pass with
// the rest of the text as it is.
void ExpandGlobals(CStr* text, const CVariableList& variables) {
  const int32_t macroLength = TextLength(kGlobalMacro);
  for (int32_t from = 0, start; (start = FindMacro(*text, kGlobalMacro, from)) >= 0;) {
    const char* whole = text->GetText();
    int32_t idStart = start + macroLength;
    int32_t idLength = FindChar(whole + idStart, '%');
    if (idLength < 0) return;
    CStr id;
    id.AppendChars(whole + idStart, idLength);
    const CVariable* variable = variables.FindVariable(id.GetText());
    const char* value = variable ? variable->GetValue()->GetText() : nullptr;
    text->Delete(start, macroLength + idLength + 1);
    if (value) text->Insert(start, value);
    from = start + TextLength(value);
  }
}

bool IsAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Each occurrence, from left to right, takes the article of the first letter or digit
// after it: "an" before a vowel, "a" before anything else or the end.
void ExpandArticles(CStr* text, const char* macro, const char* beforeVowel, const char* otherwise) {
  const int32_t macroLength = TextLength(macro);
  for (int32_t from = 0, start; (start = FindMacro(*text, macro, from)) >= 0;) {
    const char* whole = text->GetText();
    const char* next = whole + start + macroLength;
    while (*next && !IsAsciiLetterOrDigit(*next)) ++next;
    const char* article = *next && FindChar("aeiouAEIOU", *next) >= 0 ? beforeVowel : otherwise;
    text->Delete(start, macroLength);
    text->Insert(start, article);
    from = start + TextLength(article);
  }
}

}  // namespace

void CScriptRunner::ExpandTextMacros(CStr* text) {
  if (!text || text->IsEmpty() || !m_game) return;
  CGame* game = m_game;
  using ValueOf = void (*)(CScriptRunner& runner, CStr* value);
  struct CMacroRow {
    const char* macro;
    ValueOf value;
  };
  // In this order; each value is worked out only when its macro occurs.
  static const CMacroRow kMacros[] = {
      {"%PCName%", [](CScriptRunner& r, CStr* v) { v->AssignStr(r.m_game->m_player.m_playerName); }},
      {"%NPCName%", [](CScriptRunner& r, CStr* v) { v->Assign(r.m_npc ? r.m_npc->m_displayName : "?"); }},
      {"%PCRace%", [](CScriptRunner& r, CStr* v) { v->Assign(r.m_game->m_player.GetRaceName()); }},
      {"%PCCrimeGold%", [](CScriptRunner& r, CStr* v) { FormatShortNumber(r.m_game->m_player.m_crime * 100, v); }},
      {"%PCGold%", [](CScriptRunner& r, CStr* v) { FormatShortNumber(r.m_game->m_player.m_gold, v); }},
      {"%PCDisease%", [](CScriptRunner& r, CStr* v) { v->Assign(r.m_game->m_player.GetDiseaseName()); }},
      {"%Day%", [](CScriptRunner& r, CStr* v) { v->FormatNumber(ViewServicesOrDefaults(r.m_game->m_gameView).GetDay()); }},
      {"%Date%", [](CScriptRunner& r, CStr* v) { ViewServicesOrDefaults(r.m_game->m_gameView).FormatDateTime(v); }},
  };
  for (const CMacroRow& row : kMacros) {
    if (text->FindNoCase(row.macro) < 0) continue;
    CStr value;
    row.value(*this, &value);
    ReplaceMacro(text, row.macro, value);
  }
  ExpandGlobals(text, game->m_variableList);
  if (text->FindNoCase("%Map%") >= 0) {
    CMap* map = ViewServicesOrDefaults(game->m_gameView).GetCurrentMap();
    ReplaceMacro(text, "%Map%", CStr(map ? map->m_title : nullptr));
  }
  ExpandArticles(text, "%AAN%", "an", "a");
  ExpandArticles(text, "%CAAN%", "An", "A");
}

void CScriptRunner::ShowMessage(const char* text, int32_t highlight) {
  if (!m_game) return;
  CStr message(text);
  ExpandTextMacros(&message);
  const char* expanded = message.GetText() ? message.GetText() : "";
  switch (m_outputMode) {
    case kOutputGameView:
      ViewServicesOrDefaults(m_game->m_gameView)
          .AppendMessage(expanded, highlight ? kMessageColourHighlight : kMessageColourPlain);
      break;
    case kOutputTalk:
      if (m_talkOutput) m_talkOutput->AppendText(expanded);
      break;
    case kOutputStory:
      if (m_storyOutput) m_storyOutput->SetText(expanded);
      break;
    default:
      break;
  }
}

// Questions are shown as written: no macros.
void CScriptRunner::AskYesNo(const char* question) {
  if (m_game && m_outputMode == kOutputGameView) {
    ViewServicesOrDefaults(m_game->m_gameView).QueueMessage(question, kButtonsYesNo, nullptr);
  }
}

void CScriptRunner::AskOkCancel(const char* question) {
  if (m_game && m_outputMode == kOutputGameView) {
    ViewServicesOrDefaults(m_game->m_gameView).QueueMessage(question, kButtonsOkCancel, nullptr);
  }
}

void CScriptRunner::CreateObjectList(const char* title) {
  if (m_outputMode == kOutputGameView) {
    // A list the view has not taken is this event's own and goes.
    delete m_list;
    m_list = new (std::nothrow) CScriptObjectList;
    m_listCreated = m_list != nullptr;
    m_listTitle.Assign(title);
  } else if (m_outputMode == kOutputTalk) {
    if (m_talkOutput) m_talkOutput->BeginChoices();
  }
}

void CScriptRunner::AddObjectToList(const char* id, const char* title) {
  if (!m_game) return;
  if (m_outputMode == kOutputGameView) {
    if (!m_listCreated || !m_list) return;
  } else if (m_outputMode != kOutputTalk) {
    return;
  }
  // An entry that names an add-on pack by id and title goes to the pack hook instead.
  static const char* const kPacks[] = {"exppack1", "exppack2", "exppack3"};
  for (int32_t pack = 1; pack <= 3; ++pack) {
    const char* name = kPacks[pack - 1];
    if (CompareText(id, name) == 0 && CompareText(title, name) == 0) {
      // The hook takes the game's list control, which a script's list is not.
      m_game->m_worldManager.OnPackEntry(pack, nullptr);
      return;
    }
  }
  if (m_outputMode == kOutputGameView) {
    m_list->Add(id, title);
  } else if (m_talkOutput) {
    m_talkOutput->AddChoice(id, title);
  }
}

void CScriptRunner::ShowObjectList() {
  if (!m_game || m_outputMode != kOutputGameView || !m_listCreated || !m_list) return;
  CScriptObjectList* list = m_list;
  m_list = nullptr;
  ViewServicesOrDefaults(m_game->m_gameView).QueueChoiceList(list);
}

const char* CScriptRunner::GetObjectListResult() {
  switch (m_outputMode) {
    case kOutputGameView:
      return m_listCreated && m_listResult.GetText() ? m_listResult.GetText() : "";
    case kOutputTalk:
      return m_listResult.GetText() ? m_listResult.GetText() : "";
    default:
      return "";
  }
}
