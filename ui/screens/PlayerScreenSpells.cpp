// The spells page: the spells the player knows by school, and as a seventh school the
// scrolls and wands the player carries and may use.

#include <algorithm>
#include <vector>

#include "core/Str.h"
#include "game/Game.h"
#include "game/WandCharges.h"
#include "ui/dialogs/ListPanel.h"
#include "ui/screens/PlayerScreen.h"
#include "world/ItemDatabase.h"
#include "world/SpellList.h"

namespace {

constexpr uint32_t kTitleInk = 0x000078;         // RGB 120, 0, 0
constexpr uint32_t kTitleShadow = 0x6F87AB;      // RGB 171, 135, 111
constexpr uint32_t kListInk = 0x6496C8;          // RGB 200, 150, 100
constexpr uint32_t kListSelection = 0x00141E;    // RGB 30, 20, 0
constexpr uint32_t kDescriptionTitle = 0x9BFFFF;  // RGB 255, 255, 155
constexpr uint32_t kDescriptionBody = 0x8CAABE;   // RGB 190, 170, 140
constexpr uint32_t kDescriptionShadow = 0x000A14;  // RGB 20, 10, 0
constexpr int32_t kSpellContext = 5;
// Handled apart from the other schools: its rows come from the pack, and it must not be used to
// index the player's spell lists.
constexpr int32_t kItemSchool = 7;

enum : uint16_t {
  kPanel = 207,
  kTitle = 349,
  kFirstFrame = 350,
  kSecondFrame = 351,
  kDescriptionCaption = 568,
  kFirstSchoolButton = 208,
  kSchoolName = 353,
};
const CListDescriptionPage::Ids kIds = {215, 216, 217, 352, 241, 242};

// Magic item subtypes.
enum : uint8_t { kScroll = 1, kSpellbook = 2, kBlankScroll = 3, kWand = 4, kEmptyWand = 5 };
// The marks go in front of the row text to tell scrolls from wands. The cast is needed because 181
// and 182 do not fit a signed char.
constexpr char kScrollMark = static_cast<char>(181);
constexpr char kWandMark = static_cast<char>(182);

// A missing list and an empty one both count as having no effects.
bool HasOwnEffects(const CItemInstance* item) { return item->m_effects && item->m_effects->GetCount() > 0; }
bool TypeHasEffects(const CItemInstance* item) {
  return item->m_type->m_effects && item->m_type->m_effects->GetCount() > 0;
}

// The null checks come first, so the callers below may read item->m_type once this has returned
// true.
bool IsMagic(const CItemInstance* item) { return item && item->m_type && item->m_type->m_category == kItemMagic; }

// Besides ordinary scrolls this accepts a blank one that carries effects of its own; a plain blank
// is refused before the player is asked.
bool IsUsableScroll(CPlayer& player, const CItemInstance* item) {
  if (!IsMagic(item)) return false;
  const uint8_t subtype = item->m_type->m_subtype;
  return (subtype == kScroll || (subtype == kBlankScroll && HasOwnEffects(item))) && player.CanUseItem(item);
}

// Works by exclusion: a magic item that is no scroll, spellbook or blank scroll passes as a wand,
// so a new subtype would be listed here unless it is added to the tests. An empty wand needs
// effects of its own.
bool IsUsableWand(CPlayer& player, const CItemInstance* item) {
  if (!IsMagic(item)) return false;
  const uint8_t subtype = item->m_type->m_subtype;
  if (subtype == kScroll || subtype == kSpellbook || subtype == kBlankScroll) return false;
  if (subtype == kEmptyWand && !HasOwnEffects(item)) return false;
  return player.CanUseChargedItem(item);
}

// The effects a magic item shows: an enchanted blank's own, else a scroll's or wand's
// type's; null when it has none.
const CEffectList* ShownEffects(const CItemInstance* item) {
  // Expects an item with a type. A list is returned only if it holds at least one effect, which
  // DescribeSpell relies on when it takes the first.
  const uint8_t subtype = item->m_type->m_subtype;
  if ((subtype == kBlankScroll || subtype == kEmptyWand) && HasOwnEffects(item)) return item->m_effects;
  if ((subtype == kScroll || subtype == kWand) && TypeHasEffects(item)) return item->m_type->m_effects;
  return nullptr;
}

// "\r- " and the text of each of the spell's effects that has one at the skill value,
// digits in the number font.
void AppendSpellEffectLines(CGame* game, const CSpell& spell, int32_t skill, CStr* body) {
  CStr line;
  for (int32_t i = 0; i < spell.m_effects.GetEffectCount(); ++i) {
    spell.m_effects.GetEffect(i)->Describe(game, kSpellContext, skill, &line, false, false);
    if (line.IsEmpty()) continue;
    // Encodes each line before it joins the body, so digits already in the body, such as those of
    // the spell's description, stay untouched.
    EncodeDigitGlyphs(line.GetBuffer());
    body->Append("\r- ");
    body->Append(line.GetText());
  }
}

// One group of equal scrolls: the first instance, its pack index and the count.
struct ScrollGroup {
  // Borrowed from the pack, so a group is good only while the pack is unchanged; FillSpells drops
  // the groups when it returns.
  const CItemInstance* first;
  int32_t index;
  uint32_t count;
};

// Stores the pack index as the row's key, from which DescribeSpell finds the item again. Three
// equal scrolls first met at index 4 give the mark, the name and " (3)", keyed by 4.
void AddRow(CListDescriptionPage* page, char mark, const CItemInstance* item, int32_t index, CStr* suffix) {
  CStr name;
  item->m_type->GetDisplayName(item, &name, 1);
  CStr text;
  text.AppendChar(mark);
  text.Append(name.GetText());
  text.Append(suffix->GetText());
  CStr key;
  key.FormatNumber(index);
  page->AddRow(key.GetText(), text.GetText(), 0);
}

}  // namespace

