/*
 * Runs the main window of a small editor for a world of face pictures kept in a database file.
 * OnInitDialog creates the game object, loads the world or starts a fresh one, and fills the list;
 * commands and notifications then reach their handlers through one table. A face and its picture
 * share a name, which ties the face list, the picture store and the preview together. List rows
 * hold raw pointers to the game's faces, so FillFaceList must follow an addition or removal.
 * m_keepOldFile carries the decision to keep an unreadable file from loading to saving.
 */
#include "tool/MainFrame.h"

#include <memory>
#include <string>

#include "core/FileAccess.h"
#include "core/Memory.h"
#include "core/Pdb.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "game/Game.h"
#include "media/PictureStore.h"
#include "tool/Assets.h"
#include "tool/FaceImporter.h"
#include "world/FaceList.h"
#include "world/World.h"

// Set by the constructor and cleared by the destructor, so it is valid only while the main window
// exists.
CMainFrame* g_mainFrame = nullptr;
const char* const kToolColourKey = "SOFTWARE\\Harrowby\\Corvid2Editor";

namespace {

const char* const kFaceWorldName = "DunmarchVisage";
// This type and the creator below are written into the header on saving and compared on loading.
// Changing either makes existing face worlds count as foreign files.
const char* const kFaceWorldType = "Dnwd";
const char* const kFaceWorldCreator = "Dnmc";
// What the file that a face world could not be read from is kept as: its name and this.
const char* const kKeptSuffix = ".bak";

const CDialogItem kMainDialogItems[] = {
    {CMainFrame::kFaceListId, CControlKind::ListView, "", 37, 29, 85, 92, WS_TABSTOP},
    {-1, CControlKind::Static, "Faces:", 34, 16, 24, 8, 0},
    {-1, CControlKind::Static,
     "The created file mustn't be renamed, so two visage worlds cannot be installed for the game.", 28, 144, 196, 16,
     0},
    {CMainFrame::kAddId, CControlKind::Button, "Add", 38, 124, 40, 12, WS_TABSTOP},
    {CMainFrame::kDeleteId, CControlKind::Button, "Delete", 82, 124, 40, 12, WS_TABSTOP},
    {CMainFrame::kPictureId, CControlKind::Static, "", 132, 37, 80, 80, 0},
    {CMainFrame::kSaveId, CControlKind::Button, "Save", 80, 168, 40, 12, WS_TABSTOP},
    {CMainFrame::kExitId, CControlKind::Button, "Exit", 124, 168, 40, 12, WS_TABSTOP},
};

const CDialogTemplate kMainDialog = {
    CMainFrame::kTemplateId, 260, 209, "Dunmarch - Visage", "MS Shell Dlg", 8,
    kMainDialogItems, static_cast<int32_t>(sizeof kMainDialogItems / sizeof kMainDialogItems[0]),
};

// The registry colours in the order they are read, with their defaults.
struct ColourValue {
  const char* name;
  const char* fallback;
  // Pointers to members let one loop in ReadColours fill each colour and its brush; a new colour
  // needs only a row in the table below.
  COLORREF CMainFrame::*colour;
  CBrush CMainFrame::*brush;  // null for the text colours
};
const ColourValue kColourValues[] = {
    {"BackColor", "C0C0C0", &CMainFrame::m_backColor, &CMainFrame::m_backBrush},
    {"PicBackColor", "D0D0D0", &CMainFrame::m_picBackColor, &CMainFrame::m_picBackBrush},
    {"DisabledBackColor", "A0A0A0", &CMainFrame::m_disabledBackColor, &CMainFrame::m_disabledBackBrush},
    {"TextColor", "000000", &CMainFrame::m_textColor, nullptr},
    {"DisabledTextColor", "808080", &CMainFrame::m_disabledTextColor, nullptr},
};

// The message map: notification, control, handler.
struct MessageRow {
  int32_t code;
  int32_t id;
  void (CMainFrame::*handler)();
};
// OnCommand runs the first row whose code and id both match; a pair without a row goes to the base
// dialog.
const MessageRow kMessageMap[] = {
    {BN_CLICKED, CMainFrame::kAddId, &CMainFrame::OnAdd},
    {BN_CLICKED, CMainFrame::kDeleteId, &CMainFrame::OnDelete},
    {BN_CLICKED, CMainFrame::kSaveId, &CMainFrame::OnSave},
    {BN_CLICKED, CMainFrame::kExitId, &CMainFrame::OnExit},
    {LVN_ITEMCHANGED, CMainFrame::kFaceListId, &CMainFrame::OnFaceListItemChanged},
};

// The text, then ": " and the system's reason when there is one, then a full stop.
CStr WithReason(const char* text, const char* reason) {
  CStr out(text);
  if (reason && *reason) {
    out.Append(": ");
    out.Append(reason);
  }
  out.Append(".");
  return out;
}

// Header codes are four bytes with no terminator, so the comparison must stop after four.
bool SameCode(const char field[4], const char* code) { return CompareTextN(field, code, 4) == 0; }

// The file that a face world's file is kept as: the database's file name and ".bak".
CStr KeptFileName(const char* name) {
  CStr kept;
  PdbFileName(name, &kept);
  kept.Append(kKeptSuffix);
  return kept;
}

}  // namespace

