/*
 * Drives the shop screen against a fake game and checks what a trade leaves behind: gold, pack,
 * container, selection, messages, sounds and pixels. The fixture opens the shop from a recording
 * talk screen, then sends command ids straight to the shop or goes through the host's taps, keys
 * and ticks. Buy and Sell have two uses: while the other side's list is showing they just switch
 * lists, otherwise they trade the selected entry. Selling therefore takes two Sell commands after
 * opening. Time stands still until a test advances the host's clock, and a tick then lets timed
 * messages end.
 */
#include "ui/screens/ShopScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Text.h"
#include "game/Game.h"
#include "game/Inventory.h"
#include "game/PlacedObject.h"
#include "game/StateWatch.h"
#include "media/Picture.h"
#include "support/DialogWorld.h"
#include "support/FakeGameView.h"
#include "support/PlayerKit.h"
#include "support/ScreenHost.h"
#include "support/ShopKit.h"
#include "support/gtest/ScreenHostPng.h"

namespace {

// Layout 42 on a 480 x 320 screen. The grid holds profile 4's 5 x 4 cells of 50 x 66
// with 4-pixel separators (the second frame set) and its frame.
const std::vector<CHostLayout> kLayouts = {{CShopScreen::kLayout,
                                            480,
                                            320,
                                            {{19, 0, 0, 480, 320},
                                             {293, 0, 0, 480, 28},
                                             {305, 0, 28, 288, 292},
                                             {564, 288, 28, 192, 292},
                                             {292, 8, 2, 26, 26},
                                             {288, 9, 3, 24, 24},
                                             {289, 40, 4, 200, 20},
                                             {274, 10, 30, 274, 284},
                                             {322, 290, 30, 180, 150},
                                             {331, 450, 185, 20, 12},
                                             {332, 450, 200, 20, 12},
                                             {320, 290, 185, 16, 12},
                                             {319, 310, 185, 16, 12},
                                             {531, 290, 290, 30, 16},
                                             {529, 330, 290, 30, 16},
                                             {530, 370, 290, 30, 16},
                                             {532, 0, 220, 40, 22},
                                             {533, 0, 250, 40, 22},
                                             {294, 290, 260, 180, 24},
                                             {22, 292, 262, 176, 20}},
                                            {}}};

// Sent through the host's Key, this leaves the shop with 99, and the host itself then makes the
// screen below current.
constexpr int32_t kEscape = 3007;

// Takes the text by value because the encoding rewrites the buffer in place. The purchase, sale
// and gold lines are compared in this encoded form, while the question about the limit is compared
// with plain digits.
std::string Glyphs(std::string text) {
  EncodeDigitGlyphs(text.data());
  return text;
}

// The shop opened the way the conversation opens it: the talk screen waits on the stack
// and hands on (0, shopkeeper, object id, map).
class ShopScreenTest : public ::testing::Test {
 protected:
  // The talk screen has to be current before the shop opens, because leaving returns to it.
  // Attributes and skills are zeroed so that prices carry no trading bonus unless a test sets the
  // skill.
  ShopScreenTest() {
    m_host->m_gameView = &m_view;
    m_host.FillPictures();
    m_host.SetScreen(2, &m_talk);
    m_host.SetScreen(CShopScreen::kCode, &m_shop);
    m_host.Switch(2);
    for (uint16_t& value : m_host->m_player.m_attributes) value = 0;
    for (uint16_t& value : m_host->m_player.m_skills) value = 0;
  }
  // The inspector pointer is a global that outlives the fixture, so it is cleared to keep one
  // test's inspector from reaching the next.
  ~ShopScreenTest() override { g_openInspector = nullptr; }

