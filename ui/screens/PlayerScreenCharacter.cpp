// The character page: the frame of its five sub-pages, the Main sub-page and the Skills
// sub-page with their points to spend.

#include <initializer_list>

#include "core/Str.h"
#include "game/Game.h"
#include "game/StateWatch.h"
#include "ui/screens/PlayerScreen.h"
#include "world/AttributeTable.h"
#include "world/SkillTable.h"

namespace {

// Colours are written with red in the lowest byte and blue in the highest, the reverse of the
// usual hex order. 0xBEC8D2 is red 0xD2 = 210, green 0xC8 = 200 and blue 0xBE = 190.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kValueInk = 0xC8C8C8;      // RGB 200, 200, 200
constexpr uint32_t kShadow = 0x161616;        // RGB 22, 22, 22
constexpr uint32_t kCaptionInk = 0xBEC8D2;    // RGB 210, 200, 190
constexpr uint32_t kPointsInk = 0x64C8C8;     // RGB 200, 200, 100
constexpr uint32_t kOtherSkillInk = 0xB4BEC8;  // RGB 200, 190, 180
constexpr uint32_t kLineChecked = 0x96FFFF;   // RGB 255, 255, 150
constexpr uint32_t kLineShadow = 0x585858;    // RGB 88, 88, 88
constexpr uint32_t kUndoChecked = 0x00FFFF;   // RGB 255, 255, 0
constexpr uint32_t kFameLow = 0x5064FA;       // RGB 250, 100, 80
constexpr uint32_t kFameMiddle = 0xBEDCE6;    // RGB 230, 220, 190
constexpr uint32_t kFameHigh = 0x64DC64;      // RGB 100, 220, 100
constexpr uint32_t kFameMarker = 160;
constexpr int32_t kFameLowest = -100;
constexpr int32_t kFameHighest = 100;
// Tested against a skill's base value, not its total, so a skill whose bonuses lift it past 100
// can still be raised while its base is below.
constexpr int32_t kMaxSkillBase = 100;
constexpr int32_t kOkAnswer = 1;

// Some ids start runs that code reaches by arithmetic. Skill names and values alternate from 412
// (name 412, value 413, name 414), the other skills do the same from 424, and the raise buttons
// are consecutive from 454 and 460. Moving one of these ids moves its whole run.
enum : uint16_t {
  kFilledFrame = 357,
  kPortrait = 36,
  kName = 358,
  kRename = 355,
  kFace = 356,
  kSubPageFrame = 359,
  kSideFrame = 557,
  kFameBar = 379,
  kCombatFrame = 400,
  kAttributeUndo = 411,
  kPrimaryHeading = 566,
  kOtherHeading = 567,
  kFirstPrimaryName = 412,
  kFirstOtherName = 424,
  kFirstPrimaryPlus = 454,
  kFirstOtherPlus = 460,
  kSkillPointsCaption = 452,
  kSkillPointsValue = 453,
  kSkillUndo = 474,
};

// The sub-page menu lines by sub-page.
struct SubPageLine {
  uint16_t id;
  const char* caption;
};
// The position in this table is the sub-page number stored in m_characterSubPage, so the rows must
// keep the order of the k...SubPage constants. The ids do not rise in that order: the last row has
// 362.
const SubPageLine kSubPageLines[CPlayerScreen::kSubPageCount] = {
    {360, "Main"}, {361, "Skills"}, {363, "Abilities"}, {364, "Diseases"}, {362, "Active effects"},
};

bool IsOneOf(int32_t profile, std::initializer_list<int32_t> profiles) {
  for (int32_t p : profiles) {
    if (p == profile) return true;
  }
  return false;
}

// The rename and face buttons' picture pair by profile: the others, 3 and 7, 5 and 8.
int32_t ButtonSetOf(int32_t profile) {
  // The result counts picture pairs, so callers double it to get a picture offset: profile 8 gives
  // 2, which becomes offset 4.
  if (IsOneOf(profile, {5, 8})) return 2;
  if (IsOneOf(profile, {3, 7})) return 1;
  return 0;
}

// Main sub-page: what a row shows.
enum class Style : uint8_t { Caption, Heading, Points };
// Selects the case in RefreshMainValues that writes the row's text. None belongs to the headings,
// which have no value label.
enum class Value : uint8_t {
  None,
  Race,
  Level,
  Experience,
  Fame,
  Crime,
  Damage,
  Ac,
  Hp,
  Sp,
  Outfit,
  Attribute,
  FreeAttributePoints,
  MagicResistance,
  PoisonResistance,
  ParalysisResistance,
  DiseaseResistance,
};
// One row of the table that drives the whole Main sub-page: BuildMainPage places controls from it,
// RefreshMainValues fills the values, and OnCharacterCommand finds the attribute behind a raise
// button. All three number value labels or attributes by counting rows, not by a stored index.
struct MainRow {
  uint16_t caption;
  const char* text;
  // On profiles 5, 7 and 8, else null for the same text.
  const char* tightText;
  Style style;
  uint16_t value;  // 0 for none
  Value shows;
  uint16_t plus;  // the attribute's raise button, 0 for none
};
// Row order carries meaning. The n-th row with a raise button is attribute n, so Strength to
// Personality must stay in the order of attributes 1 to 5. Likewise the n-th row with a value id
// owns m_mainValues[n - 1].
const MainRow kMainRows[] = {
    {142, "Race:", nullptr, Style::Caption, 143, Value::Race, 0},
    {367, "Level:", nullptr, Style::Caption, 368, Value::Level, 0},
    {365, "Xp:", "Level:", Style::Caption, 366, Value::Experience, 0},
    {378, "Fame:", nullptr, Style::Caption, 380, Value::Fame, 0},
    {381, "Crime:", nullptr, Style::Caption, 382, Value::Crime, 0},
    {389, "Damage:", nullptr, Style::Caption, 390, Value::Damage, 0},
    {391, "Ac:", nullptr, Style::Caption, 392, Value::Ac, 0},
    {393, "Hp:", nullptr, Style::Caption, 394, Value::Hp, 0},
    {395, "Sp:", nullptr, Style::Caption, 410, Value::Sp, 0},
    {396, "Outfit:", nullptr, Style::Caption, 397, Value::Outfit, 0},
    {565, "Attributes:", nullptr, Style::Heading, 0, Value::None, 0},
    {369, "Strength:", "Str:", Style::Caption, 370, Value::Attribute, 373},
    {371, "Dexterity:", "Dex:", Style::Caption, 372, Value::Attribute, 374},
    {375, "Endurance:", "End:", Style::Caption, 376, Value::Attribute, 377},
    {383, "Intelligence:", "Int:", Style::Caption, 384, Value::Attribute, 385},
    {386, "Personality:", "Per:", Style::Caption, 387, Value::Attribute, 388},
    {398, "Available points:", nullptr, Style::Points, 399, Value::FreeAttributePoints, 0},
    {401, "Resistances:", nullptr, Style::Heading, 0, Value::None, 0},
    {402, "Magic:", nullptr, Style::Caption, 403, Value::MagicResistance, 0},
    {404, "Poison:", nullptr, Style::Caption, 405, Value::PoisonResistance, 0},
    {406, "Paralysis:", nullptr, Style::Caption, 407, Value::ParalysisResistance, 0},
    {408, "Diseases:", nullptr, Style::Caption, 409, Value::DiseaseResistance, 0},
};
// This checks the captions only. The value labels must be counted by hand when a row changes: 22
// rows less the two headings make the 20 of kMainValueCount, and one more would index past
// m_mainValues.
static_assert(sizeof kMainRows / sizeof kMainRows[0] == CPlayerScreen::kMainCaptionCount, "one caption a row");
constexpr const char* kShortPointsCaption = "Available pts:";
constexpr uint16_t kOutfitRowCaption = 396;

// The experience text by profile: the level first on 5, 7 and 8.
struct ExperienceFormat {
  std::initializer_list<int32_t> profiles;
  const char* format;
};
const ExperienceFormat kExperienceFormats[] = {
    {{16}, "%s\r(next lvl: %s)"},
    {{2, 6, 12, 13}, "%s (next lvl: %s)"},
};
// Takes three arguments, with the level first, unlike the other experience formats, which take
// two. RefreshMainValues therefore handles profiles 5, 7 and 8 in a separate Format call and
// leaves them out of the table above.
constexpr const char* kLevelFirstFormat = "%u, xp: %s (next lvl: %s)";
constexpr const char* kExperienceFormat = "%s (next level: %s)";

// The text in the number font: the second one when the value is modified.
void EncodeNumbers(CStr* text, bool high) {
  // The conversion works in place on the string's own buffer, so the text must be complete before
  // it is passed in.
  if (high) {
    EncodeDigitGlyphsHigh(text->GetBuffer());
  } else {
    EncodeDigitGlyphs(text->GetBuffer());
  }
}

void AppendNumber(CStr* text, const char* format, int32_t value, bool high) {
  // The number is formatted and encoded in a string of its own and appended afterwards. Text
  // already there is not encoded again, and neighbouring parts of one label can use different
  // fonts.
  CStr part;
  part.Format(format, value);
  EncodeNumbers(&part, high);
  text->Append(part.GetText());
}

// The same with the flag the value's getter set: read only after the call.
void AppendModified(CStr* text, const char* format, int32_t value, const int32_t* modified) {
  // The flag comes by address because callers put the getter call in the same argument list. C++
  // does not fix the order in which arguments are evaluated, so a flag passed by value could be
  // copied as 0 before the getter sets it.
  AppendNumber(text, format, value, *modified != 0);
}

// Current "/" maximum, the current in the second font above the maximum, the maximum in
// it when modified.
void FormatPool(CStr* text, int32_t current, int32_t maximum, int32_t modified) {
  // With current 35 and maximum 30 the "35/" is in the second font, whatever the flag says; the
  // "30" follows the flag alone.
  AppendNumber(text, "%u/", current, current > maximum);
  AppendNumber(text, "%u", maximum, modified != 0);
}

}  // namespace

