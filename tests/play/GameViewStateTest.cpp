/*
 * Pins down the byte record in which the game view keeps its state for a saved game: what
 * SaveState writes, and what LoadState makes of current, old, odd and truncated bytes. The hex
 * strings are the reference. Play() puts the view into the state that kPlayRecord spells out, so
 * saving after it and loading from it are compared with the same text. The early tests call the
 * view directly through Save() and Load(); the last two go through the saved games, where the
 * view's record is one of several. The fixture depends on its host having started the game
 * already.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "game/Game.h"
#include "play/GameView.h"
#include "support/FuzzSeeds.h"
#include "support/SavedGameWorld.h"
#include "support/ScreenHost.h"
#include "support/TestGame.h"

namespace {

// The view's record right after the game started: heading 270 at cell (0, 0), no
// previous cell, clock 840, cloudiness 40, no sky name, no rain, walking, not jailed.
const char* const kStartRecord =
    "57 000000"   // tag 'W', then zeros up to the heading
    "0e010000"    // heading 270
    "00000000"    // cell x
    "00000000"    // cell y
    "ffffffff"    // previous x -1
    "ffffffff"    // previous y -1
    "00000000"    // last direction
    "48030000"    // clock 840
    "28000000"    // cloudiness 40
    "00 000000"   // sky name "", then zeros up to the rain
    "00000000"    // rain
    "00000000"    // rain target
    "00000000"    // rain pause
    "00000000"    // rain step
    "01000000"    // mode 1
    "00000000"    // jailed
    "00000000"    // jail start
    "00";         // jail map ""

// A game in play, every field its own value; the sky name "dusk" moves the rain to 44.
const char* const kPlayRecord =
    "57 000000"
    "b4000000"          // heading 180
    "0c000000"          // cell x 12
    "0d000000"          // cell y 13
    "0b000000"          // previous x 11
    "0e000000"          // previous y 14
    "03000000"          // last direction 3
    "45230100"          // clock 0x12345
    "55000000"          // cloudiness 85
    "6475736b00 000000" // "dusk", then zeros up to the rain
    "80020000"          // rain 640
    "bc020000"          // rain target 700
    "41010000"          // rain pause 321
    "01000000"          // rain step 1
    "09000000"          // mode 9, the trap question
    "01000000"          // jailed
    "00200000"          // jail start 0x2000
    "766973675f6d303130315f6a61696c00";  // "visg_m0101_jail"
// Counted from the fields: 36 bytes up to the sky name, 8 for "dusk" with its terminator and
// padding, 28 for the seven numbers from the rain to the jail start, and 16 for the jail map with
// its terminator.
constexpr int32_t kPlayRecordSize = 88;

// The same game as a version-98 save: no rain target, pause or step.
const char* const kOldPlayRecord =
    "57 000000"
    "b4000000 0c000000 0d000000 0b000000 0e000000 03000000 45230100 55000000"
    "6475736b00 000000"
    "80020000"  // rain 640
    "09000000 01000000 00200000"
    "766973675f6d303130315f6a61696c00";

// Holds a started game and borrows its view. The tests set and read the view's fields directly, so
// a wrong byte can be traced to one field without playing the game.
class GameViewStateTest : public ::testing::Test {
 protected:
  // The host is a member and so is complete before this body runs; the view it supplies stays the
  // host's property.
  GameViewStateTest() { m_view = static_cast<CGameView*>(m_host->m_gameViewScreen); }

  // Returns the bytes SaveState wrote, in the current format 121. A failed save is reported with
  // EXPECT because the fatal ASSERT macros cannot be used in a function that returns a value.
  std::vector<uint8_t> Save() {
    std::vector<uint8_t> buffer(1024);
    CByteStream stream(m_host.Game());
    stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
    EXPECT_TRUE(m_view->SaveState(&stream, 121));
    // The stream position is the record's length; without this cut the unused rest of the 1024
    // bytes would take part in the comparisons.
    buffer.resize(static_cast<size_t>(stream.GetPosition()));
    return buffer;
  }
  // Hands back LoadState's own verdict so that a caller can expect either success or refusal. The
  // stream ends exactly where the bytes end, which is what makes the truncated records run out.
  bool Load(const std::vector<uint8_t>& bytes, int32_t version = 121) {
    CByteStream stream(m_host.Game());
    stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
    return m_view->LoadState(&stream, version);
  }
  // The view in play: the values of kPlayRecord.
  void Play() {
    m_view->m_heading = 180;
    m_view->m_cellX = 12;
    m_view->m_cellY = 13;
    m_view->m_previousX = 11;
    m_view->m_previousY = 14;
    m_view->m_lastDirection = 3;
    m_view->m_clock = 0x12345;
    m_view->m_cloudiness = 85;
    m_view->m_skyName.Assign("dusk");
    m_view->m_rain = 640;
    m_view->m_rainTarget = 700;
    m_view->m_rainPause = 321;
    m_view->m_rainStep = 1;
    m_view->m_mode = 9;
    m_view->m_jailed = 1;
    m_view->m_jailStart = 0x2000;
    m_view->m_jailMap.Assign("visg_m0101_jail");
  }
  std::string Hex(const std::vector<uint8_t>& bytes) { return ToHex(bytes.data(), bytes.size()); }

  CScreenHost m_host;
  CGameView* m_view = nullptr;
};

// Saves the view untouched since the game started. The empty sky name takes one byte at offset 36
// and three of padding, so the rain sits at 40 here and not at 44 as in the play record.
TEST_F(GameViewStateTest, StartStateRecord) {
  std::vector<uint8_t> expected = HexBytes(kStartRecord);
  EXPECT_EQ(Hex(Save()), Hex(expected));
  KeepFuzzSeed("ViewStateFuzz", "start.bin", expected);
}

TEST_F(GameViewStateTest, RecordInPlay) {
  Play();
  std::vector<uint8_t> expected = HexBytes(kPlayRecord);
  // The later tests patch and cut this record at fixed offsets, so a changed length has to stop
  // the test here first.
  ASSERT_EQ(expected.size(), static_cast<size_t>(kPlayRecordSize));
  EXPECT_EQ(Hex(Save()), Hex(expected));
  KeepFuzzSeed("ViewStateFuzz", "play.bin", expected);
  KeepFuzzSeed("ViewStateFuzz", "old.bin", HexBytes(kOldPlayRecord));
}

// Numbers after a string start at a multiple of four, counted from the start of the record. The
// name begins at 36: "abc" and its terminator end exactly at 40, while "dusk" ends at 41 and
// pushes the rain to 44.
TEST_F(GameViewStateTest, SkyNameMovesTheRainToTheNextMultipleOfFour) {
  struct Case {
    const char* name;
    size_t rainOffset;
  };
  const Case cases[] = {{"", 40}, {"abc", 40}, {"dusk", 44}, {"visg_sk", 44}, {"visg_sky", 48}};
  // Two different low bytes make the rain easy to find and also show the byte order: 0x1234 is
  // stored as 34 12 00 00.
  m_view->m_rain = 0x1234;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_view->m_skyName.Assign(c.name);
    std::vector<uint8_t> bytes = Save();
    // Guards the iterator range below, which would otherwise run past the end of a record that
    // came out too short.
    ASSERT_GT(bytes.size(), c.rainOffset + 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[36])), c.name);
    // The padding starts behind the terminator, for "dusk" at 41, and has to be zero up to the
    // rain. For "abc" and "visg_sk" there is none and the loop does not run.
    for (size_t i = 37 + std::string(c.name).size(); i < c.rainOffset; ++i) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(Hex({bytes.begin() + c.rainOffset, bytes.begin() + c.rainOffset + 4}), "34 12 00 00");
  }
}

// The loaded values differ from the start state, so they can only have come from the record. The
// mode is the exception: the record holds 9, yet the view comes back walking, since the question
// that was open is not part of the record.
TEST_F(GameViewStateTest, LoadsAGameInPlayWalking) {
  // Neither flag has a place in the record, so a load must leave both as the running view had
  // them.
  m_view->m_thunderPending = 1;
  m_view->m_sheltered = 1;
  ASSERT_TRUE(Load(HexBytes(kPlayRecord)));
  EXPECT_EQ(m_view->m_heading, 180);
  EXPECT_EQ(m_view->m_cellX, 12);
  EXPECT_EQ(m_view->m_cellY, 13);
  EXPECT_EQ(m_view->m_previousX, 11);
  EXPECT_EQ(m_view->m_previousY, 14);
  EXPECT_EQ(m_view->m_lastDirection, 3);
  EXPECT_EQ(m_view->m_clock, 0x12345u);
  EXPECT_EQ(m_view->m_cloudiness, 85);
  EXPECT_STREQ(m_view->m_skyName.GetText(), "dusk");
  EXPECT_EQ(m_view->m_rain, 640);
  EXPECT_EQ(m_view->m_rainTarget, 700);
  EXPECT_EQ(m_view->m_rainPause, 321);
  EXPECT_EQ(m_view->m_rainStep, 1);
  EXPECT_EQ(m_view->m_mode, CGameView::kModeWalking);
  EXPECT_EQ(m_view->m_jailed, 1);
  EXPECT_EQ(m_view->m_jailStart, 0x2000u);
  EXPECT_STREQ(m_view->m_jailMap.GetText(), "visg_m0101_jail");
  // Nothing else of the view is reset.
  EXPECT_EQ(m_view->m_thunderPending, 1);
  EXPECT_EQ(m_view->m_sheltered, 1);
}

// A version 98 record has no target, pause or step. Target and pause stay those of the running
// view, but the step is worked out anew from the loaded rain: towards a target of 700 it is 1,
// towards 600 it is -1, and at 640 it is 0.
TEST_F(GameViewStateTest, OldSaveKeepsTheRainDriftButHeadsItForTheTarget) {
  struct Case {
    int32_t target, pause, step;  // the running view
    int32_t step1;
  };
  // The loaded rain is 640.
  const Case cases[] = {{700, 5, 1, 1}, {700, 5, -1, 1}, {700, 5, 0, 1}, {600, 9, 1, -1}, {640, 9, 1, 0}};
  for (const Case& c : cases) {
    // Gives each case its own number in a failure message, for example 7001, 6999 and 7000 for the
    // three cases with target 700.
    SCOPED_TRACE(c.target * 10 + c.step);
    m_view->m_rainTarget = c.target;
    m_view->m_rainPause = c.pause;
    m_view->m_rainStep = c.step;
    ASSERT_TRUE(Load(HexBytes(kOldPlayRecord), 98));
    EXPECT_EQ(m_view->m_rain, 640);
    EXPECT_EQ(m_view->m_rainTarget, c.target);
    EXPECT_EQ(m_view->m_rainPause, c.pause);
    EXPECT_EQ(m_view->m_rainStep, c.step1);
    EXPECT_EQ(m_view->m_mode, CGameView::kModeWalking);
    EXPECT_STREQ(m_view->m_jailMap.GetText(), "visg_m0101_jail");
  }
}

// Overwrites one number of a record in place, lowest byte first. The caller must leave room for
// four bytes at the offset, as nothing is checked here.
void Put32(std::vector<uint8_t>* bytes, size_t offset, int32_t value) {
  // The value is made unsigned before the shift so that negative numbers give plain bits: -1
  // becomes four bytes of ff.
  for (int i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

// A number outside its range is pulled into it and the load still succeeds. Headings drop to a
// whole quarter turn, rounding towards zero, and then wrap: -135 becomes -1 quarter, which is the
// third, 270. Directions wrap by four, while cells, cloudiness and rain stop at their limits. A
// previous cell of -1 means none and is kept, but -2 becomes 0.
TEST_F(GameViewStateTest, LoadedValuesAreCheckedAgainstTheGrid) {
  struct Case {
    const char* what;
    size_t offset;
    int32_t stored;
    // A pointer to the member lets one loop check different fields of the view.
    int32_t CGameView::*field;
    int32_t loaded;
  };
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const Case cases[] = {
      {"heading while turning", 4, 135, &CGameView::m_heading, 90},
      {"heading at rest", 4, 270, &CGameView::m_heading, 270},
      {"heading 359", 4, 359, &CGameView::m_heading, 270},
      {"heading past a turn", 4, 450, &CGameView::m_heading, 90},
      {"heading below 0", 4, -90, &CGameView::m_heading, 270},
      {"heading -135", 4, -135, &CGameView::m_heading, 270},
      {"heading lowest", 4, kMin, &CGameView::m_heading, 270},
      {"cell x past the grid", 8, 35, &CGameView::m_cellX, 34},
      {"cell x below", 8, -1, &CGameView::m_cellX, 0},
      {"cell y far", 12, 100000, &CGameView::m_cellY, 34},
      {"previous x none", 16, -1, &CGameView::m_previousX, -1},
      {"previous x below", 16, -2, &CGameView::m_previousX, 0},
      {"previous x past", 16, 35, &CGameView::m_previousX, 34},
      {"previous y none", 20, -1, &CGameView::m_previousY, -1},
      {"previous y lowest", 20, kMin, &CGameView::m_previousY, 0},
      {"previous y past", 20, 99, &CGameView::m_previousY, 34},
      {"last direction 4", 24, 4, &CGameView::m_lastDirection, 0},
      {"last direction 5", 24, 5, &CGameView::m_lastDirection, 1},
      {"last direction -1", 24, -1, &CGameView::m_lastDirection, 3},
      {"cloudiness past 100", 32, 150, &CGameView::m_cloudiness, 100},
      {"cloudiness below", 32, -1, &CGameView::m_cloudiness, 0},
      {"rain past 999", 44, 5000, &CGameView::m_rain, 999},
      {"rain target below", 48, -7, &CGameView::m_rainTarget, 0},
      {"mode", 60, 16, &CGameView::m_mode, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from a fresh copy, so one bad value is tested at a time. The offsets hold for the
    // name "dusk"; a longer or shorter name could move everything from the rain on.
    std::vector<uint8_t> bytes = HexBytes(kPlayRecord);
    Put32(&bytes, c.offset, c.stored);
    ASSERT_TRUE(Load(bytes));
    EXPECT_EQ(m_view->*c.field, c.loaded);
  }
}

TEST_F(GameViewStateTest, AnotherTagDoesNotStopTheLoad) {
  // The stream stays on the tag, so every field is read from four bytes earlier.
  std::vector<uint8_t> bytes = HexBytes(kStartRecord);
  bytes[0] = 'X';
  // The shifted reading still ends inside the 69 bytes, which is why it succeeds. The shifted
  // numbers go through the usual range checks: 88 is less than a quarter turn and gives 0, and 270
  // as a cell stops at 34.
  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(m_view->m_heading, 0);   // 'X' and its zeros: 88
  EXPECT_EQ(m_view->m_cellX, 34);    // the heading 270
  EXPECT_EQ(m_view->m_previousX, 0);  // the cell y
  EXPECT_EQ(m_view->m_clock, 0u);     // the last direction
  EXPECT_EQ(m_view->m_cloudiness, 100);  // the clock 840
  EXPECT_STREQ(m_view->m_skyName.GetText(), "(");  // the cloudiness 40
}

// A load either takes the whole record or leaves the view alone, so fields read before the end was
// reached must not show. The cuts fall before a field, inside a number or inside a string; at 39,
// for example, "dus" is left without a terminator.
TEST_F(GameViewStateTest, ARecordCutShortChangesNothing) {
  struct Case {
    const char* what;
    const char* record;
    size_t length;
    int32_t version;
  };
  const Case cases[] = {
      {"empty", kPlayRecord, 0, 121},
      {"only the tag", kPlayRecord, 1, 121},
      {"no sky name", kPlayRecord, 36, 121},
      {"sky name unterminated", kPlayRecord, 39, 121},
      {"no rain", kPlayRecord, 44, 121},
      {"no rain step", kPlayRecord, 56, 121},
      {"no jail map", kPlayRecord, 72, 121},
      {"jail map unterminated", kPlayRecord, kPlayRecordSize - 1, 121},
      {"an old record without its jail start", kOldPlayRecord, 59, 98},
      {"an old record without its jail map", kOldPlayRecord, 60, 98},
  };
  // The running view matches the cut records, but its mode 9 would turn into 1 if a load got
  // through.
  Play();
  m_view->m_thunderPending = 1;
  // Taken once before the loop, so a change left behind by one case would also show up in the
  // cases after it.
  const std::vector<uint8_t> running = Save();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = HexBytes(c.record);
    ASSERT_GE(bytes.size(), c.length);
    bytes.resize(c.length);
    EXPECT_FALSE(Load(bytes, c.version));
    EXPECT_EQ(Hex(Save()), Hex(running));
    EXPECT_EQ(m_view->m_mode, 9);
  }
}

// Through the saved games: the view is the owner of record 3004.
TEST_F(GameViewStateTest, SavedGamesKeepTheViewsRecord) {
  ASSERT_NE(AddCurrentPlainWorld(m_host.Game(), "visg", "visg_m0101"), nullptr);
  Play();
  // The view is saved as walking, so the expected record needs the same mode at offset 60, where
  // kPlayRecord has 9.
  m_view->m_mode = 1;
  std::vector<SavedRecord> records = SavedGameRecords(m_host.Game());
  ASSERT_FALSE(records.empty());
  const SavedRecord* view = nullptr;
  for (const SavedRecord& r : records) {
    if (r.id == 3004) view = &r;
  }
  // The pointer leads into the list of records and holds as long as that list is not changed.
  ASSERT_NE(view, nullptr);
  std::vector<uint8_t> expected = HexBytes(kPlayRecord);
  Put32(&expected, 60, 1);
  EXPECT_EQ(Hex(view->bytes), Hex(expected));
}

// One bad record must make the whole slot fail and leave the view as it was. The slot is built
// before Play(), so its contents differ from the running game and a partial load could not go
// unnoticed.
TEST_F(GameViewStateTest, ASlotWithAShortViewRecordLeavesTheRunningGame) {
  ASSERT_NE(AddCurrentPlainWorld(m_host.Game(), "visg", "visg_m0101"), nullptr);
  // The slot holds the start state, its view record cut short.
  std::vector<SavedRecord> records = SavedGameRecords(m_host.Game());
  ASSERT_FALSE(records.empty());
  for (SavedRecord& r : records) {
    // The start record ends with the terminator of its empty jail map, so losing one byte leaves
    // that string open.
    if (r.id == 3004) r.bytes.resize(r.bytes.size() - 1);
  }
  ASSERT_TRUE(m_host.Folder().Write("DunmarchSave0.pdb", SlotImage(0, records)));
  Play();
  m_view->m_mode = 1;
  const std::vector<uint8_t> running = Save();
  // LoadGame answers 0 for the refused slot and 1 for the loaded one further down.
  EXPECT_EQ(m_host->m_savedGames.LoadGame(0, nullptr), 0);
  EXPECT_EQ(Hex(Save()), Hex(running));

  // Whole, it loads.
  for (SavedRecord& r : records) {
    // The bytes were cut in place above, so the full record is put back from the reference before
    // the slot is written again.
    if (r.id == 3004) r.bytes = HexBytes(kStartRecord);
  }
  ASSERT_TRUE(m_host.Folder().Write("DunmarchSave0.pdb", SlotImage(0, records)));
  EXPECT_EQ(m_host->m_savedGames.LoadGame(0, nullptr), 1);
  // The view now holds the start state and no longer the values from Play(), which proves that the
  // second load really took effect.
  EXPECT_EQ(Hex(Save()), Hex(HexBytes(kStartRecord)));
}

}  // namespace
