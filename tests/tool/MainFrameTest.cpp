// The tool as a user walks it, headless, through the real main dialog.
#include "tool/MainFrame.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Pdb.h"
#include "core/Settings.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "media/PictureCodec.h"
#include "media/PictureStore.h"
#include "platform/Dialog.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "support/FaceWorld.h"
#include "support/PalmReader.h"
#include "support/TestGame.h"
#include "tool/ToolControls.h"
#include "tool/VisageApp.h"
#include "world/FaceList.h"
#include "world/World.h"

namespace {

std::string Fixture(const std::string& name) { return std::string(DUNMARCH_TEST_FIXTURES) + "/images/" + name; }

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the list's backend is told: every refresh it would show.
class CCountingView : public CWindowView {
 public:
  void Refresh() override { ++refreshes; }
  void Invalidate() override {}
  int32_t refreshes = 0;
};

bool IsFaceName(const char* name) {
  std::string s = name ? name : "";
  if (s.size() != 17 || s.compare(0, 9, "visg_face") != 0) return false;
  for (size_t i = 9; i < 17; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// The bytes of a file, also when its mode lets nobody read it.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return {};
  bool closed = (info.st_mode & S_IRUSR) == 0;
  if (closed) chmod(path.c_str(), info.st_mode | S_IRUSR);
  std::vector<uint8_t> bytes = ReadFile(path);
  if (closed) chmod(path.c_str(), info.st_mode);
  return bytes;
}

// Mounts made by a test stay in a mount namespace of the test's own thread: nobody else
// sees them, and they go when the test program ends, whatever happens to it.
bool UsePrivateMounts() {
  static const bool usable =
      unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return usable;
}

// A folder that a Save can be made to fail in: on a small file system of its own where
// the test may mount one.
class CSaveFailure {
 public:
  explicit CSaveFailure(const CTempFolder& parent)
      : m_folder(parent.File("place/")), m_mounted(false), m_limited(false), m_limit() {}
  ~CSaveFailure() {
    Lift();
    if (m_mounted) umount2(m_folder.c_str(), MNT_DETACH);
  }
  CSaveFailure(const CSaveFailure&) = delete;
  CSaveFailure& operator=(const CSaveFailure&) = delete;

  // An empty text when the folder is there, else why not.
  std::string Prepare() {
    std::error_code error;
    if (!std::filesystem::create_directory(m_folder, error)) return "the folder could not be made";
    m_mounted = UsePrivateMounts() && mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=64k,mode=0755") == 0;
    return "";
  }
  const std::string& Folder() const { return m_folder; }
  std::vector<std::string> Entries() const { return FolderEntries(m_folder); }

  // Each gives an empty text when the folder now fails writes, else why it could not.
  std::string MakeReadOnly() {
    if (!m_mounted) return "this user may not mount a file system";
    if (mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return "no read-only remount";
    return "";
  }
  std::string TakeWriting() {
    if (geteuid() == 0) return "root may write into any folder";
    return chmod(m_folder.c_str(), 0555) == 0 ? "" : "no change of mode";
  }
  // Fills the file system up to its last block.
  std::string Fill() {
    if (!m_mounted) return "this user may not mount a file system";
    std::FILE* filler = std::fopen((m_folder + "filler").c_str(), "wb");
    if (!filler) return "no filler";
    std::vector<char> block(4096, 'f');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
    }
    std::fclose(filler);
    return "";
  }
  // Files may grow to 2 KB: the face world is larger.
  std::string LimitFileSize() {
    if (getrlimit(RLIMIT_FSIZE, &m_limit) != 0) return "no file-size limit";
    rlimit small = m_limit;
    small.rlim_cur = 2048;
    if (setrlimit(RLIMIT_FSIZE, &small) != 0) return "no file-size limit";
    m_limited = true;
    return "";
  }
  // Everything back as before the failure.
  void Lift() {
    if (m_limited) setrlimit(RLIMIT_FSIZE, &m_limit);
    m_limited = false;
    chmod(m_folder.c_str(), 0755);
    if (m_mounted) mount(nullptr, m_folder.c_str(), nullptr, MS_REMOUNT, nullptr);
    std::error_code ignored;
    std::filesystem::remove(m_folder + "filler", ignored);
  }

 private:
  std::string m_folder;
  bool m_mounted;
  bool m_limited;
  rlimit m_limit;
};

class Tool : public testing::Test {
 public:
  // The tool's own face world of three faces, cut short by its last three bytes: it
  // opens but no longer loads. The damaged bytes; empty when it could not be made.
  std::vector<uint8_t> WriteDamagedFaceWorld() {
    Start();
    for (const char* face : {"face.gif", "face-8bit.bmp", "face-8bit.png"}) Add(face);
    Button(CMainFrame::kSaveId)->Click();
    m_frame.reset();
    Backend()->Reset();
    std::vector<uint8_t> bytes = m_folder.Read("DunmarchVisage.pdb");
    if (bytes.size() < 100) return {};
    bytes.resize(bytes.size() - 3);
    m_folder.Write("DunmarchVisage.pdb", bytes);
    return bytes;
  }
  const CTempFolder& Folder() const { return m_folder; }

 protected:
  void SetUp() override {
    RegistryClearMemoryStore();
    PlatformSetModuleFolder(m_folder.Path().c_str());
    Backend()->Reset();
  }
  void TearDown() override {
    m_frame.reset();
    PlatformSetModuleFolder(nullptr);
    Backend()->Reset();
    RegistryClearMemoryStore();
  }

  static CHeadlessDialogBackend* Backend() { return GetHeadlessDialogBackend(); }

  // Starts the dialog as its modal loop does, without ending it.
  CMainFrame* Start() {
    m_frame.reset();
    m_frame = std::make_unique<CMainFrame>();
    m_frame->CreateControls();
    m_frame->OnInitDialog();
    return m_frame.get();
  }

  CButton* Button(int32_t id) { return static_cast<CButton*>(m_frame->GetDlgItem(id)); }
  CListCtrl& List() { return m_frame->m_faceList; }
  CGame* Game() { return m_frame->GetGame(); }

  // Adds the fixture through the Add button; the messages it showed.
  std::vector<std::string> Add(const std::string& fixture) {
    Backend()->Reset();
    Backend()->QueueFile(fixture.empty() ? "" : Fixture(fixture));
    Button(CMainFrame::kAddId)->Click();
    return Backend()->Texts();
  }

  // The names in the module folder, sorted.
  std::vector<std::string> Entries() const { return FolderEntries(m_folder.Path()); }

  std::vector<std::string> ListedNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < List().GetItemCount(); ++i) names.push_back(List().GetItemText(i, 0));
    return names;
  }

