/*
 * Opens the settings screen on a hand-made layout and works it by taps and direct commands. A
 * change is followed through the game's CSettings, the registry value stored for it and the text,
 * button or box on the screen. SettingsScreenTest keeps one host with a menu below the settings;
 * the key defaults, desktop and orientation tests build their own hosts, because the device
 * profile has to be chosen before the screen opens.
 */
#include "ui/screens/SettingsScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Settings.h"
#include "media/Display.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

constexpr RegistryRoot kRoot = RegistryRoot::LocalMachine;

// The slots' items: label, minus, value, plus.
struct SlotItems {
  uint16_t label, minus, value, plus;
};
// Item ids double as command codes, so OnCommand(643) is the minus of the second slot. The ids
// follow no formula across the rows, as the fifth row shows, which is why they are listed.
constexpr SlotItems kSlotItems[9] = {
    {625, 641, 629, 642}, {626, 643, 630, 650}, {627, 644, 631, 651}, {628, 645, 632, 652}, {152, 659, 658, 660},
    {633, 646, 637, 653}, {634, 647, 638, 654}, {635, 648, 639, 655}, {636, 649, 640, 656},
};

// Sound box i at (100 + 12 i, 40), music box i at (100 + 12 i, 60), each 10 x 10; the
// slots from y = 140 on, 18 apart.
std::vector<CHostLayout> SettingsLayout() {
  CHostLayout layout{46, 480, 320, {}, {}};
  auto add = [&](uint16_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    layout.items.push_back(
        {id, static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(w), static_cast<uint16_t>(h)});
  };
  add(16, 0, 0, 480, 20);
  add(597, 10, 40, 80, 16);
  add(608, 10, 60, 80, 16);
  // Box 0 breaks the series in both rows because the id before box 1 belongs to the row's label.
  // Sound boxes are 609 and then 598 to 607, music boxes 620 and then 610 to 619; sound box 5 is
  // item 602 at x = 160.
  for (int32_t i = 0; i <= 10; ++i) {
    add(static_cast<uint16_t>(i == 0 ? 609 : 597 + i), 100 + 12 * i, 40, 10, 10);
    add(static_cast<uint16_t>(i == 0 ? 620 : 609 + i), 100 + 12 * i, 60, 10, 10);
  }
  add(621, 260, 40, 100, 16);
  add(622, 10, 80, 120, 18);
  add(623, 140, 80, 120, 18);
  add(661, 270, 80, 120, 18);
  add(662, 10, 100, 150, 18);
  add(664, 170, 100, 14, 14);
  add(663, 190, 100, 60, 18);
  add(665, 260, 100, 14, 14);
  add(624, 10, 120, 150, 18);
  for (int32_t s = 0; s < 9; ++s) {
    const int32_t y = 140 + 18 * s;
    add(kSlotItems[s].label, 10, y, 100, 16);
    add(kSlotItems[s].minus, 120, y, 14, 14);
    add(kSlotItems[s].value, 140, y, 80, 16);
    add(kSlotItems[s].plus, 230, y, 14, 14);
  }
  add(657, 300, 140, 120, 18);
  add(25, 400, 280, 40, 20);
  return {layout};
}

class SettingsScreenTest : public ::testing::Test {
 protected:
  explicit SettingsScreenTest(int32_t profile = 4) : m_host(SettingsLayout(), profile) {
    m_host.FillPictures();
    m_host.SetScreen(9, &m_menu);
    m_host.Switch(9);
  }

