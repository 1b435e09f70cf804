#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "core/Str.h"
#include "ui/Control.h"

class CTextRenderer;

// The four copies of an outline or a shadow, as steps of its distance: right, left, up,
// down.
struct COutlineShift {
  int32_t dx;
  int32_t dy;
};
inline constexpr COutlineShift kOutlineShifts[] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};

// Calls line(begin, end) for each line of the text wrapped to the width in the current
// font: breaks after the last space that fits, at CR and LF; spaces, CR, LF and tabs
// after a break are skipped. An empty text has no line, unless atLeastOne asks for one
// empty line.
template <class Line>
void ForEachWrappedLine(const CTextRenderer& text, const char* s, int32_t width, bool atLeastOne, Line line);
int32_t NextWrappedLine(const CTextRenderer& text, const char* s, int32_t length, int32_t begin, int32_t width,
                        int32_t* next);

// Static text: flag 1 left-aligned and wrapped, 2 centred, neither right-aligned; 0x10
// centred vertically, 0x20 at the bottom; centred and right-aligned text can have a
// black outline.
class CTextLabel : public CControl {
 public:
  enum : uint32_t { kLeft = 0x01, kCentre = 0x02, kMiddle = 0x10, kBottom = 0x20 };

  CTextLabel();

  void Draw() override;

  void SetTextAndStyle(const char* text, uint32_t flags, int32_t font, uint32_t colour, uint32_t second);
  void SetText(const char* text);

  CStr m_text;
  uint32_t m_textFlags;
  int32_t m_font;
  int32_t m_textX;
  int32_t m_textY;
  int32_t m_outline;
  uint32_t m_colour;
  uint32_t m_secondColour;

 private:
  void Layout();
};

// A caption and a value side by side, centred as a pair.
class CLabelValueControl : public CControl {
 public:
  CLabelValueControl();

  void Draw() override;

  void SetStyle(int32_t font, uint32_t labelColour, uint32_t valueColour, uint32_t second);
  void SetLabel(const char* text);
  void SetValue(const char* text);

  CStr m_label;
  CStr m_value;
  int32_t m_font;
  uint32_t m_labelColour;
  uint32_t m_valueColour;
  uint32_t m_secondColour;
};

// A menu entry: a mark glyph and a caption; fires on release inside or on its hotkey.
class CMenuLine : public CControl {
 public:
  static constexpr uint8_t kMarkCode = 148;

  CMenuLine();

  int32_t OnKey(int32_t key) override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // The height follows the caption's line count at the control's width.
  void Setup(const char* caption, int32_t command, int32_t font, uint32_t colour, uint32_t pressedColour,
             uint32_t second, uint16_t hotkey);
  void SetupAt(const char* caption, int32_t command, int32_t x, int32_t y, int32_t w, int32_t h, int32_t font,
               uint32_t colour, uint32_t pressedColour, uint32_t second, uint16_t hotkey);
  void SetCaption(const char* text);

  CStr m_caption;
  int32_t m_command;
  int32_t m_captionWidth;
  int32_t m_lineCount;
  char m_mark[2];
  int32_t m_captionOffset;
  uint16_t m_hotkey;
  int32_t m_font;
  uint32_t m_colour;
  uint32_t m_pressedColour;
  uint32_t m_secondColour;

 private:
  void Measure();
};

// A one-line text field with a blinking caret; fed by the on-screen keyboard.
class CTextEntry : public CControl {
 public:
  static constexpr int32_t kBufferSize = 100;
  static constexpr uint32_t kBlinkMs = 600;

  CTextEntry();

  int32_t OnTick(int32_t arg) override;
  void Draw() override;

  // The maximum length is cut to what the buffer holds.
  void SetStyle(int32_t font, uint32_t colour, uint32_t background, uint32_t caretRgb, int32_t maxLength);
  // Cut to what the buffer holds.
  void SetText(const char* text);
  const char* GetText() const { return m_text; }
  // Refused at the maximum length, or when the text would reach the right edge.
  void AddChar(char c);
  void Backspace();

  char m_text[kBufferSize];
  int32_t m_maxLength;
  int32_t m_font;
  uint32_t m_colour;
  uint8_t m_background[3];  // R, G, B; also the text's second colour
  uint16_t m_caretColour;
  int32_t m_caretShown;
  uint32_t m_lastBlink;

 private:
  uint32_t BackgroundRgb() const;
  void ShowCaret();
};

// Text that rises line by line on a timer, fading in at the bottom and out at the top;
// it draws from its ticks.
class CTypewriterText : public CControl {
 public:
  static constexpr uint32_t kFinishDelayMs = 2000;

  CTypewriterText();

  int32_t OnTick(int32_t arg) override;

  void Start(const char* text);
  // The lines rise on after those already held.
  void AddLines(const char* text);
  void SetInterval(uint32_t ms) { m_interval = ms; }
  void SetPaused(bool paused);
  bool IsFinished() const { return m_finished != 0; }

  uint8_t m_edgeColour[3];  // R, G, B
  uint8_t m_bodyColour[3];
  int32_t m_rise;
  int32_t m_totalHeight;
  uint32_t m_interval;
  uint32_t m_lastStep;
  int32_t m_spacing;
  int32_t m_finished;
  int32_t m_allShown;
  uint32_t m_allShownTime;
  int32_t m_running;
  CTextPointerList m_lines;

 private:
  void SelectTextFont(uint32_t colour);
  void Wrap(const char* text);
  void DrawLines();
  uint32_t Fade(int32_t a) const;
};

// A title and a body wrapped into pages; the owner turns the pages.
class CDescriptionBox : public CControl {
 public:
  CDescriptionBox();

  void Draw() override;

  void Setup(int32_t titleFont, uint32_t titleColour, int32_t bodyFont, uint32_t bodyColour, uint32_t second,
             bool fill, int32_t marginX, int32_t marginY, uint32_t altColour1, uint32_t altColour2);
  void SetText(const char* title, const char* body, bool alt1, bool alt2);
  int32_t GetPageCount() const { return m_pages.GetCount(); }
  // Kept within the pages.
  void SetPage(int32_t page);

  CStr m_title;
  int32_t m_titleFont;
  uint32_t m_titleColour;
  uint32_t m_altColour1;
  uint32_t m_altColour2;
  CTextPointerList m_pages;
  int32_t m_bodyFont;
  uint32_t m_bodyColour;
  int32_t m_alt1;
  int32_t m_alt2;
  int32_t m_twoLineTitle;
  int32_t m_singleLineTitle;
  int32_t m_marginX;
  int32_t m_marginY;
  uint32_t m_secondColour;
  int32_t m_fill;
  int32_t m_bodyTop;
  int32_t m_page;

 private:
  void SplitPages(const CStr& wrapped, int32_t firstPageLines, int32_t laterPageLines);
};

// The page buttons of a description box: both hidden while it shows the first of a
// single page, else both shown, each enabled while there is a page its way.
void ShowPageButtons(const CDescriptionBox& box, CControl* previous, CControl* next);

template <class Line>
void ForEachWrappedLine(const CTextRenderer& text, const char* s, int32_t width, bool atLeastOne, Line line) {
  int32_t length = 0;
  while (s && s[length]) ++length;
  if (length == 0) {
    if (atLeastOne) line(0, 0);
    return;
  }
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = 0;
    const int32_t end = NextWrappedLine(text, s, length, begin, width, &next);
    line(begin, end);
    begin = next;
  }
}