// Places what surrounds the sub-pages: portrait, name, the two edit buttons, the five menu lines
// and the frames. It reads the name, the face and the current sub-page afresh, which is why the
// code that changes them ends in Rebuild instead of updating single controls.
void CPlayerScreen::BuildCharacterFrame() {
  CPlayer& player = m_game->m_player;
  const int32_t profile = m_game->m_deviceProfile;
  // Both dialogs are attached here so that they are ready before the rename and face buttons below
  // can open them.
  m_faceDialog.Attach(m_game);
  m_keyboardDialog.Attach(m_game);
  PlaceControl(&m_characterFrame, kFilledFrame);
  m_characterFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), true, 0, 6);
  PlaceControl(&m_portrait, kPortrait);
  // An empty name or one that the face list does not know falls back to the default portrait.
  if (m_game->m_faceList.FindFace(player.m_faceName.GetText())) {
    m_portrait.SetByName(player.m_faceName.GetText(), 0);
  } else {
    m_portrait.SetPicture(m_game->GetInterfacePicture(CInterfaceRole::DefaultPortrait), 0);
  }
  PlaceControl(&m_nameLabel, kName);
  m_nameLabel.SetTextAndStyle(player.m_playerName.GetText(), CTextLabel::kCentre | CTextLabel::kMiddle, 1, kValueInk,
                              0);
  const int32_t set = 2 * ButtonSetOf(profile);
  PlaceControl(&m_renameButton, kRename);
  m_renameButton.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::RenameButtons) + set, kRename, 0);
  PlaceControl(&m_faceButton, kFace);
  m_faceButton.SetPictures(m_game->GetInterfaceSet(CInterfaceRole::FaceButtons) + set, kFace, 0);
  for (int32_t i = 0; i < kSubPageCount; ++i) {
    const SubPageLine& line = kSubPageLines[i];
    PlaceControl(&m_subPageLines[i], line.id);
    m_subPageLines[i].Setup(line.caption, line.id, 1, kWhite, kLineChecked, kLineShadow, 0);
    m_subPageLines[i].SetChecked(i == m_characterSubPage);
  }
  PlaceControl(&m_subPageFrame, kSubPageFrame);
  m_subPageFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, 4);
  // Profile 10 has no side frame, so the control is not placed there at all.
  if (profile != 10) {
    PlaceControl(&m_characterSideFrame, kSideFrame);
    m_characterSideFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0,
                                  IsOneOf(profile, {5, 7, 8}) ? 4 : 2);
  }
}

