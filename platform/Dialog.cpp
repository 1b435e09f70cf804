/*
 * Models dialogs, their controls, bitmaps and drawing in plain memory, and passes whatever needs a
 * screen or a user to a replaceable backend. CDialog::DoModal hands the dialog to that backend;
 * the headless one builds the controls from the template, runs OnInitDialog and then plays queued
 * steps until the dialog ends. Changes to a control reach its view through Changed, and user
 * actions reach the parent dialog through Notify. The backend pointer and the application title
 * are shared by all dialogs, and the headless backend serves until another is set.
 */
#include "platform/Dialog.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

CHeadlessDialogBackend g_headless;
CDialogBackend* g_backend = &g_headless;
std::string g_title;

// Dialog base units of the template font in the headless backend: those of an 8-point
// dialog font on a 96-dpi screen.
constexpr int32_t kHeadlessBaseX = 6;
constexpr int32_t kHeadlessBaseY = 13;
constexpr int32_t kHeadlessCharWidth = 6;
constexpr int32_t kScrollBarWidth = 17;
constexpr int32_t kClientEdge = 2;

// a * b / c rounded to the nearest, halves away from zero, for a positive c. The product is 64-bit
// so it cannot overflow: 7 * 6 / 4 is 10.5 and gives (42 + 2) / 4 = 11, and -7 gives -11.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  int64_t p = static_cast<int64_t>(a) * b;
  return static_cast<int32_t>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

// Little-endian and read byte by byte, so p needs no alignment and the host's byte order does not
// matter.
uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool CFont::CreateFontIndirect(const LOGFONT* font) {
  if (!font) return false;
  m_font = *font;
  // Forces a terminator, since the caller's face name may fill the whole array.
  m_font.lfFaceName[sizeof m_font.lfFaceName - 1] = 0;
  return true;
}

bool CBrush::CreateSolidBrush(COLORREF colour) {
  m_colour = colour;
  m_valid = true;
  return true;
}

bool CBitmap::CreateDib24(int32_t width, int32_t height) {
  // The limit on both sides bounds the allocation below; a refused size leaves the bitmap as it
  // was.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
  m_width = width;
  m_height = height;
  m_bits.assign(static_cast<size_t>(GetPitch()) * static_cast<size_t>(height), 0);
  return true;
}

// Accepts uncompressed 24-bit BMP data only. The 54 bytes are the 14-byte file header and the
// 40-byte info header, so every field read below lies inside the data.
bool CBitmap::LoadBmp(const uint8_t* data, size_t size) {
  if (!data || size < 54 || data[0] != 'B' || data[1] != 'M') return false;
  uint32_t offset = Get32(data + 10);
  int32_t width = static_cast<int32_t>(Get32(data + 18));
  int32_t height = static_cast<int32_t>(Get32(data + 22));
  // A negative height would mean rows stored top first; GetPixel counts on the bottom row coming
  // first, so such files are refused.
  if (Get16(data + 28) != 24 || Get32(data + 30) != 0 || height <= 0) return false;
  if (!CreateDib24(width, height)) return false;
  // Testing the offset first keeps size - offset from wrapping below zero.
  if (offset > size || m_bits.size() > size - offset) return false;
  std::memcpy(m_bits.data(), data + offset, m_bits.size());
  return true;
}

COLORREF CBitmap::GetPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  // Rows are stored bottom first and pixels as blue, green, red: in a bitmap 10 high, y = 0 reads
  // stored row 9.
  const uint8_t* p = &m_bits[static_cast<size_t>(m_height - 1 - y) * GetPitch() + static_cast<size_t>(x) * 3];
  return RGB(p[2], p[1], p[0]);
}

CDC::CDC(int32_t width, int32_t height)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0) {}

void CDC::FillRect(const CRect& rect, const CBrush* brush) {
  if (brush && brush->IsValid()) FillSolidRect(rect, brush->GetColour());
}

