#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/DialogWorld.h"
#include "support/InventoryKit.h"
#include "support/RecordingServices.h"
#include "support/ScreenHost.h"

class CPlayerScreen;
class CControl;
class CDescriptionBox;

// The text as the screen shows it: digits and their signs in the number font.
std::string InNumberFont(const std::string& text);

// The player screen's layouts on a 480 x 320 screen: the frame items on every page
// layout (33-37, 39-41), and the items page's on layout 33. Pages add their items
// through AddPageItems before the host is made.
std::vector<CHostLayout> PlayerScreenLayouts();
void AddPageItems(std::vector<CHostLayout>* layouts, uint16_t layoutId, const std::vector<CHostLayoutItem>& items);

// The player screen that CGame::Init made, on a screen host with its layouts, a
// recording game view (fight timer, ambient sounds) and a recording inspector while a
// test asks for one; records for the items through the dialog world, and a container's
// inventory to open the screen on.
class CPlayerScreenKit {
 public:
  explicit CPlayerScreenKit(const std::vector<CHostLayout>& layouts = PlayerScreenLayouts(), int32_t profile = 4);
  ~CPlayerScreenKit();
  CPlayerScreenKit(const CPlayerScreenKit&) = delete;
  CPlayerScreenKit& operator=(const CPlayerScreenKit&) = delete;

  CPlayerScreen& Screen() { return *m_screen; }
  CScreenHost& Host() { return m_host; }
  CGame* Game() { return m_host.Game(); }

  // Switches to the screen: first value 0 starts on the other inventory.
  void Open(int32_t whichInventory, CInventory* other);
  void OpenOnPlayer() { Open(1, &container.inventory); }
  // The command as the screen's controls give it.
  int32_t Command(int32_t id);
  // A tap at the middle of the control.
  int32_t TapControl(const CControl& control);

  // A press and release at the middle of the grid's entry (on its page), or in its
  // equip corner.
  int32_t TapEntry(int32_t index);
  int32_t TapEquipCorner(int32_t index);
  // The open inspector records what the screen tells it.
  void OpenInspector();
  void CloseInspector();

  // Items: a new type (its title the display name) and an instance in the player's pack
  // or in the container.
  CItemType* Type(const char* name, uint8_t category, uint8_t subtype, const char* title, uint8_t flags = 0);
  CItemInstance* Carry(CItemType* type, uint16_t value);
  CItemInstance* Stow(CItemType* type, uint16_t value);

  // The description box's title and body texts, the body pages joined, line breaks
  // as spaces.
  std::string DescriptionTitle() const;
  std::string DescriptionBody() const;

  static constexpr int32_t kOpenerCode = 6;
  static constexpr int32_t kSpareValue = 77;

  CScreenHost m_host;
  CRecordingScreen m_opener{&m_host, "opener"};
  CDialogWorld world;
  CFakeGameView view;
  CRecordingInspector inspector;
  CInventoryKit container;

 private:
  CPlayerScreen* m_screen;
  bool m_inspectorOpen = false;
};

// The quests, spells and character pages' items on top of PlayerScreenLayouts: lists
// tall enough for several rows, one caption, value and button row after another.
std::vector<CHostLayout> PlayerScreenPageLayouts();
// The description box of the character sub-page, quests or spells page shown, its body
// pages joined with CR.
std::string PageDescriptionBody(const CDescriptionBox& box);
// Draws the screen, then taps every control it lists but the tab row, the close button
// and the character's rename and face buttons (which leave the page); a message box
// that opens is answered with Ok.
void TapPageControls(CPlayerScreenKit* kit);