  // Opens the settings over the menu, which waits on the stack.
  CSettingsScreen* OpenSettings(int32_t startMode = 0) {
    // The start mode is set before the switch because the screen takes its orientation from it on
    // opening.
    m_host->m_display->SetStartMode(startMode);
    m_menu.SetKeepOnStack(1);
    m_host.Switch(CSettingsScreen::kCode);
    return dynamic_cast<CSettingsScreen*>(m_host.Current());
  }
  void TapItem(uint16_t id) {
    // Elements 1 and 2 of a layout item are its x and y. An offset of 2 stays inside even the
    // smallest items, the 10 x 10 volume boxes. A failed assertion here leaves only this helper,
    // not the calling test.
    const uint16_t* item = m_host->FindLayoutItem(46, id);
    ASSERT_NE(item, nullptr) << id;
    m_host.Tap(item[1] + 2, item[2] + 2);
  }
  // 0xDEAD is the default for a missing value, so a setting that was never stored cannot pass for
  // a stored 0.
  uint32_t Stored(const char* name) { return ReadRegistryDword(kSettingsKey, name, 0xDEAD, kRoot); }
  CSettings& Settings() { return m_host->m_settings; }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CRecordingScreen m_menu{&m_host, "menu"};
};

TEST_F(SettingsScreenTest, InitCreatesItAndBackSavesAndReturnsToTheScreenBelow) {
  CGameScreen* slot = m_host->GetScreenByCode(CSettingsScreen::kCode);
  ASSERT_NE(dynamic_cast<CSettingsScreen*>(slot), nullptr);
  CSettingsScreen* settings = OpenSettings();
  ASSERT_EQ(settings, slot);
  EXPECT_EQ(m_host->m_screenChangeFlag, 0);
  EXPECT_EQ(settings->m_title.m_text.GetText(), std::string("Settings"));
  // A change made behind the screen's back is saved by the back button all the same.
  Settings().m_viewSize = 2;
  m_host.TakeLog();
  m_host.Key(3006);
  // 99 asks for the screen below on the stack, not for a screen of that code; the menu is current
  // again afterwards.
  EXPECT_EQ(m_host.Switches().back(), 99);
  EXPECT_EQ(Stored("ViewSize"), 2u);
  EXPECT_EQ(m_host.Current(), &m_menu);
  // The extra bit lies above the low 16 bits that hold the item id, and the command is still taken
  // as the back button.
  EXPECT_EQ(settings->OnCommand(25 + 0x10000), 99);
}

TEST_F(SettingsScreenTest, VolumeTapsLightTheBoxesAndStoreTheVolume) {
  CSettingsScreen* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  const uint16_t on = ColourTo565(0xC8C8C8);
  const uint16_t off = ColourTo565(0x585858);
  struct Case {
    uint16_t item;
    int32_t volume;
  };
  const Case cases[] = {{602, 5}, {609, 0}, {607, 10}, {598, 1}};
  for (const Case& c : cases) {
    TapItem(c.item);
    EXPECT_EQ(Settings().m_soundVolume, c.volume) << c.item;
    EXPECT_EQ(Stored("SoundVolume"), static_cast<uint32_t>(c.volume)) << c.item;
    // A volume of v lights boxes 0 to v: volume 5 lights six boxes, and volume 0 still lights the
    // first one.
    for (int32_t i = 0; i <= 10; ++i) {
      EXPECT_EQ(m_host.Pixel(100 + 12 * i + 5, 45), i <= c.volume ? on : off) << c.item << " box " << i;
    }
  }
}

TEST_F(SettingsScreenTest, AMusicTapLeavesTheSoundVolumeAsItWas) {
  OpenSettings();
  TapItem(605);  // sound 8
  ASSERT_EQ(Settings().m_soundVolume, 8);
  TapItem(612);  // music 3
  EXPECT_EQ(Settings().m_musicVolume, 3);
  EXPECT_EQ(Stored("MusicVolume"), 3u);
  EXPECT_EQ(Settings().m_soundVolume, 8);
  EXPECT_EQ(Stored("SoundVolume"), 8u);
  TapItem(620);  // music 0
  EXPECT_EQ(Settings().m_musicVolume, 0);
  EXPECT_EQ(Settings().m_soundVolume, 8);
  const uint16_t on = ColourTo565(0xC8C8C8);
  EXPECT_EQ(m_host.Pixel(105, 65), on);
  EXPECT_EQ(m_host.Pixel(117, 65), ColourTo565(0x585858));
}

