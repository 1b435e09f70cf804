/*
 * Tests the full screen shown after the player's death, with three pictures, a lament and an Ok
 * button that leads to the main menu. The game creates the screen itself, and the fixture adds
 * recording screens before and after it in the chain, so the tests can see which values are handed
 * on. Each test enters through a real screen switch. They follow the pictures from Open to Close,
 * check that leaving clears the state, and count pixels to see what is drawn.
 */
#include "ui/screens/DeathScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "media/Picture.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

// Kept apart from the layout, as the drawing and tap tests need the same places again.
constexpr CHostRect kPictureRects[CDeathScreen::kPictureCount] = {
    {20, 20, 120, 90}, {180, 20, 120, 90}, {340, 20, 120, 90}};
constexpr CHostRect kOkRect{220, 260, 40, 20};

// Builds layout 13 for the whole 480 by 320 screen: the three pictures, the text as item 40 and Ok
// as item 25. These make up the five controls counted after opening. The casts are needed because
// a braced list does not narrow the wider coordinates by itself.
std::vector<CHostLayout> DeathLayout() {
  CHostLayout layout{13, 480, 320, {}, {}};
  constexpr uint16_t kPictureItems[CDeathScreen::kPictureCount] = {562, 107, 563};
  for (int32_t i = 0; i < CDeathScreen::kPictureCount; ++i) {
    const CHostRect& r = kPictureRects[i];
    layout.items.push_back({kPictureItems[i], static_cast<uint16_t>(r.x), static_cast<uint16_t>(r.y),
                            static_cast<uint16_t>(r.w), static_cast<uint16_t>(r.h)});
  }
  layout.items.push_back({40, 20, 140, 440, 40});
  layout.items.push_back({25, static_cast<uint16_t>(kOkRect.x), static_cast<uint16_t>(kOkRect.y),
                          static_cast<uint16_t>(kOkRect.w), static_cast<uint16_t>(kOkRect.h)});
  return {layout};
}

class DeathScreenTest : public ::testing::Test {
 protected:
  DeathScreenTest() : m_host(DeathLayout()) {
    m_host.SetScreen(2, &m_before);
    m_host.SetScreen(CDeathScreen::kMainMenu, &m_menu);
  }
  // The screen before hands on values of its own, as the game view does when the
  // player dies.
  CDeathScreen* OpenFromBefore() {
    // The values are set after this switch, so opening the screen before cannot overwrite them.
    // The second switch then hands them to the death screen. The result is null if another screen
    // has become current, so callers check it.
    m_host.Switch(2);
    m_before.m_openValue1 = 5;
    m_before.m_openObject1 = &m_before;
    m_before.m_openValue2 = 6;
    m_before.m_openObject2 = &m_menu;
    m_host.Switch(CDeathScreen::kCode);
    return dynamic_cast<CDeathScreen*>(m_host.Current());
  }
  static void ExpectPictures(const CDeathScreen& screen, bool present) {
    for (CPicture* picture : screen.m_pictures) EXPECT_EQ(picture != nullptr, present);
  }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_before{&m_host, "before"};
  CRecordingScreen m_menu{&m_host, "menu"};
};

TEST_F(DeathScreenTest, InitCreatesItInItsSlotAndTheSwitchOpensItWithThePicturesAndTheLament) {
  CGameScreen* slot = m_host->GetScreenByCode(CDeathScreen::kCode);
  ASSERT_NE(dynamic_cast<CDeathScreen*>(slot), nullptr);
  // The screen is already in its slot here, before any switch. The test only looks it up and later
  // expects the same object to be the current one.
  EXPECT_EQ(m_host->m_fullScreens[4], slot);
  CDeathScreen* screen = OpenFromBefore();
  ASSERT_EQ(screen, slot);
  ExpectPictures(*screen, true);
  EXPECT_EQ(m_host->m_screenChangeFlag, 0);
  EXPECT_EQ(screen->GetControlCount(), 5);
  EXPECT_EQ(screen->m_text.m_text.GetText(),
            std::string(" YOU HAVE DIED YOUNG...\rYOUR KING, YOUR COUNTRY AND YOUR GODS MOURN YOU!"));
  EXPECT_EQ(screen->m_text.m_textFlags, CTextLabel::kCentre);
  EXPECT_EQ(screen->m_text.m_colour, 0xC8C8C8u);
  EXPECT_EQ(screen->m_text.m_secondColour, 0x5B3A34u);
  int32_t value1 = 0, value2 = 0;
  void* object1 = nullptr;
  void* object2 = nullptr;
  screen->GetOpenValues(&value1, &object1, &value2, &object2);
  EXPECT_EQ(value1, 5);
  EXPECT_EQ(object1, &m_before);
  EXPECT_EQ(value2, 6);
  EXPECT_EQ(object2, &m_menu);
  // Only Ok leads anywhere.
  EXPECT_EQ(screen->OnCommand(26), 0);
  // The bit above the low 16 must not matter: the screen still takes the command as 25, which is
  // Ok.
  EXPECT_EQ(screen->OnCommand(0x10000 + 25), CDeathScreen::kMainMenu);
}

