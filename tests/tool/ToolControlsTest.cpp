/*
 * Tests the tool's list, edit and combo helpers, the dialog colouring and the import of pictures
 * from GIF and BMP files. The control tests work on a list subclassed from a small dialog
 * template, or on controls created on the spot. The import tests share a fixture that ties a main
 * frame, a game and a world together; the headless dialog backend supplies the chosen file and
 * records message texts, so a test resets it and queues a file before importing. The encoding test
 * imports a picture, finds the stored record by name, decodes it and compares it with pixels
 * obtained independently of the codec.
 */
#include "tool/ToolControls.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "core/Random.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "media/PictureCodec.h"
#include "media/PictureStore.h"
#include "platform/Dialog.h"
#include "platform/Registry.h"
#include "support/TestGame.h"
#include "support/VqPictures.h"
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
// The closing 4 matches the number of entries in kItems, so adding or removing an item means
// changing it too.
const CDialogTemplate kTemplate = {500, 120, 120, "Test", "MS Shell Dlg", 8, kItems, 4};

class Controls : public testing::Test {
 protected:
  // The controls must exist before SubclassDlgItem can attach m_list to item 10, and the sort
  // style is set while the list is still empty, so that later inserts are placed in order.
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
  // The width left for columns excludes a vertical scroll bar, whether or not one is showing.
  int32_t room = client.Width() - GetSystemMetrics(SM_CXVSCROLL);

  FitListColumns(&m_list);  // no columns: nothing happens
  InsertListColumn(&m_list, LVCFMT_LEFT, "a", 0, 0);
  FitListColumns(&m_list);  // a total width of 0 leaves the columns as they are
  EXPECT_EQ(m_list.GetColumnWidth(0), 0);

  m_list.SetColumnWidth(0, 100);
  FitListColumns(&m_list);
  EXPECT_EQ(m_list.GetColumnWidth(0), room);

  // The previous fit stretched column 0 to the full room, so it is set back to 10 to give the
  // three columns a known total of 10 + 20 + 30 = 60.
  m_list.SetColumnWidth(0, 10);
  InsertListColumn(&m_list, LVCFMT_LEFT, "b", 1, 20);
  InsertListColumn(&m_list, LVCFMT_LEFT, "c", 2, 30);
  FitListColumns(&m_list);
  EXPECT_EQ(m_list.GetColumnWidth(0), 10 * room / 60);
  EXPECT_EQ(m_list.GetColumnWidth(1), 20 * room / 60);
  // The last column takes what the integer divisions leave over. With a room of 100, the first two
  // get 16 and 33 and the last gets 51 instead of 50, so the sum is exactly the room.
  EXPECT_EQ(m_list.GetColumnWidth(2), room - 10 * room / 60 - 20 * room / 60);
}

TEST_F(Controls, ListSelectionByData) {
  InsertListColumn(&m_list, LVCFMT_CENTER, "name", 0, 100);
  // With nothing selected, or with no list at all, the second argument comes back as the fallback.
  EXPECT_EQ(GetSelectedListData(&m_list, 77), 77u);
  EXPECT_EQ(GetSelectedListData(nullptr, 77), 77u);
  for (const char* name : {"visg_face00000002", "visg_face00000001", "visg_face00000003"}) {
    int32_t item = m_list.InsertItem(m_list.GetItemCount(), name);
    // The names have 17 characters, so index 16 is the final digit. Item data therefore follows
    // the name, not the insertion order 2, 1, 3.
    m_list.SetItemData(item, static_cast<uintptr_t>(name[16] - '0'));
  }
  // Sorted by name: 1, 2, 3.
  EXPECT_STREQ(m_list.GetItemText(0, 0), "visg_face00000001");
  // Data 3 belongs to the last name in sort order, hence index 2.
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
  // A lone CR becomes CR LF only in text that has no CR LF yet. The second case already contains
  // one, so its later bare CR stays as it is.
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
  // An empty combo box still gets the width of one "0" as its margin; the scroll bar width comes
  // in once there are entries.
  EXPECT_EQ(combo.GetDroppedWidth(), dc.GetTextWidth("0", nullptr));
  combo.AddString("short");
  combo.AddString("a much longer entry");
  combo.OnDropDown();
  EXPECT_EQ(combo.GetDroppedWidth(), dc.GetTextWidth("a much longer entry", nullptr) + GetSystemMetrics(SM_CXVSCROLL) +
                                         dc.GetTextWidth("0", nullptr));
  // Adding strings selects nothing, and without a selection the data reads as 0.
  EXPECT_EQ(GetComboSelectedData(&combo), 0u);
  combo.SetItemData(1, 5);
  combo.SetCurSel(1);
  EXPECT_EQ(GetComboSelectedData(&combo), 5u);
}

