/*
 * Shows queued text line by line in a box of fixed rows. AddText wraps text into pending lines,
 * using the font and prefix width that the latest Reset stored. Draw moves them one at a time into
 * the visible rows, redrawing and delaying between lines, until the queue is empty or the page is
 * full. A full page leaves the fed count non-zero, so further Draw calls only repaint until Reset
 * or Clear sets it to 0. Reset keeps the pending lines, which lets the next page follow, whereas
 * Clear deletes them.
 */
#include "ui/TextBox.h"

#include <algorithm>

#include "core/Clock.h"
#include "game/Game.h"
#include "media/Display.h"
#include "media/TextRenderer.h"
#include "ui/Buttons.h"
#include "ui/TextControls.h"

namespace {

constexpr const char* kAnswerPrefix = "- ";
constexpr const char kCompactAnswerPrefix[] = {'-', 11, 0};
constexpr const char* kContinuation = "...";
// Profiles whose continuation row stays empty.
constexpr int32_t kEmptyContinuationProfiles[] = {5, 8};

CTextBoxLine* NewLine(const char* text, int32_t colourIndex, int32_t mark) {
  CTextBoxLine* line = new CTextBoxLine;
  line->text.Assign(text);
  line->colourIndex = colourIndex;
  line->mark = mark;
  return line;
}

}  // namespace

CTextBox::CTextBox()
    : CControl(CControlKind::TextBox),
      m_rows(0),
      m_visible(4),
      m_pending(4),
      m_fedCount(0),
      m_reserve(0),
      m_instant(0),
      m_cursor(0),
      m_prefixWidth(0),
      m_font(0),
      m_drawBackground(0),
      m_centred(0),
      m_colours(),
      m_secondColour(0),
      m_lineHeight(0),
      m_background(nullptr) {}

const char* CTextBox::AnswerPrefix() const { return IsCompactProfile(m_game) ? kCompactAnswerPrefix : kAnswerPrefix; }

void CTextBox::SelectLineFont(int32_t colourIndex) {
  m_textRenderer->SelectFont(m_font, m_colours[std::clamp(colourIndex, 0, 2)], m_secondColour);
}

// From here on the list holds one line for each row, blank ones included, so a list index is a
// screen row. ScrollUp and PutRow keep that count.
void CTextBox::EmptyRows() {
  m_visible.DeleteAll();
  for (int32_t i = 0; i < m_rows; ++i) m_visible.Add(NewLine("", 0, 0));
}

void CTextBox::Reset(int32_t font, uint32_t colour0, uint32_t colour1, uint32_t colour2, uint32_t second,
                     CPicture* background) {
  m_font = font;
  m_colours[0] = colour0;
  m_colours[1] = colour1;
  m_colours[2] = colour2;
  m_secondColour = second;
  m_background = background;
  m_lineHeight = 0;
  m_prefixWidth = 0;
  if (m_textRenderer) {
    SelectLineFont(0);
    m_lineHeight = m_textRenderer->GetLineHeight();
    m_prefixWidth = m_textRenderer->GetTextWidth(AnswerPrefix());
  }
  // Each row has one pixel of spacing: a height of 60 with 14-pixel lines gives 60 / 15 = 4 rows.
  // The added 1 also avoids a division by zero when there is no renderer.
  m_rows = m_h / (m_lineHeight + 1);
  EmptyRows();
  m_cursor = 0;
  m_fedCount = 0;
  m_reserve = 0;
  m_drawBackground = 1;
  m_centred = 0;
}

void CTextBox::Clear() {
  EmptyRows();
  m_pending.DeleteAll();
  m_fedCount = 0;
}

void CTextBox::AddText(const char* text, int32_t colourIndex, int32_t mark) {
  if (!m_textRenderer) return;
  SelectLineFont(0);
  bool first = true;
  CStr piece;
  ForEachWrappedLine(*m_textRenderer, text, m_w - m_prefixWidth, true, [&](int32_t begin, int32_t end) {
    piece.Assign("");
    if (text) piece.AppendChars(text + begin, end - begin);
    // Only the first wrapped line carries the mark. DrawLines indents the following ones by the
    // same prefix width, so a marked text stays aligned.
    m_pending.Add(NewLine(piece.GetText(), colourIndex, first && mark ? 1 : 0));
    first = false;
  });
}

void CTextBox::AddBlankLines(int32_t n) {
  m_reserve = 1;
  for (int32_t i = 0; i < n; ++i) m_pending.Add(NewLine(" ", 1, 0));
  Draw();
}

