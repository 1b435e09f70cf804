#include "game/ScriptRunner.h"

#include "world/GameViewServices.h"

// Placeholders until the messages, questions and object lists land.

void CScriptRunner::ExpandTextMacros(CStr* text) { (void)text; }

void CScriptRunner::ShowMessage(const char* text, int32_t highlight) { (void)text, (void)highlight; }

void CScriptRunner::AskYesNo(const char* question) { (void)question; }

void CScriptRunner::AskOkCancel(const char* question) { (void)question; }

void CScriptRunner::CreateObjectList(const char* title) { (void)title; }

void CScriptRunner::AddObjectToList(const char* id, const char* title) { (void)id, (void)title; }

void CScriptRunner::ShowObjectList() {}

const char* CScriptRunner::GetObjectListResult() { return m_listResult.GetText(); }
