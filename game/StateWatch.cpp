/*
 * Holds the two inspector hooks, which start as null, and forwards a call only when its hook is
 * set.
 */
#include "game/StateWatch.h"

CInspector* g_openInspector = nullptr;
InspectorOpener g_inspectorOpener = nullptr;

void OpenInspector(CGame* game, CMap* map, CNamedObject* namedObject, CPlacedObject* object, void* data) {
  if (g_inspectorOpener) g_inspectorOpener(game, map, namedObject, object, data);
}

void EndOpenInspector(int32_t result) {
  if (g_openInspector) g_openInspector->EndModal(result);
}
