/*
 * Builds the data that tests of the identity screens need: host layouts computed from lists of
 * item ids, and abilities, race texts and faces put straight into a game's own lists. The layout
 * helpers feed one another: Range and Join make the id list, and Grid turns its order into
 * positions. The other functions work on the game passed in and are independent of each other, so
 * a test can call just those it needs.
 */
#include "support/IdentityKit.h"

#include "core/Text.h"
#include "game/Game.h"
#include "world/AbilityList.h"
#include "world/Effect.h"
#include "world/FaceList.h"
#include "world/RaceTable.h"

namespace {

constexpr uint16_t kW = 480;
constexpr uint16_t kH = 320;
constexpr uint16_t kCellW = 58;
constexpr uint16_t kCellH = 16;
constexpr uint16_t kColumns = 8;

// Both ends are included: Range(57, 62) gives six ids. The last id must stay below 65535, where
// the 16-bit counter would wrap to 0 and the loop would not end.
std::vector<uint16_t> Range(uint16_t first, uint16_t last) {
  std::vector<uint16_t> ids;
  for (uint16_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

CHostLayout Grid(uint16_t layout, std::vector<uint16_t> ids) {
  // Item 19 comes first and spans the layout's full size; the grid items follow it.
  CHostLayout out{layout, kW, kH, {{19, 0, 0, kW, kH}}, {}};
  uint16_t k = 0;
  for (uint16_t id : ids) {
    // Item 40 gets a wide row of its own near the bottom and leaves k alone, so it uses up no
    // cell. In layout 17, 44 ids come before it, and 199 after it still takes cell 44, at x 236
    // and y 84.
    if (id == 40) {
      out.items.push_back({id, 4, 290, 470, 14});
      continue;
    }
    // Cells fill row by row. For k = 9 the column is 1 and the row 1, so the item sits at x 62, y
    // 20. The size 56 x 14 leaves a gap of 2 to the next cell.
    out.items.push_back({id, static_cast<uint16_t>(4 + (k % kColumns) * kCellW),
                         static_cast<uint16_t>(4 + (k / kColumns) * kCellH), 56, 14});
    ++k;
  }
  return out;
}

std::vector<uint16_t> Join(std::vector<std::vector<uint16_t>> parts) {
  std::vector<uint16_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

}  // namespace

std::vector<CHostLayout> IdentityLayouts() {
  return {
      Grid(6, {35, 36, 37, 38, 25, 26}),
      Grid(9, Join({{16, 55, 54, 53, 56}, Range(57, 62), {25, 26}})),
      Grid(10, Join({{16, 83}, Range(63, 82), {85, 84, 25, 26}})),
      Grid(18, {16, 205, 201, 200, 202, 203, 204, 206, 25, 26}),
      Grid(17, Join({{197, 198}, Range(157, 196), {25, 26, 40, 199}})),
      Grid(16, Join({{551, 552, 560, 561, 553, 16, 139, 155, 140, 141, 145, 146, 147, 142, 143, 144, 148, 149, 153,
                      154, 150, 152, 151, 156},
                     Range(57, 62), {25, 26}})),
  };
}

// The values tell the effects apart: three effects get base values 10, 11 and 12 with parameters
// 1, 2 and 3. With a count of 0 the ability is added without effects.
CAbility* AddIdentityAbility(CGame* game, const char* name, int32_t effects) {
  CAbility* ability = new CAbility;
  ability->SetName(name);
  ability->m_displayName = DuplicateText(name);
  for (int32_t i = 0; i < effects; ++i) {
    CEffect* effect = new CEffect;
    effect->m_type = 1;
    effect->m_kind = 3;
    effect->m_baseValue = static_cast<int16_t>(10 + i);
    effect->m_parameter = static_cast<uint8_t>(1 + i);
    ability->m_effects.AddEffect(effect);
  }
  game->m_abilityList.Add(ability);
  return ability;
}

void SetRaceTexts(CGame* game, int32_t race, const char* description, const char* ability) {
  // The table hands out a const entry; the cast lets the test edit it in place.
  CRace* entry = const_cast<CRace*>(game->m_raceTable.GetRace(race));
  if (!entry) return;
  // The old text is freed before the new one is copied, so an argument must not point at the text
  // it replaces. A null argument leaves the field null.
  FreeText(entry->m_text1);
  entry->m_text1 = description ? DuplicateText(description) : nullptr;
  FreeText(entry->m_text2);
  entry->m_text2 = ability ? DuplicateText(ability) : nullptr;
}

void AddFaces(CGame* game, const std::vector<const char*>& offered, const char* hidden) {
  for (const char* name : offered) {
    CFace* face = new CFace;
    face->SetName(name);
    face->m_flag = 1;
    game->m_faceList.AddFace(face);
  }
  // The hidden face keeps the flag a new CFace starts with, which is what sets it apart from the
  // offered ones.
  if (hidden) {
    CFace* face = new CFace;
    face->SetName(hidden);
    game->m_faceList.AddFace(face);
  }
}
