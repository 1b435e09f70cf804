/*
 * Fills an item grid from a kit's inventory and checks the entries, their prices, the selection
 * and the drawn cells. Setup fixes the cell layout, price factor and shop flag; Fill then turns
 * the pack into stacked, sorted entries, and selection, paging, keys, presses and drawing work on
 * those, so each test calls Setup before Fill. Input goes through the recording screen the grid is
 * placed on, and the grid's id comes back when the grid takes it. The pack and the player's
 * equipment are shared state, which tests that change items from case to case clear first.
 */
#include "ui/ItemGrid.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "media/Picture.h"
#include "support/InventoryKit.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/Screen.h"
#include "world/ItemDatabase.h"

namespace {

constexpr uint16_t kLayout = 610;
constexpr uint16_t kGridId = 4;
constexpr int32_t kGridX = 10;
constexpr int32_t kGridY = 20;
constexpr int32_t kCell = 50;
constexpr int32_t kSeparator = 2;
constexpr int32_t kStep = kCell + kSeparator;
// Counts in tenths: shop goods worth 100 cost 100 x 15 / 10 = 150 before the player's adjustment.
constexpr int32_t kPriceFactor = 15;

enum : int32_t { kUp = 1000, kDown = 1002, kLeft = 1004, kRight = 1006, kUse = 3006 };

// A grid of 3 x 2 cells of 50 pixels with 2-pixel separators at (10, 20) on a screen at
// 0, 0; the player's pack is the kit's inventory.
class ItemGridTest : public ::testing::Test {
 protected:
  // The control's rectangle is 156 x 104, one separator wider and higher than the cells need, so a
  // press can fall inside it and still miss a cell.
  ItemGridTest() : m_host({{kLayout, 480, 320, {{kGridId, kGridX, kGridY, 3 * kStep, 2 * kStep}}, {}}}) {
    m_host.FillPictures();
    for (int32_t i = 0; i < kInterfaceSetSize; ++i) {
      uint32_t size = 0;
      // Each separator picture gets its own colour, 0x0821 plus its index, so a probed pixel tells
      // which one of the set was drawn.
      uint8_t* record = SolidPictureRecord(kSeparator, kSeparator, static_cast<uint16_t>(0x0821 + i), &size);
      m_separators[i].SetRecord(record, size);
      m_separatorSet[i] = &m_separators[i];
    }
    m_screen.m_echo = true;
    m_screen.Attach(m_host.Game());
    m_screen.SetLayout(kLayout);
    m_screen.Reset();
    m_screen.PlaceControl(&m_grid, kGridId);
  }
  // The slots hold plain pointers to the kit's items and are cleared while the kit is still alive,
  // since members are destroyed after this body.
  ~ItemGridTest() override {
    for (CItemInstance*& slot : m_host->m_player.m_equipment) slot = nullptr;
  }

  // The shop flag goes in here and the stock flag in Fill, so the tests that vary either one
  // repeat both calls for each case.
  void Setup(bool shop, int32_t columns = 3, int32_t rows = 2) {
    m_grid.Setup(1, 0x101010, m_host->GetInterfaceSet(CInterfaceRole::ListFrame), m_separatorSet, kCell, kCell,
                 columns, rows, 0, kPriceFactor, shop);
  }
  // n items of distinct types in one category, named so that they sort in order.
  void AddDistinct(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      // Numbering from 10 keeps two digits in the names of up to 90 items; numbered from 0,
      // misc_10 would sort before misc_2.
      const std::string name = "misc_" + std::to_string(10 + i);
      m_kit.Add(m_kit.AddType(name.c_str(), 13, 0, 5, static_cast<uint16_t>(0x1000 + 0x40 * i)), 0);
    }
  }
  // Entry 0 an equippable axe, entry 1 bread.
  void AddWeaponAndFood() {
    // Category 1 sorts ahead of the bread's 14, which is what fixes the two entry numbers.
    m_kit.Add(m_kit.AddType("axe", 1, 1, 5, 0x6666), 10);
    m_kit.Add(m_kit.AddType("zz_bread", 14, 1, 5, 0x6667), 0);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < m_grid.GetCount(); ++i) names.push_back(m_grid.GetEntry(i)->type->GetName());
    return names;
  }
  // The centre of the cell at column j and row r.
  static int32_t CellX(int32_t j) { return kGridX + j * kStep + kCell / 2; }
  // Row 1 gives 20 + 52 + 25 = 97.
  static int32_t CellY(int32_t r) { return kGridY + r * kStep + kCell / 2; }

  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CInventoryKit m_kit{m_host.Game()};
  CRecordingDialog m_screen{&m_host, "screen"};
  CPicture m_separators[kInterfaceSetSize];
  // Points into m_separators. The grid is handed this array in Setup, so both are declared before
  // the grid and outlive it.
  CPicture* m_separatorSet[kInterfaceSetSize] = {};
  CItemGrid m_grid;
};

