#pragma once

#include <cstdint>

class CGame;
class CMap;
class CNamedObject;
class CPlacedObject;

// What the player rules tell an open game-state inspector: each writes the player's
// current value into its field. The tool's inspector dialog implements it.
class CInspector {
 public:
  virtual ~CInspector() = default;

  virtual void UpdateName() = 0;
  virtual void UpdateFame() = 0;
  virtual void UpdateCrime() = 0;
  virtual void UpdateHp() = 0;
  virtual void UpdateMana() = 0;
  virtual void UpdateGold() = 0;
  virtual void UpdateSkills() = 0;
  virtual void UpdateAttributes() = 0;
  virtual void UpdateXp() = 0;
  virtual void RefreshList() = 0;
  // Ends the inspector's dialog with the result (the player screen's close button).
  virtual void End(int32_t result) = 0;
};

// The inspector that is open, or null; set only while one runs.
extern CInspector* g_openInspector;

// Opens the inspector on a map for a character (named object) or a container (data),
// runs it modally and destroys it. The tool sets it; without one nothing opens.
using InspectorOpener = void (*)(CGame* game, CMap* map, CNamedObject* namedObject, CPlacedObject* object,
                                 void* data);
extern InspectorOpener g_inspectorOpener;
// Calls the opener when the tool has set one.
void OpenInspector(CGame* game, CMap* map, CNamedObject* namedObject, CPlacedObject* object, void* data);
