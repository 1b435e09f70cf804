#pragma once

#include <cstdint>

class CPalette;
class CPicture;

// The render tables' records; their layouts belong to the emitters that read them.
struct RenderCellRecord;       // 26 bytes a cell
struct RenderCellExtra;        // 6 bytes a cell: the upper band
struct RenderFloorDefinition;  // 20 bytes
struct RenderObjectRecord;     // 62 bytes; index 0 stands for no object
struct RenderDecorationSet;    // 72 bytes
struct RenderCreatureRecord;   // 14 bytes

// ViewRecord::flags.
enum : uint16_t {
  kViewOpenSky = 0x0001,       // sky backdrop and no map ceiling
  kViewFrameStarted = 0x0002,  // set by the renderer at the start of every frame
  kViewRain = 0x0004,
  kViewNoLateRain = 0x0008,  // no rain pass after the overlay
};

// What the game view lays out for the renderer every frame. The renderer reads it and
// writes only the frame-started flag. Every table comes with its number of entries so
// that an index from the tables can be checked before use.
struct ViewRecord {
  const RenderCellRecord* cellRecords = nullptr;  // row by row, grid width to a row
  uint32_t cellRecordCount = 0;
  const RenderCellExtra* extraCellRecords = nullptr;  // indexed as the cell records
  uint32_t extraCellRecordCount = 0;
  // The store's pictures and palettes by id rather than bare records and colour tables:
  // each knows its record's size and keeps its measured reach, so that a picture is
  // checked once instead of at every polygon.
  const CPicture* const* pictures = nullptr;  // by picture id; null: an empty slot
  uint32_t pictureCount = 0;
  const CPalette* const* colourTables = nullptr;  // RGB565 colours by palette id
  uint32_t colourTableCount = 0;
  const int8_t* pictureAnchorRows = nullptr;  // by picture id: the row on the ground point
  uint32_t pictureAnchorRowCount = 0;
  const RenderFloorDefinition* floorDefinitions = nullptr;
  uint32_t floorDefinitionCount = 0;
  const RenderObjectRecord* objectRecords = nullptr;
  uint32_t objectRecordCount = 0;
  const RenderDecorationSet* decorationSets = nullptr;
  uint32_t decorationSetCount = 0;
  const uint16_t* groundItemSets = nullptr;  // ten picture ids a set
  uint32_t groundItemSetCount = 0;           // in sets
  const RenderCreatureRecord* creatureRecords = nullptr;
  uint32_t creatureRecordCount = 0;

  uint16_t flags = 0;
  uint16_t ceilingPicture = 0;  // roofed maps
  uint16_t ceilingPalette = 0;
  int32_t playerX = 0;  // 16.16 cells; the high half is the grid cell
  int32_t playerY = 0;
  uint32_t heading = 0;  // 16.16 degrees: 0 north, 90 west, 180 south, 270 east
  int32_t skyAngle = 0;  // 16.16 degrees; turns the sky band apart from the heading
  uint16_t gridWidth = 0;
  uint16_t gridHeight = 0;

  // The sky strip and the first-person overlay.
  uint16_t skyPicture = 0;
  uint16_t skyPalette = 0;  // 0: the picture's own colours
  uint16_t leftPicture = 0;  // 0: none
  uint16_t leftPalette = 0;
  uint16_t leftHeightPercent = 0;
  uint16_t leftWidthPercent = 0;
  uint8_t leftMirrored = 0;
  uint16_t rightPicture = 0;  // 0: none
  uint16_t rightPalette = 0;
  uint16_t rightHeightPercent = 0;
  uint16_t rightWidthPercent = 0;
  uint8_t attached = 0;  // nonzero: the left picture is placed relative to the right one
  uint16_t attachYOffset = 0;  // pixels
  uint16_t attachXOffset = 0;

  int32_t fogStart = 0;     // in 1/336 cell
  int32_t farDistance = 0;  // in 1/336 cell
  uint16_t fogColour = 0;   // RGB565
  int32_t viewX = 0;  // top-left pixel of the view inside the surface
  int32_t viewY = 0;
  int32_t viewWidth = 0;
  int32_t viewHeight = 0;
  uint16_t* surfacePixels = nullptr;
  int32_t surfaceWidth = 0;
  int32_t surfaceHeight = 0;
  int32_t surfacePitch = 0;        // pixels per row
  int32_t surfaceOrientation = 0;  // 0, 1 or 2 as in RenderSurface
  const CPicture* heldPicture1 = nullptr;  // drawn by flagged uprights
  const CPicture* heldPicture2 = nullptr;
};
