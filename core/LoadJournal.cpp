#include "core/LoadJournal.h"

#include "core/PointerList.h"

namespace {
CLoadJournal* g_active = nullptr;
uint32_t g_nextEpoch = 1;
}  // namespace

CLoadJournal::CLoadJournal() : m_outermost(g_active == nullptr), m_done(false), m_epoch(0) {
  if (!m_outermost) return;
  m_epoch = g_nextEpoch++;
  if (g_nextEpoch == 0) g_nextEpoch = 1;  // 0 marks lists that no journal has seen
  g_active = this;
}

CLoadJournal::~CLoadJournal() {
  if (!m_done) Rollback();
}

void CLoadJournal::Commit() {
  if (m_done || !m_outermost) {
    m_done = true;
    return;
  }
  m_done = true;
  m_entries.clear();
  g_active = nullptr;
}

void CLoadJournal::Rollback() {
  if (m_done) return;
  m_done = true;
  if (!m_outermost) return;
  // Undo steps may delete records whose lists then leave the journal; stop recording
  // first so nothing is added while unwinding.
  std::vector<Entry> entries;
  entries.swap(m_entries);
  g_active = nullptr;
  // Lists destroyed while unwinding must not be touched: they were new in this load,
  // and their items go with them.
  for (size_t i = entries.size(); i-- > 0;) {
    const Entry& e = entries[i];
    if (e.list) {
      e.list->TruncateTo(static_cast<uint16_t>(e.value));
      e.list->SetJournalMark(0);
    } else {
      e.undo(e.target, e.value);
    }
  }
}

bool CLoadJournal::IsActive() { return g_active != nullptr; }

void CLoadJournal::NoteListAppend(CPointerList* list) {
  if (!g_active || list->GetJournalMark() == g_active->m_epoch) return;
  list->SetJournalMark(g_active->m_epoch);
  g_active->m_entries.push_back({list, nullptr, nullptr, list->GetCount()});
}

void CLoadJournal::NoteListCreated(CPointerList* list) {
  if (g_active) list->SetJournalMark(g_active->m_epoch);
}

void CLoadJournal::NoteListDestroyed(CPointerList* list) {
  if (!g_active || list->GetJournalMark() != g_active->m_epoch) return;
  std::vector<Entry>& entries = g_active->m_entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].list == list) {
      entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void CLoadJournal::NoteUndo(UndoFunction undo, void* target, uintptr_t value) {
  if (g_active) g_active->m_entries.push_back({nullptr, undo, target, value});
}
