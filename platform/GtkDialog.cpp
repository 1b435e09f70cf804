// The GTK 3 backend of the dialog layer: real windows for the dialogs, GTK's file
// chooser and message boxes, and Pango's text measures.

#include "platform/Dialog.h"

#include <gtk/gtk.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/GtkDialogWindow.h"

namespace {

// BaseUnits divides by the count of these letters, so its arithmetic has to change along with this
// string.
const char* const kBaseUnitLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
const char* const kFallbackFamily = "Sans";
constexpr int32_t kFallbackPoints = 8;

// GTK's answers to the layer's answer codes.
struct ResponseAnswer {
  int32_t response;
  int32_t answer;
};
// Other responses, such as GTK_RESPONSE_DELETE_EVENT when the box is closed by its frame, have no
// row here and get the closeAnswer of the box.
const ResponseAnswer kResponseAnswers[] = {
    {GTK_RESPONSE_OK, IDOK},
    {GTK_RESPONSE_CANCEL, IDCANCEL},
    {GTK_RESPONSE_YES, IDYES},
    {GTK_RESPONSE_NO, IDNO},
};

// The buttons of a box by its type, and what closing the box answers.
struct BoxButtons {
  uint32_t type;
  GtkButtonsType buttons;
  int32_t closeAnswer;
};
// Closing a box with only OK answers OK, as the Windows box does.
const BoxButtons kBoxButtons[] = {
    {MB_OK, GTK_BUTTONS_OK, IDOK},
    {MB_OKCANCEL, GTK_BUTTONS_OK_CANCEL, IDCANCEL},
    {MB_YESNO, GTK_BUTTONS_YES_NO, IDNO},
};

struct BoxIcon {
  uint32_t icon;
  GtkMessageType type;
};
const BoxIcon kBoxIcons[] = {
    {MB_ICONSTOP, GTK_MESSAGE_ERROR},
    {MB_ICONQUESTION, GTK_MESSAGE_QUESTION},
    {MB_ICONEXCLAMATION, GTK_MESSAGE_WARNING},
    {MB_ICONINFORMATION, GTK_MESSAGE_INFO},
};

bool IsFolder(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Anything that exists and is not a folder counts, a device or pipe included.
bool IsFile(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The folder a file dialog opens in: the folder itself, or the folder of a file; else
// the current folder, as on Windows (GTK would show its recent files).
std::string InitialFolder(const std::string& initial) {
  if (IsFolder(initial)) return initial;
  // Both calls return newly allocated text, hence the single g_free. A path that does not exist
  // leads to the current folder.
  char* folder = IsFile(initial) ? g_path_get_dirname(initial.c_str()) : g_get_current_dir();
  std::string result = folder;
  g_free(folder);
  return result;
}

// "*.gif" becomes "*.[gG][iI][fF]": the file system tells letter case apart, the
// patterns were written for one that does not.
std::string CaseFreePattern(const std::string& pattern) {
  std::string result;
  for (char c : pattern) {
    // The ASCII functions give the same result in every locale and leave the bytes of UTF-8
    // characters alone. Digits and signs have equal cases and pass through unchanged.
    char lower = g_ascii_tolower(c);
    char upper = g_ascii_toupper(c);
    if (lower == upper) {
      result += c;
    } else {
      result += '[';
      result += lower;
      result += upper;
      result += ']';
    }
  }
  return result;
}

// Cuts at ';', trims spaces and tabs and drops blank parts: "*.gif; *.png;" gives "*.gif" and
// "*.png".
std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> result;
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string one = patterns.substr(start, end - start);
    size_t first = one.find_first_not_of(" \t");
    size_t last = one.find_last_not_of(" \t");
    if (first != std::string::npos) result.push_back(one.substr(first, last - first + 1));
    // After the last part, end equals the size, so start lands one past it and the loop stops.
    start = end + 1;
  }
  return result;
}

// Compares without regard to ASCII letter case. A null or empty name is not found.
bool FamilyExists(PangoContext* context, const char* name) {
  if (!name || !*name) return false;
  PangoFontFamily** families = nullptr;
  int count = 0;
  pango_context_list_families(context, &families, &count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    found = g_ascii_strcasecmp(pango_font_family_get_name(families[i]), name) == 0;
  }
  // Only the array is the caller's to free; the families in it belong to Pango.
  g_free(families);
  return found;
}

// Runs dialogs, boxes and text measures on GTK. Dialogs may nest: m_running is a stack whose last
// entry is the innermost one, and that window becomes the parent of whatever opens next.
class CGtkDialogBackend : public CDialogBackend {
 public:
  CGtkDialogBackend() : m_context(nullptr) {}
  ~CGtkDialogBackend() override {
    if (m_context) g_object_unref(m_context);
  }
  CGtkDialogBackend(const CGtkDialogBackend&) = delete;
  CGtkDialogBackend& operator=(const CGtkDialogBackend&) = delete;

