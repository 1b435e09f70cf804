// The character page's abilities, diseases and active-effects sub-pages.

#include "core/Str.h"
#include "game/Game.h"
#include "ui/screens/PlayerScreen.h"
#include "world/AbilityList.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"

namespace {

// Colours are packed with red in the low byte, then green, then blue, so 0xB4BEC8 reads as red C8
// (200), green BE (190) and blue B4 (180).
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kHeadingInk = 0xC8C8C8;    // RGB 200, 200, 200
constexpr uint32_t kHeadingShadow = 0x161616;  // RGB 22, 22, 22
constexpr uint32_t kWarmInk = 0xB4BEC8;       // RGB 200, 190, 180
constexpr uint32_t kGreyInk = 0xC8C8C8;       // RGB 200, 200, 200
constexpr uint32_t kSelection = 0x000F14;     // RGB 20, 15, 0
constexpr uint32_t kLineInk = 0xFFFFFF;
constexpr uint32_t kLineChecked = 0x96FFFF;  // RGB 255, 255, 150
constexpr uint32_t kLineShadow = 0x585858;   // RGB 88, 88, 88
constexpr int32_t kMargin = 2;

// These values double as indexes: kFilterLines and m_effectsFilterLines are both ordered by them,
// so renumbering one means reordering the tables too.
enum : int32_t { kDynamicFilter = 0, kConstantFilter = 1, kAllFilter = 2 };

// The look and the ids of one list sub-page.
struct ListSubPage {
  uint16_t heading;
  const char* caption;
  uint16_t frames[2];
  // Positional, like the rest of the row: the six numbers in the tables below fill the Ids fields
  // in their declared order.
  CListDescriptionPage::Ids ids;
  uint32_t listInk;
  uint32_t bodyInk;
};
const ListSubPage kAbilitiesLook = {523, "Abilities:", {521, 528}, {522, 524, 525, 520, 526, 527}, kWarmInk, kWarmInk};
const ListSubPage kDiseasesLook = {513, "Diseases:", {511, 514}, {512, 516, 517, 515, 518, 519}, kWarmInk, kGreyInk};
const ListSubPage kEffectsLook = {502, "Active effects:", {500, 498}, {501, 503, 504, 499, 505, 506}, kGreyInk,
                                  kGreyInk};

// The filter lines by filter, with their long captions (profiles 0, 1 and 4) and short
// ones.
struct FilterLine {
  uint16_t id;
  const char* caption;
  const char* shortCaption;
};
// The ids do not follow the filter order (entry 0 has 508, entry 1 has 507), so a command id must
// be turned into a filter by searching this table, not by subtracting a base.
const FilterLine kFilterLines[3] = {
    {508, "Dynamic only", "Dynamic"},
    {507, "Constant only", "Constant"},
    {509, "All effects", "All"},
};
constexpr uint16_t kShowLabel = 510;
const int32_t kLongCaptionProfiles[] = {0, 1, 4};

// Which filters show an effect of a source kind (1 item, 2 potion, 3 spell, 4 disease,
// 5 ability, 6 other): dynamic effects run out, constant ones last with their source.
struct SourceRow {
  bool dynamic;
  // The source in parentheses; null for none.
  const char* format;
};
// Indexed by source kind. Entry 0 is a filler, because both readers of the table reject kinds
// below 1. A non-null format takes exactly one string, the source's name.
const SourceRow kSources[] = {
    {false, nullptr},      {false, "(%s)"},          {true, "(%s potion)"}, {true, "(%s spell)"},
    {false, "(%s disease)"}, {false, "(%s ability)"}, {true, nullptr},
};
constexpr int32_t kSourceKinds = sizeof kSources / sizeof kSources[0];

// Kinds outside the table pass under the All filter alone. For the others the row's flag is
// compared with the filter: a potion (kind 2, dynamic) passes filter 0 because true == true, and
// fails filter 1 because true == false.
bool PassesFilter(int32_t sourceKind, int32_t filter) {
  if (filter == kAllFilter) return true;
  if (sourceKind < 1 || sourceKind >= kSourceKinds) return false;
  return kSources[sourceKind].dynamic == (filter == kDynamicFilter);
}

// Turns a null text into an empty one, so the result can be passed to a %s or to a row caption.
const char* Text(const char* text) { return text ? text : ""; }

// What a value text shows of the stored value: as stored, with the percent offset
// removed, or its size.
enum class Shown : uint8_t { Stored, Percent, Size };
// What follows the value: nothing, or the name of the effect's skill, attribute,
// disease or spell.
enum class Named : uint8_t { None, Skill, Attribute, Disease, Spell };

// The format must agree with the other two fields: it gets the value first, and a string after it
// exactly when named is not None. Changing one field of a row without the others gives the format
// the wrong arguments.
struct ValueText {
  const char* format;
  Shown shown;
  Named named;
};

// By effect list 1 to 24 (entry 0 holds none).
const ValueText kValueTexts[CPlayer::kEffectListCount] = {
    {"", Shown::Stored, Named::None},
    {"%+d %s", Shown::Stored, Named::Skill},         // Fortify skill
    {"%+d %s", Shown::Stored, Named::Attribute},     // Fortify attribute
    {"%+d", Shown::Stored, Named::None},             // Fortify hp
    {"%+d", Shown::Stored, Named::None},             // Fortify unholy
    {"%+d", Shown::Stored, Named::None},             // Fortify mana
    {"%+d", Shown::Stored, Named::None},             // Fortify ac
    {"%+d%%", Shown::Percent, Named::None},          // Resist poison
    {"%+d%%", Shown::Percent, Named::None},          // Resist paralysis
    {"%+d%% %s", Shown::Percent, Named::Disease},    // Resist disease
    {"%+d", Shown::Stored, Named::None},             // Feather
    {"%+d%%", Shown::Percent, Named::None},          // Resist magic
    {"%+d%%", Shown::Percent, Named::None},          // Resist diseases
    {"%+d%% %s", Shown::Percent, Named::Spell},      // Resist spell
    {"%+d%% %s", Shown::Percent, Named::Spell},      // Fortify spell
    {"%+d%%", Shown::Percent, Named::None},          // Fortify magic
    {"%+d%%", Shown::Percent, Named::None},          // Fortify melee
    {"Immunity", Shown::Stored, Named::None},        // Magic immunity
    {"Detect secrets", Shown::Stored, Named::None},  // Detect secrets
    // A sobering drink leaves the sum below 0, which must not print as 4294967...
    {"%d%%", Shown::Percent, Named::None},         // Alcoholic
    {"%+d", Shown::Stored, Named::None},           // Fortify outfit
    {"Paralysis", Shown::Stored, Named::None},     // Paralysis
    {"Curse", Shown::Stored, Named::None},         // Curse
    {"-%u hp/turn", Shown::Size, Named::None},     // Poison
    {"-%u hp/turn", Shown::Size, Named::None},     // Damage
};

// The stand-in when the named target does not exist, by Named.
const char* const kUnknownTargets[] = {"", "unknown skill", "unknown attribute", "unknown disease", "unknown spell"};

// The value with the stored percent offset removed.
int32_t WithoutOffset(int32_t v) {
  // Values from -100 to 100 are returned unchanged; beyond that 100 is taken off towards zero, so
  // 125 gives 25, -130 gives -30 and 100 stays 100.
  if (v < -100) return v + 100;
  if (v > 100) return v - 100;
  return v;
}

const char* TargetName(CGame* game, const CPlayerEffect& effect, Named named) {
  switch (named) {
    // The skill number is checked against 1 to kSkillCount before the table is asked for a name.
    case Named::Skill:
      return effect.m_parameter >= 1 && effect.m_parameter <= CSkillTable::kSkillCount
                 ? game->m_skillTable.GetName(effect.m_parameter)
                 : nullptr;
    case Named::Attribute:
      return game->m_attributeTable.GetName(effect.m_parameter);
    // Diseases and spells are found by the name stored in the effect, while skills and attributes
    // go by its numeric parameter.
    case Named::Disease: {
      const auto* disease = static_cast<const CDisease*>(game->m_diseaseList.FindByName(effect.m_name));
      return disease ? Text(disease->m_displayName) : nullptr;
    }
    case Named::Spell: {
      const CSpell* spell = game->m_spellList.FindSpell(effect.m_name);
      return spell ? Text(spell->m_displayName) : nullptr;
    }
    case Named::None:
      break;
  }
  return nullptr;
}

// Indexes kValueTexts without a check, so list must be a valid effect list. Resist poison (list 7)
// with a stored 125 first becomes 25 and then prints as "+25%".
void AppendValueText(CGame* game, int32_t list, const CPlayerEffect& effect, CStr* text) {
  const ValueText& row = kValueTexts[list];
  int32_t value = effect.m_value;
  if (row.shown == Shown::Percent) value = WithoutOffset(value);
  // The Size formats carry their own minus sign and print with %u, so the sign has to go first: a
  // stored -5 shows as "-5 hp/turn", as does a stored 5.
  if (row.shown == Shown::Size && value < 0) value = -value;
  if (row.named == Named::None) {
    // Rows such as "Paralysis" have no placeholder; the value is passed all the same, and
    // printf-style formatting ignores a surplus argument.
    text->AppendFormat(row.format, value);
    return;
  }
  const char* name = TargetName(game, effect, row.named);
  // The Named value is also the index into kUnknownTargets, so the two must keep the same order.
  text->AppendFormat(row.format, value, name ? name : kUnknownTargets[static_cast<int32_t>(row.named)]);
}

// The name the source shows: an item type's title, else the record's name.
const char* SourceName(const CPlayerEffect& effect) {
  if (!effect.m_source) return "";
  // The source is an untyped pointer here, and the kind alone decides which type it is cast to. A
  // kind that does not match the real object would read the wrong fields.
  switch (effect.m_sourceKind) {
    case CPlayerEffect::kSourceEquipment:
    case CPlayerEffect::kSourceItem:
      return Text(static_cast<const CItemType*>(effect.m_source)->m_displayName);
    case CPlayerEffect::kSourceSpell:
      return Text(static_cast<const CSpell*>(effect.m_source)->GetName());
    case CPlayerEffect::kSourceDisease:
      return Text(static_cast<const CDisease*>(effect.m_source)->GetName());
    case CPlayerEffect::kSourceAbility:
      return Text(static_cast<const CAbility*>(effect.m_source)->GetName());
    // Kinds without a named record behind them give an empty name.
    default:
      return "";
  }
}

// One line of the effects description: the value, the rounds left of a dynamic effect,
// then the source.
void AppendEffectLine(CGame* game, int32_t list, const CPlayerEffect& effect, CStr* body) {
  AppendValueText(game, list, effect, body);
  const int32_t kind = effect.m_sourceKind;
  const bool known = kind >= 1 && kind < kSourceKinds;
  // Rounds are shown for dynamic kinds with time left. A potion giving 5 hp for 3 rounds reads
  // "+5, 3 rounds, (... potion)", and with 1 round left it says "1 round".
  if (known && kSources[kind].dynamic && effect.m_duration > 0) {
    body->AppendFormat(", %u round%s", static_cast<uint32_t>(effect.m_duration), effect.m_duration == 1 ? "" : "s");
  }
  body->Append(", ");
  // The known test must come before the table access, since a kind outside the table has no row to
  // read.
  if (known && kSources[kind].format) body->AppendFormat(kSources[kind].format, SourceName(effect));
  body->Append("\r");
}

// Turns the selected row's key, the decimal list number written by FillEffects, back into that
// number. The result 0 stands for no usable selection: a null or empty key, a key without leading
// digits, or a number out of range.
int32_t SelectedEffectList(const CListDescriptionPage& page) {
  const char* key = page.GetSelectedKey();
  if (!key || !*key) return 0;
  int32_t list = 0;
  // Reading stops at the first non-digit and also once the number reaches the list count, so a
  // long key cannot overflow. With 25 lists "17" gives 1, then 17; "250" stops at 25, which the
  // next line turns into 0.
  for (const char* p = key; *p >= '0' && *p <= '9' && list < CPlayer::kEffectListCount; ++p) list = 10 * list + (*p - '0');
  return list >= 1 && list < CPlayer::kEffectListCount ? list : 0;
}

// Shared by the ability and disease lists. The record's name serves as both key and caption, and
// the key is what the Describe methods later look up.
template <class List>
void AddNamedRows(const List& records, CListDescriptionPage* page) {
  // Rows are added between Clear and FinishFill, so a refill replaces the old rows instead of
  // adding to them.
  page->Clear();
  for (int32_t i = 0; i < records.GetCount(); ++i) {
    const CNamedObject* record = records.GetAt(i);
    if (record) page->AddRow(record->GetName(), record->GetName(), 0);
  }
  page->FinishFill();
}

// The heading, the two frames, the list and the description of a list sub-page.
void BuildListSubPage(CPlayerScreen* screen, const ListSubPage& look, CTextLabel* heading, CFrameControl* frames,
                      CListDescriptionPage* page) {
  CGame* game = screen->m_game;
  // The heading's id comes from the look table, as do the ids of the frames and the list, which
  // lets one routine build three sub-pages that differ in ids, caption and inks.
  screen->PlaceControl(heading, look.heading);
  heading->SetTextAndStyle(look.caption, CTextLabel::kLeft, 1, kHeadingInk, kHeadingShadow);
  for (int32_t i = 0; i < 2; ++i) {
    screen->PlaceControl(&frames[i], look.frames[i]);
    frames[i].SetFrame(game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0, CFrameControl::kAllEdges);
  }
  // The list goes first because PlaceStyledList calls Setup with the page's ids, and the
  // description is then placed on the same page object.
  screen->PlaceStyledList(page, look.ids, look.listInk, kSelection);
  // The colour that marks the selected row in the list is passed here as the shadow colour of the
  // description.
  screen->PlaceStyledDescription(page, kWhite, look.bodyInk, kSelection);
}

}  // namespace

