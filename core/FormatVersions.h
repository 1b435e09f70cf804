#pragma once

#include <cstdint>

// Format versions of world databases and saved games, and the record tags that more
// than one file reads or writes.
//
// Each version constant is the first version that has the change it names: a field
// that came with it is read when version >= the constant; one whose name ends in
// Dropped was stored by older versions only (version < the constant). Writers always
// write the newest version, so every field that a current version has is written.

// World databases.

// The newest world format: what the world save writes and the highest the loader reads.
constexpr int32_t kVersionWorld = 121;
// The open upper end of a version range.
constexpr int32_t kVersionAny = 0x7fffffff;

// The world's components.
constexpr int32_t kVersionRuleTables = 50;       // races, skills and attributes
constexpr int32_t kVersionSplitNameTables = 72;  // name tables beside the catalogues they name
constexpr int32_t kVersionMapListWater = 33;     // the water object and palette in the map list
// Blocks of picture names that a world adds to graphic sets of other worlds.
constexpr int32_t kVersionAddedPictures = 42;

// Effects.
constexpr int32_t kVersionEffectArea = 25;
constexpr int32_t kVersionEffectListWordDropped = 84;  // a word after a list's value

// Spells, abilities and diseases.
constexpr int32_t kVersionSpellSound = 27;
constexpr int32_t kVersionSpellBlockDropped = 51;
constexpr int32_t kVersionSpellText9 = 52;
constexpr int32_t kVersionDiseaseSecondValue = 121;

// Global variables and scripts.
constexpr int32_t kVersionVariableValuesDropped = 68;  // a value with each declaration
constexpr int32_t kVersionScriptOption = 52;

// Animations: a text after the kind byte, stored from the first version up to the second.
constexpr int32_t kVersionAnimationExtraText = 26;
constexpr int32_t kVersionAnimationExtraTextDropped = 109;

// The item database.
constexpr int32_t kVersionFirstPersonByte1 = 4;
constexpr int32_t kVersionFirstPersonPictures = 18;
constexpr int32_t kVersionFirstPersonBytes45 = 75;
constexpr int32_t kVersionFirstPersonByte2 = 77;
constexpr int32_t kVersionFirstPersonByte3 = 78;
constexpr int32_t kVersionFirstPersonParalysedPicture = 82;
constexpr int32_t kVersionFirstPersonSound = 107;
constexpr int32_t kVersionDropCondition = 28;
constexpr int32_t kVersionItemGraphicsValue6 = 29;
// A byte after the flag of picture sets whose flag is 0, stored from the first version
// up to the second.
constexpr int32_t kVersionPictureSetExtraByte = 45;
constexpr int32_t kVersionPictureSetExtraByteDropped = 47;
// Item types in records of their own instead of the count record.
constexpr int32_t kVersionItemTypeRecords = 48;
// A text after the display name, stored from the first version up to the second.
constexpr int32_t kVersionItemExtraText = 62;
constexpr int32_t kVersionItemExtraTextDropped = 73;
constexpr int32_t kVersionItemOutfit = 64;
constexpr int32_t kVersionItemFrequency = 85;
constexpr int32_t kVersionItemText7 = 114;

// Map records.
constexpr int32_t kVersionMapDefaultTextures = 13;
constexpr int32_t kVersionCellPaletteBits = 34;
constexpr int32_t kVersionCellLayer3State = 43;
// Placed objects: the state word in front of the name instead of after the texts, and
// the position.
constexpr int32_t kVersionPlacedObjectStateFirst = 53;
constexpr int32_t kVersionPlacedObjectPosition = 54;
// Monsters: two obsolete bytes (the first of them only from the second version on), and
// the hit points, which the type's maximum replaces.
constexpr int32_t kVersionMonsterObsoleteBytesDropped = 70;
constexpr int32_t kVersionMonsterObsoleteFirstByte = 65;
constexpr int32_t kVersionMonsterHitPointsDropped = 71;
constexpr int32_t kVersionMonsterContainer = 89;
constexpr int32_t kVersionMapCurrentFog = 117;  // current fog and both rain colours
constexpr int32_t kVersionMapWeather = 118;

// Saved games.
constexpr int32_t kVersionSavedPosition = 91;
constexpr int32_t kVersionSavedEffectLists = 92;
constexpr int32_t kVersionSavedNextIds = 93;
constexpr int32_t kVersionSavedVisitTime = 100;

// Record tags.

// In front of a picture's record and its data record.
constexpr uint8_t kPictureDataTag = '>';
