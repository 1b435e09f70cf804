#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The dialog layer: windows, controls, file dialogs and message boxes, with the names
// and the members of the classes the tool was written against. Every window keeps its
// state here (text, style, list items, selection); a backend shows it. The headless
// backend shows nothing: tests drive the dialog, answer its file dialogs and message
// boxes from a script and read back every message text. The GTK backend (GtkDialog.cpp,
// in the platform_gui library) shows real windows and reports the user's actions.

// Window styles.
constexpr uint32_t WS_CHILD = 0x40000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_DISABLED = 0x08000000u;
constexpr uint32_t WS_BORDER = 0x00800000u;
constexpr uint32_t WS_TABSTOP = 0x00010000u;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200u;
// List view styles.
constexpr uint32_t LVS_REPORT = 0x0001u;
constexpr uint32_t LVS_SINGLESEL = 0x0004u;
constexpr uint32_t LVS_SHOWSELALWAYS = 0x0008u;
constexpr uint32_t LVS_SORTASCENDING = 0x0010u;
constexpr uint32_t LVS_NOSORTHEADER = 0x8000u;
constexpr uint32_t LVS_EX_FULLROWSELECT = 0x00000020u;
constexpr int32_t LVCFMT_LEFT = 0;
constexpr int32_t LVCFMT_RIGHT = 1;
constexpr int32_t LVCFMT_CENTER = 2;
constexpr uint32_t LVCF_FMT = 0x1u;
constexpr uint32_t LVCF_WIDTH = 0x2u;
constexpr uint32_t LVCF_TEXT = 0x4u;
constexpr uint32_t LVCF_SUBITEM = 0x8u;
// Notifications.
constexpr int32_t BN_CLICKED = 0;
constexpr int32_t CBN_DROPDOWN = 7;
constexpr int32_t LVN_ITEMCHANGED = -101;
// File dialog flags.
constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800u;
constexpr uint32_t OFN_LONGNAMES = 0x00200000u;
// Font weights and the like.
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr uint8_t FIXED_PITCH = 1;
constexpr uint8_t DEFAULT_QUALITY = 0;
constexpr int32_t SM_CXVSCROLL = 2;

// Message boxes.
constexpr uint32_t MB_OK = 0x00000000u;
constexpr uint32_t MB_OKCANCEL = 0x00000001u;
constexpr uint32_t MB_YESNO = 0x00000004u;
constexpr uint32_t MB_ICONSTOP = 0x00000010u;
constexpr uint32_t MB_ICONERROR = MB_ICONSTOP;
constexpr uint32_t MB_ICONQUESTION = 0x00000020u;
constexpr uint32_t MB_ICONEXCLAMATION = 0x00000030u;
constexpr uint32_t MB_ICONINFORMATION = 0x00000040u;
constexpr uint32_t MB_TYPEMASK = 0x0000000Fu;
constexpr uint32_t MB_ICONMASK = 0x000000F0u;

constexpr int32_t IDOK = 1;
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDABORT = 3;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;