TEST(ColoredDialog, ColoursByControlKindAndState) {
  RegistryClearMemoryStore();
  CMainFrame frame;
  // The four colours differ, so a wrong result shows which field it came from.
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
  // Disabling acts on a different colour per control type: an edit field keeps text colour 3 and
  // changes its background to 2, while other controls keep background 1 and change their text to
  // 4.
  const Case cases[] = {
      {&enabled, CCtlColorType::Edit, 3, 1, &frame.m_backBrush},
      {&disabled, CCtlColorType::Edit, 3, 2, &frame.m_disabledBackBrush},
      {&enabled, CCtlColorType::Other, 3, 1, &frame.m_backBrush},
      {&disabled, CCtlColorType::Other, 4, 1, &frame.m_backBrush},
  };
  for (const Case& c : cases) {
    // Both start at 0, a value no case expects, so OnCtlColor has to write them for the checks to
    // pass.
    COLORREF text = 0, back = 0;
    EXPECT_EQ(dialog.OnCtlColor(nullptr, c.control, c.type, &text, &back), c.brush);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(back, c.back);
  }
  CDC dc(3, 2);
  EXPECT_EQ(dialog.OnEraseBkgnd(&dc), 1);
  // Pixel (2, 1) is the far corner of the 3 x 2 surface, so the fill must reach the last column
  // and row.
  EXPECT_EQ(dc.GetPixel(2, 1), 1u);
}

TEST(FaceImporter, PaletteAndRowConversion) {
  uint8_t dib[256 * 4] = {};
  dib[0] = 1, dib[1] = 2, dib[2] = 3, dib[3] = 9;  // B, G, R, x
  dib[4] = 4, dib[5] = 5, dib[6] = 6;
  dib[8] = 0xEE;  // beyond the count of 2: ignored
  uint8_t out[1024];
  CFaceImporter::ConvertDibPalette(dib, 2, out);
  // Blue and red swap places and the fourth byte is cleared, so 1, 2, 3, 9 becomes 03 02 01 00.
  // The third entry must be written as zeros, because out starts uninitialised.
  EXPECT_EQ(ToHex(out, 12), "03 02 01 00 06 05 04 00 00 00 00 00");

  // Two bottom-up rows of 3 bytes padded to 4.
  const uint8_t bits[] = {7, 8, 9, 0, 1, 2, 3, 0};
  std::vector<uint8_t> rows;
  ASSERT_TRUE(CFaceImporter::FlipDibRows(bits, sizeof bits, 3, 2, &rows));
  EXPECT_EQ(ToHex(rows.data(), rows.size()), "01 02 03 07 08 09");
  // Two rows of pitch 4 need 8 bytes. With 7 the call fails, even though the missing byte is only
  // padding.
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
  // The frame's pointer to the game is cleared before the members are destroyed, which happens in
  // reverse order of declaration, m_frame first.
  void TearDown() override {
    m_frame.m_game = nullptr;
    GetHeadlessDialogBackend()->Reset();
  }
  // Callers pass the block straight to StorePicture and keep no pointer to it, so ownership goes
  // with the call.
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
  // An underscore as the fifth character marks a world prefix, and the four characters before it
  // are replaced. In "ab_cd" the underscore comes too early, so the whole name is kept behind the
  // new prefix; "abcd_" has nothing after it and leaves the bare prefix.
  const Case cases[] = {{"face1", "visg_face1"}, {"base_face2", "visg_face2"}, {"visg_face3", "visg_face3"},
                        {"ab_cd", "visg_ab_cd"}, {"abcd_", "visg_"}};
  CFaceImporter importer(&m_frame);
  for (const Case& c : cases) {
    // StorePicture may replace the string behind the pointer, so the text has to be on the heap,
    // and whatever holder points to afterwards is freed here.
    char* holder = DuplicateText(c.given);
    EXPECT_TRUE(importer.StorePicture(Record(), 8, 2, 2, &holder)) << c.given;
    EXPECT_STREQ(holder, c.stored);
    FreeText(holder);
  }
  // The first case above already stored this name. The exact list of texts also shows that the
  // five successful calls raised no message.
  char* again = DuplicateText("visg_face1");
  EXPECT_FALSE(importer.StorePicture(Record(), 8, 2, 2, &again));
  EXPECT_EQ(GetHeadlessDialogBackend()->Texts(), std::vector<std::string>{"A picture with the same name already exists."});
  FreeText(again);

  // Without a name: a free random name, drawn again while it is taken.
  m_game->m_random->SeedWith(5);
  char* drawn = nullptr;
  ASSERT_TRUE(importer.StorePicture(Record(), 8, 2, 2, &drawn));
  // The same seed makes the generator offer the first name again, which forces the second call to
  // draw once more.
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
  // face.gif is 50 x 50, so a minimum width of 60 or a maximum width of 40 fails on the width
  // alone, yet the message quotes both dimensions. A null message means the import must succeed.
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

// An uncompressed 8-bit BMP file of the picture: palette entry 255 is white, the others
// a ramp; white where white() says so.
struct CBmpPicture {
  std::vector<uint8_t> file;
  CPixelImage pixels;
};

CBmpPicture MakeBmp(int32_t width, int32_t height, bool (*white)(int32_t x, int32_t y)) {
  CBmpPicture out;
  CColour4 palette[256];
  for (int32_t i = 0; i < 255; ++i) palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(60 + i / 2),
                                                   static_cast<uint8_t>(250 - i), 0};
  palette[255] = {255, 255, 255, 0};
  // Rows are padded to a multiple of four bytes: a width of 41 gives 44, while 40 stays 40.
  int32_t pitch = (width + 3) & ~3;
  // Pixel data follows the 14-byte file header, the 40-byte info header and 256 palette entries of
  // 4 bytes, at offset 1078.
  uint32_t offset = 14 + 40 + 1024;
  uint32_t size = offset + static_cast<uint32_t>(pitch * height);
  // Writes the low byte first, as BMP requires: 1078 is 0x436 and comes out as 36 04 00 00.
  auto put = [&](uint32_t value, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) out.file.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  out.file = {'B', 'M'};
  put(size, 4), put(0, 4), put(offset, 4);
  // The positive height declares the rows bottom-up, which the row order below has to match.
  put(40, 4), put(static_cast<uint32_t>(width), 4), put(static_cast<uint32_t>(height), 4), put(1, 2), put(8, 2);
  put(0, 4), put(static_cast<uint32_t>(pitch * height), 4), put(2835, 4), put(2835, 4), put(256, 4), put(0, 4);
  for (const CColour4& c : palette) put(c.b | c.g << 8 | c.r << 16, 4);
  out.pixels.m_width = width;
  out.pixels.m_height = height;
  out.pixels.m_pixels.resize(static_cast<size_t>(width * height));
  std::vector<uint8_t> rows(static_cast<size_t>(pitch * height));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // The remainder by 255 stays within 0 to 254, so index 255 is used for white alone. No ramp
      // colour is white either, since its green ends at 187.
      uint8_t index = white(x, y) ? 255 : static_cast<uint8_t>((4 * x + 5 * y + x * y / 8) % 255);
      // The file copy is flipped and padded, while the pixel copy below is top-down and tightly
      // packed. For height 50 and pitch 40, row 0 starts at byte 1960.
      rows[static_cast<size_t>((height - 1 - y) * pitch + x)] = index;
      out.pixels.m_pixels[static_cast<size_t>(y * width + x)] = palette[index];
    }
  }
  out.file.insert(out.file.end(), rows.begin(), rows.end());
  return out;
}

