// The scene content of a cell still to come: its decorations. Nothing is drawn of them
// yet.
#include "media/Renderer.h"

void CRenderer::EmitDecorations(int32_t /*column*/, int32_t /*row*/, int32_t /*band*/) {}