// Clips the rectangle to the surface first, so the loops need no bounds test; an empty, inverted
// or wholly outside rectangle draws nothing.
void CDC::FillSolidRect(const CRect& rect, COLORREF colour) {
  int32_t left = std::max(rect.left, 0);
  int32_t top = std::max(rect.top, 0);
  int32_t right = std::min(rect.right, m_width);
  int32_t bottom = std::min(rect.bottom, m_height);
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) m_pixels[static_cast<size_t>(y) * m_width + x] = colour;
  }
}

void CDC::BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, const CBitmap& bitmap, int32_t sx, int32_t sy) {
  for (int32_t j = 0; j < h; ++j) {
    for (int32_t i = 0; i < w; ++i) {
      int32_t bx = sx + i;
      int32_t by = sy + j;
      // Source pixels outside the bitmap are skipped, which leaves the destination as it was
      // there; SetPixel does the clipping on the destination side.
      if (bx < 0 || by < 0 || bx >= bitmap.GetWidth() || by >= bitmap.GetHeight()) continue;
      SetPixel(x + i, y + j, bitmap.GetPixel(bx, by));
    }
  }
}

void CDC::SetPixel(int32_t x, int32_t y, COLORREF colour) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  m_pixels[static_cast<size_t>(y) * m_width + x] = colour;
}

COLORREF CDC::GetPixel(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  return m_pixels[static_cast<size_t>(y) * m_width + x];
}

int32_t CDC::GetTextWidth(const char* text, const CFont* font) const {
  return g_backend->TextWidth(text ? text : "", font);
}

// Checks only the 8-byte PNG signature and keeps a copy of the encoded bytes; nothing is decoded
// here, and refused data leaves the earlier icon in place.
bool CIcon::LoadPng(const uint8_t* data, size_t size) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  m_png.assign(data, data + size);
  return true;
}

CWnd::CWnd()
    : m_id(0),
      m_kind(CControlKind::Static),
      m_parent(nullptr),
      m_style(0),
      m_exStyle(0),
      m_font(nullptr),
      m_view(nullptr),
      m_redraw(true),
      m_changedUnseen(false) {}

CWnd::~CWnd() = default;

// Every visible change ends here. While redraw is off the change is only remembered, so filling a
// long list costs one refresh, made when SetRedraw turns drawing on again.
void CWnd::Changed() {
  if (!m_redraw) {
    m_changedUnseen = true;
    return;
  }
  if (m_view) m_view->Refresh();
}

void CWnd::SetRedraw(bool redraw) {
  m_redraw = redraw;
  if (!redraw || !m_changedUnseen) return;
  // Cleared before Changed, which now sees redraw on and refreshes the view.
  m_changedUnseen = false;
  Changed();
}

// List views report through OnNotify, all other kinds through OnCommand. A control whose parent is
// not a dialog reports to no one.
void CWnd::Notify(int32_t code) {
  CDialog* dialog = dynamic_cast<CDialog*>(m_parent);
  if (!dialog) return;
  if (m_kind == CControlKind::ListView) {
    dialog->OnNotify(m_id, code);
  } else {
    dialog->OnCommand(m_id, code);
  }
}

void CWnd::SetWindowText(const char* text) {
  m_text = text ? text : "";
  Changed();
}

void CWnd::ModifyStyle(uint32_t remove, uint32_t add) {
  m_style = (m_style & ~remove) | add;
  Changed();
}

void CWnd::ModifyStyleEx(uint32_t remove, uint32_t add) {
  m_exStyle = (m_exStyle & ~remove) | add;
  Changed();
}

void CWnd::Invalidate() {
  if (m_view) m_view->Invalidate();
}

// The window's size less its borders on both sides, with the origin at 0, 0. A control 100 wide
// with client edge and border loses 2 * (2 + 1) and has 94 left; a tiny one stops at 0.
void CWnd::GetClientRect(CRect* rect) const {
  int32_t edge = (m_exStyle & WS_EX_CLIENTEDGE) ? kClientEdge : 0;
  edge += (m_style & WS_BORDER) ? 1 : 0;
  rect->left = 0;
  rect->top = 0;
  rect->right = std::max(m_pixelRect.Width() - 2 * edge, 0);
  rect->bottom = std::max(m_pixelRect.Height() - 2 * edge, 0);
}

