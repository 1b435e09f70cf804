/*
 * Builds a GTK window for a dialog and keeps its widgets and the dialog's controls in step while a
 * main loop runs. The constructor makes one view per control in the same order, so an index names
 * both, and a view looks its control up by that index each time. Refresh copies a control's state
 * into the widget, while widget signals carry the user's acts back; a syncing flag keeps the first
 * from setting off the second. Close detaches the views and destroys the widgets, and it needs the
 * dialog to be alive still.
 */
#include "platform/GtkDialogWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

const char* const kFallbackFamily = "Sans";
const char* const kDialogClass = "dunmarch-dialog";
// The upper limit of a font size, and also the size at which FontOfLogFont measures a font to
// convert a cell height.
constexpr double kLargestFontPixels = 1000.0;

// Widgets of a dialog keep to their places in dialog units, which leave no room for the
// theme's generous padding.
const char* const kDialogCss =
    ".dunmarch-dialog button { min-height: 0; min-width: 0; padding: 0 4px; }\n"
    ".dunmarch-dialog entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
    ".dunmarch-dialog combobox button { padding-top: 0; padding-bottom: 0; }\n";

void SetAccessibleName(GtkWidget* widget, const std::string& name) {
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  if (!accessible) return;
  const char* current = atk_object_get_name(accessible);
  // Setting the name only when it differs spares screen readers a change notice on every refresh.
  if (!current || name != current) atk_object_set_name(accessible, name.c_str());
}

// Replaces the widget's own font provider; null clears it.
void SetWidgetFont(GtkWidget* widget, GtkCssProvider** provider, const CGtkFont* font) {
  GtkStyleContext* context = gtk_widget_get_style_context(widget);
  // The old provider leaves the style context before a new one comes in; otherwise each font
  // change would pile another provider onto the widget.
  if (*provider) {
    gtk_style_context_remove_provider(context, GTK_STYLE_PROVIDER(*provider));
    g_object_unref(*provider);
    *provider = nullptr;
  }
  if (!font) return;
  *provider = gtk_css_provider_new();
  // The star matches the widget whatever its CSS node is called. A provider added to one style
  // context styles that widget alone; its children receive the font by CSS inheritance.
  std::string css = "* { " + ToCss(*font) + " }";
  gtk_css_provider_load_from_data(*provider, css.c_str(), -1, nullptr);
  // The context takes a reference of its own. The one in *provider stays with the caller, who
  // needs it to remove the provider later.
  gtk_style_context_add_provider(context, GTK_STYLE_PROVIDER(*provider), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

// Compares the fields that FontOfLogFont reads, so equal means the same GTK font. The face name
// may fill its array without a terminator, hence the bounded comparison.
bool SameLogFont(const LOGFONT& a, const LOGFONT& b) {
  return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         std::strncmp(a.lfFaceName, b.lfFaceName, sizeof a.lfFaceName) == 0;
}

// Returns a reference the caller must release, or null for empty or undecodable data.
GdkPixbuf* PixbufOfPng(const std::vector<uint8_t>& png) {
  if (png.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  bool written = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr);
  // A loader is closed even when writing failed.
  bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = written && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // The loader owns the pixbuf, so a reference of our own is taken before the loader goes.
  if (pixbuf) g_object_ref(pixbuf);
  g_object_unref(loader);
  return pixbuf;
}

// The dialog's client area: a GtkFixed exactly of the dialog's size, whatever room its
// children would like (a wrapping label asks for its text on one line).
struct CDialogFixed {
  // The parent instance has to stay the first member: GObject treats a pointer to this struct as a
  // pointer to its parent. The class struct below follows the same rule.
  GtkFixed fixed;
  gint width;
  gint height;
};
struct CDialogFixedClass {
  GtkFixedClass parentClass;
};

// Minimum and natural size are the same number, so GTK's layout has neither a smaller nor a larger
// size to choose for the client area.
void DialogFixedWidth(GtkWidget* widget, gint* minimum, gint* natural) {
  *minimum = *natural = reinterpret_cast<CDialogFixed*>(widget)->width;
}

void DialogFixedHeight(GtkWidget* widget, gint* minimum, gint* natural) {
  *minimum = *natural = reinterpret_cast<CDialogFixed*>(widget)->height;
}

void DialogFixedClassInit(gpointer type, gpointer) {
  GtkWidgetClass* widget = GTK_WIDGET_CLASS(type);
  // Replacing these two class functions is the only change to GtkFixed; placing and drawing the
  // children stay as inherited.
  widget->get_preferred_width = DialogFixedWidth;
  widget->get_preferred_height = DialogFixedHeight;
}

GtkWidget* NewDialogFixed(gint width, gint height) {
  // The type is registered at the first call and kept, since a type name can be registered only
  // once in a process.
  static GType type =
      g_type_register_static_simple(GTK_TYPE_FIXED, "DunmarchDialogFixed", sizeof(CDialogFixedClass),
                                    DialogFixedClassInit, sizeof(CDialogFixed), nullptr, static_cast<GTypeFlags>(0));
  GtkWidget* widget = GTK_WIDGET(g_object_new(type, nullptr));
  CDialogFixed* fixed = reinterpret_cast<CDialogFixed*>(widget);
  // A size of 0 or less is raised to 1 pixel.
  fixed->width = std::max(width, 1);
  fixed->height = std::max(height, 1);
  return widget;
}

// The list view's rows as the tree view reads them: texts held by the view, one string
// column each, read where they lie instead of copied into a store. An iterator holds its
// row's index.
typedef std::vector<std::vector<std::string>> CRowTexts;

struct CRowModel {
  GObject object;
  // Borrowed from the list view. GTK or an accessibility tool may hold a reference to the model
  // for longer than the view lives, so this is checked before every use.
  const CRowTexts* rows;  // null once the view has gone
  gint columns;
};
struct CRowModelClass {
  GObjectClass parentClass;
};

CRowModel* RowModel(GtkTreeModel* model) { return reinterpret_cast<CRowModel*>(model); }

gint RowCount(CRowModel* model) { return model->rows ? static_cast<gint>(model->rows->size()) : 0; }

// Fills the iterator for a row that exists: with 3 rows, 0 to 2 succeed while -1 and 3 return
// FALSE. The other model functions lean on this check for their own limits. The nonzero stamp
// marks the iterator as filled in.
gboolean RowIter(CRowModel* model, GtkTreeIter* iter, gint row) {
  if (row < 0 || row >= RowCount(model)) return FALSE;
  iter->stamp = 1;
  iter->user_data = GINT_TO_POINTER(row);
  return TRUE;
}

gint RowOfIter(GtkTreeIter* iter) { return GPOINTER_TO_INT(iter->user_data); }

// Presents the vector as a flat list. A null parent stands for the invisible root, so
// iter_children and iter_nth_child answer only for that, and no row has children of its own.
void RowModelInterfaceInit(gpointer interface, gpointer) {
  GtkTreeModelIface* model = static_cast<GtkTreeModelIface*>(interface);
  // GTK_TREE_MODEL_ITERS_PERSIST is left out because an iterator is merely an index: after an
  // insertion at row 0, an iterator holding 2 names a different row.
  model->get_flags = [](GtkTreeModel*) { return GTK_TREE_MODEL_LIST_ONLY; };
  model->get_n_columns = [](GtkTreeModel* m) { return RowModel(m)->columns; };
  model->get_column_type = [](GtkTreeModel*, gint) { return G_TYPE_STRING; };
  model->get_iter = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreePath* path) -> gboolean {
    // A path more than one level deep cannot name a row of a flat list.
    return gtk_tree_path_get_depth(path) == 1 && RowIter(RowModel(m), iter, gtk_tree_path_get_indices(path)[0]);
  };
  model->get_path = [](GtkTreeModel*, GtkTreeIter* iter) {
    return gtk_tree_path_new_from_indices(RowOfIter(iter), -1);
  };
  model->get_value = [](GtkTreeModel* m, GtkTreeIter* iter, gint column, GValue* value) {
    // The value is initialized before any return, because the caller expects a string value back
    // even when there is no text. It then holds a null string.
    g_value_init(value, G_TYPE_STRING);
    CRowModel* rows = RowModel(m);
    gint row = RowOfIter(iter);
    if (row < 0 || row >= RowCount(rows) || column < 0) return;
    const std::vector<std::string>& texts = (*rows->rows)[static_cast<size_t>(row)];
    size_t at = static_cast<size_t>(column);
    // GTK gets a copy, so the text in the vector may change afterwards. A row with fewer texts
    // than columns leaves the value null.
    if (at < texts.size()) g_value_set_string(value, texts[at].c_str());
  };
  // The iterator is both input and output: its row is read before RowIter overwrites it. On the
  // last row this returns FALSE, which ends a walk over the list.
  model->iter_next = [](GtkTreeModel* m, GtkTreeIter* iter) { return RowIter(RowModel(m), iter, RowOfIter(iter) + 1); };
  model->iter_previous = [](GtkTreeModel* m, GtkTreeIter* iter) {
    return RowIter(RowModel(m), iter, RowOfIter(iter) - 1);
  };
  model->iter_children = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent) -> gboolean {
    return !parent && RowIter(RowModel(m), iter, 0);
  };
  model->iter_has_child = [](GtkTreeModel*, GtkTreeIter*) { return FALSE; };
  // A null iterator asks for the number of top-level rows.
  model->iter_n_children = [](GtkTreeModel* m, GtkTreeIter* iter) { return iter ? 0 : RowCount(RowModel(m)); };
  model->iter_nth_child = [](GtkTreeModel* m, GtkTreeIter* iter, GtkTreeIter* parent, gint n) -> gboolean {
    return !parent && RowIter(RowModel(m), iter, n);
  };
  model->iter_parent = [](GtkTreeModel*, GtkTreeIter*, GtkTreeIter*) { return FALSE; };
}