// Sets the page up with its ids and scroll pictures, places its list on this screen and then
// styles the list. Call it before PlaceStyledDescription for the same page, as Setup is done here
// and not there.
void CPlayerScreen::PlaceStyledList(CListDescriptionPage* page, const CListDescriptionPage::Ids& ids, uint32_t ink,
                                    uint32_t selection) {
  page->Setup(ids, m_game->GetInterfaceSet(CInterfaceRole::ScrollUpSet),
              m_game->GetInterfaceSet(CInterfaceRole::ScrollDownSet));
  page->PlaceList(this);
  page->m_list.SetStyle(1, ink, selection, nullptr);
}

void CPlayerScreen::PlaceStyledDescription(CListDescriptionPage* page, uint32_t titleInk, uint32_t bodyInk,
                                           uint32_t shadow) {
  page->PlaceDescription(this);
  // Title font 2 and body font 1, with the same small margin on both axes.
  page->m_description.Setup(2, titleInk, 1, bodyInk, shadow, true, kMargin, kMargin, kWhite, kWhite);
  page->m_description.m_twoLineTitle = 0;
}

void CPlayerScreen::BuildAbilitiesPage() {
  BuildListSubPage(this, kAbilitiesLook, &m_abilitiesHeading, m_abilitiesFrames, &m_abilities);
}