// Windows colour values: red in the low byte, then green, then blue.
typedef uint32_t COLORREF;
constexpr COLORREF RGB(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr uint8_t GetRValue(COLORREF c) { return static_cast<uint8_t>(c); }
constexpr uint8_t GetGValue(COLORREF c) { return static_cast<uint8_t>(c >> 8); }
constexpr uint8_t GetBValue(COLORREF c) { return static_cast<uint8_t>(c >> 16); }

struct CRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

struct LOGFONT {
  int32_t lfHeight = 0;
  int32_t lfWeight = FW_NORMAL;
  uint8_t lfItalic = 0;
  uint8_t lfCharSet = DEFAULT_CHARSET;
  uint8_t lfQuality = DEFAULT_QUALITY;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};

class CFont {
 public:
  bool CreateFontIndirect(const LOGFONT* font);
  const LOGFONT& GetLogFont() const { return m_font; }

 private:
  LOGFONT m_font;
};

class CBrush {
 public:
  bool CreateSolidBrush(COLORREF colour);
  void DeleteObject() { m_valid = false; }
  bool IsValid() const { return m_valid; }
  COLORREF GetColour() const { return m_colour; }

 private:
  COLORREF m_colour = 0;
  bool m_valid = false;
};

// A 24-bit device-independent bitmap: rows bottom-up, bytes B, G, R, each row padded
// to a multiple of 4 bytes.
class CBitmap {
 public:
  bool CreateDib24(int32_t width, int32_t height);
  // Reads a 24-bit uncompressed BMP file image.
  bool LoadBmp(const uint8_t* data, size_t size);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetPitch() const { return (m_width * 3 + 3) & ~3; }
  uint8_t* GetBits() { return m_bits.data(); }
  const uint8_t* GetBits() const { return m_bits.data(); }
  // The colour of pixel (x, y), y counted from the top.
  COLORREF GetPixel(int32_t x, int32_t y) const;

 private:
  int32_t m_width = 0;
  int32_t m_height = 0;
  std::vector<uint8_t> m_bits;
};

// A drawing surface of 32-bit pixels (COLORREF values) for a window's paint.
class CDC {
 public:
  CDC(int32_t width, int32_t height);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void FillRect(const CRect& rect, const CBrush* brush);
  void FillSolidRect(const CRect& rect, COLORREF colour);
  // Copies a part of the bitmap; clipped to the surface.
  void BitBlt(int32_t x, int32_t y, int32_t w, int32_t h, const CBitmap& bitmap, int32_t sx, int32_t sy);
  void SetPixel(int32_t x, int32_t y, COLORREF colour);
  COLORREF GetPixel(int32_t x, int32_t y) const;
  const std::vector<COLORREF>& Pixels() const { return m_pixels; }
  // A text's width in pixels in a font (the backend's measure).
  int32_t GetTextWidth(const char* text, const CFont* font) const;

 private:
  int32_t m_width;
  int32_t m_height;
  std::vector<COLORREF> m_pixels;
};

class CIcon {
 public:
  // A PNG image of the icon.
  bool LoadPng(const uint8_t* data, size_t size);
  const std::vector<uint8_t>& GetPng() const { return m_png; }

 private:
  std::vector<uint8_t> m_png;
};

class CDialog;
class CWnd;

// One control of a dialog template, in dialog units.
enum class CControlKind { Static, Button, ListView, ComboBox, Edit };
struct CDialogItem {
  int32_t id;
  CControlKind kind;
  const char* text;
  int32_t x, y, w, h;
  uint32_t style;
};
struct CDialogTemplate {
  int32_t id;
  int32_t width, height;  // dialog units
  const char* caption;
  const char* fontName;
  int32_t fontPoints;
  const CDialogItem* items;
  int32_t itemCount;
};

// What a backend shows of a window; null for the headless backend.
class CWindowView {
 public:
  virtual ~CWindowView() = default;
  // The window's text, style, items or selection changed.
  virtual void Refresh() = 0;
  // The window must be painted again.
  virtual void Invalidate() = 0;
};

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  int32_t GetDlgCtrlID() const { return m_id; }
  CWnd* GetParent() const { return m_parent; }
  void SetWindowText(const char* text);
  const std::string& GetWindowText() const { return m_text; }
  uint32_t GetStyle() const { return m_style; }
  uint32_t GetExStyle() const { return m_exStyle; }
  void ModifyStyle(uint32_t remove, uint32_t add);
  void ModifyStyleEx(uint32_t remove, uint32_t add);
  bool IsWindowEnabled() const { return (m_style & WS_DISABLED) == 0; }
  // While off, changes are not shown; turning it on again shows them all at once.
  void SetRedraw(bool redraw);
  void Invalidate();
  // The client area in pixels, from (0, 0).
  void GetClientRect(CRect* rect) const;
  void SetFont(CFont* font);
  CFont* GetFont() const { return m_font; }
  // Takes over the control of the parent dialog with this id (its place, text and style).
  bool SubclassDlgItem(int32_t id, CDialog* parent);

  // Paints the window into the surface; only self-drawn windows do.
  virtual bool IsSelfDrawn() const { return false; }
  virtual void OnPaint(CDC* dc) { (void)dc; }
  // Paints into a fresh surface of the client size (tests and the backends use it).
  std::unique_ptr<CDC> Paint();

  CControlKind GetKind() const { return m_kind; }
  const CRect& GetPixelRect() const { return m_pixelRect; }
  CWindowView* GetView() const { return m_view; }
  void SetView(CWindowView* view) { m_view = view; }

 protected:
  friend class CDialog;
  void Changed();
  // Sends a notification to the parent dialog.
  void Notify(int32_t code);

  int32_t m_id;
  CControlKind m_kind;
  CWnd* m_parent;
  std::string m_text;
  uint32_t m_style;
  uint32_t m_exStyle;
  CRect m_pixelRect;  // within the parent
  CFont* m_font;
  CWindowView* m_view;
  bool m_redraw;
  bool m_changedUnseen;  // changed while redraw was off
};