CRowModel* NewRowModel(const CRowTexts* rows, gint columns) {
  static GType type = [] {
    GType t = g_type_register_static_simple(G_TYPE_OBJECT, "DunmarchRowModel", sizeof(CRowModelClass), nullptr,
                                            sizeof(CRowModel), nullptr, static_cast<GTypeFlags>(0));
    // The type is a plain object; what makes it usable by a tree view is this interface, whose
    // functions are filled in by RowModelInterfaceInit.
    const GInterfaceInfo info = {RowModelInterfaceInit, nullptr, nullptr};
    g_type_add_interface_static(t, GTK_TYPE_TREE_MODEL, &info);
    return t;
  }();
  // The new object's single reference belongs to the caller, as does the vector, which must
  // outlive the model or be taken out of it first.
  CRowModel* model = reinterpret_cast<CRowModel*>(g_object_new(type, nullptr));
  model->rows = rows;
  model->columns = columns;
  return model;
}

}  // namespace

CGtkFont FontOfLogFont(const LOGFONT& font, PangoContext* context) {
  CGtkFont result;
  // One byte longer than the face name, so that a name filling its whole array still ends in a
  // zero.
  char face[sizeof font.lfFaceName + 1] = {};
  std::memcpy(face, font.lfFaceName, sizeof font.lfFaceName);
  result.family = face[0] ? face : kFallbackFamily;
  // CSS knows the weights in hundreds.
  int32_t weight = font.lfWeight <= 0 ? FW_NORMAL : (std::min(font.lfWeight, 900) + 50) / 100 * 100;
  // Rounded to the nearest hundred and kept within 100 to 900: 449 gives 400, 450 gives 500, and
  // 40 rounds to 0 and is raised to 100. A weight of 0 or less has become FW_NORMAL.
  result.weight = std::max(weight, 100);
  result.italic = font.lfItalic != 0;
  // The sign picks the meaning of the height. At 0 neither branch runs and the size stays as
  // CGtkFont sets it.
  double height = font.lfHeight;
  if (height < 0) {
    // The character height: the em size.
    result.size = std::min(-height, kLargestFontPixels);
    result.pixels = true;
  } else if (height > 0) {
    // The cell height, ascent and descent together.
    CGtkFont probe = result;
    // The em size for a wanted cell height depends on the font, so the font is measured once at
    // 1000 pixels and scaled down. If its cell is 1250 pixels there, a height of 20 gives 20 *
    // 1000 / 1250 = 16 pixels. Measuring at a large size keeps rounding in the metrics small.
    probe.size = kLargestFontPixels;
    probe.pixels = true;
    PangoFontDescription* description = ToPango(probe);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    double cell =
        static_cast<double>(pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics)) /
        PANGO_SCALE;
    pango_font_metrics_unref(metrics);
    pango_font_description_free(description);
    // A font that reports no height is given the cell height itself as its size, which also avoids
    // a division by zero.
    result.size = std::min(cell > 0 ? height * kLargestFontPixels / cell : height, kLargestFontPixels);
    result.pixels = true;
  }
  return result;
}

