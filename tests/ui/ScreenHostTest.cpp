/*
 * Checks the test host that the screen tests rely on: its layout table, text, pictures, clock,
 * sounds, random numbers and input. Each test that needs a host builds its own, so no state passes
 * between tests. The dot reaches the host's own helpers and the arrow reaches the game running on
 * it; most tests act through one side and check on the other. Input takes the longest path: from
 * the host to the current screen, its controls, the screen's command handler and finally the
 * screen switch.
 */
#include "support/ScreenHost.h"

#include <gtest/gtest.h>

#include "core/Clock.h"
#include "core/Pdb.h"
#include "core/Random.h"
#include "media/Display.h"
#include "media/Picture.h"
#include "media/TextRenderer.h"
#include "support/RecordFile.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;

// The layout table as the game context reads it, written by hand: one layout (id 0x0123)
// for profile 4 only, 200 x 100, with two items.
TEST(ScreenHostLayouts, TableBytesFollowTheRecordLayout) {
  // Each item is its id followed by x, y, width and height; the last list names the profiles the
  // layout is for.
  const std::vector<CHostLayout> layouts = {
      {0x0123, 200, 100, {{7, 1, 2, 3, 4}, {9, 10, 20, 30, 40}}, {4}},
  };
  // All values are 16 bits, low byte first. The count takes 2 bytes and the one entry 4, so the
  // variant table starts at 6; its own 6 bytes put the variant at 12. The vector behind data() is
  // a temporary that lives until the whole expression ends.
  EXPECT_EQ(ToHex(LayoutTableBytes(layouts).data(), LayoutTableBytes(layouts).size()),
            HexOf("01 00"                 // one layout
                  "06 00 23 01"           // its variant table at 6, id 0x0123
                  "01 00 0c 00 04 00"     // one variant at 12, profile 4
                  "c8 00 64 00 02 00"     // 200 x 100, two items
                  "07 00 01 00 02 00 03 00 04 00"
                  "09 00 0a 00 14 00 1e 00 28 00"));
}

