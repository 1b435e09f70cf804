#pragma once

#include <cstdint>
#include <vector>

#include "media/Renderer.h"
#include "support/RenderScene.h"

// A one-cell scene in a 380 x 320 view at the surface's top-left: fog from 3 cells, far
// plane at 8 (depth 9193), so that S = 172389888, x bias -3040 and y bias -1440. Tests
// stage polygons straight into the clipper.
struct CPipelineView : CRenderScene {
  CPipelineView() : CRenderScene({"."}) {
    SetView(0, 0, 380, 320);
    Prepare();
  }
  void Setup() { Prepare(); }
  CRenderer& R() { return *renderer; }
  const CRendererParameters& P() const { return renderer->GetParameters(); }
  // Writes the view-space input of a clip and, when given, its texture coordinates and
  // light factors.
  void Input(const std::vector<RenderVertex>& vertices, const std::vector<RenderTexCoord>& coords = {},
             const std::vector<int32_t>& factors = {}) {
    for (size_t k = 0; k < vertices.size(); ++k) R().ClipInput()[k] = vertices[k];
    for (size_t k = 0; k < coords.size(); ++k) R().ClipTexCoords()[k] = coords[k];
    for (size_t k = 0; k < factors.size(); ++k) R().ClipLightFactors()[k] = factors[k];
  }
  // The same on screen, for ClipScreenPolygon.
  void Staged(const std::vector<RenderVertex>& vertices, const std::vector<RenderTexCoord>& coords = {},
              const std::vector<int32_t>& factors = {}) {
    for (size_t k = 0; k < vertices.size(); ++k) R().StagedVertices()[k] = vertices[k];
    for (size_t k = 0; k < coords.size(); ++k) R().ClipTexCoords()[k] = coords[k];
    for (size_t k = 0; k < factors.size(); ++k) R().ClipLightFactors()[k] = factors[k];
  }
  std::vector<RenderVertex> Result(int32_t count) {
    return std::vector<RenderVertex>(R().StagedVertices(), R().StagedVertices() + (count > 0 ? count : 0));
  }
};

inline bool operator==(const RenderVertex& a, const RenderVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(const RenderTexCoord& a, const RenderTexCoord& b) { return a.u == b.u && a.v == b.v; }
