/*
 * Pairs a scrolling list of keyed rows with a paged description box and turns button commands into
 * moves of either. The owner fills the list through Clear, AddRow and FinishFill, then reads
 * GetSelectedKey and answers with ShowDescription or ShowEmpty, which also bring the four buttons
 * up to date. OnCommand tells the owner when that reading and answering is due again.
 */
#include "ui/ListDescriptionPage.h"

#include "ui/Screen.h"
#include "ui/dialogs/ListPanel.h"

CListDescriptionPage::CListDescriptionPage() : m_ids() {}

void CListDescriptionPage::Setup(const Ids& ids, CPicture* const* upArrows, CPicture* const* downArrows) {
  m_ids = ids;
  const struct {
    CPushButton* button;
    CPicture* const* pictures;
    uint16_t id;
  } kButtons[] = {{&m_listUp, upArrows, ids.listUp},
                  {&m_listDown, downArrows, ids.listDown},
                  {&m_pageUp, upArrows, ids.pageUp},
                  {&m_pageDown, downArrows, ids.pageDown}};
  for (const auto& b : kButtons) {
    b.button->SetPictures(b.pictures, b.id, 0);
    b.button->m_transparent = 1;
  }
}

void CListDescriptionPage::PlaceList(CScreen* screen) {
  screen->PlaceControl(&m_list, m_ids.list);
  screen->PlaceControl(&m_listUp, m_ids.listUp);
  screen->PlaceControl(&m_listDown, m_ids.listDown);
}

void CListDescriptionPage::PlaceDescription(CScreen* screen) {
  screen->PlaceControl(&m_description, m_ids.description);
  screen->PlaceControl(&m_pageUp, m_ids.pageUp);
  screen->PlaceControl(&m_pageDown, m_ids.pageDown);
}

void CListDescriptionPage::Clear() { m_list.Clear(); }

void CListDescriptionPage::AddRow(const char* key, const char* text, int32_t value) {
  m_list.AddItem(key, text, value);
}

void CListDescriptionPage::FinishFill() {
  // Rows that fit the list's height, and row 0 selected (none in an empty list).
  m_list.Relayout(false);
  // The buttons keep their old state here until the owner's ShowDescription or ShowEmpty refreshes
  // them.
  m_list.MarkDirty();
}

const char* CListDescriptionPage::GetSelectedKey() const {
  // The check covers both ends, so a selection of -1 or one past the last row gives null.
  return m_list.m_selected >= 0 && m_list.m_selected < m_list.GetItemCount() ? m_list.GetSelectedKey() : nullptr;
}

void CListDescriptionPage::ShowDescription(const char* title, const char* body, bool alt1, bool alt2) {
  m_description.SetText(title, body, alt1, alt2);
  UpdateButtons();
}

void CListDescriptionPage::ShowEmpty() { ShowDescription("", ""); }

void CListDescriptionPage::UpdateButtons() {
  EnablePageButtons(m_list, &m_listUp, &m_listDown);
  m_pageUp.SetEnabled(m_description.m_page > 0);
  // Pages count from 0: with three pages, page 2 gives 2 + 1 < 3, which is false, and the button
  // goes off.
  m_pageDown.SetEnabled(m_description.m_page + 1 < m_description.GetPageCount());
}

void CListDescriptionPage::TurnPage(int32_t step) {
  m_description.SetPage(m_description.m_page + step);
  m_description.MarkDirty();
  UpdateButtons();
}

int32_t CListDescriptionPage::OnCommand(int32_t id) {
  // Nothing is changed here: the owner reads the selection itself through GetSelectedKey.
  if (id == m_ids.list) return kDescribe;
  if (id == m_ids.listUp || id == m_ids.listDown) {
    const bool up = id == m_ids.listUp;
    // A button that is not enabled moves nothing: past the ends the list has no page.
    if (!(up ? m_listUp : m_listDown).IsEnabled()) return kHandled;
    PageAndSelectTop(&m_list, up, &m_listUp, &m_listDown);
    return kDescribe;
  }
  // The comma runs the turn first and then yields kHandled.
  if (id == m_ids.pageUp) return TurnPage(-1), kHandled;
  if (id == m_ids.pageDown) return TurnPage(1), kHandled;
  return kNotMine;
}
