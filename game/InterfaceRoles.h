#pragma once

#include <cstdint>

// What the screens and controls use the game context's interface pictures for. Code
// names a role; which picture slots serve it is the game context's table.
enum class CInterfaceRole : uint8_t {
  DefaultPlaceholder,  // drawn where a picture button has nothing to show
  DialogBackground,
  ButtonAndArrowPictures,  // nine; the fifth is the message text's background
  DialogFrame,             // the first frame set: nine-part order, no centre
  SecondFrame,             // the second frame set, arranged alike
  ListFrame,               // the text list's frame set, arranged alike
  MessageFrame,            // nine parts, drawn transparently around a message box
  CaptionBarDown,          // the text button's bar while pressed: left, middle, right
  CaptionBarUp,
  OkSet,  // push-button sets: normal, pressed, disabled
  CancelSet,
  PlusSet,  // normal, pressed
  MinusSet,
  MaximumSet,
  MinimumSet,
  // Map, gauge, equipment and item-grid pictures.
  AutomapTable,         // a run: 0 background, floor tiles, icons, side tiles, borders, arrows
  PositionMarker,       // the player's place on the world picture
  MapMark,              // a marked square on the world picture
  EquipmentBackground,  // behind the equipment slots
  SlotOverlays,         // over slots 7, 8 and 9
  ItemMarks,            // equipped, usable, unusable
  EmptySlot,            // an item cell without a picture
  // Frames, panels, portraits, the progress, choice and book dialogs, the settings.
  ProgressArtwork,  // four pictures around the progress dialog's bar
  BookFrame,        // nine parts with the page as centre: a book of kind 2
  OtherBookFrame,   // the same for other books
  LeftArrowSet,  // the left and right arrows, push-button sets: normal, pressed
  RightArrowSet,
  CloseSet,  // normal, pressed, disabled
  ScrollUpSet,  // normal, pressed
  ScrollDownSet,
  PortraitOverlays,  // two pictures laid over a portrait
  // The main menu's four pictures, by its layout items 10, 13, 14 and 11.
  MenuPicture1,
  MenuPicture2,
  MenuPicture3,
  MenuPicture4,
  // The game view's sub-dialogs.
  SpellBookPanel,  // the open book behind the spell book's list
  SpellBookTabs,   // tabs 1 to 7
  PotionPanel,     // behind the potion list
  PickSet,         // the lock picking dialog's attempt button: normal, pressed
  WorldMapSet,     // the map dialog's buttons: normal, pressed
  AutomapSet,
  // The additional-worlds screen's row buttons.
  WorldActiveSet,    // the ticked box: normal, pressed
  WorldInactiveSet,  // the empty box: normal, pressed
  WorldDelete,       // one picture in every look
  // The repair and smith dialogs.
  RepairSet,  // the repair button: normal, pressed, disabled
  // The identity pickers, the on-screen keyboard and the new player screen.
  KeyBarUp,  // the keyboard's key bars: left cap, middle, right cap
  KeyBarDown,
  KeyboardTile,   // tiled behind the keys
  UnknownFace,    // shown for a face that is not offered
  // The shop screen's trade buttons and the selection frame of its goods grid.
  ShopBuySet,  // push-button sets: normal, pressed, disabled
  ShopSellSet,
  ShopLeaveSet,
  ShopSelectionFrame,  // nine-part order; the centre is not drawn
  // The player screen's frame and items page.
  PlayerTabItems,  // the tab and close buttons on profiles other than 3, 5, 7, 8: normal, pressed
  PlayerTabCharacter,
  PlayerTabQuests,
  PlayerTabSpells,
  PlayerStopSounds,
  PlayerClose,
  PlayerTabItemsSmall,  // the same buttons on profiles 3, 5, 7 and 8
  PlayerTabCharacterSmall,
  PlayerTabQuestsSmall,
  PlayerTabSpellsSmall,
  PlayerStopSoundsSmall,
  PlayerCloseSmall,
  UseRead,  // the items page's Use button, one picture: books and spellbooks
  UseLetter,  // letters and maps
  UseMix,     // alchemy apparatus
  UseRepair,  // repair hammers
  // The items page's category buttons 0 to 8: normal, pressed, disabled.
  ItemCategoryAllSet,
  ItemCategoryWeaponsSet,
  ItemCategoryArmourSet,
  ItemCategoryAccessoriesSet,
  ItemCategoryBooksSet,
  ItemCategoryAlchemySet,
  ItemCategoryPotionsSet,
  ItemCategoryMagicSet,
  ItemCategoryOtherSet,
  // The player screen's character, quests and spells pages.
  QuestPanel,          // behind the quests page
  QuestStates,         // the quest list's state column: solved, failed, active
  SpellPanel,          // behind the spells page
  SpellSchoolButtons,  // a run: schools 1 to 7, each normal then pressed
  RenameButtons,       // normal, pressed: on profiles other than 3, 5, 7, 8; on 3 and 7; on 5 and 8
  FaceButtons,         // the face button, arranged alike
  CappedSkill,         // a skill's raise button while the skill is at its cap: normal, pressed
  DefaultPortrait,     // the character page's face when the player's face is not found
};
constexpr int32_t kInterfaceRoleCount = static_cast<int32_t>(CInterfaceRole::DefaultPortrait) + 1;
// A set has at most this many pictures; a longer role is a run of consecutive records
// and is reached piece by piece.
constexpr int32_t kInterfaceSetSize = 9;

// Entries of the automap table.
enum : int32_t {
  kAutomapBackground = 0,
  kAutomapBorderFirst = 47,  // corners top-left, top-right, bottom-right, bottom-left; edges top, right, bottom, left
  kAutomapArrowFirst = 55,   // headings 0, 90, 180, 270
  kAutomapTableSize = 69,
};

// The number of pieces of a role (a frame set's empty centre counts).
int32_t InterfaceRoleSize(CInterfaceRole role);
