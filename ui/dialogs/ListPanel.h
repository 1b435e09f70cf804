#pragma once

#include <cstdint>

class CGame;
class CItemInstance;
class CPushButton;
class CScreen;
class CTextList;

// What the game view's list panels (spell book, potions) share.

// The list in its ink and shadow, then page up, page down, Ok and close buttons (plus,
// minus, Ok and close pictures) on the layout items and commands first to first + 3.
void PlaceListAndButtons(CScreen* screen, CTextList* list, uint16_t listItem, uint32_t ink, uint32_t shadow,
                         CPushButton* const buttons[4], uint16_t first);
// The screen placed in the bottom right corner of the view's scene, gap pixels in.
void PlaceInSceneCorner(CScreen* screen, int32_t gap);
// Page buttons enabled while the list has lines above, respectively below, the page.
void EnablePageButtons(const CTextList& list, CPushButton* up, CPushButton* down);
// A page up or down that selects the new top line and enables the page buttons again.
void PageAndSelectTop(CTextList* list, bool up, CPushButton* upButton, CPushButton* downButton);
// A fresh press outside the screen's box while it has no child.
bool IsPressOutside(const CScreen& screen, int32_t x, int32_t y, int32_t down, int32_t drag);
// The player's pack item at the decimal index of a line key; null for an empty key.
CItemInstance* PackItemOfKey(CGame* game, const char* key);
