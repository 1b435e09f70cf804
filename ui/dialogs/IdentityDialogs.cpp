/*
 * Runs three pickers, for race, class and skill, and holds the frame placement and profile test
 * that other dialogs can share. Open resets the screen, places the chrome and the choices, selects
 * a start value and fills in the details. A click on a choice comes back through OnCommand, which
 * stores the new value and refreshes the details, while Ok and Cancel go to the parent. Choices
 * are numbered from 1, but the arrays behind them start at 0. Without a game, Open stops after the
 * reset.
 */
#include "ui/dialogs/IdentityDialogs.h"

#include "core/Str.h"
#include "game/Game.h"
#include "media/Picture.h"
#include "world/AbilityList.h"
#include "world/AttributeTable.h"
#include "world/RaceTable.h"
#include "world/SkillTable.h"

namespace {

constexpr uint32_t kTitleColour = 0xFFFFFF;
constexpr uint32_t kShadow = 0x161616;
constexpr uint32_t kTextColour = 0xC8C8C8;
constexpr uint32_t kPressedColour = 0x00FFFF;
constexpr uint32_t kListEdgeMask = 0x02;

constexpr int32_t kCompactProfiles[] = {5, 6, 7, 8, 12, 13, 16};

enum : uint16_t { kFrameItem = 19, kTitleItem = 16 };

// The frame, the title and the Ok and Cancel buttons every picker has, on the dialog
// background, centred on the display.
void PlaceChrome(CScreen* screen, CGame* game, int32_t layout, CFrameControl* frame, CTextLabel* title,
                 const char* text, CPushButton* ok, CPushButton* cancel) {
  // This comes first because it sets the layout whose items the later PlaceControl calls name by
  // number.
  PlaceIdentityFrame(screen, game, layout, frame);
  screen->PlaceControl(title, kTitleItem);
  title->SetTextAndStyle(text, CTextLabel::kLeft, 2, kTitleColour, kShadow);
  screen->PlaceControl(ok, 25);
  ok->SetPictures(game->GetInterfaceSet(CInterfaceRole::OkSet), 25, 0);
  screen->PlaceControl(cancel, 26);
  cancel->SetPictures(game->GetInterfaceSet(CInterfaceRole::CancelSet), 26, 0);
}

// The list's edge and filled frame, then the list itself.
void PlaceList(CScreen* screen, CGame* game, CFrameControl* edge, uint16_t edgeItem, CFrameControl* frame,
               uint16_t frameItem, CTextList* list, uint16_t listItem) {
  CPicture* const* frames = game->GetInterfaceSet(CInterfaceRole::SecondFrame);
  screen->PlaceControl(edge, edgeItem);
  edge->SetFrame(frames, false, 0, kListEdgeMask);
  screen->PlaceControl(frame, frameItem);
  frame->SetFrame(frames, true, 0, CFrameControl::kAllEdges);
  screen->PlaceControl(list, listItem);
  list->SetStyle(1, kTextColour, 0, nullptr);
  list->Clear();
}

void PlaceLabel(CScreen* screen, CTextLabel* label, uint16_t item, const char* text, uint32_t colour) {
  screen->PlaceControl(label, item);
  label->SetTextAndStyle(text, CTextLabel::kLeft, 1, colour, kShadow);
}

// A dialog without a parent has nobody to take the command, so the result is then 0.
int32_t ToOwner(CScreen* screen, int32_t id) { return screen->m_parent ? screen->m_parent->OnCommand(id) : 0; }

// Turns a null table text into an empty one before it reaches a label or a list.
const char* Safe(const char* text) { return text ? text : ""; }

// The race list's names, races 1 to 5.
constexpr const char* kRaceNames[CRaceDialog::kRaceCount] = {"Rasvim", "Etherim", "Seiry", "Derth", "Nogur"};
constexpr uint16_t kFirstRacePicture = 3070;

constexpr int32_t kRaceLayout = 18;
enum : uint16_t {
  kRaceEdgeItem = 205,
  kRaceFrameItem = 201,
  kRacePictureItem = 202,
  kRaceDescriptionItem = 203,
  kRaceEffects1Item = 204,
  kRaceEffects2Item = 206,
};

constexpr int32_t kClassLayout = 9;
enum : uint16_t { kClassEdgeItem = 55, kClassFrameItem = 54, kClassCaptionItem = 56 };

constexpr int32_t kSkillLayout = 10;
enum : uint16_t { kSkillFrameItem = 83, kSkillDescriptionItem = 84, kSkillCaptionItem = 85 };

}  // namespace