  void Start() {
    // Making the context needs an open display, so it waits for Start; the constructor of the
    // global object runs before gtk_init_check.
    if (!m_context) m_context = gdk_pango_context_get();
    InstallDialogStyle();
  }

  int32_t MessageBox(const char* text, const char* caption, uint32_t type) override;
  bool ChooseFile(const CFileDialog& dialog, std::string* path) override;
  void RunModal(CDialog* dialog) override;
  void EndModal(CDialog* dialog) override;
  int32_t TextWidth(const char* text, const CFont* font) override;
  void BaseUnits(const CDialogTemplate* dialogTemplate, int32_t* x, int32_t* y) override;

 private:
  // The window of the innermost running dialog, the parent of boxes; null when none.
  GtkWindow* ActiveWindow() const { return m_running.empty() ? nullptr : m_running.back()->Window(); }
  CGtkFont TemplateFont(const CDialogTemplate* dialogTemplate) const;

  PangoContext* m_context;
  // Borrowed pointers: each window is owned by its RunModal call, which takes it off again before
  // the window is destroyed.
  std::vector<CGtkDialogWindow*> m_running;
};

// The size is in points, not pixels. A missing template or a family not installed gives Sans, and
// a point size of 0 or less gives 8.
CGtkFont CGtkDialogBackend::TemplateFont(const CDialogTemplate* dialogTemplate) const {
  CGtkFont font;
  const char* name = dialogTemplate ? dialogTemplate->fontName : nullptr;
  font.family = FamilyExists(m_context, name) ? name : kFallbackFamily;
  int32_t points = dialogTemplate && dialogTemplate->fontPoints > 0 ? dialogTemplate->fontPoints : kFallbackPoints;
  font.size = points;
  font.pixels = false;
  return font;
}

int32_t CGtkDialogBackend::MessageBox(const char* text, const char* caption, uint32_t type) {
  // A type without a row in the table keeps this first row, a box with only OK.
  const BoxButtons* buttons = &kBoxButtons[0];
  for (const BoxButtons& row : kBoxButtons) {
    if (row.type == (type & MB_TYPEMASK)) buttons = &row;
  }
  // Stays when the type asks for no icon in the table.
  GtkMessageType icon = GTK_MESSAGE_OTHER;
  for (const BoxIcon& row : kBoxIcons) {
    if (row.icon == (type & MB_ICONMASK)) icon = row.type;
  }
  // The text goes in as an argument of "%s", so percent signs in it are shown instead of being
  // read as a format.
  GtkWidget* box =
      gtk_message_dialog_new(ActiveWindow(), GTK_DIALOG_MODAL, icon, buttons->buttons, "%s", text ? text : "");
  gtk_window_set_title(GTK_WINDOW(box), caption ? caption : "");
  gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER_ON_PARENT);
  // Runs a main loop of its own until the user answers. It does not destroy the box, so that is
  // done here before the answer is looked up.
  int response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  for (const ResponseAnswer& row : kResponseAnswers) {
    if (row.response == response) return row.answer;
  }
  return buttons->closeAnswer;
}

// The path is written only after the user accepts and GTK returns a name; after a cancel it keeps
// its old value.
bool CGtkDialogBackend::ChooseFile(const CFileDialog& dialog, std::string* path) {
  GtkFileChooserAction action = dialog.m_open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE;
  GtkWidget* chooser =
      gtk_file_chooser_dialog_new(dialog.m_open ? "Open" : "Save As", ActiveWindow(), action, "_Cancel",
                                  GTK_RESPONSE_CANCEL, dialog.m_open ? "_Open" : "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  // Restricting the chooser to local files matters for gtk_file_chooser_get_filename below, which
  // returns null for a choice with no local path.
  gtk_file_chooser_set_local_only(files, TRUE);
  gtk_file_chooser_set_select_multiple(files, FALSE);
  if (!dialog.m_open) {
    gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    if (!dialog.m_fileName.empty()) gtk_file_chooser_set_current_name(files, dialog.m_fileName.c_str());
  }
  for (const std::pair<std::string, std::string>& pair : dialog.GetFilters()) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, pair.first.c_str());
    for (const std::string& pattern : SplitPatterns(pair.second)) {
      gtk_file_filter_add_pattern(filter, CaseFreePattern(pattern).c_str());
    }
    gtk_file_chooser_add_filter(files, filter);  // the chooser takes the floating reference
  }
  std::string folder = InitialFolder(dialog.m_initialDir);
  if (!folder.empty()) gtk_file_chooser_set_current_folder(files, folder.c_str());

  bool chosen = false;
  if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
    // The returned name is a copy that has to be freed here.
    char* name = gtk_file_chooser_get_filename(files);
    if (name) {
      *path = name;
      chosen = !path->empty();
      g_free(name);
    }
  }
  gtk_widget_destroy(chooser);
  return chosen;
}