TEST(ScreenHostLayouts, TheGameFindsDeclaredItemsOnEveryProfile) {
  // The empty profile list makes the layout count for every profile tried below.
  CScreenHost host({{50, 300, 200, {{3, 10, 20, 30, 40}}, {}}});
  for (int32_t profile : {2, 4, 9, 16}) {
    host.SetProfile(profile);
    const uint16_t* item = host->FindLayoutItem(50, 3);
    ASSERT_NE(item, nullptr) << profile;
    // The words keep the order of the declaration: item[0] is the id, item[1] x and item[4] the
    // height.
    EXPECT_EQ(item[1], 10);
    EXPECT_EQ(item[4], 40);
    int32_t w = 0, h = 0;
    host->GetLayoutSize(50, &w, &h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
  }
  EXPECT_EQ(host->FindLayoutItem(50, 4), nullptr);
  // Replaces the whole table instead of adding to it, so layout 50 is gone afterwards.
  host.SetLayouts({{51, 10, 10, {{4, 0, 0, 1, 1}}, {}}});
  EXPECT_EQ(host->FindLayoutItem(50, 3), nullptr);
  EXPECT_NE(host->FindLayoutItem(51, 4), nullptr);
}

// Each glyph is a solid block as wide as the glyph table says and as high as the font:
// 'a' of the strip 3012 (font 1 on the normal profiles) spans columns 0 to 8.
TEST(ScreenHostText, GlyphsDrawAsSolidBlocksOfTheTableWidths) {
  struct Case {
    int32_t profile;
    int32_t font;
    int32_t width;
    int32_t height;
  };
  // The strip depends on both profile and font. The end column is not part of the glyph: 1 to 12
  // is 11 wide.
  const Case cases[] = {
      {4, 1, 8, 18},   // strip 3012
      {4, 2, 8, 20},   // strip 3013, 'a' 1 to 9
      {2, 1, 6, 15},   // strip 3010
      {9, 2, 11, 26},  // strip 3014, 'a' 1 to 12
  };
  CScreenHost host;
  // Declared after the host it is given, so it is destroyed first, while the host still exists.
  CPngOnFailure png(host);
  for (const Case& c : cases) {
    host.SetProfile(c.profile);
    // Removes the last case's glyph, which would otherwise be measured along with the new one.
    host.Fill(0);
    CTextRenderer* text = host->m_textRenderer;
    text->SelectFont(c.font, 0xFFFFFF, 0);
    EXPECT_EQ(text->GetCharWidth('a'), c.width) << c.profile;
    EXPECT_EQ(text->GetLineHeight(), c.height) << c.profile;
    text->DrawTextBox(20, 30, 200, 100, "a", CTextRenderer::kOneLine, false, nullptr, nullptr);
    EXPECT_EQ(host.Bounds(kWhite), (CHostRect{20, 30, c.width, c.height})) << c.profile;
    EXPECT_EQ(host.Count(kWhite), c.width * c.height) << c.profile;
  }
}

TEST(ScreenHostPictures, EachRoleGetsItsOwnColourOnlyWhenFilled) {
  CScreenHost host;
  CPngOnFailure png(host);
  for (int32_t r = 0; r < kInterfaceRoleCount; ++r) {
    const CInterfaceRole role = static_cast<CInterfaceRole>(r);
    CPicture* picture = host->GetInterfacePicture(role);
    ASSERT_NE(picture, nullptr) << r;
    // The pictures are there before FillPictures but have no width, so drawing code finds a
    // picture without leaving pixels.
    EXPECT_EQ(picture->GetWidth(), 0) << r;
  }
  host.FillPictures();
  std::vector<uint16_t> colours;
  for (int32_t r = 0; r < kInterfaceRoleCount; ++r) {
    const CInterfaceRole role = static_cast<CInterfaceRole>(r);
    const uint16_t colour = CScreenHost::RoleColour(role);
    // Compares the colour with those of all earlier roles; two roles of one colour could not be
    // told apart by counting pixels.
    EXPECT_EQ(std::count(colours.begin(), colours.end(), colour), 0) << r;
    colours.push_back(colour);
    int32_t w, h;
    CScreenHost::RoleSize(role, &w, &h);
    // Roles longer than a set are reached piece by piece.
    for (int32_t piece = 0; piece < InterfaceRoleSize(role); ++piece) {
      CPicture* picture = host->GetInterfacePicture(role, piece);
      // A piece without a picture is passed over, not treated as an error.
      if (!picture) continue;
      host.Fill(0);
      host->m_display->DrawPicture(picture, 5, 6);
      EXPECT_EQ(host.Bounds(colour), (CHostRect{5, 6, w, h})) << r << " " << piece;
    }
  }
}

TEST(ScreenHostClock, SleepsAdvanceTheClockAndAreSummed) {
  CScreenHost host;
  const uint32_t start = host.Now();
  DelayHundredths(10);
  DelayHundredths(5);
  host.Advance(7);
  // 10 and 5 hundredths are 100 and 50 ms. Advance moves the clock by 7 more but is no sleep, so
  // it counts in Now (157) and not here (150).
  EXPECT_EQ(host.SleptMs(), 150u);
  EXPECT_EQ(host.Sleeps(), (std::vector<uint32_t>{100, 50}));
  EXPECT_EQ(host.Now() - start, 157u);
  EXPECT_EQ(GetTickCountMs(), host.Now());
  host.ClearSleeps();
  EXPECT_EQ(host.SleptMs(), 0u);
}

TEST(ScreenHostSounds, NamedSoundsAreHeardThroughTheCatalogue) {
  CScreenHost host;
  host->m_soundCatalogue.PlaySound("bsnd_click", 10);
  host->m_soundCatalogue.PlaySound("bsnd_door", 4);
  EXPECT_EQ(host.Sounds(), (std::vector<std::string>{"bsnd_click", "bsnd_door"}));
}

TEST(ScreenHostStart, TheGameIsStartedOnTheTestBackends) {
  CScreenHost host;
  EXPECT_NE(host->m_layoutTable, nullptr);
  EXPECT_TRUE(host->m_dataDatabase->IsOpen());
  // The game view is the first screen.
  ASSERT_NE(host->m_gameViewScreen, nullptr);
  // The first screen is current without being on the stack, which starts empty.
  EXPECT_EQ(host->m_currentScreen, host->m_gameViewScreen);
  EXPECT_EQ(host->m_screenStack->GetCount(), 0);
  EXPECT_EQ(host.Width(), 480);
  EXPECT_EQ(host.Height(), 320);
  EXPECT_EQ(host->m_deviceProfile, 4);
  EXPECT_EQ(host.Count(0), 480 * 320);
}

TEST(ScreenHostRandom, TheTwinDrawsTheSameNumbers) {
  CScreenHost host;
  host.Seed(1234);
  std::unique_ptr<CRandom> twin = host.Twin();
  // The two generators are drawn from in turn. If they shared their state, each draw would move
  // the other on and the numbers would differ.
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(host->m_random->Next(1000), twin->Next(1000));
}

TEST(ScreenHostInput, EventsAdvanceTheEpochAndCodesReachTheSwitch) {
  CScreenHost host;
  CRecordingScreen menu(&host, "menu");
  CRecordingScreen inn(&host, "inn");
  host.SetScreen(9, &menu);
  host.SetScreen(3, &inn);
  host.Switch(9);
  EXPECT_EQ(host.Current(), &menu);
  const int32_t epoch = host->m_inputEpoch;
  menu.m_commandResults = {3};
  CProbeControl probe(&host, "probe", 0x1234);
  probe.m_keyCommands = {77};
  menu.AddControl(&probe);
  probe.Attach(&menu);
  // The key goes to the menu, whose probe answers 77; the menu's handler gets 77 and returns 3,
  // and code 3 switches to the inn.
  EXPECT_EQ(host.Key(5), 3);
  EXPECT_EQ(host->m_inputEpoch, epoch + 1);
  EXPECT_EQ(host.Current(), &inn);
  // Only the switch caused by the key is listed, not the direct Switch(9) above.
  EXPECT_EQ(host.Switches(), (std::vector<int32_t>{3}));
  EXPECT_EQ(menu.m_commands, (std::vector<int32_t>{77}));
  // Sends a key without advancing the epoch, which is how the stale input in the screen tests is
  // made.
  host.StaleKey(5);
  EXPECT_EQ(host->m_inputEpoch, epoch + 1);
}

}  // namespace