// The caller frees the description.
PangoFontDescription* ToPango(const CGtkFont& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.family.c_str());
  pango_font_description_set_weight(description, static_cast<PangoWeight>(font.weight));
  pango_font_description_set_style(description, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Without a size the description leaves it unset, and the context's default applies.
  if (font.size > 0) {
    // Pango counts in units of 1 / PANGO_SCALE, which is 1024: a size of 10.5 becomes 10752. The
    // flag decides whether these are pixels or points.
    int size = static_cast<int>(std::lround(font.size * PANGO_SCALE));
    if (font.pixels) {
      pango_font_description_set_absolute_size(description, size);
    } else {
      pango_font_description_set_size(description, size);
    }
  }
  return description;
}

std::string ToCss(const CGtkFont& font) {
  std::string family;
  // A quote or backslash in the family gets a backslash before it, or it could end the quoted CSS
  // string early.
  for (char c : font.family) {
    if (c == '"' || c == '\\') family += '\\';
    family += c;
  }
  std::string css = "font-family: \"" + family + "\"; font-weight: " + std::to_string(font.weight) +
                    "; font-style: " + (font.italic ? "italic" : "normal") + ";";
  if (font.size > 0) {
    // Not printf: the C locale of GTK's programs may write a decimal comma.
    char number[G_ASCII_DTOSTR_BUF_SIZE];
    g_ascii_formatd(number, sizeof number, "%.2f", font.size);
    // A size of 12 in points yields "font-size: 12.00pt;".
    css += std::string(" font-size: ") + number + (font.pixels ? "px;" : "pt;");
  }
  return css;
}

void InstallDialogStyle() {
  static bool installed = false;
  GdkScreen* screen = gdk_screen_get_default();
  // Nothing is marked as installed while there is no screen, so a later call can still do the
  // work. Once it is done, further calls add no second provider.
  if (installed || !screen) return;
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, kDialogCss, -1, nullptr);
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The screen holds its own reference from here on.
  g_object_unref(provider);
  installed = true;
}

// What the window shows of one control, or of the dialog itself. It finds its window
// through the dialog by place, so a control taken over by SubclassDlgItem keeps its view.
class CGtkView : public CWindowView {
 public:
  // The index is the place in both the dialog's controls and the window's views. The widget
  // belongs to its GTK container and goes when the window is destroyed.
  CGtkView(CGtkDialogWindow* owner, size_t index, GtkWidget* widget)
      : m_owner(owner), m_index(index), m_widget(widget), m_syncing(false), m_closed(false) {}

  GtkWidget* Widget() const { return m_widget; }
  // Asked for anew on each use rather than stored, and null when the dialog has no control at that
  // place.
  virtual CWnd* Wnd() const { return m_owner->Control(m_index); }
  // Signals after this come from the window going away.
  void Close() { m_closed = true; }

  void Refresh() override {
    CWnd* wnd = Wnd();
    if (!wnd || m_closed) return;
    // The old value is restored instead of false, so that a Refresh started inside another one
    // does not lift the guard too early. GTK emits signals such as "changed" during the setter
    // call itself, which is why a simple flag is enough.
    bool syncing = m_syncing;
    m_syncing = true;
    RefreshState(wnd);
    RefreshContents(wnd);
    m_syncing = syncing;
  }
  void Invalidate() override {
    if (!m_closed) gtk_widget_queue_draw(m_widget);
  }

 protected:
  virtual void RefreshState(CWnd* wnd) {
    // An insensitive widget takes no input. Visibility comes from the style bit, so it is set in
    // both directions on every refresh.
    gtk_widget_set_sensitive(m_widget, wnd->IsWindowEnabled());
    gtk_widget_set_visible(m_widget, (wnd->GetStyle() & WS_VISIBLE) != 0);
  }
  virtual void RefreshContents(CWnd* wnd) = 0;
  // Whether a signal comes from the user rather than from Refresh.
  bool Acting() const { return !m_closed && !m_syncing; }

  CGtkDialogWindow* m_owner;
  size_t m_index;
  // Not owned by the view.
  GtkWidget* m_widget;
  bool m_syncing;
  bool m_closed;
};

namespace {

class CGtkWindowView : public CGtkView {
 public:
  // The index 0 is only a filler, because Wnd is overridden and does not use it.
  CGtkWindowView(CGtkDialogWindow* owner, GtkWidget* window) : CGtkView(owner, 0, window) {}
  CWnd* Wnd() const override { return m_owner->Dialog(); }

 protected:
  // The window shows while its dialog runs, whatever its style says.
  void RefreshState(CWnd*) override {}
  void RefreshContents(CWnd* wnd) override {
    const std::string& title = wnd->GetWindowText();
    gtk_window_set_title(GTK_WINDOW(m_widget), title.c_str());
    SetAccessibleName(m_widget, title);
    CDialog* dialog = m_owner->Dialog();
    std::vector<uint8_t> small = dialog->GetIcon(false) ? dialog->GetIcon(false)->GetPng() : std::vector<uint8_t>();
    std::vector<uint8_t> big = dialog->GetIcon(true) ? dialog->GetIcon(true)->GetPng() : std::vector<uint8_t>();
    // The PNG bytes are compared so that icons are decoded only when they change; a change of
    // title alone stops here. Without any icon the first refresh stops here as well and leaves the
    // window's icon list untouched.
    if (small == m_small && big == m_big) return;
    m_small = small;
    m_big = big;
    GList* icons = nullptr;
    for (const std::vector<uint8_t>* png : {&m_small, &m_big}) {
      GdkPixbuf* pixbuf = PixbufOfPng(*png);
      // An icon that cannot be decoded is left out, and the other one still counts.
      if (pixbuf) icons = g_list_append(icons, pixbuf);
    }
    gtk_window_set_icon_list(GTK_WINDOW(m_widget), icons);
    // The window took references of its own, so both the list and our references are released.
    g_list_free_full(icons, g_object_unref);
  }