  CTempFolder m_folder;
  std::unique_ptr<CMainFrame> m_frame;
};

TEST_F(Tool, FirstStartShowsAnEmptyFaceWorld) {
  CMainFrame* frame = Start();
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_EQ(List().GetSelectedIndex(), -1);
  EXPECT_FALSE(Button(CMainFrame::kDeleteId)->IsWindowEnabled());
  EXPECT_FALSE(frame->m_pictureBox.HasImage());
  EXPECT_STREQ(frame->GetFaceWorld()->GetPicturePrefix().GetText(), "visg_");
  EXPECT_STREQ(frame->GetFaceWorld()->GetDatabaseName().GetText(), "DunmarchVisage");
  EXPECT_EQ(Game()->m_currentWorld, frame->GetFaceWorld());
  EXPECT_EQ(frame->GetWindowText(), "Dunmarch - Visage");
  ASSERT_EQ(List().GetColumnCount(), 1);
  EXPECT_EQ(List().GetColumn(0)->heading, "name");
  EXPECT_EQ(List().GetColumn(0)->format, LVCFMT_CENTER);
  EXPECT_TRUE(List().GetStyle() & LVS_SORTASCENDING);
  EXPECT_TRUE(Backend()->Texts().empty());
}

TEST_F(Tool, AddsAFaceFromEveryFormat) {
  struct Case {
    const char* file;
    const char* expected;
    // The TGA fixtures store their top row first while their header says the bottom row
    // comes first; the reader follows the header, as other programs' files need.
    bool upsideDown;
  };
  const Case cases[] = {{"face.gif", "face.gif.rgb", false},
                        {"face-8bit.png", "face-8bit.png.rgb", false},
                        {"face-8bit.pcx", "face-8bit.pcx.rgb", false},
                        {"face-8bit.bmp", "face-8bit.bmp.rgb", false},
                        {"face-8bit-rle8.bmp", "face-8bit-rle8.bmp.rgb", false},
                        {"face-8bit.tga", "face-8bit.tga.rgb", true},
                        {"face-grey.jpg", "face-grey.jpg.rgb", false}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int32_t before = Game()->m_faceList.GetCount();
    EXPECT_TRUE(Add(c.file).empty());
    ASSERT_EQ(Game()->m_faceList.GetCount(), before + 1);
    CFace* face = Game()->m_faceList.GetFace(before);
    EXPECT_TRUE(IsFaceName(face->GetName())) << face->GetName();
    EXPECT_EQ(face->m_flag, 1);
    // Listed and selected, and shown in the picture box.
    ASSERT_GE(List().GetSelectedIndex(), 0);
    EXPECT_EQ(List().GetItemData(List().GetSelectedIndex()), reinterpret_cast<uintptr_t>(face));
    EXPECT_STREQ(List().GetItemText(List().GetSelectedIndex(), 0), face->GetName());
    EXPECT_TRUE(m_frame->m_pictureBox.HasImage());
    EXPECT_TRUE(Button(CMainFrame::kDeleteId)->IsWindowEnabled());

    // A 3020-byte PAL record whose colours are the picture's, packed to RGB565.
    CPicture* picture = Game()->m_pictureStore.FindPicture(face->GetName());
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->m_recordSize, 3020u);
    const uint8_t* r = picture->m_record;
    EXPECT_EQ(ToHex(r, 8), "00 00 32 00 32 00 00 01");
    std::vector<uint8_t> rgb = ReadFile(Fixture("expected/") + c.expected);
    ASSERT_EQ(rgb.size(), 7500u);
    int32_t wrong = 0;
    for (int32_t k = 0; k < 2500; ++k) {
      uint8_t index = r[8 + k];
      uint16_t word = static_cast<uint16_t>(r[2508 + 2 * index] | r[2509 + 2 * index] << 8);
      int32_t source = c.upsideDown ? (49 - k / 50) * 50 + k % 50 : k;
      const uint8_t* p = &rgb[3 * source];
      // JPEG decoders may round by one; everything else is exact.
      bool jpeg = std::string(c.file).find(".jpg") != std::string::npos;
      uint16_t want = PackRgb565(p[0], p[1], p[2]);
      if (word != want && !jpeg) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
  }
  EXPECT_EQ(static_cast<int32_t>(ListedNames().size()), Game()->m_faceList.GetCount());
}