void CGtkDialogBackend::RunModal(CDialog* dialog) {
  // The order matters: the controls must exist before OnInitDialog can fill them, and the window's
  // constructor then reads their state to build its widgets.
  dialog->CreateControls();
  dialog->OnInitDialog();
  // EndDialog from OnInitDialog: the dialog never shows.
  if (dialog->IsEnded()) return;
  // The parent is taken before the new window is pushed, or the window would become its own
  // parent.
  CGtkDialogWindow* parent = m_running.empty() ? nullptr : m_running.back();
  std::unique_ptr<CGtkDialogWindow> window(
      new CGtkDialogWindow(dialog, TemplateFont(dialog->GetTemplate()), parent ? parent->Window() : nullptr));
  m_running.push_back(window.get());
  // Blocks until the dialog ends. A dialog opened meanwhile pushes and pops its own entry, so the
  // last entry is this window again when Run returns.
  window->Run();
  m_running.pop_back();
}

// Only stops the window's loop; RunModal takes the window down once Run has returned. A dialog
// ended from within OnInitDialog has no entry yet, so nothing happens here.
void CGtkDialogBackend::EndModal(CDialog* dialog) {
  for (CGtkDialogWindow* window : m_running) {
    if (window->Dialog() == dialog) window->Quit();
  }
}

// Returns the width in pixels, laid out with the given font or, for null, with the desktop's font.
// Null text measures as empty.
int32_t CGtkDialogBackend::TextWidth(const char* text, const CFont* font) {
  PangoFontDescription* description = nullptr;
  if (font) {
    description = ToPango(FontOfLogFont(font->GetLogFont(), m_context));
  } else {
    // The desktop's own text font.
    char* name = nullptr;
    // g_object_get hands over a copy of the string, so it is freed below.
    g_object_get(gtk_settings_get_default(), "gtk-font-name", &name, nullptr);
    description = pango_font_description_from_string(name ? name : kFallbackFamily);
    g_free(name);
  }
  PangoLayout* layout = pango_layout_new(m_context);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, text ? text : "", -1);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  pango_font_description_free(description);
  return width;
}

// Gives the pixel size behind dialog units. Letters measuring 338 pixels in all are 6.5 each: 338
// / 26 is 13, and (13 + 1) / 2 gives 7. Neither result falls below 1, so a caller can divide by
// them.
void CGtkDialogBackend::BaseUnits(const CDialogTemplate* dialogTemplate, int32_t* x, int32_t* y) {
  PangoFontDescription* description = ToPango(TemplateFont(dialogTemplate));
  PangoLayout* layout = pango_layout_new(m_context);
  pango_layout_set_font_description(layout, description);
  pango_layout_set_text(layout, kBaseUnitLetters, -1);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  PangoFontMetrics* metrics = pango_context_get_metrics(m_context, description, nullptr);
  // Ascent and descent are rounded up separately: 10.2 and 2.3 pixels give 11 + 3 = 14, not 13.
  int32_t fontHeight = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics)) +
                       PANGO_PIXELS_CEIL(pango_font_metrics_get_descent(metrics));
  pango_font_metrics_unref(metrics);
  pango_font_description_free(description);
  // The average width of the 52 letters, rounded, as Windows takes it.
  *x = std::max((width / 26 + 1) / 2, 1);
  *y = std::max(fontHeight, 1);
}

// Lives as long as the program, since SetDialogBackend is given its address.
CGtkDialogBackend g_gtkBackend;

}  // namespace

bool StartGtkDialogBackend(int* argc, char*** argv) {
  // Returns false where no display can be opened, instead of ending the program as gtk_init does.
  // The dialog layer then keeps the backend it had.
  if (!gtk_init_check(argc, argv)) return false;
  g_gtkBackend.Start();
  SetDialogBackend(&g_gtkBackend);
  return true;
}
