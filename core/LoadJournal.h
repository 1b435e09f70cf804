#pragma once

#include <cstdint>
#include <vector>

class CPointerList;

// Undo log of one load. While a journal is active, every list that existed before it
// began records its item count before its first append, and other state registers an
// undo step; a load that fails rolls everything back in reverse order, so the
// catalogues are left exactly as they were. Journals do not nest: an inner one joins
// the outer one.
class CLoadJournal {
 public:
  typedef void (*UndoFunction)(void* target, uintptr_t value);

  CLoadJournal();
  ~CLoadJournal();  // rolls back unless committed
  CLoadJournal(const CLoadJournal&) = delete;
  CLoadJournal& operator=(const CLoadJournal&) = delete;

  void Commit();
  void Rollback();

  static bool IsActive();
  // Called by a list before it appends; records its count once per journal.
  static void NoteListAppend(CPointerList* list);
  // Called by a list created while the journal is active: it needs no undo.
  static void NoteListCreated(CPointerList* list);
  // Called by a list's destructor.
  static void NoteListDestroyed(CPointerList* list);
  // Registers undo(target, value) for state outside lists.
  static void NoteUndo(UndoFunction undo, void* target, uintptr_t value);

 private:
  struct Entry {
    CPointerList* list;  // null for an undo step
    UndoFunction undo;
    void* target;
    uintptr_t value;
  };

  bool m_outermost;
  bool m_done;
  uint32_t m_epoch;
  std::vector<Entry> m_entries;
};
