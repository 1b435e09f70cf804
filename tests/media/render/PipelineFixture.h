#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/Picture.h"
#include "media/Renderer.h"

// A 380 x 320 view at the top-left of a 480 x 320 surface, looking north from the
// middle of cell (17, 17); fog from 3 cells, far plane at 8 (depth 9193), so that
// S = 172389888, x bias -3040 and y bias -1440.
struct CPipelineView {
  std::vector<uint16_t> pixels = std::vector<uint16_t>(480 * 320);
  ViewRecord view;
  std::unique_ptr<CRenderer> renderer = std::make_unique<CRenderer>();

  CPipelineView() {
    view.viewWidth = 380;
    view.viewHeight = 320;
    view.surfacePixels = pixels.data();
    view.surfaceWidth = 480;
    view.surfaceHeight = 320;
    view.surfacePitch = 480;
    view.fogStart = 3 * 336;
    view.farDistance = 8 * 336;
    view.fogColour = 0x0841;
    view.playerX = (17 << 16) + 0x8000;
    view.playerY = (17 << 16) + 0x8000;
    view.gridWidth = 35;
    view.gridHeight = 35;
    renderer->SetViewRecord(&view);
    Setup();
  }
  void Setup() {
    renderer->SetupCamera();
    renderer->SetupView();
  }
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

// Pictures by id for a view record's table; slot 0 stays empty.
struct CPictureTable {
  std::vector<std::unique_ptr<CPicture>> owned;
  std::vector<const CPicture*> slots = std::vector<const CPicture*>(1, nullptr);

  uint16_t Add(const std::vector<uint8_t>& record) {
    owned.push_back(std::make_unique<CPicture>());
    owned.back()->CopyRecord(record.data(), static_cast<uint32_t>(record.size()));
    slots.push_back(owned.back().get());
    return static_cast<uint16_t>(slots.size() - 1);
  }
  void Attach(ViewRecord* view) const {
    view->pictures = slots.data();
    view->pictureCount = static_cast<uint32_t>(slots.size());
  }
};

inline bool operator==(const RenderVertex& a, const RenderVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(const RenderTexCoord& a, const RenderTexCoord& b) { return a.u == b.u && a.v == b.v; }
