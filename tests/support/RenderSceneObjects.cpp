#include "support/RenderSceneObjects.h"

RenderObjectRecord SceneObject(uint8_t kind, uint8_t high, std::initializer_list<CObjectLayer> layers,
                               uint16_t extra) {
  RenderObjectRecord object{};
  object.kind = static_cast<uint16_t>(kind | high << 8);
  for (const CObjectLayer& layer : layers) {
    object.pictures[layer.layer] = layer.picture;
    object.palettes[layer.layer] = layer.palette;
    object.x[layer.layer] = static_cast<uint16_t>(layer.x);
    object.y[layer.layer] = static_cast<uint16_t>(layer.y);
  }
  object.extra = extra;
  return object;
}

uint16_t PlaceLowerObject(CRenderScene* scene, int32_t column, int32_t row, const RenderObjectRecord& object) {
  return scene->Cell(column, row).lowerObject = scene->AddObject(object);
}

uint16_t PlaceUpperObject(CRenderScene* scene, int32_t column, int32_t row, const RenderObjectRecord& object) {
  return scene->Extra(column, row).upperObject = scene->AddObject(object);
}

void UseTallView(CRenderScene* scene) { scene->SetView(0, 0, 480, 1200); }

std::vector<RenderVertex> ProjectCellPoints(CRenderer* renderer, int32_t dx, int32_t dy,
                                            const std::vector<CCellPoint>& points) {
  std::vector<RenderVertex> projected;
  for (const CCellPoint& p : points) {
    projected.push_back(renderer->ProjectPoint(renderer->TransformPoint(dx, dy, p.x, p.height, p.z)));
  }
  return projected;
}

uint16_t DepthRuleLight(const CRenderer& renderer, uint16_t light, int32_t depth) {
  const CRendererParameters& p = renderer.GetParameters();
  const int64_t ratio = ((static_cast<int64_t>(p.farDistance) - depth) << 10) / (p.farDistance - p.fogStart);
  return static_cast<uint16_t>((light * ratio) >> 11);
}