const CDialogTemplate* GetMainDialogTemplate() { return &kMainDialog; }

COLORREF ParseColour(const char* text) {
  // A short text counts as padded with zeros.
  char digits[7] = "000000";
  // Characters past the sixth are ignored and null counts as empty, giving black. "C0" becomes
  // C00000, which is red 192, green 0, blue 0.
  for (int32_t i = 0; i < 6 && text && text[i]; ++i) digits[i] = text[i];
  return RGB(HexPairToByte(digits), HexPairToByte(digits + 2), HexPairToByte(digits + 4));
}

// Only the global pointer is set up here; the game, the world and the font stay null until
// OnInitDialog.
CMainFrame::CMainFrame()
    : CDialog(&kMainDialog, nullptr),
      m_backColor(0),
      m_picBackColor(0),
      m_disabledBackColor(0),
      m_textColor(0),
      m_disabledTextColor(0),
      m_listFont(nullptr),
      m_game(nullptr),
      m_faceWorld(nullptr),
      m_exitCode(0),
      m_keepOldFile(false) {
  g_mainFrame = this;
}

// The game is deleted while g_mainFrame is still set. The window pointers are cleared only if they
// still name this frame. The font may be null if the dialog was never initialised, which delete
// accepts.
CMainFrame::~CMainFrame() {
  delete m_game;
  m_game = nullptr;
  if (g_hostGame) g_hostGame = nullptr;
  if (g_hostWindow == this) g_hostWindow = nullptr;
  if (g_mainFrame == this) g_mainFrame = nullptr;
  delete m_listFont;
}

// Ties m_faceList to its control, which must happen before OnInitDialog styles and fills the list.
void CMainFrame::DoDataExchange() { m_faceList.SubclassDlgItem(kFaceListId, this); }

// The caller owns the returned font; the one made for the list is deleted in the destructor. The
// height is four times the size, so size 3 gives 12.
CFont* CMainFrame::MakeFont(CDC* /*dc*/, int32_t size, bool bold, bool italic, const char* face) {
  LOGFONT font;
  font.lfHeight = size * 4;
  font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  font.lfItalic = italic ? 1 : 0;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfPitchAndFamily = FIXED_PITCH;
  font.lfQuality = DEFAULT_QUALITY;
  CopyTextN(font.lfFaceName, face, sizeof font.lfFaceName - 1);
  CFont* result = new CFont;
  result->CreateFontIndirect(&font);
  return result;
}

void CMainFrame::ReadColours() {
  // Writing the text back stores the default for a value that was missing, so after the first run
  // all five colours are present in the registry and can be edited there. The text is written as
  // read, before it is parsed.
  for (const ColourValue& value : kColourValues) {
    // The read returns a shared buffer; keep the text, whatever its length, before writing
    // it back.
    const std::string text(ReadRegistryString(kToolColourKey, value.name, value.fallback, RegistryRoot::LocalMachine));
    WriteRegistryString(kToolColourKey, value.name, text.c_str(), RegistryRoot::LocalMachine);
    this->*value.colour = ParseColour(text.c_str());
    if (value.brush) (this->*value.brush).CreateSolidBrush(this->*value.colour);
  }
}

