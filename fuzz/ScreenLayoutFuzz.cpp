// A screen that places every control kind from a layout table of any bytes and draws
// them, takes keys, pens and ticks and shows a message box: nothing reads past the table
// or writes outside the back buffer, wherever the items put the controls. The input is
// a profile byte, the screen's origin (two 16-bit words) and its layout id, then the
// bytes of the layout record.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "core/Pdb.h"
#include "media/Display.h"
#include "support/ScreenHost.h"
#include "ui/Buttons.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"

namespace {

// One profile byte plus three 16-bit words, 1 + 3 * 2 = 7: the words are read at offsets 1, 3 and
// 5, and the record starts at offset 7.
constexpr size_t kHeadBytes = 7;
constexpr int32_t kGuard = 4096;
constexpr uint16_t kGuardColour = 0xBEEF;

// Low byte first, so the bytes 0x34 0x12 give 0x1234. Two bytes must be readable; the size check
// at the entry covers the head words.
uint16_t Word(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }

// The host, once, with its role pictures filled; the back buffer inside a guard band.
struct CFuzzHost {
  // Room for 480 * 320 pixels with 4096 more on either side, 161792 in all. The vector must not be
  // resized later, because the display is given a pointer into its middle.
  CFuzzHost() : pixels(480 * 320 + 2 * kGuard, kGuardColour) {
    host.FillPictures();
    host->m_display->SetBackBuffer(pixels.data() + kGuard);
  }
  bool GuardIntact() const {
    // One loop covers both bands: i runs through 0 to 4095 at the front while size - 1 - i runs
    // from 161791 down to 157696, the first pixel after the back buffer.
    for (int32_t i = 0; i < kGuard; ++i) {
      if (pixels[static_cast<size_t>(i)] != kGuardColour || pixels[pixels.size() - 1 - i] != kGuardColour) return false;
    }
    return true;
  }
  CScreenHost host;
  std::vector<uint16_t> pixels;
};

CFuzzHost& Host() {
  // Built on the first input and kept for the later ones, so whatever an input leaves in the host
  // has to be cleared before it returns.
  static CFuzzHost host;
  return host;
}

// Every kind of the screen framework, each on its own item id.
struct CAllKinds {
  // The order here matches the controls array below, which hands out the item ids: push is item 1
  // and list is item 14.
  CPushButton push;
  CPushButton pictures;
  CTextButton text;
  CImageButton image;
  CPictureButton picture;
  CPictureButton block;
  CTextLabel label;
  CLabelValueControl pair;
  CMenuLine menu;
  CTextEntry entry;
  CTypewriterText typewriter;
  CDescriptionBox description;
  CTextBox textBox;
  CTextList list;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeadBytes || size > (1 << 16)) return 0;
  CFuzzHost& fuzz = Host();
  CScreenHost& host = fuzz.host;
  CGame* game = host.Game();
  // Gives a profile from 1 to 16, so 0x35 gives 6. The remainder uses the low four bits, so the
  // flags 0x10 to 0x80 below vary freely of the profile, while 1, 2, 4 and 8 are tied to it.
  game->m_deviceProfile = 1 + data[0] % 16;
  const std::string words = "Ok aaaa bb\rline two\nThree wrapped words here and there aaaaaaaaaaaaaaaaaaaaaaaaaaaa";

  delete game->m_layoutTable;
  // Cleared before the allocation, so that the early return below leaves no pointer to the deleted
  // table.
  game->m_layoutTable = nullptr;
  const uint32_t length = static_cast<uint32_t>(size - kHeadBytes);
  // An input of the head alone still gets a buffer of one byte, though the record's length stays
  // 0.
  uint8_t* record = AllocateBytes(length ? length : 1);
  if (!record) return 0;
  if (length) MemCopy(record, data + kHeadBytes, length);
  game->m_layoutTable = new CPdbRecord(record, length);