TEST_F(ItemGridTest, IdenticalItemsStackAndEquippedOnesStandApart) {
  CItemType* arrows = m_kit.AddType("arrow", 1, 8, 2, 0x1111);
  CItemType* sword = m_kit.AddType("sword", 1, 1, 40, 0x2222);
  struct Case {
    const char* name;
    std::vector<uint16_t> arrowConditions;
    int32_t swords;
    int32_t equippedSword;  // -1 none
    std::vector<uint16_t> counts;
  };
  // Items stack when type and condition agree, and an equipped one keeps an entry of its own. With
  // the middle sword equipped, the first opens an entry, the second gets its own and the third
  // joins the first, giving 2 and 1.
  const Case cases[] = {
      {"twelve alike", std::vector<uint16_t>(12, 20), 0, -1, {12}},
      {"two conditions", {20, 20, 7, 20, 7}, 0, -1, {3, 2}},
      {"equipped first", {}, 3, 0, {1, 2}},
      {"equipped last", {}, 3, 2, {2, 1}},
      {"equipped between", {}, 3, 1, {2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_kit.inventory.Clear();
    // Drops the sword worn in the case before, which has left the pack and must not count as
    // equipped in this one.
    for (CItemInstance*& slot : m_host->m_player.m_equipment) slot = nullptr;
    for (uint16_t condition : c.arrowConditions) m_kit.Add(arrows, condition);
    for (int32_t i = 0; i < c.swords; ++i) {
      CItemInstance* item = m_kit.Add(sword, 30);
      if (i == c.equippedSword) m_host->m_player.m_equipment[CPlayer::kSlotMainHand] = item;
    }
    Setup(false);
    m_grid.Fill(&m_kit.inventory, 0, false, nullptr);
    ASSERT_EQ(m_grid.GetCount(), static_cast<int32_t>(c.counts.size()));
    for (int32_t i = 0; i < m_grid.GetCount(); ++i) {
      const CItemGridEntry* entry = m_grid.GetEntry(i);
      const bool equipped = entry->item == m_host->m_player.m_equipment[CPlayer::kSlotMainHand];
      // The equipped entry sorts with its kind; its place among them is the fill order.
      if (c.equippedSword >= 0) {
        // Of three swords the two loose ones form one stack, so a count of 1 identifies the
        // equipped one.
        EXPECT_EQ(equipped, entry->count == 1) << i;
        // Of these bits a loose sword carries 0x08 alone; the equipped one has 0x01 and 0x10 as
        // well.
        EXPECT_EQ(entry->flags & 0x19, equipped ? 0x19 : 0x08) << i;
      }
      EXPECT_EQ(entry->count, c.counts[i]) << i;
    }
  }
}

TEST_F(ItemGridTest, CategoriesSortWithEightBeforeSeven) {
  // Added in reverse, with two of a category by subtype and two by name.
  for (int32_t k = 16; k >= 1; --k) {
    const std::string name = "cat_" + std::to_string(k);
    m_kit.Add(m_kit.AddType(name.c_str(), static_cast<uint8_t>(k), 0, 1, static_cast<uint16_t>(0x0100 * k)), 0);
  }
  m_kit.Add(m_kit.AddType("cat_5b", 5, 3, 1, 0x3333), 0);
  m_kit.Add(m_kit.AddType("cat_5a", 5, 3, 1, 0x3334), 0);
  m_kit.Add(m_kit.AddType("cat_5c", 5, 1, 1, 0x3335), 0);
  Setup(false);
  m_grid.Fill(&m_kit.inventory, 0, false, nullptr);
  // Within category 5 the subtype decides before the name: cat_5c has subtype 1 and so precedes
  // cat_5a and cat_5b of subtype 3. As the numbered items were added from 16 down to 1, the order
  // of adding cannot produce this list by itself.
  const std::vector<std::string> expected = {"cat_1",  "cat_2",  "cat_3",  "cat_4",  "cat_5",  "cat_5c", "cat_5a",
                                             "cat_5b", "cat_6",  "cat_8",  "cat_7",  "cat_9",  "cat_10", "cat_11",
                                             "cat_12", "cat_13", "cat_14", "cat_15", "cat_16"};
  EXPECT_EQ(Names(), expected);
}

TEST_F(ItemGridTest, GridCategoriesTakeTheirItemKinds) {
  struct Kind {
    const char* name;
    uint8_t category;
    uint8_t subtype;
  };
  const Kind kinds[] = {{"weapon", 1, 1},  {"heavy", 2, 1},  {"light", 3, 1},     {"ring", 4, 2},
                        {"book", 5, 1},    {"still", 6, 0},  {"herb", 7, 0},      {"potion", 8, 0},
                        {"scroll", 9, 1},  {"tome", 9, 2},   {"coins", 10, 0},    {"gem", 15, 0},
                        {"card", 16, 0}};
  for (const Kind& kind : kinds) {
    m_kit.Add(m_kit.AddType(kind.name, kind.category, kind.subtype, 1, 0x4444), 0);
  }
  struct Case {
    int32_t category;
    std::vector<std::string> names;
  };
  // Grid categories are not item categories: 2 joins item categories 2 and 3, 5 joins 6 and 7, and
  // 8 joins 10, 15 and 16. The tome, category 9 with subtype 2, appears under both 4 and 7. Both 0
  // and 12 take everything, sorted with the potion ahead of the herb.
  const Case cases[] = {
      {1, {"weapon"}},
      {2, {"heavy", "light"}},
      {3, {"ring"}},
      {4, {"book", "tome"}},
      {5, {"still", "herb"}},
      {6, {"potion"}},
      {7, {"scroll", "tome"}},
      {8, {"coins", "gem", "card"}},
      {0, {"weapon", "heavy", "light", "ring", "book", "still", "potion", "herb", "scroll", "tome", "coins", "gem",
           "card"}},
      {12, {"weapon", "heavy", "light", "ring", "book", "still", "potion", "herb", "scroll", "tome", "coins", "gem",
            "card"}},
  };
  Setup(false);
  for (const Case& c : cases) {
    m_grid.Fill(&m_kit.inventory, c.category, false, nullptr);
    EXPECT_EQ(Names(), c.names) << c.category;
  }
  // A shop takes only the kinds whose category bit it accepts.
  m_host->m_itemDatabase.m_categoryBits[2] = 0x0004;
  m_host->m_itemDatabase.m_categoryBits[3] = 0x0008;
  const uint16_t accepts = 0x0008;
  // Both armour kinds belong to grid category 2, but the mask shares a bit with light's 0x0008 and
  // none with heavy's 0x0004. The other fills pass a null mask, which filters nothing.
  m_grid.Fill(&m_kit.inventory, 2, false, &accepts);
  EXPECT_EQ(Names(), std::vector<std::string>{"light"});
}

TEST_F(ItemGridTest, PricesInShopsAndOutside) {
  constexpr uint32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* name;
    uint8_t category;
    uint8_t subtype;
    uint32_t value;
    uint16_t condition;
    bool shop;
    bool stock;
    uint32_t price;
  };
  // Offered goods bring half their value, and the book and spellbook a quarter. Ammunition is
  // priced by its condition, taken as shots: 10 x 30 / 12 = 25, and the quiver on sale costs 25 x
  // 15 / 10, cut to 37. The large values need wide arithmetic: 500000000 x 15 does not fit 32
  // bits, although the result, 750000000, does.
  const Case cases[] = {
      {"own, outside a shop", 13, 0, 100, 0, false, false, 100},
      {"shop's goods", 13, 0, 100, 0, true, true, 150},
      {"own goods offered", 13, 0, 100, 0, true, false, 50},
      {"own book offered", 5, 1, 100, 0, true, false, 25},
      {"own spellbook offered", 9, 2, 100, 0, true, false, 25},
      {"own letter offered", 5, 2, 100, 0, true, false, 50},
      {"arrows by shots", 1, 8, 10, 30, false, false, 25},
      {"quiver by shots, sold", 1, 11, 10, 30, true, true, 37},
      {"bolts by shots, offered", 1, 13, 10, 30, true, false, 12},
      // Products beyond 32 bits end at the largest price.
      {"shots past 32 bits", 1, 8, 0x40000000, 60000, false, false, kMax},
      {"factor times value past 32 bits", 13, 0, 500000000, 0, true, true, 750000000},
      {"factor past the largest price", 13, 0, 2000000000, 0, true, true, kMax},
      {"value past the largest price", 13, 0, 0xF0000000, 0, false, false, kMax},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_kit.inventory.Clear();
    m_kit.Add(m_kit.AddType(c.name, c.category, c.subtype, c.value, 0x5555), c.condition);
    Setup(c.shop);
    m_grid.Fill(&m_kit.inventory, 0, c.stock, nullptr);
    ASSERT_EQ(m_grid.GetCount(), 1);
    // The table holds the price before the player's adjustment, which is applied here with the
    // same stock flag. Adding 0u makes a signed result unsigned for the comparison.
    EXPECT_EQ(m_grid.GetEntry(0)->price, m_host->m_player.AdjustPrice(static_cast<int32_t>(c.price), c.stock) + 0u);
  }
}

TEST_F(ItemGridTest, EdgeKeysStopAtTheEnds) {
  AddDistinct(7);
  Setup(false);
  m_grid.Fill(&m_kit.inventory, 0, false, nullptr);
  struct Case {
    int32_t from;
    int32_t key;
    int32_t selected;
    int32_t first;
  };
  // Seven entries fill one page of six and one cell of the next. Down from 4 aims at 7, past the
  // end, so the last entry is selected and its page starts at 6; up from 1 stops at 0.
  const Case cases[] = {
      {1, kUp, 0, 0},     {4, kUp, 1, 0},     {5, kDown, 6, 6},   {4, kDown, 6, 6},   {2, kDown, 5, 0},
      {0, kLeft, 0, 0},   {3, kLeft, 2, 0},   {6, kRight, 6, 6},  {5, kRight, 6, 6},  {0, 3004, 0, 0},
      {6, 3005, 6, 6},    {2, 3005, 3, 0},
  };
  for (const Case& c : cases) {
    // Sets selection and page afresh, as the cases do not follow on from each other.
    m_grid.Select(c.from);
    EXPECT_EQ(m_host.Key(c.key, &m_screen), kGridId) << c.from << " " << c.key;
    EXPECT_EQ(m_grid.m_selected, c.selected) << c.from << " " << c.key;
    EXPECT_EQ(m_grid.m_first, c.first) << c.from << " " << c.key;
  }
  EXPECT_EQ(m_host.Key(1008, &m_screen), 0);
  // A null inventory empties the grid and leaves nothing selected, so even a key that worked above
  // is no longer answered.
  m_grid.Fill(nullptr, 0, false, nullptr);
  EXPECT_EQ(m_host.Key(kDown, &m_screen), 0);
  EXPECT_EQ(m_grid.m_selected, -1);
}

TEST_F(ItemGridTest, PagesAndSelectionOutsideTheEntries) {
  AddDistinct(8);
  Setup(false);
  m_grid.Fill(&m_kit.inventory, 0, false, nullptr);
  // An index past the end selects the last of the 8 entries, 7, on the page that starts at 6.
  m_grid.Select(99);
  EXPECT_EQ(m_grid.m_selected, 7);
  EXPECT_EQ(m_grid.m_first, 6);
  m_grid.PageDown();
  EXPECT_EQ(m_grid.m_first, 6);
  m_grid.PageUp();
  EXPECT_EQ(m_grid.m_first, 0);
  // A page is 3 x 2 = 6 entries, so the selection goes from 7 to 1 and keeps its cell.
  EXPECT_EQ(m_grid.m_selected, 1);
  m_grid.PageUp();
  EXPECT_EQ(m_grid.m_first, 0);
  m_grid.PageDown();
  EXPECT_EQ(m_grid.m_first, 6);
  EXPECT_EQ(m_grid.m_selected, 6);
  m_grid.SelectItem(m_grid.GetEntry(2)->item);
  EXPECT_EQ(m_grid.m_selected, 2);
  EXPECT_EQ(m_grid.m_first, 0);
}

TEST_F(ItemGridTest, GridWithoutCellsSelectsWithoutPaging) {
  AddDistinct(4);
  for (int32_t columns : {0, 3}) {
    // Gives 0 columns by 3 rows, then 3 by 0. Either way a page holds no cells, a number that
    // paging cannot divide by.
    Setup(false, columns, 3 - columns);
    m_grid.Fill(&m_kit.inventory, 0, false, nullptr);
    m_grid.Select(2);
    EXPECT_EQ(m_grid.m_selected, 2) << columns;
    EXPECT_EQ(m_grid.m_first, 0) << columns;
    // The calls from here on carry no expectation: they pass by returning, with no cell to page
    // to, tap or draw.
    m_grid.PageDown();
    m_grid.PageUp();
    m_host.Key(kDown, &m_screen);
    m_host.Tap(CellX(0), CellY(0), &m_screen);
    m_grid.Draw();
  }
}

TEST_F(ItemGridTest, TapsSelectCellsOnly) {
  AddDistinct(4);
  Setup(false);
  m_grid.Fill(&m_kit.inventory, 0, false, nullptr);
  m_grid.Select(1);
  struct Case {
    const char* name;
    int32_t x;
    int32_t y;
    int32_t result;
    int32_t selected;
  };
  // The selection carries over from row to row: the misses leave 1 in place until the last entry
  // is hit, so the order of the rows matters. Column 2 of row 1 would be entry 5, and there are
  // just 4 entries.
  const Case cases[] = {
      {"empty position", CellX(2), CellY(1), 0, 1},
      {"left of the grid", kGridX - 1, CellY(0), 0, 1},
      {"separator between columns", kGridX + kCell, CellY(0), 0, 1},
      {"separator between rows", CellX(0), kGridY + kCell + 1, 0, 1},
      {"below the grid", CellX(0), kGridY + 2 * kStep + 5, 0, 1},
      {"last entry", CellX(0), CellY(1), kGridId, 3},
      {"first cell's corner", kGridX, kGridY, kGridId, 0},
      {"cell's last pixel", kGridX + kStep + kCell - 1, kGridY + kCell - 1, kGridId, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m_host.Press(c.x, c.y, &m_screen), c.result) << c.name;
    m_host.Release(c.x, c.y, &m_screen);
    EXPECT_EQ(m_grid.m_selected, c.selected) << c.name;
  }
}

TEST_F(ItemGridTest, PressInTheMarkZoneOfAnEquippableEntryMarks) {
  AddWeaponAndFood();
  struct Case {
    const char* name;
    bool shop;
    int32_t column;
    int32_t dx;
    int32_t dy;
    bool marked;
  };
  // The mark zone is 16 x 16 pixels at the cell's corner: offset 15 still marks, 16 selects
  // without marking. On the bread, or in a shop, a press there selects like one elsewhere in the
  // cell.
  const Case cases[] = {
      {"equippable, zone corner", false, 0, 0, 0, true},
      {"equippable, zone's last pixel", false, 0, 15, 15, true},
      {"equippable, right of the zone", false, 0, 16, 3, false},
      {"equippable, below the zone", false, 0, 3, 16, false},
      {"not equippable, zone", false, 1, 2, 2, false},
      {"shop, zone", true, 0, 2, 2, false},
  };
  for (const Case& c : cases) {
    Setup(c.shop);
    m_grid.Fill(&m_kit.inventory, 0, false, nullptr);
    EXPECT_EQ(m_host.Press(kGridX + c.column * kStep + c.dx, kGridY + c.dy, &m_screen), kGridId) << c.name;
    EXPECT_EQ(m_grid.m_selected, c.column) << c.name;
    EXPECT_EQ(m_grid.m_markTapped, c.marked) << c.name;
    EXPECT_FALSE(m_grid.m_activated) << c.name;
  }
}

TEST_F(ItemGridTest, UseKeyMarksOrActivates) {
  AddWeaponAndFood();
  struct Case {
    const char* name;
    bool shop;
    bool stock;
    int32_t selected;
    bool marked;
    bool activated;
  };
  // The shop and stock cases select the bread, which activates in the player's own pack, so it is
  // the flag that holds it back.
  const Case cases[] = {
      {"equippable", false, false, 0, true, false},  {"not equippable", false, false, 1, false, true},
      {"nothing selected", false, false, -1, false, false}, {"shop", true, false, 1, false, false},
      {"stock", false, true, 1, false, false},
  };
  for (const Case& c : cases) {
    Setup(c.shop);
    m_grid.Fill(&m_kit.inventory, 0, c.stock, nullptr);
    if (c.selected >= 0) m_grid.Select(c.selected);
    // The key counts as taken by the grid even when nothing is selected or nothing happens.
    EXPECT_EQ(m_host.Key(kUse, &m_screen), kGridId) << c.name;
    EXPECT_EQ(m_grid.m_markTapped, c.marked) << c.name;
    EXPECT_EQ(m_grid.m_activated, c.activated) << c.name;
    // The next key clears both.
    m_host.Key(kLeft, &m_screen);
    EXPECT_FALSE(m_grid.m_markTapped || m_grid.m_activated) << c.name;
  }
}

TEST_F(ItemGridTest, CellsShowPicturesMarksCountsAndTheSelection) {
  CInventoryKit::ColourRole(m_host.Game(), CInterfaceRole::ItemMarks, {0x7001, 0x7002, 0x7003}, 6, 6);
  CItemInstance* worn = m_kit.Add(m_kit.AddType("a_sword", 1, 1, 5, 0x1234), 10);
  CItemType* evil = m_kit.AddType("b_sword", 1, 2, 5, 0x2345);
  evil->m_alignment = 2;
  m_kit.Add(evil, 10);
  m_kit.Add(m_kit.AddType("c_sword", 1, 3, 5, 0x3456), 10);
  CItemType* herb = m_kit.AddType("herb", 7, 0, 5, 0x4567);
  for (int32_t i = 0; i < 3; ++i) m_kit.Add(herb, 0);
  // Worn before Fill, which is where equipped items are told apart from loose ones.
  m_host->m_player.m_equipment[CPlayer::kSlotMainHand] = worn;
  Setup(false);
  m_grid.Fill(&m_kit.inventory, 0, false, nullptr);
  m_grid.Select(3);
  m_host.Fill(0);
  m_grid.Draw();
  struct Probe {
    const char* name;
    int32_t x;
    int32_t y;
    uint16_t colour;
  };
  // Offsets 1 and 6 are the two ends of a 6-pixel mark set one pixel in from the cell's corner, so
  // offset 8 shows the picture again. 0x0822 is the separator picture with index 1. The three
  // herbs make up entry 3, the first cell of the second row, and are the one stack here that shows
  // a count.
  const Probe probes[] = {
      {"equipped mark", kGridX + 1, kGridY + 1, 0x7001},
      {"unusable mark", kGridX + kStep + 1, kGridY + 1, 0x7003},
      {"usable mark", kGridX + 2 * kStep + 6, kGridY + 6, 0x7002},
      {"picture beside the mark", kGridX + 8, kGridY + 2, 0x1234},
      {"separator", kGridX + kCell, kGridY + 10, 0x0822},
      {"herb picture", kGridX + 10, kGridY + kStep + 20, 0x4567},
      {"no mark on the herb", kGridX + 1, kGridY + kStep + 1, CScreenHost::RoleColour(CInterfaceRole::ListFrame)},
      {"count's glyphs", kGridX + kCell - 5, kGridY + kStep + 40, 0xFFFF},
  };
  for (const Probe& p : probes) EXPECT_EQ(m_host.Pixel(p.x, p.y), p.colour) << p.name;
}

}  // namespace
