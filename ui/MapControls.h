#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "ui/Control.h"

class CPicture;

// The map of the player's surroundings, drawn cell by cell from the game view's grid:
// either the cells around the player with a turned arrow at the centre, or, draggable,
// the whole grid moved by the pen.
class CAutomapControl : public CControl {
 public:
  struct CMarkerPoint {
    int32_t x;
    int32_t y;
    int32_t picture;  // picture-store index
  };

  CAutomapControl();

  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // Cell size and the cells that fit, for the device profile and the rectangle.
  void Setup();
  void SetDraggable() { m_draggable = 1; }
  void CentreOrigin();

  int32_t m_cellSize;
  int32_t m_halfColumns;
  int32_t m_halfRows;
  int32_t m_originX;
  int32_t m_originY;
  int32_t m_draggable;
  TPointerList<CMarkerPoint> m_markers;
  CMarkerPoint m_scratch;
  int32_t m_dragging;
  int32_t m_lastPenX;
  int32_t m_lastPenY;
  // Where a side's marker sits in a cell, sides 0 to 3.
  int32_t m_sideX[4];
  int32_t m_sideY[4];

 private:
  struct CClip {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
  };
  // The automap table's picture, null outside it.
  CPicture* TablePicture(int32_t entry) const;
  // The part of the picture at (px, py) inside the clip.
  void DrawClipped(const CPicture* picture, int32_t px, int32_t py, const CClip& clip, bool transparent);
  void DrawCell(int32_t j, int32_t i, int32_t px, int32_t py, const CClip& clip, bool surface, int32_t heading,
                int32_t cx, int32_t cy);
  void DrawBorder(int32_t j, int32_t i, int32_t px, int32_t py, const CClip& clip);
  void DrawMarkers();
  void DrawDenial();
};

// The world picture with the player's position and an optional marked square; the pen
// drags it.
class CMapPicture : public CControl {
 public:
  CMapPicture();

  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  void Draw() override;

  // The current world's picture and the marker pictures, with the first offsets.
  void Setup();
  // A square of the world map (-1: none).
  void SetMark(int32_t x, int32_t y);

  int32_t m_offsetX;
  int32_t m_offsetY;
  CPicture* m_worldPicture;
  int32_t m_pictureW;
  int32_t m_pictureH;
  CPicture* m_markerPicture;
  int32_t m_markerW;
  int32_t m_markerH;
  CPicture* m_markPicture;
  int32_t m_markW;
  int32_t m_markH;
  int32_t m_dragging;
  int32_t m_lastPenX;
  int32_t m_lastPenY;
  int32_t m_markX;
  int32_t m_markY;
};

// Draws the part of a picture at (px, py) that lies inside the box, transparent or not.
void DrawPictureInBox(CDisplay* display, const CPicture* picture, int32_t px, int32_t py, int32_t left, int32_t top,
                      int32_t right, int32_t bottom, bool transparent);