void CPlayerScreen::BuildDiseasesPage() {
  BuildListSubPage(this, kDiseasesLook, &m_diseasesHeading, m_diseasesFrames, &m_diseases);
}

// Builds the common list parts and then adds the "Show:" label and the three filter lines, which
// the other two sub-pages do not have.
void CPlayerScreen::BuildEffectsPage() {
  BuildListSubPage(this, kEffectsLook, &m_effectsHeading, m_effectsFrames, &m_effects);
  PlaceControl(&m_effectsShowLabel, kShowLabel);
  m_effectsShowLabel.SetTextAndStyle("Show:", CTextLabel::kLeft, 1, kHeadingInk, kHeadingShadow);
  bool longCaptions = false;
  // The flag stays true once a profile has matched, so profile 4 gets "Dynamic only" while profile
  // 2 gets "Dynamic".
  for (int32_t profile : kLongCaptionProfiles) longCaptions = longCaptions || profile == m_game->m_deviceProfile;
  for (int32_t i = 0; i < 3; ++i) {
    const FilterLine& line = kFilterLines[i];
    PlaceControl(&m_effectsFilterLines[i], line.id);
    // The layout id is handed over as the line's command id as well, and OnListSubPageCommand
    // recognises the filter lines by it.
    m_effectsFilterLines[i].Setup(longCaptions ? line.caption : line.shortCaption, line.id, 1, kLineInk, kLineChecked,
                                  kLineShadow, 0);
    // The mark follows the stored filter, so building the page again keeps the player's choice
    // visible.
    m_effectsFilterLines[i].SetChecked(i == m_effectsFilter);
  }
}

