// The quests page: the player's quests with their state, filtered by state.

#include "core/Str.h"
#include "game/Game.h"
#include "ui/screens/PlayerScreen.h"
#include "world/QuestList.h"

namespace {

// Colours are stored with red in the lowest byte: 0x293052 has 0x52 = 82 red, 0x30 = 48 green and
// 0x29 = 41 blue.
constexpr uint32_t kTitleInk = 0x293052;      // RGB 82, 48, 41
constexpr uint32_t kPanelShadow = 0x5A8A87;   // RGB 135, 138, 90
constexpr uint32_t kCaptionInk = 0x151C20;    // RGB 32, 28, 21
constexpr uint32_t kListInk = 0xAAAAB4;       // RGB 180, 170, 170
constexpr uint32_t kListSelection = 0x00141E;  // RGB 30, 20, 0
constexpr uint32_t kDescriptionTitle = 0xE6F0FF;  // RGB 255, 240, 230
constexpr uint32_t kDescriptionBody = 0xAAB4BE;   // RGB 190, 180, 170
constexpr uint32_t kDescriptionShadow = 0x000A14;  // RGB 20, 10, 0
constexpr uint32_t kLineInk = 0x2D2D2D;        // RGB 45, 45, 45
constexpr uint32_t kLineChecked = 0x96F0FF;    // RGB 255, 240, 150
constexpr int32_t kStateColumnWidth = 20;
// Must cover the row values StateOf gives out, 0 to 2, since FillQuests uses them as picture
// indices.
constexpr int32_t kStatePictures = 3;

enum : uint16_t {
  kPanel = 348,
  kTitle = 333,
  kFirstFrame = 334,
  kSecondFrame = 337,
  kDescriptionCaption = 336,
  kShowCaption = 343,
  // The four filter lines take consecutive ids, 344 to 347; an id minus this one is the filter
  // number.
  kFirstFilterLine = 344,
};
const CListDescriptionPage::Ids kIds = {335, 339, 340, 338, 341, 342};

// These values index kFilterCaptions and are the offsets from kFirstFilterLine, so the order of
// all three must stay in step.
enum : int32_t { kAllQuests = 0, kActiveQuests = 1, kSolvedQuests = 2, kFailedQuests = 3 };
const char* const kFilterCaptions[] = {"All", "Active", "Solved", "Failed"};

// A quest's row value, which picks its state picture, and the filter that lists it
// besides "All". Solved wins over failed.
struct QuestState {
  int32_t value;
  int32_t filter;
};
// Tests single bits, so other bits in the status are ignored, and a status with neither bit set
// counts as active.
QuestState StateOf(uint8_t status) {
  if (status & CPlayerQuest::kSolved) return {0, kSolvedQuests};
  if (status & CPlayerQuest::kFailed) return {1, kFailedQuests};
  return {2, kActiveQuests};
}

}  // namespace

// Places and styles the controls but adds no rows; those come from FillQuests.
void CPlayerScreen::BuildQuestsPage() {
  PlaceControl(&m_questPanel, kPanel);
  m_questPanel.m_tileMode = 1;
  m_questPanel.SetTile(m_game->GetInterfacePicture(CInterfaceRole::QuestPanel));
  PlaceControl(&m_questTitle, kTitle);
  m_questTitle.SetTextAndStyle("Quests", CTextLabel::kLeft, 2, kTitleInk, kPanelShadow);
  const uint16_t frames[2] = {kFirstFrame, kSecondFrame};
  for (int32_t i = 0; i < 2; ++i) {
    PlaceControl(&m_questFrames[i], frames[i]);
    m_questFrames[i].SetFrame(m_game->GetInterfaceSet(CInterfaceRole::DialogFrame), false, 0,
                              CFrameControl::kAllEdges);
  }
  PlaceStyledList(&m_quests, kIds, kListInk, kListSelection);
  m_quests.m_list.SetRightPictures(kStateColumnWidth, m_game->GetInterfaceSet(CInterfaceRole::QuestStates),
                                   kStatePictures);
  PlaceControl(&m_questDescriptionLabel, kDescriptionCaption);
  m_questDescriptionLabel.SetTextAndStyle("Description:", CTextLabel::kLeft, 1, kCaptionInk, kPanelShadow);
  PlaceStyledDescription(&m_quests, kDescriptionTitle, kDescriptionBody, kDescriptionShadow);
  PlaceControl(&m_questShowLabel, kShowCaption);
  m_questShowLabel.SetTextAndStyle("Show:", CTextLabel::kLeft, 1, kTitleInk, kPanelShadow);
  for (int32_t i = 0; i < 4; ++i) {
    const uint16_t id = static_cast<uint16_t>(kFirstFilterLine + i);
    PlaceControl(&m_questFilterLines[i], id);
    m_questFilterLines[i].Setup(kFilterCaptions[i], id, 1, kLineInk, kLineChecked, kPanelShadow, 0);
    // The filter is read, not reset, so a rebuilt page shows the choice already held in
    // m_questFilter.
    m_questFilterLines[i].SetChecked(i == m_questFilter);
  }
}

// Rebuilds the whole list from the player's quests, so it can be called again after the filter or
// a quest's status changes.
void CPlayerScreen::FillQuests() {
  const auto& quests = m_game->m_player.m_quests;
  m_quests.Clear();
  for (int32_t i = 0; i < quests.GetCount(); ++i) {
    const CPlayerQuest* entry = quests.GetAt(i);
    const QuestState state = StateOf(entry->m_status);
    // With filter 2 (Solved), a failed quest has state.filter 3 and is skipped; filter 0 lets
    // every quest through.
    if (m_questFilter != kAllQuests && m_questFilter != state.filter) continue;
    const auto* quest = static_cast<const CQuest*>(m_game->m_questList.FindByName(entry->GetName()));
    // A quest of a world that is not loaded keeps its row under its own name.
    const char* text = quest && quest->m_title ? quest->m_title : entry->GetName();
    // The key is the quest's own name, not the shown title, because DescribeQuest looks the quest
    // up again by that key.
    m_quests.AddRow(entry->GetName(), text, state.value);
    CTextList& list = m_quests.m_list;
    // The picture is set on the list item itself, reached as the last one because the row has just
    // been added.
    list.GetItem(list.GetItemCount() - 1)->pictureIndex = static_cast<uint8_t>(state.value);
  }
  m_quests.FinishFill();
  // Comes after FinishFill because the description follows the selected row of the completed list.
  DescribeQuest();
}

// Shows the empty description both when no row is selected and when the key finds no quest, as for
// a row listed only under its entry's name.
void CPlayerScreen::DescribeQuest() {
  const char* key = m_quests.GetSelectedKey();
  const auto* quest = key ? static_cast<const CQuest*>(m_game->m_questList.FindByName(key)) : nullptr;
  if (!quest) return m_quests.ShowEmpty();
  m_quests.ShowDescription(quest->m_title, quest->m_description);
}

int32_t CPlayerScreen::OnQuestsCommand(int32_t id) {
  // Id 346 gives filter 2, Solved. Ids outside 344 to 347 fall through to the list page below.
  if (id >= kFirstFilterLine && id < kFirstFilterLine + 4) {
    m_questFilter = id - kFirstFilterLine;
    // Updating all four lines clears the old mark and leaves exactly one checked.
    for (int32_t i = 0; i < 4; ++i) m_questFilterLines[i].SetChecked(i == m_questFilter);
    FillQuests();
    return 0;
  }
  if (m_quests.OnCommand(id) == CListDescriptionPage::kDescribe) DescribeQuest();
  return 0;
}
