#pragma once

#include <cstdint>

class CEffect;
class CGame;
class CItemInstance;
class CItemType;
class CSpell;

// Records for the game view's sub-dialogs on a screen host's game: item types of any
// class, spells, effects on types and instances, items in the player's pack. The
// catalogues own what is added; the pack owns the instances.
class CDialogWorld {
 public:
  explicit CDialogWorld(CGame* game) : m_game(game) {}

  CItemType* AddType(const char* name, uint8_t category, uint8_t subtype, const char* title, uint8_t rarity = 0,
                     uint8_t flags = 0);
  CSpell* AddSpell(const char* name, uint8_t school, const char* title);
  // The player knows the spell (in its school's list).
  void Know(CSpell* spell);
  // An effect of the type with its first value, appended to the type's list.
  CEffect* AddTypeEffect(CItemType* type, uint8_t effectType, int16_t value);
  // The same on the instance's own list.
  CEffect* AddOwnEffect(CItemInstance* item, uint8_t effectType, int16_t value);
  // A new instance in the pack with the condition or charges value.
  CItemInstance* Carry(CItemType* type, uint16_t value);

 private:
  CGame* m_game;
};
