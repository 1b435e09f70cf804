// The GTK backend in a real window, driven from inside the dialog's own loop.

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "support/FaceWorld.h"
#include "support/TestGame.h"
#include "tool/MainFrame.h"

namespace {

// The ids tie the template's items to the lookups by GetDlgItem and to the commands and notes that
// CTestDialog records. Labels that nothing looks up carry -1.
constexpr int32_t kListId = 100;
constexpr int32_t kPressId = 101;
constexpr int32_t kPictureId = 102;
constexpr guint kPollMs = 10;
// Generous: on a loaded machine the file chooser can take seconds to read its folder.
constexpr gint64 kPatienceUs = 30 * G_USEC_PER_SEC;
const char* const kTitle = "Test - Window";
const char* const kAppTitle = "Test App";

// Position and size are in dialog units. The order matters: FindChild returns the first label it
// meets and CheckWindow compares it with Controls()[0], so "Faces:" has to stay in front. The list
// has no text of its own and is expected to take its accessible name from that label.
const CDialogItem kItems[] = {
    {-1, CControlKind::Static, "Faces:", 4, 4, 40, 8, 0},
    {kListId, CControlKind::ListView, "", 4, 14, 60, 60, WS_TABSTOP},
    {kPressId, CControlKind::Button, "Press", 70, 14, 40, 12, WS_TABSTOP},
    {kPictureId, CControlKind::Static, "", 70, 30, 40, 40, 0},
    {-1, CControlKind::Static, "A note long enough to be wrapped onto its second line.", 4, 62, 106, 16, 0},
};
// The item count comes from the array, so a new item needs no second edit. The 8 is the font's
// point size, which the measuring test doubles in a copy.
const CDialogTemplate kTemplate = {
    1, 120, 80, kTitle, "MS Shell Dlg", 8, kItems, static_cast<int32_t>(sizeof kItems / sizeof kItems[0]),
};

// Paints a pattern no two pixels of which are alike.
class CPatternBox : public CStatic {
 public:
  // Being self-drawn makes the template's static control appear as a GTK drawing area, which is
  // the widget type CheckWindow searches for.
  bool IsSelfDrawn() const override { return true; }
  void OnPaint(CDC* dc) override {
    for (int32_t y = 0; y < dc->GetHeight(); ++y) {
      // The column goes into red and the row into green, so a shifted or transposed picture shows
      // up. Pixel (5, 9), one of those CheckWindow samples, gets red 15, green 27 and blue 64.
      for (int32_t x = 0; x < dc->GetWidth(); ++x) dc->SetPixel(x, y, RGB(x * 3, y * 3, 0x40));
    }
  }
};

// Encodes a 16 by 16 picture of one opaque colour in memory, so the icon needs no file on disk.
// The fill value is read as red, green, blue, alpha. The bytes are copied into the vector before
// GLib's buffer is freed.
std::vector<uint8_t> MakePng() {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 16, 16);
  gdk_pixbuf_fill(pixbuf, 0x3060a0ff);
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  std::vector<uint8_t> png(buffer, buffer + size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return png;
}

// A dialog that keeps a record of what reaches it: OnCommand and OnNotify append each id and code
// in order of arrival, and CheckWindow compares the whole records, so a missing, doubled or extra
// message fails.
class CTestDialog : public CDialog {
 public:
  CTestDialog() : CDialog(&kTemplate, nullptr) {
    std::vector<uint8_t> png = MakePng();
    m_icon.LoadPng(png.data(), png.size());
    LOGFONT font;
    // A negative height asks for letters 12 pixels high, not for a cell of 12 pixels.
    font.lfHeight = -12;
    font.lfWeight = FW_BOLD;
    std::strcpy(font.lfFaceName, "DejaVu Sans");
    m_font.CreateFontIndirect(&font);
  }

  int32_t OnInitDialog() override {
    CDialog::OnInitDialog();
    SetIcon(&m_icon, false);
    SetIcon(&m_icon, true);
    m_picture.SubclassDlgItem(kPictureId, this);
    CListCtrl* list = List();
    list->ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL | LVS_SORTASCENDING | LVS_NOSORTHEADER | WS_BORDER);
    list->SetFont(&m_font);
    list->InsertColumn(0, "name", LVCFMT_CENTER, 70, 0);
    // The names go in unsorted, which gives the ascending sort style work to do: the rows are
    // expected as alpha, charlie, delta.
    for (const char* name : {"delta", "alpha", "charlie"}) list->InsertItem(list->GetItemCount(), name);
    return 1;
  }
  bool OnCommand(int32_t id, int32_t code) override {
    // Recorded before the base class acts on it, so a command that ends the dialog is in the
    // record too.
    m_commands.push_back({id, code});
    return CDialog::OnCommand(id, code);
  }
  bool OnNotify(int32_t id, int32_t code) override {
    m_notes.push_back({id, code});
    return true;
  }
  CListCtrl* List() const { return static_cast<CListCtrl*>(GetDlgItem(kListId)); }

