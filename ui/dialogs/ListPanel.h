#pragma once

#include <cstdint>

class CGame;
class CItemInstance;
class CPushButton;
class CScreen;
class CTextList;

// What the game view's list panels (spell book, potions) share.

// The screen placed in the bottom right corner of the view's scene, gap pixels in.
void PlaceInSceneCorner(CScreen* screen, int32_t gap);
// Page buttons enabled while the list has lines above, respectively below, the page.
void EnablePageButtons(const CTextList& list, CPushButton* up, CPushButton* down);
// A page up or down that selects the new top line.
void PageAndSelectTop(CTextList* list, bool up);
// A fresh press outside the screen's box while it has no child.
bool IsPressOutside(const CScreen& screen, int32_t x, int32_t y, int32_t down, int32_t drag);
// The player's pack item at the decimal index of a line key; null for an empty key.
CItemInstance* PackItemOfKey(CGame* game, const char* key);
