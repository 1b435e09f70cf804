/*
 * Checks how the game view puts off work and later carries it out. Calls such as QueueTurn,
 * AppendMessage or QueueTravel add entries to the view's action queue, and RunNextAction takes the
 * front entry and starts its move, dialog or transition. A transition does not move the player at
 * once: StepFade or StepTransition must run a set number of times, and the last step loads the new
 * map. The fixture starts in the crypt map, and the tests read the queue, the mode, the sub dialog
 * and the host's recorded sounds and boxes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "game/PlacedObject.h"
#include "game/Player.h"
#include "game/ScriptRunner.h"
#include "media/Display.h"
#include "play/GameView.h"
#include "support/MapWorld.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"
#include "ui/MessageBox.h"
#include "ui/TextBox.h"
#include "ui/TextList.h"
#include "ui/dialogs/ChoiceDialog.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/BookCatalogue.h"
#include "world/World.h"

// Defined in GameViewActionsBoxTest.cpp and declared by hand, because the dialog header it needs
// names its control kinds as the interface headers here do. A call also empties the record, so the
// next one returns just the texts shown in between.
std::vector<std::string> TakeSystemMessageTexts();

namespace {

// Must match the view's text to the letter. It is expected in the operating system's box, not in
// the action queue, and for a missing current world as well as for a foreign target.
constexpr const char* kOutside = "You're trying to move the player outside the current world.";

// A view that keeps the hours passed through it.
class CHoursView : public CGameView {
 public:
  // Records the hours without calling the base class, so a test sees what was asked for while the
  // base's own handling of passing time does not run.
  void PassHours(int32_t hours) override { m_hours.push_back(hours); }
  std::vector<int32_t> m_hours;
};

class GameViewActionsTest : public ::testing::Test {
 protected:
  // The view must be attached to the running game before it is opened, and the map is loaded last
  // so that the tests start indoors. The final call throws away box texts left by the setup or an
  // earlier test, since the tests compare whole lists.
  GameViewActionsTest() : world(host.Game()) {
    view.Attach(host.Game());
    view.Open(0, nullptr, 0, nullptr);
    host->m_gameView = &view;
    view.LoadMapIntoGrid(world.crypt, 1);
    TakeSystemMessageTexts();
  }

  // A named placed object on the map at (x, y).
  CPlacedObject* Place(CMap* map, const char* name, uint8_t id, int32_t x, int32_t y) {
    // AddObject can give null, in which case no name is set and null is passed on; tests that need
    // the object assert on it.
    CPlacedObject* object = world.AddObject(map, id, CPlacedObject::kFlagActive, x, y);
    if (object) object->SetName(name);
    return object;
  }
  // The text of each queued message, its lines joined by a space (the empty first line
  // of a box that lines were appended to left out), and the types.
  std::vector<std::string> QueuedMessages() {
    std::vector<std::string> out;
    for (int32_t i = 0; i < view.m_actionQueue.GetCount(); ++i) {
      const CDeferredAction* action = view.m_actionQueue.GetAt(i);
      // Type 8 is a message box. Other entries, and a message without a text box, are passed over,
      // so the result can be shorter than the queue.
      if (action->type != 8 || !action->textBox) continue;
      std::string text;
      for (int32_t l = 0; l < action->textBox->m_pending.GetCount(); ++l) {
        const char* line = action->textBox->m_pending.GetAt(l)->text.GetText();
        if (!line[0]) continue;
        if (!text.empty()) text += ' ';
        text += line;
      }
      out.push_back(text);
    }
    return out;
  }
  // The types in queue order, front first. The tests below meet 1 for travel, 5 for a transition,
  // 8 for a message, 9 for a choice list and 14 to 18 for spell actions.
  std::vector<int32_t> QueuedTypes() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < view.m_actionQueue.GetCount(); ++i) out.push_back(view.m_actionQueue.GetAt(i)->type);
    return out;
  }
  int32_t CountSounds(const std::string& name) {
    int32_t n = 0;
    for (const std::string& s : host.Sounds()) n += s == name ? 1 : 0;
    return n;
  }

  // The order of these three matters: world is built from host.Game(), and members are destroyed
  // in reverse, so the view and the world go before the host they use.
  CScreenHost host;
  CViewWorld world;
  CHoursView view;
};

// A queued turn starts turning toward its direction; a queued step back steps
// against the last direction.
TEST_F(GameViewActionsTest, QueuedTurnsAndStepsBackRunTheirMoves) {
  view.m_heading = 0;
  // A direction is a quarter turn count: the target heading is 90 times the direction, so 1 gives
  // 90 and, in a later test, 3 gives 270.
  view.QueueTurn(1);
  view.RunNextAction(0);
  EXPECT_EQ(view.m_turning, 1);
  EXPECT_EQ(view.m_targetHeading, 90);
  // No tick runs here to finish the turn, so it is ended by hand before the step back is tried.
  view.m_turning = 0;
  view.m_cellX = 10;
  view.m_cellY = 10;
  view.m_lastDirection = 0;  // came north
  view.QueueStepBack();
  view.RunNextAction(0);
  EXPECT_EQ(view.m_moving, 1);
  EXPECT_EQ(view.m_actionQueue.GetCount(), 0);
}

// The spells' teleport and item magic wait in the queue with their value (a 16-bit one),
// a repeat too; each is taken off the queue in its turn.
TEST_F(GameViewActionsTest, SpellActionsQueueWithTheirValue) {
  CGameViewServices& services = view;
  // The value 0x12345 does not fit in 16 bits and keeps its low part, 0x2345. The second 14 shows
  // that an equal entry already waiting does not swallow a new one.
  const int32_t queued[][2] = {{14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 35}, {18, 0x12345}, {14, 0}};
  for (const auto& q : queued) services.QueueSpellAction(q[0], q[1]);
  EXPECT_EQ(QueuedTypes(), (std::vector<int32_t>{14, 15, 16, 17, 18, 18, 14}));
  const uint16_t values[] = {0, 0, 0, 0, 35, 0x2345, 0};
  for (int32_t i = 0; i < view.m_actionQueue.GetCount(); ++i) {
    EXPECT_EQ(view.m_actionQueue.GetAt(i)->value, values[i]) << i;
  }
  view.RunNextAction(0);
  EXPECT_EQ(QueuedTypes(), (std::vector<int32_t>{15, 16, 17, 18, 18, 14}));
  // The six entries left are dropped without being run, so their effects stay out of this test.
  view.m_actionQueue.DeleteAll();
}

TEST_F(GameViewActionsTest, TransitionKindsComeFromTheirNamesInAnyCase) {
  struct Case {
    const char* name;
    int32_t kind;
  };
  // The whole name has to match apart from case. One space inside is accepted, but two spaces, a
  // trailing letter or a bare "stair" give 0, as do null and empty text.
  const Case cases[] = {
      {"teleport", 1},   {"HOLE", 2},        {"Fall", 3},         {"ladderdown", 4}, {"Ladder Down", 4},
      {"ladderup", 5},   {"lAdDeR uP", 5},   {"stairdown", 6},    {"stair down", 6}, {"STAIRUP", 7},
      {"stair up", 7},   {nullptr, 0},       {"", 0},             {"none", 0},       {"ladder  up", 0},
      {"teleports", 0},  {"stair", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(view.ParseTransitionKind(c.name), c.kind) << (c.name ? c.name : "null");
  // Directions count north 0, west 1, south 2, east 3. Unknown, empty and null text also gives 0,
  // so a caller cannot tell it from north.
  const std::pair<const char*, int32_t> directions[] = {{"E", 3}, {"east", 3}, {"S", 2}, {"s", 2}, {"W", 1},
                                                        {"w", 1}, {"N", 0},    {"x", 0}, {"", 0},  {nullptr, 0}};
  for (const auto& [text, direction] : directions) EXPECT_EQ(view.ParseDirection(text), direction);
}

TEST_F(GameViewActionsTest, AppendedLinesShareABoxUntilAnotherActionComesBetween) {
  view.AppendMessage("first", 0);
  view.AppendMessage("second", 2);
  ASSERT_EQ(QueuedTypes(), (std::vector<int32_t>{8}));
  EXPECT_EQ(QueuedMessages(), (std::vector<std::string>{"first second"}));
  const CDeferredAction* box = view.m_actionQueue.GetAt(0);
  // The empty message queued first, then the lines with their colours.
  ASSERT_EQ(box->textBox->m_pending.GetCount(), 3);
  EXPECT_STREQ(box->textBox->m_pending.GetAt(0)->text.GetText(), "");
  EXPECT_EQ(box->textBox->m_pending.GetAt(1)->colourIndex, 0);
  EXPECT_EQ(box->textBox->m_pending.GetAt(2)->colourIndex, 2);
  EXPECT_EQ(box->buttons, 0);
  EXPECT_STREQ(box->soundName.GetText(), "bsnd_click");

  // The travel entry now stands last in the queue, so the next line cannot join the earlier box
  // and starts a new one. This keeps messages in order with the actions around them.
  view.QueueTravel("visg_gate", 0);
  view.AppendMessage("third", 0);
  EXPECT_EQ(QueuedTypes(), (std::vector<int32_t>{8, 1, 8}));
  EXPECT_EQ(QueuedMessages(), (std::vector<std::string>{"first second", "third"}));
  EXPECT_TRUE(view.HasQueuedMessage());
  EXPECT_TRUE(view.IsActionQueued(1));
  EXPECT_FALSE(view.IsActionQueued(5));
}

TEST_F(GameViewActionsTest, AQueuedMessageOpensAsTheSubDialogWithItsSound) {
  view.QueueMessage("Hello there", 0, "bsnd_gong");
  view.QueueMessage("Later", CMessageBox::kYes | CMessageBox::kNo, nullptr);
  // One call handles one entry: the first message opens and "Later" stays queued until another
  // call.
  view.RunNextAction(0);
  auto* box = dynamic_cast<CMessageBox*>(view.m_subDialog);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(view.m_mode, CGameView::kModeMessage);
  EXPECT_EQ(box->m_mask, static_cast<uint32_t>(CMessageBox::kOk));  // mask 0 shows Ok
  EXPECT_EQ(box->m_ownsTextBox, 1);
  EXPECT_EQ(CountSounds("bsnd_gong"), 1);
  EXPECT_EQ(QueuedMessages(), (std::vector<std::string>{"Later"}));
  // The test closes the dialog itself, and clearing the pointer keeps the view from holding freed
  // memory.
  delete view.m_subDialog;
  view.m_subDialog = nullptr;
}

TEST_F(GameViewActionsTest, QuestionsOpenAtOnceAndRememberTheirTarget) {
  view.AppendMessage("waiting", 0);
  // Unlike the Queue calls, this one opens its question immediately, ahead of the message already
  // waiting. Target, kind and step back flag are kept in the view because the answer comes later.
  view.AskTravelQuestion("visg_gate", "Go down?", 4, 1);
  EXPECT_EQ(view.m_mode, CGameView::kModeTravelQuestion);
  EXPECT_STREQ(view.m_transitionTarget.GetText(), "visg_gate");
  EXPECT_EQ(view.m_transitionKind, 4);
  EXPECT_EQ(view.m_travelStepBack, 1);
  auto* box = dynamic_cast<CMessageBox*>(view.m_subDialog);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_mask, static_cast<uint32_t>(CMessageBox::kYes | CMessageBox::kNo));
  // The message queued before waits on.
  EXPECT_EQ(QueuedMessages(), (std::vector<std::string>{"waiting"}));
  delete view.m_subDialog;
  view.m_subDialog = nullptr;
}

TEST_F(GameViewActionsTest, AScriptsObjectListOpensAsAChoiceOfItsEntries) {
  auto* list = new CScriptObjectList;
  ASSERT_TRUE(list->Add("visg_key", "A rusty key"));
  ASSERT_TRUE(list->Add("visg_rope", "Some rope"));
  // The list is handed over here: the test never deletes it itself, and it goes with the dialog at
  // the end.
  view.QueueChoiceList(list);
  EXPECT_EQ(QueuedTypes(), (std::vector<int32_t>{9}));
  view.RunNextAction(0);
  auto* dialog = dynamic_cast<CChoiceDialog*>(view.m_subDialog);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(view.m_mode, CGameView::kModeChoiceList);
  ASSERT_NE(dialog->m_list, nullptr);
  ASSERT_EQ(dialog->m_list->GetItemCount(), 2);
  EXPECT_STREQ(dialog->m_list->GetItem(1)->key.GetText(), "visg_rope");
  EXPECT_STREQ(dialog->m_list->GetItem(1)->text.GetText(), "Some rope");
  EXPECT_STREQ(dialog->m_title.m_text.GetText(), "What do you want?");
  EXPECT_LE(dialog->m_list->m_w, 350);
  delete view.m_subDialog;  // with its list
  view.m_subDialog = nullptr;
}

TEST_F(GameViewActionsTest, TheTrapQuestionOffersWhatTheRecordAllows) {
  struct Case {
    int32_t trapped, canPick, canOpen;
    uint32_t mask;
  };
  // Cancel is offered in each case, and each flag adds one button of its own: trapped adds Disarm,
  // canPick adds Pick and canOpen adds Open.
  const Case cases[] = {
      {0, 0, 0, CMessageBox::kCancel},
      {1, 0, 0, CMessageBox::kCancel | CMessageBox::kDisarm},
      {0, 1, 0, CMessageBox::kCancel | CMessageBox::kPick},
      {1, 1, 1, CMessageBox::kCancel | CMessageBox::kOpen | CMessageBox::kDisarm | CMessageBox::kPick},
  };
  CPlacedObject* chest = Place(world.crypt, "visg_chest", 101, 2, 2);
  for (const Case& c : cases) {
    // Map, object, cell, object type and kind travel through the queue and are copied to the
    // m_trap fields when the question opens, so that they are at hand once a button is chosen.
    view.QueueTrapQuestion("Trapped!", world.crypt, chest, world.crypt->GetCell(2, 2), world.wall, 20, c.trapped,
                           c.canPick, c.canOpen);
    view.RunNextAction(0);
    auto* box = dynamic_cast<CMessageBox*>(view.m_subDialog);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_mask, c.mask);
    EXPECT_EQ(view.m_mode, CGameView::kModeTrapQuestion);
    EXPECT_EQ(view.m_trapObject, chest);
    EXPECT_EQ(view.m_trapKind, 20);
    EXPECT_EQ(view.m_trapObjectType, world.wall);
    EXPECT_EQ(view.m_trapCell, world.crypt->GetCell(2, 2));
    EXPECT_EQ(view.m_trapMap, world.crypt);
    EXPECT_EQ(view.m_actionQueue.GetCount(), 0);
    delete view.m_subDialog;
    view.m_subDialog = nullptr;
  }
}

TEST_F(GameViewActionsTest, TravelOutsideTheWorldOrWithoutOneIsRefused) {
  // The part before the underscore names the world. "othr" is not the current one, so both calls
  // show a box and queue nothing.
  view.QueueTravel("othr_gate", 0);
  view.QueueTravelQuestion("othr_gate", "Go?", 0, 0);
  EXPECT_EQ(view.m_actionQueue.GetCount(), 0);
  EXPECT_EQ(TakeSystemMessageTexts(), (std::vector<std::string>{kOutside, kOutside}));

  view.QueueTravel("VISG_gate", 0);  // the prefix in any case
  EXPECT_EQ(view.m_actionQueue.GetCount(), 1);
  EXPECT_TRUE(TakeSystemMessageTexts().empty());

  host->m_currentWorld = nullptr;
  view.QueueTravel("visg_gate", 0);
  view.QueueTravelQuestion("visg_gate", "Go?", 0, 0);
  // Still the one entry accepted above: without a current world even a target with the right
  // prefix is refused.
  EXPECT_EQ(view.m_actionQueue.GetCount(), 1);
  EXPECT_EQ(TakeSystemMessageTexts(), (std::vector<std::string>{kOutside, kOutside}));
}

TEST_F(GameViewActionsTest, AnUnknownRealmIsSaidAndAMissingPlaceChangesNothing) {
  // The two failures differ: an unknown world prefix queues a message, while a known prefix with a
  // place that is not found leaves queue, map and cell as they were.
  view.TeleportToLocation("othr_gate", 0);
  EXPECT_EQ(QueuedMessages(), (std::vector<std::string>{"This realm doesn't exist."}));
  view.m_actionQueue.DeleteAll();
  view.m_cellX = 3;
  view.TeleportToLocation("visg_nowhere", 0);
  EXPECT_EQ(view.m_actionQueue.GetCount(), 0);
  EXPECT_EQ(view.m_currentMap, world.crypt);
  EXPECT_EQ(view.m_cellX, 3);
}

TEST_F(GameViewActionsTest, ArrivalOnATeleportCellTurnsByItsDirection) {
  CMapObject* gate = AddMapObject(host.Game(), 25, "visg_teleporter");
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(Place(world.cellar, "visg_gate", 101, 5, 6), nullptr);
  CMapCell* cell = world.cellar->GetCell(5, 6);
  cell->m_layer3Object = gate;
  // e = 6 and 7 would give -90 and -180.
  const int32_t headings[8] = {-1, 0, 270, 180, 90, 0, 270, 180};
  for (int32_t e = 0; e <= 7; ++e) {
    // The high bit is set in each round while the expected heading depends on e alone, so the bits
    // above the direction must not leak into it.
    cell->m_spare = static_cast<uint8_t>(0x80 | e);
    view.LoadMapIntoGrid(world.crypt, 1);
    // 45 is no quarter turn, so a heading that was left alone cannot be mistaken for one that was
    // set.
    view.m_heading = 45;
    view.TeleportToLocation("visg_gate", 0);
    EXPECT_EQ(view.m_currentMap, world.cellar);
    EXPECT_EQ(view.m_cellX, 5);
    EXPECT_EQ(view.m_cellY, 6);
    EXPECT_EQ(view.m_heading, e == 0 ? 45 : headings[e]) << e;
  }
}

// Coming out of doors more than an hour after the world's last visit draws the weather
// again; within the hour, or from one surface map to another, it stays.
TEST_F(GameViewActionsTest, ComingOutOfDoorsAfterAnHourDrawsTheWeatherAgain) {
  ASSERT_NE(Place(world.middle, "visg_field", 101, 10, 10), nullptr);
  world.middle->m_weather = 40;  // a fixed cloudiness
  struct Case {
    CMap* from;
    uint32_t clock;
    int32_t cloudiness;
  };
  // The last visit is at 100 and an hour is 60 clock units: 161 is 61 later and draws the map's
  // 40, 160 is exactly 60 later and keeps the 7 set before. The third case is 400 later but starts
  // on the surface, so it keeps 7 too.
  const Case cases[] = {{world.crypt, 161, 40}, {world.crypt, 160, 7}, {world.surface[3], 500, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    view.LoadMapIntoGrid(c.from, 1);
    world.world->m_visitTime = 100;
    view.m_clock = c.clock;
    view.m_cloudiness = 7;
    view.TeleportToLocation("visg_field", 0);
    ASSERT_EQ(view.m_currentMap, world.middle);
    EXPECT_EQ(view.m_cloudiness, c.cloudiness);
  }
}

TEST_F(GameViewActionsTest, TheTeleportFadesTowardWhiteAndMovesThePlayerAfterTenTicks) {
  ASSERT_NE(Place(world.cellar, "visg_gate", 101, 9, 4), nullptr);
  ViewRecord* record = &host->m_viewRecord;
  // The fog colour is packed as 5 bits red, 6 green and 5 blue, here 10, 20 and 6. Widened to 8
  // bits these are 80, 80 and 48, and the first step adds 17, 15 and 20 to them.
  record->fogColour = static_cast<uint16_t>((10 << 11) | (20 << 5) | 6);
  record->fogStart = 2000;
  record->farDistance = 3360;
  view.QueueTransition("visg_gate", 1);
  view.RunNextAction(0);
  EXPECT_EQ(CountSounds("bsnd_spellteleport"), 1);
  EXPECT_EQ(view.m_mode, CGameView::kModeTransition);
  EXPECT_EQ(view.m_transitionSteps, 10);
  // far 3360: 2016 and 268; red 10, green 20, blue 6: 17, 15 and 20.
  EXPECT_EQ(std::vector<int32_t>(view.m_fadeSteps, view.m_fadeSteps + 5),
            (std::vector<int32_t>{2016, 268, 17, 15, 20}));

  const int32_t skyBefore = view.m_updateSkyCalls;
  view.StepFade();
  EXPECT_EQ(record->fogColour, 0x62E8);  // 97, 95, 68
  EXPECT_EQ(record->fogStart, 0);         // not below
  EXPECT_EQ(record->farDistance, 3092);
  view.StepFade();
  // Each step starts from the packed colour, so the bits lost in packing stay lost: 97, 95 and 68
  // read back as 96, 92 and 64, and adding 17, 15 and 20 gives these values.
  EXPECT_EQ(record->fogColour, 0x734A);  // 113, 107, 84
  EXPECT_EQ(record->fogStart, 0);
  EXPECT_EQ(record->farDistance, 2824);
  // Seven more steps after the two above make nine, one short of the ten, so the player must still
  // be in the old map.
  for (int32_t i = 2; i < 9; ++i) view.StepFade();
  EXPECT_EQ(view.m_mode, CGameView::kModeTransition);
  EXPECT_EQ(view.m_currentMap, world.crypt);
  const int32_t farBeforeLast = record->farDistance;
  host.ClearSleeps();
  view.StepFade();  // the last step fills white and moves without fading
  EXPECT_EQ(view.m_mode, CGameView::kModeWalking);
  EXPECT_EQ(view.m_currentMap, world.cellar);
  // The map load brought the new map's sky and fog back: not one more fade step, and
  // what the sky gives for that map.
  const int32_t restored = record->farDistance;
  EXPECT_NE(restored, farBeforeLast - 268);
  view.UpdateSky(0);
  EXPECT_EQ(record->farDistance, restored);
  EXPECT_EQ(view.m_cellX, 9);
  EXPECT_EQ(view.m_cellY, 4);
  EXPECT_EQ(host.Sleeps(), (std::vector<uint32_t>{10}));
  EXPECT_GT(view.m_updateSkyCalls, skyBefore);
  EXPECT_EQ(CountSounds("bsnd_spellteleport"), 1);
}

TEST_F(GameViewActionsTest, ALadderFillsTheSceneBlackOnEveryStep) {
  ASSERT_NE(Place(world.cellar, "visg_gate", 101, 9, 4), nullptr);
  view.PushTransition("visg_gate", 4);
  view.QueueMessage("after", 0, nullptr);
  // A pushed transition goes to the front of the queue, so this one overtakes the message queued
  // before it.
  view.PushTransition("visg_gate", 4);
  EXPECT_EQ(QueuedTypes(), (std::vector<int32_t>{5, 5, 8}));
  view.m_actionQueue.DeleteAll();
  view.BeginTransition("visg_gate", 4);
  EXPECT_EQ(CountSounds("bsnd_ladderdown"), 1);
  EXPECT_EQ(view.m_transitionSteps, 50);
  for (int32_t i = 0; i < 49; ++i) {
    // Painting the screen white first proves that this very step drew the black, and not an
    // earlier one.
    host.Fill(0xFFFF);
    view.StepTransition();
    ASSERT_EQ(host.Count(CHostRect{0, 0, 380, 320}, 0x0000), 380 * 320) << i;
  }
  EXPECT_EQ(view.m_currentMap, world.crypt);
  view.StepTransition();
  EXPECT_EQ(view.m_currentMap, world.cellar);
  EXPECT_EQ(view.m_mode, CGameView::kModeWalking);
}

TEST_F(GameViewActionsTest, StepsAndFallsSoundByFootwearAndSex) {
  CPlayer& player = host->m_player;
  player.m_isMale = 0;
  view.BeginTransition("x", 3);
  view.BeginTransition("x", 6);
  player.m_isMale = 1;
  view.BeginTransition("x", 3);
  view.BeginTransition("x", 7);
  // Kind 2 begins without a sound: five transitions leave four entries. The stairs sound bare
  // because no footwear is put on the player.
  view.BeginTransition("x", 2);
  EXPECT_EQ(host.Sounds(),
            (std::vector<std::string>{"bsnd_fallfemale", "bsnd_stairdownbare", "bsnd_fallmale", "bsnd_stairupbare"}));
}

TEST_F(GameViewActionsTest, WithoutAPrisonThePlayerStaysFree) {
  view.LoadMapIntoGrid(world.middle, 1);
  view.SendToJail(nullptr);
  EXPECT_EQ(view.m_jailed, 0);
  EXPECT_EQ(view.m_mode, CGameView::kModeWalking);
  EXPECT_EQ(QueuedMessages(),
            (std::vector<std::string>{"There's no prison nearby - you're free - at least for a while."}));
}

TEST_F(GameViewActionsTest, ANeighboursPrisonTakesThePlayerWithItsTitle) {
  CMap* north = world.surface[1];
  // The map owns its title, so the old text is freed before a duplicate takes its place.
  FreeText(north->m_title);
  north->m_title = DuplicateText("Northmoor");
  // The prison is found by a placed object named after the map with "_jailentry" added. The object
  // may stand on another map, here the crypt.
  ASSERT_NE(Place(world.crypt, "visg_m0201_jailentry", 101, 4, 4), nullptr);
  view.LoadMapIntoGrid(world.middle, 1);
  view.m_clock = 5000;
  view.SendToJail(nullptr);
  EXPECT_EQ(QueuedMessages(), (std::vector<std::string>{"You're being transported to the prison of Northmoor."}));
  EXPECT_EQ(view.m_jailed, 1);
  EXPECT_EQ(view.m_jailStart, 5000u);
  EXPECT_STREQ(view.m_jailMap.GetText(), "visg_m0201_jail");
  EXPECT_STREQ(view.m_transitionTarget.GetText(), "visg_m0201_jailentry");
  EXPECT_EQ(view.m_mode, CGameView::kModeTransition);
  EXPECT_EQ(view.m_transitionKind, 3);
  EXPECT_EQ(view.m_transitionSteps, 20);
}

TEST_F(GameViewActionsTest, ANamedPrisonAddsItsMessage) {
  ASSERT_NE(Place(world.cellar, "visg_crypt_jailentry", 101, 4, 4), nullptr);
  FreeText(world.crypt->m_title);
  world.crypt->m_title = DuplicateText("Old Crypt");
  view.SendToJail("visg_crypt");
  EXPECT_EQ(QueuedMessages(), (std::vector<std::string>{"You're being transported to the prison of Old Crypt."}));
  EXPECT_STREQ(view.m_jailMap.GetText(), "visg_crypt_jail");
  view.m_actionQueue.DeleteAll();
  // The map's own prison, not named: no message.
  ASSERT_NE(Place(world.cellar, "visg_cellar_jailentry", 102, 5, 4), nullptr);
  view.LoadMapIntoGrid(world.cellar, 1);
  view.SendToJail(nullptr);
  EXPECT_TRUE(QueuedMessages().empty());
  EXPECT_EQ(view.m_jailed, 1);
}

TEST_F(GameViewActionsTest, TheReleaseEndsWithFewValuesLeftAndLowersTheDrawnOnes) {
  ASSERT_NE(Place(world.cellar, "visg_crypt_jailexit", 101, 7, 8), nullptr);
  CPlayer& player = host->m_player;
  std::fill(std::begin(player.m_attributes), std::end(player.m_attributes), uint16_t{0});
  std::fill(std::begin(player.m_skills), std::end(player.m_skills), uint16_t{0});
  player.m_attributes[2] = 4;
  player.m_attributes[5] = 3;
  player.m_skills[7] = 1;  // one skill: one loss, the others skipped
  player.m_crime = 250;    // 25 days: three of each
  // The way out is the placed object whose name is this text followed by "exit", which stands in
  // the cellar at (7, 8).
  view.m_jailMap.Assign("visg_crypt_jail");
  view.m_jailed = 1;
  host.Seed(77);
  // The twin is taken after seeding, so it yields the same numbers as the game's generator without
  // advancing it. The draws below must therefore follow the view's order exactly.
  std::unique_ptr<CRandom> twin = host.Twin();

  uint16_t attributes[6] = {0, 0, 4, 0, 0, 3};
  int32_t first = 0;
  for (int32_t loss = 0; loss < 3; ++loss) {
    int32_t i = 0;
    // Index 0 is never drawn, and the attribute hit first is not hit again. If 2 comes first, it
    // falls from 4 to 3 and the other two losses take 5 from 3 to 1; if 5 comes first, both end at
    // 2.
    do i = twin->Next(5) + 1;
    while (attributes[i] == 0 || i == first);
    if (first == 0) first = i;
    --attributes[i];
  }
  int32_t skill = 0;
  do skill = twin->Next(20) + 1;
  while (skill != 7);

  view.ReleaseFromJail();
  EXPECT_EQ(view.m_releaseFromJailCalls, 1);
  EXPECT_EQ(view.m_jailed, 0);
  EXPECT_EQ(view.m_currentMap, world.cellar);
  EXPECT_EQ(view.m_cellX, 7);
  // A crime of 250 makes 25 days, and 25 * 24 is 600 hours, passed in one call.
  EXPECT_EQ(view.m_hours, (std::vector<int32_t>{600}));
  EXPECT_EQ(std::vector<uint16_t>(player.m_attributes, player.m_attributes + 6),
            std::vector<uint16_t>(attributes, attributes + 6));
  EXPECT_EQ(player.m_skills[7], 0);
  EXPECT_EQ(player.m_crime, 0u);
  // The player's use event.
  ASSERT_NE(host->m_scriptRunner, nullptr);
  EXPECT_EQ(host->m_scriptRunner->m_eventKind, 32);
  EXPECT_EQ(host->m_scriptRunner->m_eventObject, &player);
  // Drawing on would give the twin's next number.
  EXPECT_EQ(host->m_random->NextRaw(), twin->NextRaw());
  const std::vector<std::string> messages = QueuedMessages();
  ASSERT_EQ(messages.size(), 1u);
  // The lowered values depend on the draws, so just the fixed start and end of the message are
  // compared.
  EXPECT_EQ(messages[0].rfind("You have served your sentence. Your ", 0), 0u) << messages[0];
  EXPECT_NE(messages[0].find("skill have been decreased."), std::string::npos) << messages[0];
}

TEST_F(GameViewActionsTest, ScenesOpenTheStoryPagesOnlyForABook) {
  view.PlayScene("visg_nobook");
  EXPECT_EQ(view.GetKeepOnStack(), 0);
  // The same missing book, now through the queue: the entry is used up although no screen opens.
  view.QueueScene("visg_nobook");
  view.RunNextAction(0);
  EXPECT_EQ(view.m_actionQueue.GetCount(), 0);
  EXPECT_EQ(view.GetKeepOnStack(), 0);
}

// A full screen that keeps what it was opened with.
class CProbeScreen : public CFullScreen {
 public:
  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override {
    m_opened.push_back({value1, object1, value2, object2});
    return 0;
  }
  struct Args {
    int32_t value1;
    void* object1;
    int32_t value2;
    void* object2;
  };
  std::vector<Args> m_opened;
};

TEST_F(GameViewActionsTest, ASceneOpensItsBookOnTheStoryPagesKeepingTheView) {
  auto* book = new CBook;
  book->SetName("visg_intro");
  ASSERT_GE(host->m_bookCatalogue.m_books.Add(book), 0);
  CProbeScreen pages;
  pages.Attach(host.Game());
  host.SetScreen(11, &pages);
  // The view has to be the current screen, since the switch puts the screen being left on the
  // stack when it asks to be kept.
  host->m_currentScreen = &view;
  view.QueueScene("visg_intro");
  view.RunNextAction(0);
  ASSERT_EQ(pages.m_opened.size(), 1u);
  EXPECT_EQ(pages.m_opened[0].value1, 1);
  EXPECT_EQ(pages.m_opened[0].object1, book);
  EXPECT_EQ(pages.m_opened[0].value2, 0);
  EXPECT_EQ(pages.m_opened[0].object2, nullptr);
  EXPECT_EQ(host->m_currentScreen, &pages);
  EXPECT_EQ(view.GetKeepOnStack(), 1);
  ASSERT_EQ(host->m_screenStack->GetCount(), 1);
  EXPECT_EQ(host->m_screenStack->GetAt(0), &view);
  // The probe is local and the view is destroyed before the host, so neither may remain on the
  // stack or as the current screen.
  host->m_screenStack->Remove(&view);
  host->m_currentScreen = nullptr;
}

TEST_F(GameViewActionsTest, ShipTravelPassesAnHourAndUpdatesTheSky) {
  const int32_t sky = view.m_updateSkyCalls;
  view.QueueShipTravel("visg_port", "Sail?");
  view.RunNextAction(0);
  EXPECT_EQ(view.m_mode, CGameView::kModeShipTravel);
  EXPECT_EQ(view.m_subDialog, &view.m_shipTravelDialog);
  EXPECT_EQ(view.m_hours, (std::vector<int32_t>{1}));
  EXPECT_EQ(view.m_updateSkyCalls, sky + 1);
  // This dialog is a member of the view, not a heap object as in the other tests, so the pointer
  // is cleared and nothing is deleted.
  view.m_subDialog = nullptr;
}

TEST_F(GameViewActionsTest, AMoveToAPositionFacesItsDirectionAndEndsTheParalysis) {
  host->m_player.m_paralysisStatus = 1;
  view.m_fightTimer = 9;
  view.m_moving = 1;
  // The last argument is the transition kind: 0 moves at once, while 2 further down queues a
  // transition that needs its 20 steps before map, cell and heading change.
  view.TeleportToPosition(world.world, world.cellar, 12, 13, 3, 0);
  EXPECT_EQ(view.m_currentMap, world.cellar);
  EXPECT_EQ(host->m_currentWorld, world.world);
  EXPECT_EQ(view.m_cellX, 12);
  EXPECT_EQ(view.m_cellY, 13);
  EXPECT_EQ(view.m_heading, 270);
  EXPECT_EQ(view.m_fightTimer, 0);
  EXPECT_EQ(view.m_moving, 1);  // left as it was
  EXPECT_EQ(host->m_player.m_paralysisStatus, 0);
  EXPECT_EQ(QueuedMessages(), (std::vector<std::string>{"You're no longer paralyzed."}));

  // With a kind it waits as a transition to that position.
  view.m_actionQueue.DeleteAll();
  view.TeleportToPosition(world.world, world.crypt, 2, 3, 1, 2);
  ASSERT_EQ(QueuedTypes(), (std::vector<int32_t>{5}));
  view.RunNextAction(0);
  EXPECT_EQ(view.m_transitionSteps, 20);
  for (int32_t i = 0; i < 20; ++i) view.StepTransition();
  EXPECT_EQ(view.m_currentMap, world.crypt);
  EXPECT_EQ(view.m_cellX, 2);
  EXPECT_EQ(view.m_cellY, 3);
  EXPECT_EQ(view.m_heading, 90);
  EXPECT_EQ(view.m_mode, CGameView::kModeWalking);
}

TEST_F(GameViewActionsTest, SetPositionOnTheSurfaceAddsTheBorder) {
  view.LoadMapIntoGrid(world.middle, 1);
  view.QueueSetPosition(3, 4);
  view.RunNextAction(0);
  // The surface grid has a border of 7 cells before the map's own cells, so 3 becomes 10 and 4
  // becomes 11.
  EXPECT_EQ(view.m_cellX, 10);
  EXPECT_EQ(view.m_cellY, 11);
  EXPECT_EQ(view.m_fightTimer, 0);
  EXPECT_EQ(view.m_hudDirty, 1);
}

}  // namespace
