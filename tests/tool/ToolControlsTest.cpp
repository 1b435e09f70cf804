#include "tool/ToolControls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Memory.h"
#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/PictureStore.h"
#include "platform/Dialog.h"
#include "platform/Registry.h"
#include "support/TestGame.h"
#include "tool/FaceImporter.h"
#include "tool/MainFrame.h"
#include "world/World.h"

namespace {

const CDialogItem kItems[] = {
    {10, CControlKind::ListView, "", 0, 0, 100, 50, 0},
    {11, CControlKind::ComboBox, "", 0, 60, 60, 12, 0},
    {12, CControlKind::Edit, "", 0, 80, 60, 12, 0},
    {13, CControlKind::Static, "x", 0, 100, 60, 12, WS_DISABLED},
};
const CDialogTemplate kTemplate = {500, 120, 120, "Test", "MS Shell Dlg", 8, kItems, 4};

class Controls : public testing::Test {
 protected:
  void SetUp() override {
    m_dialog.CreateControls();
    m_list.SubclassDlgItem(10, &m_dialog);
    m_list.ModifyStyle(0, LVS_SORTASCENDING);
    m_list.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  }
  CDialog m_dialog{&kTemplate, nullptr};
  CListCtrl m_list;
};

TEST_F(Controls, FitListColumnsSharesTheClientWidth) {
  CRect client;
  m_list.GetClientRect(&client);
  int32_t room = client.Width() - GetSystemMetrics(SM_CXVSCROLL);

  FitListColumns(&m_list);  // no columns: nothing happens
  InsertListColumn(&m_list, LVCFMT_LEFT, "a", 0, 0);
  FitListColumns(&m_list);  // a total width of 0 leaves the columns as they are
  EXPECT_EQ(m_list.GetColumnWidth(0), 0);

  m_list.SetColumnWidth(0, 100);
  FitListColumns(&m_list);
  EXPECT_EQ(m_list.GetColumnWidth(0), room);

  m_list.SetColumnWidth(0, 10);
  InsertListColumn(&m_list, LVCFMT_LEFT, "b", 1, 20);
  InsertListColumn(&m_list, LVCFMT_LEFT, "c", 2, 30);
  FitListColumns(&m_list);
  EXPECT_EQ(m_list.GetColumnWidth(0), 10 * room / 60);
  EXPECT_EQ(m_list.GetColumnWidth(1), 20 * room / 60);
  EXPECT_EQ(m_list.GetColumnWidth(2), room - 10 * room / 60 - 20 * room / 60);
}

TEST_F(Controls, ListSelectionByData) {
  InsertListColumn(&m_list, LVCFMT_CENTER, "name", 0, 100);
  EXPECT_EQ(GetSelectedListData(&m_list, 77), 77u);
  EXPECT_EQ(GetSelectedListData(nullptr, 77), 77u);
  for (const char* name : {"visg_face00000002", "visg_face00000001", "visg_face00000003"}) {
    int32_t item = m_list.InsertItem(m_list.GetItemCount(), name);
    m_list.SetItemData(item, static_cast<uintptr_t>(name[16] - '0'));
  }
  // Sorted by name: 1, 2, 3.
  EXPECT_STREQ(m_list.GetItemText(0, 0), "visg_face00000001");
  SelectListItemByData(&m_list, 3);
  EXPECT_EQ(m_list.GetSelectedIndex(), 2);
  EXPECT_EQ(GetSelectedListData(&m_list, 0), 3u);
  SelectListItemByData(&m_list, 9);  // no item has it: the first is selected
  EXPECT_EQ(m_list.GetSelectedIndex(), 0);
}

TEST_F(Controls, EditFieldAndComboBox) {
  struct Case {
    const char* in;
    const char* shown;
  };
  for (const Case& c : {Case{"a\rb", "a\r\nb"}, Case{"a\r\nb\rc", "a\r\nb\rc"}, Case{"plain", "plain"},
                        Case{"\r\r", "\r\n\r\n"}}) {
    CEditField edit;
    edit.SetText(c.in);
    EXPECT_EQ(edit.GetWindowText(), c.shown);
  }
  CEditField number;
  number.SetNumber(-42);
  EXPECT_EQ(number.GetWindowText(), "-42");

  CAutoWidthComboBox combo;
  combo.OnDropDown();
  CDC dc(0, 0);
  EXPECT_EQ(combo.GetDroppedWidth(), dc.GetTextWidth("0", nullptr));
  combo.AddString("short");
  combo.AddString("a much longer entry");
  combo.OnDropDown();
  EXPECT_EQ(combo.GetDroppedWidth(), dc.GetTextWidth("a much longer entry", nullptr) + GetSystemMetrics(SM_CXVSCROLL) +
                                         dc.GetTextWidth("0", nullptr));
  EXPECT_EQ(GetComboSelectedData(&combo), 0u);
  combo.SetItemData(1, 5);
  combo.SetCurSel(1);
  EXPECT_EQ(GetComboSelectedData(&combo), 5u);
}

TEST(ColoredDialog, ColoursByControlKindAndState) {
  RegistryClearMemoryStore();
  CMainFrame frame;
  frame.m_backColor = 1;
  frame.m_backBrush.CreateSolidBrush(1);
  frame.m_disabledBackColor = 2;
  frame.m_disabledBackBrush.CreateSolidBrush(2);
  frame.m_textColor = 3;
  frame.m_disabledTextColor = 4;
  CColoredDialog dialog(&kTemplate, &frame);
  CEdit enabled;
  CEdit disabled;
  disabled.ModifyStyle(0, WS_DISABLED);
  struct Case {
    CWnd* control;
    CCtlColorType type;
    COLORREF text;
    COLORREF back;
    CBrush* brush;
  };
  const Case cases[] = {
      {&enabled, CCtlColorType::Edit, 3, 1, &frame.m_backBrush},
      {&disabled, CCtlColorType::Edit, 3, 2, &frame.m_disabledBackBrush},
      {&enabled, CCtlColorType::Other, 3, 1, &frame.m_backBrush},
      {&disabled, CCtlColorType::Other, 4, 1, &frame.m_backBrush},
  };
  for (const Case& c : cases) {
    COLORREF text = 0, back = 0;
    EXPECT_EQ(dialog.OnCtlColor(nullptr, c.control, c.type, &text, &back), c.brush);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(back, c.back);
  }
  CDC dc(3, 2);
  EXPECT_EQ(dialog.OnEraseBkgnd(&dc), 1);
  EXPECT_EQ(dc.GetPixel(2, 1), 1u);
}

TEST(FaceImporter, PaletteAndRowConversion) {
  uint8_t dib[256 * 4] = {};
  dib[0] = 1, dib[1] = 2, dib[2] = 3, dib[3] = 9;  // B, G, R, x
  dib[4] = 4, dib[5] = 5, dib[6] = 6;
  dib[8] = 0xEE;  // beyond the count of 2: ignored
  uint8_t out[1024];
  CFaceImporter::ConvertDibPalette(dib, 2, out);
  EXPECT_EQ(ToHex(out, 12), "03 02 01 00 06 05 04 00 00 00 00 00");

  // Two bottom-up rows of 3 bytes padded to 4.
  const uint8_t bits[] = {7, 8, 9, 0, 1, 2, 3, 0};
  std::vector<uint8_t> rows;
  ASSERT_TRUE(CFaceImporter::FlipDibRows(bits, sizeof bits, 3, 2, &rows));
  EXPECT_EQ(ToHex(rows.data(), rows.size()), "01 02 03 07 08 09");
  EXPECT_FALSE(CFaceImporter::FlipDibRows(bits, 7, 3, 2, &rows));
}

class Importer : public testing::Test {
 protected:
  void SetUp() override {
    RegistryClearMemoryStore();
    GetHeadlessDialogBackend()->Reset();
    m_frame.m_game = m_game.Get();
    m_game->m_pictureStore.Init(m_game.Get());
    m_world.SetShortName("visg");
    m_game->m_currentWorld = &m_world;
  }
  void TearDown() override {
    m_frame.m_game = nullptr;
    GetHeadlessDialogBackend()->Reset();
  }
  uint8_t* Record() {
    uint8_t* r = AllocateBytes(8);
    return r;
  }

