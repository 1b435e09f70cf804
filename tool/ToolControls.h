#pragma once

#include <cstdint>

#include "platform/Dialog.h"

class CGame;
class CMainFrame;
class CPixelImage;

// The preview of one face: the picture centred (cropped around its centre when it is
// larger than the box) on the picture background, inside a 1-pixel black border; the
// default picture, white keyed out, when no face is shown.
class CPictureBox : public CStatic {
 public:
  // The default picture's size.
  static constexpr int32_t kDefaultSize = 50;

  CPictureBox();
  ~CPictureBox() override;

  // A null name clears the box; a name the picture store does not hold shows the
  // default picture.
  void ShowPicture(const char* name, const char* paletteName, const char* maskName);
  // Keeps a copy of the pixels (null: none) and repaints.
  void SetImage(const CPixelImage* pixels);
  bool HasImage() const { return m_hasImage; }
  bool IsSelfDrawn() const override { return true; }
  void OnPaint(CDC* dc) override;
  // Draws the bitmap leaving the pixels of the key colour out.
  static void DrawTransparent(CDC* dc, const CBitmap& bitmap, int32_t x, int32_t y, COLORREF key);
  int32_t GetDrawnX() const { return m_drawnX; }
  int32_t GetDrawnY() const { return m_drawnY; }

 private:
  CBrush m_frameBrush;
  CBitmap m_defaultPicture;
  CBrush m_redBrush;
  CBrush m_blueBrush;
  CBitmap m_shown;
  bool m_hasImage;
  int32_t m_width;
  int32_t m_height;
  int32_t m_drawnX;
  int32_t m_drawnY;
};

// Control kinds for the colour choice of the coloured dialogs.
enum class CCtlColorType { Edit, Other };

// A dialog painted in the tool's colours.
class CColoredDialog : public CDialog {
 public:
  CColoredDialog(const CDialogTemplate* dialogTemplate, CMainFrame* mainFrame);
  // The text and background colours of a control and the brush to paint it with.
  virtual CBrush* OnCtlColor(CDC* dc, CWnd* control, CCtlColorType type, COLORREF* text, COLORREF* back);
  // Fills the surface with the back colour; 1.
  virtual int32_t OnEraseBkgnd(CDC* dc);

 protected:
  CMainFrame* m_mainFrame;
  CGame* m_game;
};

class CColoredStatic : public CStatic {
 public:
  CBrush m_brush1;
  CBrush m_brush2;
};

// A combo box whose drop-down list is as wide as its widest entry.
class CAutoWidthComboBox : public CComboBox {
 public:
  void OnDropDown();
};

class CEditField : public CEdit {
 public:
  // A lone CR becomes CR LF unless the text already holds a CR LF pair.
  void SetText(const char* text);
  void SetNumber(int32_t n);
};

uintptr_t GetSelectedListData(const CListCtrl* list, uintptr_t fallback);
int32_t InsertListColumn(CListCtrl* list, int32_t format, const char* text, int32_t column, int32_t width);
// Shares the client width, less the scroll bar, out among the columns by their widths.
void FitListColumns(CListCtrl* list);
// Selects the first item with the data, or item 0 when none has it.
void SelectListItemByData(CListCtrl* list, uintptr_t data);
uintptr_t GetComboSelectedData(const CComboBox* combo);
