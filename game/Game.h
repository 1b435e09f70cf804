#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "core/Settings.h"
#include "core/Str.h"
#include "media/PictureStore.h"
#include "media/ViewRecord.h"
#include "world/AbilityList.h"
#include "world/AnimationList.h"
#include "world/AttributeTable.h"
#include "world/BookCatalogue.h"
#include "world/BuildingList.h"
#include "world/DialogCatalogue.h"
#include "world/Effect.h"
#include "world/FaceList.h"
#include "world/ItemDatabase.h"
#include "world/MapObjectCatalogue.h"
#include "world/MonsterCatalogue.h"
#include "world/NpcList.h"
#include "world/QuestList.h"
#include "world/RaceTable.h"
#include "world/RecipeList.h"
#include "world/ScriptStore.h"
#include "world/SkillTable.h"
#include "world/SkyList.h"
#include "world/SoundCatalogue.h"
#include "world/SpellList.h"
#include "world/VariableList.h"
#include "world/WorldManager.h"
#include "game/CardSet.h"
#include "game/GameScreen.h"
#include "game/InterfaceRoles.h"
#include "game/Player.h"
#include "game/SavedGames.h"

class CCityDoorServices;
class CClock;
class CDatabaseLink;
class CDeviceDisplay;
class CFileAccess;
class CGameViewServices;
class CMessageBox;
class CPlayerServices;
class CScriptRunner;
class CScriptRunnerServices;
class CScriptInterpreter;
class CSoundManager;
class CPdbDatabase;
class CPicture;
class CRandom;
class CScreen;
class CTextBox;
class CTextRenderer;
class CWnd;
class CWorld;
struct CPdbRecord;

// Layout families of the device profiles.
enum class CProfileFamily { Normal, Small, Large };
CProfileFamily GetProfileFamily(int32_t profile);

// The game context: owns the engine; every engine object finds the others through it.
// Members are public, as every part reads them directly; they are declared in the order
// the engine lays them out.
class CGame {
 public:
  static constexpr int32_t kInterfacePictureCount = 453;
  static constexpr int32_t kTickTimerCount = 9;
  static constexpr int32_t kGroupPositionCount = 14;

  CGame();
  ~CGame();
  CGame(const CGame&) = delete;
  CGame& operator=(const CGame&) = delete;

  // Builds the engine in its fixed order; the argument is not used.
  void Init(int32_t unused);
  // Deletes what Init created; safe after a partial Init.
  void Shutdown();
  void SaveSettings();
  // Clears every catalogue that worlds fill, then deletes the worlds.
  void UnloadWorlds();
  // A new world of the world manager, given this context.
  CWorld* CreateWorld();
  void SetCurrentWorld(CWorld* world);
  // Gives every catalogue the context and starts the fixed tables (part of Init; tests
  // and tools that need no more of the engine call it alone).
  void StartCatalogues();

  // Closes or suspends the current screen and opens or resumes the one of the code (99:
  // the top of the stack). The new screen's result; 0 and no change for 99 on an empty
  // stack, an unknown code or an empty slot.
  int32_t SwitchScreen(int32_t code);
  // Closes the suspended screens from the top down.
  void ClearScreenStack();
  // Closes the suspended screens from the bottom up, clearing their keep flags first.
  void CloseStackedScreens();
  // The screen of a code, or null.
  CGameScreen* GetScreenByCode(int32_t code) const;
  // The slot that holds the screen of a code (1 the game view); null for a code
  // without a slot.
  CGameScreen** GetScreenSlot(int32_t code);

  // The five words {item id, x, y, w, h} of an item of a layout in the layout table for
  // the current device profile; null when the table, the layout, its variant or the
  // item is missing or the table is damaged.
  const uint16_t* FindLayoutItem(uint16_t layoutId, uint16_t itemId) const;
  // Leaves both unchanged when the layout or its variant is missing.
  void GetLayoutSize(uint16_t layoutId, int32_t* width, int32_t* height) const;