  // The icon and the font are handed over by address, in the constructor's wake, by OnInitDialog.
  // As members they live as long as the dialog; locals there would be gone before the window is
  // shown.
  CIcon m_icon;
  CFont m_font;
  CPatternBox m_picture;
  std::vector<std::pair<int32_t, int32_t>> m_commands;
  std::vector<std::pair<int32_t, int32_t>> m_notes;
};

// Runs a step from the loop every few milliseconds until it says it is done; a step
// that is never done fails the test after a few seconds and gives up.
class CPoller {
 public:
  // The deadline counts from construction, not from the start of the dialog's loop. The timer
  // fires only while a GLib main loop runs, so a poller is built just before the blocking call
  // whose loop it needs.
  CPoller(std::function<bool()> step, std::function<void()> giveUp)
      : m_step(std::move(step)), m_giveUp(std::move(giveUp)), m_deadline(g_get_monotonic_time() + kPatienceUs) {
    m_source = g_timeout_add(kPollMs, Tick, this);
  }
  ~CPoller() {
    // The timer holds this object's address and has to go with it. A timer that has ended already
    // has its id cleared by Tick, and GLib complains when asked to remove an id it no longer
    // knows.
    if (m_source) g_source_remove(m_source);
  }
  // A copy would share the timer id, while the timer would still call the first object.
  CPoller(const CPoller&) = delete;
  CPoller& operator=(const CPoller&) = delete;
  // Also true after giving up, so a test needs the recorded failure or the dialog's result to tell
  // the two apart.
  bool Done() const { return m_source == 0; }

 private:
  static gboolean Tick(gpointer self) {
    CPoller* poller = static_cast<CPoller*>(self);
    // A step may itself open a box and run a nested loop. GLib does not dispatch a timer again
    // while its callback is still running, so the step is not re-entered; the box needs a poller
    // of its own, which CAnswer supplies.
    bool done = poller->m_step();
    // The deadline is looked at after the step has run, so a step that succeeds late still counts
    // as done.
    if (!done && g_get_monotonic_time() > poller->m_deadline) {
      ADD_FAILURE() << "gave up waiting";
      poller->m_giveUp();
      done = true;
    }
    if (done) poller->m_source = 0;
    return done ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
  }

  std::function<bool()> m_step;
  std::function<void()> m_giveUp;
  gint64 m_deadline;
  guint m_source;
};

// The shown toplevel window that passes the test, or null.
GtkWidget* FindToplevel(const std::function<bool(GtkWidget*)>& test) {
  // The caller owns the list but not the windows in it. So the list alone is freed, and the widget
  // returned is borrowed.
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* w = windows; w && !found; w = w->next) {
    GtkWidget* widget = GTK_WIDGET(w->data);
    if (gtk_widget_get_visible(widget) && test(widget)) found = widget;
  }
  g_list_free(windows);
  return found;
}

GtkWidget* FindWindow(const char* title) {
  return FindToplevel([title](GtkWidget* w) {
    const char* t = gtk_window_get_title(GTK_WINDOW(w));
    // Message boxes and file choosers are GtkDialogs and are passed over even when their title
    // matches; the tool's own window is a plain one.
    return !GTK_IS_DIALOG(w) && t && std::strcmp(t, title) == 0;
  });
}

// Walks the tree depth first and puts a widget before its children. Derived types match too, and
// the walk goes on below a match. Each list of children is freed after its round, the widgets are
// not.
void Collect(GtkWidget* widget, GType type, std::vector<GtkWidget*>* found) {
  if (G_TYPE_CHECK_INSTANCE_TYPE(widget, type)) found->push_back(widget);
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c; c = c->next) Collect(GTK_WIDGET(c->data), type, found);
    g_list_free(children);
  }
}

GtkWidget* FindChild(GtkWidget* root, GType type) {
  std::vector<GtkWidget*> found;
  Collect(root, type, &found);
  return found.empty() ? nullptr : found.front();
}

std::string AccessibleName(GtkWidget* widget) {
  const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
  return name ? name : "";
}

