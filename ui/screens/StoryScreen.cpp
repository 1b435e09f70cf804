/*
 * Shows a book's pages one at a time, starting at page 0 when Open has loaded the pictures and
 * placed the controls. A tap, a key or the end of the rising text leads to NextPage, which shows
 * the following page or returns the code that ends the screen. Attach registers the screen as the
 * script runner's story output, so lines from a page's script come back through SetText and join
 * the text already rising. ShowPage directs the runner to that output, and Close gives it back to
 * the game view.
 */
#include "ui/screens/StoryScreen.h"

#include <algorithm>

#include "game/Game.h"
#include "game/ScriptRunner.h"
#include "world/BookCatalogue.h"
#include "world/GameViewServices.h"

namespace {

constexpr int32_t kLayout = 7;
constexpr uint16_t kPanelItem = 19;

constexpr uint16_t kFramePictureIds[CStoryScreen::kFramePictures] = {3540, 3541, 3542, 3543, 3544,
                                                                      3545, 3546, 3547, 3548};
// The button pictures: normal and pressed of faster, slower, auto on, auto off.
enum { kFasterPair = 0, kSlowerPair = 2, kAutoOnPair = 4, kAutoOffPair = 6 };
// The profile family picks the row and the pair constants above pick the column, so both rows must
// keep the same pair order.
constexpr uint16_t kButtonPictureIds[][CStoryScreen::kButtonPictures] = {
    {3560, 3561, 3562, 3563, 3564, 3565, 3566, 3567},
    {3847, 3848, 3849, 3850, 3851, 3852, 3853, 3854},  // the small layouts
};

// The text's distance below the page picture.
constexpr int32_t kLargeGap = 25;
constexpr int32_t kGap = 5;
// On this profile a page without picture lets the text start at the picture's top.
constexpr int32_t kTextOnTopProfile = 16;

bool HasText(const char* text) { return text && *text; }

}  // namespace

// Only the pen going down inside the text counts. Drags and releases return 0, so one tap turns
// one page at most.
int32_t CStoryText::OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) {
  return down && !drag && Contains(x, y) ? m_layoutId : 0;
}

CStoryScreen::CStoryScreen()
    : m_pictureSet(),
      m_book(nullptr),
      m_page(0),
      m_pagePictureObject(nullptr),
      m_autoRise(1),
      m_interval(100),
      m_centred(0) {
  for (int32_t i = 0; i < kPictureCount; ++i) m_pictureSet[i] = &m_pictures[i];
}

void CStoryScreen::Attach(CGame* game) {
  CFullScreen::Attach(game);
  if (game && game->m_scriptRunner) game->m_scriptRunner->SetStoryOutput(this);
}

// Both values are whole steps of 50 within the limits, so stepping lands exactly on them: from 150
// Faster gives 100, then 50.
uint32_t CStoryScreen::StartInterval() const {
  return m_game && GetProfileFamily(m_game->m_deviceProfile) == CProfileFamily::Small ? 150 : 100;
}

int32_t CStoryScreen::PageCount() const { return m_book ? m_book->GetPageCount() : 0; }

int32_t CStoryScreen::Open(int32_t mode, void* book, int32_t value2, void* object2) {
  CFullScreen::Open(mode, book, value2, object2);
  if (!m_game) return 0;
  m_interval = StartInterval();
  CGameViewServices& view = ViewServicesOrDefaults(m_game->m_gameView);
  view.StopAmbientSounds(0);
  m_musicName.Assign("");
  m_centred = mode == kCentred;

  const bool small = GetProfileFamily(m_game->m_deviceProfile) == CProfileFamily::Small;
  for (int32_t i = 0; i < kFramePictures; ++i) m_pictures[i].LoadFromDatabase(m_dataDatabase, kFramePictureIds[i]);
  for (int32_t i = 0; i < kButtonPictures; ++i) {
    m_pictures[kFramePictures + i].LoadFromDatabase(m_dataDatabase, kButtonPictureIds[small ? 1 : 0][i]);
  }
  CPicture* const* buttons = m_pictureSet + kFramePictures;

  ClearControls();
  SetLayout(kLayout);
  PlaceControl(&m_panel, kPanelItem);
  m_panel.SetFrameSet(m_pictureSet);
  PlaceControl(&m_faster, kFaster);
  m_faster.SetPictures(buttons + kFasterPair, kFaster, 0);
  PlaceControl(&m_slower, kSlower);
  m_slower.SetPictures(buttons + kSlowerPair, kSlower, 0);
  PlaceControl(&m_auto, kAuto);
  m_auto.SetPictures(buttons + kAutoOnPair, kAuto, 0);
  PlaceControl(&m_pagePicture, kPicture);
  PlaceControl(&m_text, kText);

  // The controls are members and outlive a visit, so a pause left by ToggleAuto has to be undone
  // here, matching the auto-on picture set above.
  m_autoRise = 1;
  m_text.SetPaused(false);
  m_book = static_cast<CBook*>(book);
  m_page = 0;
  ShowPage();
  SetInterval(m_interval);
  if (m_book && HasText(m_book->m_musicName)) {
    m_musicName.Assign(m_book->m_musicName);
    view.PauseMusic();
    view.UpdateMusic();
  }
  Draw();
  return 0;
}

void CStoryScreen::Close() {
  // Later script output belongs to the game view again, not to a closed screen.
  if (m_game && m_game->m_scriptRunner && m_game->m_scriptRunner->m_outputMode == kOutputStory) {
    // The mode is given back only while it is still the story's, so a mode that someone else has
    // set since is kept.
    m_game->m_scriptRunner->m_outputMode = kOutputGameView;
  }
  for (CPicture& picture : m_pictures) picture.SetRecord(nullptr, 0);
  m_book = nullptr;
  m_pagePictureObject = nullptr;
  CFullScreen::Close();
}