// The key and a tap on Ok, with the pictures empty and filled: the main menu opens with
// the four values 0 and the pictures are freed.
TEST_F(DeathScreenTest, OkByKeyOrTapLeadsToTheMainMenuWithTheValuesCleared) {
  struct Case {
    bool filled;
    bool tap;
  };
  // Empty pictures are tried with the key alone, because a button gets its size from its picture
  // and a tap would find nothing. They also come first, as filling affects the later cases.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.filled ? "filled " : "empty ") + (c.tap ? "tap" : "key"));
    if (c.filled) m_host.FillPictures();
    CDeathScreen* screen = OpenFromBefore();
    ASSERT_NE(screen, nullptr);
    // Set to 1 on purpose, so that the 0 expected below shows that leaving through Ok clears it
    // and nothing stays on the stack.
    screen->SetKeepOnStack(1);
    // Drops what was logged on the way in, so the menu's Open found below comes from leaving the
    // screen.
    m_host.TakeLog();
    if (c.tap) {
      m_host.Tap(kOkRect.x + 5, kOkRect.y + 5);
    } else {
      m_host.Key(3006);
    }
    EXPECT_EQ(m_host.Switches().back(), CDeathScreen::kMainMenu);
    EXPECT_EQ(m_host.Current(), &m_menu);
    const std::vector<std::string> log = m_host.TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "menu.Open(0,0)"), log.end());
    EXPECT_EQ(m_menu.m_openObject1, nullptr);
    EXPECT_EQ(m_menu.m_openObject2, nullptr);
    EXPECT_EQ(screen->GetKeepOnStack(), 0);
    EXPECT_EQ(m_host->m_screenStack->GetCount(), 0);
    ExpectPictures(*screen, false);
    EXPECT_EQ(screen->GetControlCount(), 0);
  }
}

TEST_F(DeathScreenTest, PicturesLiveFromOpenToCloseAndComeBackOnReopening) {
  CDeathScreen* screen = OpenFromBefore();
  ASSERT_NE(screen, nullptr);
  CPicture* first[CDeathScreen::kPictureCount];
  // Keeps the pointers, so a second Open that loaded the pictures again would be noticed.
  std::copy(std::begin(screen->m_pictures), std::end(screen->m_pictures), first);
  // A second Open without a Close keeps them.
  screen->Open(0, nullptr, 0, nullptr);
  for (int32_t i = 0; i < CDeathScreen::kPictureCount; ++i) EXPECT_EQ(screen->m_pictures[i], first[i]) << i;
  screen->Close();
  ExpectPictures(*screen, false);
  screen->Open(0, nullptr, 0, nullptr);
  ExpectPictures(*screen, true);
  for (int32_t i = 0; i < CDeathScreen::kPictureCount; ++i) {
    // The old pictures were freed by Close, so each button must point to the new one and not to
    // what it held before.
    EXPECT_EQ(screen->m_pictureButtons[i].m_picture, screen->m_pictures[i]) << i;
  }
}

// The pictures stay empty here: each takes the scaled path, since its size is not the
// control's, and draws nothing over the black fill, reading no pixels.
TEST_F(DeathScreenTest, EmptyPicturesDrawAsTheBlackFill) {
  for (const bool filled : {false, true}) {
    SCOPED_TRACE(filled ? "filled" : "empty");
    if (filled) m_host.FillPictures();
    // White beforehand, so black pixels must come from the screen. The switch itself draws it; no
    // separate call is needed.
    m_host.Fill(0xFFFF);
    CDeathScreen* screen = OpenFromBefore();
    ASSERT_NE(screen, nullptr);
    for (int32_t i = 0; i < CDeathScreen::kPictureCount; ++i) {
      const CPictureButton& button = screen->m_pictureButtons[i];
      EXPECT_EQ(button.m_scaled, 1) << i;
      EXPECT_EQ(button.m_fill, 1) << i;
      EXPECT_EQ(button.m_transparent, 0) << i;
      EXPECT_EQ(button.m_centred, 0) << i;
      const CHostRect& r = kPictureRects[i];
      // The whole rectangle has to be black, 120 * 90 = 10800 pixels, in both passes. Filled
      // pictures show up in the Ok button instead.
      EXPECT_EQ(m_host.Count(r, 0x0000), r.w * r.h) << i;
    }
    if (filled) {
      const uint16_t okColour = CScreenHost::RoleColour(CInterfaceRole::OkSet);
      EXPECT_GT(m_host.Count(kOkRect, okColour), 0);
    }
    // Input reaches the screen with the pictures empty: a tap on one reports its item,
    // which the screen ignores.
    EXPECT_EQ(m_host.Tap(kPictureRects[0].x + 3, kPictureRects[0].y + 3), 0);
    EXPECT_EQ(m_host.Current(), screen);
  }
}

}  // namespace