// Reads the first model column of every top-level row, from the model itself, so rows scrolled out
// of sight are included. Each text fetched is a copy that has to be freed; a null one becomes an
// empty string.
std::vector<std::string> Rows(GtkTreeView* tree) {
  std::vector<std::string> rows;
  GtkTreeModel* model = gtk_tree_view_get_model(tree);
  GtkTreeIter iter;
  for (gboolean ok = gtk_tree_model_get_iter_first(model, &iter); ok; ok = gtk_tree_model_iter_next(model, &iter)) {
    gchar* text = nullptr;
    gtk_tree_model_get(model, &iter, 0, &text, -1);
    rows.push_back(text ? text : "");
    g_free(text);
  }
  return rows;
}

// Returns -1 when nothing is selected. The query works for single selection, which the list's
// style asks for; the first index of the path is the row, since the list is flat.
int32_t SelectedRow(GtkTreeView* tree) {
  GtkTreeModel* model = nullptr;
  GtkTreeIter iter;
  if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(tree), &model, &iter)) return -1;
  GtkTreePath* path = gtk_tree_model_get_path(model, &iter);
  int32_t row = gtk_tree_path_get_indices(path)[0];
  gtk_tree_path_free(path);
  return row;
}

void ExpectPlacedAt(GtkWidget* widget, const CRect& rect) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  EXPECT_EQ(a.x, rect.left);
  EXPECT_EQ(a.y, rect.top);
  EXPECT_EQ(a.width, rect.Width());
  EXPECT_EQ(a.height, rect.Height());
}

