/*
 * Draws the tool's face preview and supplies helpers for its colours, lists, combo boxes and edit
 * fields. A picture name is decoded through the picture store of the main frame's game, turned
 * into a bitmap that the box keeps, and painted when the invalidated box is next drawn. Without a
 * main frame no name can be decoded and the box is painted on a fixed grey. The list and combo
 * helpers keep no state of their own.
 */
#include "tool/ToolControls.h"

#include <algorithm>
#include <memory>

#include "core/Str.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/Display.h"
#include "media/PictureCodec.h"
#include "media/PictureStore.h"
#include "tool/Assets.h"
#include "tool/MainFrame.h"

namespace {

// Where a picture of size pw is drawn in a box of size w: the destination, the source
// start and the drawn width, centred and cropped around its centre.
struct Span {
  int32_t destination;
  int32_t source;
  int32_t length;
};

Span Place(int32_t box, int32_t picture) {
  // A box of 50 and a picture of 80 give source 15 and length 50; a box of 100 and a picture of 50
  // give destination 25 and length 50.
  if (box < picture) return {0, (picture - box) / 2, box};
  return {(box - picture) / 2, 0, picture};
}

}  // namespace

CPictureBox::CPictureBox() : m_hasImage(false), m_width(0), m_height(0), m_drawnX(0), m_drawnY(0) {
  m_defaultPicture.LoadBmp(g_defaultFaceBmp, g_defaultFaceBmp_size);
  m_frameBrush.CreateSolidBrush(RGB(0, 0, 0));
  m_redBrush.CreateSolidBrush(0x0000FF);
  m_blueBrush.CreateSolidBrush(0xFF0000);
}

CPictureBox::~CPictureBox() = default;

void CPictureBox::ShowPicture(const char* name, const char* paletteName, const char* /*maskName*/) {
  if (!name) {
    SetImage(nullptr);
    return;
  }
  CGame* game = g_mainFrame ? g_mainFrame->GetGame() : nullptr;
  std::unique_ptr<CPixelImage> pixels;
  if (game) pixels.reset(game->m_pictureStore.DecodePictureByName(name, paletteName));
  // The decoded picture is freed when this method ends, so SetImage has to convert it before it
  // returns.
  SetImage(pixels.get());
}

void CPictureBox::SetImage(const CPixelImage* pixels) {
  // The old picture is dropped first, so that a null, empty, too short or unconvertible image
  // leaves the default picture instead of a stale one.
  m_hasImage = false;
  m_width = 0;
  m_height = 0;
  if (pixels && pixels->m_width > 0 && pixels->m_height > 0 &&
      pixels->m_pixels.size() >= static_cast<size_t>(pixels->m_width) * static_cast<size_t>(pixels->m_height) &&
      CDisplay::MakeDibFromRgba(pixels->m_pixels.data(), pixels->m_width, pixels->m_height, &m_shown, nullptr)) {
    m_width = pixels->m_width;
    m_height = pixels->m_height;
    m_hasImage = true;
  }
  Invalidate();
}

void CPictureBox::DrawTransparent(CDC* dc, const CBitmap& bitmap, int32_t x, int32_t y, COLORREF key) {
  for (int32_t j = 0; j < bitmap.GetHeight(); ++j) {
    for (int32_t i = 0; i < bitmap.GetWidth(); ++i) {
      COLORREF colour = bitmap.GetPixel(i, j);
      if (colour != key) dc->SetPixel(x + i, y + j, colour);
    }
  }
}

void CPictureBox::OnPaint(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  int32_t w = client.Width();
  int32_t h = client.Height();
  int32_t pw = m_hasImage ? m_width : kDefaultSize;
  int32_t ph = m_hasImage ? m_height : kDefaultSize;
  // Without an image the default picture's size is placed: in a box 30 wide its 50 give
  // destination 0 and source 10, so it is drawn from x = -10.
  Span across = Place(w, pw);
  Span down = Place(h, ph);

  CBrush background;
  background.CreateSolidBrush(g_mainFrame ? g_mainFrame->m_picBackColor : RGB(0xD0, 0xD0, 0xD0));
  dc->FillRect(client, &background);
  if (m_hasImage) {
    dc->BitBlt(across.destination, down.destination, across.length, down.length, m_shown, across.source, down.source);
  } else {
    // The default picture is drawn whole at its place; the box clips it.
    DrawTransparent(dc, m_defaultPicture, across.destination - across.source, down.destination - down.source,
                    RGB(255, 255, 255));
  }
  m_drawnX = across.destination;
  m_drawnY = down.destination;

  // The border goes on last so that the picture cannot cover it.
  dc->FillRect({0, 0, w, 1}, &m_frameBrush);
  dc->FillRect({0, 0, 1, h}, &m_frameBrush);
  dc->FillRect({0, h - 1, w, h}, &m_frameBrush);
  dc->FillRect({w - 1, 0, w, h}, &m_frameBrush);
}