void CWnd::SetFont(CFont* font) {
  m_font = font;
  Changed();
}

// Puts this object in the place of the control the template made for the id, taking over its state
// and view. Only the CWnd part is copied, not list or combo box items, so attach first and fill
// afterwards.
bool CWnd::SubclassDlgItem(int32_t id, CDialog* parent) {
  if (!parent) return false;
  CWnd* existing = parent->GetDlgItem(id);
  // Attaching the same object twice is harmless and succeeds; an id that the dialog lacks fails.
  if (!existing || existing == this) return existing == this;
  m_id = existing->m_id;
  m_kind = existing->m_kind;
  m_parent = parent;
  m_text = existing->m_text;
  m_style = existing->m_style;
  m_exStyle = existing->m_exStyle;
  m_pixelRect = existing->m_pixelRect;
  m_font = existing->m_font;
  m_view = existing->m_view;
  // The view now belongs to this object; the replaced control must not refresh it any more.
  existing->m_view = nullptr;
  m_redraw = existing->m_redraw;
  m_changedUnseen = existing->m_changedUnseen;
  parent->Attach(this, id);
  Changed();
  return true;
}

std::unique_ptr<CDC> CWnd::Paint() {
  CRect client;
  GetClientRect(&client);
  std::unique_ptr<CDC> dc(new CDC(client.Width(), client.Height()));
  OnPaint(dc.get());
  return dc;
}

void CButton::Click() {
  if (IsWindowEnabled()) Notify(BN_CLICKED);
}

int32_t CComboBox::AddString(const char* text) {
  m_items.push_back({text ? text : "", 0});
  Changed();
  return static_cast<int32_t>(m_items.size()) - 1;
}

const char* CComboBox::GetItemText(int32_t index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_items[index].text.c_str();
}

bool CComboBox::SetItemData(int32_t index, uintptr_t data) {
  if (index < 0 || index >= GetCount()) return false;
  m_items[index].data = data;
  return true;
}

uintptr_t CComboBox::GetItemData(int32_t index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return m_items[index].data;
}

int32_t CComboBox::SetCurSel(int32_t index) {
  // An index out of range clears the selection, and the caller gets -1 back.
  m_selected = index >= 0 && index < GetCount() ? index : -1;
  Changed();
  return m_selected;
}

void CComboBox::ResetContent() {
  m_items.clear();
  m_selected = -1;
  Changed();
}

int32_t CListCtrl::InsertColumn(int32_t column, const char* heading, int32_t format, int32_t width,
                                int32_t /*subItem*/) {
  if (column < 0) return -1;
  // A position past the end appends: column 9 of a list with three columns lands at 3, and 3 is
  // returned.
  size_t at = std::min(static_cast<size_t>(column), m_columns.size());
  m_columns.insert(m_columns.begin() + static_cast<std::ptrdiff_t>(at), {heading ? heading : "", format, width});
  for (Item& item : m_items) {
    // Texts move right with their columns. A row too short to have a text there needs no change,
    // because GetItemText reads missing cells as empty.
    if (item.texts.size() > at) item.texts.insert(item.texts.begin() + static_cast<std::ptrdiff_t>(at), "");
  }
  Changed();
  return static_cast<int32_t>(at);
}

int32_t CListCtrl::GetColumnWidth(int32_t column) const {
  const Column* c = GetColumn(column);
  return c ? c->width : 0;
}

bool CListCtrl::SetColumnWidth(int32_t column, int32_t width) {
  if (column < 0 || column >= GetColumnCount()) return false;
  m_columns[column].width = width;
  Changed();
  return true;
}

const CListCtrl::Column* CListCtrl::GetColumn(int32_t column) const {
  if (column < 0 || column >= GetColumnCount()) return nullptr;
  return &m_columns[column];
}

bool CListCtrl::DeleteAllItems() {
  m_items.clear();
  // The selection goes without an LVN_ITEMCHANGED, as only SetSelectedIndex sends one.
  m_selected = -1;
  Changed();
  return true;
}

