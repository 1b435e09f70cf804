/*
 * Reads a wand's charges from the item and their maximum from its effects, and formats both for
 * display.
 */
#include "game/WandCharges.h"

#include "core/Str.h"
#include "game/Inventory.h"
#include "world/Effect.h"
#include "world/ItemDatabase.h"

namespace {

// Returns null or a list with at least one effect, which GetWandCharges relies on when it reads
// effect 0.
const CEffectList* ChargeList(const CItemInstance* item) {
  if (item->m_effects && item->m_effects->GetCount() > 0) return item->m_effects;
  const CEffectList* own = item->m_type ? item->m_type->m_effects : nullptr;
  return own && own->GetCount() > 0 ? own : nullptr;
}

}  // namespace

bool GetWandCharges(const CItemInstance* item, uint32_t* charges, uint32_t* maximum) {
  *charges = 0;
  *maximum = 0;
  const CEffectList* effects = item ? ChargeList(item) : nullptr;
  if (!effects) return false;
  *charges = item->m_value;
  // The charges field is a signed 16-bit value; it is shown as it is stored.
  *maximum = static_cast<uint16_t>(effects->GetEffect(0)->m_baseValue);
  return true;
}

void AppendWandCharges(const CItemInstance* item, CStr* text) {
  uint32_t charges = 0, maximum = 0;
  if (!GetWandCharges(item, &charges, &maximum)) return;
  // A wand at 5 of 5 gives " (5 ch)", one at 3 of 5 gives " (3/5 ch)".
  if (charges == maximum) {
    text->AppendFormat(" (%u ch)", charges);
  } else {
    text->AppendFormat(" (%u/%u ch)", charges, maximum);
  }
}