 private:
  std::vector<uint8_t> m_small;
  std::vector<uint8_t> m_big;
};

class CGtkButtonView : public CGtkView {
 public:
  CGtkButtonView(CGtkDialogWindow* owner, size_t index) : CGtkView(owner, index, gtk_button_new_with_label("")) {
    g_signal_connect(m_widget, "clicked", G_CALLBACK(OnClicked), this);
  }

 protected:
  void RefreshContents(CWnd* wnd) override {
    const std::string& text = wnd->GetWindowText();
    const char* label = gtk_button_get_label(GTK_BUTTON(m_widget));
    if (!label || text != label) gtk_button_set_label(GTK_BUTTON(m_widget), text.c_str());
    SetAccessibleName(m_widget, text);
  }

 private:
  static void OnClicked(GtkButton*, gpointer self) {
    CGtkButtonView* view = static_cast<CGtkButtonView*>(self);
    if (!view->Acting()) return;
    // If the click ends the dialog, EndModal merely stops the main loop; the view is still there
    // when this handler returns.
    if (CButton* button = dynamic_cast<CButton*>(view->Wnd())) button->Click();
  }
};

class CGtkLabelView : public CGtkView {
 public:
  CGtkLabelView(CGtkDialogWindow* owner, size_t index) : CGtkView(owner, index, gtk_label_new("")) {
    GtkLabel* label = GTK_LABEL(m_widget);
    // The widget has the control's fixed size, so long text wraps inside it, within a word if need
    // be. GTK would centre the text; zero alignment puts it in the upper left corner.
    gtk_label_set_line_wrap(label, TRUE);
    gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
    gtk_label_set_justify(label, GTK_JUSTIFY_LEFT);
    gtk_label_set_xalign(label, 0.0f);
    gtk_label_set_yalign(label, 0.0f);
  }

 protected:
  void RefreshContents(CWnd* wnd) override {
    const std::string& text = wnd->GetWindowText();
    if (text != gtk_label_get_text(GTK_LABEL(m_widget))) gtk_label_set_text(GTK_LABEL(m_widget), text.c_str());
    SetAccessibleName(m_widget, text);
  }
};

// A self-drawn control: the window paints into a surface, shown unscaled.
class CGtkPaintView : public CGtkView {
 public:
  CGtkPaintView(CGtkDialogWindow* owner, size_t index) : CGtkView(owner, index, gtk_drawing_area_new()) {
    g_signal_connect(m_widget, "draw", G_CALLBACK(OnDraw), this);
  }

 protected:
  // Nothing is painted here: GTK calls OnDraw later, and that asks the window for its current
  // picture.
  void RefreshContents(CWnd*) override { gtk_widget_queue_draw(m_widget); }

 private:
  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    CGtkPaintView* view = static_cast<CGtkPaintView*>(self);
    CWnd* wnd = view->Wnd();
    // A closed view or a missing control leaves the drawing to GTK.
    if (view->m_closed || !wnd) return FALSE;
    std::unique_ptr<CDC> dc = wnd->Paint();
    int32_t width = dc->GetWidth();
    int32_t height = dc->GetHeight();
    if (width <= 0 || height <= 0) return TRUE;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
      // cairo requires a flush before its pixels are touched directly and cairo_surface_mark_dirty
      // afterwards, or it may go on with stale contents.
      cairo_surface_flush(surface);
      unsigned char* data = cairo_image_surface_get_data(surface);
      int stride = cairo_image_surface_get_stride(surface);
      const std::vector<COLORREF>& pixels = dc->Pixels();
      for (int32_t y = 0; y < height; ++y) {
        // The stride is in bytes and may be larger than four times the width, so each row's
        // address is worked out from it.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int32_t x = 0; x < width; ++x) {
          COLORREF c = pixels[static_cast<size_t>(y) * width + x];
          // COLORREF keeps red in its lowest byte and cairo in the third: red 0x12, green 0x34 and
          // blue 0x56 become 0xFF123456.
          row[x] = 0xFF000000u | static_cast<uint32_t>(GetRValue(c)) << 16 | static_cast<uint32_t>(GetGValue(c)) << 8 |
                   GetBValue(c);
        }
      }
      cairo_surface_mark_dirty(surface);
      // The client area sits inside the window's edges.
      CRect client;
      wnd->GetClientRect(&client);
      // Half the difference is the edge on one side: a window 104 wide with a client area of 100
      // is painted from x = 2.
      double edgeX = (wnd->GetPixelRect().Width() - client.Width()) / 2;
      double edgeY = (wnd->GetPixelRect().Height() - client.Height()) / 2;
      cairo_set_source_surface(cr, surface, edgeX, edgeY);
      cairo_paint(cr);
    }
    cairo_surface_destroy(surface);
    return TRUE;
  }
};

class CGtkEntryView : public CGtkView {
 public:
  CGtkEntryView(CGtkDialogWindow* owner, size_t index) : CGtkView(owner, index, gtk_entry_new()) {
    g_signal_connect(m_widget, "changed", G_CALLBACK(OnChanged), this);
  }

 protected:
  void RefreshContents(CWnd* wnd) override {
    const std::string& text = wnd->GetWindowText();
    // Text is set only when it differs, so a refresh that follows the user's own typing leaves the
    // cursor and selection where they are.
    if (text != gtk_entry_get_text(GTK_ENTRY(m_widget))) gtk_entry_set_text(GTK_ENTRY(m_widget), text.c_str());
    SetAccessibleName(m_widget, text);
  }

 private:
  // The window keeps the text the user typed.
  static void OnChanged(GtkEditable*, gpointer self) {
    CGtkEntryView* view = static_cast<CGtkEntryView*>(self);
    if (!view->Acting()) return;
    if (CWnd* wnd = view->Wnd()) wnd->SetWindowText(gtk_entry_get_text(GTK_ENTRY(view->m_widget)));
  }
};

class CGtkComboView : public CGtkView {
 public:
  CGtkComboView(CGtkDialogWindow* owner, size_t index) : CGtkView(owner, index, gtk_combo_box_text_new()) {
    g_signal_connect(m_widget, "changed", G_CALLBACK(OnChanged), this);
  }