void CTextBox::MeasurePending(int32_t width, int32_t* lines, int32_t* widest) {
  *lines = 0;
  *widest = 0;
  if (!m_textRenderer) return;
  SelectLineFont(0);
  for (int32_t i = 0; i < m_pending.GetCount(); ++i) {
    int32_t lineWidest = 0;
    int32_t lineCount = 0;
    m_textRenderer->MeasureTextBox(m_pending.GetAt(i)->text.GetText(), width, &lineWidest, &lineCount);
    *lines += lineCount;
    *widest = std::max(*widest, lineWidest);
  }
}

void CTextBox::ScrollUp() {
  delete m_visible.RemoveAt(0);
  m_visible.Add(NewLine("", 0, 0));
}

// Takes ownership of the line: it replaces and deletes the row's old one, or is itself deleted
// when the row is out of range.
void CTextBox::PutRow(int32_t row, CTextBoxLine* line) {
  if (row < 0 || row >= m_visible.GetCount()) {
    delete line;
    return;
  }
  CTextBoxLine** slot = reinterpret_cast<CTextBoxLine**>(m_visible.ItemSlot(row));
  delete *slot;
  *slot = line;
}

void CTextBox::DrawLines() {
  if (!m_display || !m_textRenderer) return;
  if (m_drawBackground) m_display->TilePicture(m_x, m_y, m_w, m_h, m_background);
  int32_t y = m_y;
  for (int32_t row = 0; row < m_visible.GetCount(); ++row, y += m_lineHeight + 1) {
    const CTextBoxLine* line = m_visible.GetAt(row);
    if (line->text.IsEmpty()) continue;
    SelectLineFont(line->colourIndex);
    const int32_t bottom = y + m_lineHeight;
    if (m_centred) {
      m_textRenderer->DrawTextBox(m_x, y, m_x + m_w, bottom, line->text.GetText(), CTextRenderer::kCentred, false,
                                  nullptr, nullptr);
      continue;
    }
    if (line->mark) {
      m_textRenderer->DrawTextBox(m_x, y, m_x + m_w, bottom, AnswerPrefix(), 0, false, nullptr, nullptr);
    }
    m_textRenderer->DrawTextBox(m_x + m_prefixWidth, y, m_x + m_w, bottom, line->text.GetText(), 0, false, nullptr,
                                nullptr);
  }
}

void CTextBox::Draw() {
  if (m_fedCount != 0 || m_rows <= 0) {
    // A box lower than one row has nowhere to put a line: the lines wait.
    DrawLines();
    return;
  }
  if (m_textRenderer) SelectLineFont(0);
  int32_t lastMark = 0;
  int32_t lastColour = 0;
  for (;;) {
    if (m_pending.GetCount() > 0) {
      CTextBoxLine* taken = m_pending.RemoveAt(0);
      lastMark = taken->mark;
      lastColour = taken->colourIndex;
      ++m_fedCount;
      if (m_cursor >= m_rows) {
        ScrollUp();
        m_cursor = m_rows - 1;
      }
      PutRow(m_cursor, taken);
      ++m_cursor;
    }
    DrawLines();
    // This comes before the page test, so text that exactly fills the rows gets no continuation
    // row.
    if (m_pending.GetCount() == 0) {
      m_fedCount = 0;
      if (m_cursor == m_rows && !m_instant && !IsCompactProfile(m_game)) {
        DelayHundredths(kScrollDelayHundredths);
        ScrollUp();
        --m_cursor;
        DrawLines();
      }
      return;
    }
    if (!m_instant) DelayHundredths(kLineDelayHundredths);
    // With 4 rows and no reserve, three fed lines go on and the fourth ends the page. After
    // AddBlankLines the reserve is 1 and the third already does.
    if (m_fedCount <= m_rows - m_reserve - 1) continue;
    if (m_instant) return;
    // The page is full: its last row says more is waiting.
    ScrollUp();
    const int32_t profile = m_game ? m_game->m_deviceProfile : 0;
    const bool empty = std::find(std::begin(kEmptyContinuationProfiles), std::end(kEmptyContinuationProfiles),
                                 profile) != std::end(kEmptyContinuationProfiles);
    // The scroll has moved the line just fed up from this row, so only a blank one is replaced.
    // That line's colour and mark are carried over.
    PutRow(m_cursor - 1, NewLine(empty ? "" : kContinuation, lastColour, lastMark));
    DrawLines();
    return;
  }
}
