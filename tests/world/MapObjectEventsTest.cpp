/*
 * Fires map events at object definitions and compares what reaches the fake view, the recording
 * player, the recording sounds and the script runner with what is expected. A definition, made by
 * kind number through the scene, holds what its placed objects have in common, while a
 * CPlacedObject carries the flags, state and text of one of them. Besides events, the tests cover
 * blocking, ambient sounds and the state given to new instances. The recorders are shared by the
 * whole test body and keep growing, so a loop clears those it is about to check, and other tests
 * count on from earlier entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "game/PlacedObject.h"
#include "media/Picture.h"
#include "support/MapObjectScene.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"
#include "world/Map.h"
#include "world/MapObject.h"
#include "world/MapObjectKinds.h"
#include "world/SpellList.h"

namespace {

using Played = CRecordingSounds::Played;
using Travel = CFakeGameView::Travel;

// In the instance flags used throughout, bit 0x01 means visible and bit 0x02 means used, switched
// off or disabled, depending on the kind. A fresh CPlacedObject is expected to hold 0x01, so 0x03
// after an event means that the event set the second bit.
class MapObjectEvents : public testing::Test {
 protected:
  // The running count keeps names apart when one test adds the same kind twice: the first two
  // calls with kind 13 give visg_e13_1 and visg_e13_2. The scene gets the new definition, and the
  // tests do not delete what they receive from here.
  CMapObject* Add(int32_t kind, const std::vector<uint16_t>& frames = {0x0101, 0x0102}) {
    return m_scene.Add(kind, ("visg_e" + std::to_string(kind) + "_" + std::to_string(++m_count)).c_str(), frames);
  }
  // The event on a definition, with the cell and map of the fixture; changed starts at 7.
  int32_t Fire(CMapObject* object, uint32_t events, CPlacedObject* inst) {
    // 7 is neither of the values an event is expected to leave, so a test can tell "reported a
    // change" (1) from "did not touch the output" (still 7). Because it is reset here, m_changed
    // speaks for the latest call alone.
    m_changed = 7;
    return object->OnEvent(events, &m_map, inst, &m_cell, 17, 16, &m_changed);
  }

  // Must stay above m_view and m_player: members are initialised in the order of their
  // declaration, and both references bind to parts of this scene.
  CMapObjectScene m_scene;
  CFakeGameView& m_view = m_scene.view;
  CRecordingPlayer& m_player = m_scene.player;
  CMap m_map;
  // Shared by the calls within one test, so a palette or object put into it stays for the next
  // call until it is replaced.
  CMapCell m_cell;
  int32_t m_changed = 7;
  int32_t m_count = 0;
};

// The expected travel depends on the kind, the event, the travel flag, the instance's flags and
// state and its target text. A refused travel is an empty list, and in both outcomes the event
// returns 0 and leaves the instance's flags alone.
TEST_F(MapObjectEvents, TravelObjectsMoveThePlayer) {
  struct Case {
    const char* what;
    int32_t kind;
    bool travelFlag;
    uint8_t flags;
    uint16_t state;
    const char* target;
    uint32_t event;
    std::vector<Travel> travels;
  };
  // The target is split at '#': "crypt#gate" gives the map "crypt", the second text "gate" and
  // true for queued, while "crypt" alone travels at once. "#gate" has no map part and goes
  // nowhere. The number comes from the state for blocks and decorations, where 0xFFF5 has to
  // arrive as 5, so the high bits must be dropped. A hole picks its number itself: 4 with flags
  // 0x01, and with 0x03 either 2 at once or 3 queued. Stairs give 6 for state 1 and 7 for state 0.
  const Case cases[] = {
      {"block, at once", 7, true, 0x01, 5, "crypt", kMapEventUse, {{"crypt", "", 5, 0, false}}},
      {"block, queued", 8, true, 0x01, 0xFFF5, "crypt#gate", kMapEventUse, {{"crypt", "gate", 5, 0, true}}},
      {"block, not a travel object", 7, false, 0x01, 5, "crypt", kMapEventUse, {}},
      {"block, stepped on", 7, true, 0x01, 5, "crypt", kMapEventStepOn, {}},
      {"block, no target", 7, true, 0x01, 5, nullptr, kMapEventUse, {}},
      {"block, no map name", 7, true, 0x01, 5, "#gate", kMapEventUse, {}},
      {"wall floor decoration", 40, true, 0x01, 3, "crypt", kMapEventUse, {{"crypt", "", 3, 0, false}}},
      {"wall decoration", 9, true, 0x01, 2, "crypt#gate", kMapEventUse, {{"crypt", "gate", 2, 0, true}}},
      {"hole without ladder", 15, true, 0x03, 0, "crypt", kMapEventStepOn, {{"crypt", "", 2, 0, false}}},
      {"hole without ladder, queued", 15, true, 0x03, 0, "crypt#gate", kMapEventStepOn,
       {{"crypt", "gate", 3, 1, true}}},
      {"hole with ladder", 15, true, 0x01, 0, "crypt", kMapEventStepOn, {{"crypt", "", 4, 0, false}}},
      {"hole with ladder, queued", 15, true, 0x01, 0, "crypt#gate", kMapEventStepOn,
       {{"crypt", "gate", 4, 1, true}}},
      {"hole, not a travel object", 15, false, 0x01, 0, "crypt", kMapEventStepOn, {}},
      {"hole, used", 15, true, 0x01, 0, "crypt", kMapEventUse, {}},
      {"teleport", 25, false, 0x01, 0, "crypt#gate", kMapEventStepOn, {{"crypt", "gate", 1, 1, true}}},
      {"teleport at once", 25, false, 0x01, 0, "crypt", kMapEventStepOn, {{"crypt", "", 1, 0, false}}},
      {"teleport disabled", 25, false, 0x03, 0, "crypt", kMapEventStepOn, {}},
      {"stair down", 33, false, 0x01, 1, "crypt#gate", kMapEventUse, {{"crypt", "gate", 6, 0, true}}},
      {"stair up", 33, false, 0x01, 0, "crypt", kMapEventUse, {{"crypt", "", 7, 0, false}}},
  };
  for (const Case& c : cases) {
    CMapObject* object = Add(c.kind);
    if (c.travelFlag) {
      // The flag is forced on or off so that a case does not depend on what its kind starts with.
      // Teleports are tested with it cleared and still travel.
      object->m_objectFlags |= kMapObjectTravel;
    } else if (c.kind != 33) {
      // Stairs, kind 33, are left with the flags they were created with.
      object->m_objectFlags &= static_cast<uint16_t>(~kMapObjectTravel);
    }
    CPlacedObject inst;
    inst.m_flags = c.flags;
    inst.m_state = c.state;
    // The case without a target passes nullptr here and expects the instance to be treated as
    // having no text.
    inst.m_firstText = DuplicateText(c.target);
    m_view.travels.clear();
    EXPECT_EQ(Fire(object, c.event, &inst), 0) << c.what;
    EXPECT_EQ(m_view.travels, c.travels) << c.what;
    // Travelling does not count as a change to the map, so the output keeps its starting value.
    EXPECT_EQ(m_changed, 7) << c.what;
    EXPECT_EQ(inst.m_flags, c.flags) << c.what;
    // Nothing happens without an instance.
    m_view.travels.clear();
    // The same event without an instance must neither travel nor read through the null pointer.
    Fire(object, c.event, nullptr);
    EXPECT_TRUE(m_view.travels.empty()) << c.what;
  }
}

TEST_F(MapObjectEvents, SignsAndTablesShowTheirTextWithMacrosExpanded) {
  // The runner replaces this macro by the expansion and logs the request, which lets the test
  // check both the shown text and the text that was handed over.
  m_scene.runner.macro = "%name";
  m_scene.runner.expansion = "Ann";
  for (int32_t kind : {9, 19}) {
    CMapObject* object = Add(kind);
    // Kind 9 can also be a travel object, so the flag is cleared to make it act as a sign.
    object->m_objectFlags &= static_cast<uint16_t>(~kMapObjectTravel);
    CPlacedObject inst;
    inst.m_firstText = DuplicateText("Hello %name.");
    m_view.messages.clear();
    m_scene.runner.calls.clear();
    Fire(object, kMapEventUse, &inst);
    ASSERT_EQ(m_view.messages.size(), 1u) << kind;
    EXPECT_EQ(m_view.messages[0].text, "Hello Ann.") << kind;
    EXPECT_EQ(m_view.messages[0].buttons, 1) << kind;
    EXPECT_EQ(m_view.messages[0].sound, "") << kind;
    EXPECT_EQ(m_scene.runner.calls, (std::vector<std::string>{"ExpandTextMacros(Hello %name.)"})) << kind;
    EXPECT_STREQ(inst.m_firstText, "Hello %name.") << kind;  // the instance keeps its text
    // The text is released before the pointer is cleared. The second use then finds no text, and
    // the message count has to stay at the 1 left by the first use.
    FreeText(inst.m_firstText);
    inst.m_firstText = nullptr;
    Fire(object, kMapEventUse, &inst);
    EXPECT_EQ(m_view.messages.size(), 1u) << kind;
  }
}

// A use starts the talk whether the house is open or closed; houseOpen decides between the two
// sounds and whether the screens' flags are set.
TEST_F(MapObjectEvents, ACityDoorTalksToTheHouseAndSetsTheScreensFlagsWhenOpen) {
  CMapObject* door = Add(11);
  CPlacedObject inst;
  // The talk's result must come back as the return value of the event, so an unusual number is
  // used to recognise it.
  m_view.talkResult = 12;
  EXPECT_EQ(Fire(door, kMapEventUse, &inst), 12);
  ASSERT_EQ(m_view.talks.size(), 1u);
  EXPECT_EQ(m_view.talks[0].map, &m_map);
  EXPECT_EQ(m_view.talks[0].object, &inst);
  EXPECT_EQ(m_view.talks[0].definition, door);
  EXPECT_EQ(m_view.talks[0].flagOnEntry, 1);
  EXPECT_EQ(m_scene.sounds.played, (std::vector<Played>{{"bsnd_cdoorclosed", 10}}));
  // The house is still closed here, so no flag value may have been written.
  EXPECT_TRUE(m_scene.cityDoor.values.empty());

  // The sound list is not cleared in between, which is why the next check expects the closed sound
  // followed by the open one.
  m_view.houseOpen = true;
  EXPECT_EQ(Fire(door, kMapEventUse, &inst), 12);
  EXPECT_EQ(m_scene.cityDoor.values, (std::vector<int32_t>{1}));
  EXPECT_EQ(m_scene.sounds.played, (std::vector<Played>{{"bsnd_cdoorclosed", 10}, {"bsnd_cdooropen", 10}}));

  // Before the screens exist there are no flags to set.
  m_scene.Game()->m_cityDoorFlags = nullptr;
  // With the flags pointer null the door must still talk and play its sound; the count of 1 below
  // is the value written by the previous use.
  Fire(door, kMapEventUse, &inst);
  EXPECT_EQ(m_scene.cityDoor.values.size(), 1u);
  EXPECT_EQ(m_scene.sounds.played.back(), (Played{"bsnd_cdooropen", 10}));
  EXPECT_EQ(Fire(door, kMapEventHit, &inst), 0);
  // Three uses made three talks, and the hit just before added none.
  EXPECT_EQ(m_view.talks.size(), 3u);
}

TEST_F(MapObjectEvents, AttackingAPeacefulCharacterIsACrimeAndUsingOneTalks) {
  CGame* game = m_scene.Game();
  // The two spells differ in their effect type alone: type 23 has to count as an attack and type 5
  // must not.
  for (auto [name, type] : {std::pair{"visg_burn", 23}, std::pair{"visg_heal", 5}}) {
    CSpell* spell = new CSpell;
    spell->SetName(name);
    CEffect* effect = new CEffect;
    effect->m_type = static_cast<uint8_t>(type);
    spell->m_effects.AddEffect(effect);
    game->m_spellList.Add(spell);
  }
  CMapObject* npc = Add(12);
  CPlacedObject inst;
  struct Case {
    uint32_t event;
    const char* spell;
    bool crime;
  };
  // visg_none is not in the spell list, so the lookup fails and must be taken as harmless.
  // Stepping on is no crime either.
  const Case cases[] = {{kMapEventHit, nullptr, true},
                        {kMapEventSpell, "visg_burn", true},
                        {kMapEventSpell, "visg_heal", false},
                        {kMapEventSpell, "visg_none", false},
                        {kMapEventStepOn, nullptr, false}};
  for (const Case& c : cases) {
    m_view.messages.clear();
    m_player.calls.clear();
    // A spell event takes the spell from the runner by name; the events without a spell set it to
    // nullptr, so no name is left over from the case before.
    m_scene.runner.spellName = c.spell;
    EXPECT_EQ(Fire(npc, c.event, &inst), 0);
    if (c.crime) {
      ASSERT_EQ(m_view.messages.size(), 1u) << c.event;
      EXPECT_EQ(m_view.messages[0].text, "You've tried to attack peaceful people!");
      EXPECT_EQ(m_player.calls, (std::vector<std::string>{"AddCrime(5,1)"}));
    } else {
      EXPECT_TRUE(m_view.messages.empty()) << c.event;
      EXPECT_TRUE(m_player.calls.empty()) << c.event;
    }
    // Checked in each round, so the talk further down is known to be the first one.
    EXPECT_TRUE(m_view.talks.empty());
  }
  m_view.talkResult = 9;
  // An open house would make a city door play a sound and enter with flag 1. A character gets the
  // same setting here but must stay silent and enter with flag 0.
  m_view.houseOpen = true;
  EXPECT_EQ(Fire(npc, kMapEventUse, &inst), 9);
  ASSERT_EQ(m_view.talks.size(), 1u);
  EXPECT_EQ(m_view.talks[0].flagOnEntry, 0);
  EXPECT_EQ(m_view.talks[0].definition, npc);
  EXPECT_TRUE(m_scene.sounds.played.empty());
}

// An ingredient has to match the flower in three ways: item category 7, the graphics name and the
// colour of the cell's layer-3 palette.
TEST_F(MapObjectEvents, AFlowerGivesTheIngredientColouredAsItsCell) {
  CGame* game = m_scene.Game();
  ASSERT_NE(AddStorePalette(m_scene.game, "visg_red", "red"), nullptr);
  // visg_crimson and visg_red are different palettes that share "red". An item type naming
  // visg_red must therefore match a crimson cell, which a comparison of palette names would miss.
  CPalette* crimson = AddStorePalette(m_scene.game, "visg_crimson", "red");
  CPalette* blue = AddStorePalette(m_scene.game, "visg_blue", "blue");
  ASSERT_NE(crimson, nullptr);
  ASSERT_NE(blue, nullptr);
  struct Type {
    const char* name;
    uint8_t category;
    const char* graphics;
    const char* palette;
  };
  // The sword comes first and shares the graphics name, so a search that skipped the category
  // check would return it. The moss has the right category but other graphics.
  for (const Type& t : {Type{"visg_sword", 1, "visg_herbg", ""}, Type{"visg_herb_red", 7, "visg_herbg", "visg_red"},
                        Type{"visg_herb", 7, "visg_herbg", ""}, Type{"visg_moss", 7, "visg_mossg", ""}}) {
    CItemType* type = new CItemType;
    type->SetName(t.name);
    type->m_category = t.category;
    type->m_graphicsName = DuplicateText(t.graphics);
    // For these item types m_listPicture carries the name of the palette, and an empty name stands
    // for an uncoloured ingredient.
    type->m_listPicture = DuplicateText(t.palette);
    game->m_itemDatabase.m_itemTypes.Add(type);
  }
  CFlowerObject* flower = static_cast<CFlowerObject*>(Add(13));
  flower->m_itemGraphicsName = DuplicateText("visg_herbg");
  // Sets the cell's palette and leaves it set, so later calls that use m_cell depend on the last
  // palette given here.
  auto found = [&](CPalette* palette) {
    m_cell.m_layer3Palette = palette;
    const CItemType* type = flower->FindIngredient(&m_cell);
    return std::string(type ? type->GetName() : "none");
  };
  EXPECT_EQ(found(crimson), "visg_herb_red");
  EXPECT_EQ(found(nullptr), "visg_herb");
  // A blue cell must find nothing: the uncoloured visg_herb is no substitute for a colour that has
  // no type of its own.
  EXPECT_EQ(found(blue), "none");
  // The second frame is 0. Name and palette would fit visg_herb, yet a flower without that frame
  // has nothing to pick.
  CFlowerObject* single = static_cast<CFlowerObject*>(Add(13, {0x0101, 0}));
  single->m_itemGraphicsName = DuplicateText("visg_herbg");
  m_cell.m_layer3Palette = nullptr;
  EXPECT_EQ(single->FindIngredient(&m_cell), nullptr);
  // This flower has no graphics name, so there is nothing to compare the item types with.
  CFlowerObject* bare = static_cast<CFlowerObject*>(Add(13));
  EXPECT_EQ(bare->FindIngredient(&m_cell), nullptr);

  // Picking it.
  CPlacedObject inst;
  // The palette was set to null above, so it is put back to make the pick yield visg_herb_red.
  m_cell.m_layer3Palette = crimson;
  Fire(flower, kMapEventUse, &inst);
  // The used bit on the instance marks the flower as picked; it is what makes the second use below
  // do nothing.
  EXPECT_EQ(inst.m_flags, 0x03);
  EXPECT_EQ(m_changed, 1);
  EXPECT_EQ(m_player.calls, (std::vector<std::string>{"ReceiveItemsByName(visg_herb_red,1,0)",
                                                      "DescribeItems(visg_herb_red,1)"}));
  EXPECT_EQ(m_scene.sounds.played, (std::vector<Played>{{"bsnd_tearflower", 10}}));
  ASSERT_EQ(m_view.messages.size(), 1u);
  EXPECT_EQ(m_view.messages[0].text, "You have found 1 visg_herb_red.");
  // Once picked, or without a matching ingredient, nothing.
  Fire(flower, kMapEventUse, &inst);
  // A fresh instance, so that the missing blue ingredient is the reason for the refusal and not an
  // earlier pick. Its flags must stay at 0x01, as an unsuccessful search may not use up the
  // flower.
  CPlacedObject other;
  m_cell.m_layer3Palette = blue;
  Fire(flower, kMapEventUse, &other);
  EXPECT_EQ(other.m_flags, 0x01);
  EXPECT_EQ(m_changed, 7);
  EXPECT_EQ(m_view.messages.size(), 1u);
  EXPECT_EQ(m_player.calls.size(), 2u);
}

// The view receives the very map, instance and cell given to the event, compared by address.
// Opening reports a change at once, whatever is done with the contents, while a hit does neither.
TEST_F(MapObjectEvents, ContainersAndShelvesOpenTheirContainer) {
  for (int32_t kind : {14, 17}) {
    CMapObject* object = Add(kind);
    CPlacedObject inst;
    m_view.openings.clear();
    Fire(object, kMapEventUse, &inst);
    ASSERT_EQ(m_view.openings.size(), 1u) << kind;
    EXPECT_EQ(m_view.openings[0].map, &m_map);
    EXPECT_EQ(m_view.openings[0].object, &inst);
    EXPECT_EQ(m_view.openings[0].cell, &m_cell);
    EXPECT_EQ(m_changed, 1) << kind;
    Fire(object, kMapEventHit, &inst);
    EXPECT_EQ(m_changed, 7) << kind;
    EXPECT_EQ(m_view.openings.size(), 1u) << kind;
  }
}

// With bit 0x02 set a switch is off. Using one in 0x03 gives 0x01 and the "on" sound, and using
// one in 0x01 gives 0x03 and the "off" sound.
TEST_F(MapObjectEvents, SwitchesToggleWithTheirSounds) {
  struct Case {
    int32_t kind;
    uint8_t flags;
    uint8_t wantFlags;
    const char* sound;
  };
  const Case cases[] = {
      {16, 0x03, 0x01, "bsnd_switchlargeon"},
      {16, 0x01, 0x03, "bsnd_switchlargeoff"},
      {28, 0x03, 0x01, "bsnd_switchsecreton"},
      {28, 0x01, 0x03, "bsnd_switchsecretoff"},
  };
  for (const Case& c : cases) {
    CMapObject* object = Add(c.kind);
    CPlacedObject inst;
    inst.m_flags = c.flags;
    m_scene.sounds.played.clear();
    Fire(object, kMapEventUse, &inst);
    EXPECT_EQ(inst.m_flags, c.wantFlags) << c.sound;
    EXPECT_EQ(m_changed, 1) << c.sound;
    EXPECT_EQ(m_scene.sounds.played, (std::vector<Played>{{c.sound, 10}})) << c.sound;
    // A hit must not toggle it back, so the flags are compared with the same value again.
    Fire(object, kMapEventHit, &inst);
    EXPECT_EQ(inst.m_flags, c.wantFlags) << c.sound;
  }
}

// Only stepping on turns a floor switch on; stepping off turns it off unless 10.00 or
// more lies on it.
TEST_F(MapObjectEvents, AFloorSwitchStaysOnUnderEnoughWeight) {
  // Weights are in hundredths: 999 is 9.99 and releases the switch, while 1000 is 10.00 and holds
  // it down. Both step events report a change even if the switch stays as it was, but the sound is
  // played only when it flips. An item change alone does nothing, even with 5000 on it.
  struct Case {
    uint32_t event;
    uint8_t flags;
    int32_t weight;
    uint8_t wantFlags;
    std::vector<Played> sounds;
    int32_t changed;
  };
  const Case cases[] = {
      {kMapEventStepOn, 0x03, 0, 0x01, {{"bsnd_switchflooron", 10}}, 1},
      {kMapEventStepOn, 0x01, 0, 0x01, {}, 1},
      {kMapEventStepOff, 0x01, 999, 0x03, {{"bsnd_switchflooroff", 10}}, 1},
      {kMapEventStepOff, 0x01, 1000, 0x01, {}, 1},
      {kMapEventItemChange, 0x03, 5000, 0x03, {}, 7},
  };
  // One definition serves all the cases, since the on or off state lives in the instance, which is
  // new in each round.
  CMapObject* floorSwitch = Add(31);
  for (const Case& c : cases) {
    CPlacedObject inst;
    inst.m_flags = c.flags;
    m_view.containerWeight = c.weight;
    m_scene.sounds.played.clear();
    Fire(floorSwitch, c.event, &inst);
    EXPECT_EQ(inst.m_flags, c.wantFlags) << c.event << " " << c.weight;
    EXPECT_EQ(m_scene.sounds.played, c.sounds) << c.event << " " << c.weight;
    EXPECT_EQ(m_changed, c.changed) << c.event << " " << c.weight;
  }
}

TEST_F(MapObjectEvents, AWebHitTwiceStaysCut) {
  CMapObject* web = Add(35);
  CPlacedObject inst;
  // The second hit tells setting the bit from toggling it: a toggle would bring the flags back to
  // 0x01. It reports a change again although nothing differs.
  for (int32_t i = 0; i < 2; ++i) {
    Fire(web, kMapEventHit, &inst);
    EXPECT_EQ(inst.m_flags, 0x03);
    EXPECT_EQ(m_changed, 1);
  }
  // The used bit that the hit set is also what opens the way.
  EXPECT_FALSE(web->IsBlocking(&inst));
  Fire(web, kMapEventUse, &inst);
  EXPECT_EQ(m_changed, 7);
}

// The trap's strength is the second hex digit of the state, worth ten points each: 0x0305 gives
// 30, from which the armour class is taken. Springing it sets 0x1000 in the state, hence 0x1305,
// and does not report a change.
TEST_F(MapObjectEvents, ASprungTrapHurtsThroughTheArmour) {
  CMapObject* trap = Add(42);
  struct Case {
    int32_t armourClass;
    uint8_t flags;
  };
  // Armour 10 leaves 20 damage with no draw. Armour 40 gives -10 and armour 30 gives exactly 0,
  // and both fall to the random rule. Flags 0x03 mean a disabled trap, which must not even ask for
  // the armour class.
  for (const Case& c : {Case{10, 0x01}, Case{40, 0x01}, Case{30, 0x01}, Case{0, 0x03}}) {
    // Several rounds let the random rule run with different draws. The instance is new each time
    // because the event changes its state.
    for (int32_t round = 0; round < 6; ++round) {
      CPlacedObject inst;
      inst.m_flags = c.flags;
      inst.m_state = 0x0305;  // damage 3
      m_player.calls.clear();
      m_player.answers = {{"GetArmorClass", c.armourClass}};
      m_scene.sounds.played.clear();
      Fire(trap, kMapEventStepOn, &inst);
      EXPECT_EQ(m_changed, 7);
      if (c.flags & 0x02) {
        EXPECT_EQ(inst.m_state, 0x0305);
        EXPECT_TRUE(m_player.calls.empty());
        EXPECT_TRUE(m_scene.sounds.played.empty());
        continue;
      }
      EXPECT_EQ(inst.m_state, 0x1305);
      std::vector<std::string> want = {"GetArmorClass"};
      int32_t damage = 30 - c.armourClass;
      // Predict has to be called with the same ranges and in the same order as the trap draws. The
      // short circuit is part of that: there is no draw when damage is left over, and the second
      // draw comes only if the first exceeds 50. A second draw of 0 means no ChangeHp at all.
      if (damage <= 0 && m_scene.Predict(100) > 50) damage = m_scene.Predict(5);
      if (damage > 0) want.push_back("ChangeHp(" + std::to_string(damage) + ",-1)");
      EXPECT_EQ(m_player.calls, want) << c.armourClass << " " << round;
      EXPECT_EQ(m_scene.sounds.played, (std::vector<Played>{{"bsnd_trap", 10}}));
    }
  }
  // Fails if the trap and the predictions above did not use the random numbers alike, for instance
  // if a disabled trap drew one.
  EXPECT_TRUE(m_scene.InStep());
}

TEST_F(MapObjectEvents, KindsWithoutReactionsIgnoreEveryEvent) {
  // Each kind gets an instance with a target text and the used bit set, so there would be
  // something to travel to, to show or to switch back.
  for (int32_t kind : {1, 4, 5, 6, 10, 18, 24, 26, 27, 29, 32, 37, 38, 39, 41, 43, 2, 30}) {
    CMapObject* object = Add(kind);
    CPlacedObject inst;
    inst.m_firstText = DuplicateText("crypt");
    inst.m_flags = 0x03;
    // Walks through single event bits, from 1 to 0x200. The instance is shared by these calls, so
    // a flag changed by one of them would still show in the check after the loop.
    for (uint32_t events = 1; events <= 0x200; events <<= 1) {
      EXPECT_EQ(Fire(object, events, &inst), 0) << kind << " " << events;
      EXPECT_EQ(m_changed, 7) << kind << " " << events;
    }
    EXPECT_EQ(inst.m_flags, 0x03) << kind;
  }
  EXPECT_TRUE(m_view.travels.empty());
  EXPECT_TRUE(m_view.messages.empty());
  EXPECT_TRUE(m_scene.sounds.played.empty());
}

TEST_F(MapObjectEvents, WhatBlocksTheWay) {
  // Instances: none, visible, hidden, visible and used, hidden and used.
  const int32_t instances[] = {-1, 0x01, 0x00, 0x03, 0x02};
  struct Case {
    int32_t kind;
    uint16_t objectFlags;  // replacing the kind's
    bool blocks[5];
  };
  // Kinds 1 and 33 block even when hidden; 5, 19 and 32 block while visible. Kinds 7, 8, 26, 38
  // and 41 also need kMapObjectBlocking, as the rows for 7 and 41 with no flags show. 35 and 37
  // stop blocking once used. 9, 42 and the plain base object leave the way open even with the
  // flag. A missing instance counts as visible and unused.
  const Case cases[] = {
      {1, 0, {true, true, true, true, true}},
      {33, 0, {true, true, true, true, true}},
      {5, 0, {true, true, false, true, false}},
      {19, 0, {true, true, false, true, false}},
      {32, 0, {true, true, false, true, false}},
      {7, kMapObjectBlocking, {true, true, false, true, false}},
      {7, 0, {false, false, false, false, false}},
      {8, kMapObjectBlocking, {true, true, false, true, false}},
      {26, kMapObjectBlocking, {true, true, false, true, false}},
      {38, kMapObjectBlocking, {true, true, false, true, false}},
      {41, kMapObjectBlocking, {true, true, false, true, false}},
      {41, 0, {false, false, false, false, false}},
      {35, 0, {true, true, false, false, false}},
      {37, 0, {true, true, false, false, false}},
      {9, kMapObjectBlocking, {false, false, false, false, false}},
      {42, kMapObjectBlocking, {false, false, false, false, false}},
      {0, kMapObjectBlocking, {false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    // Kind 0 stands for a plain CMapObject, which tests the base behaviour. It is not given to the
    // scene, so the loop deletes it itself.
    CMapObject* object = c.kind ? Add(c.kind) : new CMapObject;
    object->m_objectFlags = c.objectFlags;
    for (int32_t i = 0; i < 5; ++i) {
      CPlacedObject inst;
      // For -1 the flags become 0xFF, but that value is not used, since the call below then passes
      // nullptr.
      inst.m_flags = static_cast<uint8_t>(instances[i]);
      EXPECT_EQ(object->IsBlocking(instances[i] < 0 ? nullptr : &inst), c.blocks[i]) << c.kind << " " << i;
    }
    if (!c.kind) delete object;
  }
}

// A null expectation means silence. Apart from the used bit and the frame counts, what matters is
// night-only by day outdoors, and the kinds differ in how they decide that they are outdoors.
TEST_F(MapObjectEvents, AmbientSoundsFollowTheStateTheTimeAndThePlace) {
  CMap small;
  small.m_flags = CMap::kFlagSmall;
  // Serves as the layer-4 object of the block cases; its frame count is set anew whenever a case
  // puts it into the cell.
  CMapObject* overlay = Add(30);
  // Lies under the groups of kind 27 and has a sound of its own, so a group that answers
  // "visg_anim" is known to have passed on the sound from below.
  CMapObject* anim = Add(41);
  anim->m_sound = DuplicateText("visg_anim");
  CMapObject* torch = Add(30);
  // By day in the open: outdoors by the view (surface) or by the map (small).
  enum Place { kBelow, kSurface, kSmallMap };
  struct Case {
    const char* what;
    int32_t kind;
    bool nightOnly;
    bool used;
    Place place;
    bool night;
    int32_t layer4CountA;  // -1 no layer-4 object
    uint8_t countA;
    bool upper;
    const char* sound;  // of the definition ("visg_s"), or another
  };
  // By day, a night-only block is silent on the surface but heard on a small map, so it goes by
  // the view and not by the map. A wall floor decoration does the reverse on its lower side, and
  // on its upper side it goes by the view again. Stairs are silent by day on the surface even
  // without the night-only flag.
  const Case cases[] = {
      {"block", 7, false, false, kBelow, false, 2, 0, false, "visg_s"},
      {"block used", 7, false, true, kBelow, false, 2, 0, false, nullptr},
      {"block without overlay", 7, false, false, kBelow, false, -1, 0, false, nullptr},
      {"block, overlay without frames", 8, false, false, kBelow, false, 0, 0, false, nullptr},
      {"block night-only by day on the surface", 7, true, false, kSurface, false, 2, 0, false, nullptr},
      {"block night-only at night", 7, true, false, kSurface, true, 2, 0, false, "visg_s"},
      {"block night-only by day on a small map", 7, true, false, kSmallMap, false, 2, 0, false, "visg_s"},
      {"block anim", 41, false, false, kBelow, false, -1, 0, false, "visg_s"},
      {"block anim night-only by day", 41, true, false, kSurface, false, -1, 0, false, nullptr},
      {"block anim used", 41, false, true, kBelow, false, -1, 0, false, nullptr},
      {"wall decoration", 9, true, false, kSmallMap, false, -1, 0, false, "visg_s"},
      {"wall decoration upper", 9, true, false, kSurface, false, -1, 0, true, nullptr},
      {"wall decoration used", 9, false, true, kBelow, false, -1, 0, true, nullptr},
      {"wall floor decoration", 40, true, false, kSurface, false, -1, 0, false, "visg_s"},
      {"wall floor decoration on a small map", 40, true, false, kSmallMap, false, -1, 0, false, nullptr},
      {"wall floor decoration upper", 40, true, false, kSmallMap, false, -1, 0, true, "visg_s"},
      {"wall floor decoration upper on the surface", 40, true, false, kSurface, false, -1, 0, true, nullptr},
      {"texture decor", 4, false, false, kBelow, false, -1, 2, false, "visg_s"},
      {"texture decor of one frame", 4, false, false, kBelow, false, -1, 1, false, nullptr},
      {"texture decor used", 4, false, true, kBelow, false, -1, 2, false, nullptr},
      {"teleport", 25, false, false, kBelow, false, -1, 1, false, "visg_s"},
      {"teleport without frames", 25, false, false, kBelow, false, -1, 0, false, nullptr},
      {"teleport disabled", 25, false, true, kBelow, false, -1, 1, false, nullptr},
      {"wall of force", 37, false, false, kSurface, false, -1, 0, false, "visg_s"},
      {"wall of force switched off", 37, false, true, kBelow, false, -1, 0, false, nullptr},
      {"stair below", 33, false, false, kBelow, false, -1, 0, false, "bsnd_fire"},
      {"stair by day on the surface", 33, false, false, kSurface, false, -1, 0, false, nullptr},
      {"stair at night", 33, false, false, kSurface, true, -1, 0, false, "bsnd_fire"},
      {"group of block anims", 27, false, false, kBelow, false, -1, 0, false, "visg_anim"},
      {"group used", 27, false, true, kBelow, false, -1, 0, false, nullptr},
      {"lever", 16, false, false, kBelow, false, -1, 0, false, nullptr},
      {"lever upper", 16, false, false, kBelow, false, -1, 0, true, nullptr},
  };
  for (const Case& c : cases) {
    CMapObject* object = Add(c.kind);
    object->m_sound = DuplicateText("visg_s");
    // The stair finds its torch by name through m_animationName and answers with the fire sound
    // instead of its own "visg_s".
    if (c.kind == 33) object->m_animationName = DuplicateText(torch->GetName());
    if (c.nightOnly) object->m_objectFlags |= kMapObjectNightOnly;
    object->m_frameCountA = c.countA;
    // Clears the layer-4 object of the case before, which would otherwise give a sound to a block
    // that is meant to have no overlay.
    m_cell = CMapCell{};
    // A group takes its sound from the layer-3 object of the cell, so that place holds the anim
    // instead of the group itself.
    m_cell.m_layer3Object = c.kind == 27 ? anim : object;
    if (c.layer4CountA >= 0) {
      overlay->m_frameCountA = static_cast<uint8_t>(c.layer4CountA);
      m_cell.m_layer4Object = overlay;
    }
    m_view.surface = c.place == kSurface;
    m_view.currentMap = c.place == kSmallMap ? &small : nullptr;
    m_view.night = c.night;
    CPlacedObject inst;
    inst.m_flags = c.used ? 0x03 : 0x01;
    CMapCellExtra upper;
    const char* sound = c.upper ? object->GetUpperAmbientSound(&inst, &upper) : object->GetAmbientSound(&inst, &m_cell);
    EXPECT_STREQ(sound, c.sound) << c.what;
  }
  // A group over anything but a block anim is silent.
  CMapObject* group = Add(27);
  // This object has a sound, so the silence comes from its kind and not from a missing name.
  m_cell.m_layer3Object = Add(7);
  m_cell.m_layer3Object->m_sound = DuplicateText("visg_s");
  EXPECT_EQ(group->GetAmbientSound(nullptr, &m_cell), nullptr);
  // The small map ends with this function while the view lives on in the fixture, so no pointer to
  // it may remain.
  m_view.currentMap = nullptr;
}

TEST_F(MapObjectEvents, NewInstancesStartWithTheirKindsState) {
  struct Case {
    int32_t kind;
    uint16_t wantState;
    uint8_t wantFlags;
    uint8_t wantInitialFlags;
  };
  // Kinds 7, 8, 9 and 40 merge the definition's defaults into the state: 0x0100 with 0x05 gives
  // 0x0105. The switches 16, 28 and 31 keep their state but start off, with 0x03 in both the
  // current and the initial flags. The last three kinds take neither.
  const Case cases[] = {
      {7, 0x0105, 0x01, 0x01}, {8, 0x0105, 0x01, 0x01}, {9, 0x0105, 0x01, 0x01},  {40, 0x0105, 0x01, 0x01},
      {16, 0x0100, 0x03, 0x03}, {28, 0x0100, 0x03, 0x03}, {31, 0x0100, 0x03, 0x03}, {33, 0x0100, 0x01, 0x01},
      {20, 0x0100, 0x01, 0x01}, {13, 0x0100, 0x01, 0x01},
  };
  for (const Case& c : cases) {
    CMapObject* object = Add(c.kind);
    object->m_instanceDefaults = 0x05;
    CPlacedObject inst;
    // A high byte that is already set shows whether the defaults are added to the state or replace
    // it.
    inst.m_state = 0x0100;
    inst.m_initialFlags = 0x01;
    object->InitInstance(&inst);
    EXPECT_EQ(inst.m_state, c.wantState) << c.kind;
    EXPECT_EQ(inst.m_flags, c.wantFlags) << c.kind;
    EXPECT_EQ(inst.m_initialFlags, c.wantInitialFlags) << c.kind;
    // A null instance has to be accepted without effect.
    object->InitInstance(nullptr);
  }
}

}  // namespace
