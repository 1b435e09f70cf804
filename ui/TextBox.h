#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "core/Str.h"
#include "ui/Control.h"

class CPicture;

// One line of a message text box: its text, the colour index (0 to 2) and whether it
// starts with the answer prefix.
struct CTextBoxLine {
  int32_t mark = 0;
  CStr text;
  int32_t colourIndex = 0;
};

// Word-wrapped message lines in a fixed number of rows. Queued lines are fed into view
// one by one, scrolling up; a full page ends with "..." until the owner clears the fed
// count and draws again. Unless instant, the feed waits between lines on the engine's
// delay, blocking the thread.
class CTextBox : public CControl {
 public:
  static constexpr uint32_t kLineDelayHundredths = 10;
  static constexpr uint32_t kScrollDelayHundredths = 5;

  CTextBox();

  // Feeds lines (see the class comment); while the fed count is not 0 it only redraws.
  void Draw() override;

  void Reset(int32_t font, uint32_t colour0, uint32_t colour1, uint32_t colour2, uint32_t second,
             CPicture* background);
  // Empties the rows and the queue; the cursor stays where it was.
  void Clear();
  void AddText(const char* text, int32_t colourIndex, int32_t mark);
  void AddBlankLines(int32_t n);
  // The total line count and the widest line of the queued lines wrapped to the width.
  void MeasurePending(int32_t width, int32_t* lines, int32_t* widest);
  void DrawLines();
  int32_t GetPendingCount() const { return m_pending.GetCount(); }
  const CTextBoxLine* GetRow(int32_t row) const { return m_visible.GetAt(row); }

  int32_t m_rows;
  TPointerList<CTextBoxLine> m_visible;
  TPointerList<CTextBoxLine> m_pending;
  int32_t m_fedCount;
  int32_t m_reserve;
  int32_t m_instant;
  int32_t m_cursor;
  int32_t m_prefixWidth;
  int32_t m_font;
  int32_t m_drawBackground;
  int32_t m_centred;
  uint32_t m_colours[3];
  uint32_t m_secondColour;
  int32_t m_lineHeight;
  CPicture* m_background;

 private:
  void SelectLineFont(int32_t colourIndex);
  const char* AnswerPrefix() const;
  void EmptyRows();
  void ScrollUp();
  void PutRow(int32_t row, CTextBoxLine* line);
};
