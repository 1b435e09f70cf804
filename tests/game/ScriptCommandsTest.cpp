/*
 * Pins the script command table as a fixed contract: its ids, names, target flags, argument counts
 * and argument texts. The tests read the static table through Row(), with expectations written as
 * id ranges that Ids() expands. The last test registers the same table with an interpreter and
 * compares each descriptor against its row, so a change to the table shows up in the earlier tests
 * and a copying mistake in that one. The tests share no mutable state and can run in any order.
 */
#include "game/ScriptCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/ScriptInterpreter.h"

namespace {

// Inclusive id ranges, as the command table's lists give them.
struct IdRange {
  // Both ends belong to the range, so a single id is written with equal ends, as in {142, 142}.
  int32_t first;
  int32_t last;
};

// Expands the ranges in the order given: {{102, 108}, {112, 114}} becomes 102 to 108 followed by
// 112 to 114, ten ids. Nothing is sorted or deduplicated, so an overlap would inflate the sizes
// that the flag test adds up.
std::vector<int32_t> Ids(std::initializer_list<IdRange> ranges) {
  std::vector<int32_t> ids;
  for (const IdRange& range : ranges) {
    for (int32_t id = range.first; id <= range.last; ++id) ids.push_back(id);
  }
  return ids;
}

// Finds a row by position, not by searching, so it depends on the table being gapless and in id
// order. There is no bounds check; callers pass ids from 100 to 254.
const CScriptCommandRow& Row(int32_t id) { return kScriptCommands[id - kFirstScriptCommand]; }

TEST(ScriptCommands, IdsRunFrom100To254InOrder) {
  // Fatal on purpose: with fewer rows the loop below would index past the table.
  ASSERT_EQ(kScriptCommandCount, 155);
  for (int32_t n = 100; n <= 254; ++n) EXPECT_EQ(Row(n).id, n);
  struct Named {
    int32_t id;
    const char* name;
  };
  // Samples across the table that tie names to ids; the loop above would not notice names shifted
  // against their rows.
  const Named named[] = {{100, "getglobal"}, {116, "setstate"},   {138, "finditem"},       {151, "movemode"},
                         {187, "message"},   {188, "random"},     {189, "talknpc"},        {219, "playscene"},
                         {228, "movequestionmode"}, {229, "default"}, {245, "evtremove"}, {252, "getglobalstr"},
                         {254, "movebyship"}};
  for (const Named& n : named) EXPECT_STREQ(Row(n.id).name, n.name);
  // Keys are std::string, so names compare by content rather than by pointer; emplace reports
  // false for a name already seen.
  std::map<std::string, int32_t> names;
  for (const CScriptCommandRow& row : kScriptCommands) EXPECT_TRUE(names.emplace(row.name, row.id).second) << row.name;
}

TEST(ScriptCommands, TargetFlagGroups) {
  struct Group {
    uint8_t flags;
    std::vector<int32_t> ids;
  };
  const uint8_t O = kCommandMapObjects, M = kCommandMonsters, P = kCommandPlayer;
  // Each group lists the rows whose flags equal its mask exactly, so an extra bit fails as much as
  // a missing one. The casts are there because | on bytes yields an int.
  const Group groups[] = {
      {kCommandGlobal, Ids({{100, 101}, {117, 125}, {127, 130}, {142, 142}, {168, 172}, {187, 191}, {202, 209},
                            {211, 212}, {217, 227}, {229, 233}, {238, 238}, {243, 245}, {247, 250}, {252, 253}})},
      {O, Ids({{102, 108}, {112, 114}})},
      {static_cast<uint8_t>(O | M), Ids({{109, 111}, {115, 116}})},
      {M, Ids({{126, 126}, {150, 150}, {214, 216}})},
      {static_cast<uint8_t>(M | P), Ids({{138, 138}, {156, 156}, {162, 162}, {164, 167}, {173, 175}, {177, 181},
                                         {194, 195}, {210, 210}, {213, 213}, {239, 241}})},
      {static_cast<uint8_t>(O | M | P), Ids({{139, 141}})},
      {P, Ids({{131, 137}, {143, 149}, {151, 155}, {157, 161}, {163, 163}, {176, 176}, {182, 186}, {192, 193},
               {196, 201}, {228, 228}, {234, 237}, {242, 242}, {246, 246}, {251, 251}, {254, 254}})},
  };
  size_t total = 0;
  for (const Group& group : groups) {
    for (int32_t id : group.ids) EXPECT_EQ(Row(id).targetFlags, group.flags) << id;
    total += group.ids.size();
  }
  // The lists do not overlap, so a sum of 155 (62 + 10 + 5 + 5 + 22 + 3 + 48) means that no id was
  // left out.
  EXPECT_EQ(total, 155u);
  EXPECT_EQ(groups[0].ids.size(), 62u);
  EXPECT_EQ(groups[6].ids.size(), 48u);
}

TEST(ScriptCommands, ArgumentCounts) {
  // Holds only the commands that take arguments; an id absent from it is expected to take none.
  std::map<int32_t, uint8_t> counts;
  for (int32_t id : Ids({{190, 190}, {208, 208}, {228, 228}, {244, 244}})) counts[id] = 3;
  for (int32_t id : Ids({{101, 101}, {138, 141}, {144, 144}, {151, 151}, {153, 153}, {161, 161}, {163, 163},
                         {165, 165}, {170, 170}, {195, 195}, {203, 203}, {207, 207}, {209, 209}, {211, 211},
                         {253, 254}})) {
    counts[id] = 2;
  }
  for (int32_t id : Ids({{100, 100}, {106, 106}, {108, 108}, {116, 116}, {123, 125}, {128, 137}, {142, 143},
                         {146, 148}, {152, 152}, {154, 160}, {162, 162}, {164, 164}, {168, 169}, {173, 175},
                         {178, 179}, {183, 184}, {187, 189}, {191, 191}, {197, 197}, {200, 200}, {205, 206},
                         {212, 212}, {217, 220}, {230, 231}, {234, 234}, {238, 238}, {249, 249}, {251, 252}})) {
    counts[id] = 1;
  }
  // Looks before indexing, since operator[] would insert an entry for a missing id. Id 190 expects
  // 3, while 102 is in no list and expects 0.
  for (int32_t n = 100; n <= 254; ++n) EXPECT_EQ(Row(n).argumentCount, counts.count(n) ? counts[n] : 0) << n;
}

TEST(ScriptCommands, ArgumentTexts) {
  const char* moves = "(\"\" or \"teleport\" or \"fall\" or \"ladderdown\" or \"ladderup\" or \"stairdown\" or \"stairup\")";
  // Texts checked id by id. Row 234 has to be here: it counts one argument but has an empty text,
  // which the word check below would reject.
  std::map<int32_t, std::string> texts = {
      {101, "globalid,value (int)"},
      {253, "globalid,value (string)"},
      {106, "value (0..101)"},
      {108, "value (0..101)"},
      {116, "state[int]"},
      {123, "time"},
      {124, "time"},
      {125, "time"},
      {249, "time"},
      {138, "itemtypeid,amount"},
      {139, "itemtypeid,amount"},
      {140, "itemtypeid,amount"},
      {141, "itemtypeid,amount"},
      {143, "value (cannot be negative)"},
      {144, "value (cannot be negative),canberestored (1 | 0)"},
      {151, std::string("mapobjid,movemode ") + moves},
      {228, std::string("mapobjid,question,movemode ") + moves},
      {153, "skillid,value (can be negative)"},
      {161, "attributeid,value (can be negative)"},
      {164, "direction (north | west | south | east)"},
      {165, "x,y"},
      {170, "id,title"},
      {175, "diseaseid (or \"\" for any)"},
      {178, "value (0..max hp)"},
      {183, "value (0..max)"},
      {179, "value (can be negative)"},
      {184, "value (can be negative)"},
      {197, "value (can be negative)"},
      {200, "value (can be negative)"},
      {188, "max (returns 0..max-1)"},
      {190, "mapid, viewdistance [0..100], fogcolor [f.e. \"FF0000\" as red]"},
      {195, "spellid,skillvalue"},
      {203, "skyid[can be empty],value[0..100]"},
      {205, "value[0..100]"},
      {207, "monstertypeid,mapobjid"},
      {208, "monstertypeid,x,y"},
      {209, "monstertypeid,dir (north | west | south | east), distance"},
      {211, "soundid,volume[0..10]"},
      {220, "opponentcardskill[1..100]"},
      {230, "question text"},
      {231, "question text"},
      {238, "title"},
      {244, "days,hours,minutes"},
      {251, "skill list"},
      {254, "targetid,text"},
      {234, ""},
  };
  for (const auto& [id, text] : texts) EXPECT_EQ(Row(id).argumentText, text) << id;
  // The others are one identifier word, or empty for rows without arguments.
  const std::vector<std::string> words = {"globalid", "questid",  "spellid",       "abilityid", "attributeid",
                                          "skillid",  "itemtypeid", "mapobjid",    "mapid",     "worldid",
                                          "npcid",    "diseaseid", "monstertypeid", "soundid",  "sceneid",
                                          "weaponid", "distance", "string",        "value (int)"};
  // Covers the rows not pinned above. A new one-word text passes only once it is in the word list
  // or has its own entry in the map.
  for (const CScriptCommandRow& row : kScriptCommands) {
    if (texts.count(row.id)) continue;
    if (row.argumentCount == 0) {
      // The cast makes the failure message show a number even if the id is a character-sized type.
      EXPECT_STREQ(row.argumentText, "") << int(row.id);
    } else {
      EXPECT_NE(std::find(words.begin(), words.end(), row.argumentText), words.end()) << int(row.id);
    }
  }
}

TEST(ScriptCommands, RegistrationPutsIdNAtIndexNMinus100) {
  CScriptInterpreter interpreter;
  // No game is needed, because the test only registers and looks up commands and runs no script.
  interpreter.Init(nullptr);
  RegisterScriptCommands(&interpreter);
  ASSERT_EQ(interpreter.GetCommandCount(), 155);
  for (int32_t n = 100; n <= 254; ++n) {
    const CScriptCommandDescriptor* descriptor = interpreter.GetCommand(n - 100);
    // Stops the test here, as the checks below dereference the pointer.
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(descriptor->id, n);
    EXPECT_STREQ(descriptor->name.GetText(), Row(n).name);
    EXPECT_EQ(descriptor->argumentCount, Row(n).argumentCount);
    EXPECT_EQ(descriptor->targetFlags, Row(n).targetFlags);
    EXPECT_STREQ(descriptor->argumentText.GetText(), Row(n).argumentText);
  }
  // The valid indexes are 0 to 154, so these are the nearest ones outside on either side; both
  // must give null.
  EXPECT_EQ(interpreter.GetCommand(155), nullptr);
  EXPECT_EQ(interpreter.GetCommand(-1), nullptr);
}

}  // namespace
