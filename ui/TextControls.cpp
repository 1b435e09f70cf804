/*
 * Wraps, measures and draws text for several controls through one text renderer, whose selected
 * font and colours carry over from call to call. Setters store text and style and mark the control
 * dirty; those whose layout depends on the text also measure it at once, so the bounds and the
 * renderer have to be in place first. Drawing then works from the stored results. The text entry
 * and the typewriter also change on ticks, one blinking its caret, the other raising its lines a
 * pixel at a time.
 */
#include "ui/TextControls.h"

#include <algorithm>
#include <cstring>

#include "core/Clock.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/Display.h"
#include "media/TextRenderer.h"
#include "ui/Buttons.h"
#include "ui/Screen.h"

namespace {

constexpr uint32_t kBlack = 0;
constexpr uint32_t kTypewriterBody = 0x161616;
// The profile on which the typewriter writes in font 2; font 1 elsewhere.
constexpr int32_t kTypewriterLargeFontProfile = 2;
// The description box's two-line title keeps its gap on these compact profiles only
// when it is not one of them.
constexpr int32_t kTightTitleProfiles[] = {5, 8};

bool IsLineBreakSpace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

int32_t OutlineStep(const CGame* game) { return IsLargeProfile(game) ? 2 : 1; }

// Red goes in the low byte: {0x10, 0x20, 0x30} becomes 0x302010.
uint32_t PackRgb(const uint8_t rgb[3]) {
  return static_cast<uint32_t>(rgb[0]) | static_cast<uint32_t>(rgb[1]) << 8 | static_cast<uint32_t>(rgb[2]) << 16;
}

void UnpackRgb(uint32_t colour, uint8_t rgb[3]) {
  rgb[0] = static_cast<uint8_t>(colour);
  rgb[1] = static_cast<uint8_t>(colour >> 8);
  rgb[2] = static_cast<uint8_t>(colour >> 16);
}

}  // namespace

// Returns the end of the line that starts at begin, one past its last character, and stores where
// the following line starts. The caller must have selected the font, as the measure uses the
// current one. For "ab  cd" with a measured end of 3, it returns 3 and next is 4, past the second
// space.
int32_t NextWrappedLine(const CTextRenderer& text, const char* s, int32_t length, int32_t begin, int32_t width,
                        int32_t* next) {
  int32_t end = text.MeasureLine(s, begin, width, true, nullptr, nullptr);
  // Holding the end between begin and length lets callers use end - begin as a copy size, as
  // CTypewriterText::Wrap does.
  end = std::clamp(end, begin, length);
  int32_t i = end;
  while (i < length && IsLineBreakSpace(s[i])) ++i;
  // A line always moves on, whatever the measure says.
  *next = std::max(i, begin + 1);
  return end;
}

// ---------------------------------------------------------------------------------------
// CTextLabel

CTextLabel::CTextLabel()
    : CControl(CControlKind::TextLabel),
      m_textFlags(0),
      m_font(0),
      m_textX(0),
      m_textY(0),
      m_outline(0),
      m_colour(0),
      m_secondColour(0) {}

void CTextLabel::SetTextAndStyle(const char* text, uint32_t flags, int32_t font, uint32_t colour, uint32_t second) {
  m_text.Assign(text ? text : "");
  m_textFlags = flags;
  m_font = font;
  m_colour = colour;
  m_secondColour = second;
  MarkDirty();
  Layout();
}

void CTextLabel::SetText(const char* text) {
  m_text.Assign(text ? text : "");
  MarkDirty();
  Layout();
}

