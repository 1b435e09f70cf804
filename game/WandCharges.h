#pragma once

#include <cstdint>

class CItemInstance;
class CStr;

// A wand's charges and its maximum: the first value of the first effect of the
// instance's own effect list, else of its type's. False (both 0) when neither list has
// an effect to take the maximum from.
bool GetWandCharges(const CItemInstance* item, uint32_t* charges, uint32_t* maximum);
// Appends " (%u ch)" for a full wand, " (%u/%u ch)" for a used one, nothing without a
// maximum.
void AppendWandCharges(const CItemInstance* item, CStr* text);