 protected:
  // The items come before the selection, since refilling the box clears what was selected.
  void RefreshContents(CWnd* wnd) override {
    SetAccessibleName(m_widget, wnd->GetWindowText());
    CComboBox* combo = dynamic_cast<CComboBox*>(wnd);
    if (!combo) return;
    std::vector<std::string> items;
    for (int32_t i = 0; i < combo->GetCount(); ++i) items.push_back(combo->GetItemText(i));
    GtkComboBoxText* box = GTK_COMBO_BOX_TEXT(m_widget);
    // Comparing with the items shown last spares a refill, which would also close an open list
    // under the user.
    if (items != m_items) {
      gtk_combo_box_text_remove_all(box);
      for (const std::string& item : items) gtk_combo_box_text_append_text(box, item.c_str());
      m_items = items;
    }
    // The index is passed straight on; for GTK -1 means that no item is active.
    if (gtk_combo_box_get_active(GTK_COMBO_BOX(box)) != combo->GetCurSel()) {
      gtk_combo_box_set_active(GTK_COMBO_BOX(box), combo->GetCurSel());
    }
  }

 private:
  static void OnChanged(GtkComboBox* box, gpointer self) {
    CGtkComboView* view = static_cast<CGtkComboView*>(self);
    // Refilling the box emits "changed" with no item active. Without this check that would
    // overwrite the control's selection in the middle of a refresh.
    if (!view->Acting()) return;
    if (CComboBox* combo = dynamic_cast<CComboBox*>(view->Wnd())) combo->SetCurSel(gtk_combo_box_get_active(box));
  }

  // The items the box shows now.
  std::vector<std::string> m_items;
};