  {
    CRecordingDialog screen(&host, "screen");
    screen.Attach(game);
    screen.SetPosition(Word(data + 1), Word(data + 3));
    screen.SetLayout(Word(data + 5));
    screen.Reset();
    CAllKinds kinds;
    CControl* controls[] = {&kinds.push,  &kinds.pictures, &kinds.text,     &kinds.image,       &kinds.picture,
                            &kinds.block, &kinds.label,    &kinds.pair,     &kinds.menu,        &kinds.entry,
                            &kinds.typewriter, &kinds.description, &kinds.textBox, &kinds.list};
    uint16_t item = 1;
    for (CControl* control : controls) screen.PlaceControl(control, item++);

    kinds.push.SetBar(game->GetInterfaceSet(CInterfaceRole::CaptionBarDown),
                      game->GetInterfaceSet(CInterfaceRole::CaptionBarUp), words.c_str(), 1, 1, 0xFFFFFF, 0, 0x808080,
                      0, 3006);
    kinds.push.m_autoRepeat = data[0] & 0x10;
    kinds.pictures.SetPicturesWithCaption(game->GetInterfaceSet(CInterfaceRole::OkSet), "Ok", 2, 0, 0xFFFFFF, 0, 0,
                                          0, 0);
    kinds.text.Setup(words.c_str(), 3, kinds.text.m_x, kinds.text.m_y);
    screen.AddControl(&kinds.text);
    kinds.image.SetPicture(game->GetInterfacePicture(CInterfaceRole::DialogBackground));
    kinds.image.ShowOverlay1();
    kinds.picture.m_keepAspect = data[0] & 0x20;
    kinds.picture.SetPicture(game->GetInterfacePicture(CInterfaceRole::DialogBackground), data[0] & 0x40, true, true,
                             0x123456);
    kinds.picture.SetFrame(game->GetInterfaceSet(CInterfaceRole::DialogFrame), 3, 2);
    // SetPixels gets a bare pointer, so the 37 * 23 pixels have to live until the last draw of
    // this scope.
    std::vector<uint16_t> block(static_cast<size_t>(37 * 23), 0x4321);
    kinds.block.SetPixels(block.data(), 37, 23);
    kinds.label.m_outline = 1;
    kinds.label.SetTextAndStyle(words.c_str(), data[0] & 0x33, 1, 0xFFFFFF, 0);
    kinds.pair.SetStyle(0, 0xFFFFFF, 0x00FF00, 0);
    kinds.pair.SetLabel("Label");
    kinds.pair.SetValue(words.c_str());
    kinds.menu.Setup(words.c_str(), 4, 2, 0xFFFFFF, 0xFF, 0, 3007);
    kinds.entry.SetStyle(1, 0xFFFFFF, 0x400000, 0xFF, 500);
    for (char c : words) kinds.entry.AddChar(c);
    kinds.typewriter.SetInterval(1);
    kinds.typewriter.Start(words.c_str());
    kinds.description.Setup(2, 0xFFFFFF, 1, 0xFF, 0x400000, true, 4, 3, 0xFF00, 0xFF0000);
    kinds.description.SetText(words.c_str(), (words + words + words).c_str(), data[0] & 1, data[0] & 2);
    // Any page from 0 to 255, whatever number of pages the text fills.
    kinds.description.m_page = data[0];
    kinds.textBox.Reset(1, 0xFFFFFF, 0xFF, 0xFF00, 0, game->GetInterfacePicture(CInterfaceRole::DialogBackground));
    kinds.textBox.m_instant = data[0] & 0x80;
    kinds.textBox.AddText((words + words).c_str(), 0, 1);
    kinds.list.SetStyle(1, 0xFFFFFF, 0x400000, nullptr);
    kinds.list.SetShadow(0);
    kinds.list.m_centred = data[0] & 4;
    // Each item is a tail of the same text, the last starting at offset 40, so words must stay at
    // least that long.
    for (int32_t i = 0; i < 9; ++i) kinds.list.AddItem("k", words.c_str() + i * 5, i);
    kinds.list.Relayout(false);
    if (data[0] & 8) kinds.list.FitToItems(kinds.list.m_w, 20);

    screen.Draw();
    // One pixel inside the list's corner, taken from where the layout put it, so the press follows
    // the list.
    const int32_t x = kinds.list.m_x + 1;
    const int32_t y = kinds.list.m_y + 1;
    host.Key(1002, &screen);
    host.Key(3006, &screen);
    host.Press(x, y, &screen);
    host.Drag(x + 7, y + 30, &screen);
    host.Release(x + 7, y + 30, &screen);
    host.Advance(700);
    host.Tick(0, &screen);
    kinds.textBox.m_fedCount = 0;
    kinds.textBox.Draw();
    screen.Invalidate();
    screen.Draw();

    CTextBox messageText;
    CMessageBox box;
    game->ShowMessage((words + words + words + words).c_str(), Word(data + 5), &messageText, &box, &screen);
    screen.Invalidate();
    screen.Draw();
    host.Key(3006, &screen);
    host.Tap(box.m_x + box.m_w / 2, box.m_y + box.m_h - 30, &screen);
    host.Key(3007, &screen);
    // Closes the box while it and its text still exist; both are destroyed at the end of this
    // scope, ahead of the screen.
    screen.CloseChild();
  }
  // The host outlives the input, so its events, sleeps and log are emptied here and do not pile up
  // or reach the next one.
  host.ClearEvents();
  host.ClearSleeps();
  host.TakeLog();
  if (!fuzz.GuardIntact()) std::abort();
  return 0;
}