// The steps build on each other: the records of commands and notes are never cleared, so each
// count includes what came before. An ASSERT that fails leaves this function alone; the calling
// step still goes on to end the dialog.
void CheckWindow(CTestDialog* d, GtkWidget* window) {
  CTestDialog& dialog = *d;
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(window)));
  EXPECT_EQ(AccessibleName(window), kTitle);
  EXPECT_NE(gtk_window_get_icon_list(GTK_WINDOW(window)), nullptr);
  GtkWidget* fixed = FindChild(window, GTK_TYPE_FIXED);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(gtk_widget_get_allocated_width(fixed), dialog.GetPixelRect().Width());
  EXPECT_EQ(gtk_widget_get_allocated_height(fixed), dialog.GetPixelRect().Height());

  // Every control in its place, named by its text.
  GtkWidget* label = FindChild(window, GTK_TYPE_LABEL);
  ASSERT_NE(label, nullptr);
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "Faces:");
  EXPECT_EQ(AccessibleName(label), "Faces:");
  ExpectPlacedAt(label, dialog.Controls()[0]->GetPixelRect());
  GtkWidget* button = FindChild(window, GTK_TYPE_BUTTON);
  GtkWidget* tree = FindChild(window, GTK_TYPE_TREE_VIEW);
  GtkWidget* area = FindChild(window, GTK_TYPE_DRAWING_AREA);
  ASSERT_TRUE(button && tree && area);
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(button)), "Press");
  EXPECT_EQ(AccessibleName(button), "Press");
  ExpectPlacedAt(button, dialog.GetDlgItem(kPressId)->GetPixelRect());
  // The tree view sits inside a parent widget, and it is the parent that fills the control's
  // rectangle.
  ExpectPlacedAt(gtk_widget_get_parent(tree), dialog.GetDlgItem(kListId)->GetPixelRect());
  ExpectPlacedAt(area, dialog.GetDlgItem(kPictureId)->GetPixelRect());
  EXPECT_EQ(AccessibleName(tree), "Faces:");

  // The list: its column, its sorted rows, the font, and no selection although the
  // tree view takes the focus.
  GtkTreeView* view = GTK_TREE_VIEW(tree);
  GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0);
  ASSERT_NE(column, nullptr);
  EXPECT_STREQ(gtk_tree_view_column_get_title(column), "name");
  // LVCFMT_CENTER becomes an alignment of 0.5, halfway between left at 0 and right at 1.
  EXPECT_FLOAT_EQ(gtk_tree_view_column_get_alignment(column), 0.5f);
  EXPECT_EQ(gtk_tree_view_column_get_fixed_width(column), 70);
  EXPECT_FALSE(gtk_tree_view_get_headers_clickable(view));
  EXPECT_EQ(Rows(view), (std::vector<std::string>{"alpha", "charlie", "delta"}));
  gtk_widget_grab_focus(tree);
  EXPECT_EQ(SelectedRow(view), -1);
  const PangoFontDescription* font = pango_context_get_font_description(gtk_widget_get_pango_context(tree));
  EXPECT_STREQ(pango_font_description_get_family(font), "DejaVu Sans");
  EXPECT_EQ(pango_font_description_get_weight(font), PANGO_WEIGHT_BOLD);

  // A click reaches the dialog; a disabled button is insensitive.
  gtk_button_clicked(GTK_BUTTON(button));
  EXPECT_EQ(dialog.m_commands, (std::vector<std::pair<int32_t, int32_t>>{{kPressId, BN_CLICKED}}));
  // ModifyStyle takes the styles to remove first and those to add second, so this call disables
  // the button and the one with the arguments swapped enables it again.
  dialog.GetDlgItem(kPressId)->ModifyStyle(0, WS_DISABLED);
  EXPECT_FALSE(gtk_widget_get_sensitive(button));
  dialog.GetDlgItem(kPressId)->ModifyStyle(WS_DISABLED, 0);
  EXPECT_TRUE(gtk_widget_get_sensitive(button));

  // The user's selection reaches the list and the dialog once; the list's own
  // changes reach the tree view and notify only as the list does.
  GtkTreePath* path = gtk_tree_path_new_from_indices(2, -1);
  gtk_tree_selection_select_path(gtk_tree_view_get_selection(view), path);
  gtk_tree_path_free(path);
  EXPECT_EQ(dialog.List()->GetSelectedIndex(), 2);
  EXPECT_EQ(dialog.m_notes, (std::vector<std::pair<int32_t, int32_t>>{{kListId, LVN_ITEMCHANGED}}));
  // A selection set by code adds the second note. The count then has to stay at 2 through the
  // insertions, the new text, the refill and the clearing that follow.
  dialog.List()->SetSelectedIndex(1);
  EXPECT_EQ(SelectedRow(view), 1);
  EXPECT_EQ(dialog.m_notes.size(), 2u);
  // Asked for position 0, "bravo" is sorted in at 1. The selected "charlie" moves from row 1 to
  // row 2 and stays selected, without a further note.
  dialog.List()->InsertItem(0, "bravo");
  EXPECT_EQ(Rows(view), (std::vector<std::string>{"alpha", "bravo", "charlie", "delta"}));
  EXPECT_EQ(SelectedRow(view), 2);
  // Only what differs changes: a text in the middle, then a refill shown at once.
  dialog.List()->SetItemText(1, 0, "beta");
  EXPECT_EQ(Rows(view), (std::vector<std::string>{"alpha", "beta", "charlie", "delta"}));
  // While redrawing is off the list changes and the tree view does not: it still shows the four
  // old rows when the list already holds five others. Switching it on again brings over the final
  // state, in which nothing is selected.
  dialog.List()->SetRedraw(false);
  dialog.List()->DeleteAllItems();
  for (const char* name : {"echo", "beta", "golf", "alpha", "foxtrot"}) dialog.List()->InsertItem(0, name);
  EXPECT_EQ(Rows(view), (std::vector<std::string>{"alpha", "beta", "charlie", "delta"}));
  dialog.List()->SetRedraw(true);
  EXPECT_EQ(Rows(view), (std::vector<std::string>{"alpha", "beta", "echo", "foxtrot", "golf"}));
  EXPECT_EQ(SelectedRow(view), -1);
  dialog.List()->DeleteAllItems();
  EXPECT_TRUE(Rows(view).empty());
  EXPECT_EQ(dialog.m_notes.size(), 2u);

  // The picture box shows exactly what it paints.
  std::unique_ptr<CDC> dc = dialog.m_picture.Paint();
  int width = gtk_widget_get_allocated_width(area);
  int height = gtk_widget_get_allocated_height(area);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  gtk_widget_draw(area, cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (std::pair<int, int> at : {std::make_pair(0, 0), std::make_pair(5, 9), std::make_pair(width - 1, height - 1)}) {
    // A pixel of this surface format is a 32-bit number in the machine's byte order whose top 8
    // bits are unused, hence the read as a whole and the mask. The stride counts bytes per row and
    // may exceed four times the width.
    uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + at.second * stride + at.first * 4);
    COLORREF expected = dc->GetPixel(at.first, at.second);
    // A COLORREF keeps red in its lowest byte, cairo in bits 16 to 23. Pixel (5, 9) is 0x401B0F as
    // a COLORREF and 0x0F1B40 here.
    EXPECT_EQ(pixel & 0xFFFFFFu, static_cast<uint32_t>(GetRValue(expected)) << 16 |
                                     static_cast<uint32_t>(GetGValue(expected)) << 8 | GetBValue(expected))
        << at.first << "," << at.second;
  }
  cairo_surface_destroy(surface);
}

class GtkDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    // No accessibility bus and no settings daemon to talk to.
    setenv("NO_AT_BRIDGE", "1", 0);
    setenv("GSETTINGS_BACKEND", "memory", 0);
    // The variables above have to be set before GTK starts, and the last argument 0 leaves values
    // already present alone. Without a display the test is skipped, not failed.
    if (!StartGtkDialogBackend(nullptr, nullptr)) GTEST_SKIP() << "no display";
    SetApplicationTitle(kAppTitle);
  }
  void TearDown() override {
    SetDialogBackend(nullptr);
    SetApplicationTitle("");
  }
};

TEST_F(GtkDialogTest, ShowsTheControlsAndReportsWhatTheUserDoes) {
  CTestDialog dialog;
  GtkWidget* shown = nullptr;
  // Declared after the dialog and so destroyed before it, which keeps the timer from calling into
  // a dialog that is gone.
  CPoller poller(
      [&]() {
        GtkWidget* window = FindWindow(kTitle);
        // A window can be visible before it is mapped. Waiting for the mapping means the sizes and
        // places CheckWindow compares have been assigned.
        if (!window || !gtk_widget_get_mapped(window)) return false;
        shown = window;
        // GObject sets the pointer back to null when the window is destroyed, so the test can see
        // after DoModal that it went, without holding a reference that would keep it alive.
        g_object_add_weak_pointer(G_OBJECT(shown), reinterpret_cast<gpointer*>(&shown));
        CheckWindow(&dialog, window);
        // The dialog's own text is the title; the window stays.
        dialog.SetWindowText("Test - Renamed");
        EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window)), "Test - Renamed");
        EXPECT_EQ(AccessibleName(window), "Test - Renamed");
        EXPECT_TRUE(gtk_widget_get_visible(window));
        dialog.EndDialog(IDOK);
        return true;
      },
      [&]() { dialog.EndDialog(IDABORT); });

  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(poller.Done());
  EXPECT_EQ(shown, nullptr) << "the window outlived its dialog";
  EXPECT_EQ(dialog.GetView(), nullptr);
  for (CWnd* control : dialog.Controls()) EXPECT_EQ(control->GetView(), nullptr);
}

// Escape, Enter and the close box end the dialog as OnCancel and OnOK do.
TEST_F(GtkDialogTest, KeysAndTheCloseBoxEndTheDialog) {
  struct Case {
    const char* what;
    guint key;  // 0: the close box
    int32_t result;
  };
  const Case cases[] = {
      {"Escape", GDK_KEY_Escape, IDCANCEL},
      {"Enter", GDK_KEY_Return, IDOK},
      {"close box", 0, IDCANCEL},
  };
  for (const Case& c : cases) {
    CTestDialog dialog;
    CPoller poller(
        [&]() {
          GtkWidget* window = FindWindow(kTitle);
          if (!window || !gtk_widget_get_mapped(window)) return false;
          if (c.key == 0) {
            // The request is handled later by the running loop, so the step is done as soon as it
            // has been made.
            gtk_window_close(GTK_WINDOW(window));
            return true;
          }
          // Enter on the list, which is no button.
          gtk_widget_grab_focus(FindChild(window, GTK_TYPE_TREE_VIEW));
          GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
          // Freeing the event drops a reference to its window, so the event has to be given one of
          // its own.
          event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
          event->key.keyval = c.key;
          event->key.send_event = TRUE;
          gtk_widget_event(window, event);
          gdk_event_free(event);
          return true;
        },
        [&]() { dialog.EndDialog(IDABORT); });
    EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
  }
}

// Answers the next box or file chooser from the loop that runs it.
class CAnswer {
 public:
  // Has to be built before the call that opens the box, since that call blocks until the box is
  // answered. The function returns false to be asked again at the next poll. On giving up the box
  // is closed, so that the blocked call returns and the test can end.
  explicit CAnswer(std::function<bool(GtkWidget*)> answer)
      : m_poller(
            [this, answer]() {
              GtkWidget* box = FindToplevel([](GtkWidget* w) { return GTK_IS_DIALOG(w); });
              return box && answer(box);
            },
            []() {
              GtkWidget* box = FindToplevel([](GtkWidget* w) { return GTK_IS_DIALOG(w); });
              if (box) gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_DELETE_EVENT);
            }) {}

 private:
  CPoller m_poller;
};