// The rows come from the player's own abilities, but the text shown for a row is looked up by name
// in the game's full ability list.
void CPlayerScreen::FillAbilities() {
  AddNamedRows(m_game->m_player.m_abilities, &m_abilities);
  DescribeAbility();
}

void CPlayerScreen::FillDiseases() {
  AddNamedRows(m_game->m_player.m_diseases, &m_diseases);
  DescribeDisease();
}

// Adds one row for each effect list that holds at least one effect passing the filter. Rows
// therefore do not sit at their list numbers: if lists 3 and 7 are the ones with matches, they
// become the first two rows, with the keys "3" and "7".
void CPlayerScreen::FillEffects() {
  const CPlayer& player = m_game->m_player;
  m_effects.Clear();
  for (int32_t list = 1; list < CPlayer::kEffectListCount; ++list) {
    const auto& effects = player.m_effects[list];
    bool shown = false;
    // The loop ends at the first match, because one visible effect is enough to show the list.
    for (int32_t i = 0; i < effects.GetCount() && !shown; ++i) shown = PassesFilter(effects.GetAt(i)->m_sourceKind, m_effectsFilter);
    if (!shown) continue;
    CStr key;
    key.FormatNumber(list);
    m_effects.AddRow(key.GetText(), Text(player.m_effectListNames[list]), 0);
  }
  m_effects.FinishFill();
  // The description is redone after the fill, since the row it belonged to may be gone under the
  // new filter.
  DescribeEffect();
}