void CPlayerScreen::BuildCharacterSubPage() {
  // A number outside the five sub-pages builds nothing and leaves the frame empty.
  switch (m_characterSubPage) {
    case kMainSubPage:
      return BuildMainPage();
    case kSkillsSubPage:
      return BuildSkillsPage();
    case kAbilitiesSubPage:
      return BuildAbilitiesPage();
    case kDiseasesSubPage:
      return BuildDiseasesPage();
    case kEffectsSubPage:
      return BuildEffectsPage();
    default:
      return;
  }
}

// Walks kMainRows once with two running counters, one for value labels and one for raise buttons.
// The value labels are placed empty; RefreshMainValues fills them at the end and again after
// points are spent or taken back.
void CPlayerScreen::BuildMainPage() {
  CPlayer& player = m_game->m_player;
  const int32_t profile = m_game->m_deviceProfile;
  const bool tight = IsOneOf(profile, {5, 7, 8});
  int32_t value = 0;
  int32_t plus = 0;
  for (int32_t i = 0; i < kMainCaptionCount; ++i) {
    const MainRow& row = kMainRows[i];
    CTextLabel& caption = m_mainCaptions[i];
    PlaceControl(&caption, row.caption);
    const char* text = tight && row.tightText ? row.tightText : row.text;
    // Applied after the tight text, so on a compact profile the points row gets the short caption
    // in any case.
    if (row.style == Style::Points && IsCompactProfile(m_game)) text = kShortPointsCaption;
    const uint32_t ink = row.style == Style::Points ? kPointsInk : kCaptionInk;
    caption.SetTextAndStyle(text, row.style == Style::Heading ? CTextLabel::kLeft : CTextLabel::kCentre, 1, ink,
                            kShadow);
    if (row.shows == Value::Fame) {
      PlaceControl(&m_fameBar, kFameBar);
      // The scale has three colour stops: low at -100, middle at 0 and high at 100. The bar's
      // value is set here only; RefreshMainValues renews the fame title but not the bar.
      m_fameBar.Setup(CStatBars::kShown, kFameLow, kFameLowest, kFameMiddle, 0, kFameHigh, kFameHighest, kFameMarker);
      m_fameBar.SetValue(player.GetFame());
    }
    if (row.value != 0) {
      PlaceControl(&m_mainValues[value], row.value);
      const uint32_t flags = row.shows == Value::FreeAttributePoints ? CTextLabel::kCentre : CTextLabel::kLeft;
      m_mainValues[value].SetTextAndStyle("", flags, 1, kValueInk, kShadow);
      ++value;
    }
    if (row.plus != 0) {
      PlaceControl(&m_attributePlus[plus], row.plus);
      m_attributePlus[plus].SetPictures(m_game->GetInterfaceSet(CInterfaceRole::PlusSet), row.plus, 0);
      ++plus;
    }
    // The combat frame hangs on the Outfit row by its caption id. If that row is removed or its id
    // changed without the constant, the frame is no longer placed.
    if (row.caption == kOutfitRowCaption) {
      PlaceControl(&m_combatFrame, kCombatFrame);
      m_combatFrame.SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, 4);
    }
  }
  PlaceControl(&m_attributeUndo, kAttributeUndo);
  m_attributeUndo.Setup("Undo", kAttributeUndo, 1, kPointsInk, kUndoChecked, kShadow, 0);
  // The pending counters outlive a rebuild, so Undo is still offered when the player leaves this
  // sub-page and comes back to it.
  m_attributeUndo.SetVisible(m_pendingAttributeTotal > 0);
  // Must come last: it writes to the labels and shows or hides the raise buttons placed in the
  // loop.
  RefreshMainValues();
}