// The list view: a tree view of text columns in a scrolled window. The rows are the
// control's items in its order (it sorts them itself); the one selection is the control's.
class CGtkListView : public CGtkView {
 public:
  CGtkListView(CGtkDialogWindow* owner, size_t index)
      : CGtkView(owner, index, gtk_scrolled_window_new(nullptr, nullptr)),
        m_tree(gtk_tree_view_new()),
        m_model(nullptr),
        m_labelIndex(SIZE_MAX),
        m_fontProvider(nullptr),
        m_hasFont(false) {
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(m_widget), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
    // The view's widget is the scrolled window; the tree inside it is kept separately, since
    // fonts, columns and selection concern the tree.
    gtk_container_add(GTK_CONTAINER(m_widget), m_tree);
    // Every column has a fixed width and every row one line of text: the tree view need
    // not measure each of a thousand rows.
    gtk_tree_view_set_fixed_height_mode(GTK_TREE_VIEW(m_tree), TRUE);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(m_tree));
    gtk_tree_selection_set_mode(selection, GTK_SELECTION_SINGLE);
    g_signal_connect(selection, "changed", G_CALLBACK(OnSelectionChanged), this);
  }
  ~CGtkListView() override {
    // By now Close has destroyed the widgets, so only objects on which the view holds a reference
    // may be touched. The model lets go of m_rows before that vector is destroyed.
    ReleaseModel();
    if (m_fontProvider) g_object_unref(m_fontProvider);
    for (GtkCssProvider* provider : m_headingProviders) {
      if (provider) g_object_unref(provider);
    }
  }

  GtkWidget* Tree() const { return m_tree; }
  // The static whose text names the list.
  void SetLabel(size_t index) { m_labelIndex = index; }

 protected:
  void RefreshContents(CWnd* wnd) override {
    CListCtrl* list = dynamic_cast<CListCtrl*>(wnd);
    if (!list) return;
    bool framed = (wnd->GetStyle() & WS_BORDER) || (wnd->GetExStyle() & WS_EX_CLIENTEDGE);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(m_widget), framed ? GTK_SHADOW_IN : GTK_SHADOW_NONE);
    gtk_tree_view_set_headers_clickable(GTK_TREE_VIEW(m_tree), (wnd->GetStyle() & LVS_NOSORTHEADER) == 0);
    // The order of these steps matters: RefreshColumns makes the model that RefreshRows needs, and
    // the selection can only be set once its row exists. Changes in the rows may move GTK's
    // selection meanwhile; the syncing flag hides that from the control, and RefreshSelection puts
    // it right.
    RefreshFont(list);
    RefreshColumns(list);
    RefreshRows(list);
    RefreshSelection(list);
    // Without a linked static the index is SIZE_MAX, for which Control returns null.
    CWnd* label = m_owner->Control(m_labelIndex);
    if (label && !label->GetWindowText().empty()) SetAccessibleName(m_tree, label->GetWindowText());
  }

 private:
  void RefreshFont(CListCtrl* list) {
    const CFont* font = list->GetFont();
    // Returns early when nothing changed, either the same font or still none. m_hasFont is needed
    // because m_font has no value that means none.
    if (font && m_hasFont && SameLogFont(font->GetLogFont(), m_font)) return;
    if (!font && !m_hasFont) return;
    m_hasFont = font != nullptr;
    if (font) {
      m_font = font->GetLogFont();
      CGtkFont gtkFont = FontOfLogFont(m_font, gtk_widget_get_pango_context(m_tree));
      SetWidgetFont(m_tree, &m_fontProvider, &gtkFont);
    } else {
      SetWidgetFont(m_tree, &m_fontProvider, nullptr);
    }
    gtk_tree_view_columns_autosize(GTK_TREE_VIEW(m_tree));
  }

  // Compares headings and alignment with what is shown and rebuilds the columns only if these
  // differ, because a rebuild also throws the rows away.
  void RefreshColumns(CListCtrl* list) {
    std::vector<CListCtrl::Column> columns;
    for (int32_t i = 0; i < list->GetColumnCount(); ++i) columns.push_back(*list->GetColumn(i));
    // Requiring a model forces a rebuild at the first refresh even for a list with no columns;
    // RefreshRows relies on the model being there.
    bool same = m_model && columns.size() == m_columns.size();
    for (size_t i = 0; same && i < columns.size(); ++i) {
      same = columns[i].heading == m_columns[i].heading && columns[i].format == m_columns[i].format;
    }
    if (!same) Rebuild(columns);
    // Widths change in place.
    for (size_t i = 0; i < columns.size(); ++i) {
      GtkTreeViewColumn* column = gtk_tree_view_get_column(GTK_TREE_VIEW(m_tree), static_cast<gint>(i));
      if (column) gtk_tree_view_column_set_fixed_width(column, std::max(columns[i].width, 1));
    }
    m_columns = columns;
    // Comes after a possible Rebuild, which leaves new heading labels without a font.
    RefreshHeadingFont(list);
  }

  void Rebuild(const std::vector<CListCtrl::Column>& columns) {
    GtkTreeView* tree = GTK_TREE_VIEW(m_tree);
    while (GtkTreeViewColumn* column = gtk_tree_view_get_column(tree, 0)) gtk_tree_view_remove_column(tree, column);
    // The heading labels went with their columns, so the providers need no removal from a style
    // context, only the release of our reference.
    for (GtkCssProvider* provider : m_headingProviders) {
      if (provider) g_object_unref(provider);
    }
    m_headingProviders.assign(columns.size(), nullptr);
    m_headings.assign(columns.size(), nullptr);
    // Forgetting the font makes RefreshHeadingFont apply it to the new labels instead of finding
    // it unchanged.
    m_headingFont.reset();
    // The tree view lets go of the old model before its rows are taken away, so it does not see
    // them vanish unannounced.
    gtk_tree_view_set_model(tree, nullptr);
    ReleaseModel();
    // Emptied while no model reads it; RefreshRows then fills the list from nothing.
    m_rows.clear();
    // A list without columns still gets a model of one, so the column count is never 0.
    m_model = NewRowModel(&m_rows, static_cast<gint>(std::max<size_t>(columns.size(), 1)));
    gtk_tree_view_set_model(tree, GTK_TREE_MODEL(m_model));
    for (size_t i = 0; i < columns.size(); ++i) {
      float align = columns[i].format == LVCFMT_CENTER ? 0.5f : columns[i].format == LVCFMT_RIGHT ? 1.0f : 0.0f;
      GtkCellRenderer* renderer = gtk_cell_renderer_text_new();
      g_object_set(renderer, "xalign", align, nullptr);
      // Binds the renderer's text to model column i, which get_value reads from the i-th text of
      // the row.
      GtkTreeViewColumn* column = gtk_tree_view_column_new_with_attributes(columns[i].heading.c_str(), renderer, "text",
                                                                           static_cast<gint>(i), nullptr);
      // Fixed height mode demands this sizing of every column, so it is set before the column is
      // appended.
      gtk_tree_view_column_set_sizing(column, GTK_TREE_VIEW_COLUMN_FIXED);
      gtk_tree_view_column_set_alignment(column, align);
      // A label of our own in place of GTK's built-in title gives RefreshHeadingFont a widget to
      // style. A custom heading widget has to be shown explicitly.
      GtkWidget* heading = gtk_label_new(columns[i].heading.c_str());
      gtk_widget_show(heading);
      gtk_tree_view_column_set_widget(column, heading);
      m_headings[i] = heading;
      gtk_tree_view_append_column(tree, column);
    }
  }

  // The header may have a font of its own; else it follows the list's.
  void RefreshHeadingFont(CListCtrl* list) {
    const CFont* font = list->GetHeaderCtrl()->GetFont();
    // The same early returns as in RefreshFont; here a null m_headingFont means that no font has
    // been applied.
    if (!font && !m_headingFont) return;
    if (font && m_headingFont && SameLogFont(font->GetLogFont(), *m_headingFont)) return;
    if (font) {
      m_headingFont.reset(new LOGFONT(font->GetLogFont()));
    } else {
      m_headingFont.reset();
    }
    for (size_t i = 0; i < m_headings.size(); ++i) {
      if (font) {
        CGtkFont gtkFont = FontOfLogFont(font->GetLogFont(), gtk_widget_get_pango_context(m_headings[i]));
        SetWidgetFont(m_headings[i], &m_headingProviders[i], &gtkFont);
      } else {
        // Clearing the provider lets the heading inherit again.
        SetWidgetFont(m_headings[i], &m_headingProviders[i], nullptr);
      }
    }
  }

  // The texts of an item as the store shows them, one per column.
  static std::vector<std::string> RowOf(const CListCtrl::Item& item, size_t columns) {
    // Pads or cuts to the column count: texts {"a"} with 3 columns give {"a", "", ""}.
    std::vector<std::string> row(columns);
    for (size_t c = 0; c < columns && c < item.texts.size(); ++c) row[c] = item.texts[c];
    return row;
  }

  // Counts a missing text as empty, in step with the padding in RowOf; otherwise a padded row
  // would look changed at every refresh.
  static bool SameRow(const std::vector<std::string>& row, const CListCtrl::Item& item) {
    for (size_t c = 0; c < row.size(); ++c) {
      // The choice yields a temporary string, which the reference keeps alive to the end of the
      // loop body.
      const std::string& text = c < item.texts.size() ? item.texts[c] : std::string();
      if (row[c] != text) return false;
    }
    return true;
  }

  // The model goes with the tree view; whoever else holds it then sees no rows.
  void ReleaseModel() {
    if (!m_model) return;
    // Cleared before our reference is dropped, since another holder may keep the model alive after
    // m_rows is gone.
    m_model->rows = nullptr;
    g_object_unref(m_model);
    m_model = nullptr;
  }

  // The tree view hears of each row that changed, came or went, in that order.
  void Announce(void (*what)(GtkTreeModel*, GtkTreePath*, GtkTreeIter*), size_t row) {
    // GTK may read the row during the call, so m_rows must hold the new state already. A deleted
    // row has no iterator and is announced separately.
    GtkTreeIter iter;
    RowIter(m_model, &iter, static_cast<gint>(row));
    GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(row), -1);
    what(GTK_TREE_MODEL(m_model), path, &iter);
    gtk_tree_path_free(path);
  }

  // Only the rows between the unchanged first and last rows are touched, so a refill that
  // adds or removes one item costs the tree view one row, however long the list is.
  void RefreshRows(CListCtrl* list) {
    // Finds the equal rows at both ends and treats the middle as the difference. From {A, B, C} to
    // {A, X, B, C}, head is 1, tail is 2 and changed is 3 - 2 - 1 = 0, so the only step is an
    // insertion at row 1.
    size_t columns = static_cast<size_t>(m_model->columns);
    const std::vector<CListCtrl::Item>& items = list->Items();
    size_t before = m_rows.size();
    size_t after = items.size();
    size_t head = 0;
    while (head < before && head < after && SameRow(m_rows[head], items[head])) ++head;
    size_t tail = 0;
    // Counting only what head left over keeps the two ends from overlapping. From {A, A} to {A},
    // head is 1 and nothing remains for tail, so row 1 is deleted. It also keeps the subtraction
    // below from going under zero.
    while (tail < before - head && tail < after - head && SameRow(m_rows[before - 1 - tail], items[after - 1 - tail])) {
      ++tail;
    }
    size_t changed = std::min(before, after) - tail - head;
    // Rows that have a counterpart in the middle are overwritten in place; only the difference in
    // length is then inserted or deleted at row at.
    for (size_t i = head; i < head + changed; ++i) {
      m_rows[i] = RowOf(items[i], columns);
      Announce(gtk_tree_model_row_changed, i);
    }
    size_t at = head + changed;
    GtkTreeView* tree = GTK_TREE_VIEW(m_tree);
    if (before == 0 && after > 1) {
      // Into an empty list the rows go while the tree view looks away: it then takes them
      // in at once instead of one by one.
      gtk_tree_view_set_model(tree, nullptr);
      for (const CListCtrl::Item& item : items) m_rows.push_back(RowOf(item, columns));
      gtk_tree_view_set_model(tree, GTK_TREE_MODEL(m_model));
    } else if (after > before) {
      // Going upwards, each new row is in its final place when announced, and the vector matches
      // what GTK has been told after every step.
      for (size_t i = at; i < at + (after - before); ++i) {
        m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(i), RowOf(items[i], columns));
        Announce(gtk_tree_model_row_inserted, i);
      }
    } else {
      // From the last one, so that the rows after them move once.
      for (size_t i = at + (before - after); i-- > at;) {
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
        GtkTreePath* path = gtk_tree_path_new_from_indices(static_cast<gint>(i), -1);
        // Announced after the erase with the path the row used to have, as GTK expects for
        // deletions.
        gtk_tree_model_row_deleted(GTK_TREE_MODEL(m_model), path);
        gtk_tree_path_free(path);
      }
    }
  }

  // Returns -1 when nothing is selected, the value the control uses for that too when
  // OnSelectionChanged passes it on.
  int32_t SelectedRow() const {
    GtkTreeSelection* selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(m_tree));
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(selection, &model, &iter)) return -1;
    GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
    int32_t row = path && gtk_tree_path_get_depth(path) > 0 ? gtk_tree_path_get_indices(path)[0] : -1;
    gtk_tree_path_free(path);
    return row;
  }

  void RefreshSelection(CListCtrl* list) {
    GtkTreeView* tree = GTK_TREE_VIEW(m_tree);
    GtkTreeSelection* selection = gtk_tree_view_get_selection(tree);
    int32_t selected = list->GetSelectedIndex();
    if (selected >= 0 && selected < list->GetItemCount()) {
      // Moving the cursor can scroll the list, so it is left alone when the right row is selected
      // already.
      if (SelectedRow() != selected) {
        GtkTreePath* path = gtk_tree_path_new_from_indices(selected, -1);
        // Setting the cursor also selects the row, which is enough in single selection mode.
        gtk_tree_view_set_cursor(tree, path, nullptr, FALSE);
        gtk_tree_path_free(path);
      }
      return;
    }
    // Nothing selected: a cursor in place keeps the tree view from selecting its first
    // row when it takes the focus, which the list view does not do.
    GtkTreePath* cursor = nullptr;
    gtk_tree_view_get_cursor(tree, &cursor, nullptr);
    if (!cursor && list->GetItemCount() > 0) {
      GtkTreePath* first = gtk_tree_path_new_first();
      gtk_tree_view_set_cursor(tree, first, nullptr, FALSE);
      gtk_tree_path_free(first);
    }
    gtk_tree_path_free(cursor);
    // Must come last, because placing the cursor has just selected the first row.
    gtk_tree_selection_unselect_all(selection);
  }

  static void OnSelectionChanged(GtkTreeSelection*, gpointer self) {
    CGtkListView* view = static_cast<CGtkListView*>(self);
    if (!view->Acting()) return;
    CListCtrl* list = dynamic_cast<CListCtrl*>(view->Wnd());
    if (!list) return;
    int32_t row = view->SelectedRow();
    // Only a real difference is passed on, so a signal without a change does not reach the
    // control.
    if (row != list->GetSelectedIndex()) list->SetSelectedIndex(row);
  }

  GtkWidget* m_tree;
  // Holds one reference, given up in ReleaseModel; its rows pointer refers to m_rows below.
  CRowModel* m_model;
  std::vector<CListCtrl::Column> m_columns;
  // What the tree view shows, row by row: RefreshRows compares the list with it.
  CRowTexts m_rows;
  // Borrowed labels, one per column. The providers in the next field run parallel to them but are
  // owned references, null where a heading has no font of its own.
  std::vector<GtkWidget*> m_headings;
  std::vector<GtkCssProvider*> m_headingProviders;
  size_t m_labelIndex;
  GtkCssProvider* m_fontProvider;
  bool m_hasFont;
  LOGFONT m_font;
  std::unique_ptr<LOGFONT> m_headingFont;
};