// The chooser loads its folder in the background, and a load that ends late drops the
// selection: the file is chosen, and the chooser answered once it has held it for a
// while. True when answered.
bool ChooseAndAccept(GtkWidget* box, const std::string& file) {
  // At one poll every 10 ms this asks for at least 0.3 seconds of an unchanged selection.
  constexpr int32_t kSteadyPolls = 30;
  // The count has to survive from poll to poll, so it is static and belongs to the box it was made
  // for. Another box starts at 0.
  static GtkWidget* s_box = nullptr;
  static int32_t s_steady = 0;
  if (s_box != box) {
    s_box = box;
    s_steady = 0;
  }
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(box);
  gchar* name = gtk_file_chooser_get_filename(chooser);
  bool ready = name && file == name;
  g_free(name);
  if (!ready) {
    s_steady = 0;
    // Asked for again at each poll that finds another selection or none, and the count starts
    // over, so a selection dropped by a late load is simply made anew.
    gtk_file_chooser_set_filename(chooser, file.c_str());
    return false;
  }
  if (++s_steady < kSteadyPolls) return false;
  // Forgotten before the answer, because a later chooser may be created at the same address and
  // must not inherit the count.
  s_box = nullptr;
  gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_ACCEPT);
  return true;
}

TEST_F(GtkDialogTest, MessageBoxesShowTheirTextIconAndButtons) {
  struct Case {
    uint32_t type;
    GtkMessageType icon;
    GtkResponseType buttons[2];  // NONE: no second button
    GtkResponseType response;
    int32_t answer;
  };
  // Closing a box gives the answer that declines: No for Yes/No, Cancel for OK/Cancel, and OK
  // where that is the one button. Without an icon flag the GTK type is OTHER. The last case names
  // no buttons, which is the same as MB_OK, whose value is 0.
  const Case cases[] = {
      {MB_YESNO | MB_ICONQUESTION, GTK_MESSAGE_QUESTION, {GTK_RESPONSE_YES, GTK_RESPONSE_NO}, GTK_RESPONSE_YES, IDYES},
      {MB_YESNO, GTK_MESSAGE_OTHER, {GTK_RESPONSE_YES, GTK_RESPONSE_NO}, GTK_RESPONSE_DELETE_EVENT, IDNO},
      {MB_OKCANCEL | MB_ICONEXCLAMATION, GTK_MESSAGE_WARNING, {GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL},
       GTK_RESPONSE_DELETE_EVENT, IDCANCEL},
      {MB_OK | MB_ICONSTOP, GTK_MESSAGE_ERROR, {GTK_RESPONSE_OK, GTK_RESPONSE_NONE}, GTK_RESPONSE_OK, IDOK},
      {MB_ICONINFORMATION, GTK_MESSAGE_INFO, {GTK_RESPONSE_OK, GTK_RESPONSE_NONE}, GTK_RESPONSE_DELETE_EVENT, IDOK},
  };
  for (const Case& c : cases) {
    CAnswer answer([&](GtkWidget* box) {
      if (!GTK_IS_MESSAGE_DIALOG(box)) return false;
      gchar* text = nullptr;
      GtkMessageType icon = GTK_MESSAGE_OTHER;
      g_object_get(box, "text", &text, "message-type", &icon, nullptr);
      EXPECT_STREQ(text, "Are you sure?");
      g_free(text);
      EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(box)), kAppTitle);
      EXPECT_EQ(icon, c.icon);
      for (GtkResponseType button : c.buttons) {
        if (button != GTK_RESPONSE_NONE) {
          EXPECT_NE(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), button), nullptr);
        }
      }
      if (c.buttons[1] == GTK_RESPONSE_NONE) {
        EXPECT_EQ(gtk_dialog_get_widget_for_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL), nullptr);
      }
      gtk_dialog_response(GTK_DIALOG(box), c.response);
      return true;
    });
    EXPECT_EQ(AfxMessageBox("Are you sure?", c.type), c.answer) << c.type;
  }
}