int32_t CListCtrl::InsertItem(int32_t index, const char* text) {
  std::string label = text ? text : "";
  size_t at = index < 0 ? m_items.size() : std::min(static_cast<size_t>(index), m_items.size());
  // With this style the caller's index is ignored, so use the returned row for the calls that
  // follow. The binary search needs the rows to be in case-insensitive order already.
  if (m_style & LVS_SORTASCENDING) {
    // After the items that sort before or equal to it, as the list view places it.
    at = static_cast<size_t>(std::upper_bound(m_items.begin(), m_items.end(), label,
                                              [](const std::string& text, const Item& item) {
                                                return strcasecmp(text.c_str(), item.texts[0].c_str()) < 0;
                                              }) -
                             m_items.begin());
  }
  m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), {{label}, 0});
  // Keeps the same item selected when a row goes in at or above it: selected 2 with an insert at 1
  // becomes 3. No selection, -1, is below every position and stays.
  if (m_selected >= static_cast<int32_t>(at)) ++m_selected;
  Changed();
  return static_cast<int32_t>(at);
}

bool CListCtrl::SetItemText(int32_t item, int32_t subItem, const char* text) {
  if (item < 0 || item >= GetItemCount() || subItem < 0) return false;
  std::vector<std::string>& texts = m_items[item].texts;
  // Rows start with their label alone and grow on demand; cells skipped over become empty texts.
  if (texts.size() <= static_cast<size_t>(subItem)) texts.resize(static_cast<size_t>(subItem) + 1);
  texts[subItem] = text ? text : "";
  Changed();
  return true;
}

// Null means there is no such row or the column is negative; a cell that was never set reads as an
// empty string.
const char* CListCtrl::GetItemText(int32_t item, int32_t subItem) const {
  if (item < 0 || item >= GetItemCount() || subItem < 0) return nullptr;
  const std::vector<std::string>& texts = m_items[item].texts;
  return static_cast<size_t>(subItem) < texts.size() ? texts[subItem].c_str() : "";
}

bool CListCtrl::SetItemData(int32_t item, uintptr_t data) {
  if (item < 0 || item >= GetItemCount()) return false;
  m_items[item].data = data;
  return true;
}

uintptr_t CListCtrl::GetItemData(int32_t item) const {
  if (item < 0 || item >= GetItemCount()) return 0;
  return m_items[item].data;
}

// A negative index clears the selection and succeeds; one past the end fails and changes nothing.
bool CListCtrl::SetSelectedIndex(int32_t item) {
  int32_t selected = item >= 0 && item < GetItemCount() ? item : -1;
  if (item >= GetItemCount()) return false;
  bool changed = selected != m_selected;
  m_selected = selected;
  // The parent hears of real changes only, so a handler that selects the same row again does not
  // loop. m_selected is already new when the handler runs.
  if (changed) {
    Changed();
    Notify(LVN_ITEMCHANGED);
  }
  return true;
}

void CListCtrl::SetExtendedStyle(uint32_t style) {
  m_extendedStyle = style;
  Changed();
}

CDialog::CDialog(const CDialogTemplate* dialogTemplate, CWnd* parent)
    : m_template(dialogTemplate),
      m_ended(false),
      m_result(0),
      m_smallIcon(nullptr),
      m_bigIcon(nullptr),
      m_baseX(kHeadlessBaseX),
      m_baseY(kHeadlessBaseY) {
  m_parent = parent;
  if (m_template) {
    m_id = m_template->id;
    m_text = m_template->caption ? m_template->caption : "";
  }
}

CDialog::~CDialog() = default;

// Horizontal units are quarters of the base width, vertical ones eighths of the base height: with
// a base of 6 by 13, 50 by 14 units make 75 by 23 pixels. Size and origin are rounded separately,
// so equal sizes stay equal wherever a control stands.
CRect CDialog::DialogUnitsToPixels(int32_t x, int32_t y, int32_t w, int32_t h) const {
  CRect r;
  r.left = MulDiv(x, m_baseX, 4);
  r.top = MulDiv(y, m_baseY, 8);
  r.right = r.left + MulDiv(w, m_baseX, 4);
  r.bottom = r.top + MulDiv(h, m_baseY, 8);
  return r;
}

