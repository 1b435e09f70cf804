#include <cstdint>

#include "media/Renderer.h"

namespace {

constexpr int32_t kCellShift = 10;
constexpr int32_t kCellUnits = 1 << kCellShift;

// The first row boundary at or below y.
int32_t NextRowBoundary(int32_t y) { return (y + (kCellUnits - 1)) & ~(kCellUnits - 1); }

// Follows one triangle edge from row boundary to row boundary: x is the crossing
// truncated toward zero, and error / dy the part of a unit the exact crossing lies
// beyond it, east or west by the edge's direction. Products are 64-bit: a far view
// spans hundreds of cells.
struct CCellEdgeStepper {
  int64_t x = 0;
  int64_t sign = 1;
  int64_t step = 0;
  int64_t errorStep = 0;
  int64_t dy = 1;
  int64_t error = 0;
  bool east = true;

  void Start(const CWorldPoint& from, const CWorldPoint& to) {
    dy = static_cast<int64_t>(to.y) - from.y;
    int64_t dx = static_cast<int64_t>(to.x) - from.x;
    const int64_t first = NextRowBoundary(from.y) - static_cast<int64_t>(from.y);
    x = from.x + first * dx / dy;
    step = dx * kCellUnits / dy;
    east = dx >= 0;
    sign = east ? 1 : -1;
    if (!east) dx = -dx;
    error = dx * first % dy;
    errorStep = dx * kCellUnits % dy;
  }
  void Advance() {
    x += step;
    error += errorStep;
    if (error >= dy) {
      x += sign;
      error -= dy;
    }
  }
  // The cell of the crossing. A truncated crossing on the unit beside a cell edge, with
  // a remainder, counts across that edge, so that a cell the edge grazes is visited.
  int32_t Cell() const {
    int64_t adjust = 0;
    if (error != 0) {
      if (east && (x & (kCellUnits - 1)) == kCellUnits - 1) adjust = 1;
      if (!east && (x & (kCellUnits - 1)) == 0) adjust = -1;
    }
    return static_cast<int32_t>((x + adjust) >> kCellShift);
  }
};

// One side of the walk. The vertices have one winding for every heading, so the left
// side follows descending indices and the right side ascending ones.
struct CWalkSide {
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t current = 0;
  int32_t next = 0;
  CCellEdgeStepper edge;
  int32_t cell = 0;  // where the edge crossed the last boundary
};

int32_t LowerIndex(int32_t index) { return index == 0 ? 2 : index - 1; }
int32_t HigherIndex(int32_t index) { return index == 2 ? 0 : index + 1; }

// The vertex with the least (top) or greatest y; ties go to the lesser or greater x.
int32_t PickEnd(const CWorldPoint* t, bool top, bool greaterX) {
  int32_t best = 0;
  for (int32_t i = 1; i < 3; ++i) {
    const bool beyond = top ? t[i].y < t[best].y : t[i].y > t[best].y;
    const bool tieWins = greaterX ? t[i].x > t[best].x : t[i].x < t[best].x;
    if (beyond || (t[i].y == t[best].y && tieWins)) best = i;
  }
  return best;
}

void AdvanceLeft(CWalkSide* side, const CWorldPoint* t, int32_t y) {
  while (y >= t[side->next].y && side->current != side->bottom) {
    side->current = side->next;
    side->next = LowerIndex(side->next);
  }
  if (side->current != side->bottom) side->edge.Start(t[side->current], t[side->next]);
}

void AdvanceRight(CWalkSide* side, const CWorldPoint* t, int32_t y) {
  while (y >= t[side->next].y) {
    side->current = side->next;
    side->next = HigherIndex(side->next);
  }
  side->edge.Start(t[side->current], t[side->next]);
}

// Moves a side to boundary y; returns the cell where the side stood at the boundary
// above, or at its new vertex when it turned at one.
int32_t StepSide(CWalkSide* side, const CWorldPoint* t, int32_t y, bool left) {
  int32_t upper;
  if (y >= t[side->next].y) {
    if (left) {
      AdvanceLeft(side, t, y);
    } else {
      AdvanceRight(side, t, y);
    }
    upper = t[side->current].x >> kCellShift;
  } else {
    upper = side->cell;
    side->edge.Advance();
  }
  side->cell = side->edge.Cell();
  return upper;
}

void VisitRow(CCellVisitor* visitor, int32_t first, int32_t last, int32_t row) {
  for (int32_t column = first; column <= last; ++column) visitor->VisitCell(column, row);
}

// The cells of the vertices at or below rowTop widen [*first, *last].
void WidenByVertices(const CWorldPoint* t, int32_t rowTop, int32_t* first, int32_t* last) {
  for (int32_t i = 0; i < 3; ++i) {
    if (t[i].y < rowTop) continue;
    const int32_t cell = t[i].x >> kCellShift;
    if (cell < *first) *first = cell;
    if (cell > *last) *last = cell;
  }
}

}  // namespace