// An icon or other self-drawn static, or one without text, cannot name a list.
bool IsLabel(const CWnd* control) {
  return control && control->GetKind() == CControlKind::Static && !control->IsSelfDrawn() &&
         !control->GetWindowText().empty();
}

}  // namespace

CGtkDialogWindow::CGtkDialogWindow(CDialog* dialog, const CGtkFont& font, GtkWindow* parent)
    : m_dialog(dialog),
      m_window(gtk_window_new(GTK_WINDOW_TOPLEVEL)),
      m_fixed(NewDialogFixed(dialog->GetPixelRect().Width(), dialog->GetPixelRect().Height())),
      m_loop(nullptr),
      m_quit(false) {
  GtkWindow* window = GTK_WINDOW(m_window);
  // The window is fixed in size and modal, and with a parent it stays above that parent and is
  // centred on it.
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_modal(window, TRUE);
  if (parent) gtk_window_set_transient_for(window, parent);
  gtk_window_set_position(window, parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  gtk_style_context_add_class(gtk_widget_get_style_context(m_window), kDialogClass);
  // The template's font; every widget of the window inherits it.
  GtkCssProvider* provider = nullptr;
  SetWidgetFont(m_window, &provider, &font);
  if (provider) g_object_unref(provider);  // the style context keeps it

  gtk_container_add(GTK_CONTAINER(m_window), m_fixed);

  const std::vector<CWnd*>& controls = dialog->Controls();
  // Every control gets a view, so positions in m_views and in the dialog's controls agree; the
  // views, Control and Link depend on that.
  for (size_t i = 0; i < controls.size(); ++i) {
    CGtkView* view = MakeView(i, controls[i]);
    m_views.emplace_back(view);
    const CRect& place = controls[i]->GetPixelRect();
    gtk_fixed_put(GTK_FIXED(m_fixed), view->Widget(), place.left, place.top);
    // A control of no width or height is given 1 pixel.
    gtk_widget_set_size_request(view->Widget(), std::max(place.Width(), 1), std::max(place.Height(), 1));
  }
  // A list is named by the static next to it in the template: before it, else after it.
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i]->GetKind() != CControlKind::ListView) continue;
    if (i > 0 && IsLabel(controls[i - 1])) {
      Link(i, i - 1);
    } else if (i + 1 < controls.size() && IsLabel(controls[i + 1])) {
      Link(i, i + 1);
    }
  }
  // The window's own view is kept outside m_views, which would otherwise no longer match the
  // controls by index.
  m_windowView.reset(new CGtkWindowView(this, m_window));

  g_signal_connect(m_window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(m_window, "key-press-event", G_CALLBACK(OnKey), this);

  // Has to come before the refreshes: it shows every widget, and Refresh then hides those whose
  // control lacks WS_VISIBLE. In the other order hidden controls would appear.
  gtk_widget_show_all(m_fixed);
  for (size_t i = 0; i < controls.size(); ++i) {
    controls[i]->SetView(m_views[i].get());
    m_views[i]->Refresh();
  }
  dialog->SetView(m_windowView.get());
  m_windowView->Refresh();
}