void CPlayerScreen::BuildSpellsPage() {
  // Each build starts again at the first school. Rows, the school's name and the checked button
  // are set later by FillSpells.
  m_spellSchool = kFirstSchool;
  PlaceControl(&m_spellPanel, kPanel);
  m_spellPanel.m_tileMode = 1;
  m_spellPanel.SetTile(m_game->GetInterfacePicture(CInterfaceRole::SpellPanel));
  PlaceControl(&m_spellTitle, kTitle);
  m_spellTitle.SetTextAndStyle("Spells", CTextLabel::kLeft, 2, kTitleInk, kTitleShadow);
  CPicture* const* frameSet = m_game->GetInterfaceSet(CInterfaceRole::DialogFrame);
  PlaceControl(&m_spellFrames[0], kFirstFrame);
  m_spellFrames[0].SetFrame(frameSet, false, 0, CFrameControl::kAllEdges);
  PlaceStyledList(&m_spells, kIds, kListInk, kListSelection);
  PlaceControl(&m_spellDescriptionLabel, kDescriptionCaption);
  m_spellDescriptionLabel.SetTextAndStyle("Description:", CTextLabel::kLeft, 1, kTitleInk, kTitleShadow);
  PlaceControl(&m_spellFrames[1], kSecondFrame);
  m_spellFrames[1].SetFrame(frameSet, false, 0, CFrameControl::kAllEdges);
  PlaceStyledDescription(&m_spells, kDescriptionTitle, kDescriptionBody, kDescriptionShadow);
  for (int32_t i = 0; i < kSchoolCount; ++i) {
    // Each school has its own pair in the run: normal, pressed.
    m_schoolPictures[i][0] = m_game->GetInterfacePicture(CInterfaceRole::SpellSchoolButtons, 2 * i);
    // The pictures run in pairs, so button 2 takes pictures 4 and 5.
    m_schoolPictures[i][1] = m_game->GetInterfacePicture(CInterfaceRole::SpellSchoolButtons, 2 * i + 1);
    m_schoolPictures[i][2] = nullptr;
    const uint16_t id = static_cast<uint16_t>(kFirstSchoolButton + i);
    PlaceControl(&m_schoolButtons[i], id);
    m_schoolButtons[i].SetPictures(m_schoolPictures[i], id, 0);
  }
  PlaceControl(&m_schoolName, kSchoolName);
  m_schoolName.SetTextAndStyle("", CTextLabel::kLeft, 1, kTitleInk, kTitleShadow);
}

