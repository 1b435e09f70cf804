/*
 * Helpers around a player world: they add item types and effects, and turn what the recording
 * fakes collected into plain lists of strings to compare. UpdatesDuring also installs an inspector
 * of its own for the length of one call.
 */
#include "support/PlayerKit.h"

#include "game/Game.h"
#include "game/StateWatch.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"

CItemType* AddTestItemType(CPlayerWorld& world, const TestItemType& shape) {
  // The world's call takes six of the fields; the other four are set on the type it returns.
  CItemType* type = world.AddItemType(shape.name, shape.category, shape.subtype, shape.title, shape.value, shape.weight);
  type->m_maxCondition = shape.maxCondition;
  type->m_flags = shape.flags;
  type->m_alignment = shape.alignment;
  type->m_enchantCapacity = shape.enchantCapacity;
  return type;
}

CEffect* NewEffect(uint8_t type, uint8_t kind, int16_t value, uint8_t parameter, const char* target) {
  CEffect* effect = new CEffect;
  effect->m_type = type;
  effect->m_kind = kind;
  effect->m_baseValue = value;
  effect->m_parameter = parameter;
  effect->SetTargetName(target);
  return effect;
}

std::vector<std::string> ShownTexts(const CRecordingRunner& runner) {
  std::vector<std::string> texts;
  for (const CRecordingRunner::Message& message : runner.messages) texts.push_back(message.text);
  return texts;
}

std::vector<std::string> QueuedTexts(const CFakeGameView& view) {
  std::vector<std::string> texts;
  for (const CFakeGameView::Message& message : view.messages) texts.push_back(message.text);
  return texts;
}

// The inspector lives in this call's frame, so the global pointer must be cleared before
// returning. It is set to null rather than restored, so an inspector that was open before is no
// longer open afterwards.
std::vector<std::string> UpdatesDuring(const std::function<void()>& change) {
  CRecordingInspector inspector;
  g_openInspector = &inspector;
  change();
  g_openInspector = nullptr;
  return inspector.calls;
}