// A white square of 10 x 10 at the top left, a white disc in the middle, and white single
// pixels along a diagonal.
bool SpriteWhite(int32_t x, int32_t y) {
  // In 2 x 2 blocks the square gives 25 that are white all over, the diagonal gives blocks with
  // two white corners, and the disc's edge gives further mixtures, so the masked encodings meet
  // full, partial and no white.
  return (x < 10 && y < 10) || (x - 20) * (x - 20) + (y - 25) * (y - 25) < 36 || x == y;
}

// The file is read as bare RGB triples with no header, so the caller supplies the dimensions.
CPixelImage FixturePixels(const std::string& name, int32_t width, int32_t height) {
  std::ifstream in(std::string(DUNMARCH_TEST_FIXTURES) + "/images/expected/" + name, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> rgb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CPixelImage image;
  image.m_width = width;
  image.m_height = height;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) image.m_pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2], 0});
  return image;
}

CPixelImage Transposed(const CPixelImage& image) {
  CPixelImage out;
  out.m_width = image.m_height;
  out.m_height = image.m_width;
  out.m_pixels.resize(image.m_pixels.size());
  for (int32_t y = 0; y < image.m_height; ++y) {
    for (int32_t x = 0; x < image.m_width; ++x) {
      // Column and row change places, using the new width as the stride. In a 40 x 50 image, pixel
      // (3, 2) moves from index 83 to 3 * 50 + 2 = 152.
      out.m_pixels[static_cast<size_t>(x * out.m_width + y)] = image.m_pixels[static_cast<size_t>(y * image.m_width + x)];
    }
  }
  return out;
}

