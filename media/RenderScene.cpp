// The scene content of a cell: shapes, objects and panels. Nothing is drawn of them yet.
#include "media/Renderer.h"

void CRenderer::EmitShapes(int32_t /*column*/, int32_t /*row*/) {}

void CRenderer::EmitLowerObject(int32_t /*column*/, int32_t /*row*/) {}

void CRenderer::EmitUpperPanel(int32_t /*column*/, int32_t /*row*/) {}
