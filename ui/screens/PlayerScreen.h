#pragma once

#include <cstdint>

#include "core/Str.h"
#include "game/SavedGamePart.h"
#include "ui/Buttons.h"
#include "ui/EquipmentControls.h"
#include "ui/Frames.h"
#include "ui/FullScreen.h"
#include "ui/GaugeControls.h"
#include "ui/ItemGrid.h"
#include "ui/ListDescriptionPage.h"
#include "ui/MessageBox.h"
#include "ui/Portraits.h"
#include "ui/TextBox.h"
#include "ui/TextControls.h"
#include "ui/TextList.h"
#include "ui/dialogs/AlchemyDialog.h"
#include "ui/dialogs/BookDialog.h"
#include "ui/dialogs/FaceDialog.h"
#include "ui/dialogs/KeyboardDialog.h"
#include "ui/dialogs/RepairDialog.h"

class CByteStream;
class CInventory;
class CItemInstance;
class CItemType;

// Screen code 4: the player's own pages. A tab row chooses Items (the inventory, and
// the inventory of the place where the player stands), Character (five sub-pages),
// Quests and Spells; above every page stand the gold and the pack weight. Its state
// record is record 3005 of a saved game.
class CPlayerScreen : public CFullScreen, public CSavedGamePart {
 public:
  static constexpr int32_t kCode = 4;
  static constexpr int32_t kRecordId = 3005;
  static constexpr int32_t kRecordBytes = 36;
  static constexpr uint8_t kRecordTag = 'X';

  // Pages, and the pages a page's sub-dialog holds while it is open.
  enum : int32_t {
    kItemsPage = 0,
    kCharacterPage = 1,
    kQuestsPage = 2,
    kSpellsPage = 3,
    kFacePage = 4,
    kKeyboardPage = 5,
    kBookPage = 6,
    kAlchemyPage = 7,
    kRepairPage = 8,
    kHandPage = 9,
    kPageCount = 10,
  };
  enum : int32_t { kMainSubPage = 0, kSkillsSubPage = 1, kAbilitiesSubPage = 2, kDiseasesSubPage = 3, kEffectsSubPage = 4 };
  static constexpr int32_t kSubPageCount = 5;
  static constexpr int32_t kCategoryCount = 9;
  static constexpr int32_t kTabCount = 4;
  static constexpr int32_t kFirstSchool = 1;
  static constexpr int32_t kSchoolCount = 7;
  static constexpr uint32_t kNoticeMs = 3000;
  static constexpr uint32_t kDoubleTapMs = 400;
  // What the alchemy and repair dialogs report when they close.
  static constexpr int32_t kToolDialogClosed = 26;
  // Frame commands.
  enum : int32_t {
    kTabItems = 325,
    kTabCharacter = 326,
    kTabQuests = 327,
    kTabSpells = 328,
    kStopSounds = 329,
    kClose = 330,
  };
  // Items page commands.
  enum : int32_t {
    kGrid = 274,
    kTake = 306,
    kDrop = 307,
    kEquipment = 308,
    kUse = 309,
    kCategoryFirst = 310,
    kGridNext = 319,
    kGridPrevious = 320,
    kCompactView = 321,
    kDescription = 322,
    kFullView = 323,
    kDescriptionUp = 331,
    kDescriptionDown = 332,
  };
  // The attribute (1 to 5) and skill (1 to 20) slots of the pending points.
  static constexpr int32_t kAttributeSlots = 6;
  static constexpr int32_t kSkillSlots = 21;
  static constexpr int32_t kPrimarySkills = 6;
  static constexpr int32_t kOtherSkills = 14;
  static constexpr int32_t kMainCaptionCount = 22;
  static constexpr int32_t kMainValueCount = 20;
  static constexpr int32_t kEffectKinds = 24;

  CPlayerScreen();
  ~CPlayerScreen() override;

  void Attach(CGame* game) override;
  // whichInventory 0 starts on the other inventory; the third value is kept, the
  // object after it is not read.
  int32_t Open(int32_t whichInventory, void* otherInventory, int32_t spare, void* spareObject) override;
  int32_t Resume() override;
  int32_t OnTick(int32_t arg) override;
  // Frame commands, then the current page's handler; always 0.
  int32_t OnCommand(int32_t id) override;

