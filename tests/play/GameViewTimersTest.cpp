/*
 * Drives the game view's per-tick work by hand and checks what a tick changes. The fixture's kit
 * supplies a host with a clock the test can advance, a small world and the view. A test sets
 * fields of the view, advances the clock, calls OnTick and reads the fields back. Periodic work
 * hangs on the host's array of tick timers, each a pair of a firing count and the clock value of
 * its last firing. Transitions, deferred actions, the sub-dialog and the sounds are also checked
 * through OnTick, in part without any timer being due.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/ViewRecord.h"
#include "play/GameView.h"
#include "support/ViewSoundKit.h"
#include "world/Map.h"
#include "world/MapMonster.h"
#include "world/MonsterCatalogue.h"

namespace {

constexpr int32_t kP = CViewSoundKit::kPlayerCell;
// Offset inside a cell at which the view rests. A full position is the cell number in the high 16
// bits plus this offset, as the last test of the suite computes it.
constexpr int32_t kCentre = CGameView::kCellCentre;

// A sub-dialog that counts its ticks and draws; it may close itself on a tick.
class CTickedDialog : public CScreen {
 public:
  int32_t OnTick(int32_t arg) override {
    args.push_back(arg);
    // Clears the pointer that led to this dialog while its own tick is still running, so the
    // caller has to read that pointer again before it draws.
    if (closeOnTick) *closeOnTick = nullptr;
    return 0;
  }
  void Draw() override { ++draws; }
  std::vector<int32_t> args;
  int32_t draws = 0;
  // Address of the pointer to clear on a tick; null keeps the dialog open.
  CScreen** closeOnTick = nullptr;
};

class GameViewTimersTest : public ::testing::Test {
 protected:
  GameViewTimersTest() : view(kit.view) {}
  // The dialogs are locals of the test bodies and are gone by now, even after a failed assertion
  // left a body early. The view must not keep a pointer to one while the kit is torn down.
  ~GameViewTimersTest() override { view->m_subDialog = nullptr; }

  // Points into the host's array, so it reads live values: element 0 is the firing count, element
  // 1 the last tick. The index starts at zero, while the failure messages number the timers from
  // one.
  int32_t* Timer(int32_t i) { return kit.host->m_tickTimers[i]; }
  uint32_t Now() { return kit.host.Now(); }
  // With the current time this makes all timers look as if they had just fired. The cast keeps the
  // 32 bits of the clock in a signed slot.
  void SetLastTicks(uint32_t last) {
    for (auto& timer : kit.host->m_tickTimers) timer[1] = static_cast<int32_t>(last);
  }
  // A copy of the firing counts, to be compared as a whole after a tick.
  std::vector<int32_t> Counters() {
    std::vector<int32_t> out;
    for (const auto& timer : kit.host->m_tickTimers) out.push_back(timer[0]);
    return out;
  }
  // Ticks after the movement timer is due.
  void MotionTick() {
    // The movement timer's period is 25 ms and a timer fires only past its period, so 26 is the
    // smallest advance that makes it due.
    kit.host.Advance(26);
    view->OnTick(0);
  }
  // Whole seconds of the host's clock, which the thunder and the idle sound are timed by, unlike
  // the millisecond timers.
  int64_t Seconds() { return kit.host->m_clock->GetSeconds(); }
  // A creature of the crypt alone on a grid cell, numbered for the view.
  CMonster* Creature(int32_t x, int32_t y) {
    CMonster* monster = kit.world.AddMonster(kit.world.crypt, kit.world.orc, x, y, 0);
    if (!monster) return nullptr;
    // The id goes into the view's grid before the numbering below, so that the creature is found
    // on its cell and given a view slot.
    kit.Grid(x, y)->m_firstMonster = monster->m_id;
    view->NumberCreaturesAndContainers();
    return monster;
  }

  // Must stay declared before view: members are built in this order, and the constructor sets view
  // from the kit.
  CViewSoundKit kit;
  CGameView* view;
};

// Each row is tested on both sides of its limit. Index 2, for example, must stay quiet at 150 ms
// and fire at 151 ms.
TEST_F(GameViewTimersTest, EachTimerFiresOnlyWhenMoreThanItsPeriodHasPassed) {
  struct Case {
    int32_t timer;
    uint32_t period;
  };
  const Case cases[] = {{0, 200}, {1, 200}, {2, 150}, {3, 1000}, {4, 50}, {5, 50}, {6, 50}, {7, 25}, {8, 50}};
  // The sky timer, index 5, runs only while the sky scrolls; without this its row could not fire.
  view->m_skyScrolls = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "timer " << c.timer + 1);
    // Clears the time left over from the row before, so that the advance below is the whole time
    // since the last firing.
    SetLastTicks(Now());
    const int32_t count = Timer(c.timer)[0];
    kit.host.Advance(c.period);
    view->OnTick(0);
    EXPECT_EQ(Timer(c.timer)[0], count) << "at its period";
    kit.host.Advance(1);
    view->OnTick(0);
    EXPECT_EQ(Timer(c.timer)[0], count + 1) << "one millisecond later";
    // The last tick becomes the present time rather than the old value plus the period, so a late
    // tick is not made up for by further firings.
    EXPECT_EQ(static_cast<uint32_t>(Timer(c.timer)[1]), Now());
  }

  // The sky timer waits while the sky stands still.
  view->m_skyScrolls = 0;
  const int32_t sky = Timer(5)[0];
  const int32_t last = Timer(5)[1];
  kit.host.Advance(2000);
  view->OnTick(0);
  EXPECT_EQ(Timer(5)[0], sky);
  // The last tick is left alone as well as the count, so the standing time still counts as elapsed
  // afterwards.
  EXPECT_EQ(Timer(5)[1], last);
}

// The time is measured from the last firing and not from the last call: calls 13 and 25 ms apart
// add up to 38 ms and fire, although neither gap alone is past 25.
TEST_F(GameViewTimersTest, TwoCallsTwentyFiveMillisecondsApartAndTheWrap) {
  struct Step {
    uint32_t advance;
    bool fires;
  };
  struct Case {
    const char* what;
    uint32_t start;  // the clock, the movement timer's last tick with it
    std::vector<Step> steps;
  };
  // In the third row the clock goes from 0xFFFFFFF0 by 25 ms to 9. The unsigned difference is
  // still 25, so nothing fires; one more millisecond makes it 26.
  const Case cases[] = {
      {"25 ms after a firing, then 1 more", 1000, {{26, true}, {25, false}, {1, true}}},
      {"13 ms, then 25 ms later: 38 since the firing", 5000, {{13, false}, {25, true}, {25, false}}},
      {"across the wrap", 0xFFFFFFF0u, {{25, false}, {1, true}, {25, false}, {1, true}}},
      {"the last tick just before the wrap", 0xFFFFFFFFu, {{25, false}, {1, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kit.host.Advance(c.start - Now());  // the clock only moves on, wrapping at 32 bits
    ASSERT_EQ(Now(), c.start);
    // The jump to the start value would itself count as elapsed time and make the first step fire.
    SetLastTicks(c.start);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "call " << i + 1);
      // Taken anew for each step, so every step is checked for one firing or none.
      const int32_t count = Timer(7)[0];
      kit.host.Advance(c.steps[i].advance);
      view->OnTick(0);
      EXPECT_EQ(Timer(7)[0], count + (c.steps[i].fires ? 1 : 0));
    }
  }
}

TEST_F(GameViewTimersTest, ALastTickAheadOfTheClockCountsAsLongAgo) {
  // A saved or wrapped last tick past the clock gives a huge unsigned difference.
  kit.host.Advance(100);
  // The difference is -5, which as an unsigned 32-bit number is 4294967291 and so greater than any
  // of the periods.
  SetLastTicks(Now() + 5);
  view->OnTick(0);
  // Every timer fires once, however much time seems to have passed. Index 5 stays at 0 because the
  // sky does not scroll here.
  EXPECT_EQ(Counters(), (std::vector<int32_t>{1, 1, 1, 1, 1, 0, 1, 1, 1}));
}

TEST_F(GameViewTimersTest, TheCellCountersFollowTheirTimers) {
  const uint32_t a = kit.host->m_cellCounterA;
  const uint32_t b = kit.host->m_cellCounterB;
  // One past the 200 ms of timers 0 and 1; the 100 ms that follow are too few for another count.
  kit.host.Advance(201);
  view->OnTick(0);
  EXPECT_EQ(kit.host->m_cellCounterA, a + 1);
  EXPECT_EQ(kit.host->m_cellCounterB, b + 1);
  kit.host.Advance(100);
  view->OnTick(0);
  EXPECT_EQ(kit.host->m_cellCounterA, a + 1);
}

// Sets up work of several kinds that a normal tick would carry on, then checks that the tick
// leaves all of it as it was.
TEST_F(GameViewTimersTest, ModesSevenFifteenAndSixteenFreezeEverything) {
  CTickedDialog dialog;
  for (int32_t mode : {CGameView::kModeMap, CGameView::kModeEnchantSelect, CGameView::kModeShipTravel}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    kit.Place(kit.world.middle);
    view->m_mode = mode;
    view->m_subDialog = &dialog;
    view->m_moving = 1;
    // A step under way would move m_subX away from the centre if the motion ran.
    view->m_stepX = CGameView::kStepSpeed;
    view->m_footstepDelay = 2;
    view->QueueTurn(2);
    const std::vector<int32_t> counters = Counters();
    // Longer than any timer period, so a count that stays the same comes from the mode and not
    // from too little time.
    kit.host.Advance(5000);
    view->OnTick(7);
    EXPECT_EQ(Counters(), counters);
    EXPECT_EQ(view->m_subX, kCentre);
    EXPECT_EQ(view->m_footstepDelay, 2);
    EXPECT_TRUE(view->IsActionQueued(CGameView::kActionTurn));
    EXPECT_TRUE(dialog.args.empty()) << "not even the sub-dialog ticks";
    EXPECT_EQ(dialog.draws, 0);
    // The frozen tick left the turn queued; it must not be carried into the next mode.
    view->m_actionQueue.DeleteAll();
  }
}

// The same orc and the same advance are used in both modes. The creature timer drops from 3 to 2
// only while walking, whereas the cell counter goes up in both.
TEST_F(GameViewTimersTest, TheStealQuestionStopsTheCreaturesButNotTheAnimations) {
  kit.Place(kit.world.crypt);
  CMonster* orc = Creature(kP + 1, kP);
  ASSERT_NE(orc, nullptr);
  ASSERT_NE(orc->m_viewSlot, 0);
  struct Case {
    int32_t mode;
    int32_t timerAfter;
  };
  const Case cases[] = {{CGameView::kModeStealQuestion, 3}, {CGameView::kModeWalking, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    view->m_mode = c.mode;
    // Set again for each row, because the walking row counts it down.
    CMonsterType::SetTimer(orc, 3);
    const uint32_t cells = kit.host->m_cellCounterA;
    // Past the 1000 ms timer, the slowest of them, so the shorter periods are over too.
    kit.host.Advance(1001);
    view->OnTick(0);
    EXPECT_EQ(CMonsterType::GetTimer(orc), c.timerAfter);
    EXPECT_EQ(kit.host->m_cellCounterA, cells + 1);
  }
}

TEST_F(GameViewTimersTest, ACreatureWhoseActionEndsDoesNotAlsoTurn) {
  kit.Place(kit.world.crypt);
  CMonster* orc = Creature(kP, kP - 1);
  ASSERT_NE(orc, nullptr);
  RenderCreatureEntry* entry = view->GetCreatureEntry(kit.world.crypt, orc);
  ASSERT_NE(entry, nullptr);
  // One count from its end, so the next creature tick finishes the action.
  CMonsterType::SetTimer(orc, 1);
  entry->step = 0;
  // Numbered from one, these are indices 3 and 6 with periods of 1000 and 50 ms, so both are due
  // in the same tick.
  kit.host.Advance(1001);  // timers 4 and 7 at once
  view->OnTick(0);
  EXPECT_EQ(CMonsterType::GetTimer(orc), 0);
  EXPECT_EQ(entry->step, 0) << "the tick ended its action; the turn waits for the next turn tick";
  kit.host.Advance(1001);
  view->OnTick(0);
  EXPECT_EQ(entry->step, 1);
}

TEST_F(GameViewTimersTest, OneTransitionStepAndOneFadeATick) {
  view->m_mode = CGameView::kModeTransition;
  view->m_transitionKind = 1;  // teleport
  view->m_transitionSteps = 5;
  view->m_fadeSteps[0] = 10;
  view->m_fadeSteps[1] = 20;
  view->m_view->fogStart = 1000;
  view->m_view->farDistance = 3000;
  // The clock is not advanced: a transition goes on by one step with each tick, whatever the
  // timers say. The fog start loses the first fade step, 1000 - 10, and the far distance the
  // second, 3000 - 20.
  view->OnTick(0);
  EXPECT_EQ(view->m_transitionSteps, 4);
  EXPECT_EQ(view->m_view->fogStart, 990);
  EXPECT_EQ(view->m_view->farDistance, 2980);
  // The steps go on counting down, 4 to 3, while the distances keep their values.
  view->m_transitionKind = 2;  // a hole: no fade
  view->OnTick(0);
  EXPECT_EQ(view->m_transitionSteps, 3);
  EXPECT_EQ(view->m_view->farDistance, 2980);
  view->m_mode = CGameView::kModeWalking;
}

// One queued turn is held back in succession by an effect, a sub-dialog and a mode other than
// walking. It runs on the first tick on which none of them applies.
TEST_F(GameViewTimersTest, DeferredActionsWaitForTheEffectsAndTheSubDialog) {
  auto* marker = new CAttackRecord;
  marker->kind = CAttackRecord::kReserved;  // never finished
  view->m_effects.Add(marker);
  view->QueueTurn(2);
  view->OnTick(0);
  EXPECT_TRUE(view->IsActionQueued(CGameView::kActionTurn)) << "an effect runs";
  // Shows that the tick has not dropped the marker, since otherwise the turn would not have been
  // waiting for it.
  EXPECT_EQ(view->m_effects.GetCount(), 1);
  view->m_effects.DeleteAll();

  CTickedDialog dialog;
  view->m_subDialog = &dialog;
  view->OnTick(0);
  EXPECT_TRUE(view->IsActionQueued(CGameView::kActionTurn)) << "a sub-dialog is open";
  view->m_subDialog = nullptr;

  view->m_mode = CGameView::kModeMessage;
  view->OnTick(0);
  EXPECT_TRUE(view->IsActionQueued(CGameView::kActionTurn)) << "not walking";
  view->m_mode = CGameView::kModeWalking;

  view->OnTick(0);
  EXPECT_FALSE(view->IsActionQueued(CGameView::kActionTurn));
  EXPECT_EQ(view->m_turning, 1);
}

TEST_F(GameViewTimersTest, TheSubDialogTicksWithTheArgumentAndIsDrawn) {
  CTickedDialog dialog;
  view->m_mode = CGameView::kModeMessage;
  view->m_subDialog = &dialog;
  view->OnTick(42);
  EXPECT_EQ(dialog.args, (std::vector<int32_t>{42}));
  EXPECT_EQ(dialog.draws, 2) << "with the view, then after its tick";

  dialog.draws = 0;
  // Gives the dialog the address of the view's own pointer, so that its tick closes it under the
  // view's hands. The draw with the view comes before the tick, which is why one draw remains.
  dialog.closeOnTick = &view->m_subDialog;
  view->OnTick(1);
  EXPECT_EQ(view->m_subDialog, nullptr);
  EXPECT_EQ(dialog.draws, 1) << "a dialog its tick closed is not drawn again";
  view->m_mode = CGameView::kModeWalking;
}

// A choice is due when the panels are dirty, when a refresh is asked for or when a step has just
// ended, but not during a turn. A turn keeps the dirty mark for later, whereas the refresh mark is
// cleared without a choice.
TEST_F(GameViewTimersTest, TheHudIsChosenAgainWhenTheViewComesToRest) {
  struct Case {
    const char* what;
    int32_t hudDirty;
    int32_t hudRefresh;
    int32_t turnTo;     // -1 no turn
    bool arriving;      // a step ends on this tick
    int32_t hudChoices;
    int32_t dirtyAfter;
    int32_t refreshAfter;
  };
  const Case cases[] = {
      {"at rest", 0, 0, -1, false, 0, 0, 0},
      {"dirty", 1, 0, -1, false, 1, 0, 0},
      {"refresh", 0, 1, -1, false, 1, 0, 0},
      {"a step ends", 0, 0, -1, true, 1, 0, 0},
      {"turning and dirty", 1, 0, 90, false, 0, 1, 0},
      {"turning with a refresh", 0, 1, 90, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Also ends the turn or step of the row before, so each row starts from rest.
    kit.Place(kit.world.middle);
    view->m_hudDirty = c.hudDirty;
    view->m_hudRefresh = c.hudRefresh;
    if (c.turnTo >= 0) {
      view->m_targetHeading = c.turnTo;
      view->m_turnStep = 15;
      view->m_turning = 1;
    }
    if (c.arriving) {
      view->m_moving = 1;
      view->m_stepX = CGameView::kStepSpeed;
      // One step short of the centre, so the tick's single movement lands on it and ends the step.
      view->m_subX = kCentre - CGameView::kStepSpeed;
    }
    // Cleared after the setup, so that only calls made by the tick are counted.
    view->m_inputCalls = {};
    MotionTick();
    EXPECT_EQ(view->m_inputCalls.updateHudPanels, c.hudChoices);
    EXPECT_EQ(view->m_hudDirty, c.dirtyAfter);
    EXPECT_EQ(view->m_hudRefresh, c.refreshAfter);
  }

  // Without the movement timer nothing of it runs.
  kit.Place(kit.world.middle);
  view->m_hudDirty = 1;
  view->m_inputCalls = {};
  MotionTick();
  view->m_hudDirty = 1;
  // Only 10 ms after the firing in MotionTick, so the new dirty mark has to wait and the count of
  // choices stays at 1.
  kit.host.Advance(10);
  view->OnTick(0);
  EXPECT_EQ(view->m_inputCalls.updateHudPanels, 1);
  EXPECT_EQ(view->m_hudDirty, 1);
}

TEST_F(GameViewTimersTest, APendingThunderEndsInTheNextSecondAndSoundsWhenFar) {
  struct Case {
    int32_t far;
    std::vector<std::string> sounds;
  };
  const Case cases[] = {{1, {"bsnd_thunderfar"}}, {0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "far " << c.far);
    view->m_thunderPending = 1;
    view->m_thunderFar = c.far;
    // The thunder belongs to the present whole second. Advancing by 1000 ms reaches the next
    // second wherever in the second the clock stands.
    view->m_thunderTime = static_cast<uint32_t>(Seconds());
    kit.host.ClearSounds();
    view->OnTick(0);
    EXPECT_EQ(view->m_thunderPending, 1) << "within its second";
    // Read after the first tick, so the later comparison shows that ending the thunder updated the
    // sky.
    const int32_t skies = view->m_updateSkyCalls;
    kit.host.Advance(1000);
    view->OnTick(0);
    EXPECT_EQ(view->m_thunderPending, 0);
    EXPECT_EQ(kit.host.Sounds(), c.sounds);
    if (c.far) {
      EXPECT_EQ(kit.host.SoundVolumes(), (std::vector<int32_t>{10}));
    }
    EXPECT_GT(view->m_updateSkyCalls, skies);
  }
}

TEST_F(GameViewTimersTest, TheOccasionalIdleSound) {
  CMapObject* owl = kit.Hum(43, "visg_owl");
  CMonster* orc = kit.world.AddMonster(kit.world.middle, kit.world.orc, 3, 3, 0);
  kit.Grid(kP + 3, kP)->m_layer3Object = owl;
  view->m_idleObject = owl;
  view->m_idleObjectX = kP + 3;
  view->m_idleObjectY = kP;
  // Exactly ten seconds back, which is not enough; the extra second below makes it eleven and the
  // owl is heard.
  view->m_lastIdleSoundSecond = static_cast<uint32_t>(Seconds() - 10);
  view->OnTick(0);
  EXPECT_TRUE(kit.host.Sounds().empty()) << "ten seconds are not more than ten";
  kit.host.Advance(1000);
  view->OnTick(0);
  EXPECT_EQ(kit.host.Sounds(), (std::vector<std::string>{"visg_owl"}));
  EXPECT_EQ(kit.host.SoundVolumes(), (std::vector<int32_t>{7}));
  EXPECT_EQ(view->m_lastIdleSoundSecond, static_cast<uint32_t>(Seconds()));
  kit.host.Advance(5000);
  view->OnTick(0);
  EXPECT_EQ(kit.host.Sounds().size(), 1u);

  // With an attacker too the draw decides; the attacker's sound is silent here.
  view->m_idleAttacker = orc;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    kit.host.Advance(11000);
    kit.host.ClearSounds();
    kit.host.Seed(seed);
    // A twin of the generator has to be taken after the seeding and before the tick, so that its
    // first draw equals the one the view makes.
    std::unique_ptr<CRandom> twin = kit.host.Twin();
    view->OnTick(0);
    const bool attacker = twin->Next(100) > 50;
    EXPECT_EQ(kit.host.Sounds(), attacker ? std::vector<std::string>{} : std::vector<std::string>{"visg_owl"});
    // The time is noted even when the attacker was chosen and nothing was heard, so silence also
    // starts a new wait.
    EXPECT_EQ(view->m_lastIdleSoundSecond, static_cast<uint32_t>(Seconds()));
  }
  view->m_idleObject = nullptr;
  kit.host.Advance(11000);
  kit.host.ClearSounds();
  view->OnTick(0);
  EXPECT_TRUE(kit.host.Sounds().empty());
  EXPECT_EQ(view->m_lastIdleSoundSecond, static_cast<uint32_t>(Seconds()));
  view->m_idleAttacker = nullptr;

  // A sound position that left its cell is forgotten, not played.
  view->m_idleObject = owl;
  // The view still holds the owl and its position, but the cell no longer does. The view must
  // compare the two before it plays.
  kit.Grid(kP + 3, kP)->m_layer3Object = nullptr;
  kit.host.Advance(11000);
  kit.host.ClearSounds();
  view->OnTick(0);
  EXPECT_TRUE(kit.host.Sounds().empty());
  EXPECT_EQ(view->m_idleObject, nullptr);
}

TEST_F(GameViewTimersTest, TheSkyTurnsAnEighthDegreeASkyTick) {
  struct Case {
    int32_t angle;
    int32_t after;
  };
  // Angles are degrees in the high 16 bits, so an eighth of a degree is 0x2000. 0x3000 becomes
  // 0x1000 and 0x2000 becomes exactly 0, while 0x1000 would go below zero and has a full circle of
  // 360 << 16 added.
  const Case cases[] = {{0x3000, 0x1000}, {0x2000, 0}, {0, (360 << 16) - 0x2000}, {0x1000, (360 << 16) - 0x1000}};
  view->m_skyScrolls = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << c.angle);
    view->m_view->skyAngle = c.angle;
    kit.host.Advance(51);
    view->OnTick(0);
    EXPECT_EQ(view->m_view->skyAngle, c.after);
  }
  view->m_skyScrolls = 0;
}

TEST_F(GameViewTimersTest, CellMonsterLookUpsFollowTheMapsListAsItChanges) {
  kit.Place(kit.world.crypt);
  CMap* crypt = kit.world.crypt;
  CMonster* first = kit.world.AddMonster(crypt, kit.world.orc, 10, 10, 0);
  CMonster* second = kit.world.AddMonster(crypt, kit.world.wolf, 11, 10, 0);
  CMonster* third = kit.world.AddMonster(crypt, kit.world.orc, 12, 10, 0);
  ASSERT_TRUE(first && second && third);
  // Kept apart because the monster is deleted before its id is looked up again.
  const int32_t firstId = first->m_id;
  EXPECT_EQ(view->FindCellMonster(12, 10, third->m_id), third);
  EXPECT_EQ(view->FindCellMonster(12, 10, third->m_id), third) << "from the place found before";
  EXPECT_EQ(view->FindCellMonster(10, 10, firstId), first);

  crypt->RemoveMonster(first);  // the others move down a place
  // Taking a monster out of the map does not delete it, so the test does that itself. A look-up
  // that still used the remembered pointer would read freed memory.
  delete first;
  EXPECT_EQ(view->FindCellMonster(10, 10, firstId), nullptr) << "a deleted monster is not found";
  EXPECT_EQ(view->FindCellMonster(12, 10, third->m_id), third);
  EXPECT_EQ(view->FindCellMonster(11, 10, second->m_id), second);

  // A monster that moved to another place of the list under another's old place.
  crypt->m_monsters.Remove(second);
  crypt->m_monsters.InsertAt(second, 0);
  EXPECT_EQ(view->FindCellMonster(12, 10, third->m_id), third);
  EXPECT_EQ(view->FindCellMonster(11, 10, second->m_id), second);
  CMonster* later = kit.world.AddMonster(crypt, kit.world.orc, 13, 10, 0);
  ASSERT_NE(later, nullptr);
  later->m_id = static_cast<uint8_t>(firstId);  // an id free again
  // The new holder of the id is found although it stands at (13, 10), so the look-up does not
  // compare the cell asked for with the monster's own.
  EXPECT_EQ(view->FindCellMonster(10, 10, firstId), later);

  EXPECT_EQ(view->FindCellMonster(10, 10, 0), nullptr);
  EXPECT_EQ(view->FindCellMonster(10, 10, 256), nullptr) << "ids are bytes";
  EXPECT_EQ(view->FindCellMonster(10, 10, -1), nullptr);
  // The grid is 35 cells wide, so 35 is the first column outside it.
  EXPECT_EQ(view->FindCellMonster(35, 10, third->m_id), nullptr);
}

TEST_F(GameViewTimersTest, NoWorldNoTick) {
  CWorld* world = kit.host->m_currentWorld;
  kit.host->m_currentWorld = nullptr;
  const std::vector<int32_t> counters = Counters();
  kit.host.Advance(5000);
  EXPECT_EQ(view->OnTick(0), 0);
  EXPECT_EQ(Counters(), counters);
  // Put back before the fixture is torn down, so the kit ends with the world it started with.
  kit.host->m_currentWorld = world;
}

TEST_F(GameViewTimersTest, PictureUseCountersAndRedraw) {
  struct Case {
    uint16_t picture;
    int32_t count;
    int32_t kept;
  };
  // Counts are kept between 0 and 255: 999 is cut to 255 and -4 raised to 0. Pictures 0 and 65535
  // are the ends of the 16-bit range.
  const Case cases[] = {{0, 15, 15}, {301, 15, 15}, {65535, 3, 3}, {302, 999, 255}, {303, -4, 0}};
  for (const Case& c : cases) {
    view->SetPictureUse(c.picture, c.count);
    EXPECT_EQ(view->GetPictureUse(c.picture), c.kept) << c.picture;
  }
  EXPECT_EQ(view->GetPictureUse(304), 0);

  // The monster frames set the counter of the picture they show.
  kit.Place(kit.world.crypt);
  CMonster* orc = Creature(kP, kP - 2);
  ASSERT_NE(orc, nullptr);
  RenderCreatureEntry* entry = view->GetCreatureEntry(kit.world.crypt, orc);
  ASSERT_NE(entry, nullptr);
  auto* graphics = new CMonsterGraphics;
  graphics->SetName("visg_orcset");
  graphics->m_baseKind = kit.world.orc->m_baseKind;
  // The frame count follows from the base kind, so the kind has to be set first.
  graphics->SetFrameCount(CMonsterGraphics::FrameCountOfKind(graphics->m_baseKind));
  // Frame i shows picture 400 + i, so the picture number tells which frame was chosen; the first
  // frame gives 400.
  for (uint16_t i = 0; i < graphics->GetFrameCount(); ++i) graphics->m_frameNumbers[i] = static_cast<uint16_t>(400 + i);
  ASSERT_TRUE(kit.host->m_monsterCatalogue.AddGraphics(graphics));
  kit.world.orc->m_graphicsName = DuplicateText("visg_orcset");
  entry->step = 0;
  kit.world.orc->ChooseFrame(orc, entry);
  EXPECT_EQ(entry->record.picture, 400);
  EXPECT_EQ(view->GetPictureUse(400), 15);

  // A value the painting cannot leave in place, so the check below proves that Redraw wrote the
  // position.
  view->m_view->playerX = -1;
  view->Redraw();
  EXPECT_EQ(view->m_view->playerX, (kP << 16) + kCentre) << "the view painted its scene";
}

}  // namespace