void CStoryScreen::ShowPage() {
  Invalidate();
  if (!m_game) return;
  const CBookPage* page = m_book ? m_book->GetPage(m_page) : nullptr;
  const uint16_t* pictureItem = m_game->FindLayoutItem(kLayout, kPicture);
  const uint16_t* textItem = m_game->FindLayoutItem(kLayout, kText);
  // Both rectangles are taken from the layout again for each page, because the previous page may
  // have moved the text. The bottom edge is noted before the text moves, so it stays put while the
  // top changes.
  m_pagePicture.SetRect(pictureItem);
  m_text.SetRect(textItem);
  const int32_t textBottom = m_text.m_y + m_text.m_h;
  const char* text = page && page->m_text ? page->m_text : "";

  m_pagePictureObject = page && HasText(page->m_pictureName) ? m_game->m_pictureStore.FindPicture(page->m_pictureName)
                                                             : nullptr;
  // The picture's name decides the arrangement, not whether the store returned a picture for it.
  if (page && HasText(page->m_pictureName)) {
    m_pagePicture.SetPicture(m_pagePictureObject, false, true, false, 0);
    const int32_t gap = GetProfileFamily(m_game->m_deviceProfile) == CProfileFamily::Large ? kLargeGap : kGap;
    const int32_t top = m_pagePicture.m_y + m_pagePicture.m_h + gap;
    // With the picture at y 20, 100 high and a gap of 5, the text starts at 125; a bottom edge at
    // 200 leaves it 75 high. A picture reaching past the bottom edge gives height 0, not a
    // negative one.
    m_text.SetBounds(m_text.m_x, top, m_text.m_w, std::max(0, textBottom - top));
    m_text.Start(text);
  } else {
    m_pagePicture.Hide();
    if (m_game->m_deviceProfile == kTextOnTopProfile && pictureItem) {
      const int32_t top = m_pagePicture.m_y;
      m_text.SetBounds(m_text.m_x, top, m_text.m_w, std::max(0, textBottom - top));
    }
    m_text.Start(text);
    // Starts the text already risen by its own height plus half the spare room: 60 high in a box
    // of 100 gives 60 + 20 = 80. Text taller than the box has no spare room and starts at its full
    // height.
    if (m_centred) m_text.m_rise = m_text.m_totalHeight + std::max(0, m_text.m_h - m_text.m_totalHeight) / 2;
  }

  // The script runs after the page's text has started, so the lines it sends are added to this
  // page and not to the one before.
  if (page && HasText(page->m_scriptName) && m_game->m_scriptRunner) {
    m_game->m_scriptRunner->ResetEventContext(kOutputStory);
    m_game->m_scriptStore.RunScript(page->m_scriptName);
  }
}

// Returns 0 while there are pages left. Past the last page a new game's story returns 10 and other
// modes return 99.
int32_t CStoryScreen::NextPage() {
  ++m_page;
  if (m_page < PageCount()) {
    ShowPage();
    Draw();
    ResetInput();
    return 0;
  }
  if (m_openValue1 != kNewGame) return 99;
  m_openValue1 = 0;
  m_openObject1 = nullptr;
  m_openValue2 = 0;
  m_openObject2 = nullptr;
  m_keepOnStack = 0;
  return 10;
}

void CStoryScreen::SetInterval(uint32_t interval) {
  m_interval = std::clamp(interval, kFastest, kSlowest);
  m_text.SetInterval(m_interval);
  m_slower.SetEnabled(m_interval < kSlowest);
  m_faster.SetEnabled(m_interval > kFastest);
}

// The interval is never below 50, so the unsigned subtraction gives 0 at worst and cannot wrap;
// SetInterval then lifts it back to 50.
void CStoryScreen::Faster() { SetInterval(m_interval - kIntervalStep); }

void CStoryScreen::Slower() { SetInterval(m_interval + kIntervalStep); }

// Switching auto off also stops the automatic page turn, since OnTick asks for m_autoRise before
// it looks at the text.
void CStoryScreen::ToggleAuto() {
  m_autoRise = !m_autoRise;
  m_text.SetPaused(!m_autoRise);
  m_auto.SetPictures(m_pictureSet + kFramePictures + (m_autoRise ? kAutoOnPair : kAutoOffPair), kAuto, 0);
}

int32_t CStoryScreen::OnCommand(int32_t id) {
  switch (id) {
    case kPicture:
      return NextPage();
    case kText:
      // In the new game's story a tap on the text does nothing; the picture or a key still turns
      // the page.
      return m_openValue1 != kNewGame ? NextPage() : 0;
    case kFaster:
      Faster();
      break;
    case kSlower:
      Slower();
      break;
    case kAuto:
      ToggleAuto();
      break;
    default:
      break;
  }
  Draw();
  return 0;
}

int32_t CStoryScreen::OnKey(int32_t /*key*/) { return NextPage(); }

int32_t CStoryScreen::OnTick(int32_t arg) {
  const int32_t result = CFullScreen::OnTick(arg);
  if (result) return result;
  // A book without pages ends at the first tick as after its last page.
  if (PageCount() == 0 || (m_autoRise && m_text.IsFinished())) return NextPage();
  return 0;
}

void CStoryScreen::SetText(const char* text) { m_text.AddLines(text); }