TEST_F(GtkDialogTest, FileChooserOpensInTheLastFolderAndFiltersAnyLetterCase) {
  CTempFolder folder;
  folder.Write("FACE.GIF", {1, 2, 3});
  std::string chosen = folder.File("FACE.GIF");
  // Pairs of a label and its patterns, separated by bars and closed by two; a semicolon separates
  // the patterns of one filter. This string gives two filters.
  const char* filter = "GIF (*.gif)|*.gif|Pictures (*.png;*.bmp)|*.png;*.bmp||";

  CFileDialog open(true, "", "", OFN_LONGNAMES | OFN_PATHMUSTEXIST, filter, nullptr);
  open.m_initialDir = chosen;  // a file: its folder
  bool checked = false;
  CAnswer accept([&](GtkWidget* box) {
    if (!GTK_IS_FILE_CHOOSER_DIALOG(box)) return false;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(box);
    // The answer runs at every poll until the selection has held, so the folder and filter checks
    // are done once, guarded by the flag.
    EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_OPEN);
    // The folder is set once the chooser has started.
    if (!checked) {
      gchar* current = gtk_file_chooser_get_current_folder(chooser);
      if (!current) return false;
      EXPECT_EQ(std::string(current) + "/", folder.Path());
      g_free(current);
      checked = true;
      GSList* filters = gtk_file_chooser_list_filters(chooser);
      std::vector<std::string> names;
      std::vector<bool> matches;
      for (GSList* f = filters; f; f = f->next) {
        GtkFileFilter* one = GTK_FILE_FILTER(f->data);
        names.push_back(gtk_file_filter_get_name(one));
        for (const char* file : {"FACE.GIF", "face.Bmp"}) {
          GtkFileFilterInfo info = {};
          info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
          info.display_name = file;
          matches.push_back(gtk_file_filter_filter(one, &info));
        }
      }
      g_slist_free(filters);
      EXPECT_EQ(names, (std::vector<std::string>{"GIF (*.gif)", "Pictures (*.png;*.bmp)"}));
      // Two results for each filter in turn: the first takes FACE.GIF and refuses face.Bmp, the
      // second the other way round, although neither name has the patterns' letter case.
      EXPECT_EQ(matches, (std::vector<bool>{true, false, false, true}));
    }

    return ChooseAndAccept(box, chosen);
  });
  EXPECT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), chosen);

  // Without a last folder it opens in the current one.
  CFileDialog cancelled(true, "", "", OFN_LONGNAMES, filter, nullptr);
  CAnswer cancel([&](GtkWidget* box) {
    gchar* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(box));
    if (!current) return false;
    gchar* here = g_get_current_dir();
    EXPECT_STREQ(current, here);
    g_free(here);
    g_free(current);
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
    return true;
  });
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.GetPathName(), "");
}

TEST_F(GtkDialogTest, MeasuresTextInTheFontAndDialogUnitsInTheTemplateFont) {
  CDialogBackend* backend = GetDialogBackend();
  LOGFONT normal;
  normal.lfHeight = -20;
  std::strcpy(normal.lfFaceName, "DejaVu Sans");
  LOGFONT bold = normal;
  bold.lfWeight = FW_BOLD;
  LOGFONT big = normal;
  big.lfHeight = -40;
  CFont normalFont, boldFont, bigFont;
  normalFont.CreateFontIndirect(&normal);
  boldFont.CreateFontIndirect(&bold);
  bigFont.CreateFontIndirect(&big);
  int32_t width = backend->TextWidth("Faces", &normalFont);
  EXPECT_GT(width, 0);
  EXPECT_GT(backend->TextWidth("Faces", &boldFont), width);
  // Twice the height gives twice the width, give or take 2 pixels for rounding and hinting.
  EXPECT_NEAR(backend->TextWidth("Faces", &bigFont), 2 * width, 2);
  EXPECT_EQ(backend->TextWidth("", &normalFont), 0);
  EXPECT_GT(backend->TextWidth("Faces", nullptr), 0);

  // A cell height of 24 pixels is a smaller font than a character height of 24.
  LOGFONT cell = normal;
  cell.lfHeight = 24;
  LOGFONT character = normal;
  character.lfHeight = -24;
  CFont cellFont, characterFont;
  cellFont.CreateFontIndirect(&cell);
  characterFont.CreateFontIndirect(&character);
  EXPECT_LT(backend->TextWidth("Faces", &cellFont), backend->TextWidth("Faces", &characterFont));

  // An unknown face gets a sans font of its size; a larger size gives larger units.
  int32_t x = 0, y = 0;
  backend->BaseUnits(&kTemplate, &x, &y);
  // Ranges and not exact values, because the sans font that stands in for the template's face
  // depends on the machine.
  EXPECT_GE(x, 4);
  EXPECT_LE(x, 10);
  EXPECT_GE(y, 10);
  EXPECT_LE(y, 20);
  CDialogTemplate larger = kTemplate;
  larger.fontPoints = 16;
  int32_t largeX = 0, largeY = 0;
  backend->BaseUnits(&larger, &largeX, &largeY);
  EXPECT_GT(largeX, x);
  EXPECT_GT(largeY, y);
}