// Rewrites the value labels from the player's current state. It must skip the same rows as
// BuildMainPage, those with value id 0, or the texts land in the wrong labels.
void CPlayerScreen::RefreshMainValues() {
  CPlayer& player = m_game->m_player;
  const int32_t profile = m_game->m_deviceProfile;
  int32_t value = 0;
  int32_t attribute = 0;
  for (const MainRow& row : kMainRows) {
    if (row.value == 0) continue;
    CTextLabel& label = m_mainValues[value++];
    CStr text;
    // Declared inside the loop so that a flag set for one row cannot change the font of the next.
    int32_t modified = 0;
    int32_t base = 0;
    switch (row.shows) {
      case Value::Race:
        text.Assign(player.GetRaceName());
        break;
      case Value::Level:
        text.Format("%lu", static_cast<unsigned long>(player.m_level));
        break;
      case Value::Experience: {
        CStr xp;
        CStr next;
        FormatShortNumber(player.m_xp, &xp);
        FormatShortNumber(player.m_nextLevelXp, &next);
        const char* format = kExperienceFormat;
        // The loop does not stop at a match, so a later entry would win. The profile lists do not
        // overlap, so at most one applies: profile 12 gets the "next lvl" form, and a profile in
        // neither list keeps the default.
        for (const ExperienceFormat& f : kExperienceFormats) {
          if (IsOneOf(profile, f.profiles)) format = f.format;
        }
        if (IsOneOf(profile, {5, 7, 8})) {
          text.Format(kLevelFirstFormat, static_cast<uint32_t>(player.m_level), xp.GetText(), next.GetText());
        } else {
          text.Format(format, xp.GetText(), next.GetText());
        }
        break;
      }
      case Value::Fame:
        text.Assign(player.GetFameTitle());
        break;
      case Value::Crime:
        FormatShortNumber(player.m_crime, &text);
        break;
      case Value::Damage: {
        int32_t low = 0;
        int32_t high = 0;
        player.GetDamageRange(&low, &high, 0);
        AppendNumber(&text, "%u-", low, false);
        AppendNumber(&text, "%u", high, false);
        break;
      }
      case Value::Ac:
        AppendModified(&text, "%u", player.GetAc(&modified, &base), &modified);
        break;
      case Value::Hp: {
        // The maximum is fetched in a statement of its own because the getter also sets the flag,
        // which FormatPool takes by value.
        const int32_t maximum = player.GetMaxHpEx(&modified);
        FormatPool(&text, player.m_hp, maximum, modified);
        break;
      }
      case Value::Sp: {
        const int32_t maximum = player.GetMaxManaEx(&modified);
        FormatPool(&text, player.m_mana, maximum, modified);
        break;
      }
      case Value::Outfit:
        if (IsOneOf(profile, {5, 8})) {
          text.Format("%u", static_cast<uint32_t>(player.GetOutfit()));
        } else {
          text.Format("%s (%u)", player.GetOutfitName(), static_cast<uint32_t>(player.GetOutfit()));
        }
        break;
      case Value::Attribute: {
        // Attributes count from 1 while the raise buttons count from 0, hence the minus one below.
        ++attribute;
        const int32_t total = player.GetAttributeTotal(attribute, &modified, &base, 0);
        // A total of 18 on a base of 15 gives "18", a vertical tab and "(15)". Only the total can
        // take the second font; the base stays in the first.
        AppendNumber(&text, "%u", total, modified != 0);
        AppendNumber(&text, "\v(%u)", base, false);
        // Raising needs two things: a free point to spend and a raise left for this particular
        // attribute. Having one without the other hides the button.
        m_attributePlus[attribute - 1].SetVisible(player.m_freeAttributePoints != 0 &&
                                                  player.m_attributeRaises[attribute] != 0);
        break;
      }
      case Value::FreeAttributePoints:
        AppendNumber(&text, "%u", player.m_freeAttributePoints, false);
        break;
      case Value::MagicResistance:
        AppendModified(&text, "%d%%", player.GetMagicResistance(&modified, &base), &modified);
        break;
      case Value::PoisonResistance:
        AppendModified(&text, "%d%%", player.GetPoisonResistance(&modified, &base), &modified);
        break;
      case Value::ParalysisResistance:
        AppendModified(&text, "%d%%", player.GetParalysisResistance(&modified, &base), &modified);
        break;
      case Value::DiseaseResistance:
        AppendModified(&text, "%d%%", player.GetDiseaseResistance(&modified, &base), &modified);
        break;
      case Value::None:
        break;
    }
    label.SetText(text.GetText());
  }
  Invalidate();
}