  // Framed boxes and bars from picture sets, through the display; the transparent flag
  // selects its transparent picture operations. A nine-part set is top-left, left,
  // bottom-left, top, centre, bottom, top-right, right, bottom-right; a three-part set
  // left cap, middle, right cap. Corners are drawn whole, edges and centre tiled.
  void DrawFrame9(CPicture* const* set, bool transparent, int32_t x, int32_t y, int32_t w, int32_t h);
  void DrawBar3(CPicture* const* set, bool transparent, int32_t x, int32_t y, int32_t w, int32_t h);
  // The nine-part geometry without the centre picture. Edges: 1 top, 2 left, 4 bottom,
  // 8 right, 0x80 fill the inside with the colour (red in the low byte, then green,
  // then blue).
  void DrawFrame(CPicture* const* set, bool transparent, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t edges,
                 uint32_t colour);

  // Fills the text box with the text and lays the message box out for it and the
  // button mask, centred on the screen; the caller owns both (defined with the message
  // box in ui/).
  void LayoutMessageBox(const char* text, uint32_t buttons, CTextBox* textBox, CMessageBox* box, CScreen* owner);
  // The same, then the box opens as the owner's modal child. 0.
  int32_t ShowMessage(const char* text, uint32_t buttons, CTextBox* textBox, CMessageBox* box, CScreen* owner);

  // The pictures of a role in the role's order, kInterfaceSetSize entries: a frame
  // set's centre and the entries past the role's pieces are null, and so is every entry
  // before the interface pictures exist.
  CPicture* const* GetInterfaceSet(CInterfaceRole role);
  CPicture* GetInterfacePicture(CInterfaceRole role, int32_t piece = 0);