void WalkTriangleCells(const CWorldPoint* triangle, CCellVisitor* visitor) {
  const CWorldPoint* t = triangle;
  CWalkSide left;
  CWalkSide right;
  left.top = PickEnd(t, true, false);
  left.bottom = PickEnd(t, false, false);
  right.top = PickEnd(t, true, true);
  right.bottom = PickEnd(t, false, true);
  left.current = left.next = left.top;
  right.current = right.next = right.top;

  const int32_t bottomY = t[left.bottom].y;
  int32_t y = NextRowBoundary(t[left.top].y);
  if (y >= bottomY) {
    // A triangle within one row (a far plane nearer than a cell): its vertices span it.
    int32_t first = t[0].x >> kCellShift;
    int32_t last = first;
    WidenByVertices(t, t[left.top].y, &first, &last);
    VisitRow(visitor, first, last, (y >> kCellShift) - 1);
    return;
  }

  while (y < bottomY) {
    const int32_t upperLeft = StepSide(&left, t, y, true);
    const int32_t upperRight = StepSide(&right, t, y, false);
    const int32_t first = left.edge.east ? upperLeft : left.cell;
    const int32_t last = right.edge.east ? right.cell : upperRight;
    VisitRow(visitor, first, last, (y >> kCellShift) - 1);
    y += kCellUnits;
  }

  // The partial row below the last boundary: from the edges' crossings at its top out
  // to the vertices inside it. For the view triangle, whose angles are all acute, this
  // is the bottom vertex and at most one vertex more.
  const int32_t rowTop = y - kCellUnits;
  int32_t first = left.cell;
  int32_t last = right.cell;
  WidenByVertices(t, rowTop, &first, &last);
  VisitRow(visitor, first, last, (y >> kCellShift) - 1);
}

namespace {

// Hands the walk's cells to the renderer's cell routine.
class CCellRoutine : public CCellVisitor {
 public:
  explicit CCellRoutine(CRenderer* renderer) : m_renderer(renderer) {}
  void VisitCell(int32_t column, int32_t row) override { m_renderer->EmitCell(column, row); }

 private:
  CRenderer* m_renderer;
};

}  // namespace

void CRenderer::EmitVisibleCells() {
  if (!m_params.viewRecord) return;
  const CWorldPoint triangle[3] = {m_camera.eye, m_camera.farLeft, m_camera.farRight};
  CCellRoutine routine(this);
  WalkTriangleCells(triangle, &routine);
}

void CRenderer::EmitCell(int32_t column, int32_t row) {
  if (!IsGridCell(column, row)) {
    EmitOutsideCell(column, row);
    return;
  }
  // The order matters only between polygons whose sort keys compare equal.
  EmitFloor(column, row);
  EmitCeiling(column, row);
  EmitBlockWalls(column, row);
  EmitShapes(column, row);
  EmitLowerObject(column, row);
  EmitUpperPanel(column, row);
  EmitDecorations(column, row, 0);
  EmitDecorations(column, row, 1);
  EmitCreatures(column, row);
  EmitGroundItems(column, row);
  EmitCellSprite(column, row);
}