// There is no check here that a point or a raise is left; the method relies on RefreshMainValues
// having hidden the button otherwise. A press counts as one point and one raise in the pending
// counters, which is what UndoAttributes gives back.
void CPlayerScreen::RaiseAttribute(int32_t attribute) {
  m_game->m_player.RaiseAttribute(attribute);
  ++m_pendingAttributeTotal;
  ++m_pendingAttributes[attribute];
  RefreshMainValues();
  m_attributeUndo.SetVisible(true);
}

// Reverses the pending raises by writing the player's fields directly. After two raises of
// attribute 1 and one of attribute 3 the total is 3: three points return, attribute 1 drops by 2
// and regains two raises, attribute 3 drops by 1 and regains one. Slot 0 is not used. Clearing the
// counters keeps a second call from giving the points back twice.
void CPlayerScreen::UndoAttributes() {
  CPlayer& player = m_game->m_player;
  player.m_freeAttributePoints = static_cast<uint16_t>(player.m_freeAttributePoints + m_pendingAttributeTotal);
  for (int32_t i = 1; i < kAttributeSlots; ++i) {
    const uint8_t n = static_cast<uint8_t>(m_pendingAttributes[i]);
    player.m_attributeRaises[i] = static_cast<uint16_t>(player.m_attributeRaises[i] + n);
    player.m_attributes[i] = static_cast<uint16_t>(player.m_attributes[i] - n);
    m_pendingAttributes[i] = 0;
  }
  m_pendingAttributeTotal = 0;
  RefreshMainValues();
  m_attributeUndo.Hide();
}