// Can run again for the same dialog, starting afresh each time. m_ownControls owns the objects
// made here, while m_controls is the lookup list, in template order, whose slots Attach may point
// at objects owned elsewhere.
void CDialog::CreateControls() {
  m_controls.clear();
  m_ownControls.clear();
  if (!m_template) return;
  // Must come before the conversions below, which use these base units.
  g_backend->BaseUnits(m_template, &m_baseX, &m_baseY);
  m_pixelRect = DialogUnitsToPixels(0, 0, m_template->width, m_template->height);
  for (int32_t i = 0; i < m_template->itemCount; ++i) {
    const CDialogItem& item = m_template->items[i];
    std::unique_ptr<CWnd> control;
    switch (item.kind) {
      case CControlKind::Button: control.reset(new CButton); break;
      case CControlKind::ListView: control.reset(new CListCtrl); break;
      case CControlKind::ComboBox: control.reset(new CComboBox); break;
      case CControlKind::Edit: control.reset(new CEdit); break;
      case CControlKind::Static: control.reset(new CStatic); break;
    }
    control->m_id = item.id;
    control->m_kind = item.kind;
    control->m_parent = this;
    control->m_text = item.text ? item.text : "";
    control->m_style = item.style | WS_CHILD | WS_VISIBLE;
    control->m_pixelRect = DialogUnitsToPixels(item.x, item.y, item.w, item.h);
    m_controls.push_back(control.get());
    m_ownControls.push_back(std::move(control));
  }
}

// Swaps only the lookup slot. The replaced control stays alive in m_ownControls, so a pointer to
// it obtained earlier remains valid until the controls are rebuilt.
void CDialog::Attach(CWnd* control, int32_t id) {
  for (CWnd*& slot : m_controls) {
    if (slot->m_id == id) {
      slot = control;
      return;
    }
  }
}

int32_t CDialog::DoModal() {
  // Cleared on each run, so a dialog object can be shown again after it has ended.
  m_ended = false;
  m_result = 0;
  // Without a template there is no window to show: the run fails at once.
  if (!m_template) return -1;
  g_backend->RunModal(this);
  return m_result;
}

int32_t CDialog::OnInitDialog() {
  DoDataExchange();
  return 1;
}

