/*
 * Keeps a creature's render entry matched to its monster. DescribeSprite sets position and height
 * and then calls RefreshSprite, which picks the palette and hands over to ChooseFrame for the
 * picture of the current action. The walk phase lives in entry->step between calls, and
 * ChooseFrame itself advances it while the monster moves, so an extra call can change the
 * animation. City NPCs use three rows of three pictures chosen by viewing side, other monsters six
 * slots chosen by action.
 */
#include <algorithm>

#include "game/Game.h"
#include "world/GameViewServices.h"
#include "world/Map.h"
#include "world/MonsterCatalogue.h"
#include "world/MonsterTypeRules.h"

using namespace monster_rules;

namespace {

constexpr int32_t kPictureUseTicks = 15;
constexpr int32_t kCityFrontSlot = 6;
constexpr uint16_t kCellCentre = 0x8000;

enum : int32_t {
  kSlotStand = 0,
  kSlotStep = 1,
  kSlotWalk = 2,
  kSlotPrepare = 3,
  kSlotAttack = 4,
  kSlotHit = 5,
};

// A slot the set does not hold shows no picture.
uint16_t FramePicture(const CMonsterGraphics* graphics, int32_t slot) {
  if (!graphics || !graphics->m_frameNumbers || slot < 0 || slot >= graphics->m_frameCount) return 0;
  return graphics->m_frameNumbers[slot];
}

// Changes the mirror bit alone and keeps the record's other flags. Picture 0 means none, so no use
// is marked for it.
void ShowPicture(CGameViewServices& view, RenderCreatureEntry* entry, uint16_t picture, bool mirrored) {
  entry->record.picture = picture;
  entry->record.flags = static_cast<uint8_t>(mirrored ? entry->record.flags | RenderCreatureRecord::kMirrored
                                                      : entry->record.flags & ~RenderCreatureRecord::kMirrored);
  if (picture) view.SetPictureUse(picture, kPictureUseTicks);
}

}  // namespace

void CMonsterType::ChooseFrame(CMonster* monster, RenderCreatureEntry* entry) {
  if (!monster || !entry) return;
  CGameViewServices& view = View(m_game);
  const CMonsterGraphics* graphics = m_game ? m_game->m_monsterCatalogue.FindGraphics(m_graphicsName) : nullptr;
  const int32_t state = GetActionState(monster);
  const int32_t timer = GetTimer(monster);
  const uint8_t next = static_cast<uint8_t>((entry->step + 1) % 4);
  int32_t slot = kSlotStand;
  bool mirrored = false;
  if (IsCityNpc()) {
    if (state == kMonsterMoving) {
      if (timer % 4 == 0) {
        entry->step = next;
      } else if (timer == 1) {
        entry->step = 1;
      }
    }
    // The double % brings a negative heading into 0 to 359. Adding 45 centres each quarter on its
    // axis: heading 350 gives 35 / 90 = 0 and heading 100 gives 145 / 90 = 1.
    const int32_t heading = ((view.GetHeading() % 360) + 360) % 360;
    const int32_t viewFacing = ((heading + 45) % 360) / 90;
    // Taken in 0 to 3: a plain % of a negative difference stays negative.
    const int32_t q = ((GetFacing(monster) - viewFacing) % 4 + 4) % 4;
    // Step 3 reuses column 1, so a walk runs 0, 1, 2, 1. Side 3 has no row of its own and shows
    // row 1 mirrored: step 2 there gives slot 2 + 3 = 5.
    slot = (entry->step == 3 ? 1 : entry->step) + 3 * (q == 3 ? 1 : q);
    mirrored = q == 3;
  } else {
    const bool hasWalk = FramePicture(graphics, kSlotWalk) != 0;
    if (state == kMonsterMoving) {
      entry->step = next;
      // Steps 0 and 1 keep the standing picture; a set without a walk picture flips the standing
      // one for steps 2 and 3.
      if (entry->step >= 2) {
        slot = hasWalk ? kSlotWalk : kSlotStand;
        mirrored = !hasWalk;
      }
    } else if (state == kMonsterHit) {
      slot = kSlotHit;
    } else if (state == kMonsterAttacking) {
      slot = kSlotAttack;
    } else if (state == kMonsterPreparing && timer <= 4) {
      slot = kSlotPrepare;
    } else if (entry->step == 3) {
      slot = kSlotStep;
    } else if (entry->step == 2 && !hasWalk) {
      slot = kSlotStand;
      mirrored = true;
    } else {
      slot = entry->step;
    }
    if (state == kMonsterIdle || state == kMonsterPreparing || state == kMonsterAttacking) entry->record.hitSize = 0;
  }
  ShowPicture(view, entry, FramePicture(graphics, slot), mirrored);
}

void CMonsterType::TurnAndChooseFrame(CMonster* monster, RenderCreatureEntry* entry) {
  if (!entry) return;
  // City NPCs are left out because their step follows the action timer in ChooseFrame.
  if (!IsCityNpc()) entry->step = static_cast<uint8_t>((entry->step + 1) % 4);
  ChooseFrame(monster, entry);
}

void CMonsterType::RefreshSprite(CMap* map, CMonster* monster, RenderCreatureEntry* entry) {
  if (!monster || !entry) return;
  const bool paralysed = map && map->IsParalyzed(monster->m_id);
  entry->record.palette = paralysed ? m_paralysedPictureSet : m_normalPictureSet;
  ChooseFrame(monster, entry);
}

void CMonsterType::DescribeSprite(CMap* map, CMonster* monster, RenderCreatureEntry* entry) {
  if (!monster || !entry) return;
  const CMonsterGraphics* graphics = m_game ? m_game->m_monsterCatalogue.FindGraphics(m_graphicsName) : nullptr;
  ShowPicture(View(m_game), entry, FramePicture(graphics, IsCityNpc() ? kCityFrontSlot : kSlotStand),
              (entry->record.flags & RenderCreatureRecord::kMirrored) != 0);
  entry->record.palette = m_normalPictureSet;
  entry->record.x = kCellCentre;
  entry->record.z = kCellCentre;
  // The set's size in 31sts of the level height; option 2 holds the size.
  const int64_t size = graphics ? graphics->m_option2 : 0;
  // Size 15 gives 983040 / 31 = 31710. Size 31 comes to 65536, one more than 16 bits hold, and the
  // cap keeps it from turning into 0.
  entry->record.height = static_cast<uint16_t>(std::min<int64_t>((size << 16) / 31, UINT16_MAX));
  // Comes last and puts the picture and palette of the monster's present state over those set
  // above.
  RefreshSprite(map, monster, entry);
}