void CPlayerScreen::BuildSkillsPage() {
  CPlayer& player = m_game->m_player;
  // RaiseSkill shows its refusal in this box, so it is attached before the raise buttons can be
  // pressed.
  m_characterMessageBox.Attach(m_game);
  const char* headings[2] = {"Primary skills:", "Other skills:"};
  const uint16_t headingIds[2] = {kPrimaryHeading, kOtherHeading};
  for (int32_t group = 0; group < 2; ++group) {
    PlaceControl(&m_skillHeadings[group], headingIds[group]);
    m_skillHeadings[group].SetTextAndStyle(headings[group], CTextLabel::kLeft, 1, kWhite, kShadow);
    const bool primary = group == 0;
    // Both groups share the same arrays: positions 0 to 5 are the primary skills, 6 to 19 the
    // others. The position also indexes m_skillOrder, which gives the skill number.
    const int32_t first = primary ? 0 : kPrimarySkills;
    const int32_t count = primary ? kPrimarySkills : kOtherSkills;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t k = first + i;
      // For i = 2 a primary skill gets name 416, value 417 and button 456; another skill gets 428,
      // 429 and 462.
      const uint16_t name = static_cast<uint16_t>((primary ? kFirstPrimaryName : kFirstOtherName) + 2 * i);
      const uint16_t plus = static_cast<uint16_t>((primary ? kFirstPrimaryPlus : kFirstOtherPlus) + i);
      // The skill table has one name, which every profile shows.
      const char* skillName = m_game->m_skillTable.GetName(player.m_skillOrder[k]);
      CStr text;
      text.Format("%s:", skillName ? skillName : "");
      PlaceControl(&m_skillNames[k], name);
      m_skillNames[k].SetTextAndStyle(text.GetText(), CTextLabel::kLeft, 1, primary ? kPointsInk : kOtherSkillInk,
                                      kShadow);
      PlaceControl(&m_skillValues[k], static_cast<uint16_t>(name + 1));
      m_skillValues[k].SetTextAndStyle("", CTextLabel::kLeft, 1, kValueInk, kShadow);
      PlaceControl(&m_skillPlus[k], plus);
      m_skillPlus[k].SetPictures(m_game->GetInterfaceSet(CInterfaceRole::PlusSet), plus, 0);
    }
  }
  PlaceControl(&m_skillPointsCaption, kSkillPointsCaption);
  m_skillPointsCaption.SetTextAndStyle(IsCompactProfile(m_game) ? kShortPointsCaption : "Available points:",
                                       CTextLabel::kCentre, 1, kPointsInk, kShadow);
  PlaceControl(&m_skillPointsValue, kSkillPointsValue);
  m_skillPointsValue.SetTextAndStyle("", CTextLabel::kCentre, 1, kValueInk, kShadow);
  PlaceControl(&m_skillUndo, kSkillUndo);
  m_skillUndo.Setup("Undo", kSkillUndo, 1, kPointsInk, kUndoChecked, kShadow, 0);
  m_skillUndo.SetVisible(m_pendingSkillTotal > 0);
  RefreshSkillValues();
}