// Does nothing after Run, which has closed the window already; it matters for a window that was
// built but never run.
CGtkDialogWindow::~CGtkDialogWindow() { Close(); }

// An index past the end gives null, which views take as having no control and lists as having no
// label.
CWnd* CGtkDialogWindow::Control(size_t index) const {
  const std::vector<CWnd*>& controls = m_dialog->Controls();
  return index < controls.size() ? controls[index] : nullptr;
}

CGtkView* CGtkDialogWindow::MakeView(size_t index, CWnd* control) {
  // Being self-drawn outweighs the kind: such a control paints itself, whatever it is. A static,
  // or a kind without a case, ends up as a label.
  if (control->IsSelfDrawn()) return new CGtkPaintView(this, index);
  switch (control->GetKind()) {
    case CControlKind::Button: return new CGtkButtonView(this, index);
    case CControlKind::ListView: return new CGtkListView(this, index);
    case CControlKind::ComboBox: return new CGtkComboView(this, index);
    case CControlKind::Edit: return new CGtkEntryView(this, index);
    case CControlKind::Static: break;
  }
  return new CGtkLabelView(this, index);
}

void CGtkDialogWindow::Link(size_t listIndex, size_t labelIndex) {
  CGtkListView* list = static_cast<CGtkListView*>(m_views[listIndex].get());
  list->SetLabel(labelIndex);
  AtkObject* tree = gtk_widget_get_accessible(list->Tree());
  AtkObject* label = gtk_widget_get_accessible(m_views[labelIndex]->Widget());
  if (!tree || !label) return;
  // The relation is recorded from both ends, so a screen reader can find the static from the list
  // and the list from the static. SetLabel above separately supplies the text for the list's name.
  atk_object_add_relationship(tree, ATK_RELATION_LABELLED_BY, label);
  atk_object_add_relationship(label, ATK_RELATION_LABEL_FOR, tree);
}

void CGtkDialogWindow::Run() {
  gtk_widget_show(m_window);
  // The loop serves the default main context, so the other windows of the program are still drawn
  // and timers still run while this call waits.
  m_loop = g_main_loop_new(nullptr, FALSE);
  // The dialog may have ended before the loop exists, for instance during the show above. Quitting
  // a loop that is not running has no effect on a later run, so both flags are checked first.
  if (!m_quit && !m_dialog->IsEnded()) g_main_loop_run(m_loop);
  Close();
}

// Destroys nothing, because it may be called from inside a widget's signal handler; Run closes the
// window once the loop has returned.
void CGtkDialogWindow::Quit() {
  m_quit = true;
  if (m_loop) g_main_loop_quit(m_loop);
}

void CGtkDialogWindow::Close() {
  // A null window marks a finished Close, so a second call returns at once.
  if (!m_window) return;
  // A control is matched to a view by pointer, not by index, and one whose view is not from this
  // window is left alone. No control may keep a pointer to a view that is deleted below.
  for (CWnd* control : m_dialog->Controls()) {
    for (const std::unique_ptr<CGtkView>& view : m_views) {
      if (control->GetView() == view.get()) control->SetView(nullptr);
    }
  }
  if (m_dialog->GetView() == m_windowView.get()) m_dialog->SetView(nullptr);
  // Destroying the widgets can emit signals such as a changed selection. Closed views ignore them,
  // so the teardown does not alter the controls' contents.
  for (const std::unique_ptr<CGtkView>& view : m_views) view->Close();
  m_windowView->Close();
  // Takes all child widgets along. The views are deleted only afterwards, since the signal
  // handlers were given pointers to them.
  gtk_widget_destroy(m_window);
  m_window = nullptr;
  m_views.clear();
  m_windowView.reset();
  if (m_loop) g_main_loop_unref(m_loop);
  m_loop = nullptr;
}

gboolean CGtkDialogWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  // Closing the window counts as Cancel, and the dialog decides in OnCancel whether it really
  // ends.
  static_cast<CGtkDialogWindow*>(self)->m_dialog->OnCancel();
  return TRUE;  // the window goes when the loop has ended
}

// Connected to the window, so it sees a key before the focused widget does. TRUE uses the key up,
// and FALSE lets GTK pass it on.
gboolean CGtkDialogWindow::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
  CGtkDialogWindow* window = static_cast<CGtkDialogWindow*>(self);
  switch (event->keyval) {
    case GDK_KEY_Escape: window->m_dialog->OnCancel(); return TRUE;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter: {
      // Enter on a push button presses it, as in a Windows dialog.
      GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window->m_window));
      for (const std::unique_ptr<CGtkView>& view : window->m_views) {
        // Only buttons that are views of this dialog count. The button inside a combo box or a
        // column heading is not in m_views, so Enter there still means OK.
        if (view->Widget() == focus && GTK_IS_BUTTON(focus)) return FALSE;
      }
      window->m_dialog->OnOK();
      return TRUE;
    }
    default: return FALSE;
  }
}