// The game is read without a test, so callers check m_game before they come here.
void PlaceIdentityFrame(CScreen* screen, CGame* game, int32_t layout, CFrameControl* frame) {
  screen->SetLayout(layout);
  screen->CentreOnDisplay();
  screen->SetBackgroundPicture(game->GetInterfacePicture(CInterfaceRole::DialogBackground));
  screen->PlaceControl(frame, kFrameItem);
  frame->SetFrame(game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
}

bool IsIdentityCompactProfile(int32_t profile) {
  for (int32_t compact : kCompactProfiles) {
    if (compact == profile) return true;
  }
  return false;
}

// ---- Race ----

CRaceDialog::CRaceDialog() : m_pictures{}, m_race(1) {}

CRaceDialog::~CRaceDialog() { FreePictures(); }

// Clearing each slot after the delete lets both the owner's call and the destructor run, as
// deleting null does nothing. It also tells Open which pictures to load again.
void CRaceDialog::FreePictures() {
  for (CPicture*& picture : m_pictures) {
    delete picture;
    picture = nullptr;
  }
}

const char* CRaceDialog::GetListName(int32_t race) {
  // The test guards the array: race 5 reads index 4, while 0 or 6 gives the empty text.
  return race >= 1 && race <= kRaceCount ? kRaceNames[race - 1] : "";
}

void CRaceDialog::Open(int32_t race) {
  Reset();
  if (!m_game) return;
  for (int32_t i = 0; i < kRaceCount; ++i) {
    // A slot still filled from an earlier Open is kept. Slot 2, which is race 3, loads picture
    // 3070 + 2 = 3072.
    if (m_pictures[i]) continue;
    m_pictures[i] = new CPicture;
    m_pictures[i]->LoadFromDatabase(m_dataDatabase, static_cast<uint16_t>(kFirstRacePicture + i));
  }
  PlaceChrome(this, m_game, kRaceLayout, &m_frame, &m_title, "Select a race", &m_ok, &m_cancel);
  PlaceList(this, m_game, &m_listEdge, kRaceEdgeItem, &m_listFrame, kRaceFrameItem, &m_list, kList);
  // The item's value is the race number, so a selection yields the race itself and not its row.
  for (int32_t i = 0; i < kRaceCount; ++i) m_list.AddValueItem(i + 1, kRaceNames[i]);
  PlaceControl(&m_picture, kRacePictureItem);
  PlaceLabel(this, &m_description, kRaceDescriptionItem, "", kTextColour);
  PlaceLabel(this, &m_effects1, kRaceEffects1Item, "", kTextColour);
  PlaceLabel(this, &m_effects2, kRaceEffects2Item, "", kTextColour);
  // A number outside 1 to 5 falls back to race 1, so the list and the picture index start in
  // range.
  m_race = race >= 1 && race <= kRaceCount ? race : 1;
  m_list.SelectByValue(m_race);
  ShowRace();
  Invalidate();
  ResetInput();
}

// Rebuilds the details from m_race alone, so it has to run after each change of that field. The
// race's m_text2 is the name by which its ability is looked up.
void CRaceDialog::ShowRace() {
  if (!m_game) return;
  m_picture.SetPicture(m_race >= 1 && m_race <= kRaceCount ? m_pictures[m_race - 1] : nullptr, false, false, false,
                       0);
  m_picture.MarkDirty();
  const CRace* race = m_game->m_raceTable.GetRace(m_race);
  m_description.SetText(race ? Safe(race->m_text1) : "");
  // A race whose ability is not found shows no effects, rather than those of nothing.
  const CAbility* ability =
      race && race->m_text2 ? static_cast<const CAbility*>(m_game->m_abilityList.FindByName(race->m_text2)) : nullptr;
  CStr first;
  CStr second;
  if (ability) {
    // The split rounds down: 5 effects give the bounds 0 to 2 and 2 to 5, which leaves the odd one
    // to the second label. Without an ability both texts stay empty and replace what an earlier
    // race left in the labels.
    const int32_t n = ability->m_effects.GetCount();
    ability->DescribeEffectRange(m_game, &first, 0, n / 2);
    ability->DescribeEffectRange(m_game, &second, n / 2, n);
  }
  m_effects1.SetText(first.GetText());
  m_effects2.SetText(second.GetText());
}

int32_t CRaceDialog::OnCommand(int32_t id) {
  switch (id) {
    case kOk:
    case kCancel:
      return ToOwner(this, id);
    case kList:
      // With no row selected the previous race stands.
      if (m_list.m_selected >= 0) m_race = m_list.GetSelectedValue();
      ShowRace();
      return 0;
    default:
      return 0;
  }
}

// ---- Class ----

CClassDialog::CClassDialog() : m_class(1) {}

void CClassDialog::Open() {
  Reset();
  if (!m_game) return;
  PlaceChrome(this, m_game, kClassLayout, &m_frame, &m_title, "Select a class", &m_ok, &m_cancel);
  PlaceList(this, m_game, &m_listEdge, kClassEdgeItem, &m_listFrame, kClassFrameItem, &m_list, kList);
  for (int32_t i = 1; i <= CCharClassTable::kClassCount; ++i) {
    m_list.AddValueItem(i, Safe(m_game->m_charClassTable.GetDisplayName(i)));
  }
  PlaceLabel(this, &m_skillsCaption, kClassCaptionItem, "Primary skills:", kTitleColour);
  for (int32_t i = 0; i < kSkillCount; ++i) {
    PlaceLabel(this, &m_skills[i], static_cast<uint16_t>(kFirstSkillLabel + i), "", kTextColour);
  }
  // Row 0 carries value 1, because the loop above adds the classes from 1 upwards, so the selected
  // row and m_class agree.
  m_list.Select(0);
  m_class = 1;
  ShowClass();
  Invalidate();
  ResetInput();
}

void CClassDialog::ShowClass() {
  if (!m_game) return;
  const CCharClass* preset = m_game->m_charClassTable.GetEntry(m_class);
  for (int32_t i = 0; i < kSkillCount; ++i) {
    // A class without an entry blanks the labels, so no skill names of the class shown before
    // remain.
    m_skills[i].SetText(preset ? Safe(m_game->m_skillTable.GetName(preset->m_skills[i])) : "");
  }
}

int32_t CClassDialog::OnCommand(int32_t id) {
  switch (id) {
    case kOk:
    case kCancel:
      return ToOwner(this, id);
    case kList:
      if (m_list.m_selected >= 0) m_class = m_list.GetSelectedValue();
      ShowClass();
      return 0;
    default:
      return 0;
  }
}

// ---- Skill ----

CSkillDialog::CSkillDialog() : m_selected(1) {}

void CSkillDialog::Open(int32_t skill) {
  Reset();
  if (!m_game) return;
  PlaceChrome(this, m_game, kSkillLayout, &m_frame, &m_title, "Select a skill", &m_ok, &m_cancel);
  PlaceControl(&m_linesFrame, kSkillFrameItem);
  m_linesFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::SecondFrame), true, 0, CFrameControl::kAllEdges);
  const bool compact = IsIdentityCompactProfile(m_game->m_deviceProfile);
  const CSkillTable& skills = m_game->m_skillTable;
  for (int32_t i = 0; i < kSkillCount; ++i) {
    const char* name = compact ? skills.GetShortName(i + 1) : nullptr;
    // A compact profile tries the short name first; a missing or empty one falls back to the full
    // name. Other profiles start from null and so take the full name directly.
    if (!name || !name[0]) name = skills.GetName(i + 1);
    PlaceControl(&m_lines[i], static_cast<uint16_t>(kFirstLine + i));
    m_lines[i].Setup(Safe(name), kFirstLine + i, 1, kTextColour, kPressedColour, kShadow, 0);
  }
  PlaceLabel(this, &m_descriptionCaption, kSkillCaptionItem, "Skill description:", kTitleColour);
  PlaceLabel(this, &m_description, kSkillDescriptionItem, "", kTextColour);
  m_selected = skill >= 1 && skill <= kSkillCount ? skill : 1;
  // Uses the same path as a click: skill 20 becomes command 63 + 20 - 1 = 82, which checks its
  // line and fills in the description. It has to follow the placement of the lines and the
  // description label, whose state it sets.
  SelectButton(kFirstLine + m_selected - 1);
  Invalidate();
  ResetInput();
}

void CSkillDialog::SelectButton(int32_t command) {
  // OnCommand passes on every id except Ok and Cancel, so this test drops those that are not
  // lines. Command 70 selects skill 70 - 63 + 1 = 8.
  if (command < kFirstLine || command >= kFirstLine + kSkillCount) return;
  for (int32_t i = 0; i < kSkillCount; ++i) {
    // Each call sets all the lines, so the one checked before is cleared without having to be
    // remembered.
    m_lines[i].SetChecked(kFirstLine + i == command);
    m_lines[i].MarkDirty();
  }
  m_selected = command - kFirstLine + 1;
  const CSkill* skill = m_game ? m_game->m_skillTable.GetEntry(m_selected) : nullptr;
  m_description.SetText(skill ? Safe(skill->m_text4) : "");
}

int32_t CSkillDialog::OnCommand(int32_t id) {
  if (id == kOk || id == kCancel) return ToOwner(this, id);
  SelectButton(id);
  return 0;
}
