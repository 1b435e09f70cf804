#pragma once

// The window of one running dialog in the GTK backend; only the backend's own files
// include this header.

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dialog.h"

// A font as the backend hands it to Pango and to CSS.
struct CGtkFont {
  std::string family;
  double size = 0;  // points, or pixels when pixels is set; 0: the default size
  bool pixels = false;
  int32_t weight = FW_NORMAL;
  bool italic = false;
};

// The font a LOGFONT names; the context measures a height given as the cell height.
CGtkFont FontOfLogFont(const LOGFONT& font, PangoContext* context);
// A new description; the caller frees it.
PangoFontDescription* ToPango(const CGtkFont& font);
// The font as CSS declarations.
std::string ToCss(const CGtkFont& font);
// Makes the widgets of dialog windows as small as their dialog-unit places; once.
void InstallDialogStyle();

class CGtkView;

class CGtkDialogWindow {
 public:
  // Builds the window of a dialog whose controls exist; the font is the template's.
  CGtkDialogWindow(CDialog* dialog, const CGtkFont& font, GtkWindow* parent);
  ~CGtkDialogWindow();
  CGtkDialogWindow(const CGtkDialogWindow&) = delete;
  CGtkDialogWindow& operator=(const CGtkDialogWindow&) = delete;

  // Shows the window and runs its loop until Quit; then takes the window and the views
  // away again.
  void Run();
  void Quit();
  CDialog* Dialog() const { return m_dialog; }
  GtkWindow* Window() const { return GTK_WINDOW(m_window); }
  // The control in this place of the template order, or null.
  CWnd* Control(size_t index) const;

 private:
  CGtkView* MakeView(size_t index, CWnd* control);
  void Link(size_t listIndex, size_t labelIndex);
  void Close();
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
  static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);

  CDialog* m_dialog;
  GtkWidget* m_window;
  GtkWidget* m_fixed;
  GMainLoop* m_loop;
  bool m_quit;
  std::vector<std::unique_ptr<CGtkView>> m_views;  // one per control, in template order
  std::unique_ptr<CGtkView> m_windowView;
};