// Handles clicks on OK and Cancel only; the result tells whether the command was handled.
bool CDialog::OnCommand(int32_t id, int32_t code) {
  if (code != BN_CLICKED) return false;
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

bool CDialog::OnNotify(int32_t /*id*/, int32_t /*code*/) { return false; }

void CDialog::EndDialog(int32_t result) {
  // The result and the flag are set before the backend is told, so it finds the dialog already
  // ended.
  m_result = result;
  m_ended = true;
  g_backend->EndModal(this);
}

// The first control with the id wins, so later ones sharing an id cannot be reached this way.
CWnd* CDialog::GetDlgItem(int32_t id) const {
  for (CWnd* control : m_controls) {
    if (control->m_id == id) return control;
  }
  return nullptr;
}

void CDialog::SetIcon(CIcon* icon, bool big) {
  (big ? m_bigIcon : m_smallIcon) = icon;
  Changed();
}

CFileDialog::CFileDialog(bool open, const char* defaultExtension, const char* fileName, uint32_t flags,
                         const char* filter, CWnd* parent)
    : m_open(open),
      m_defaultExtension(defaultExtension ? defaultExtension : ""),
      m_fileName(fileName ? fileName : ""),
      m_flags(flags),
      m_filter(filter ? filter : ""),
      m_parent(parent) {}

int32_t CFileDialog::DoModal() {
  std::string path;
  // An empty path counts as cancelling, and m_path changes only when a file was chosen.
  if (!g_backend->ChooseFile(*this, &path) || path.empty()) return IDCANCEL;
  m_path = path;
  return IDOK;
}

// Splits the filter at its bars and pairs the parts as label and pattern. "Text|*.txt|All|*.*||"
// gives two pairs, then ends at the empty label made by the double bar; a last label without a
// pattern is dropped.
std::vector<std::pair<std::string, std::string>> CFileDialog::GetFilters() const {
  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one step past the end so that the part after the last bar is taken too.
  for (size_t i = 0; i <= m_filter.size(); ++i) {
    if (i == m_filter.size() || m_filter[i] == '|') {
      parts.push_back(m_filter.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<std::pair<std::string, std::string>> filters;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    filters.emplace_back(parts[i], parts[i + 1]);
  }
  return filters;
}

int32_t AfxMessageBox(const char* text, uint32_t type) {
  return g_backend->MessageBox(text ? text : "", g_title.c_str(), type);
}

// Only the scroll bar width is known; any other index gives 0.
int32_t GetSystemMetrics(int32_t index) { return index == SM_CXVSCROLL ? kScrollBarWidth : 0; }

CWinApp::CWinApp() : m_pMainWnd(nullptr) {}

CWinApp::~CWinApp() = default;

CDialogBackend* GetDialogBackend() { return g_backend; }
// Null brings back the headless backend, so g_backend is never null and its callers need no test.
void SetDialogBackend(CDialogBackend* backend) { g_backend = backend ? backend : &g_headless; }
void SetApplicationTitle(const char* title) { g_title = title ? title : ""; }
const char* GetApplicationTitle() { return g_title.c_str(); }
CHeadlessDialogBackend* GetHeadlessDialogBackend() { return &g_headless; }

// Records the message, then gives the next queued answer. With none queued, a yes/no question is
// answered No and everything else OK.
int32_t CHeadlessDialogBackend::MessageBox(const char* text, const char* caption, uint32_t type) {
  m_messages.push_back({text ? text : "", caption ? caption : "", type});
  if (!m_answers.empty()) {
    int32_t answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  return (type & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

bool CHeadlessDialogBackend::ChooseFile(const CFileDialog& dialog, std::string* path) {
  // Recorded before the queue is looked at, so a cancelled dialog leaves its folder too.
  m_fileDialogFolders.push_back(dialog.m_initialDir);
  if (m_files.empty()) return false;
  *path = m_files.front();
  m_files.pop_front();
  // Queuing an empty path makes one dialog in a sequence act as cancelled.
  return !path->empty();
}

void CHeadlessDialogBackend::RunModal(CDialog* dialog) {
  dialog->CreateControls();
  dialog->OnInitDialog();
  while (!dialog->IsEnded() && !m_steps.empty()) {
    std::function<void(CDialog*)> step = std::move(m_steps.front());
    // The step leaves the queue before it runs, so it may queue more steps or open a nested
    // dialog, whose own run takes the steps that follow.
    m_steps.pop_front();
    step(dialog);
  }
  // Out of steps, the dialog is cancelled, as no user is there to close it.
  if (!dialog->IsEnded()) dialog->OnCancel();
}

// Nothing to do: the loop in RunModal tests IsEnded after each step.
void CHeadlessDialogBackend::EndModal(CDialog* /*dialog*/) {}

// Every byte is 6 pixels wide whatever the font, so "abc" measures 18.
int32_t CHeadlessDialogBackend::TextWidth(const char* text, const CFont* /*font*/) {
  return static_cast<int32_t>(std::strlen(text)) * kHeadlessCharWidth;
}

void CHeadlessDialogBackend::BaseUnits(const CDialogTemplate* /*dialogTemplate*/, int32_t* x, int32_t* y) {
  *x = kHeadlessBaseX;
  *y = kHeadlessBaseY;
}

std::vector<std::string> CHeadlessDialogBackend::Texts() const {
  std::vector<std::string> texts;
  for (const CRecordedMessage& m : m_messages) texts.push_back(m.text);
  return texts;
}

// Drops the records as well as unused answers, files and steps, so that one test's leftovers do
// not steer the next.
void CHeadlessDialogBackend::Reset() {
  m_messages.clear();
  m_answers.clear();
  m_files.clear();
  m_steps.clear();
  m_fileDialogFolders.clear();
}