// Renews all twenty values and decides for each skill whether its raise button is shown and with
// which picture. It runs after every raise and undo because one spent point can change what is
// affordable in every row.
void CPlayerScreen::RefreshSkillValues() {
  CPlayer& player = m_game->m_player;
  // The magic the race cannot have reads 0 among the other skills.
  const int32_t excluded = player.IsUndead() ? 8 : 12;
  for (int32_t k = 0; k < kPrimarySkills + kOtherSkills; ++k) {
    const bool primary = k < kPrimarySkills;
    const int32_t skill = player.m_skillOrder[k];
    CStr text;
    // Only the other skills are tested; if the excluded number stands among the primary ones, it
    // shows its real value.
    if (!primary && skill == excluded) {
      AppendNumber(&text, "%d", 0, true);
      m_skillValues[k].SetText(text.GetText());
      m_skillPlus[k].Hide();
      continue;
    }
    int32_t modified = 0;
    int32_t base = 0;
    AppendModified(&text, "%d", player.GetSkillTotalEx(skill, &modified, &base), &modified);
    m_skillValues[k].SetText(text.GetText());
    // A primary skill needs one free point and another skill needs two, so with a single point
    // left only primary skills offer a button. CPlayer::RaiseSkill reports the cost it charges by
    // itself; a change of price has to be made in both places.
    const bool affordable = player.m_freeSkillPoints >= (primary ? 1 : 2);
    // The range test has to stand before the m_skillRaises lookup, since the skill number is used
    // as its index.
    const bool shown = affordable && skill >= 1 && skill < CPlayer::kSkillSlots && player.m_skillRaises[skill] != 0 &&
                       base < kMaxSkillBase;
    m_skillPlus[k].SetVisible(shown);
    if (shown) {
      // A skill held back by its attribute keeps a button, with a different picture. Pressing it
      // makes RaiseSkill explain the limit instead of spending points. The picture is chosen again
      // at each refresh because a raise can bring a skill to that limit.
      const CInterfaceRole look = player.CanTrainSkill(skill) ? CInterfaceRole::PlusSet : CInterfaceRole::CappedSkill;
      m_skillPlus[k].SetPictures(m_game->GetInterfaceSet(look), m_skillPlus[k].m_command, 0);
    }
  }
  CStr points;
  AppendNumber(&points, "%u", player.m_freeSkillPoints, false);
  m_skillPointsValue.SetText(points.GetText());
  Invalidate();
}

void CPlayerScreen::RaiseSkill(bool primary, int32_t index) {
  CPlayer& player = m_game->m_player;
  // The index is the position inside the group, not a skill number: other skill 2 is entry 6 + 2 =
  // 8 of m_skillOrder.
  const int32_t skill = player.m_skillOrder[primary ? index : kPrimarySkills + index];
  if (!player.CanTrainSkill(skill)) {
    const CSkill* row = m_game->m_skillTable.GetEntry(skill);
    const char* skillName = m_game->m_skillTable.GetName(skill);
    const char* attributeName = row ? m_game->m_attributeTable.GetName(row->m_attribute) : nullptr;
    CStr text;
    text.Format(
        "You can't improve this skill.\rThe %s skill's base value cannot be higher than the double of its governing "
        "attribute's base value (%s).",
        skillName ? skillName : "", attributeName ? attributeName : "");
    // The box is closed again by OnCharacterCommand when kOkAnswer arrives.
    m_game->ShowMessage(text.GetText(), CMessageBox::kOk, &m_characterMessageText, &m_characterMessageBox, this);
  } else {
    const int32_t cost = player.RaiseSkill(skill);
    // Points and raises are counted apart because a raise may cost more than one point. Two raises
    // at 2 points each leave 4 pending points but only 2 pending raises.
    m_pendingSkillTotal += cost;
    m_pendingSkillPoints[skill] += cost;
    ++m_pendingSkillRaises[skill];
  }
  RefreshSkillValues();
  m_skillUndo.SetVisible(m_pendingSkillTotal > 0);
}