// The order matters: the game must exist before the world is loaded into it, and the list, delete
// button and picture box must be bound to their controls before FillFaceList, which updates all
// three.
int32_t CMainFrame::OnInitDialog() {
  CDialog::OnInitDialog();
  m_icon.LoadPng(g_iconPng, g_iconPng_size);
  SetIcon(&m_icon, false);
  SetIcon(&m_icon, true);
  CDC dc(0, 0);
  m_listFont = MakeFont(&dc, 3, true, false, "Arial");
  ReadColours();

  m_game = new CGame;
  // The host pointers are set before Init, so they are already in place for anything that runs
  // inside it.
  g_hostGame = m_game;
  g_hostWindow = this;
  m_game->Init(2);

  m_faceList.ModifyStyle(0, WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                LVS_SORTASCENDING | LVS_NOSORTHEADER);
  m_faceList.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_faceList.ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  m_faceList.SetFont(m_listFont);
  m_faceList.GetHeaderCtrl()->SetFont(m_listFont);
  InsertListColumn(&m_faceList, LVCFMT_CENTER, "name", 0, 100);
  FitListColumns(&m_faceList);

  m_deleteButton.SubclassDlgItem(kDeleteId, this);
  m_pictureBox.SubclassDlgItem(kPictureId, this);

  m_faceWorld = nullptr;
  LoadWorld(kFaceWorldName);
  FillFaceList();
  return 1;
}

bool CMainFrame::OnCommand(int32_t id, int32_t code) {
  for (const MessageRow& row : kMessageMap) {
    if (row.code == code && row.id == id) {
      (this->*row.handler)();
      return true;
    }
  }
  return CDialog::OnCommand(id, code);
}

// List notifications share the command table, so a selection change is found there like a button
// click.
bool CMainFrame::OnNotify(int32_t id, int32_t code) { return OnCommand(id, code); }

void CMainFrame::FillFaceList() {
  // The window shows the refilled list once, not once for every item.
  m_faceList.SetRedraw(false);
  m_faceList.DeleteAllItems();
  CFaceList& faces = m_game->m_faceList;
  // Rows are sorted by name and so may stand in another order than the faces; the pointer in the
  // item data, not the row number, leads back to the face.
  for (int32_t i = 0; i < faces.GetCount(); ++i) {
    CFace* face = faces.GetFace(i);
    // The list sorts its items, so the data goes where the item landed.
    int32_t item = m_faceList.InsertItem(m_faceList.GetItemCount(), face->GetName());
    m_faceList.SetItemText(item, 0, face->GetName());
    m_faceList.SetItemData(item, reinterpret_cast<uintptr_t>(face));
  }
  m_faceList.SetSelectedIndex(0);
  m_faceList.SetRedraw(true);
  // Called directly so that the button and the preview are also right when the list is empty and
  // there is no row to select.
  OnFaceListItemChanged();
}

void CMainFrame::OnFaceListItemChanged() {
  // The value -1 is passed as the fallback for no selection. Both it and a null pointer end as no
  // face, which disables the delete button and clears the preview.
  uintptr_t data = GetSelectedListData(&m_faceList, static_cast<uintptr_t>(-1));
  CFace* face = data == static_cast<uintptr_t>(-1) ? nullptr : reinterpret_cast<CFace*>(data);
  if (face) {
    m_deleteButton.ModifyStyle(WS_DISABLED, 0);
    m_deleteButton.Invalidate();
    m_pictureBox.ShowPicture(face->GetName(), nullptr, nullptr);
  } else {
    m_deleteButton.ModifyStyle(0, WS_DISABLED);
    m_deleteButton.Invalidate();
    m_pictureBox.ShowPicture(nullptr, nullptr, nullptr);
  }
}

// SaveWorld takes the file name from m_databaseName, so this must be the name that LoadWorld is
// called with at startup; otherwise a new world would not be found again.
void CMainFrame::SetNewWorldDefaults() {
  m_faceWorld->m_name.Assign("Visage");
  m_faceWorld->SetShortName("visg");
  m_faceWorld->m_headerByte1 = 1;
  m_faceWorld->m_databaseName.Assign(kFaceWorldName);
}

void CMainFrame::LoadWorld(const char* name) {
  CPdbDatabase database;
  database.Attach(m_game);
  m_faceWorld = m_game->CreateWorld();
  // Made current before loading and left so when loading fails, since the importer takes the name
  // prefix from the current world.
  m_game->m_currentWorld = m_faceWorld;
  database.Open(name, nullptr);
  // The creator and type are tested first, so Load never runs on a database of another kind.
  bool loaded = database.HasCreator(kFaceWorldCreator) && database.HasType(kFaceWorldType) &&
                m_faceWorld->Load(&database) == 1;
  if (loaded) return;
  SetNewWorldDefaults();
  // A missing or foreign file may be overwritten; one that may hold the user's faces is
  // kept when the new world is first saved over it.
  CStr reason;
  if (!HoldsUnreadFaceWorld(name, &reason)) return;
  m_keepOldFile = true;
  CStr text = WithReason("The face world could not be read", reason.GetText());
  text.AppendFormat(" Saving will keep the old file as %s.", KeptFileName(name).GetText());
  AfxMessageBox(text.GetText(), MB_ICONEXCLAMATION);
}