TEST_F(Importer, BlockEncodingsDecodeCloseToTheSource) {
  // Width and height differ, so the transposed case would expose a mix-up of the two.
  CBmpPicture bmp = MakeBmp(40, 50, SpriteWhite);
  ASSERT_TRUE(m_game.Folder().Write("sprite.bmp", bmp.file));
  std::string sprite = m_game.Folder().File("sprite.bmp");
  const CPixelImage& spritePixels = bmp.pixels;
  std::string face = std::string(DUNMARCH_TEST_FIXTURES) + "/images/face.gif";
  CPixelImage facePixels = FixturePixels("face.gif.rgb", 50, 50);
  struct Case {
    const char* name;
    std::string file;
    const CPixelImage* source;
    int32_t encoding;
    int32_t option;
    bool transpose;
    uint8_t recordEncoding;
    // Lowest acceptable PSNR in dB. For the face cases it sits 2 to 3 dB below the figures quoted
    // in the table.
    double psnr;
  };
  const Case cases[] = {
      // The plasma face has 625 different blocks; about 29 dB at 256 entries, 36 at 512.
      {"face, VQ8", face, &facePixels, 1, 0, false, kPictureEncodingVq8, 27},
      {"face, VQ16", face, &facePixels, 2, 0, false, kPictureEncodingVq16, 33},
      {"sprite, VQ8", sprite, &spritePixels, 1, 0, false, kPictureEncodingVq8, 38},
      // The white classes take their share of the codebook from the rest.
      {"sprite, VQ8 masked", sprite, &spritePixels, 1, 1, false, kPictureEncodingVq8, 32},
      {"sprite, VQ16 masked", sprite, &spritePixels, 2, 1, false, kPictureEncodingVq16, 38},
      {"sprite, VQ8 masked, transposed", sprite, &spritePixels, 1, 1, true, kPictureEncodingVq8, 32},
  };
  CFaceImporter importer(&m_frame);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetHeadlessDialogBackend()->Reset();
    GetHeadlessDialogBackend()->QueueFile(c.file);
    char* name = nullptr;
    ASSERT_TRUE(importer.ImportPicture(&name, c.encoding, c.transpose, c.option, 20, 20, 100, 100, false));
    EXPECT_TRUE(GetHeadlessDialogBackend()->Texts().empty());
    // The lookup needs the name that the import handed back, so it comes before the name is freed.
    CPicture* picture = m_game->m_pictureStore.FindPicture(name);
    FreeText(name);
    ASSERT_NE(picture, nullptr);
    // The expected pixels are transposed rather than the decoded ones, so the size checks below
    // apply to the stored orientation.
    CPixelImage source = c.transpose ? Transposed(*c.source) : *c.source;
    EXPECT_EQ(picture->GetWidth(), source.m_width);
    EXPECT_EQ(picture->GetHeight(), source.m_height);
    const uint8_t* record = picture->m_record;
    EXPECT_EQ(record[0], c.recordEncoding);
    EXPECT_EQ(record[1], c.option);
    CPixelImage decoded;
    ASSERT_TRUE(DecodePictureRecord(record, picture->m_recordSize, &decoded));
    EXPECT_GE(PicturePsnr(source, decoded), c.psnr);
    if (!c.option) continue;
    // Masked: every white pixel is 0xFFFF in its entry, and the blocks white all over
    // have code 0, no other block.
    CBlockPicture blocks;
    ASSERT_TRUE(CPictureCodec::ReadBlockRecord(record, picture->m_recordSize, &blocks, nullptr));
    int32_t columns = source.m_width / 2;
    for (size_t i = 0; i < blocks.m_codes.size(); ++i) {
      // Codes run row by row over 2 x 2 blocks. With 20 columns, code 27 is column 7 of row 1,
      // whose top left pixel is (14, 2).
      int32_t x = 2 * (static_cast<int32_t>(i) % columns);
      int32_t y = 2 * (static_cast<int32_t>(i) / columns);
      const CBlockEntry& entry = blocks.m_codebook[blocks.m_codes[i]];
      const CColour4* corners[4] = {&entry.topLeft, &entry.topRight, &entry.bottomLeft, &entry.bottomRight};
      int32_t whites = 0;
      for (int32_t corner = 0; corner < 4; ++corner) {
        // corner / 2 picks the row and corner % 2 the column, the same order as in corners: top
        // left, top right, bottom left, bottom right.
        const CColour4& want = source.m_pixels[static_cast<size_t>((y + corner / 2) * source.m_width + x + corner % 2)];
        bool white = want.r == 255 && want.g == 255 && want.b == 255;
        whites += white;
        if (white) {
          EXPECT_EQ(PackRgb565(corners[corner]->r, corners[corner]->g, corners[corner]->b), 0xFFFF) << i;
        }
      }
      // Comparing the two conditions checks both directions: a fully white block must have code 0,
      // and a block with even one other pixel must not.
      EXPECT_EQ(blocks.m_codes[i] == 0, whites == 4) << i;
    }
  }
}

}  // namespace
