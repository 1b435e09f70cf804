/*
 * Draws two controls: a two-gradient scale with a marker, and an item picture with its stack count
 * and mark. Setters split colours into R, G, B bytes and mark the control dirty; the drawing code
 * joins them again as 565 values. DrawStackCount stands apart from both, so other controls can
 * print the same kind of count.
 */
#include "ui/GaugeControls.h"

#include <cstdio>

#include "game/Game.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "media/TextRenderer.h"
#include "ui/Buttons.h"

namespace {

constexpr int32_t kCompactSide = 40;
constexpr int32_t kSide = 50;
constexpr int32_t kCountFont = 1;

void StoreColour(uint32_t rgb, uint8_t out[3]) {
  out[0] = static_cast<uint8_t>(rgb & 0xFF);
  out[1] = static_cast<uint8_t>((rgb >> 8) & 0xFF);
  out[2] = static_cast<uint8_t>((rgb >> 16) & 0xFF);
}

uint16_t Colour565(const uint8_t c[3]) { return MakeRgb565(c[0], c[1], c[2]); }

// The colour i / n of the way from one colour to the other, per channel.
uint16_t Blend(const uint8_t from[3], const uint8_t to[3], int32_t i, int32_t n) {
  uint8_t c[3];
  // The difference is a signed int, so a channel may fall as well as rise: from 200 to 100 at step
  // 1 of 4 gives 200 - 25 = 175. n must not be 0; the loop in CStatBars::Draw does not run in that
  // case.
  for (int32_t k = 0; k < 3; ++k) c[k] = static_cast<uint8_t>(from[k] + (to[k] - from[k]) * i / n);
  return Colour565(c);
}

}  // namespace

void DrawStackCount(CGame* game, int32_t font, uint32_t count, int32_t left, int32_t top, int32_t right,
                    int32_t bottom) {
  if (!game || !game->m_textRenderer) return;
  char text[16];
  // The longest 32-bit count has ten digits, so it fits the buffer with its terminator. The digits
  // are printed first, then turned into glyph codes in place.
  std::snprintf(text, sizeof text, "%u", count);
  EncodeDigitGlyphsHigh(text);
  game->m_textRenderer->SelectFont(font, 0xFFFFFF, 0);
  game->m_textRenderer->DrawTextBox(left, top, right, bottom, text, CTextRenderer::kRightAligned, false, nullptr,
                                    nullptr);
}

// ---------------------------------------------------------------------------------------
// CStatBars

CStatBars::CStatBars()
    : CControl(CControlKind::StatBars),
      m_barFlags(0),
      m_lowColour(),
      m_low(0),
      m_middleColour(),
      m_middle(0),
      m_highColour(),
      m_high(0),
      m_markerColour(),
      m_value(0) {}

void CStatBars::Setup(uint8_t flags, uint32_t lowColour, int32_t low, uint32_t middleColour, int32_t middle,
                      uint32_t highColour, int32_t high, uint32_t markerColour) {
  m_barFlags = flags;
  StoreColour(lowColour, m_lowColour);
  m_low = low;
  StoreColour(middleColour, m_middleColour);
  m_middle = middle;
  StoreColour(highColour, m_highColour);
  m_high = high;
  StoreColour(markerColour, m_markerColour);
  MarkDirty();
}

void CStatBars::SetValue(int32_t value) {
  m_value = value;
  MarkDirty();
}

// The marker is 4 pixels wide, hence the - 4 at the right end and the - 2 around the centre. With
// m_x 0, width 100 and a scale of -10, 0, 10, value 5 gives 50 + 5 * 47 / 10 - 2 = 71 and value -5
// gives 25. The early returns also keep both divisors from being 0, since a value strictly between
// two limits means that they differ.
int32_t CStatBars::MarkerX(int32_t value) const {
  const int64_t half = m_w / 2;
  const int64_t v = value;
  if (value <= m_low) return m_x;
  if (value >= m_high) return m_x + m_w - 4;
  if (value == m_middle) return static_cast<int32_t>(m_x + half - 2);
  // The value is measured from 0, the middle being 0 in use.
  if (value < m_middle) return static_cast<int32_t>(m_x + half - v * (half - 3) / (int64_t{m_low} - m_middle) - 2);
  return static_cast<int32_t>(m_x + half + v * (half - 3) / (int64_t{m_high} - m_middle) - 2);
}