  // Record 3005 in the stream's direction; false when the record is damaged.
  bool SerializeState(CByteStream* stream, int32_t version);
  bool WriteState(CByteStream* stream, int32_t version, CSavedGameServices* tables) override;
  bool ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables) override;

  // Frame.
  void Rebuild();
  void BuildPage();
  void UpdateGoldLine();
  // The items page's description box shows the text alone; a non-zero time ends it
  // on the first tick after that many milliseconds.
  void ShowTimedMessage(const char* text, uint32_t ms);
  void ForgetPendingPoints();

  // Items page.
  void BuildItemsPage();
  int32_t OnItemsCommand(int32_t id);
  void RefillItems(bool keepSelection);
  void UpdateCategoryButtons();
  void ApplyDescriptionMode();
  void DescribeItem();
  void UpdateUseButton();
  void UpdateDescriptionPageButtons();
  void UpdateGridPageButtons();
  void OnGridCommand();
  void OnEquipmentSlot();
  void Take();
  void Drop();
  void Use();
  void OpenBookReader(const CItemGridEntry* entry);
  void LearnFromSkillBook(const CItemGridEntry* entry);
  void LearnFromSpellbook(const CItemGridEntry* entry);
  void EquipOrRemove();
  int32_t OnHandAnswer(int32_t id);
  int32_t OnBookClosed(int32_t id);
  int32_t OnToolDialogClosed(int32_t id);
  // The text with its digits in the number font, shown for the notice time.
  void ShowNotice(CStr* text);
  // After Take or Drop: the grid refilled keeping the selection, the notice, the gold
  // line, the inspector told.
  void AfterMove(CStr* message);
  // The selected entry of the inventory Take (1: the other one) or Drop (0: the
  // player's) moves from; while the other view is shown, the source is shown instead
  // and there is none yet.
  const CItemGridEntry* MoveSource(int32_t fromOther);

  // Character page: the frame of the five sub-pages, Main and Skills.
  void BuildCharacterFrame();
  void BuildCharacterSubPage();
  int32_t OnCharacterCommand(int32_t id);
  void BuildMainPage();
  void RefreshMainValues();
  void RaiseAttribute(int32_t attribute);
  void UndoAttributes();
  void BuildSkillsPage();
  void RefreshSkillValues();
  void RaiseSkill(bool primary, int32_t index);
  void UndoSkills();
  int32_t OnFaceAnswer(int32_t id);
  int32_t OnKeyboardAnswer(int32_t id);

  // Abilities, diseases and active effects.
  void BuildAbilitiesPage();
  void BuildDiseasesPage();
  void BuildEffectsPage();
  void FillAbilities();
  void FillDiseases();
  void FillEffects();
  void DescribeAbility();
  void DescribeDisease();
  void DescribeEffect();
  void SetEffectsFilter(int32_t filter);
  int32_t OnListSubPageCommand(int32_t id);

  // Quests page.
  void BuildQuestsPage();
  void FillQuests();
  void DescribeQuest();
  int32_t OnQuestsCommand(int32_t id);

  // Spells page.
  void BuildSpellsPage();
  void FillSpells();
  void DescribeSpell();
  int32_t OnSpellsCommand(int32_t id);

  // The shown inventory: the other one while it is shown, else the player's.
  CInventory* ShownInventory() const;
  // The selected grid entry, null for none.
  const CItemGridEntry* SelectedEntry() const;

  // Frame controls.
  CFrameControl m_outerFrame;      // 19
  CFrameControl m_underTabsFrame;  // 293
  CFrameControl m_goldFrame;       // 294
  CFrameControl m_tabRowFrame;     // 324
  CTextLabel m_goldLine;           // 22
  CPushButton m_tabs[kTabCount];   // 325..328
  CPushButton m_stopSounds;        // 329
  CPushButton m_close;             // 330

  // Sub-dialogs.
  CBookDialog m_bookReader;
  CTextBox m_itemsMessageText;
  CMessageBox m_itemsMessageBox;  // the hand question
  CTextBox m_characterMessageText;
  CMessageBox m_characterMessageBox;
  CAlchemyDialog m_alchemyDialog;
  CRepairDialog m_repairDialog;
  CFaceDialog m_faceDialog;
  CKeyboardDialog m_keyboardDialog;

  // State.
  int32_t m_showingOther;
  CInventory* m_otherInventory;
  int32_t m_page;
  int32_t m_returnPage;
  int32_t m_characterSubPage;
  int32_t m_fullDescription;
  int32_t m_itemCategory;
  int32_t m_effectsFilter;
  int32_t m_questFilter;
  int32_t m_spellSchool;
  int32_t m_messagePending;
  uint32_t m_messageExpiry;
  int32_t m_lastClickedEntry;
  uint32_t m_lastClickTime;
  int32_t m_pendingAttributeTotal;
  int32_t m_pendingAttributes[kAttributeSlots];
  int32_t m_pendingSkillTotal;
  int32_t m_pendingSkillPoints[kSkillSlots];
  int32_t m_pendingSkillRaises[kSkillSlots];
  int32_t m_spareValue;

  // Items page.
  CFrameControl m_gridFrame;         // 557
  CFrameControl m_buttonsFrame;      // 305
  CFrameControl m_descriptionFrame;  // 564
  CItemGrid m_itemGrid;              // 274
  CButtonGrid m_equipmentGrid;       // 308
  CDescriptionBox m_itemDescription;  // 322
  CPushButton m_fullViewButton;      // 323
  CPushButton m_compactViewButton;   // 321
  CPushButton m_descriptionUp;       // 331
  CPushButton m_descriptionDown;     // 332
  CPushButton m_gridPrevious;        // 320
  CPushButton m_gridNext;            // 319
  CPushButton m_take;                // 306
  CPushButton m_drop;                // 307
  CPushButton m_use;                 // 309
  CPushButton m_categories[kCategoryCount];  // 310..318

  // Character frame.
  CFrameControl m_characterFrame;        // 357
  CPortraitControl m_portrait;           // 36
  CTextLabel m_nameLabel;                // 358
  CPushButton m_renameButton;            // 355
  CPushButton m_faceButton;              // 356
  CMenuLine m_subPageLines[kSubPageCount];  // by sub-page: 360, 361, 363, 364, 362
  CFrameControl m_subPageFrame;          // 359
  CFrameControl m_characterSideFrame;    // 557

  // Main sub-page.
  CTextLabel m_mainCaptions[kMainCaptionCount];
  CTextLabel m_mainValues[kMainValueCount];
  CStatBars m_fameBar;                 // 379
  CPushButton m_attributePlus[5];      // 373, 374, 377, 385, 388
  CFrameControl m_combatFrame;         // 400
  CMenuLine m_attributeUndo;           // 411

  // Skills sub-page.
  CTextLabel m_skillHeadings[2];                // 566, 567
  CTextLabel m_skillNames[kPrimarySkills + kOtherSkills];
  CTextLabel m_skillValues[kPrimarySkills + kOtherSkills];
  CPushButton m_skillPlus[kPrimarySkills + kOtherSkills];
  CTextLabel m_skillPointsCaption;              // 452
  CTextLabel m_skillPointsValue;                // 453
  CMenuLine m_skillUndo;                        // 474

  // Abilities, diseases and active effects sub-pages.
  CTextLabel m_abilitiesHeading;      // 523
  CFrameControl m_abilitiesFrames[2];  // 521, 528
  CListDescriptionPage m_abilities;
  CTextLabel m_diseasesHeading;       // 513
  CFrameControl m_diseasesFrames[2];  // 511, 514
  CListDescriptionPage m_diseases;
  CTextLabel m_effectsHeading;        // 502
  CFrameControl m_effectsFrames[2];   // 500, 498
  CListDescriptionPage m_effects;
  CTextLabel m_effectsShowLabel;      // 510
  CMenuLine m_effectsFilterLines[3];  // by filter: 508, 507, 509

  // Quests page.
  CPanelControl m_questPanel;          // 348
  CTextLabel m_questTitle;             // 333
  CFrameControl m_questFrames[2];      // 334, 337
  CListDescriptionPage m_quests;
  CTextLabel m_questDescriptionLabel;  // 336
  CTextLabel m_questShowLabel;         // 343
  CMenuLine m_questFilterLines[4];     // 344..347

  // Spells page.
  CPanelControl m_spellPanel;          // 207
  CTextLabel m_spellTitle;             // 349
  CFrameControl m_spellFrames[2];      // 350, 351
  CListDescriptionPage m_spells;
  CTextLabel m_spellDescriptionLabel;  // 568
  CPushButton m_schoolButtons[kSchoolCount];  // 208..214
  CTextLabel m_schoolName;             // 353

  // The school buttons' pictures from their run: normal, pressed, none when disabled.
  CPicture* m_schoolPictures[kSchoolCount][3];
  // The list of a list-and-description page placed with its arrows (the scroll
  // pictures) in its font-1 ink and selection colour; then its description box with
  // the title (font 2) and body (font 1) inks, margins 2 and a one-line title.
  void PlaceStyledList(CListDescriptionPage* page, const CListDescriptionPage::Ids& ids, uint32_t ink,
                       uint32_t selection);
  void PlaceStyledDescription(CListDescriptionPage* page, uint32_t titleInk, uint32_t bodyInk, uint32_t shadow);
  // Back to the return page after the face picker or the keyboard answered.
  int32_t ReturnFromCharacterDialog();

 private:
  void PlaceFrame();
  void SwitchTab(int32_t page);
};