// Returns true when the file exists and cannot be opened, is shorter than a header, or carries the
// face world codes. It returns false when there is no file or the codes are different. The reason
// is filled in only when opening fails, so in the other cases the message goes without one.
bool CMainFrame::HoldsUnreadFaceWorld(const char* name, CStr* reason) {
  CFileAccess* files = m_game->m_fileAccess;
  CStr fileName;
  PdbFileName(name, &fileName);
  if (!files || !files->Exists(fileName.GetText())) return false;
  CFileHandle* file = files->OpenForRead(fileName.GetText());
  if (!file) {
    reason->Assign(files->GetFailure());
    return true;
  }
  uint8_t bytes[CPdbHeader::kSize];
  bool read = files->ReadAt(file, 0, sizeof bytes, bytes) == sizeof bytes;
  // Closed before the result is judged, so both outcomes release the handle.
  files->Close(&file);
  // Too short to say what it is: it may be a face world cut short.
  if (!read) return true;
  CPdbHeader header;
  header.Decode(bytes);
  return SameCode(header.m_creator, kFaceWorldCreator) && SameCode(header.m_type, kFaceWorldType);
}

void CMainFrame::OnAdd() {
  char* name = nullptr;
  CFaceImporter importer(this);
  // The null name makes the importer ask for a file and invent a name. The numbers request a PAL
  // record, not transposed or masked, of exactly 50x50 pixels.
  if (!importer.ImportPicture(&name, 0, false, 0, 50, 50, 50, 50, false)) {
    FreeText(name);
    return;
  }
  CFace* face = new CFace;
  face->SetName(name);
  face->m_flag = 1;
  FreeText(name);
  if (m_game->m_faceList.AddFace(face) < 0) return;
  FillFaceList();
  // FillFaceList has just selected the first row, and sorting may have put the new face anywhere,
  // so it is looked up by its pointer.
  SelectListItemByData(&m_faceList, reinterpret_cast<uintptr_t>(face));
}

void CMainFrame::OnDelete() {
  int32_t selected = m_faceList.GetSelectedIndex();
  if (selected < 0) return;
  if (AfxMessageBox("Are you sure you want to delete this picture?", MB_YESNO) != IDYES) return;
  CFace* face = reinterpret_cast<CFace*>(m_faceList.GetItemData(selected));
  if (!face) return;
  // The picture goes first because its name is read from the face. Until FillFaceList runs, the
  // row still holds the pointer of the removed face.
  m_game->m_pictureStore.DeletePicture(face->GetName());
  m_game->m_faceList.RemoveFace(face);
  FillFaceList();
}

void CMainFrame::OnSave() { SaveWorld(); }

bool CMainFrame::SaveWorld() {
  CPdbWriter writer;
  writer.Attach(m_game);
  writer.SetHeader(m_faceWorld->GetDatabaseName().GetText(), kFaceWorldType, kFaceWorldCreator, 0, 0);
  // Null means no failure so far, while an empty text means a failure without a known reason;
  // WithReason then leaves the reason out of the message.
  const char* failure = nullptr;
  CStr path(m_game->m_moduleFolder);
  path.Append(m_faceWorld->GetDatabaseName().GetText());
  // The world is put into the writer before any file is touched, so a failure here leaves the old
  // file under its own name. The old file is then kept aside, and only if that worked is the new
  // one written in its place.
  if (m_faceWorld->Save(&writer) != 1) {
    failure = "";
  } else if (m_keepOldFile) {
    CStr file;
    // Both names are built from the same path, so the kept file stays in the same folder.
    PdbFileName(path.GetText(), &file);
    CFileAccess* files = m_game->m_fileAccess;
    if (!files->KeepFileAs(file.GetText(), KeptFileName(path.GetText()).GetText())) failure = files->GetFailure();
  }
  if (!failure && writer.Write(path.GetText()) != 1) failure = writer.GetFailure();
  if (failure) {
    AfxMessageBox(WithReason("The world could not be saved", failure).GetText(), MB_ICONERROR);
    return false;
  }
  // The old file is kept now; later saves replace what this one wrote.
  m_keepOldFile = false;
  AfxMessageBox("World saved.", MB_ICONINFORMATION);
  return true;
}

void CMainFrame::OnExit() {
  // Nothing is asked and nothing is saved; the dialog's loop ends and everything is
  // torn down in order.
  m_exitCode = kExitCode;
  // Ends the loop after the exit code is set, so the code is ready when the dialog returns.
  EndDialog(IDABORT);
}
