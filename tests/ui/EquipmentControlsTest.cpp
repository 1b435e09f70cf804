/*
 * Drives a button grid placed on a recording screen at (30, 10) of a test host. Each test picks a
 * profile with SetProfile and then calls Layout, which has to come second for the cells to take
 * that profile's size. One test presses points and reads back the grid's id and selected slot; the
 * other draws equipped items and probes single pixels. The tables hold positions relative to the
 * control, so kX and kY are added at each use.
 */
#include "ui/EquipmentControls.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/Game.h"
#include "support/InventoryKit.h"
#include "support/ScreenHost.h"
#include "support/gtest/ScreenHostPng.h"
#include "ui/Screen.h"

namespace {

constexpr uint16_t kLayout = 620;
constexpr uint16_t kGridId = 9;
constexpr int32_t kX = 30;
constexpr int32_t kY = 10;

class EquipmentControlsTest : public ::testing::Test {
 protected:
  EquipmentControlsTest() : m_host({{kLayout, 480, 320, {{kGridId, kX, kY, 220, 260}}, {}}}) {
    m_host.FillPictures();
    m_screen.m_echo = true;
    m_screen.Attach(m_host.Game());
    m_screen.SetLayout(kLayout);
    m_screen.Reset();
    m_screen.PlaceControl(&m_grid, kGridId);
  }
  // Runs before the members are destroyed, so the player stops pointing at items while the kit
  // that made them still exists.
  ~EquipmentControlsTest() override {
    for (CItemInstance*& slot : m_host->m_player.m_equipment) slot = nullptr;
  }

  // Declared first because the members below take it in their initialisers, and so destroyed last.
  CScreenHost m_host;
  CPngOnFailure m_png{m_host};
  CInventoryKit m_kit{m_host.Game()};
  CRecordingDialog m_screen{&m_host, "screen"};
  CButtonGrid m_grid;
};

// Presses relative to the control, per profile group: cell corners and centres select
// their slot, gaps and the ammunition slot's missing cell nothing.
TEST_F(EquipmentControlsTest, TapsSelectTheCellOfTheirGroup) {
  struct Case {
    int32_t profile;
    int32_t x;
    int32_t y;
    int32_t slot;  // 0: none
  };
  // In profile 4 slot 1 spans x 66 to 105 and y 4 to 43, 40 pixels each way: its two corners hit,
  // while x 65 and 106 miss.
  const Case cases[] = {
      // Standard: 40-pixel cells.
      {4, 66, 4, 1},    {4, 105, 43, 1},  {4, 106, 20, 0},  {4, 65, 20, 0},   {4, 148, 71, 2},
      {4, 6, 5, 3},     {4, 26, 71, 4},   {4, 147, 120, 5}, {4, 6, 139, 6},   {4, 86, 76, 7},
      {4, 163, 193, 8}, {4, 8, 154, 9},   {4, 86, 117, 10}, {4, 66, 191, 11}, {4, 128, 5, 13},
      {4, 47, 30, 0},   {4, 100, 140, 0}, {4, 3, 3, 0},
      // Large: 50-pixel cells.
      {9, 85, 6, 1},    {9, 134, 55, 1},  {9, 135, 30, 0},  {9, 164, 66, 2},  {9, 59, 201, 9},
      {9, 85, 244, 11}, {9, 213, 56, 13}, {9, 60, 30, 0},
      // Group A: 30-pixel cells.
      {2, 51, 3, 1},    {2, 80, 32, 1},   {2, 81, 10, 0},   {2, 99, 39, 2},   {2, 7, 118, 9},
      {2, 51, 116, 11}, {2, 128, 33, 13}, {2, 40, 10, 0},
      // Group B: 20-pixel cells.
      {5, 33, 2, 1},    {5, 52, 21, 1},   {5, 53, 10, 0},   {5, 64, 25, 2},   {5, 4, 77, 9},
      {5, 33, 76, 11},  {5, 83, 21, 13},  {5, 25, 10, 0},
  };
  for (const Case& c : cases) {
    m_host.SetProfile(c.profile);
    m_grid.Layout();
    // Starts from a known slot, so that the selection left by the case before cannot pass for a
    // result.
    m_grid.m_selectedSlot = 6;
    const int32_t result = m_host.Press(kX + c.x, kY + c.y, &m_screen);
    m_host.Release(kX + c.x, kY + c.y, &m_screen);
    EXPECT_EQ(result, c.slot ? kGridId : 0) << c.profile << " " << c.x << "," << c.y;
    // A press between cells keeps the slot selected before.
    EXPECT_EQ(m_grid.m_selectedSlot, c.slot ? c.slot : 6) << c.profile << " " << c.x << "," << c.y;
  }
}

TEST_F(EquipmentControlsTest, EquippedItemsDrawInTheirCellsWithOverlays) {
  CInventoryKit::ColourRole(m_host.Game(), CInterfaceRole::SlotOverlays, {0x7101, 0x7102, 0x7103}, 8, 8);
  CItemInstance* ring = m_kit.Add(m_kit.AddType("ring", 4, 2, 1, 0x1357), 0);
  CItemInstance* arrows = m_kit.Add(m_kit.AddType("arrows", 1, 8, 1, 0x2468), 0);
  CItemInstance* helm = m_kit.Add(m_kit.AddType("helm", 3, 4, 1, 0x3579), 0);
  m_host->m_player.m_equipment[8] = ring;
  m_host->m_player.m_equipment[12] = arrows;
  m_host->m_player.m_equipment[1] = helm;
  m_host.SetProfile(4);
  m_grid.Layout();
  m_host.Fill(0);
  m_grid.Draw();
  const uint16_t background = CScreenHost::RoleColour(CInterfaceRole::EquipmentBackground);
  struct Probe {
    const char* name;
    int32_t x;
    int32_t y;
    uint16_t colour;
  };
  // The ring's cell starts at (124, 154); offset 2 lies on the 8 x 8 overlay, and offset 20 beyond
  // it shows the picture.
  const Probe probes[] = {
      {"helm in slot 1", 66 + 20, 4 + 20, 0x3579},   {"helm's last pixel", 66 + 39, 4 + 39, 0x3579},
      {"ring's overlay", 124 + 2, 154 + 2, 0x7102},  {"ring under it", 124 + 20, 154 + 20, 0x1357},
      {"empty slot 7", 66 + 20, 56 + 20, background}, {"background", 50, 30, background},
  };
  for (const Probe& p : probes) EXPECT_EQ(m_host.Pixel(kX + p.x, kY + p.y), p.colour) << p.name;
  // Slot 12 has no cell, so the arrows in it leave no pixel of their colour anywhere.
  EXPECT_EQ(m_host.Count(0x2468), 0);
}

}  // namespace