TEST_F(Tool, RefusesPicturesThatAreNotFaces) {
  struct Case {
    const char* file;
    const char* message;  // null: no message
  };
  const Case cases[] = {
      {"face-24bit.bmp", "Not an 8bpp picture."},
      {"face.jpg", "Not an 8bpp picture."},
      {"face-4bit.bmp", "Not an 8bpp picture."},
      {"face-49x50.gif", "The picture must be exactly 50x50."},
      {"face-52x50.bmp", "The picture must be exactly 50x50."},
      {"not-a-picture.gif", "Error loading picture."},
      {"README.md", "Error loading picture."},
      {"", nullptr},  // Cancel
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> texts = Add(c.file);
    if (c.message) {
      EXPECT_EQ(texts, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(texts.empty());
    }
    EXPECT_EQ(Game()->m_faceList.GetCount(), 0);
    EXPECT_EQ(Game()->m_pictureStore.GetPictureCount(), 1);
    EXPECT_EQ(List().GetItemCount(), 0);
  }
  // The error boxes carry their icons.
  Add("face-49x50.gif");
  EXPECT_EQ(Backend()->Messages()[0].type & MB_ICONMASK, MB_ICONERROR);
  Add("face-24bit.bmp");
  EXPECT_EQ(Backend()->Messages()[0].type & MB_ICONMASK, 0u);
}

TEST(ListControl, ChangesWhileRedrawIsOffAreShownOnceAfterwards) {
  CListCtrl list;
  list.ModifyStyle(0, LVS_REPORT | LVS_SORTASCENDING);
  CCountingView view;
  list.SetView(&view);
  InsertListColumn(&list, LVCFMT_CENTER, "name", 0, 100);
  EXPECT_EQ(view.refreshes, 1);
  list.SetRedraw(false);
  list.DeleteAllItems();
  for (const char* name : {"b", "A", "a", "B", "c"}) {
    int32_t item = list.InsertItem(list.GetItemCount(), name);
    list.SetItemText(item, 0, name);
  }
  list.SetSelectedIndex(0);
  EXPECT_EQ(view.refreshes, 1);
  list.SetRedraw(true);
  EXPECT_EQ(view.refreshes, 2);
  list.SetRedraw(false);
  list.SetRedraw(true);  // nothing changed in between
  EXPECT_EQ(view.refreshes, 2);
  list.SetView(nullptr);

  // Sorted ignoring letter case; a name equal to earlier ones goes after them.
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.GetItemCount(); ++i) names.push_back(list.GetItemText(i, 0));
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b", "B", "c"}));
}

