/*
 * Checks that saving a game to a numbered slot and loading it back keeps its state, and that a
 * refused save or load changes nothing. SavedGameRecords builds a game's records in memory; tests
 * compare them with hand-written hex, with what an independent reader finds in the file, or with
 * another context's records. Slot files come from SaveGame, or from altered records turned into a
 * file by SlotImage and stored by PutSlot, and LoadGame or ReadSlotInfo then reads them. Play
 * moves a context away from the saved state first, so that restored or wrongly touched values
 * show.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Pdb.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/LoadProgress.h"
#include "game/PlacedObject.h"
#include "game/ScriptValue.h"
#include "support/FakeGameView.h"
#include "support/FuzzSeeds.h"
#include "support/MapWorld.h"
#include "support/PalmReader.h"
#include "support/PdbImage.h"
#include "support/SavedGameWorld.h"
#include "world/Map.h"
#include "world/SpellList.h"
#include "world/VariableList.h"
#include "world/World.h"

namespace {

// Puts all four calls into one list, so a test can compare their order across methods as well as
// their arguments.
class CLoggedProgress : public CLoadProgress {
 public:
  void SetText(const char* text) override { log.push_back(std::string("text ") + text); }
  void SetProgress(int32_t value) override { log.push_back("progress " + std::to_string(value)); }
  void Step() override { log.push_back("step"); }
  void DrawNow() override { log.push_back("draw"); }
  std::vector<std::string> log;
};

std::vector<uint8_t> Bytes(const char* hex) { return HexBytes(hex); }

// Gives a string as the records hold it, with a closing zero: "Crypt" becomes 43 72 79 70 74 00.
std::vector<uint8_t> Text(const char* text) {
  std::string s(text);
  std::vector<uint8_t> out(s.begin(), s.end());
  out.push_back(0);
  return out;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const std::vector<uint8_t>& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

std::string Hex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }

// The result points into the given vector, so it is good only while that vector lives and is not
// reassigned. It is nullptr when no record has the id, which the tests assert against before they
// dereference it.
const std::vector<uint8_t>* FindRecord(const std::vector<SavedRecord>& records, uint16_t id) {
  for (const SavedRecord& r : records) {
    if (r.id == id) return &r.bytes;
  }
  return nullptr;
}

// Keeps the order of the records, since the order in which they are built is itself under test.
std::vector<uint16_t> Ids(const std::vector<SavedRecord>& records) {
  std::vector<uint16_t> ids;
  for (const SavedRecord& r : records) ids.push_back(r.id);
  return ids;
}

// "" when both hold the same records, else the first that differs.
std::string Difference(const std::vector<SavedRecord>& a, const std::vector<SavedRecord>& b) {
  // Equal id lists also mean equal lengths, so the loop below can index b with a's count.
  if (Ids(a) != Ids(b)) return "other records";
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].bytes != b[i].bytes) return std::to_string(a[i].id) + ": " + Hex(a[i].bytes) + " / " + Hex(b[i].bytes);
  }
  return "";
}

// One game in play: the fixture world, a view with a thumbnail and a date, and the three
// records of the player, the view and the player screen owned by recording parts.
struct SavedGameContext {
  SavedGameContext() {
    // The builder may fail and leave world null. The constructor then still finishes, and the
    // tests assert on world before they use it.
    world = NewSavedGameWorld(game);
    game->m_gameView = &view;
    if (world) view.currentMap = world->FindMap(kLargeMapName);
    view.dateText = "Day 2, 7:05 am";
    // 4000 pixels are 80 by 50. The pattern gives neighbours different values (pixel 0 is 1, pixel
    // 1 is 8, the last is 27994), so a shifted or byte-swapped picture cannot pass.
    for (uint32_t i = 0; i < 4000; ++i) view.thumbnail.push_back(static_cast<uint16_t>(i * 7 + 1));
    player.bytes = {1, 2, 3};
    // The player names a sword that the chest in the large map also holds, and the view part below
    // names a type no world has. The name table test needs both: a repeated name and one that
    // cannot be resolved.
    player.itemNames = {"visg_ring", "visg_sword"};
    player.spellNames = {"visg_spark"};
    viewPart.bytes = {4, 5};
    viewPart.itemNames = {"visg_gone"};
    screen.bytes = {6};
    // The three parts are registered by address, so they have to stay where they are for as long
    // as the game may save or load.
    game->m_savedGames.RegisterPart(3003, &player);
    game->m_savedGames.RegisterPart(3004, &viewPart);
    game->m_savedGames.RegisterPart(3005, &screen);
  }
  // Members are destroyed in reverse order, so view goes before game. Clearing the pointer keeps
  // the game's own teardown from reaching a view that is already gone.
  ~SavedGameContext() { game->m_gameView = nullptr; }
  CSavedGames& saved() { return game->m_savedGames; }
  CMap* large() { return world->FindMap(kLargeMapName); }
  // Play goes on: every record of the game changes.
  void Play() {
    CMonster* orc = large()->FindMonster(1);
    // The fixture saves the orc with 33 hit points and visg_gold with 12. Play's 20 and 5 differ
    // from both, so a check after a load can tell restored values from left-over ones.
    orc->m_hp = 20;
    orc->m_x = 8;
    large()->FindInventory(1)->Clear();
    game->m_variableList.FindVariable("visg_gold")->GetValue()->SetInt(5);
    large()->FindObjectInstance(1)->m_flags = 7;
    player.bytes = {9, 9};
    viewPart.bytes = {8};
    screen.bytes = {7, 7, 7};
    view.dateText = "Day 3, 1:00 pm";
  }

  // Declared first so that it is destroyed last, after the view and the parts.
  CTestGame game;
  CFakeGameView view;
  CRecordingPart player;
  CRecordingPart viewPart;
  CRecordingPart screen;
  // Points to a world that belongs to the game; null until the fixture is built.
  CWorld* world = nullptr;
};

class SavedGamesTest : public ::testing::Test {
 protected:
  // A fatal assertion cannot be used in a constructor, so the fixture's world is checked here; if
  // this fails, the test body does not run.
  void SetUp() override { ASSERT_NE(m_a.world, nullptr); }

  // The slot file's bytes in the context's folder.
  static std::vector<uint8_t> SlotFile(SavedGameContext& c, uint32_t slot) {
    return c.game.Folder().Read("DunmarchSave" + std::to_string(slot) + ".pdb");
  }
  // Stores bytes under the name LoadGame looks for, so slot 2 is DunmarchSave2.pdb. This lets a
  // test hand over a damaged file, or one saved by another context.
  static bool PutSlot(SavedGameContext& c, uint32_t slot, const std::vector<uint8_t>& bytes) {
    return c.game.Folder().Write("DunmarchSave" + std::to_string(slot) + ".pdb", bytes);
  }

  SavedGameContext m_a;
};

TEST_F(SavedGamesTest, HeaderRecordHoldsTheThumbnailTitleAndTime) {
  std::vector<uint8_t> thumbnail;
  for (uint32_t i = 0; i < 4000; ++i) {
    // The same formula as in the context's constructor, written low byte first: pixel 1 is 8 and
    // gives 08 00.
    uint16_t pixel = static_cast<uint16_t>(i * 7 + 1);
    thumbnail.push_back(static_cast<uint8_t>(pixel));
    thumbnail.push_back(static_cast<uint8_t>(pixel >> 8));
  }
  // After the three tag bytes come the version, 79 hex or 121, and the thumbnail's size in bytes,
  // low byte first: 40 1f is 1f40 hex, or 8000, two bytes for each of 4000 pixels.
  const std::vector<uint8_t> want = Join({Bytes("02 03 ff 79  40 1f"), thumbnail, Text("Crypt"), Text("Day 2, 7:05 am")});
  std::vector<SavedRecord> records = SavedGameRecords(m_a.game.Get());
  ASSERT_NE(FindRecord(records, 3000), nullptr);
  EXPECT_EQ(Hex(*FindRecord(records, 3000)), Hex(want));

  // Without a view: a black picture, no title, no time.
  m_a.game->m_gameView = nullptr;
  // The view is already detached; the world's current map goes too, so that nothing is left to
  // give a title.
  m_a.world->SetCurrentMap(nullptr);
  records = SavedGameRecords(m_a.game.Get());
  ASSERT_NE(FindRecord(records, 3000), nullptr);
  // The size stays 8000 and the pixels are zeros; the two last bytes are the closing zeros of the
  // empty title and the empty time.
  EXPECT_EQ(Hex(*FindRecord(records, 3000)), Hex(Join({Bytes("02 03 ff 79  40 1f"), std::vector<uint8_t>(8000), Bytes("00 00")})));
}

TEST_F(SavedGamesTest, WorldsRecordListsTheWorldsWithTheirFirstStateRecords) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::vector<std::string>>> worlds;
    const char* current;
    const char* map;  // the current world's current map, or none
    uint8_t variant;
    // The record holds the world count, the current world and map, the variant byte, then a name
    // and a first state id for each listed world. Ids start on a multiple of four: in the first
    // case the name "base" ends at offset 26, so two zeros follow and the id lies at 28.
    const char* hex;
    // The ids in the order the records are built. World and map states, from 3010 up, come before
    // 3002.
    std::vector<uint16_t> ids;
  };
  // A world uses one id for itself and one for each map. In the second case wone has three maps
  // and takes 3010 to 3013, so wtwo starts at 3014, written c6 0b, and its five maps bring it to
  // 3019. In the first case bres and bsnd get neither an entry nor an id.
  const Case cases[] = {
      {"shared worlds are not listed",
       {{"base", {"base_s0403"}}, {"bres", {"bres_x"}}, {"bsnd", {}}},
       "base",
       "base_s0403",
       1,
       "01 00 00 00  62 61 73 65 00  62 61 73 65 5f 73 30 34 30 33 00  01  62 61 73 65 00  00 00  c2 0b 00 00",
       {3000, 3001, 3010, 3011, 3002, 3003, 3004, 3005, 3006}},
      {"each world takes its map count and one",
       {{"wone", {"a1", "a2", "a3"}}, {"wtwo", {"b1", "b2", "b3", "b4", "b5"}}},
       "wtwo",
       nullptr,
       7,
       "02 00 00 00  77 74 77 6f 00  00  07  77 6f 6e 65 00  c2 0b 00 00  77 74 77 6f 00  00 00 00  c6 0b 00 00",
       {3000, 3001, 3010, 3011, 3012, 3013, 3014, 3015, 3016, 3017, 3018, 3019, 3002, 3003, 3004, 3005, 3006}},
  };
  for (const Case& c : cases) {
    CTestGame game;
    // This game does not come from the fixture's builder, so its saved games are given their game
    // here.
    game->m_savedGames.SetGame(game.Get());
    for (const auto& [name, maps] : c.worlds) {
      CWorld* world = AddPlainWorld(game.Get(), name, maps);
      ASSERT_NE(world, nullptr);
      if (std::string(name) == c.current) {
        game->m_currentWorld = world;
        // The start region is what the record stores as the variant byte: 7 here becomes the 07
        // after the map name.
        world->m_startRegion = c.variant;
        if (c.map) world->SetCurrentMap(world->FindMap(c.map));
      }
    }
    std::vector<SavedRecord> records = SavedGameRecords(game.Get());
    EXPECT_EQ(Ids(records), c.ids) << c.what;
    ASSERT_NE(FindRecord(records, 3001), nullptr) << c.what;
    EXPECT_EQ(Hex(*FindRecord(records, 3001)), Hex(Bytes(c.hex))) << c.what;
  }
}

TEST_F(SavedGamesTest, NameTablesListTheNamesInTheOrderFirstMet) {
  // The map states meet the orc and the chest's sword, the player record a ring, the
  // sword again and a spell, the view record a type no world has.
  const char* hex =
      "55 00 04 00  00  76 69 73 67 5f 73 77 6f 72 64 00  76 69 73 67 5f 72 69 6e 67 00"
      "76 69 73 67 5f 67 6f 6e 65 00"
      "02 00  00  76 69 73 67 5f 6f 72 63 00"
      "02 00  00  76 69 73 67 5f 73 70 61 72 6b 00";
  // Building the records also fills the name tables, so the lookups below depend on this call.
  // Record 3006 comes last because any record before it may still add a name.
  std::vector<SavedRecord> records = SavedGameRecords(m_a.game.Get());
  ASSERT_NE(FindRecord(records, 3006), nullptr);
  EXPECT_EQ(Hex(*FindRecord(records, 3006)), Hex(Bytes(hex)));
  const CSavedGameNameTable& items = m_a.saved().GetItemTypeTable();
  // Three names and the empty entry 0, which stands for no type. Sword is 1 from the chest, ring
  // is 2 from the player and gone is 3 from the view part; the player's second mention of the
  // sword reuses 1.
  ASSERT_EQ(items.GetCount(), 4);
  EXPECT_EQ(items.GetName(0), nullptr);
  EXPECT_EQ(m_a.saved().GetItemType(1), m_a.game->m_itemDatabase.FindItemType("visg_sword"));
  EXPECT_EQ(m_a.saved().GetItemType(3), nullptr);  // the type no world has
  EXPECT_EQ(m_a.saved().GetItemType(4), nullptr);  // past the table
  EXPECT_EQ(m_a.saved().GetSpell(1), m_a.game->m_spellList.FindSpell("visg_spark"));
  // A null name maps to entry 0, so an index of 0 can be stored where there is no type.
  EXPECT_EQ(m_a.saved().IndexOfItemTypeName(nullptr), 0);
  EXPECT_EQ(m_a.saved().IndexOfItemTypeName("visg_ring"), 2);
}

TEST_F(SavedGamesTest, SlotFileAsAnIndependentReaderSeesIt) {
  ASSERT_EQ(m_a.saved().SaveGame(1), 1);
  CPalmDatabase palm;
  std::string error;
  // The file is read by a separate PDB reader, so a mistake shared by this program's own writer
  // and reader would still be noticed.
  ASSERT_TRUE(ReadWithPalmPdb(m_a.game.Folder().File("DunmarchSave1.pdb"), m_a.game.Folder().Path(), &palm, &error))
      << error;
  EXPECT_EQ(palm.fields["name"], "DunmarchSave1");
  EXPECT_EQ(palm.fields["type"], "Dnsv");
  EXPECT_EQ(palm.fields["creator"], "Dnsv");
  EXPECT_EQ(palm.fields["attributes"], "Backup,backup");
  std::vector<std::string> ids;
  for (const CPalmRecord& r : palm.records) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"3000", "3001", "3010", "3011", "3012", "3002", "3003", "3004", "3005",
                                           "3006"}));
  // What the file holds is what the saved games build, then the zeros up to the next.
  std::vector<SavedRecord> records = SavedGameRecords(m_a.game.Get());
  ASSERT_EQ(records.size(), palm.records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    std::string plain = Hex(records[i].bytes);
    std::erase(plain, ' ');
    // Only the front of the file's record is compared, because the reader counts the filler zeros
    // as part of the data.
    EXPECT_EQ(palm.records[i].dataHex.substr(0, plain.size()), plain) << records[i].id;
  }
  KeepFuzzSeed("SavedGameFuzz", "slot.pdb", SlotFile(m_a, 1));
}

TEST_F(SavedGamesTest, RoundTripIntoAFreshContextLosesNothing) {
  ASSERT_EQ(m_a.saved().SaveGame(1), 1);
  const std::vector<SavedRecord> saved = SavedGameRecords(m_a.game.Get());

  SavedGameContext b;
  ASSERT_NE(b.world, nullptr);
  // The second context is played on first. Both fixtures start out alike, so without this a load
  // that did nothing would pass.
  b.Play();
  b.view.currentMap = nullptr;
  // The header takes its date from the view, and Play has changed that text. With the first
  // context's text put back, record 3000 can match in the comparison at the end.
  b.view.dateText = m_a.view.dateText;
  ASSERT_TRUE(PutSlot(b, 1, SlotFile(m_a, 1)));
  CLoggedProgress progress;
  ASSERT_EQ(b.saved().LoadGame(1, &progress), 1);
  // One draw follows the text, so that it is on screen before the work begins; ShowLoadingText
  // called on its own reports 22, not 21.
  EXPECT_EQ(progress.log, (std::vector<std::string>{"text Loading...", "progress 21", "draw", "step"}));
  EXPECT_EQ(b.player.bytes, m_a.player.bytes);
  // The part is read once and is told the version from the header, 79 hex or 121.
  EXPECT_EQ(b.player.readVersions, std::vector<int32_t>{121});
  EXPECT_EQ(b.screen.bytes, m_a.screen.bytes);
  EXPECT_EQ(b.game->m_currentWorld, b.world);
  EXPECT_EQ(b.world->m_currentMap, b.large());
  EXPECT_EQ(b.view.realms, (std::vector<CFakeGameView::Realm>{{b.world, b.large()}}));
  // No start cell may be given here: that happens when a game starts over in base, as in the next
  // test.
  EXPECT_TRUE(b.view.playerCells.empty());
  const CInventory* chest = b.large()->FindInventory(1);
  ASSERT_EQ(chest->GetCount(), 1);
  EXPECT_EQ(chest->GetAt(0)->m_value, 7);
  ASSERT_NE(chest->GetAt(0)->m_effects, nullptr);
  EXPECT_EQ(b.large()->FindMonster(1)->m_hp, 33);
  EXPECT_EQ(b.large()->IsParalyzed(1), 1);
  EXPECT_EQ(b.game->m_variableList.FindVariable("visg_gold")->GetValue()->GetInt(), 12);

  // Saved again, every record is the same.
  EXPECT_EQ(Difference(SavedGameRecords(b.game.Get()), saved), "");
}

TEST_F(SavedGamesTest, GamesWhoseWorldOrMapIsGoneStartOverInBase) {
  struct Case {
    const char* what;
    uint8_t variant;
    bool oldVersion;  // written before the variant byte
    bool mapGone;     // the world is there, its map is not
    const char* map;
    CFakeGameView::Cell cell;
  };
  // The variant picks the start map and cell: 1 and 2 have their own, and other values share
  // base_s0804. The version 120 case saves variant 2 but loses that byte, so it lands on the
  // shared one.
  const Case cases[] = {
      {"variant 1", 1, false, false, "base_s0403", {14, 19}},
      {"variant 2", 2, false, false, "base_s0609", {20, 17}},
      {"another variant", 7, false, false, "base_s0804", {18, 24}},
      {"version 120 without the variant", 2, true, false, "base_s0804", {18, 24}},
      {"the saved map is gone", 1, false, true, "base_s0403", {14, 19}},
  };
  for (const Case& c : cases) {
    SavedGameContext a;
    a.world->m_startRegion = c.variant;
    CMap* away = nullptr;
    if (c.mapGone) {
      // This map exists in the saving context only. The loading one has the world but not
      // visg_m0301, so the saved map cannot be found there.
      away = new CMap;
      away->SetGame(a.game.Get());
      away->SetName("visg_m0301");
      a.world->m_maps.Add(away);
      a.view.currentMap = away;
    }
    std::vector<SavedRecord> records = SavedGameRecords(a.game.Get());
    ASSERT_FALSE(records.empty()) << c.what;
    if (c.oldVersion) {
      for (SavedRecord& r : records) {
        // Offset 3 of the header is the version, after the three tag bytes.
        if (r.id == 3000) r.bytes[3] = 120;
        if (r.id != 3001) continue;
        // The variant byte goes; the first id then lies behind three bytes of padding.
        std::vector<uint8_t> old(r.bytes.begin(), r.bytes.begin() + 20);
        old.insert(old.end(), r.bytes.begin() + 21, r.bytes.begin() + 26);
        old.insert(old.end(), {0, 0, 0});
        old.insert(old.end(), r.bytes.begin() + 28, r.bytes.end());
        r.bytes = old;
      }
      KeepFuzzSeed("SavedGameFuzz", "slot-120.pdb", SlotImage(1, records));
    }

    SavedGameContext b;
    CWorld* base = AddPlainWorld(b.game.Get(), "base", {"base_s0403", "base_s0609", "base_s0804"});
    ASSERT_NE(base, nullptr);
    // The renamed world no longer answers to the name in the slot, which makes it the missing one.
    // In the last case the world must stay, as only its map is missing.
    if (!c.mapGone) b.game->m_worldManager.GetWorld(0)->SetShortName("gone");
    ASSERT_TRUE(PutSlot(b, 1, SlotImage(1, records))) << c.what;
    ASSERT_EQ(b.saved().LoadGame(1, nullptr), 1) << c.what;
    CMap* start = base->FindMap(c.map);
    EXPECT_EQ(b.game->m_currentWorld, base) << c.what;
    EXPECT_EQ(base->m_currentMap, start) << c.what;
    EXPECT_EQ(b.view.realms, (std::vector<CFakeGameView::Realm>{{base, start}})) << c.what;
    // Exactly one cell, so the player is placed once and on the start cell of the chosen map.
    EXPECT_EQ(b.view.playerCells, std::vector<CFakeGameView::Cell>{c.cell}) << c.what;
    if (c.oldVersion) {
      EXPECT_EQ(b.player.readVersions, std::vector<int32_t>{120});
    }
  }
}

// A damaged slot, or one with no place to start, loads nothing: the game is as before.
TEST_F(SavedGamesTest, DamagedSlotsLeaveTheRunningGameAsItWas) {
  const std::vector<SavedRecord> good = SavedGameRecords(m_a.game.Get());
  ASSERT_FALSE(good.empty());
  KeepFuzzSeed("SavedGameFuzz", "fixture.pdb", SlotImage(1, good));
  // The running game must differ from the slot. Otherwise records that were loaded before the
  // damage was found would go unnoticed.
  m_a.Play();
  const CWorld* current = m_a.game->m_currentWorld;

  struct Damage {
    std::string what;
    std::function<void(std::vector<SavedRecord>*)> apply;
  };
  std::vector<Damage> damages;
  // Gives a reference so that a damage can change the record in place. The empty vector only
  // satisfies the return type: the ids used here are all in the good set, and indexing into it or
  // popping from it would be undefined.
  auto record = [](std::vector<SavedRecord>* records, uint16_t id) -> std::vector<uint8_t>& {
    for (SavedRecord& r : *records) {
      if (r.id == id) return r.bytes;
    }
    static std::vector<uint8_t> none;
    return none;
  };
  // Each record is once left out and once shortened by its last byte, so a check is needed for all
  // ten, those of the parts included.
  for (const SavedRecord& r : good) {
    const uint16_t id = r.id;
    // id is captured by value, because the loop's r is gone by the time the damage is applied.
    damages.push_back({"record " + std::to_string(id) + " missing", [id](std::vector<SavedRecord>* records) {
                         std::erase_if(*records, [id](const SavedRecord& s) { return s.id == id; });
                       }});
    damages.push_back({"record " + std::to_string(id) + " cut by one byte",
                       [id, record](std::vector<SavedRecord>* records) { record(records, id).pop_back(); }});
  }
  // One above the current 121, so a slot from a later version is refused while 120 still loads.
  damages.push_back({"version 122", [record](auto* records) { record(records, 3000)[3] = 122; }});
  // The size becomes 3f 1f, or 7999, while the picture itself keeps its 8000 bytes.
  damages.push_back({"thumbnail of 7999 bytes", [record](auto* records) { record(records, 3000)[4] = 0x3f; }});
  damages.push_back({"a wrong tag", [record](auto* records) { record(records, 3000)[2] = 0xfe; }});
  damages.push_back({"more worlds than the record holds", [record](auto* records) { record(records, 3001)[3] = 1; }});
  // Bytes 2 and 3 are the item name count, so this claims 65535 names where four are stored.
  damages.push_back({"more item names than the record holds", [record](auto* records) {
                       record(records, 3006)[2] = 0xff;
                       record(records, 3006)[3] = 0xff;
                     }});
  damages.push_back({"more maps than the world state holds", [record](auto* records) {
                       std::vector<uint8_t>& world = record(records, 3010);
                       world[17] = 0x7f;
                     }});
  damages.push_back({"a map state id that is not there", [record](auto* records) {
                       std::vector<uint8_t>& world = record(records, 3010);
                       world.back() = 0x0c;
                     }});
  damages.push_back({"more containers than the map state holds", [record](auto* records) {
                       // Behind the door, the grid kind and the orc: the container count.
                       record(records, 3011)[31] = 0x40;
                     }});
  // The saved world's name starts at offset 4. With its first letter changed no world matches, and
  // the fallback has no start map in this game, so the load has to refuse instead of starting
  // nowhere.
  damages.push_back({"no world to start in", [record](auto* records) {
                       std::vector<uint8_t>& worlds = record(records, 3001);
                       worlds[4] = 'x';  // "xisg"
                     }});

  for (const Damage& d : damages) {
    // Each damage works on a fresh copy, so that they do not add up and hide one another.
    std::vector<SavedRecord> records = good;
    d.apply(&records);
    ASSERT_TRUE(PutSlot(m_a, 2, SlotImage(2, records))) << d.what;
    // Taken anew in each round, so a load that changed something is reported under its own damage
    // and not under the next one.
    const std::vector<SavedRecord> before = SavedGameRecords(m_a.game.Get());
    // Emptied so that a realm handed to the view during this load can be seen.
    m_a.view.realms.clear();
    EXPECT_EQ(m_a.saved().LoadGame(2, nullptr), 0) << d.what;
    EXPECT_EQ(Difference(SavedGameRecords(m_a.game.Get()), before), "") << d.what;
    EXPECT_EQ(m_a.game->m_currentWorld, current) << d.what;
    EXPECT_TRUE(m_a.view.realms.empty()) << d.what;
  }
  // A slot that is not there at all.
  EXPECT_EQ(m_a.saved().LoadGame(4, nullptr), 0);
}

// A map whose state flag is clear keeps what its world file gave it, which the game's
// own saved form does not hold: damage found after such a map was read must not have
// changed it.
TEST_F(SavedGamesTest, DamageAfterAMapWithoutStateLeavesThatMapAlone) {
  std::vector<SavedRecord> records = SavedGameRecords(m_a.game.Get());
  struct Case {
    const char* what;
    uint16_t id;
  };
  // Both records are read after the large map's state in 3011, so that map has already been dealt
  // with when the damage is found.
  const Case cases[] = {{"the next map's state", 3012}, {"the globals", 3002}};
  for (const Case& c : cases) {
    SavedGameContext a;
    // With the flag clear, the saved form no longer shows this map's contents. Comparing records
    // would miss a change, so the test looks at the map's own values.
    a.large()->m_stateFlag = 0;
    // The slot holds 33 hit points and a chest with one item. 20 and an empty chest tell the map's
    // own state from the slot's.
    a.large()->FindMonster(1)->m_hp = 20;
    a.large()->FindInventory(1)->Clear();
    std::vector<SavedRecord> damaged = records;
    for (SavedRecord& r : damaged) {
      if (r.id == c.id) r.bytes.pop_back();
    }
    ASSERT_TRUE(PutSlot(a, 2, SlotImage(2, damaged))) << c.what;
    EXPECT_EQ(a.saved().LoadGame(2, nullptr), 0) << c.what;
    EXPECT_EQ(a.large()->m_stateFlag, 0u) << c.what;
    EXPECT_EQ(a.large()->FindMonster(1)->m_hp, 20) << c.what;
    EXPECT_EQ(a.large()->FindInventory(1)->GetCount(), 0) << c.what;
  }
}

TEST_F(SavedGamesTest, SlotInfoTakesOnlySavedGames) {
  const std::vector<SavedRecord> good = SavedGameRecords(m_a.game.Get());
  ASSERT_TRUE(PutSlot(m_a, 0, SlotImage(0, good)));
  // ReadSlotInfo hands the info over to its caller, so the unique_ptr has to take it.
  std::unique_ptr<CSavedGameInfo> info(m_a.saved().ReadSlotInfo(0));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_version, 121);
  EXPECT_EQ(info->m_slot, 0u);
  EXPECT_STREQ(info->m_title.GetText(), "Crypt");
  EXPECT_STREQ(info->m_time.GetText(), "Day 2, 7:05 am");
  EXPECT_EQ(info->m_width, 80);
  EXPECT_EQ(info->m_height, 50);
  ASSERT_NE(info->m_thumbnail, nullptr);
  // The thumbnail is indexed in bytes: byte 2 is the low half of pixel 1, which is 1 * 7 + 1.
  EXPECT_EQ(info->m_thumbnail[2], 8);  // pixel 1 = 8
  EXPECT_NE(info->m_database, nullptr);

  // Overwrites just the front of the header record and keeps its length, so the slot is refused
  // for the bytes given and not for being cut.
  auto withHeader = [&](const char* hex) {
    std::vector<SavedRecord> records = good;
    std::vector<uint8_t> header = Bytes(hex);
    for (SavedRecord& r : records) {
      if (r.id == 3000) std::copy(header.begin(), header.end(), r.bytes.begin());
    }
    return SlotImage(0, records);
  };
  std::vector<PdbImageRecord> plain;
  for (const SavedRecord& r : good) plain.push_back({r.id, r.bytes});
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  // Each file is wrong in one respect: the type, the creator, the second tag byte, the thumbnail
  // size (3f 1f is 7999) or the missing record 3000.
  const Case cases[] = {
      {"another type", PdbImage("DunmarchSave0", "Dnwd", "Dnsv", 8, 0, plain)},
      {"another creator", PdbImage("DunmarchSave0", "Dnsv", "Dnmc", 8, 0, plain)},
      {"wrong tags", withHeader("02 04 ff")},
      {"a thumbnail of 7999 bytes", withHeader("02 03 ff 79 3f 1f")},
      {"no header record", PdbImage("DunmarchSave0", "Dnsv", "Dnsv", 8, 0, {{3001, {}}})},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(PutSlot(m_a, 0, c.file)) << c.what;
    EXPECT_EQ(std::unique_ptr<CSavedGameInfo>(m_a.saved().ReadSlotInfo(0)), nullptr) << c.what;
  }
  EXPECT_EQ(m_a.saved().ReadSlotInfo(3), nullptr);
}

TEST_F(SavedGamesTest, FailedSavesLeaveThePreviousFile) {
  ASSERT_EQ(m_a.saved().SaveGame(1), 1);
  const std::vector<uint8_t> previous = SlotFile(m_a, 1);
  // Changes what a save would write. If a failing save did replace the file, its bytes could no
  // longer equal the previous ones.
  m_a.Play();

  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> undo;
  };
  std::vector<std::string> manyNames;
  for (int32_t i = 0; i < 70000; ++i) manyNames.push_back("visg_n" + std::to_string(i));
  // The view part's record comes out two bytes longer than the bytes set here: 63999 gives 64001
  // and is refused, while 63998 further down gives exactly 64000. The second case needs 70000
  // different names, because a repeated name takes no new entry.
  const Case cases[] = {
      {"a record past 64000 bytes", [&] { m_a.viewPart.bytes.assign(63999, 1); }, [&] { m_a.viewPart.bytes = {8}; }},
      {"an item table past 65535 entries", [&] { m_a.screen.itemNames = manyNames; },
       [&] { m_a.screen.itemNames.clear(); }},
  };
  for (const Case& c : cases) {
    c.arrange();
    EXPECT_EQ(m_a.saved().SaveGame(1), 0) << c.what;
    EXPECT_EQ(SlotFile(m_a, 1), previous) << c.what;
    // Put back so that the next case fails for its own reason.
    c.undo();
  }
  // The record that just fits.
  m_a.viewPart.bytes.assign(63998, 1);
  // Also shows that the failures before it left nothing behind that blocks a later save.
  EXPECT_EQ(m_a.saved().SaveGame(1), 1);
  // A slot that cannot be written: a folder stands in its place.
  ASSERT_TRUE(std::filesystem::create_directory(m_a.game.Folder().File("DunmarchSave3.pdb")));
  EXPECT_EQ(m_a.saved().SaveGame(3), 0);
}

TEST(SavedGameNameTable, HoldsAt65535EntriesAndMarksTheOverflow) {
  CSavedGameNameTable table;
  int dummy = 0;
  // Starts at 1 because entry 0 is taken from the beginning. An unknown name is added and gets the
  // next index, so "n7" has 7 and the last one has 65534.
  for (uint32_t i = 1; i < CSavedGameNameTable::kMaxEntries; ++i) {
    ASSERT_EQ(table.IndexOf(("n" + std::to_string(i)).c_str(), &dummy), i);
  }
  EXPECT_EQ(table.GetCount(), 65535);
  EXPECT_FALSE(table.HasOverflowed());
  // A full table still finds the names it holds; the next line shows that a new one gets 0 and
  // sets the overflow mark, by which a caller can tell it from no name.
  EXPECT_EQ(table.IndexOf("n7", nullptr), 7);
  EXPECT_EQ(table.IndexOf("one more", nullptr), 0);
  EXPECT_TRUE(table.HasOverflowed());
  EXPECT_EQ(table.GetRecord(65534), &dummy);
  EXPECT_EQ(table.GetRecord(0), nullptr);
  table.Reset();
  // Entry 0 survives the reset.
  EXPECT_EQ(table.GetCount(), 1);
  EXPECT_FALSE(table.HasOverflowed());
}

TEST_F(SavedGamesTest, DeletingStaysInsideTheModuleFolder) {
  const CTempFolder& folder = m_a.game.Folder();
  ASSERT_TRUE(std::filesystem::create_directory(folder.File("sub")));
  // The files really exist, so a result of 0 for the names with a folder means a refusal and not a
  // missing file.
  ASSERT_TRUE(folder.Write("sub/visg_old.pdb", {1}));
  ASSERT_TRUE(folder.Write("visg_old.pdb", {1}));
  ASSERT_TRUE(folder.Write("DunmarchSave2.pdb", {1}));
  struct Case {
    const char* name;
    int32_t result;
  };
  // The order matters. "sub/../visg_old" leads to a file that is still there at that point, so it
  // must be refused for its form. The plain name deletes the file once, and the same name then
  // finds nothing.
  const Case cases[] = {
      {"sub/visg_old", 0}, {"sub\\visg_old", 0}, {"sub/../visg_old", 0}, {"../visg_old", 0}, {"..", 0},
      {"", 0},             {nullptr, 0},          {"visg_old", 1},       {"visg_old", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(m_a.saved().DeleteDatabase(c.name), c.result) << (c.name ? c.name : "null");
  // A name with a folder in it is a path of its own, anywhere.
  EXPECT_EQ(m_a.saved().DeleteDatabase(folder.File("sub/visg_old").c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.File("sub/visg_old.pdb")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("visg_old.pdb")));
  EXPECT_EQ(m_a.saved().DeleteSlot(2), 1);
  EXPECT_EQ(m_a.saved().DeleteSlot(2), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.File("DunmarchSave2.pdb")));
}

TEST_F(SavedGamesTest, LoadingTextAndPartsOnlyForTheirRecords) {
  CLoggedProgress progress;
  m_a.saved().ShowLoadingText(&progress);
  // Without a progress object the call must do nothing; the log below shows the first call alone.
  m_a.saved().ShowLoadingText(nullptr);
  EXPECT_EQ(progress.log, (std::vector<std::string>{"text Loading...", "progress 22"}));
  CRecordingPart other;
  // 3002 and 3006, the globals and the name tables, are written by the saved games themselves, so
  // no part may take them over.
  EXPECT_FALSE(m_a.saved().RegisterPart(3002, &other));
  EXPECT_FALSE(m_a.saved().RegisterPart(3006, &other));
  // Records without an owner are empty and are read as nothing.
  EXPECT_TRUE(m_a.saved().RegisterPart(3004, nullptr));
  std::vector<SavedRecord> records = SavedGameRecords(m_a.game.Get());
  ASSERT_NE(FindRecord(records, 3004), nullptr);
  EXPECT_TRUE(FindRecord(records, 3004)->empty());
  ASSERT_EQ(m_a.saved().SaveGame(1), 1);
  // The empty record is still in the file, and the load has to accept it with no part to read it.
  ASSERT_EQ(m_a.saved().LoadGame(1, nullptr), 1);
}

}  // namespace