TEST_F(SettingsScreenTest, MinusAndPlusStopAtBothEndsOfTheCommandTable) {
  CSettingsScreen* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  Settings().m_keys[0] = 0;
  Settings().m_keys[4] = 3006;
  settings->OnCommand(657 + 0x20000);  // the defaults, then two slots set by hand
  // Set only after the defaults command, which overwrites the keys. Writing the fields does not
  // touch the controls, so a command on another slot follows to refresh them.
  Settings().m_keys[0] = 0;
  Settings().m_keys[4] = 3006;
  settings->OnCommand(643);  // slot 1 down one: refreshes the display
  EXPECT_EQ(settings->m_slotValues[0].m_text.GetText(), std::string("none"));
  EXPECT_FALSE(settings->m_slotMinus[0].IsEnabled());
  TapItem(641);  // disabled: nothing
  EXPECT_EQ(Settings().m_keys[0], 0);
  TapItem(642);
  EXPECT_EQ(Settings().m_keys[0], 1000);
  EXPECT_EQ(Stored("Key1"), 1000u);
  EXPECT_EQ(settings->m_slotValues[0].m_text.GetText(), std::string("forward"));
  EXPECT_EQ(settings->m_slotValues[4].m_text.GetText(), std::string("use"));
  EXPECT_FALSE(settings->m_slotPlus[4].IsEnabled());
  TapItem(660);
  EXPECT_EQ(Settings().m_keys[4], 3006);
  // A direct command gets past the disabled button, so this checks the screen's own stop at the
  // end of the table.
  settings->OnCommand(660);  // even when asked directly
  EXPECT_EQ(Settings().m_keys[4], 3006);
  TapItem(659);
  // A step moves by position in the table, not by code: 3006 is the last entry, and the one before
  // it is 3000.
  EXPECT_EQ(Settings().m_keys[4], 3000);
  EXPECT_EQ(settings->m_slotValues[4].m_text.GetText(), std::string("hit"));
}

TEST_F(SettingsScreenTest, ABindingOutsideTheTableShowsNoneAndMinusClearsIt) {
  Settings().m_keys[2] = 1234;
  CSettingsScreen* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->m_slotValues[2].m_text.GetText(), std::string("none"));
  EXPECT_FALSE(settings->m_slotMinus[2].IsEnabled());
  EXPECT_TRUE(settings->m_slotPlus[2].IsEnabled());
  // A code not found in the table counts as standing before the first entry. Minus is disabled
  // there, but its command, sent directly, still replaces 1234 with 0. Registry names count from
  // 1, so slot 2 is stored as Key3.
  settings->OnCommand(644);
  EXPECT_EQ(Settings().m_keys[2], 0);
  EXPECT_EQ(Stored("Key3"), 0u);
}

TEST_F(SettingsScreenTest, TheViewSizeStepsWithinItsThreeSizes) {
  Settings().m_viewSize = 7;
  CSettingsScreen* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  // A stored size outside the three is put back to the largest and saved.
  EXPECT_EQ(Settings().m_viewSize, 0);
  EXPECT_EQ(Stored("ViewSize"), 0u);
  EXPECT_EQ(settings->m_viewSizeValue.m_text.GetText(), std::string("largest"));
  EXPECT_FALSE(settings->m_viewSizePlus.IsEnabled());
  // Minus raises the stored number from 0, the largest, to 2, the smallest. The third tap meets a
  // disabled button and changes nothing.
  const char* names[] = {"moderate", "smallest", "smallest"};
  for (int32_t i = 0; i < 3; ++i) {
    TapItem(664);
    EXPECT_EQ(settings->m_viewSizeValue.m_text.GetText(), std::string(names[i]));
  }
  EXPECT_EQ(Settings().m_viewSize, 2);
  EXPECT_FALSE(settings->m_viewSizeMinus.IsEnabled());
  TapItem(665);
  EXPECT_EQ(Settings().m_viewSize, 1);
  EXPECT_EQ(Stored("ViewSize"), 1u);
}