void CStatBars::Draw() {
  if (!(m_barFlags & kShown) || !m_display) return;
  m_display->DrawFrame(m_x + 2, m_y + 2, m_w - 4, m_h - 4, 1, 0);
  // Each gradient gets half of the inside, one column per step: a width of 100 gives 48 columns
  // from m_x + 2 and 48 more from m_x + 50.
  const int32_t n = (m_w - 4) / 2;
  for (int32_t i = 0; i < n; ++i) {
    m_display->FillRect(m_x + 2 + i, m_y + 3, 1, m_h - 6, Blend(m_lowColour, m_middleColour, i, n));
    m_display->FillRect(m_x + 2 + n + i, m_y + 3, 1, m_h - 6, Blend(m_middleColour, m_highColour, i, n));
  }
  const int32_t t = MarkerX(m_value);
  const uint16_t marker = Colour565(m_markerColour);
  // The marker is drawn last, over the gradients: two caps 4 pixels wide joined by a stem 2 pixels
  // wide.
  m_display->FillRect(t, m_y, 4, 1, marker);
  m_display->FillRect(t + 1, m_y + 1, 2, m_h - 2, marker);
  m_display->FillRect(t, m_y + m_h - 2, 4, 1, marker);
}

// ---------------------------------------------------------------------------------------
// CScaledPicture

CScaledPicture::CScaledPicture()
    : CControl(CControlKind::ScaledPicture),
      m_picture(nullptr),
      m_palette(nullptr),
      m_drawW(kSide),
      m_drawH(kSide),
      m_pictureW(0),
      m_pictureH(0),
      m_count(0),
      m_backgroundColour(),
      m_mark(false) {}

void CScaledPicture::SetPicture(CPicture* picture, CPalette* palette, uint32_t backgroundColour, uint32_t count,
                                bool mark) {
  m_picture = picture;
  m_palette = palette;
  // The side is settled from the profile now, not in Draw, so m_game has to be in place before
  // this call.
  m_drawW = m_drawH = IsCompactProfile(m_game) ? kCompactSide : kSide;
  GetPictureSize(picture, &m_pictureW, &m_pictureH);
  StoreColour(backgroundColour, m_backgroundColour);
  m_count = count;
  m_mark = mark;
  MarkDirty();
}

void CScaledPicture::SetMark(bool mark) {
  m_mark = mark;
  MarkDirty();
}

void CScaledPicture::Draw() {
  if (!m_game || !m_display) return;
  // The background is needed only where the picture leaves part of the control bare, or where
  // there is no picture.
  if (m_drawW < m_w || m_drawH < m_h || !m_picture) {
    m_display->FillRect(m_x, m_y, m_w, m_h, Colour565(m_backgroundColour));
  }
  const bool compact = IsCompactProfile(m_game), large = IsLargeProfile(m_game);
  CPicture* shown = m_picture ? m_picture : m_game->GetInterfacePicture(CInterfaceRole::EmptySlot);
  const CPalette* palette = m_picture ? m_palette : nullptr;
  if (compact) {
    if (m_picture) {
      m_display->DrawPortrait40(m_picture, m_palette, m_x, m_y);
    } else {
      m_display->DrawPicture(shown, m_x, m_y);
    }
  } else if (large) {
    m_display->DrawPictureWithPalette(shown, palette, m_x + 5, m_y + 3);
  } else {
    // Centres the 50-pixel picture: a control 60 wide moves it 5 pixels to the right.
    m_display->DrawPictureWithPalette(shown, palette, m_x + (m_w - kSide) / 2, m_y + (m_h - kSide) / 2);
  }
  // A single item shows no number.
  if (m_picture && m_count > 1) {
    if (compact) {
      DrawStackCount(m_game, kCountFont, m_count, m_x, m_y + 25, m_x + m_w - 3, m_y + 50);
    } else if (large) {
      DrawStackCount(m_game, kCountFont, m_count, m_x, m_y + 38, m_x + 60, m_y + 53);
    } else {
      DrawStackCount(m_game, kCountFont, m_count, m_x, m_y + 35, m_x + 47, m_y + 50);
    }
  }
  if (m_mark) {
    m_display->DrawPictureTransparent(m_game->GetInterfacePicture(CInterfaceRole::ItemMarks), large ? m_x + 10 : m_x,
                                      m_y);
  }
}