class CStatic : public CWnd {};

class CButton : public CWnd {
 public:
  // What a click does: the parent's BN_CLICKED, when enabled.
  void Click();
};

class CEdit : public CWnd {};

class CComboBox : public CWnd {
 public:
  int32_t AddString(const char* text);
  int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
  const char* GetItemText(int32_t index) const;
  bool SetItemData(int32_t index, uintptr_t data);
  uintptr_t GetItemData(int32_t index) const;
  int32_t GetCurSel() const { return m_selected; }
  int32_t SetCurSel(int32_t index);
  void ResetContent();
  void SetDroppedWidth(int32_t width) { m_droppedWidth = width; }
  int32_t GetDroppedWidth() const { return m_droppedWidth; }

 private:
  struct Item {
    std::string text;
    uintptr_t data;
  };
  std::vector<Item> m_items;
  int32_t m_selected = -1;
  int32_t m_droppedWidth = 0;
};

class CHeaderCtrl : public CWnd {};

// The list view: report style, columns, items with texts and data, one selection.
class CListCtrl : public CWnd {
 public:
  struct Column {
    std::string heading;
    int32_t format;
    int32_t width;
  };
  struct Item {
    std::vector<std::string> texts;
    uintptr_t data;
  };

  int32_t InsertColumn(int32_t column, const char* heading, int32_t format, int32_t width, int32_t subItem);
  int32_t GetColumnCount() const { return static_cast<int32_t>(m_columns.size()); }
  int32_t GetColumnWidth(int32_t column) const;
  bool SetColumnWidth(int32_t column, int32_t width);
  const Column* GetColumn(int32_t column) const;
  bool DeleteAllItems();
  // The index the item got: with LVS_SORTASCENDING the list keeps its items sorted by
  // their text, so that is not always the index asked for.
  int32_t InsertItem(int32_t index, const char* text);
  bool SetItemText(int32_t item, int32_t subItem, const char* text);
  const char* GetItemText(int32_t item, int32_t subItem) const;
  bool SetItemData(int32_t item, uintptr_t data);
  uintptr_t GetItemData(int32_t item) const;
  int32_t GetItemCount() const { return static_cast<int32_t>(m_items.size()); }
  // -1 when nothing is selected.
  int32_t GetSelectedIndex() const { return m_selected; }
  // Selects one item (or none with -1) and notifies the parent of the change, as a
  // user's click does.
  bool SetSelectedIndex(int32_t item);
  uint32_t GetExtendedStyle() const { return m_extendedStyle; }
  void SetExtendedStyle(uint32_t style);
  CHeaderCtrl* GetHeaderCtrl() { return &m_header; }
  const std::vector<Item>& Items() const { return m_items; }

 private:
  std::vector<Column> m_columns;
  std::vector<Item> m_items;
  int32_t m_selected = -1;
  uint32_t m_extendedStyle = 0;
  CHeaderCtrl m_header;
};

class CDialog : public CWnd {
 public:
  CDialog(const CDialogTemplate* dialogTemplate, CWnd* parent);
  ~CDialog() override;

  // Creates the controls, runs OnInitDialog and the dialog's loop until EndDialog;
  // returns the code given to EndDialog. Without a template nothing is shown and the
  // result is -1 at once.
  virtual int32_t DoModal();
  virtual int32_t OnInitDialog();
  virtual void DoDataExchange() {}
  // Enter and Escape.
  virtual void OnOK() { EndDialog(IDOK); }
  virtual void OnCancel() { EndDialog(IDCANCEL); }
  // A control's notification; true when handled.
  virtual bool OnCommand(int32_t id, int32_t code);
  virtual bool OnNotify(int32_t id, int32_t code);
  void EndDialog(int32_t result);
  bool IsEnded() const { return m_ended; }
  int32_t GetResult() const { return m_result; }
  CWnd* GetDlgItem(int32_t id) const;
  void SetIcon(CIcon* icon, bool big);
  CIcon* GetIcon(bool big) const { return big ? m_bigIcon : m_smallIcon; }
  const CDialogTemplate* GetTemplate() const { return m_template; }
  // The controls in template order.
  const std::vector<CWnd*>& Controls() const { return m_controls; }
  // Builds the controls from the template (DoModal does it first).
  void CreateControls();
  // Pixels of a rectangle in dialog units.
  CRect DialogUnitsToPixels(int32_t x, int32_t y, int32_t w, int32_t h) const;