// The tool itself in its real window, on a face world of 1,000 faces: every face is a
// row of the tree view, and an Add and a Delete through the window's own buttons, file
// chooser and question leave the same 1,000 rows.
TEST_F(GtkDialogTest, ToolListsAThousandFacesAndAddThenDeleteLeaveThem) {
  // Owns the temporary folder the tool reads its faces from, so it has to outlive the frame.
  CTestGame builder;
  std::vector<std::string> names = WriteFaceWorld(builder, 1000);
  ASSERT_EQ(names.size(), 1000u);
  // The list shows its faces sorted, so the names are sorted too before the rows are compared with
  // them.
  std::sort(names.begin(), names.end());
  PlatformSetModuleFolder(builder.Folder().Path().c_str());
  RegistryClearMemoryStore();
  const std::string picture = std::string(DUNMARCH_TEST_FIXTURES) + "/images/face.gif";

  CMainFrame frame;
  bool checked = false;
  CPoller poller(
      [&]() {
        GtkWidget* window = FindWindow("Dunmarch - Visage");
        if (!window || !gtk_widget_get_mapped(window)) return false;
        GtkTreeView* tree = GTK_TREE_VIEW(FindChild(window, GTK_TYPE_TREE_VIEW));
        std::vector<GtkWidget*> buttons;
        Collect(window, GTK_TYPE_BUTTON, &buttons);
        GtkWidget* add = nullptr;
        GtkWidget* remove = nullptr;
        for (GtkWidget* button : buttons) {
          const char* label = gtk_button_get_label(GTK_BUTTON(button));
          if (label && std::strcmp(label, "Add") == 0) add = button;
          if (label && std::strcmp(label, "Delete") == 0) remove = button;
        }
        if (!tree || !add || !remove) {
          // An ASSERT cannot be used in a function that returns a value, so the failure is
          // recorded by hand and the dialog ended; otherwise DoModal would go on running.
          ADD_FAILURE() << "the window lacks its list or buttons";
          frame.EndDialog(IDABORT);
          return true;
        }
        EXPECT_EQ(Rows(tree), names);
        EXPECT_EQ(SelectedRow(tree), 0);

        // Add: the chooser takes the picture; the new face is a row of its own, selected.
        {
          // The click returns only after the chooser has closed, because Add runs it in a nested
          // loop. The answer therefore has to be waiting before the click, and its block ends it
          // before the question box needs another.
          CAnswer choose(
              [&](GtkWidget* box) { return GTK_IS_FILE_CHOOSER_DIALOG(box) && ChooseAndAccept(box, picture); });
          gtk_button_clicked(GTK_BUTTON(add));
        }
        std::vector<std::string> added = Rows(tree);
        EXPECT_EQ(added.size(), 1001u);
        std::vector<std::string> listed;
        for (int32_t i = 0; i < frame.m_faceList.GetItemCount(); ++i) {
          listed.push_back(frame.m_faceList.GetItemText(i, 0));
        }
        EXPECT_EQ(added, listed);
        int32_t selected = SelectedRow(tree);
        EXPECT_EQ(selected, frame.m_faceList.GetSelectedIndex());
        // The new face's name is not known beforehand; it is recognised by not being among the
        // first 1,000. The test for -1 comes first and guards the index.
        EXPECT_TRUE(selected >= 0 && std::find(names.begin(), names.end(), added[selected]) == names.end());

        // Delete the new face, answering Yes.
        {
          CAnswer yes([](GtkWidget* box) {
            if (!GTK_IS_MESSAGE_DIALOG(box)) return false;
            gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
            return true;
          });
          gtk_button_clicked(GTK_BUTTON(remove));
        }
        EXPECT_EQ(Rows(tree), names);
        EXPECT_EQ(frame.m_faceList.GetItemCount(), 1000);
        checked = true;
        frame.EndDialog(IDOK);
        return true;
      },
      [&]() { frame.EndDialog(IDABORT); });
  frame.DoModal();
  // The flag is set at the very end of the step, so this also fails when the window lacked its
  // parts or never came up.
  EXPECT_TRUE(checked);
  // The folder goes away with the builder, and the fixture's TearDown does not reset this setting.
  PlatformSetModuleFolder(nullptr);
}

}  // namespace