  // The shop takes its opening values from the talk screen during the switch, so they must be set
  // first. Keeping the talk screen on the stack gives the later 99 a screen to return to.
  int32_t Open(int32_t objectId = CShopKit::kObjectId, bool withMap = true) {
    m_talk.m_openValue1 = 0;
    m_talk.m_openObject1 = &m_kit.shopkeeper;
    m_talk.m_openValue2 = objectId;
    m_talk.m_openObject2 = withMap ? &m_kit.map : nullptr;
    m_talk.SetKeepOnStack(1);
    return m_host.Switch(CShopScreen::kCode);
  }
  // Opened, then goods put into the container and listed.
  void OpenWithGoods(const std::vector<std::pair<CItemType*, uint16_t>>& goods) {
    // Opening comes first because it makes the container and restocks it, which would throw out
    // goods added earlier. The grid was filled during that opening, so it has to be refilled once
    // the goods are in.
    Open();
    for (const auto& [type, value] : goods) m_kit.Stock(type, value);
    m_shop.Refill();
  }
  int32_t Command(int32_t id) { return m_shop.OnCommand(id); }
  // Back to the conversation, the pack emptied for the next case.
  void LeaveAndEmptyThePack() {
    // The command goes directly to the shop, so the 99 comes back to the test and no screen has
    // changed until the Switch below. Equipment slots are not touched here: a test that wears
    // items from the pack clears the slots before calling this.
    EXPECT_EQ(Command(CShopScreen::kLeave), 99);
    m_host.Switch(99);
    m_host->m_player.m_inventory.Clear();
  }
  // Gives one price for each grid entry in the grid's sorted order, so a stack yields a single
  // figure.
  std::vector<uint32_t> Prices() const {
    std::vector<uint32_t> prices;
    for (int32_t i = 0; i < m_shop.m_grid.GetCount(); ++i) prices.push_back(m_shop.m_grid.GetEntry(i)->price);
    return prices;
  }
  const CItemGridEntry* Selected() const { return m_shop.m_grid.m_selectedEntry; }
  // Joins the pages without a separator, so a message can be compared whole however the box split
  // it.
  std::string Body() const {
    const CDescriptionBox& box = m_shop.m_description;
    std::string text;
    for (int32_t i = 0; i < box.m_pages.GetCount(); ++i) text += box.m_pages.GetAt(i);
    // Line breaks of the wrapping read as spaces.
    for (char& c : text) c = c == '\r' ? ' ' : c;
    return text;
  }
  std::string Title() const { return m_shop.m_description.m_title.GetText(); }
  // The Yes and No buttons are in the control list while a question is open and gone afterwards,
  // so the list tells whether they are on offer.
  bool Listed(const CControl& control) const { return m_shop.m_controls.IndexOf(&control) >= 0; }
  int32_t PackCount(const CItemType* type) { return m_host->m_player.m_inventory.CountItem(type); }
  // The grid command after the selection makes the screen describe the new entry, so Body() can be
  // read straight away.
  void SelectEntry(int32_t index) {
    m_shop.m_grid.Select(index);
    Command(CShopScreen::kGrid);
  }

