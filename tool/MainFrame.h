#pragma once

#include <cstdint>

#include "core/Str.h"
#include "platform/Dialog.h"
#include "tool/ToolControls.h"

class CGame;
class CWorld;

// The tool's one dialog: the faces of the face world, a preview, Add, Delete, Save, Exit.
class CMainFrame : public CDialog {
 public:
  static constexpr int32_t kTemplateId = 102;
  static constexpr int32_t kFaceListId = 1280;
  static constexpr int32_t kAddId = 1281;
  static constexpr int32_t kSaveId = 1282;
  static constexpr int32_t kDeleteId = 1283;
  static constexpr int32_t kExitId = 1284;
  static constexpr int32_t kPictureId = 1059;
  // The process's exit code after Exit.
  static constexpr int32_t kExitCode = 1;

  CMainFrame();
  ~CMainFrame() override;

  void DoDataExchange() override;
  int32_t OnInitDialog() override;
  bool OnCommand(int32_t id, int32_t code) override;
  bool OnNotify(int32_t id, int32_t code) override;

  // A font of height size x 4; the caller owns it.
  static CFont* MakeFont(CDC* dc, int32_t size, bool bold, bool italic, const char* face);
  void FillFaceList();
  void OnFaceListItemChanged();
  void LoadWorld(const char* name);
  void SetNewWorldDefaults();
  void OnAdd();
  void OnDelete();
  void OnSave();
  // True when the file was written; a failure is shown with its reason.
  bool SaveWorld();
  void OnExit();

  CGame* GetGame() const { return m_game; }
  CWorld* GetFaceWorld() const { return m_faceWorld; }
  // 0, or kExitCode after Exit.
  int32_t GetExitCode() const { return m_exitCode; }
  // The face world's file was there at start but could not be read: the next Save
  // keeps it beside the new one.
  bool KeepsOldFile() const { return m_keepOldFile; }

  CListCtrl m_faceList;
  CIcon m_icon;
  COLORREF m_backColor;
  CBrush m_backBrush;
  COLORREF m_picBackColor;
  CBrush m_picBackBrush;
  COLORREF m_disabledBackColor;
  CBrush m_disabledBackBrush;
  COLORREF m_textColor;
  COLORREF m_disabledTextColor;
  CFont* m_listFont;
  CGame* m_game;
  CWorld* m_faceWorld;
  // The full path of the file last chosen to import: the file dialog's starting place.
  CStr m_lastFolder;
  CButton m_deleteButton;
  CPictureBox m_pictureBox;

 private:
  void ReadColours();
  // Whether the file under the name may hold faces that the load could not read: one
  // that is there but cannot be opened or read, or whose header names a face world.
  bool HoldsUnreadFaceWorld(const char* name, CStr* reason);

  int32_t m_exitCode;
  bool m_keepOldFile;
};

// The main dialog while it exists.
extern CMainFrame* g_mainFrame;

// Dialog 102.
const CDialogTemplate* GetMainDialogTemplate();

// The tool's colour key and a colour of six hexadecimal digits, red first.
extern const char* const kToolColourKey;
COLORREF ParseColour(const char* text);
