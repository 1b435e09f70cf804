#pragma once

#include <cstdint>

#include "world/MapObject.h"

// The classes of the map-object kinds. Each adds no data and only replaces operations
// of CMapObject. Kinds 2, 3, 21, 23, 30, 34 and 36 are plain CMapObject definitions.

// A new definition of the kind's class, its kind byte not yet set; null for a kind
// outside 1 to 43.
CMapObject* NewMapObjectOfKind(int32_t kind);

class CTextureObject : public CMapObject {};         // kind 1
class CTextureDecorObject : public CMapObject {};    // kind 4
class CWallObject : public CMapObject {};            // kind 5
class CWallLineObject : public CMapObject {};        // kind 6
class CBlockObject : public CMapObject {};           // kinds 7 and 8
class CWallDecorObject : public CMapObject {};       // kind 9
class CCityWindowObject : public CMapObject {};      // kind 10
class CCityDoorObject : public CMapObject {};        // kind 11
class CFlowerObject : public CMapObject {};          // kind 13
class CContainerObject : public CMapObject {};       // kind 14
class CHoleObject : public CMapObject {};            // kind 15
class CLeverObject : public CMapObject {};           // kind 16
class CShelfObject : public CMapObject {};           // kind 17
class CSignObject : public CMapObject {};            // kind 18
class CTableObject : public CMapObject {};           // kind 19
class CDoorObject : public CMapObject {};            // kinds 20 and 22
class CFootbridgeObject : public CMapObject {};      // kind 24
class CTeleportObject : public CMapObject {};        // kind 25
class CTreeObject : public CMapObject {};            // kind 26
class CGroupObject : public CMapObject {};           // kind 27
class CSecretSwitchObject : public CMapObject {};    // kind 28
class CPillarObject : public CMapObject {};          // kind 29
class CFloorSwitchObject : public CMapObject {};     // kind 31
class CStandObject : public CMapObject {};           // kind 32
class CStairObject : public CMapObject {};           // kind 33
class CWebObject : public CMapObject {};             // kind 35
class CWallOfForceObject : public CMapObject {};     // kind 37
class CBushObject : public CMapObject {};            // kind 38
class CPositionObject : public CMapObject {};        // kinds 39 and 43
class CWallFloorDecorObject : public CMapObject {};  // kind 40
class CBlockAnimObject : public CMapObject {};       // kind 41
class CTrapObject : public CMapObject {};            // kind 42

// Kind 12: a non-player character standing by a wall.
class CNpcObject : public CMapObject {
 public:
  // Slot 1, the character's default face picture, when the definition is of kind 12
  // and has more than one slot; otherwise null.
  const char* GetDefaultFace() const;
};