void CPlayerScreen::DescribeAbility() {
  const auto* ability = static_cast<const CAbility*>(m_game->m_abilityList.FindByName(m_abilities.GetSelectedKey()));
  // ShowEmpty replaces the old text when nothing is selected or the name is unknown, so a stale
  // description does not stay on screen.
  if (!ability) return m_abilities.ShowEmpty();
  CStr body;
  ability->Describe(m_game, &body);
  // Compact profiles get an empty title and show the body alone.
  m_abilities.ShowDescription(IsCompactProfile(m_game) ? "" : ability->GetName(), body.GetText());
}

// Works as DescribeAbility does, with the game's disease list and the disease page.
void CPlayerScreen::DescribeDisease() {
  const auto* disease = static_cast<const CDisease*>(m_game->m_diseaseList.FindByName(m_diseases.GetSelectedKey()));
  if (!disease) return m_diseases.ShowEmpty();
  CStr body;
  disease->Describe(m_game, &body);
  m_diseases.ShowDescription(IsCompactProfile(m_game) ? "" : disease->GetName(), body.GetText());
}

// Joins the lines of all effects in the selected list that pass the filter. The filter has to be
// applied here again, because a list is shown as soon as one of its effects passes, and the others
// may not.
void CPlayerScreen::DescribeEffect() {
  const int32_t list = SelectedEffectList(m_effects);
  if (list == 0) return m_effects.ShowEmpty();
  const CPlayer& player = m_game->m_player;
  CStr body;
  const auto& effects = player.m_effects[list];
  for (int32_t i = 0; i < effects.GetCount(); ++i) {
    const CPlayerEffect* effect = effects.GetAt(i);
    if (PassesFilter(effect->m_sourceKind, m_effectsFilter)) AppendEffectLine(m_game, list, *effect, &body);
  }
  // Works directly on the body's buffer, so it has to run after the last line is added and before
  // the text is handed to the page.
  EncodeDigitGlyphs(body.GetBuffer());
  m_effects.ShowDescription(IsCompactProfile(m_game) ? "" : Text(player.m_effectListNames[list]), body.GetText());
}

// The filter is stored before FillEffects runs, because both the fill and the description read
// m_effectsFilter and not the argument.
void CPlayerScreen::SetEffectsFilter(int32_t filter) {
  m_effectsFilter = filter;
  for (int32_t i = 0; i < 3; ++i) m_effectsFilterLines[i].SetChecked(i == filter);
  FillEffects();
}

// Tries the filter lines first and then offers the id to the current sub-page's list. The result
// is 0 whether or not something handled the command.
int32_t CPlayerScreen::OnListSubPageCommand(int32_t id) {
  for (int32_t i = 0; i < 3; ++i) {
    if (id == kFilterLines[i].id) {
      SetEffectsFilter(i);
      return 0;
    }
  }
  struct Route {
    int32_t subPage;
    CListDescriptionPage* page;
    void (CPlayerScreen::*describe)();
  };
  // Ties each sub-page to its list and to the method that describes its selection; a new list
  // sub-page needs a row here to react to commands.
  const Route routes[] = {
      {kAbilitiesSubPage, &m_abilities, &CPlayerScreen::DescribeAbility},
      {kDiseasesSubPage, &m_diseases, &CPlayerScreen::DescribeDisease},
      {kEffectsSubPage, &m_effects, &CPlayerScreen::DescribeEffect},
  };
  for (const Route& route : routes) {
    if (route.subPage != m_characterSubPage) continue;
    // The list handles its own commands, and the description is rebuilt when it answers kDescribe.
    if (route.page->OnCommand(id) == CListDescriptionPage::kDescribe) (this->*route.describe)();
  }
  return 0;
}
