/*
 * Keeps one constant table that describes the map-object kinds and knows how to build each of
 * them. A kind number is the index into that table, so the order of the rows is part of the data:
 * moving or inserting one gives later numbers another description and another class. Lookup hands
 * out a pointer to a row, while creation calls the factory stored beside it, so both draw on the
 * same entry. The number of name slots is worked out separately, from a kind's flag word alone.
 * Nothing here changes after start-up.
 */
#include "world/MapObjectKinds.h"

namespace {

// Gives every class the same plain function signature, so that the table can hold a pointer to its
// creation. T must be CMapObject or derive from it publicly, or the return does not convert.
// CMapObject is itself used as T, so it has to stay a concrete class: a pure virtual method added
// there would stop the table from compiling.
template <class T>
CMapObject* Make() {
  // The caller receives a raw pointer to a new object; no reference to it is kept here.
  return new T;
}

// Ties a kind's description to its factory, so that one index finds both and they cannot drift
// apart.
struct KindEntry {
  // Handed out by address from FindMapObjectKind, so it must stay in storage that lasts as long as
  // the program.
  CMapObjectKind row;
  // Null in row 0, so it may be called only for kinds from 1 up. A row added without a factory
  // would need a check before the call.
  CMapObject* (*make)();
};

// The 43 kinds: flags, default object flags, picture count, class number, placement,
// title, hint, event mask, and the class that serves the kind. Row 0 is empty.
const KindEntry kKinds[kMapObjectKindCount] = {
    {{0x0, 0x0000, 0, 0, "", "", "", 0x000}, nullptr},
    {{0x8008001, 0x0008, 1, 3, "floor", "--texture---------- (floor/ceiling, road)",
      "Texture, 256x256 pixels. Can be used as floor/ceiling/road.", 0x000},
     Make<CTextureObject>},
    {{0x1000, 0x0008, 47, 0, "?", "--texture mask-- (floor/road mask)",
      "Texture mask, 128x128 pixels. Can be used for floor/floor interactions, and road tiles on floor (real road "
      "or carpet, ...).",
      0x000},
     Make<CMapObject>},
    {{0x800C000, 0x0008, 0, 3, "floor", "--texture anim-- (floor animations)",
      "Texture, 256x256 pixels. For animated floors.", 0x000},
     Make<CMapObject>},
    {{0x84000, 0x0008, 0, 5, "floor", "--texture decor- (floor decoration)",
      "Texture decoration, can be animated, 256x256 pixels, sprite!", 0x207},
     Make<CTextureDecorObject>},
    {{0x8A001, 0x0002, 1, 6, "block", "--wall------------- (normal wall)",
      "Wall texture, 336x240 pixels (will be stored as flipped/rotated).", 0x038},
     Make<CWallObject>},
    {{0x202001, 0x0002, 1, 10, "wall", "--wall line-------- (decoration line)",
      "Wall decoration texture, 336x240 pixels (will be stored as flipped/rotated). Will be drawn over a wall "
      "picture.",
      0x000},
     Make<CWallLineObject>},
    {{0x4080881, 0x0001, 1, 8, "block", "--block------------ (statue,tree,floor object)",
      "Objects on the floor, shouldn't be wider than 336 pixels.", 0x23B},
     Make<CBlockObject>},
    {{0x4080881, 0x0001, 1, 8, "block", "--block high------- (large statue, ...)",
      "Objects on the floor, shouldn't be wider than 336 pixels.", 0x23B},
     Make<CBlockObject>},
    {{0x80100080, 0x0002, 16, 9, "wall", "--walldecor-------- (decorations)",
      "Objects on walls, shouldn't be larger than 336x240 pixels. Can be animated.", 0x038},
     Make<CWallDecorObject>},
    {{0x1001C0, 0x0002, 8, 11, "wall", "--city window------ (city window)",
      "Window on city wall. The optional night frames may show light effects (or closed state: front/night1, "
      "side/night1).",
      0x038},
     Make<CCityWindowObject>},
    {{0x120182, 0x4002, 2, 12, "wall", "--city door-------- (city door)",
      "Door on city wall. Must have 'front' and 'side' frames.", 0x038},
     Make<CCityDoorObject>},
    {{0x4120182, 0x0002, 2, 29, "wall", "--npc------------- (at a wall)", "One picture and a default face for npcs.",
      0x038},
     Make<CNpcObject>},
    {{0x14080082, 0x0001, 2, 15, "block", "--flower/mushroom---- (flower)",
      "Both pictures should have the same width/height.", 0x223},
     Make<CFlowerObject>},
    {{0x44120082, 0x0002, 2, 13, "wall", "--container---------- (vase, barrel, ...)",
      "Contains items, must have front picture. If there isn't side picture, the front will be drawn.", 0x03C},
     Make<CContainerObject>},
    {{0x40A0082, 0x0001, 2, 16, "block", "--hole------------- (+ladder)", "The ladder is optional.", 0x223},
     Make<CHoleObject>},
    {{0x4120788, 0x0002, 4, 17, "wall", "--lever------------ (lever/handle/button, on/off state)",
      "Lever on wall. Must have on/off state pictures for both front and side views.", 0x038},
     Make<CLeverObject>},
    {{0x44120182, 0x0002, 2, 18, "wall", "--shelf------------ (on wall, with items)",
      "Must have front and side pictures. Items on the shelf will be displayed extacly at the center, but just in "
      "front view.",
      0x03C},
     Make<CShelfObject>},
    {{0x4200002, 0x0002, 2, 19, "wall", "--sign------------- (next to a door)",
      "Signs to be placed next to a wall, probably next to a city door.", 0x000},
     Make<CSignObject>},
    {{0x4080001, 0x0001, 1, 20, "block", "--table------------ (table)",
      "Signs to be placed on the ground, probably in a forest.", 0x038},
     Make<CTableObject>},
    {{0x54A0A84, 0x0005, 3, 21, "block", "--door------------- (dungeon door)",
      "Drawing order: 'back', 'door inner', 'front'. The 'back' will be centered and positioned to the bottom of "
      "the 'front'.",
      0x238},
     Make<CDoorObject>},
    {{0x8082, 0x0010, 2, 0, "?", "--door inner------- (in dungeon door)",
      "The 2nd part is optional, and each of them must be 194x140.", 0x000},
     Make<CMapObject>},
    {{0x54A0A90, 0x0005, 3, 21, "block", "--door high-------- (high dungeon door)",
      "Drawing order: 'back', 'door inner', 'front'. The 'back' will be centered and positioned to the bottom of "
      "the 'front'.",
      0x238},
     Make<CDoorObject>},
    {{0x8082, 0x0010, 2, 0, "?", "--door high inner-- (in high dungeon door)",
      "The 2nd part is optional, and each of them must be 194x320.", 0x000},
     Make<CMapObject>},
    {{0x2480001, 0x0001, 1, 22, "block", "--footbridge------- (in a corridor)",
      "Could be placed in high positions, in a corridor.", 0x000},
     Make<CFootbridgeObject>},
    {{0x50A0808, 0x0001, 4, 23, "block", "--teleport--------- (block spec anim)",
      "Teleport base, on the floor, could be animated, and could have additional animation.", 0x21B},
     Make<CTeleportObject>},
    {{0x4080001, 0x0001, 1, 24, "block", "--tree------------- (tree)",
      "Large tree, can be wider, and will block the movement.", 0x238},
     Make<CTreeObject>},
    {{0x4090000, 0x0001, 0, 25, "block", "--group------- (group)", "Group of items.", 0x203}, Make<CGroupObject>},
    {{0x4120188, 0x0002, 4, 26, "wall", "--secret switch--- (on a wall)",
      "Should be small! The side pictures can be empty (as they normally are for a \"secret\" button).", 0x038},
     Make<CSecretSwitchObject>},
    {{0x4080001, 0x0001, 1, 27, "block", "--pillar----------- (below a block)",
      "Such pillars could be placed below a wall block.", 0x203},
     Make<CPillarObject>},
    {{0x4000, 0x0000, 0, 0, "?", "--animation-------- (additional animation)",
      "Animation frames, all of them must have the same width/height.", 0x000},
     Make<CMapObject>},
    {{0x40A0182, 0x0001, 2, 17, "block", "--floor switch------ (switch on the floor)",
      "Switch on the floor, must have on/off state pictures.", 0x207},
     Make<CFloorSwitchObject>},
    {{0x40A0182, 0x0001, 2, 14, "block", "--stand------------- (for special items)",
      "Block object, has something which can be removed.", 0x038},
     Make<CStandObject>},
    {{0x40A0B04, 0x4001, 3, 21, "block", "--stair------------- (like a door)",
      "Block object, stair up/down with optional frame.", 0x020},
     Make<CStairObject>},
    {{0x384, 0x0000, 3, 0, "?", "--door keyhole/lever---- (for dungeon doors)",
      "This is the only one, the system won't use other keyholes/levers!", 0x000},
     Make<CMapObject>},
    {{0x40A0182, 0x0001, 2, 8, "block", "--web------------------- (can be cut)", "Web block object.", 0x238},
     Make<CWebObject>},
    {{0x4000, 0x0020, 0, 0, "?", "--teleport anim--------- (above teleport base)",
      "Teleport animation frames (will be drawn above the teleport base).", 0x000},
     Make<CMapObject>},
    {{0x40A4000, 0x4001, 0, 28, "block", "--wall of force---------- (will block movement)",
      "Wall of force animation frames (block object)", 0x238},
     Make<CWallOfForceObject>},
    {{0x4080001, 0x0001, 1, 15, "block", "--bush----------- (bush)", "Block decoration, only 1 picture.", 0x23B},
     Make<CBushObject>},
    {{0x40B0000, 0x0001, 0, 34, "block", "--position-------- (position)", "Position, no pictures.", 0x203},
     Make<CPositionObject>},
    {{0x80100080, 0x0002, 16, 9, "wall", "--wallfloordecor-------- (decorations)",
      "Objects on the floor, next to walls, shouldn't be larger than 336x240 pixels. Can be animated.", 0x038},
     Make<CWallFloorDecorObject>},
    {{0x4084800, 0x0001, 1, 8, "block", "--blockanim------------ (animated block object)",
      "Objects on the floor, shouldn't be wider than 336 pixels (may contain more frames).", 0x23B},
     Make<CBlockAnimObject>},
    {{0x40A0182, 0x0001, 2, 37, "block", "--trap------------- (trap on the floor)",
      "Trap on the floor, both pictures must be set", 0x23B},
     Make<CTrapObject>},
    {{0x4090000, 0x0001, 0, 38, "block", "--ambient sound-------- (sound)", "Ambient sound position, no pictures.",
      0x203},
     Make<CPositionObject>},
};

// The slot-count bits in the order they are tested: the first one set decides.
struct SlotRule {
  // Unsigned because one of the masks is 0x80000000, which does not fit in an int32_t.
  uint32_t bit;
  int32_t slots;
};
// No row of kKinds sets two of these bits, so the order starts to matter with a flag word that
// does: 0x3 would give 1 slot, neither 2 nor 3.
const SlotRule kSlotRules[] = {
    {0x1, 1}, {0x2, 2}, {0x4, 3}, {0x8, 4}, {0x10, 5}, {0x20, 6}, {0x40, 8}, {0x80000000u, 16}, {0x1000, 47},
};
// Tested ahead of the rules and wins over any slot bit set with it.
constexpr uint32_t kNoSlots = 0x4000;

}  // namespace