CColoredDialog::CColoredDialog(const CDialogTemplate* dialogTemplate, CMainFrame* mainFrame)
    : CDialog(dialogTemplate, mainFrame), m_mainFrame(mainFrame), m_game(mainFrame ? mainFrame->GetGame() : nullptr) {}

CBrush* CColoredDialog::OnCtlColor(CDC* /*dc*/, CWnd* control, CCtlColorType type, COLORREF* text, COLORREF* back) {
  CMainFrame* f = m_mainFrame;
  // A null control counts as enabled. A disabled edit field keeps its text colour and changes its
  // background; other disabled controls do the reverse.
  bool disabled = control && !control->IsWindowEnabled();
  if (type == CCtlColorType::Edit) {
    *text = f->m_textColor;
    *back = disabled ? f->m_disabledBackColor : f->m_backColor;
    return disabled ? &f->m_disabledBackBrush : &f->m_backBrush;
  }
  *text = disabled ? f->m_disabledTextColor : f->m_textColor;
  *back = f->m_backColor;
  return &f->m_backBrush;
}

int32_t CColoredDialog::OnEraseBkgnd(CDC* dc) {
  dc->FillSolidRect({0, 0, dc->GetWidth(), dc->GetHeight()}, m_mainFrame->m_backColor);
  return 1;
}

void CAutoWidthComboBox::OnDropDown() {
  CDC dc(0, 0);
  int32_t widest = 0;
  for (int32_t i = 0; i < GetCount(); ++i) {
    widest = std::max(widest, dc.GetTextWidth(GetItemText(i), GetFont()) + GetSystemMetrics(SM_CXVSCROLL));
  }
  // One "0" is added as a margin: entries of 80 and 120, a scroll bar of 17 and a "0" of 7 make
  // the list 144 wide.
  SetDroppedWidth(widest + dc.GetTextWidth("0", GetFont()));
}

void CEditField::SetText(const char* text) {
  CStr value(text);
  // With a CR LF pair already there, the replacement would turn that pair into CR LF LF.
  if (value.Find("\r\n") < 0 && value.Find("\r") >= 0) value.Replace("\r", "\r\n");
  SetWindowText(value.GetText());
}

void CEditField::SetNumber(int32_t n) {
  char text[16];
  FormatText(text, sizeof text, "%ld", n);
  SetText(text);
}

uintptr_t GetSelectedListData(const CListCtrl* list, uintptr_t fallback) {
  if (!list || list->GetSelectedIndex() < 0) return fallback;
  return list->GetItemData(list->GetSelectedIndex());
}

int32_t InsertListColumn(CListCtrl* list, int32_t format, const char* text, int32_t column, int32_t width) {
  return list->InsertColumn(column, text, format, width, column);
}

void FitListColumns(CListCtrl* list) {
  int32_t n = list->GetColumnCount();
  int32_t total = 0;
  for (int32_t i = 0; i < n; ++i) total += list->GetColumnWidth(i);
  // Without widths there is nothing to share out by.
  if (n == 0 || total == 0) return;
  CRect client;
  list->GetClientRect(&client);
  int32_t room = client.Width() - GetSystemMetrics(SM_CXVSCROLL);
  int32_t used = 0;
  for (int32_t i = 0; i + 1 < n; ++i) {
    // The product is taken in 64 bits so that it cannot overflow. Three columns of 100 in a room
    // of 200 become 66, 66 and, from the rest, 68.
    int32_t width = static_cast<int32_t>(static_cast<int64_t>(list->GetColumnWidth(i)) * room / total);
    list->SetColumnWidth(i, width);
    used += width;
  }
  // The last column takes what rounding down left over, so the widths add up to the room exactly.
  list->SetColumnWidth(n - 1, room - used);
}

void SelectListItemByData(CListCtrl* list, uintptr_t data) {
  for (int32_t i = 0; i < list->GetItemCount(); ++i) {
    if (list->GetItemData(i) == data) {
      list->SetSelectedIndex(i);
      return;
    }
  }
  list->SetSelectedIndex(0);
}

uintptr_t GetComboSelectedData(const CComboBox* combo) {
  int32_t selected = combo->GetCurSel();
  // No selection gives 0, which a caller cannot tell from an item whose data is 0.
  return selected < 0 ? 0 : combo->GetItemData(selected);
}