// Brings buttons, school name, rows and description into line with m_spellSchool, so it must run
// after each change of school.
void CPlayerScreen::FillSpells() {
  // Buttons count from 0 but schools from kFirstSchool, hence the offset.
  for (int32_t i = 0; i < kSchoolCount; ++i) m_schoolButtons[i].SetChecked(i + kFirstSchool == m_spellSchool);
  m_schoolName.SetText(m_game->m_spellList.GetSchoolName(m_spellSchool));
  Invalidate();
  CPlayer& player = m_game->m_player;
  m_spells.Clear();
  if (m_spellSchool != kItemSchool) {
    const auto& spells = player.m_spells[m_spellSchool];
    for (int32_t i = 0; i < spells.GetCount(); ++i) {
      // Empty slots are skipped. The name serves as both key and text, and DescribeSpell finds the
      // spell by it.
      if (spells.GetAt(i)) m_spells.AddRow(spells.GetAt(i)->GetName(), spells.GetAt(i)->GetName(), 0);
    }
  } else {
    const CInventory& pack = player.m_inventory;
    std::vector<ScrollGroup> groups;
    for (int32_t i = 0; i < pack.GetCount(); ++i) {
      const CItemInstance* item = pack.GetAt(i);
      if (!IsUsableScroll(player, item)) continue;
      // Compares type pointers. Scrolls of one type at pack indices 2, 5 and 9 become one group
      // with index 2 and count 3, and groups keep the order in which they were first met.
      auto group = std::find_if(groups.begin(), groups.end(),
                                [item](const ScrollGroup& g) { return g.first->m_type == item->m_type; });
      if (group == groups.end()) {
        groups.push_back({item, i, 1});
      } else {
        ++group->count;
      }
    }
    for (const ScrollGroup& group : groups) {
      CStr count;
      // A single scroll leaves the suffix empty, so its row shows the bare name.
      if (group.count > 1) count.Format(" (%u)", group.count);
      AddRow(&m_spells, kScrollMark, group.first, group.index, &count);
    }
    // A second pass puts the wands below all scrolls. They are not grouped, because each row shows
    // the charges of its own item.
    for (int32_t i = 0; i < pack.GetCount(); ++i) {
      const CItemInstance* item = pack.GetAt(i);
      if (!IsUsableWand(player, item)) continue;
      CStr charges;
      AppendWandCharges(item, &charges);
      AddRow(&m_spells, kWandMark, item, i, &charges);
    }
  }
  m_spells.FinishFill();
  DescribeSpell();
}

// Reads the key as a spell name or a pack index depending on m_spellSchool, so the rows must
// belong to the current school. Without a selection, or when the key finds nothing, the empty
// description is shown.
void CPlayerScreen::DescribeSpell() {
  const char* key = m_spells.GetSelectedKey();
  if (!key) return m_spells.ShowEmpty();
  CStr body;
  if (m_spellSchool != kItemSchool) {
    const CSpell* spell = m_game->m_spellList.FindSpell(key);
    if (!spell) return m_spells.ShowEmpty();
    // The player's total in the spell's school skill feeds both the effect lines and the cost, so
    // the text shows the spell as this player would cast it.
    const int32_t skill = m_game->m_player.GetSkillTotal(spell->GetSchoolSkill(m_game));
    body.Assign(spell->m_description ? spell->m_description : "");
    AppendSpellEffectLines(m_game, *spell, skill, &body);
    CStr cost;
    cost.Format("\rCosts %u sp", static_cast<uint32_t>(spell->GetCostAt(skill)));
    EncodeDigitGlyphs(cost.GetBuffer());
    body.Append(cost.GetText());
    return m_spells.ShowDescription(spell->GetName(), body.GetText());
  }
  const CItemInstance* item = PackItemOfKey(m_game, key);
  if (!item || !item->m_type) return m_spells.ShowEmpty();
  CStr title;
  item->m_type->GetDisplayName(item, &title, 0);
  if (const CEffectList* effects = ShownEffects(item)) {
    effects->Describe(m_game, item->m_type->GetEffectContext(), item->m_value, &body, false);
    // Must come before the spell's lines are added, since those encode their own digits; this way
    // no text is encoded twice.
    EncodeDigitGlyphs(body.GetBuffer());
    body.Append("\r");
    const CEffect* first = effects->GetEffect(0);
    // What the item casts, at the power it casts it with.
    if (const CSpell* spell = m_game->m_spellList.FindSpell(first->m_targetName)) {
      // The effect's own value stands in for the skill, so the player's skill does not alter these
      // lines.
      AppendSpellEffectLines(m_game, *spell, first->m_valuePerLevel, &body);
    }
  }
  // An item without effects to show still gets its title, over an empty body.
  m_spells.ShowDescription(title.GetText(), body.GetText());
}

int32_t CPlayerScreen::OnSpellsCommand(int32_t id) {
  if (id >= kFirstSchoolButton && id < kFirstSchoolButton + kSchoolCount) {
    // Id 210 is the third button and selects kFirstSchool + 2. The school is set before
    // FillSpells, which reads it.
    m_spellSchool = id - kFirstSchoolButton + kFirstSchool;
    FillSpells();
    return 0;
  }
  if (m_spells.OnCommand(id) == CListDescriptionPage::kDescribe) DescribeSpell();
  return 0;
}