struct DefaultCase {
  const char* name;
  int32_t profile;
  int32_t orientation;  // 1 and 2 reached through the orientation lines
  std::vector<int32_t> bindings;
  const char* firstKey;  // the registry name of slot 0 in that orientation
};
// Each row lists the defaults of slots 0 to 8. Device profiles get command codes and the desktop
// profile gets key codes. Turning the device moves the same commands to other slots: forward,
// 1000, is in slot 0 in portrait, slot 3 in left landscape and slot 2 in right landscape.
const DefaultCase kDefaultCases[] = {
    {"portrait device", 4, 0, {1000, 1002, 1004, 1006, 3006, 3001, 3004, 3005, 3000}, "Key1"},
    {"portrait desktop", 14, 0, {119, 115, 113, 101, 32, 99, 13, 97, 100}, "Key1"},
    {"left landscape", 4, 1, {1004, 1006, 1002, 1000, 3006, 3001, 3004, 3005, 3000}, "LKey1"},
    {"right landscape", 4, 2, {1006, 1004, 1000, 1002, 3006, 3000, 3005, 3004, 3001}, "RKey1"},
    {"small left landscape", 7, 1, {1004, 1006, 1002, 1000, 3006, 3001, 3004, 3005, 3000}, "LKey1"},
};

class SettingsDefaults : public ::testing::TestWithParam<DefaultCase> {};

TEST_P(SettingsDefaults, DefaultKeysFollowTheOrientationAndTheProfileGroup) {
  const DefaultCase& c = GetParam();
  CScreenHost host(SettingsLayout(), c.profile);
  CPngOnFailure png(host);
  host.FillPictures();
  host->m_display->SetStartMode(0);
  host.Switch(CSettingsScreen::kCode);
  auto* settings = dynamic_cast<CSettingsScreen*>(host.Current());
  ASSERT_NE(settings, nullptr);
  if (c.orientation == 1) settings->OnCommand(623);
  if (c.orientation == 2) settings->OnCommand(661);
  int32_t* keys = c.orientation == 1   ? host->m_settings.m_lKeys
                  : c.orientation == 2 ? host->m_settings.m_rKeys
                                       : host->m_settings.m_keys;
  // 5 occurs in none of the expected lists, so every slot that the defaults command fills can be
  // told from one it leaves alone.
  for (int32_t i = 0; i < CSettings::kKeyCount; ++i) keys[i] = 5;
  settings->OnCommand(657);
  EXPECT_EQ(std::vector<int32_t>(keys, keys + 9), c.bindings);
  // Slots 9 to 11 have no controls here and keep their values.
  EXPECT_EQ(keys[9], 5);
  EXPECT_EQ(keys[11], 5);
  EXPECT_EQ(ReadRegistryDword(kSettingsKey, c.firstKey, 0, kRoot), static_cast<uint32_t>(c.bindings[0]));
  // A default missing from its slot's own list of choices would be shown as "none".
  for (int32_t s = 0; s < 9; ++s) {
    EXPECT_STRNE(settings->m_slotValues[s].m_text.GetText(), "none") << s;
  }
}

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so "left
// landscape" becomes "left_landscape". The names must also differ from each other.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsDefaults, ::testing::ValuesIn(kDefaultCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (ch == ' ') ch = '_';
  }
  return name;
});