  // Declared first because m_png, m_talk and m_kit take it in their constructors, and C++ builds
  // members in declaration order.
  CScreenHost m_host{kLayouts};
  CPngOnFailure m_png{m_host};
  CFakeGameView m_view;
  CRecordingScreen m_talk{&m_host, "talk"};
  CShopScreen m_shop;
  CShopKit m_kit{m_host.Game()};
};

// The expected figures fit a 5 percent share that is rounded down before it is applied. Goods get
// cheaper: 150 - 7 = 143 and 75 - 3 = 72. Offers rise: 50 + 2 = 52 and 25 + 1 = 26. A quiver of 6
// is worth half of one of 12 on both sides.
TEST_F(ShopScreenTest, PricesOfGoodsAndOffersBeforeAndWithTheTradingBonus) {
  // Skill 15 at 35 gives the player a bonus of (1 + 2 x 35) / 14 = 5 percent.
  struct Case {
    uint16_t mercantile;
    std::vector<uint32_t> goods;   // sword, quiver of 12, quiver of 6, book, spellbook
    std::vector<uint32_t> offers;  // the same, carried by the player
  };
  const Case cases[] = {
      {0, {150, 150, 75, 150, 150}, {50, 50, 25, 25, 25}},
      {35, {143, 143, 72, 143, 143}, {52, 52, 26, 26, 26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mercantile);
    m_host->m_player.m_skills[CShopScreen::kMercantileSkill] = c.mercantile;
    m_kit.Carry(m_kit.sword, 100);
    m_kit.Carry(m_kit.quiver, 12);
    m_kit.Carry(m_kit.quiver, 6);
    m_kit.Carry(m_kit.book, 100);
    m_kit.Carry(m_kit.spellbook, 100);
    m_kit.Carry(m_kit.rock, 100);  // a class the shopkeeper does not buy
    OpenWithGoods({{m_kit.sword, 100}, {m_kit.quiver, 12}, {m_kit.quiver, 6}, {m_kit.book, 100},
                   {m_kit.spellbook, 100}});
    // The grid sorts by subtype: sword (1), quivers (11), then book and spellbook.
    EXPECT_EQ(Prices(), c.goods);
    // The goods are showing, so this switches to the pack and sells nothing; the offers can be
    // read with the pack still whole.
    Command(CShopScreen::kSell);
    EXPECT_FALSE(m_shop.m_showingGoods);
    EXPECT_EQ(Prices(), c.offers);
    // The rock is absent from the five offers but still in the pack: filtering the list takes
    // nothing from the player.
    EXPECT_EQ(PackCount(m_kit.rock), 1);
    LeaveAndEmptyThePack();
  }
}

// The sword costs 150, so the cases are one gold short, exactly enough and well above. A refused
// purchase must leave gold, pack and container as they were and send the inspector nothing.
TEST_F(ShopScreenTest, BuyingPaysThePriceGivesTheItemAndTellsTheInspector) {
  struct Case {
    uint32_t gold;
    bool bought;
  };
  for (const Case c : {Case{149, false}, Case{150, true}, Case{400, true}}) {
    SCOPED_TRACE(c.gold);
    m_host->m_player.m_gold = c.gold;
    m_host.ClearEvents();
    OpenWithGoods({{m_kit.sword, 100}});
    // Skill uses are not reset between the cases and a purchase adds one, so the count is read
    // right before buying and compared with itself plus one.
    const uint16_t uses = m_host->m_player.m_skillUses[CShopScreen::kMercantileSkill];
    std::vector<std::string> updates = UpdatesDuring([&] { Command(CShopScreen::kBuy); });
    if (c.bought) {
      EXPECT_EQ(m_host->m_player.m_gold, c.gold - 150);
      EXPECT_EQ(PackCount(m_kit.sword), 1);
      EXPECT_EQ(m_kit.Container()->GetCount(), 0);
      EXPECT_EQ(m_shop.m_grid.GetCount(), 0);
      EXPECT_EQ(Body(), Glyphs("You have purchased an item of sword for 150 gold."));
      EXPECT_EQ(m_host->m_player.m_skillUses[CShopScreen::kMercantileSkill], uses + 1);
      EXPECT_EQ(m_host.Sounds().back(), "bsnd_pickup");
      // The order is part of the check: the list refresh falls between two gold updates.
      EXPECT_EQ(updates, (std::vector<std::string>{"UpdateGold", "RefreshList", "UpdateGold"}));
    } else {
      EXPECT_EQ(m_host->m_player.m_gold, c.gold);
      EXPECT_EQ(PackCount(m_kit.sword), 0);
      EXPECT_EQ(m_kit.Container()->GetCount(), 1);
      EXPECT_EQ(Body(), "You don't have enough gold.");
      EXPECT_TRUE(updates.empty());
    }
    EXPECT_TRUE(m_shop.m_messagePending);
    LeaveAndEmptyThePack();
  }
}

// The sword would bring 50, above the shopkeeper's limit of 30, so the second Sell asks instead of
// trading. Yes takes the gold from 5 to 35. No, a grid command and a Buy all count as a refusal
// and leave it at 5.
TEST_F(ShopScreenTest, SellingAboveTheLimitAsksAndOnlyYesSellsAtTheLimit) {
  m_kit.shopkeeper.m_valueH = 30;
  struct Case {
    int32_t answer;
    bool sold;
  };
  for (const Case c : {Case{CShopScreen::kYes, true}, Case{CShopScreen::kNo, false},
                       Case{CShopScreen::kGrid, false}, Case{CShopScreen::kBuy, false}}) {
    SCOPED_TRACE(c.answer);
    m_host->m_player.m_gold = 5;
    m_kit.Carry(m_kit.sword, 100);
    Open();
    Command(CShopScreen::kSell);
    Command(CShopScreen::kSell);
    EXPECT_EQ(Body(), "I can't pay you more than 30. Do we have a deal?");
    EXPECT_TRUE(m_shop.m_awaitingAnswer);
    EXPECT_TRUE(Listed(m_shop.m_yes));
    EXPECT_TRUE(Listed(m_shop.m_no));
    EXPECT_EQ(m_host->m_player.m_gold, 5u);
    // The question outlasts the time of the "Player items" message before it.
    m_host.Advance(CShopScreen::kSwitchMessageMs + 1);
    m_host.Tick();
    EXPECT_EQ(Body(), "I can't pay you more than 30. Do we have a deal?");
    if (c.answer == CShopScreen::kYes) {
      // The Yes button centred on the description box, at its own layout height.
      EXPECT_EQ(m_shop.m_yes.m_x, 290 + (180 - m_shop.m_yes.m_w) / 2);
      // 220 is the y of layout item 532. The 290 and 180 in the check before it are the x and
      // width of item 322, the description box.
      EXPECT_EQ(m_shop.m_yes.m_y, 220);
      // Yes goes through a real tap, so the button's position is tested along with its effect; the
      // refusals are sent as bare commands.
      m_host.Tap(m_shop.m_yes.m_x + 2, m_shop.m_yes.m_y + 2);
    } else {
      Command(c.answer);
    }
    EXPECT_FALSE(m_shop.m_awaitingAnswer);
    EXPECT_FALSE(Listed(m_shop.m_yes));
    EXPECT_FALSE(Listed(m_shop.m_no));
    EXPECT_EQ(m_host->m_player.m_gold, c.sold ? 35u : 5u);
    EXPECT_EQ(PackCount(m_kit.sword), c.sold ? 0 : 1);
    if (c.sold) {
      EXPECT_EQ(Body(), Glyphs("You have sold an item of sword for 30 gold."));
      EXPECT_EQ(m_kit.Container()->CountItem(m_kit.sword), 1);
      EXPECT_EQ(m_host.Sounds().back(), "bsnd_drop");
    }
    LeaveAndEmptyThePack();
  }
}

// Two separate refusals: a limit of 0 turns down even an ordinary sword, while the relic is turned
// down although the limit of 1000 is high. Neither may open the question that an offer above the
// limit brings.
TEST_F(ShopScreenTest, RefusedSalesChangeNothing) {
  struct Case {
    uint32_t limit;
    // Points to a member of the kit; m_kit.*c.type turns it into the item type inside the loop.
    CItemType* CShopKit::*type;
    const char* message;
  };
  const Case cases[] = {
      {0, &CShopKit::sword, "Borin doesn't purchase anything."},
      {1000, &CShopKit::relic, "You can't sell this item."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    m_kit.shopkeeper.m_valueH = c.limit;
    m_host->m_player.m_gold = 7;
    CItemType* type = m_kit.*c.type;
    m_kit.Carry(type, 100);
    Open();
    Command(CShopScreen::kSell);
    // The relic is listed although it can't be sold, so the refusal comes from the sale and not
    // from the list's filter.
    ASSERT_EQ(m_shop.m_grid.GetCount(), 1);
    Command(CShopScreen::kSell);
    EXPECT_EQ(Body(), c.message);
    EXPECT_FALSE(m_shop.m_awaitingAnswer);
    EXPECT_EQ(m_host->m_player.m_gold, 7u);
    EXPECT_EQ(PackCount(type), 1);
    EXPECT_EQ(m_kit.Container()->GetCount(), 0);
    LeaveAndEmptyThePack();
  }
}

// Slots 5 and 6 read as wielded, slots 1 and 3 as equipped. m_alt1 is set for the sword with an
// effect of its own but not for the book with one, and m_alt2 is set for the relic, which can't be
// sold.
TEST_F(ShopScreenTest, DescribingMarksWornItemsAndHighlightsMagicAndUnsellableOnes) {
  CItemType* shield = m_kit.AddType("shop_shield", kItemHeavyArmour, 1, 100, 0x7777);
  CItemType* helm = m_kit.AddType("shop_helm", kItemHeavyArmour, 4, 100, 0x7778);
  struct Case {
    // One of kitType and type is set in each case: kit items are named by member pointer, the
    // shield and helm added above by plain pointer.
    CItemType* CShopKit::*kitType;
    CItemType* type;
    int32_t slot;  // 0: not worn
    bool ownEffect;
    // Expected beginning of the description. An empty string matches any text, so the book's case
    // rests on the two flags alone.
    const char* start;
    bool alt1;
    bool alt2;
  };
  const Case cases[] = {
      {&CShopKit::sword, nullptr, 5, false, "(wielded) ", false, false},
      {nullptr, shield, 6, false, "(wielded) ", false, false},
      {nullptr, helm, 1, false, "(equipped) ", false, false},
      {&CShopKit::relic, nullptr, 3, false, "(equipped) ", false, true},
      {&CShopKit::sword, nullptr, 0, true, "Heavy weapon", true, false},
      {&CShopKit::book, nullptr, 0, true, "", false, false},
  };
  CDialogWorld effects(m_host.Game());
  for (const Case& c : cases) {
    CItemType* type = c.kitType ? m_kit.*c.kitType : c.type;
    SCOPED_TRACE(type->GetName());
    CItemInstance* item = m_kit.Carry(type, 100);
    if (c.slot) m_host->m_player.m_equipment[c.slot] = item;
    if (c.ownEffect) effects.AddOwnEffect(item, 1, 5);
    Open();
    Command(CShopScreen::kSell);
    // Switching to the pack leaves the "Player items" message in the box; the grid command
    // replaces it with the description of the selected item.
    Command(CShopScreen::kGrid);
    ASSERT_EQ(Selected()->item, item);
    // With position 0, rfind tries a match at the start of the text and nowhere else, so this is a
    // prefix test.
    EXPECT_EQ(Body().rfind(c.start, 0), 0u) << Body();
    EXPECT_EQ(m_shop.m_description.m_alt1 != 0, c.alt1);
    EXPECT_EQ(m_shop.m_description.m_alt2 != 0, c.alt2);
    // Done before the pack is emptied, so that no slot is left pointing at an item the pack no
    // longer holds.
    for (CItemInstance*& slot : m_host->m_player.m_equipment) slot = nullptr;
    LeaveAndEmptyThePack();
  }
}

// When an entry goes, the selection keeps its index if another entry slides into it and steps back
// if it was the last. Buying the book at 1 brings the spellbook to 1; buying that moves the
// selection to the swords at 0. Four purchases at 150 take 600 from the 10000.
TEST_F(ShopScreenTest, BuyingTheLastOfAStackMovesTheSelection) {
  m_host->m_player.m_gold = 10000;
  OpenWithGoods({{m_kit.spellbook, 100}, {m_kit.book, 100}, {m_kit.sword, 100}, {m_kit.sword, 100}});
  // Sword x 2, book, spellbook.
  ASSERT_EQ(m_shop.m_grid.GetCount(), 3);
  EXPECT_EQ(m_shop.m_grid.GetEntry(0)->count, 2);
  SelectEntry(1);
  Command(CShopScreen::kBuy);
  ASSERT_EQ(m_shop.m_grid.GetCount(), 2);
  EXPECT_EQ(m_shop.m_grid.m_selected, 1);
  EXPECT_EQ(Selected()->type, m_kit.spellbook);
  Command(CShopScreen::kBuy);
  EXPECT_EQ(m_shop.m_grid.m_selected, 0);
  EXPECT_EQ(Selected()->type, m_kit.sword);
  // One of the stack: the entry stays, pointing at the sword still in the shop.
  Command(CShopScreen::kBuy);
  ASSERT_EQ(m_shop.m_grid.GetCount(), 1);
  EXPECT_EQ(Selected()->count, 1);
  // The sword bought a moment ago now belongs to the player, so the entry has to point at the one
  // left in the container.
  EXPECT_EQ(Selected()->item, m_kit.Container()->GetAt(0));
  Command(CShopScreen::kBuy);
  EXPECT_EQ(m_shop.m_grid.GetCount(), 0);
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_EQ(PackCount(m_kit.sword), 2);
  EXPECT_EQ(m_host->m_player.m_gold, 10000u - 4 * 150);
}

// Four swords give three entries, because the worn and the damaged one don't join the stack. After
// a sale the stack's entry needs another instance to point at, and searching by type alone could
// pick one of those two. Two sales at 50 make the expected 100 and leave two swords in the pack.
TEST_F(ShopScreenTest, TheNextSaleFromAStackTakesAnEqualInstanceNeverTheWornOne) {
  m_host->m_player.m_gold = 0;
  CItemInstance* worn = m_kit.Carry(m_kit.sword, 100);
  m_host->m_player.m_equipment[5] = worn;
  // The value of 60 against 100 is what keeps this sword out of the stack.
  CItemInstance* damaged = m_kit.Carry(m_kit.sword, 60);
  m_kit.Carry(m_kit.sword, 100);
  m_kit.Carry(m_kit.sword, 100);
  Open();
  Command(CShopScreen::kSell);
  // The worn sword, the damaged one, and the stack of two.
  ASSERT_EQ(m_shop.m_grid.GetCount(), 3);
  SelectEntry(2);
  ASSERT_EQ(Selected()->count, 2);
  EXPECT_TRUE(Body().find("(wielded)") == std::string::npos);
  Command(CShopScreen::kSell);
  // One sword of the stack is left, so the entry stays selected and the next Sell needs no new
  // selection.
  ASSERT_NE(Selected(), nullptr);
  EXPECT_EQ(Selected()->count, 1);
  EXPECT_NE(Selected()->item, worn);
  EXPECT_NE(Selected()->item, damaged);
  Command(CShopScreen::kSell);
  EXPECT_EQ(m_host->m_player.m_gold, 100u);
  EXPECT_EQ(m_host->m_player.m_inventory.GetCount(), 2);
  EXPECT_EQ(m_host->m_player.m_equipment[5], worn);
  EXPECT_GE(m_host->m_player.m_inventory.m_items.IndexOf(damaged), 0);
  // The worn one is described as wielded and sells from its own entry.
  SelectEntry(0);
  EXPECT_EQ(Selected()->item, worn);
  EXPECT_EQ(Body().rfind("(wielded) ", 0), 0u);
}

// Once the mate is gone, the entry's count of 2 is out of date. The sale has to look in the pack
// for an equal sword, find none and drop the entry, not just lower the count to 1.
TEST_F(ShopScreenTest, AStackWhoseMatesWentElsewhereLosesItsEntry) {
  m_kit.Carry(m_kit.sword, 100);
  CItemInstance* mate = m_kit.Carry(m_kit.sword, 100);
  Open();
  Command(CShopScreen::kSell);
  ASSERT_EQ(Selected()->count, 2);
  // Something else took the second sword after the grid was filled.
  m_host->m_player.m_inventory.Remove(mate);
  // Remove takes the sword out of the pack without freeing it, so the test has to.
  delete mate;
  Command(CShopScreen::kSell);
  EXPECT_EQ(m_shop.m_grid.GetCount(), 0);
  EXPECT_EQ(Selected(), nullptr);
  // With nothing selected, a further Sell must do nothing, and the gold stays at the 50 of the one
  // sale.
  Command(CShopScreen::kSell);
  EXPECT_EQ(m_host->m_player.m_gold, 50u);
}

// A message is still there when exactly kSwitchMessageMs have passed and ends one millisecond
// later. The second round starts close to the wrap of the 32-bit tick count, where comparing the
// clock with a stored end time can go wrong, while an unsigned difference of the two times still
// gives the elapsed time.
TEST_F(ShopScreenTest, TimedMessagesEndAfterTheirTimeAlsoAcrossTheClockWrap) {
  // For 500, the unsigned sum 0u - Now() - before gives the distance still to go. From a clock of
  // 1000 it is 4294965796, which brings the clock to 4294966796, 500 below 2^32. For 0 the clock
  // is left where it is.
  for (const uint32_t before : {0u, 500u}) {
    SCOPED_TRACE(before);
    m_kit.Carry(m_kit.sword, 100);
    OpenWithGoods({{m_kit.book, 100}});
    // The tick count stands `before` milliseconds below its wrap.
    if (before) m_host.Advance(0u - m_host.Now() - before);
    Command(CShopScreen::kSell);
    m_host.Tick();
    EXPECT_EQ(Body(), "Player items");
    m_host.Advance(CShopScreen::kSwitchMessageMs);
    m_host.Tick();
    EXPECT_EQ(Body(), "Player items");
    m_host.Advance(1);
    m_host.Tick();
    EXPECT_FALSE(m_shop.m_messagePending);
    // When the message ends, the box describes the selected entry again and its title returns; the
    // "Shop items" message below clears the title once more.
    EXPECT_EQ(Title(), "sword");
    Command(CShopScreen::kBuy);
    EXPECT_EQ(Body(), "Shop items");
    EXPECT_EQ(Title(), "");
    LeaveAndEmptyThePack();
  }
}

// Three ways to end up without a container: an object id of 0, no map, and an id of 99 that finds
// no object. The pack can still be listed, but a sale gets the same answer as from a shopkeeper
// with a limit of 0.
TEST_F(ShopScreenTest, WithoutTheObjectOrTheMapNothingIsTradedAndLeavingWorks) {
  struct Case {
    int32_t objectId;
    bool withMap;
  };
  for (const Case c : {Case{0, true}, Case{CShopKit::kObjectId, false}, Case{99, true}}) {
    SCOPED_TRACE(c.objectId);
    m_host->m_player.m_gold = 500;
    m_kit.Carry(m_kit.sword, 100);
    // Emptied so that the last entry read at the end comes from this round.
    m_host.m_log.clear();
    Open(c.objectId, c.withMap);
    EXPECT_EQ(m_shop.m_shopInventory, nullptr);
    EXPECT_EQ(m_shop.m_grid.GetCount(), 0);
    EXPECT_EQ(Title(), "");
    EXPECT_EQ(Body(), "");
    EXPECT_EQ(m_kit.object->m_containerId, 0);
    Command(CShopScreen::kBuy);
    Command(CShopScreen::kSell);
    ASSERT_EQ(m_shop.m_grid.GetCount(), 1);
    Command(CShopScreen::kSell);
    EXPECT_EQ(Body(), "Borin doesn't purchase anything.");
    EXPECT_EQ(m_host->m_player.m_gold, 500u);
    EXPECT_EQ(PackCount(m_kit.sword), 1);
    // The key goes through the host, which acts on the 99 itself, so no Switch follows as it does
    // after a direct command. The log then shows that the talk screen was resumed, not opened
    // afresh.
    EXPECT_EQ(m_host.Key(kEscape), 99);
    EXPECT_EQ(m_host.Current(), &m_talk);
    EXPECT_EQ(m_host.m_log.back(), "talk.Resume");
    m_host->m_player.m_inventory.Clear();
  }
}

// The first opening makes the container and stores its id on the placed object. The second finds
// it by that id and empties it by restocking, so the pointer taken after the first opening still
// serves at the end.
TEST_F(ShopScreenTest, OpeningMakesTheContainerRestocksItAndStartsWithTheGoods) {
  m_view.serial = 40;
  m_kit.shopkeeper.m_headPicture = DuplicateText("shop_book_pic");
  Open();
  EXPECT_EQ(m_host.Current(), &m_shop);
  EXPECT_EQ(m_view.ambientStops, std::vector<int32_t>{0});
  ASSERT_NE(m_kit.object->m_containerId, 0);
  CInventory* container = m_kit.Container();
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(m_shop.m_shopInventory, container);
  EXPECT_EQ(container->m_serial, 40);
  EXPECT_EQ(m_shop.m_portrait.m_picture, m_host->m_pictureStore.FindPicture("shop_book_pic"));
  EXPECT_STREQ(m_shop.m_name.m_text.GetText(), "Borin");
  EXPECT_EQ(m_shop.m_grid.m_priceFactor, CShopKit::kPriceFactor);
  // Back to the conversation, a sale in its container, and again: restocked (a keeper
  // without stock has an empty shop), and the goods shown first.
  m_kit.Stock(m_kit.sword, 100);
  m_kit.Carry(m_kit.book, 100);
  // Leaves the shop on the pack's list, so the later check proves that opening returns to the
  // goods.
  Command(CShopScreen::kSell);
  EXPECT_EQ(m_host.Key(kEscape), 99);
  const uint8_t id = m_kit.object->m_containerId;
  Open();
  EXPECT_EQ(m_kit.object->m_containerId, id);
  EXPECT_EQ(container->GetCount(), 0);
  EXPECT_TRUE(m_shop.m_showingGoods);
  EXPECT_EQ(m_view.ambientStops, (std::vector<int32_t>{0, 0}));
}

// The grid has 5 x 4 = 20 cells, so 21 goods put a single entry, index 20, on the second page.
// Turning the page moves the selection there too.
TEST_F(ShopScreenTest, PageButtonsFollowTheGridAndTheDescription) {
  std::vector<std::pair<CItemType*, uint16_t>> goods;
  // The values run from 10 to 30, all different, because equal swords would stack into one entry.
  for (int32_t i = 0; i < 21; ++i) goods.push_back({m_kit.sword, static_cast<uint16_t>(10 + i)});
  OpenWithGoods(goods);
  ASSERT_EQ(m_shop.m_grid.GetCount(), 21);
  EXPECT_FALSE(m_shop.m_gridPrevious.IsEnabled());
  EXPECT_TRUE(m_shop.m_gridNext.IsEnabled());
  Command(CShopScreen::kGridNext);
  EXPECT_EQ(m_shop.m_grid.m_selected, 20);
  EXPECT_TRUE(m_shop.m_gridPrevious.IsEnabled());
  EXPECT_FALSE(m_shop.m_gridNext.IsEnabled());
  Command(CShopScreen::kGridPrevious);
  EXPECT_EQ(m_shop.m_grid.m_first, 0);
  // The sword's description takes two pages of the box.
  ASSERT_EQ(m_shop.m_description.GetPageCount(), 2);
  EXPECT_TRUE(m_shop.m_descriptionUp.IsShown());
  EXPECT_TRUE(m_shop.m_descriptionDown.IsShown());
  EXPECT_FALSE(m_shop.m_descriptionUp.IsEnabled());
  EXPECT_TRUE(m_shop.m_descriptionDown.IsEnabled());
  Command(CShopScreen::kDescriptionDown);
  EXPECT_EQ(m_shop.m_description.m_page, 1);
  EXPECT_TRUE(m_shop.m_descriptionUp.IsEnabled());
  EXPECT_FALSE(m_shop.m_descriptionDown.IsEnabled());
  Command(CShopScreen::kDescriptionUp);
  EXPECT_EQ(m_shop.m_description.m_page, 0);
  // A message of one page has none.
  Command(CShopScreen::kSell);
  EXPECT_FALSE(m_shop.m_descriptionUp.IsShown());
  EXPECT_FALSE(m_shop.m_descriptionDown.IsShown());
}

// The sword's weight of 1234 shows as 12.3, that is, in hundredths and cut to one decimal. The
// expected limit of 110.0 belongs to the three attributes set to 10.
TEST_F(ShopScreenTest, GoldLineByProfile) {
  struct Case {
    int32_t profile;
    const char* text;
  };
  const Case cases[] = {
      {4, "Gold: 1234\t     Pack: 12.3/110.0"},
      {7, "Gold:1234\rPack:\r12.3/110.0"},
      {5, "Gold:\r1234\rPack:\r12.3/110.0"},
      {13, "Gold:1234, Pack:12.3/110.0"},
  };
  m_host->m_player.m_gold = 1234;
  for (int32_t a : {1, 2, 3}) m_host->m_player.m_attributes[a] = 10;
  m_kit.sword->m_weight = 1234;
  m_kit.Carry(m_kit.sword, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    // Set before opening, since each case reads the text and flags that the opening produced for
    // its profile.
    m_host.SetProfile(c.profile);
    Open();
    EXPECT_EQ(std::string(m_shop.m_gold.m_text.GetText()), Glyphs(c.text));
    EXPECT_EQ(m_shop.m_gold.m_textFlags, c.profile == 5 ? 0x12u : 0x11u);
    // Leaves without the usual helper, which would empty the pack and lose the weight that the
    // next profile has to show.
    EXPECT_EQ(Command(CShopScreen::kLeave), 99);
    m_host.Switch(99);
  }
}

// Profiles 1 and 12 expect the same geometry as profile 4.
TEST_F(ShopScreenTest, GridGeometryByProfile) {
  struct Case {
    int32_t profile;
    CShopScreen::GridGeometry geometry;
  };
  const Case cases[] = {
      {2, {40, 56, 4, 5}},  {3, {46, 57, 6, 4}},  {4, {50, 66, 5, 4}},  {5, {40, 52, 5, 2}},  {8, {40, 52, 5, 2}},
      {6, {40, 52, 4, 4}},  {7, {40, 52, 5, 3}},  {9, {60, 69, 6, 6}},  {10, {60, 69, 6, 4}}, {11, {60, 69, 6, 3}},
      {14, {64, 69, 8, 6}}, {15, {64, 73, 8, 7}}, {16, {40, 55, 8, 3}}, {1, {50, 66, 5, 4}},  {12, {50, 66, 5, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    const CShopScreen::GridGeometry g = CShopScreen::GridGeometryFor(c.profile);
    // Spread into vectors so that a mismatch prints the four numbers together.
    EXPECT_EQ((std::vector<int32_t>{g.cellW, g.cellH, g.columns, g.rows}),
              (std::vector<int32_t>{c.geometry.cellW, c.geometry.cellH, c.geometry.columns, c.geometry.rows}));
  }
}

// The first tap lands at (93, 64), inside the second cell, which covers x 68 to 118 and y 34 to
// 100. The sword sorts first, so the book is in that cell.
TEST_F(ShopScreenTest, TappingACellAndBuyDrawsTheTrade) {
  m_host->m_player.m_gold = 1000;
  OpenWithGoods({{m_kit.sword, 100}, {m_kit.book, 100}});
  m_shop.Invalidate();
  m_shop.Draw();
  // The second cell: right of the first and its 4-pixel separator.
  m_host.Tap(10 + 4 + 50 + 4 + 25, 30 + 4 + 30);
  EXPECT_EQ(Selected()->type, m_kit.book);
  EXPECT_EQ(Title(), "'book' book");
  // Pixels of 0x2222 are in the cell while the book is on sale and must be gone after the
  // purchase, which shows that the grid was drawn again and not just emptied.
  EXPECT_GT(m_host.Count(CHostRect{10 + 4 + 50 + 4, 30 + 4, 50, 66}, 0x2222), 0);
  // (335, 295) is 5 pixels inside layout item 529 at (330, 290), the button that buys.
  m_host.Tap(335, 295);
  EXPECT_EQ(PackCount(m_kit.book), 1);
  EXPECT_EQ(m_host.Count(CHostRect{10 + 4 + 50 + 4, 30 + 4, 50, 66}, 0x2222), 0);
  EXPECT_EQ(m_host->m_player.m_gold, 850u);
}

// Uses the screen the game made itself, not the fixture's own. dynamic_cast gives null both for an
// empty slot and for a screen of another type, so either ends the test at the first check.
TEST(ShopScreenInit, TheGameMakesTheShopInTheSlotOfCode5) {
  CScreenHost host(kLayouts);
  auto* shop = dynamic_cast<CShopScreen*>(host->GetScreenByCode(CShopScreen::kCode));
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->m_game, host.Game());
  // Opened with nothing to trade, it leaves for the screen below.
  CRecordingScreen talk(&host, "talk");
  host.SetScreen(2, &talk);
  host.Switch(2);
  talk.SetKeepOnStack(1);
  host.Switch(CShopScreen::kCode);
  EXPECT_EQ(host.Current(), shop);
  EXPECT_EQ(host.Key(kEscape), 99);
  EXPECT_EQ(host.Current(), &talk);
}

}  // namespace