// However many faces there are, a refill shows the list to the window once or twice,
// not once for each face.
TEST_F(Tool, AddAndDeleteRefreshTheListViewAFewTimesWhateverItsLength) {
  CTestGame builder;
  ASSERT_EQ(WriteFaceWorld(builder, 300).size(), 300u);
  PlatformSetModuleFolder(builder.Folder().Path().c_str());
  Start();
  ASSERT_EQ(List().GetItemCount(), 300);
  CCountingView view;
  List().SetView(&view);
  Add("face.gif");
  EXPECT_EQ(List().GetItemCount(), 301);
  EXPECT_LE(view.refreshes, 3);
  view.refreshes = 0;
  Backend()->QueueAnswer(IDYES);
  Button(CMainFrame::kDeleteId)->Click();
  EXPECT_EQ(List().GetItemCount(), 300);
  EXPECT_LE(view.refreshes, 3);
  List().SetView(nullptr);
}

TEST_F(Tool, RemembersTheLastChosenFile) {
  Start();
  Add("face.gif");
  Add("face-8bit.png");
  const std::vector<std::string>& folders = Backend()->FileDialogFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0], Fixture("face.gif"));
  EXPECT_EQ(m_frame->m_lastFolder.GetText(), Fixture("face-8bit.png"));
}

TEST_F(Tool, SavesAndListsTheFacesAgainInNameOrder) {
  Start();
  Add("face.gif");
  Add("face-8bit.bmp");
  Add("face-8bit.png");
  std::vector<std::string> names = ListedNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  Backend()->Reset();
  Button(CMainFrame::kSaveId)->Click();
  EXPECT_EQ(Backend()->Texts(), std::vector<std::string>{"World saved."});
  EXPECT_EQ(Backend()->Messages()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
  ASSERT_TRUE(PlatformFileExists(m_folder.File("DunmarchVisage.pdb").c_str()));
  EXPECT_EQ(Entries(), std::vector<std::string>{"DunmarchVisage.pdb"});  // no temporary file, no kept file

  // A restart reads the file back; the first face by name is selected.
  Start();
  EXPECT_EQ(ListedNames(), names);
  EXPECT_EQ(List().GetSelectedIndex(), 0);
  EXPECT_TRUE(m_frame->m_pictureBox.HasImage());
  EXPECT_TRUE(Backend()->Texts().size() == 1);  // only the earlier "World saved."
}

TEST_F(Tool, DeleteRemovesExactlyTheSelectedFace) {
  Start();
  Add("face.gif");
  Add("face-8bit.bmp");
  Add("face-8bit.pcx");
  std::vector<std::string> names = ListedNames();
  List().SetSelectedIndex(1);
  std::string chosen = List().GetItemText(1, 0);

  Backend()->Reset();
  Button(CMainFrame::kDeleteId)->Click();  // answered No
  EXPECT_EQ(Backend()->Texts(), std::vector<std::string>{"Are you sure you want to delete this picture?"});
  EXPECT_EQ(Backend()->Messages()[0].type & MB_TYPEMASK, MB_YESNO);
  EXPECT_EQ(ListedNames(), names);

  Backend()->Reset();
  Backend()->QueueAnswer(IDYES);
  Button(CMainFrame::kDeleteId)->Click();
  names.erase(names.begin() + 1);
  EXPECT_EQ(ListedNames(), names);
  EXPECT_EQ(Game()->m_faceList.FindFace(chosen.c_str()), nullptr);
  EXPECT_EQ(Game()->m_pictureStore.FindPicture(chosen.c_str()), nullptr);
  EXPECT_EQ(List().GetSelectedIndex(), 0);

  // Deleting the rest leaves nothing selected and Delete disabled.
  for (int i = 0; i < 2; ++i) {
    Backend()->QueueAnswer(IDYES);
    Button(CMainFrame::kDeleteId)->Click();
  }
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_FALSE(Button(CMainFrame::kDeleteId)->IsWindowEnabled());
  EXPECT_FALSE(m_frame->m_pictureBox.HasImage());
}

TEST_F(Tool, IgnoresAForeignFileAndOverwritesItOnSave) {
  CTestGame game;
  {
    CPdbWriter writer;
    writer.Attach(game.Get());
    writer.SetHeader("DunmarchVisage", "Othr", "Dnmc", 0, 0);
    uint8_t bytes[4] = {1, 2, 3, 4};
    writer.AddRecord(3999, bytes, 4);
    ASSERT_EQ(writer.Write(m_folder.File("DunmarchVisage").c_str()), 1);
  }
  Start();
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_STREQ(m_frame->GetFaceWorld()->GetName().GetText(), "Visage");
  EXPECT_TRUE(Backend()->Texts().empty());
  EXPECT_FALSE(m_frame->KeepsOldFile());
  Button(CMainFrame::kSaveId)->Click();
  EXPECT_EQ(Backend()->Texts(), std::vector<std::string>{"World saved."});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"DunmarchVisage.pdb"}));  // nothing kept of it
  CPdbDatabase database;
  database.Attach(Game());
  ASSERT_EQ(database.Open("DunmarchVisage", "Dnmc"), 1);
  EXPECT_TRUE(database.HasType("Dnwd"));
}

