// The scene content of a cell: shapes, objects, panels, decorations, creatures, ground
// items and the cell's sprite. Nothing is drawn of them yet.
#include "media/Renderer.h"

void CRenderer::EmitShapes(int32_t /*column*/, int32_t /*row*/) {}

void CRenderer::EmitLowerObject(int32_t /*column*/, int32_t /*row*/) {}

void CRenderer::EmitUpperPanel(int32_t /*column*/, int32_t /*row*/) {}

void CRenderer::EmitDecorations(int32_t /*column*/, int32_t /*row*/, int32_t /*band*/) {}

void CRenderer::EmitCreatures(int32_t /*column*/, int32_t /*row*/) {}

void CRenderer::EmitGroundItems(int32_t /*column*/, int32_t /*row*/) {}

void CRenderer::EmitCellSprite(int32_t /*column*/, int32_t /*row*/) {}
