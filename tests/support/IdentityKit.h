#pragma once

#include <cstdint>
#include <vector>

#include "support/ScreenHost.h"

class CAbility;
class CGame;

// Layouts for the identity pickers (6, 9, 10, 18), the on-screen keyboard (17) and the
// new player screen (16): every item in a cell of a grid, the frame over the whole,
// the keyboard's entry wide enough for its 50 characters.
std::vector<CHostLayout> IdentityLayouts();

// An ability of that name with n effects of distinct values, added to the game's list.
CAbility* AddIdentityAbility(CGame* game, const char* name, int32_t effects);

// The race's description and ability name, set on the game's race table.
void SetRaceTexts(CGame* game, int32_t race, const char* description, const char* ability);

// Faces offered (flag 1) by name, and one not offered (flag 0), into the face list.
void AddFaces(CGame* game, const std::vector<const char*>& offered, const char* hidden = nullptr);