  CTestGame m_game;
  CWorld m_world;
  CMainFrame m_frame;
};

TEST_F(Importer, NamesPicturesInTheWorldsPrefix) {
  struct Case {
    const char* given;
    const char* stored;
  };
  const Case cases[] = {{"face1", "visg_face1"}, {"base_face2", "visg_face2"}, {"visg_face3", "visg_face3"},
                        {"ab_cd", "visg_ab_cd"}, {"abcd_", "visg_"}};
  CFaceImporter importer(&m_frame);
  for (const Case& c : cases) {
    char* holder = DuplicateText(c.given);
    EXPECT_TRUE(importer.StorePicture(Record(), 8, 2, 2, &holder)) << c.given;
    EXPECT_STREQ(holder, c.stored);
    FreeText(holder);
  }
  char* again = DuplicateText("visg_face1");
  EXPECT_FALSE(importer.StorePicture(Record(), 8, 2, 2, &again));
  EXPECT_EQ(GetHeadlessDialogBackend()->Texts(), std::vector<std::string>{"A picture with the same name already exists."});
  FreeText(again);

  // Without a name: a free random name, drawn again while it is taken.
  m_game->m_random->SeedWith(5);
  char* drawn = nullptr;
  ASSERT_TRUE(importer.StorePicture(Record(), 8, 2, 2, &drawn));
  m_game->m_random->SeedWith(5);
  char* second = nullptr;
  ASSERT_TRUE(importer.StorePicture(Record(), 8, 2, 2, &second));
  EXPECT_STRNE(drawn, second);
  EXPECT_EQ(std::string(drawn).substr(0, 9), "visg_face");
  FreeText(drawn);
  FreeText(second);
}

TEST_F(Importer, SizeBoundsMessages) {
  struct Case {
    const char* file;
    int32_t minW, minH, maxW, maxH;
    const char* message;
  };
  std::string images = std::string(DUNMARCH_TEST_FIXTURES) + "/images/";
  const Case cases[] = {
      {"face-49x50.gif", 20, 20, 100, 100, "The width/height must be even."},
      {"face.gif", 60, 20, 100, 100, "The picture must be at least 60x20."},
      {"face.gif", 20, 20, 40, 100, "The picture mustn't be larger than 40x100."},
      {"face.gif", 20, 20, 100, 100, nullptr},
  };
  CFaceImporter importer(&m_frame);
  for (const Case& c : cases) {
    GetHeadlessDialogBackend()->Reset();
    GetHeadlessDialogBackend()->QueueFile(images + c.file);
    char* name = nullptr;
    bool ok = importer.ImportPicture(&name, 0, false, 0, c.minW, c.minH, c.maxW, c.maxH, false);
    EXPECT_EQ(ok, c.message == nullptr) << c.file;
    if (c.message) {
      EXPECT_EQ(GetHeadlessDialogBackend()->Texts(), std::vector<std::string>{c.message});
    }
    FreeText(name);
  }
}

}  // namespace