// Returns the whole pending cost to the free points, then lowers each raised skill by its number
// of raises, not by its cost. With 4 points spent on two raises, 4 points come back and the skill
// drops by 2.
void CPlayerScreen::UndoSkills() {
  CPlayer& player = m_game->m_player;
  player.m_freeSkillPoints = static_cast<uint16_t>(player.m_freeSkillPoints + static_cast<uint8_t>(m_pendingSkillTotal));
  for (int32_t s = 1; s < kSkillSlots; ++s) {
    // The points decide whether a slot is reversed, so raises that cost nothing stay in place,
    // though their counters are cleared too.
    if (m_pendingSkillPoints[s] != 0) {
      const uint8_t n = static_cast<uint8_t>(m_pendingSkillRaises[s]);
      player.m_skillRaises[s] = static_cast<uint16_t>(player.m_skillRaises[s] + n);
      player.m_skills[s] = static_cast<uint16_t>(player.m_skills[s] - n);
    }
    m_pendingSkillPoints[s] = 0;
    m_pendingSkillRaises[s] = 0;
  }
  m_pendingSkillTotal = 0;
  RefreshSkillValues();
  m_skillUndo.Hide();
}

// Tries the message box answer, the sub-page lines, the attribute buttons, the two runs of skill
// buttons and the single buttons in turn. What is left goes to the list sub-pages, whose result is
// passed on.
int32_t CPlayerScreen::OnCharacterCommand(int32_t id) {
  if (id == kOkAnswer) {
    CloseChild();
    Invalidate();
    return 0;
  }
  for (int32_t i = 0; i < kSubPageCount; ++i) {
    if (id == kSubPageLines[i].id) {
      // Stored before Rebuild, which reads it to check the menu line and choose the sub-page. The
      // pending points are left alone here.
      m_characterSubPage = i;
      Rebuild();
      return 0;
    }
  }
  int32_t attribute = 0;
  for (const MainRow& row : kMainRows) {
    if (row.plus == 0) continue;
    // Counts the rows with a raise button to recover the attribute: 377 is on the third such row
    // and gives 3.
    ++attribute;
    if (id == row.plus) {
      RaiseAttribute(attribute);
      return 0;
    }
  }
  // The two runs touch: primary buttons are 454 to 459, the others 460 to 473. Subtracting the
  // start gives the position in the group that RaiseSkill expects.
  if (id >= kFirstPrimaryPlus && id < kFirstPrimaryPlus + kPrimarySkills) {
    RaiseSkill(true, id - kFirstPrimaryPlus);
    return 0;
  }
  if (id >= kFirstOtherPlus && id < kFirstOtherPlus + kOtherSkills) {
    RaiseSkill(false, id - kFirstOtherPlus);
    return 0;
  }
  switch (id) {
    case kRename:
      // The current page must be saved before it is overwritten. While the dialog is open m_page
      // holds the dialog's own page, and ReturnFromCharacterDialog later puts the saved one back.
      // The face button below does the same.
      m_returnPage = m_page;
      m_page = kKeyboardPage;
      OpenChild(&m_keyboardDialog);
      m_keyboardDialog.Open();
      m_keyboardDialog.SetText(m_game->m_player.m_playerName.GetText());
      return 0;
    case kFace:
      m_returnPage = m_page;
      m_page = kFacePage;
      OpenChild(&m_faceDialog);
      m_faceDialog.Open();
      return 0;
    case kAttributeUndo:
      UndoAttributes();
      return 0;
    case kSkillUndo:
      UndoSkills();
      return 0;
    default:
      return OnListSubPageCommand(id);
  }
}

int32_t CPlayerScreen::OnFaceAnswer(int32_t id) {
  // Any other answer leaves the face name as it was.
  if (id == CFaceDialog::kOk) {
    // Nothing chosen empties the face name; the frame then shows the default portrait.
    const char* face = m_faceDialog.GetFaceName();
    m_game->m_player.m_faceName.Assign(face ? face : "");
  }
  return ReturnFromCharacterDialog();
}

int32_t CPlayerScreen::OnKeyboardAnswer(int32_t id) {
  if (id == CKeyboardDialog::kOk) {
    m_game->m_player.m_playerName.Assign(m_keyboardDialog.GetText());
    // Sent after the assignment, so an inspector that reads the player's name finds the new one.
    m_game->m_player.NotifyInspector(&CInspector::UpdateName);
  }
  return ReturnFromCharacterDialog();
}

// Shared end of both dialogs, for accepted and cancelled answers alike. The page is restored
// before Rebuild, which would otherwise build for the dialog's page; the rebuild then shows the
// new name or portrait.
int32_t CPlayerScreen::ReturnFromCharacterDialog() {
  m_page = m_returnPage;
  CloseChild();
  Rebuild();
  return 0;
}
