// The view's heartbeat: the nine interval timers and the work of one tick.
#include <algorithm>
#include <iterator>

#include "core/Clock.h"
#include "game/Game.h"
#include "play/GameView.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/SoundCatalogue.h"

namespace {

// The timers' periods in milliseconds, in the game context's order.
constexpr uint32_t kTimerPeriods[CGame::kTickTimerCount] = {200, 200, 150, 1000, 50, 50, 50, 25, 50};

// Modes whose sub-dialog stands alone: the view neither moves nor ticks it.
constexpr int32_t kFrozenModes[] = {CGameView::kModeMap, CGameView::kModeEnchantSelect,
                                    CGameView::kModeShipTravel};

// An occasional idle sound at most this often, in seconds.
constexpr int64_t kIdleSoundSeconds = 10;
constexpr const char* kFarThunder = "bsnd_thunderfar";
constexpr int32_t kThunderVolume = 10;

constexpr int32_t kFullTurn = 360 << 16;

}  // namespace

void CGameView::FireTimers(uint32_t now, bool* fired) {
  for (int32_t i = 0; i < CGame::kTickTimerCount; ++i) {
    int32_t* timer = m_game->m_tickTimers[i];
    // The sky timer runs only while the sky scrolls.
    fired[i] = (i != kTimerSky || m_skyScrolls) && now - static_cast<uint32_t>(timer[1]) > kTimerPeriods[i];
    if (!fired[i]) continue;
    // The difference of two unsigned ticks survives the tick count's wrap.
    timer[1] = static_cast<int32_t>(now);
    timer[0] = static_cast<int32_t>(static_cast<uint32_t>(timer[0]) + 1);
  }
  // The map objects pick their animation frames from these.
  if (fired[kTimerCellsA]) ++m_game->m_cellCounterA;
  if (fired[kTimerCellsB]) ++m_game->m_cellCounterB;
}

void CGameView::PlayIdleSound() {
  // A sound position no longer on its cell (another map in the grid, a world unloaded)
  // is forgotten rather than read.
  const CMapCell* cell = m_idleObject ? GetCell(m_idleObjectX, m_idleObjectY) : nullptr;
  if (m_idleObject && (!cell || cell->m_layer3Object != m_idleObject)) m_idleObject = nullptr;
  if (!m_idleAttacker && !m_idleObject) return;
  const int64_t now = m_game->m_clock ? m_game->m_clock->GetSeconds() : 0;
  if (now - static_cast<int64_t>(m_lastIdleSoundSecond) <= kIdleSoundSeconds) return;
  const bool attacker = m_idleAttacker && (!m_idleObject || Random(100) > 50);
  if (attacker) {
    // The monster types have no idle sound in this system: only its volume is known.
    (void)GetVolumeAt(m_idleAttackerX, m_idleAttackerY);
  } else {
    m_game->m_soundCatalogue.PlaySound(m_idleObject->m_sound, GetVolumeAt(m_idleObjectX, m_idleObjectY));
  }
  m_lastIdleSoundSecond = static_cast<uint32_t>(now);
}

void CGameView::EndPendingThunder() {
  if (!m_thunderPending) return;
  const int64_t now = m_game->m_clock ? m_game->m_clock->GetSeconds() : 0;
  if (now <= static_cast<int64_t>(m_thunderTime)) return;
  if (m_thunderFar) m_game->m_soundCatalogue.PlaySound(kFarThunder, kThunderVolume);
  m_thunderPending = 0;
  UpdateSky(0);
}

int32_t CGameView::OnTick(int32_t arg) {
  if (!HasWorld() || std::find(std::begin(kFrozenModes), std::end(kFrozenModes), m_mode) != std::end(kFrozenModes)) {
    return 0;
  }
  // One reading: every timer of this call compares against the same tick.
  bool fired[CGame::kTickTimerCount] = {};
  FireTimers(GetTickCountMs(), fired);
  const bool motion = fired[kTimerMotion];
  const bool creaturesStill = m_mode == kModeStealQuestion;

  PlayIdleSound();
  CountFootstep();
  const bool wasBusy = m_turning || m_moving;
  if (motion) MovementTick();
  if (m_monsterActions.GetCount() > 0) TickMonsterActions();
  EndPendingThunder();
  if (fired[kTimerGround]) AnimateGround();
  if (fired[kTimerCellsA] || fired[kTimerCellsB]) AnimateCells(fired[kTimerCellsA], fired[kTimerCellsB]);
  if ((fired[kTimerCreatureTurns] || fired[kTimerCreatureActions]) && !creaturesStill) {
    TickCreatures(fired[kTimerCreatureActions], fired[kTimerCreatureTurns]);
  }
  if (fired[kTimerDoors]) AnimateDoors();
  if (fired[kTimerSky] && m_view) {
    const int32_t angle = (m_view->skyAngle - kSkyTurn) % kFullTurn;
    m_view->skyAngle = angle < 0 ? angle + kFullTurn : angle;
  }
  if (motion) {
    const bool still = !m_turning && !m_moving;
    if (still && (wasBusy || m_hudRefresh || m_hudDirty)) {
      UpdateHudPanels();
      m_hudDirty = 0;
    }
    if ((!still || m_hudRefresh) && !m_actionsFinished) {
      m_hudRefresh = 0;
      SetCreatureRecords();
    }
  }
  if (fired[kTimerWalkers] && !creaturesStill) TickWalkers();
  if (m_mode == kModeTransition) FadeTowardWhite();
  if (m_mode == kModeWalking && !m_subDialog && m_effects.GetCount() > 0) RunEffects();
  Draw();
  if (m_mode == kModeTransition) StepTransition();
  if (m_mode == kModeWalking && !m_subDialog && m_effects.GetCount() == 0) RunNextAction(0);
  if (CScreen* dialog = m_subDialog) {
    dialog->OnTick(arg);
    // The tick may have closed it.
    if (m_subDialog) m_subDialog->Draw();
  }
  if (motion) ReverseBumpIfDue();
  return 0;
}

void CGameView::SetPictureUse(uint16_t picture, int32_t count) {
  // Made at the first count: most games never set one.
  if (!m_pictureUses) m_pictureUses = new (std::nothrow) uint8_t[kPictureIdCount]();
  if (m_pictureUses) m_pictureUses[picture] = static_cast<uint8_t>(std::clamp(count, 0, 255));
}

int32_t CGameView::GetPictureUse(uint16_t picture) const { return m_pictureUses ? m_pictureUses[picture] : 0; }

void CGameView::Redraw() { Draw(); }