// Finds where the text starts from its wrapped line count. The two text setters call it and Draw
// does not, so the bounds must be set before the text.
void CTextLabel::Layout() {
  m_textX = m_x;
  m_textY = m_y;
  if (!m_textRenderer) return;
  m_textRenderer->SelectFont(m_font, m_colour, m_secondColour);
  int32_t widest = 0;
  int32_t lines = 0;
  m_textRenderer->MeasureTextBox(m_text.GetText(), m_w, &widest, &lines);
  // Each line takes one pixel more than the font's line height. At a line height of 11, three
  // lines take 36; in a box 60 high at y 100, middle text starts at 112 and bottom text at 124.
  const int32_t height = (m_textRenderer->GetLineHeight() + 1) * lines;
  if ((m_textFlags & kMiddle) && height < m_h) {
    m_textY = m_y + (m_h - height) / 2;
  } else if (m_textFlags & kBottom) {
    m_textY = m_y + m_h - height;
  }
  // Bottom text taller than its box would start above it: 36 in a box of 30 gives m_y - 6.
  // Starting at the top instead keeps the first lines in view.
  m_textY = std::max<int32_t>(m_textY, m_y);
}

void CTextLabel::Draw() {
  if (!m_textRenderer) return;
  const char* text = m_text.GetText();
  if (m_textFlags & kLeft) {
    m_textRenderer->SelectFont(m_font, m_colour, m_secondColour);
    m_textRenderer->DrawTextBox(m_textX, m_textY, m_textX + m_w, m_y + m_h, text, 0, false, nullptr, nullptr);
    return;
  }
  const uint32_t align = (m_textFlags & kCentre) ? CTextRenderer::kCentred : CTextRenderer::kRightAligned;
  // The black copies are drawn first and the text over them, so black shows just around the
  // glyphs. Left-aligned text has returned by now and gets no outline.
  if (m_outline) {
    const int32_t d = OutlineStep(m_game);
    m_textRenderer->SelectFont(m_font, kBlack, kBlack);
    for (const COutlineShift& shift : kOutlineShifts) {
      const int32_t dx = shift.dx * d;
      const int32_t dy = shift.dy * d;
      m_textRenderer->DrawTextBox(m_textX + dx, m_textY + dy, m_textX + m_w + dx, m_textY + m_h + dy, text, align,
                                  false, nullptr, nullptr);
    }
  }
  m_textRenderer->SelectFont(m_font, m_colour, m_secondColour);
  m_textRenderer->DrawTextBox(m_textX, m_textY, m_textX + m_w, m_y + m_h, text, align, false, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------
// CLabelValueControl

CLabelValueControl::CLabelValueControl()
    : CControl(CControlKind::LabelValue), m_font(0), m_labelColour(0), m_valueColour(0), m_secondColour(0) {}

void CLabelValueControl::SetStyle(int32_t font, uint32_t labelColour, uint32_t valueColour, uint32_t second) {
  m_font = font;
  m_labelColour = labelColour;
  m_valueColour = valueColour;
  m_secondColour = second;
  MarkDirty();
}

void CLabelValueControl::SetLabel(const char* text) {
  m_label.Assign(text ? text : "");
  MarkDirty();
}

void CLabelValueControl::SetValue(const char* text) {
  m_value.Assign(text ? text : "");
  MarkDirty();
}

// Measures the label, then the value in the width left over, and centres both with the gap as one
// block. With m_w 200, a label of 60 and a value of 40, the block is 110 wide, so the label starts
// 45 from the left and the value at 115.
void CLabelValueControl::Draw() {
  if (!m_textRenderer) return;
  constexpr int32_t kGap = 10;
  m_textRenderer->SelectFont(m_font, m_labelColour, m_secondColour);
  int32_t labelWidth = 0;
  int32_t valueWidth = 0;
  int32_t lines = 0;
  m_textRenderer->MeasureTextBox(m_label.GetText(), m_w, &labelWidth, &lines);
  m_textRenderer->MeasureTextBox(m_value.GetText(), m_w - labelWidth - kGap, &valueWidth, &lines);
  const int32_t x0 = m_x + (m_w - valueWidth - labelWidth - kGap) / 2;
  const int32_t valueX = x0 + labelWidth + kGap;
  m_textRenderer->DrawTextBox(x0, m_y, valueX, m_y + m_h, m_label.GetText(), 0, false, nullptr, nullptr);
  m_textRenderer->SelectFont(m_font, m_valueColour, m_secondColour);
  m_textRenderer->DrawTextBox(valueX, m_y, m_x + m_w, m_y + m_h, m_value.GetText(), 0, false, nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------
// CMenuLine

CMenuLine::CMenuLine()
    : CControl(CControlKind::MenuLine),
      m_command(0),
      m_captionWidth(0),
      m_lineCount(0),
      m_mark{static_cast<char>(kMarkCode), 0},
      m_captionOffset(0),
      m_hotkey(0),
      m_font(0),
      m_colour(0),
      m_pressedColour(0),
      m_secondColour(0) {}

// Sets the control's height from the wrapped caption. The caller must first select the font and
// set m_captionOffset, since the caption wraps in the width the mark leaves. Two lines at a line
// height of 11 give 24.
void CMenuLine::Measure() {
  if (!m_textRenderer) return;
  m_textRenderer->MeasureTextBox(m_caption.GetText(), m_w - m_captionOffset, &m_captionWidth, &m_lineCount);
  m_h = static_cast<uint16_t>((m_textRenderer->GetLineHeight() + 1) * m_lineCount);
}

void CMenuLine::Setup(const char* caption, int32_t command, int32_t font, uint32_t colour, uint32_t pressedColour,
                      uint32_t second, uint16_t hotkey) {
  m_caption.Assign(caption ? caption : "");
  m_command = command;
  m_font = font;
  m_colour = colour;
  m_pressedColour = pressedColour;
  m_secondColour = second;
  m_hotkey = hotkey;
  MarkDirty();
  if (!m_textRenderer) return;
  m_textRenderer->SelectFont(font, colour, second);
  m_captionOffset = (IsCompactProfile(m_game) ? 2 : 4) + m_textRenderer->GetCharWidth(kMarkCode);
  Measure();
}

// The bounds come first because Setup wraps the caption to m_w. With a renderer, the measured
// height then replaces h.
void CMenuLine::SetupAt(const char* caption, int32_t command, int32_t x, int32_t y, int32_t w, int32_t h,
                        int32_t font, uint32_t colour, uint32_t pressedColour, uint32_t second, uint16_t hotkey) {
  SetBounds(x, y, w, h);
  Setup(caption, command, font, colour, pressedColour, second, hotkey);
}

void CMenuLine::SetCaption(const char* text) {
  m_caption.Assign(text ? text : "");
  MarkDirty();
  if (!m_textRenderer) return;
  m_textRenderer->SelectFont(m_font, m_colour, m_secondColour);
  m_captionOffset = m_textRenderer->GetCharWidth(kMarkCode) + 4;
  Measure();
}

void CMenuLine::Draw() {
  if (!m_textRenderer) return;
  const bool lit = IsEnabled() && (IsPressed() || IsChecked());
  m_textRenderer->SelectFont(1, lit ? m_pressedColour : m_colour, m_secondColour);
  m_textRenderer->DrawTextBox(m_x, m_y, m_x + m_captionOffset + 1, m_y + m_h, m_mark, 0, false, nullptr, nullptr);
  m_textRenderer->DrawTextBox(m_x + m_captionOffset, m_y, m_x + m_w, m_y + m_h, m_caption.GetText(), 0, false,
                              nullptr, nullptr);
}

// Returns the command on a match, else 0. A hotkey of 0 means none, and the key is compared by its
// low 16 bits.
int32_t CMenuLine::OnKey(int32_t key) {
  if (IsEnabled() && m_hotkey != 0 && static_cast<uint16_t>(key) == m_hotkey) return m_command;
  return 0;
}

int32_t CMenuLine::OnPen(int32_t x, int32_t y, int32_t down, int32_t /*drag*/) {
  if (!IsEnabled()) return 0;
  return PressReleaseOnPen(this, x, y, down, m_command);
}

// ---------------------------------------------------------------------------------------
// CTextEntry

CTextEntry::CTextEntry()
    : CControl(CControlKind::TextEntry),
      m_text(),
      m_maxLength(0),
      m_font(0),
      m_colour(0),
      m_background(),
      m_caretColour(0),
      m_caretShown(0),
      m_lastBlink(0) {}

uint32_t CTextEntry::BackgroundRgb() const { return PackRgb(m_background); }

// Empties the field, so it has to come before SetText. The caret colour is converted once here,
// ready for the fills in Draw.
void CTextEntry::SetStyle(int32_t font, uint32_t colour, uint32_t background, uint32_t caretRgb, int32_t maxLength) {
  m_text[0] = 0;
  m_font = font;
  m_colour = colour;
  UnpackRgb(background, m_background);
  m_caretColour = ColourTo565(caretRgb);
  // The buffer keeps its terminator.
  m_maxLength = std::clamp(maxLength, 0, kBufferSize - 1);
  m_lastBlink = GetTickCountMs();
  MarkDirty();
}

// Copies up to 99 characters and leaves room for the terminator. m_maxLength is not applied here;
// it limits what AddChar appends.
void CTextEntry::SetText(const char* text) {
  size_t n = 0;
  if (text) {
    while (n < kBufferSize - 1 && text[n]) ++n;
    std::memcpy(m_text, text, n);
  }
  m_text[n] = 0;
  MarkDirty();
}

// Restarting the blink period keeps the caret visible for a full kBlinkMs after each edit.
void CTextEntry::ShowCaret() {
  m_caretShown = 1;
  m_lastBlink = GetTickCountMs();
  MarkDirty();
}

// Puts the character in the buffer, measures the whole text, and takes the character out again if
// it does not fit. SetStyle holds m_maxLength to 99 at most, so the terminator at length + 1 stays
// inside the buffer.
void CTextEntry::AddChar(char c) {
  const int32_t length = static_cast<int32_t>(std::strlen(m_text));
  if (length < m_maxLength && c != 0) {
    m_text[length] = c;
    m_text[length + 1] = 0;
    if (m_textRenderer) {
      m_textRenderer->SelectFont(m_font, m_colour, BackgroundRgb());
      // The 2 is the caret's width in Draw. In a field 100 wide, text of 97 is accepted and text
      // of 98 refused.
      if (m_textRenderer->GetTextWidth(m_text) + 2 >= m_w) m_text[length] = 0;
    }
  }
  ShowCaret();
}

void CTextEntry::Backspace() {
  const size_t length = std::strlen(m_text);
  if (length > 0) m_text[length - 1] = 0;
  ShowCaret();
}

void CTextEntry::Draw() {
  if (!m_display || !m_textRenderer) return;
  const uint16_t background = MakeRgb565(m_background[0], m_background[1], m_background[2]);
  m_display->FillRect(m_x, m_y, m_w, m_h, background);
  m_textRenderer->SelectFont(m_font, m_colour, BackgroundRgb());
  m_textRenderer->DrawTextBox(m_x, m_y, m_x + m_w, m_y + m_h, m_text, CTextRenderer::kOneLine, false, nullptr,
                              nullptr);
  const int32_t caretX = m_x + m_textRenderer->GetTextWidth(m_text);
  m_display->FillRect(caretX, m_y, 2, m_h, m_caretShown ? m_caretColour : background);
}

int32_t CTextEntry::OnTick(int32_t /*arg*/) {
  const uint32_t now = GetTickCountMs();
  if (ElapsedMs(now, m_lastBlink) < kBlinkMs) return 0;
  m_caretShown = !m_caretShown;
  m_lastBlink = now;
  Draw();
  return 0;
}

// ---------------------------------------------------------------------------------------
// CTypewriterText

CTypewriterText::CTypewriterText()
    : CControl(CControlKind::Typewriter),
      m_edgeColour(),
      m_bodyColour(),
      m_rise(0),
      m_totalHeight(0),
      m_interval(0),
      m_lastStep(0),
      m_spacing(0),
      m_finished(0),
      m_allShown(0),
      m_allShownTime(0),
      m_running(1) {}

void CTypewriterText::SelectTextFont(uint32_t colour) {
  const int32_t font = m_game && m_game->m_deviceProfile == kTypewriterLargeFontProfile ? 2 : 1;
  m_textRenderer->SelectFont(font, colour, PackRgb(m_edgeColour));
}

// Appends a copy of each wrapped line to m_lines, in the font the caller has selected. A line
// whose allocation fails is left out. The total also counts lines added earlier.
void CTypewriterText::Wrap(const char* text) {
  ForEachWrappedLine(*m_textRenderer, text, m_w, false, [&](int32_t begin, int32_t end) {
    char* line = AllocateText(static_cast<uint32_t>(end - begin + 1));
    if (!line) return;
    std::memcpy(line, text + begin, static_cast<size_t>(end - begin));
    line[end - begin] = 0;
    m_lines.Add(line);
  });
  m_totalHeight = m_spacing * m_lines.GetCount();
}

void CTypewriterText::Start(const char* text) {
  UnpackRgb(m_game ? m_game->m_interfaceColour1 : 0, m_edgeColour);
  UnpackRgb(kTypewriterBody, m_bodyColour);
  m_finished = 0;
  m_allShown = 0;
  m_lines.DeleteAll();
  // Without a renderer no line is held and the total height is 0, so the next running tick counts
  // the text as fully shown.
  m_spacing = 1;
  if (m_textRenderer) {
    SelectTextFont(kTypewriterBody);
    m_spacing = m_textRenderer->GetLineHeight() + 1;
    Wrap(text);
  }
  m_totalHeight = m_spacing * m_lines.GetCount();
  m_rise = m_spacing / 2;
  m_lastStep = GetTickCountMs();
  MarkDirty();
}

// Start must come first, as it sets the spacing and colours used here. m_allShown is left alone,
// and once it is set ticks raise nothing more, so add lines before then.
void CTypewriterText::AddLines(const char* text) {
  if (!m_textRenderer) return;
  SelectTextFont(PackRgb(m_bodyColour));
  Wrap(text);
}

// On resume the step timer starts afresh, so time spent paused does not count towards the next
// step.
void CTypewriterText::SetPaused(bool paused) {
  m_running = paused ? 0 : 1;
  if (!paused) m_lastStep = GetTickCountMs();
}

// Mixes the colours per channel: a = 0 gives the edge colour, a = m_spacing the body colour. An
// edge of 100, a body of 22, a spacing of 12 and a = 6 give 100 + (-78 * 6) / 12 = 61. The spacing
// must not be 0.
uint32_t CTypewriterText::Fade(int32_t a) const {
  uint8_t rgb[3];
  for (int32_t k = 0; k < 3; ++k) {
    rgb[k] = static_cast<uint8_t>(m_edgeColour[k] + (m_bodyColour[k] - m_edgeColour[k]) * a / m_spacing);
  }
  return PackRgb(rgb);
}

void CTypewriterText::DrawLines() {
  if (!m_textRenderer || m_spacing <= 0) return;
  const int32_t h = m_h;
  int32_t n = m_rise;
  int32_t i = 0;
  while (n > h) {
    n -= m_spacing;
    ++i;
  }
  for (; n > 0; n -= m_spacing, ++i) {
    uint32_t colour = PackRgb(m_bodyColour);
    if (n > h - m_spacing) {
      colour = Fade(h - n);
    } else if (n < m_spacing) {
      colour = Fade(n);
    }
    SelectTextFont(colour);
    if (i < m_lines.GetCount()) {
      m_textRenderer->DrawTextCentred(m_x, m_y + h - n, m_x + m_w, m_y + h, m_lines.GetAt(i), false, nullptr,
                                      nullptr);
    }
  }
}

// Raises the text one pixel per interval; a late tick still moves it by one. Three lines at a
// spacing of 12 total 36, so a rise starting at 6 takes 30 steps, and IsFinished turns true
// kFinishDelayMs later.
int32_t CTypewriterText::OnTick(int32_t /*arg*/) {
  if (!m_running) return 0;
  const uint32_t now = GetTickCountMs();
  // Reaching or passing the total height shows all: an empty text starts above it.
  if (!m_allShown && m_rise >= m_totalHeight) {
    m_allShown = 1;
    m_allShownTime = now;
  }
  if (m_allShown) {
    if (ElapsedMs(now, m_allShownTime) >= kFinishDelayMs) m_finished = 1;
    return 0;
  }
  if (ElapsedMs(now, m_lastStep) < m_interval) return 0;
  m_lastStep = now;
  // The owner repaints first to clear the lines from their former place; in the other order it
  // would paint over the new ones.
  if (m_owner) {
    m_owner->Invalidate();
    m_owner->Draw();
  }
  ++m_rise;
  DrawLines();
  return 0;
}

// ---------------------------------------------------------------------------------------
// CDescriptionBox

CDescriptionBox::CDescriptionBox()
    : CControl(CControlKind::DescriptionBox),
      m_titleFont(0),
      m_titleColour(0),
      m_altColour1(0),
      m_altColour2(0),
      m_bodyFont(0),
      m_bodyColour(0),
      m_alt1(0),
      m_alt2(0),
      m_twoLineTitle(1),
      m_singleLineTitle(0),
      m_marginX(0),
      m_marginY(0),
      m_secondColour(0),
      m_fill(0),
      m_bodyTop(0),
      m_page(0) {}

// Clears the title and pages and resets both title flags, so an owner that wants other flags must
// set them after this call and before SetText, which lays out by them.
void CDescriptionBox::Setup(int32_t titleFont, uint32_t titleColour, int32_t bodyFont, uint32_t bodyColour,
                            uint32_t second, bool fill, int32_t marginX, int32_t marginY, uint32_t altColour1,
                            uint32_t altColour2) {
  m_titleFont = titleFont;
  m_titleColour = titleColour;
  m_bodyFont = bodyFont;
  m_bodyColour = bodyColour;
  m_secondColour = second;
  m_fill = fill;
  m_marginX = marginX;
  m_marginY = marginY;
  m_altColour1 = altColour1;
  m_altColour2 = altColour2;
  m_title.Assign("");
  m_pages.DeleteAll();
  m_page = 0;
  m_twoLineTitle = 1;
  m_singleLineTitle = 0;
  MarkDirty();
}

// The inner max keeps the upper bound at 0 when there are no pages, as std::clamp needs ordered
// bounds.
void CDescriptionBox::SetPage(int32_t page) {
  m_page = std::clamp(page, 0, std::max(0, GetPageCount() - 1));
  MarkDirty();
}

void ShowPageButtons(const CDescriptionBox& box, CControl* previous, CControl* next) {
  const int32_t page = box.m_page;
  const int32_t pages = box.GetPageCount();
  if (page == 0 && pages <= 1) {
    previous->Hide();
    next->Hide();
    return;
  }
  previous->SetVisible(true);
  next->SetVisible(true);
  previous->SetEnabled(page > 0);
  next->SetEnabled(page + 1 < pages);
}

// Cuts text wrapped with CR between its lines into pages. Five lines with 2 on the first page and
// 3 on later ones give two pages. Both counts must be at least 1, or ++lines would not meet them
// and the rest would land on one page.
void CDescriptionBox::SplitPages(const CStr& wrapped, int32_t firstPageLines, int32_t laterPageLines) {
  m_pages.DeleteAll();
  const char* text = wrapped.GetText();
  const int32_t length = wrapped.GetLength();
  CStr page;
  int32_t lines = 0;
  int32_t pageSize = firstPageLines;
  for (int32_t p = 0; p < length;) {
    int32_t e = p;
    while (e < length && text[e] != '\r') ++e;
    if (lines > 0) page.AppendChar('\r');
    page.AppendChars(text + p, e - p);
    p = e + 1;
    if (++lines == pageSize) {
      m_pages.Add(DuplicateText(page.GetText()));
      page.Assign("");
      lines = 0;
      pageSize = laterPageLines;
    }
  }
  // Adds the last, partly filled page. An empty text still gets one empty page, so Draw has a page
  // 0.
  if (lines > 0 || m_pages.GetCount() == 0) m_pages.Add(DuplicateText(page.GetText()));
}

// The title is measured first because its line count fixes m_bodyTop, which decides how many body
// lines the first page holds. The bounds and Setup must come before this call.
void CDescriptionBox::SetText(const char* title, const char* body, bool alt1, bool alt2) {
  m_alt1 = alt1;
  m_alt2 = alt2;
  m_title.Assign(title ? title : "");
  m_page = 0;
  MarkDirty();
  if (!m_textRenderer) {
    SplitPages(CStr(""), 1, 1);
    return;
  }
  const int32_t textWidth = m_w - 2 * m_marginX;
  m_textRenderer->SelectFont(m_titleFont, m_titleColour, m_secondColour);
  const int32_t titleHeight = m_textRenderer->GetLineHeight() + 1;
  int32_t widest = 0;
  int32_t titleLines = 0;
  m_textRenderer->MeasureTextBox(m_title.GetText(), textWidth, &widest, &titleLines);
  const bool compact = IsCompactProfile(m_game);
  // A one-line title still takes the room of two, so the body starts at the same height for
  // either.
  if (m_twoLineTitle && !m_title.IsEmpty() && titleLines < 2 && !compact) titleLines = 2;
  if (m_singleLineTitle) titleLines = 1;
  if (compact) {
    const int32_t profile = m_game ? m_game->m_deviceProfile : 0;
    const bool tight = std::find(std::begin(kTightTitleProfiles), std::end(kTightTitleProfiles), profile) !=
                       std::end(kTightTitleProfiles);
    const int32_t f = m_twoLineTitle && titleLines < 2 && !tight ? 2 : 0;
    m_bodyTop = titleHeight * titleLines + m_y + m_marginY + f - 2;
  } else {
    m_bodyTop = titleHeight * titleLines + m_y + m_marginY - 3;
  }
  m_textRenderer->SelectFont(m_bodyFont, m_bodyColour, m_secondColour);
  const int32_t bodyHeight = m_textRenderer->GetLineHeight() + 1;
  // A title that fills the box leaves no room; every page still takes a line, so the
  // split always ends.
  const int32_t firstPageLines = std::max(1, (m_y + m_h + m_marginY - m_bodyTop + 4) / bodyHeight);
  // Later pages carry no title, so they count over the full height: 100 at 12 a line gives 8.
  const int32_t laterPageLines = std::max(1, m_h / bodyHeight);
  CStr source(body ? body : "");
  for (int32_t i = 0; i < source.GetLength(); ++i) {
    if (source.GetAt(i) == '\n') source.SetAt(i, '\r');
  }
  CStr wrapped;
  m_textRenderer->WrapText(source.GetText(), textWidth, &wrapped);
  SplitPages(wrapped, firstPageLines, laterPageLines);
}

void CDescriptionBox::Draw() {
  if (!IsShown() || !m_display || !m_textRenderer) return;
  if (m_fill) m_display->FillRect(m_x, m_y, m_w, m_h, ColourTo565(m_secondColour));
  const int32_t page = std::clamp(m_page, 0, std::max(0, GetPageCount() - 1));
  const int32_t left = m_x + m_marginX;
  const int32_t right = m_x + m_w - m_marginX + 1;
  if (page == 0) {
    const uint32_t colour = m_alt2 ? m_altColour2 : m_alt1 ? m_altColour1 : m_titleColour;
    m_textRenderer->SelectFont(m_titleFont, colour, m_secondColour);
    m_textRenderer->DrawTextBox(left, m_y + m_marginY, right, m_y + m_h, m_title.GetText(),
                                m_singleLineTitle ? uint32_t{CTextRenderer::kOneLine} : 0u, false, nullptr, nullptr);
  }
  m_textRenderer->SelectFont(m_bodyFont, m_bodyColour, m_secondColour);
  const int32_t top = page == 0 ? m_bodyTop : m_y + m_marginY;
  m_textRenderer->DrawTextBox(left, top, right, m_y + m_h, m_pages.GetAt(page), 0, false, nullptr, nullptr);
}