 protected:
  friend class CWnd;
  void Attach(CWnd* control, int32_t id);

  const CDialogTemplate* m_template;
  std::vector<std::unique_ptr<CWnd>> m_ownControls;
  std::vector<CWnd*> m_controls;
  bool m_ended;
  int32_t m_result;
  CIcon* m_smallIcon;
  CIcon* m_bigIcon;
  int32_t m_baseX;  // dialog base units in pixels
  int32_t m_baseY;
};

class CFileDialog {
 public:
  CFileDialog(bool open, const char* defaultExtension, const char* fileName, uint32_t flags,
              const char* filter, CWnd* parent);
  int32_t DoModal();
  const std::string& GetPathName() const { return m_path; }

  // The filter's pairs of description and patterns ("GIF (*.gif)", "*.gif").
  std::vector<std::pair<std::string, std::string>> GetFilters() const;

  bool m_open;
  std::string m_defaultExtension;
  std::string m_fileName;
  uint32_t m_flags;
  std::string m_filter;
  std::string m_initialDir;
  CWnd* m_parent;

 private:
  std::string m_path;
};

// The box of the running program: its caption is the application's title.
int32_t AfxMessageBox(const char* text, uint32_t type = MB_OK);
int32_t GetSystemMetrics(int32_t index);

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  virtual int32_t InitInstance() { return 1; }
  CWnd* m_pMainWnd;
};

// The backend: how windows are shown and how the user answers.
class CDialogBackend {
 public:
  virtual ~CDialogBackend() = default;
  virtual int32_t MessageBox(const char* text, const char* caption, uint32_t type) = 0;
  // False when the user cancels.
  virtual bool ChooseFile(const CFileDialog& dialog, std::string* path) = 0;
  // Shows the dialog (its controls exist), runs OnInitDialog and its loop until
  // EndDialog; then takes the views away again.
  virtual void RunModal(CDialog* dialog) = 0;
  // EndDialog was called.
  virtual void EndModal(CDialog* dialog) = 0;
  virtual int32_t TextWidth(const char* text, const CFont* font) = 0;
  // Pixels of the dialog base units of a template's font.
  virtual void BaseUnits(const CDialogTemplate* dialogTemplate, int32_t* x, int32_t* y) = 0;
};

CDialogBackend* GetDialogBackend();
void SetDialogBackend(CDialogBackend* backend);  // null: the headless backend
void SetApplicationTitle(const char* title);
const char* GetApplicationTitle();

struct CRecordedMessage {
  std::string text;
  std::string caption;
  uint32_t type;
};

// Records every box and file dialog. Answers come from queues: message boxes answer
// IDOK, or IDNO for Yes/No boxes, when none is queued; file dialogs answer Cancel. A
// modal dialog runs the queued steps in order and ends when they are done.
class CHeadlessDialogBackend : public CDialogBackend {
 public:
  int32_t MessageBox(const char* text, const char* caption, uint32_t type) override;
  bool ChooseFile(const CFileDialog& dialog, std::string* path) override;
  void RunModal(CDialog* dialog) override;
  void EndModal(CDialog* dialog) override;
  int32_t TextWidth(const char* text, const CFont* font) override;
  void BaseUnits(const CDialogTemplate* dialogTemplate, int32_t* x, int32_t* y) override;

  void QueueAnswer(int32_t answer) { m_answers.push_back(answer); }
  // A path for the next file dialog; an empty path cancels it.
  void QueueFile(const std::string& path) { m_files.push_back(path); }
  void QueueStep(std::function<void(CDialog*)> step) { m_steps.push_back(std::move(step)); }
  const std::vector<CRecordedMessage>& Messages() const { return m_messages; }
  std::vector<std::string> Texts() const;
  // The initial folders the file dialogs were opened in.
  const std::vector<std::string>& FileDialogFolders() const { return m_fileDialogFolders; }
  void Reset();

 private:
  std::vector<CRecordedMessage> m_messages;
  std::deque<int32_t> m_answers;
  std::deque<std::string> m_files;
  std::deque<std::function<void(CDialog*)>> m_steps;
  std::vector<std::string> m_fileDialogFolders;
};

// The process's headless backend.
CHeadlessDialogBackend* GetHeadlessDialogBackend();

// The GTK backend, from the platform_gui library: false when there is no display.
bool StartGtkDialogBackend(int* argc, char*** argv);
