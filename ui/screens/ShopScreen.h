#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/FullScreen.h"
#include "ui/ItemGrid.h"
#include "ui/Portraits.h"
#include "ui/TextControls.h"

class CInventory;
class CItemInstance;
class CMap;
class CNpc;
class CPlacedObject;

// Screen code 5: buying from and selling to a shopkeeper. One item grid lists either the
// shop's goods at the prices he asks or the player's items he would buy at the prices
// he pays; the description box beside it shows the selected item, a timed message or
// the sale question. Leaving returns to the screen that opened the shop.
class CShopScreen : public CFullScreen {
 public:
  static constexpr int32_t kCode = 5;
  enum : int32_t {
    kGrid = 274,
    kDescription = 322,
    kDescriptionUp = 331,
    kDescriptionDown = 332,
    kGridPrevious = 320,
    kGridNext = 319,
    kLeave = 531,
    kBuy = 529,
    kSell = 530,
    kYes = 532,
    kNo = 533,
  };
  static constexpr int32_t kLayout = 42;
  static constexpr int32_t kMercantileSkill = 15;
  static constexpr uint32_t kMessageMs = 3000;
  static constexpr uint32_t kSwitchMessageMs = 2000;

  CShopScreen();

  // The values as the conversation and the inn hand them on: 0, the shopkeeper (CNpc),
  // the shopkeeper's placed object by its id on the map (a pointer does not fit the
  // integer value), and the map (CMap) that holds the shop's container.
  int32_t Open(int32_t zero, void* shopkeeper, int32_t shopkeeperObjectId, void* map) override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnTick(int32_t arg) override;

  // The grid's cells by device profile.
  struct GridGeometry {
    int32_t cellW;
    int32_t cellH;
    int32_t columns;
    int32_t rows;
  };
  static GridGeometry GridGeometryFor(int32_t profile);

  void Refill();
  void Describe();
  void UpdateGoldLine();
  // The text in the description box until the time has passed; then the selection is
  // described again.
  void ShowTimedMessage(const char* text, uint32_t ms);

  bool m_showingGoods;
  CNpc* m_shopkeeper;
  CPlacedObject* m_shopkeeperObject;
  CMap* m_map;
  CInventory* m_shopInventory;
  bool m_awaitingAnswer;
  bool m_messagePending;
  uint32_t m_messageStart;
  uint32_t m_messageMs;

  CFrameControl m_outerFrame;
  CFrameControl m_innerFrames[3];
  CFrameControl m_portraitFrame;
  CPortraitControl m_portrait;
  CTextLabel m_name;
  CItemGrid m_grid;
  CDescriptionBox m_description;
  CPushButton m_descriptionUp;
  CPushButton m_descriptionDown;
  CPushButton m_gridPrevious;
  CPushButton m_gridNext;
  CPushButton m_leave;
  CPushButton m_buy;
  CPushButton m_sell;
  CTextButton m_yes;
  CTextButton m_no;
  CFrameControl m_goldFrame;
  CTextLabel m_gold;

 private:
  void BuildControls();
  void PlaceQuestionButton(CTextButton* button, const char* caption, int32_t command);
  void UpdateGridPageButtons();
  void UpdateDescriptionPageButtons();
  void HideQuestion();
  void Buy();
  void Sell(bool confirmed);
  // The selected entry after its instance left the source: one fewer in the stack,
  // pointing at the mate found before, or gone when none was left.
  void TakeFromSelection(CItemInstance* mate);
  // The trade's message, the gold line, the page buttons and the inspector.
  void AfterTrade(const char* verb, const CItemType* type, uint32_t gold);
};
