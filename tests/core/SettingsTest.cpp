#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "game/Game.h"
#include "support/TestGame.h"

namespace {

const RegistryRoot kRoot = RegistryRoot::LocalMachine;
const uint32_t kMissing = 0xdeadbeef;

const int32_t kDefaultKeys[12] = {1000, 1002, 1004, 1006, 3006, 3001, 3004, 3005, 3000, 0, 0, 0};
const int32_t kDefaultLKeys[12] = {1004, 1006, 1002, 1000, 3006, 3001, 3004, 3005, 3000, 0, 0, 0};
const int32_t kDefaultRKeys[12] = {1006, 1004, 1000, 1002, 3006, 3000, 3005, 3004, 3001, 0, 0, 0};

void SetRaw(const char* name, RegistryType type, const std::vector<uint8_t>& data) {
  ASSERT_TRUE(RegistrySetValue(kRoot, kSettingsKey, name, type, data.data(),
                               static_cast<uint32_t>(data.size())));
}

std::vector<int32_t> Keys(const int32_t* keys) { return std::vector<int32_t>(keys, keys + 12); }

class SettingsTest : public testing::Test {
 protected:
  SettingsTest() {
    RegistryClearMemoryStore();
    m_game->m_deviceProfile = 4;
  }
  ~SettingsTest() override { RegistryClearMemoryStore(); }
  CSettings& Settings() { return m_game->m_settings; }
  CTestGame m_game;
};

TEST_F(SettingsTest, AFreshRegistryReceivesEveryDefaultAndTheMarker) {
  LoadSettingsFromRegistry(m_game.Get());
  SaveSettingsToRegistry(m_game.Get());

  struct Expected {
    const char* name;
    uint32_t value;
  };
  const Expected values[] = {
      {"StartMode", 0}, {"Key1", 1000},   {"Key2", 1002},      {"Key3", 1004},     {"Key4", 1006},
      {"Key5", 3006},   {"Key6", 3001},   {"Key7", 3004},      {"Key8", 3005},     {"Key9", 3000},
      {"Key10", 0},     {"Key11", 0},     {"Key12", 1},        {"LKey1", 1004},    {"LKey2", 1006},
      {"LKey3", 1002},  {"LKey4", 1000},  {"LKey5", 3006},     {"LKey6", 3001},    {"LKey7", 3004},
      {"LKey8", 3005},  {"LKey9", 3000},  {"LKey10", 0},       {"LKey11", 0},      {"LKey12", 0},
      {"RKey1", 1006},  {"RKey2", 1004},  {"RKey3", 1000},     {"RKey4", 1002},    {"RKey5", 3006},
      {"RKey6", 3000},  {"RKey7", 3005},  {"RKey8", 3004},     {"RKey9", 3001},    {"RKey10", 0},
      {"RKey11", 0},    {"RKey12", 0},    {"SoundVolume", 10}, {"MusicVolume", 5}, {"ViewSize", 0},
      {"LViewSize", 0}, {"RViewSize", 0},
  };
  for (const Expected& e : values) {
    EXPECT_EQ(ReadRegistryDword(kSettingsKey, e.name, kMissing, kRoot), e.value) << e.name;
  }
  for (int slot = 0; slot < 20; ++slot) {
    char id[16];
    char active[24];
    snprintf(id, sizeof id, "WorldID%02d", slot);
    snprintf(active, sizeof active, "WorldID%02dActive", slot);
    uint8_t buffer[8];
    uint32_t size = sizeof buffer;
    RegistryType type = RegistryType::None;
    ASSERT_TRUE(RegistryQueryValue(kRoot, kSettingsKey, id, &type, buffer, &size)) << id;
    EXPECT_EQ(type, RegistryType::String);
    EXPECT_EQ(size, 1u);  // the empty text with its terminator
    size = sizeof buffer;
    ASSERT_TRUE(RegistryQueryValue(kRoot, kSettingsKey, active, &type, buffer, &size)) << active;
    EXPECT_EQ(type, RegistryType::Dword);
    EXPECT_EQ(ToHex(buffer, size), "00 00 00 00");
  }
}

TEST_F(SettingsTest, SavesInTheOrderOfTheRecord) {
  CTempFolder folder;
  RegistryUseFileStore(folder.File("registry.reg").c_str());
  Settings().ActivateWorld("base");
  SaveSettingsToRegistry(m_game.Get());
  RegistryUseMemoryStore();
  const std::vector<uint8_t> bytes = folder.Read("registry.reg");
  const std::string text(bytes.begin(), bytes.end());
  const char* order[] = {"\"StartMode\"=",
                         "\"Key1\"=",
                         "\"Key12\"=",
                         "\"LKey1\"=",
                         "\"LKey12\"=",
                         "\"RKey1\"=",
                         "\"RKey12\"=",
                         "\"SoundVolume\"=",
                         "\"MusicVolume\"=",
                         "\"ViewSize\"=",
                         "\"LViewSize\"=",
                         "\"RViewSize\"=",
                         "\"WorldID00\"=\"base\"",
                         "\"WorldID00Active\"=dword:00000001",
                         "\"WorldID01\"=",
                         "\"WorldID19\"=",
                         "\"WorldID19Active\"="};
  size_t last = 0;
  for (const char* name : order) {
    size_t at = text.find(name);
    ASSERT_NE(at, std::string::npos) << name;
    EXPECT_GT(at, last) << name;
    last = at;
  }
}

TEST_F(SettingsTest, StoredBindingsCountOnlyWithTheMarker) {
  SetRaw("Key1", RegistryType::Dword, {5, 0, 0, 0});
  SetRaw("LKey1", RegistryType::Dword, {6, 0, 0, 0});
  SetRaw("RKey12", RegistryType::Dword, {7, 0, 0, 0});
  SetRaw("SoundVolume", RegistryType::Dword, {3, 0, 0, 0});
  SetRaw("Key12", RegistryType::Dword, {0, 0, 0, 0});
  LoadSettingsFromRegistry(m_game.Get());
  std::vector<int32_t> keys = Keys(kDefaultKeys);
  keys[11] = 1;
  EXPECT_EQ(Keys(Settings().m_keys), keys);
  EXPECT_EQ(Keys(Settings().m_lKeys), Keys(kDefaultLKeys));
  EXPECT_EQ(Keys(Settings().m_rKeys), Keys(kDefaultRKeys));
  EXPECT_EQ(Settings().m_soundVolume, 3);

  // With the marker set every binding is read, a missing one as 0.
  SetRaw("Key12", RegistryType::Dword, {9, 0, 0, 0});
  LoadSettingsFromRegistry(m_game.Get());
  EXPECT_EQ(Keys(Settings().m_keys), (std::vector<int32_t>{5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}));
  EXPECT_EQ(Keys(Settings().m_lKeys), (std::vector<int32_t>{6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Keys(Settings().m_rKeys), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}));
}

TEST_F(SettingsTest, DesktopProfilesStartWithLetterBindings) {
  struct Case {
    int32_t profile;
    bool desktop;
  };
  const Case cases[] = {{4, false}, {13, false}, {14, true}, {15, true}, {16, true}};
  for (const Case& c : cases) {
    RegistryClearMemoryStore();
    Settings().SetDefaults();
    m_game->m_deviceProfile = c.profile;
    LoadSettingsFromRegistry(m_game.Get());
    std::vector<int32_t> keys =
        c.desktop ? std::vector<int32_t>{119, 115, 113, 101, 32, 99, 13, 97, 100, 0, 0, 1}
                  : Keys(kDefaultKeys);
    keys[11] = 1;
    EXPECT_EQ(Keys(Settings().m_keys), keys) << c.profile;
    EXPECT_EQ(Keys(Settings().m_lKeys), Keys(kDefaultLKeys)) << c.profile;
  }
}

TEST_F(SettingsTest, WorldSlotsLoadCutToFourCharacters) {
  SetRaw("WorldID05", RegistryType::String, {'a', 'b', 'c', 'd', 'e', 'f', 0});
  SetRaw("WorldID05Active", RegistryType::Dword, {1, 1, 0, 0});  // only the low byte counts
  SetRaw("WorldID06", RegistryType::String, {'x', 'y', 0});
  strcpy(Settings().m_worldSlots[7].m_id, "old");  // no value stored: the slot empties
  LoadSettingsFromRegistry(m_game.Get());
  EXPECT_STREQ(Settings().m_worldSlots[5].m_id, "abcd");
  EXPECT_EQ(Settings().m_worldSlots[5].m_active, 1);
  EXPECT_STREQ(Settings().m_worldSlots[6].m_id, "xy");
  EXPECT_EQ(Settings().m_worldSlots[6].m_active, 0);
  EXPECT_STREQ(Settings().m_worldSlots[7].m_id, "");
}

TEST(SettingsWorldTest, ActivateAndDeactivateFindOrTakeASlot) {
  struct Case {
    const char* name;
    int32_t taken;  // slots 0 .. taken-1 hold "w0", "w1", ... inactive
    bool activate;
    const char* id;
    int32_t slot;  // the slot expected to change, -1 for none
    const char* stored;
  };
  const Case cases[] = {
      {"known id", 10, true, "w7", 7, "w7"},
      {"new id", 3, true, "new", 3, "new"},
      {"all taken", 20, true, "new", -1, nullptr},
      {"deactivate unknown", 2, false, "new", 2, "new"},
      {"long id", 0, true, "abcdef", 0, "abcd"},
      {"empty id", 0, true, "", -1, nullptr},
      {"null id", 0, true, nullptr, -1, nullptr},
  };
  for (const Case& c : cases) {
    CSettings settings;
    for (int32_t i = 0; i < c.taken; ++i) {
      strcpy(settings.m_worldSlots[i].m_id, ("w" + std::to_string(i)).c_str());
    }
    if (!c.activate && c.slot >= 0 && c.slot < c.taken) settings.m_worldSlots[c.slot].m_active = 1;
    CSettings before = settings;
    if (c.activate) {
      settings.ActivateWorld(c.id);
    } else {
      settings.DeactivateWorld(c.id);
    }
    for (int32_t i = 0; i < CSettings::kWorldSlots; ++i) {
      const CWorldSlot& slot = settings.m_worldSlots[i];
      if (i == c.slot) {
        EXPECT_STREQ(slot.m_id, c.stored) << c.name;
        EXPECT_EQ(slot.m_active, c.activate ? 1 : 0) << c.name;
      } else {
        EXPECT_STREQ(slot.m_id, before.m_worldSlots[i].m_id) << c.name << " slot " << i;
        EXPECT_EQ(slot.m_active, before.m_worldSlots[i].m_active) << c.name << " slot " << i;
      }
    }
  }

  // Deactivating a known id clears its flag in place; a long id is known by its first four.
  CSettings settings;
  settings.ActivateWorld("abcdef");
  settings.ActivateWorld("base");
  settings.DeactivateWorld("abcdxy");
  EXPECT_STREQ(settings.m_worldSlots[0].m_id, "abcd");
  EXPECT_EQ(settings.m_worldSlots[0].m_active, 0);
  EXPECT_EQ(settings.m_worldSlots[1].m_active, 1);
  EXPECT_STREQ(settings.m_worldSlots[2].m_id, "");
  settings.SetDefaults();
  EXPECT_STREQ(settings.m_worldSlots[0].m_id, "");
  EXPECT_EQ(settings.m_worldSlots[1].m_active, 0);
}

TEST_F(SettingsTest, ReadsShortAndOddValuesAsTheirBytes) {
  struct Case {
    const char* what;
    RegistryType type;
    std::vector<uint8_t> data;
    uint32_t expected;
  };
  const Case cases[] = {
      {"string of 3 bytes", RegistryType::String, {'a', 'b', 0}, 0x00006261},
      {"string of 4 bytes", RegistryType::String, {'a', 'b', 'c', 0}, 0x00636261},
      {"string of 5 bytes", RegistryType::String, {'a', 'b', 'c', 'd', 0}, kMissing},
      {"dword of 2 bytes", RegistryType::Dword, {0x34, 0x12}, 0x00001234},
      {"binary of 4 bytes", RegistryType::Binary, {1, 2, 3, 4}, 0x04030201},
  };
  for (const Case& c : cases) {
    SetRaw("Value", c.type, c.data);
    EXPECT_EQ(ReadRegistryDword(kSettingsKey, "Value", kMissing, kRoot), c.expected) << c.what;
  }
  EXPECT_EQ(ReadRegistryDword(kSettingsKey, "Missing", kMissing, kRoot), kMissing);
}

TEST_F(SettingsTest, ReadsStringsIntoOneTerminatedBuffer) {
  const char* colours = "SOFTWARE\\Harrowby\\Corvid2Editor";
  WriteRegistryString(colours, "TextColor", "FF0000", kRoot);
  EXPECT_STREQ(ReadRegistryString(colours, "textcolor", "000000", kRoot), "FF0000");
  EXPECT_STREQ(ReadRegistryString(colours, "BackColor", "FFFFFF", kRoot), "FFFFFF");
  EXPECT_STREQ(ReadRegistryString(colours, "BackColor", nullptr, kRoot), "");

  // A value without its terminator ends where it ends; one longer than the buffer is read
  // whole, so that writing it back keeps it.
  SetRaw("Open", RegistryType::String, {'x', 'y', 'z'});
  EXPECT_STREQ(ReadRegistryString(kSettingsKey, "Open", "d", kRoot), "xyz");
  SetRaw("Long", RegistryType::String, std::vector<uint8_t>(1500, 'a'));
  EXPECT_EQ(std::string(ReadRegistryString(kSettingsKey, "Long", "d", kRoot)),
            std::string(1500, 'a'));
  SetRaw("Edge", RegistryType::String, std::vector<uint8_t>(1000, 'e'));
  EXPECT_EQ(std::string(ReadRegistryString(kSettingsKey, "Edge", "d", kRoot)),
            std::string(1000, 'e'));
  SetRaw("Dword", RegistryType::Dword, {'h', 'i', 0, 0});
  EXPECT_STREQ(ReadRegistryString(kSettingsKey, "Dword", "d", kRoot), "hi");
  const std::string longDefault(1200, 'b');
  EXPECT_EQ(std::string(ReadRegistryString(kSettingsKey, "Missing", longDefault.c_str(), kRoot)),
            std::string(999, 'b'));
}

}  // namespace