// Kind 0 is accepted and yields the empty row, not null, so a non-null result does not prove that
// an object of the kind can be made. The row belongs to the table: callers must not free it, and
// the pointer stays valid.
const CMapObjectKind* FindMapObjectKind(int32_t kind) {
  // The index is signed, so the lower bound is needed as well; -1 and 44 both give null.
  if (kind < 0 || kind >= kMapObjectKindCount) return nullptr;
  return &kKinds[kind].row;
}

// Works on any flag word, without looking up a kind. The city window's 0x1001C0 lacks 0x4000 and
// the bits 0x1 to 0x20, then matches 0x40 and gives 8. The result is independent of the picture
// count in the row: kind 22 holds 3 there, but its flag 0x10 gives 5 here.
int32_t CountKindNameSlots(uint32_t kindFlags) {
  if (kindFlags & kNoSlots) return 0;
  for (const SlotRule& rule : kSlotRules) {
    // Returning at the first match is what gives the table order its meaning; the counts are not
    // added up.
    if (kindFlags & rule.bit) return rule.slots;
  }
  // Reached by kinds such as the group, 0x4090000, which carry neither 0x4000 nor a slot bit.
  return 0;
}

// The caller takes over the new object and has to set its kind byte itself, since the factory is
// not told the number. Classes shared by several kinds, such as CBlockObject for 7 and 8, cannot
// tell them apart before that.
CMapObject* NewMapObjectOfKind(int32_t kind) {
  // Starts at 1, unlike FindMapObjectKind, because row 0 has a null factory and calling it would
  // be undefined behaviour.
  if (kind < 1 || kind >= kMapObjectKindCount) return nullptr;
  return kKinds[kind].make();
}

// Depends on m_kind, so an object fresh from NewMapObjectOfKind gives no face until its kind byte
// has been set to 12.
const char* CNpcObject::GetDefaultFace() const {
  // The count must be at least 2 before slot 1, the second one, is read. The flags of kind 12,
  // 0x4120182, give exactly 2 through CountKindNameSlots.
  if (m_kind != 12 || GetPictureSlotCount() <= 1) return nullptr;
  return GetSlotName(1);
}