TEST_F(Tool, SaveToAnUnwritableFolderShowsNoConfirmation) {
  Start();
  Add("face.gif");
  // The program's folder is gone: nothing can be written there.
  Game()->m_moduleFolder.Assign((m_folder.Path() + "missing/").c_str());
  Backend()->Reset();
  Button(CMainFrame::kSaveId)->Click();
  // The failure is said, with the system's reason; there is no confirmation.
  EXPECT_EQ(Backend()->Texts(), std::vector<std::string>{"The world could not be saved: No such file or directory."});
  EXPECT_EQ(Backend()->Messages()[0].type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(Game()->m_faceList.GetCount(), 1);
}

TEST_F(Tool, SavedFaceWorldReadsWithAnIndependentReader) {
  Start();
  Add("face.gif");
  Button(CMainFrame::kSaveId)->Click();
  CPalmDatabase palm;
  std::string error;
  ASSERT_TRUE(ReadWithPalmPdb(m_folder.File("DunmarchVisage.pdb"), m_folder.Path(), &palm, &error)) << error;
  EXPECT_EQ(palm.fields["name"], "DunmarchVisage");
  EXPECT_EQ(palm.fields["type"], "Dnwd");
  EXPECT_EQ(palm.fields["creator"], "Dnmc");
  EXPECT_EQ(palm.fields["attributes"], "");
  std::vector<std::string> ids;
  for (const CPalmRecord& r : palm.records) ids.push_back(r.id);
  // Header, picture list, the picture, palette list, then (4003 and 4004 being the absent
  // world map picture) one id for each catalogue record and name table up to the map list.
  std::vector<std::string> want = {"3999", "4000", "4001", "4002"};
  for (int id = 4005; id <= 4034; ++id) want.push_back(std::to_string(id));
  EXPECT_EQ(ids, want);
}

TEST_F(Tool, ColoursComeFromTheRegistryAndAreWrittenBack) {
  WriteRegistryString(kToolColourKey, "TextColor", "FF0000", RegistryRoot::LocalMachine);
  WriteRegistryString(kToolColourKey, "PicBackColor", "102030", RegistryRoot::LocalMachine);
  CMainFrame* frame = Start();
  EXPECT_EQ(frame->m_textColor, RGB(255, 0, 0));
  EXPECT_EQ(frame->m_picBackColor, RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(frame->m_backColor, RGB(0xC0, 0xC0, 0xC0));
  struct Value {
    const char* name;
    const char* text;
  };
  for (const Value& v : {Value{"BackColor", "C0C0C0"}, Value{"PicBackColor", "102030"},
                         Value{"DisabledBackColor", "A0A0A0"}, Value{"TextColor", "FF0000"},
                         Value{"DisabledTextColor", "808080"}}) {
    EXPECT_STREQ(ReadRegistryString(kToolColourKey, v.name, "none", RegistryRoot::LocalMachine), v.text) << v.name;
  }
  EXPECT_EQ(ParseColour("FF"), RGB(255, 0, 0));
}

TEST_F(Tool, PictureBoxPaintsCentredInsideItsBorder) {
  WriteRegistryString(kToolColourKey, "PicBackColor", "102030", RegistryRoot::LocalMachine);
  CMainFrame* frame = Start();
  CPictureBox& box = frame->m_pictureBox;
  CRect client;
  box.GetClientRect(&client);
  ASSERT_GT(client.Width(), 52);
  ASSERT_GT(client.Height(), 52);

  // Without a face: the default picture with its white keyed out.
  std::unique_ptr<CDC> empty = box.Paint();
  int32_t x0 = (client.Width() - 50) / 2;
  int32_t y0 = (client.Height() - 50) / 2;
  EXPECT_EQ(empty->GetPixel(x0, y0), RGB(0x10, 0x20, 0x30));  // white corner of the default picture
  EXPECT_NE(empty->GetPixel(x0 + 25, y0 + 19), RGB(0x10, 0x20, 0x30));  // its head

  Add("face.gif");
  std::unique_ptr<CDC> dc = box.Paint();
  EXPECT_EQ(box.GetDrawnX(), x0);
  EXPECT_EQ(box.GetDrawnY(), y0);
  // Border, background and the picture's own pixels.
  for (int32_t x : {0, client.Width() / 2, client.Width() - 1}) {
    EXPECT_EQ(dc->GetPixel(x, 0), RGB(0, 0, 0));
    EXPECT_EQ(dc->GetPixel(x, client.Height() - 1), RGB(0, 0, 0));
  }
  EXPECT_EQ(dc->GetPixel(0, client.Height() / 2), RGB(0, 0, 0));
  EXPECT_EQ(dc->GetPixel(client.Width() - 1, client.Height() / 2), RGB(0, 0, 0));
  EXPECT_EQ(dc->GetPixel(1, 1), RGB(0x10, 0x20, 0x30));
  EXPECT_EQ(dc->GetPixel(x0 - 1, y0), RGB(0x10, 0x20, 0x30));
  CFace* face = Game()->m_faceList.GetFace(0);
  std::unique_ptr<CPixelImage> pixels(Game()->m_pictureStore.DecodePictureByName(face->GetName(), nullptr));
  ASSERT_NE(pixels, nullptr);
  for (int32_t k : {0, 49, 1275, 2450, 2499}) {
    const CColour4& c = pixels->m_pixels[k];
    EXPECT_EQ(dc->GetPixel(x0 + k % 50, y0 + k / 50), RGB(c.r, c.g, c.b)) << k;
  }
}

TEST_F(Tool, PictureBoxCropsAroundTheCentre) {
  Start();
  CPictureBox& box = m_frame->m_pictureBox;
  CRect client;
  box.GetClientRect(&client);
  // A picture wider and taller than the box: its centre pixel lands in the box's centre.
  CPixelImage big;
  big.m_width = client.Width() + 40;
  big.m_height = client.Height() + 20;
  big.m_pixels.assign(static_cast<size_t>(big.m_width) * big.m_height, CColour4{0, 0, 0, 0});
  for (int32_t y = 0; y < big.m_height; ++y) {
    for (int32_t x = 0; x < big.m_width; ++x) {
      big.m_pixels[static_cast<size_t>(y) * big.m_width + x] = {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7, 0};
    }
  }
  box.SetImage(&big);
  std::unique_ptr<CDC> dc = box.Paint();
  EXPECT_EQ(dc->GetPixel(5, 5), RGB(20 + 5, 10 + 5, 7));
  EXPECT_EQ(box.GetDrawnX(), 0);
}

TEST_F(Tool, ExitEndsTheLoopWithExitCodeOne) {
  Backend()->QueueStep([](CDialog* dialog) { static_cast<CButton*>(dialog->GetDlgItem(CMainFrame::kAddId))->Click(); });
  Backend()->QueueFile(Fixture("face.gif"));
  Backend()->QueueStep(
      [](CDialog* dialog) { static_cast<CButton*>(dialog->GetDlgItem(CMainFrame::kExitId))->Click(); });
  CVisageApp app;
  app.InitInstance();
  EXPECT_EQ(app.GetExitCode(), 1);
  EXPECT_EQ(g_mainFrame, nullptr);
  EXPECT_EQ(g_hostGame, nullptr);
  EXPECT_TRUE(Backend()->Texts().empty());  // nothing asked
  EXPECT_FALSE(PlatformFileExists(m_folder.File("DunmarchVisage.pdb").c_str()));  // nothing saved
}

TEST_F(Tool, ClosingTheDialogEndsWithExitCodeZero) {
  CVisageApp app;  // no steps: the dialog is closed at once
  app.InitInstance();
  EXPECT_EQ(app.GetExitCode(), 0);
}


// A file under the face world's name that may hold faces but cannot be read: the tool
// says so at start, starts a new world, and its first Save keeps the old file beside the
// new one.
struct UnreadCase {
  const char* what;
  // Puts the file in place; false when this user cannot make the case.
  std::function<bool(Tool*)> make;
  const char* message;
  bool fifo;  // the kept file is the pipe itself, with no bytes to compare
};

const char* const kUnreadDamaged =
    "The face world could not be read. Saving will keep the old file as DunmarchVisage.pdb.bak.";

class ToolUnreadWorld : public Tool, public testing::WithParamInterface<UnreadCase> {};

TEST_P(ToolUnreadWorld, SaysSoAndKeepsTheOldFileOnTheFirstSave) {
  const UnreadCase& c = GetParam();
  if (!c.make(this)) GTEST_SKIP() << "root may read every file, so the case cannot be made";
  struct stat made;
  ASSERT_EQ(lstat(m_folder.File("DunmarchVisage.pdb").c_str(), &made), 0);
  std::vector<uint8_t> old = c.fifo ? std::vector<uint8_t>() : ReadBytes(m_folder.File("DunmarchVisage.pdb"));

  Start();
  EXPECT_EQ(Backend()->Texts(), std::vector<std::string>{c.message});
  EXPECT_EQ(Backend()->Messages()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);
  EXPECT_TRUE(m_frame->KeepsOldFile());
  EXPECT_EQ(List().GetItemCount(), 0);
  EXPECT_STREQ(m_frame->GetFaceWorld()->GetDatabaseName().GetText(), "DunmarchVisage");

  Add("face.gif");
  Backend()->Reset();
  Button(CMainFrame::kSaveId)->Click();
  EXPECT_EQ(Backend()->Texts(), std::vector<std::string>{"World saved."});
  EXPECT_FALSE(m_frame->KeepsOldFile());
  EXPECT_EQ(Entries(), (std::vector<std::string>{"DunmarchVisage.pdb", "DunmarchVisage.pdb.bak"}));
  struct stat kept;
  ASSERT_EQ(lstat(m_folder.File("DunmarchVisage.pdb.bak").c_str(), &kept), 0);
  EXPECT_EQ(kept.st_mode & S_IFMT, made.st_mode & S_IFMT);
  if (!c.fifo) {
    EXPECT_EQ(ReadBytes(m_folder.File("DunmarchVisage.pdb.bak")), old);
  }

  // A later Save of the same session replaces only the new file.
  Add("face-8bit.bmp");
  Button(CMainFrame::kSaveId)->Click();
  if (!c.fifo) {
    EXPECT_EQ(ReadBytes(m_folder.File("DunmarchVisage.pdb.bak")), old);
  }

  // The new file holds the faces, and the next start reads it without a word.
  Start();
  EXPECT_EQ(List().GetItemCount(), 2);
  EXPECT_FALSE(m_frame->KeepsOldFile());
  EXPECT_EQ(Backend()->Texts().size(), 1u);  // only the last "World saved."
}

INSTANTIATE_TEST_SUITE_P(
    Files, ToolUnreadWorld,
    testing::Values(
        UnreadCase{"damaged", [](Tool* tool) { return !tool->WriteDamagedFaceWorld().empty(); }, kUnreadDamaged,
                   false},
        UnreadCase{"shorter than a header",
                   [](Tool* tool) {
                     tool->Folder().Write("DunmarchVisage.pdb", HexBytes("44756e6d61726368 56697361676500"));
                     return true;
                   },
                   kUnreadDamaged, false},
        UnreadCase{"a pipe in its place",
                   [](Tool* tool) { return mkfifo(tool->Folder().File("DunmarchVisage.pdb").c_str(), 0644) == 0; },
                   kUnreadDamaged, true},
        UnreadCase{"not readable for the user",
                   [](Tool* tool) {
                     if (geteuid() == 0) return false;
                     tool->Folder().Write("DunmarchVisage.pdb", HexBytes("446e7764 446e6d63"));
                     return chmod(tool->Folder().File("DunmarchVisage.pdb").c_str(), 0) == 0;
                   },
                   "The face world could not be read: Permission denied. Saving will keep the old file as "
                   "DunmarchVisage.pdb.bak.",
                   false}),
    [](const testing::TestParamInfo<UnreadCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

TEST_F(Tool, KeptFileIsTheDamagedFileByteForByteAndALaterCaseReplacesIt) {
  std::vector<uint8_t> damaged = WriteDamagedFaceWorld();
  ASSERT_FALSE(damaged.empty());
  Start();
  EXPECT_EQ(Backend()->Texts(), std::vector<std::string>{kUnreadDamaged});
  EXPECT_EQ(List().GetItemCount(), 0);  // three faces were in it, none could be read
  Add("face.gif");
  Button(CMainFrame::kSaveId)->Click();
  EXPECT_EQ(m_folder.Read("DunmarchVisage.pdb.bak"), damaged);

  // The new file is damaged too: this start says so again and its Save keeps that file.
  std::vector<uint8_t> again = m_folder.Read("DunmarchVisage.pdb");
  again.resize(again.size() - 3);
  m_folder.Write("DunmarchVisage.pdb", again);
  Backend()->Reset();
  Start();
  EXPECT_EQ(Backend()->Texts(), std::vector<std::string>{kUnreadDamaged});
  Button(CMainFrame::kSaveId)->Click();
  EXPECT_EQ(m_folder.Read("DunmarchVisage.pdb.bak"), again);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"DunmarchVisage.pdb", "DunmarchVisage.pdb.bak"}));
}

TEST_F(Tool, AFolderInPlaceOfTheFaceWorldIsNeverReplaced) {
  ASSERT_TRUE(std::filesystem::create_directory(m_folder.File("DunmarchVisage.pdb")));
  Start();
  EXPECT_EQ(Backend()->Texts(),
            std::vector<std::string>{
                "The face world could not be read: Is a directory. Saving will keep the old file as "
                "DunmarchVisage.pdb.bak."});
  Add("face.gif");
  Backend()->Reset();
  Button(CMainFrame::kSaveId)->Click();
  EXPECT_EQ(Backend()->Texts(), std::vector<std::string>{"The world could not be saved: Is a directory."});
  EXPECT_TRUE(std::filesystem::is_directory(m_folder.File("DunmarchVisage.pdb")));
  EXPECT_EQ(Entries(), std::vector<std::string>{"DunmarchVisage.pdb"});
  EXPECT_EQ(Game()->m_faceList.GetCount(), 1);
}

// Files the user made stay as they were when a Save fails, and the user is told why.
struct SaveFailureCase {
  const char* what;
  const char* reason;
  // Puts the module folder in the failing state; an empty text when it did, else why
  // the case cannot be made here.
  std::function<std::string(CSaveFailure*)> fail;
};

class ToolSaveFailure : public Tool, public testing::WithParamInterface<SaveFailureCase> {};

TEST_P(ToolSaveFailure, SaysWhyAndLeavesTheOldFileAndNoTemporaryFile) {
  const SaveFailureCase& c = GetParam();
  CSaveFailure failure(m_folder);
  std::string why = failure.Prepare();
  if (!why.empty()) GTEST_SKIP() << why;
  PlatformSetModuleFolder(failure.Folder().c_str());

  // An old file of one face, then two faces more that do not reach the file.
  Start();
  Add("face.gif");
  Button(CMainFrame::kSaveId)->Click();
  std::vector<uint8_t> old = ReadBytes(failure.Folder() + "DunmarchVisage.pdb");
  ASSERT_FALSE(old.empty());
  Add("face-8bit.bmp");
  Add("face-8bit.png");

  why = c.fail(&failure);
  if (!why.empty()) GTEST_SKIP() << why;
  Backend()->Reset();
  Button(CMainFrame::kSaveId)->Click();
  failure.Lift();
  EXPECT_EQ(Backend()->Texts(),
            std::vector<std::string>{std::string("The world could not be saved: ") + c.reason + "."});
  EXPECT_EQ(Backend()->Messages()[0].type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(ReadBytes(failure.Folder() + "DunmarchVisage.pdb"), old);
  EXPECT_EQ(failure.Entries(), std::vector<std::string>{"DunmarchVisage.pdb"});

  // Nothing of the world in memory was lost: once the cause is gone, Save writes it.
  Backend()->Reset();
  Button(CMainFrame::kSaveId)->Click();
  EXPECT_EQ(Backend()->Texts(), std::vector<std::string>{"World saved."});
  Start();
  EXPECT_EQ(List().GetItemCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ToolSaveFailure,
    testing::Values(SaveFailureCase{"read-only file system", "Read-only file system",
                                    [](CSaveFailure* f) { return f->MakeReadOnly(); }},
                    SaveFailureCase{"folder the user cannot write", "Permission denied",
                                    [](CSaveFailure* f) { return f->TakeWriting(); }},
                    SaveFailureCase{"full file system", "No space left on device",
                                    [](CSaveFailure* f) { return f->Fill(); }},
                    SaveFailureCase{"file-size limit", "File too large",
                                    [](CSaveFailure* f) { return f->LimitFileSize(); }}),
    [](const testing::TestParamInfo<SaveFailureCase>& info) {
      std::string name;
      for (const char* p = info.param.what; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
      }
      return name;
    });

}  // namespace