TEST(SettingsDesktop, SlotsAreCommandsWithTheirOwnKeyChoices) {
  CScreenHost host(SettingsLayout(), 15);
  host.FillPictures();
  host->m_settings.m_keys[0] = 119;  // "w", the last choice of slot 0
  host->m_settings.m_keys[5] = 1000;  // a command code: not a key of the list
  host->m_display->SetStartMode(0);  // as the desktop profiles start
  host.Switch(CSettingsScreen::kCode);
  auto* settings = dynamic_cast<CSettingsScreen*>(host.Current());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->m_slotLabels[0].m_text.GetText(), std::string("Foward:"));
  EXPECT_EQ(settings->m_slotLabels[4].m_text.GetText(), std::string("Use:"));
  EXPECT_EQ(settings->m_keysLabel.m_text.GetText(), std::string("Keys:"));
  EXPECT_EQ(settings->m_viewSizeLabel.m_text.GetText(), std::string("View size:"));
  EXPECT_EQ(settings->m_slotValues[0].m_text.GetText(), std::string("w"));
  EXPECT_FALSE(settings->m_slotPlus[0].IsEnabled());
  EXPECT_EQ(settings->m_slotValues[5].m_text.GetText(), std::string("none"));
  // Slot 0 stands on its last choice, so one step down gives the choice before it, the up arrow
  // with code 38.
  settings->OnCommand(641);
  EXPECT_EQ(host->m_settings.m_keys[0], 38);
  EXPECT_EQ(settings->m_slotValues[0].m_text.GetText(), std::string("up arrow"));
  // Slot 5's list is the longest: eight keys, "c" the last.
  for (int32_t i = 0; i < 8; ++i) settings->OnCommand(653);
  // The unknown 1000 counts as "none", so the first plus reaches the first key and the eighth
  // reaches 99, the last.
  EXPECT_EQ(host->m_settings.m_keys[5], 99);
  EXPECT_EQ(settings->m_slotValues[5].m_text.GetText(), std::string("c"));
  // No orientation lines on a desktop profile.
  EXPECT_FALSE(settings->m_orientationLines[1].IsPlaced());
}

struct OrientationCase {
  int32_t profile;
  int32_t startMode;
  uint16_t line;
  int32_t orientation;
  int32_t profileAfter;
  const char* keysLabel;
};
// The partners are 3 and 4, 7 and 6, 10 and 9, the portrait profile first and the landscape one
// second. Both landscape directions share a profile: 10 goes to 9 for the right one, and 4 stays 4
// because it is already the landscape partner.
const OrientationCase kOrientationCases[] = {
    {3, 0, 623, 1, 4, "Left landscape keys:"}, {4, 1, 622, 0, 3, "Portrait keys:"},
    {4, 0, 661, 2, 4, "Right landscape keys:"}, {6, 1, 622, 0, 7, "Portrait keys:"},
    {7, 0, 623, 1, 6, "Left landscape keys:"}, {10, 0, 661, 2, 9, "Right landscape keys:"},
    {9, 1, 622, 0, 10, "Portrait keys:"},
    // The line already checked changes nothing.
    {4, 0, 622, 0, 4, "Portrait keys:"},      {9, 1, 623, 1, 9, "Left landscape keys:"},
};

TEST(SettingsOrientation, TheProfileMovesToItsPartnerAndTheScreenIsLaidOutAgain) {
  for (const OrientationCase& c : kOrientationCases) {
    SCOPED_TRACE(std::to_string(c.profile) + " " + std::to_string(c.line));
    CScreenHost host(SettingsLayout(), c.profile);
    host.FillPictures();
    host->m_display->SetStartMode(c.startMode);
    host.Switch(CSettingsScreen::kCode);
    auto* settings = dynamic_cast<CSettingsScreen*>(host.Current());
    ASSERT_NE(settings, nullptr);
    // The lines are indexed by orientation, 0 for portrait, 1 for left and 2 for right, and the
    // start mode uses the same numbers.
    ASSERT_TRUE(settings->m_orientationLines[c.startMode].IsChecked());
    const uint16_t* item = host->FindLayoutItem(46, c.line);
    ASSERT_NE(item, nullptr);
    host.Tap(item[1] + 4, item[2] + 4);
    EXPECT_EQ(settings->m_orientation, c.orientation);
    EXPECT_EQ(host->m_deviceProfile, c.profileAfter);
    EXPECT_EQ(settings->m_keysLabel.m_text.GetText(), std::string(c.keysLabel));
    for (int32_t o = 0; o < 3; ++o) EXPECT_EQ(settings->m_orientationLines[o].IsChecked(), o == c.orientation) << o;
    // The orientation is the screen's and the profile's only, not the settings'.
    EXPECT_EQ(host->m_display->GetStartMode(), c.startMode);
  }
}

}  // namespace