  CRandom* m_random;
  CDeviceDisplay* m_display;
  CDatabaseLink* m_databaseLink;
  CTextRenderer* m_textRenderer;
  // Runs every script of every world; the script store runs scripts with it.
  CScriptInterpreter* m_scriptInterpreter;
  // The host of the interpreter: event context, command dispatch, player messages.
  CScriptRunner* m_scriptRunner;
  // The runner's services for the world's conditions, map objects and the player: the
  // runner after Init; tests may set fakes. Not owned.
  CScriptRunnerServices* m_runnerServices;
  CPdbDatabase* m_dataDatabase;
  CSoundManager* m_soundManager;
  CClock* m_clock;
  CStr m_moduleFolder;
  CFileAccess* m_fileAccess;
  int32_t m_screenChangeFlag;
  // The suspended screens, the last pushed on top; created by Init.
  TPointerList<CGameScreen, CScreenNoDelete>* m_screenStack;
  // The screen that takes input and draws; null until the first switch.
  CGameScreen* m_currentScreen;
  // Screen code 1; null until the game view exists.
  CGameScreen* m_gameViewScreen;
  // The other full screens in slot order: conversation (code 2), inn (3), player (4),
  // shop (5), death (7), intro (6), save and load (8), main menu (9), new player (10),
  // story pages (11), card game (12), settings (14), additional worlds (15). Null until
  // the screens exist; the context owns them.
  static constexpr int32_t kFullScreenCount = 13;
  CGameScreen* m_fullScreens[kFullScreenCount];
  // The game view's services for the world's maps and catalogues; not owned here.
  CGameViewServices* m_gameView;
  // The view record that the display lays out, the game view fills every frame and the
  // renderer reads; held here, as the display writes it before and without a view.
  ViewRecord m_viewRecord;
  int32_t m_deviceProfile;
  int32_t m_inputEpoch;
  // Neighbours 0 to 7 clockwise from north.
  int32_t m_neighbourX[8];
  int32_t m_neighbourY[8];
  int32_t m_neighbourMasks[8];
  int32_t m_diagonalSideMasks[4];
  int32_t m_diagonalMasks[4];
  int32_t m_colourRampsA[4][32];
  int32_t m_colourRampsB[4][32];
  int32_t m_angleListA[7];
  int32_t m_angleListB[7];
  CSettings m_settings;
  CWorldManager m_worldManager;
  // The world the player is in, or the world being edited; not owned.
  CWorld* m_currentWorld;
  // Slots and the name tables of the game being saved or loaded.
  CSavedGames m_savedGames;
  // Record 3002 of the data database; null without it.
  CPdbRecord* m_layoutTable;
  uint32_t m_interfaceColour1;
  uint32_t m_interfaceColour2;
  CPicture* m_interfacePictures[kInterfacePictureCount];
  // The sets GetInterfaceSet hands out, taken from the slots at each call.
  CPicture* m_interfaceSets[kInterfaceRoleCount][kInterfaceSetSize];
  // Sound records of the settings screen's preview; owned, deleted by Shutdown.
  CSound* m_soundSlots[2];
  CPictureStore m_pictureStore;
  CAttributeTable m_attributeTable;
  CSkillTable m_skillTable;
  CRaceTable m_raceTable;
  CRecipeList m_recipeList;
  CFaceList m_faceList;
  CNpcList m_npcList;
  CCharClassTable m_charClassTable;
  CScriptStore m_scriptStore;
  CEffectTypeTable m_effectTypeTable;
  CItemDatabase m_itemDatabase;
  CAnimationList m_animationList;
  CSpellList m_spellList;
  CDiseaseList m_diseaseList;
  CAbilityList m_abilityList;
  CMonsterCatalogue m_monsterCatalogue;
  CMapObjectCatalogue m_mapObjectCatalogue;
  CBuildingList m_buildingList;
  CSkyList m_skyList;
  CDialogCatalogue m_dialogCatalogue;
  CVariableList m_variableList;
  CQuestList m_questList;
  CSoundCatalogue m_soundCatalogue;
  CBookCatalogue m_bookCatalogue;
  // The card game's card definitions.
  CCardSet m_cardSet;
  // The player character, the last embedded member: made after every catalogue it
  // reads and destroyed before them.
  CPlayer m_player;
  int32_t m_tickTimers[kTickTimerCount][2];
  // The cell animation counters, each advanced by its own timer of the game view; map
  // objects pick animation frames from them and never change them.
  uint32_t m_cellCounterA;
  uint32_t m_cellCounterB;
  // Where a group object places its item pictures (positions 0 to 7 are used).
  uint16_t m_groupX[kGroupPositionCount];
  uint16_t m_groupY[kGroupPositionCount];
  // The conversation and inn screens' city-door flags; null until those screens exist.
  CCityDoorServices* m_cityDoorFlags;
  // The player's services for the catalogues: the player after Init; tests may set fakes.
  CPlayerServices* m_playerServices;

  CPlayerServices* GetPlayerServices() const { return m_playerServices; }
  CScriptRunnerServices* GetRunnerServices() const { return m_runnerServices; }

 private:
  void FillConstantTables();
  void CreateInterfacePictures();
  void DeleteInterfacePictures();
  // The variant of a layout for the current profile: its byte offset, or -1.
  int32_t FindLayoutVariant(uint16_t layoutId) const;
  uint16_t LayoutWord(uint32_t offset, bool* ok) const;
};

// Process-wide pointers for code without a game context at hand; set by Init.
extern CPictureStore* g_pictureStore;
// The game context of the program's host (the tool's main dialog); set by the host.
extern CGame* g_hostGame;
// The host's main window, on which Init creates the display; set by the host (null
// without one).
extern CWnd* g_hostWindow;

// "%lu" below 10000, else thousands "K", millions "M" or milliards "B".
void FormatShortNumber(uint32_t n, CStr* out);
// Digits and the signs and units next to them become the number-font glyph codes.
void EncodeDigitGlyphs(char* text);
void EncodeDigitGlyphsHigh(char* text);
