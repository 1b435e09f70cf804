/*
 * Writes the calls of the card rules down as text, in call order, and leaves the hp fields as the
 * test set them. MarkSlotUsed is the exception: it raises a counter and adds no text.
 */
#include "support/RecordingCardTable.h"

namespace {

// The numbers keep the order of the method's own parameters, so Strike puts the amount first and
// SetCombo the side.
std::string Call(const char* name, int32_t a, int32_t b) {
  return std::string(name) + " " + std::to_string(a) + " " + std::to_string(b);
}

}  // namespace

void CRecordingCardTable::Strike(int32_t amount, int32_t side) { calls.push_back(Call("Strike", amount, side)); }

void CRecordingCardTable::DealDamage(int32_t amount, int32_t side, bool withCards) {
  calls.push_back(Call(withCards ? "HitWithCards" : "HitWithoutCards", amount, side));
}

void CRecordingCardTable::Heal(int32_t amount, int32_t side) { calls.push_back(Call("Heal", amount, side)); }

void CRecordingCardTable::RaiseMaxHp(int32_t amount, int32_t side) {
  calls.push_back(Call("RaiseMaxHp", amount, side));
}

void CRecordingCardTable::PlaceCard(CCard* card, int32_t side, int32_t extra) {
  // The last number is the card's m_value3 plus extra: 2 and 1 give 3. A null card is written as
  // "?" with extra alone.
  calls.push_back(std::string("Place ") + (card && card->m_name ? card->m_name : "?") + " " + std::to_string(side) +
                  " " + std::to_string(card ? card->m_value3 + extra : extra));
}

void CRecordingCardTable::RemoveMarker(int32_t side) { calls.push_back("RemoveMarker " + std::to_string(side)); }

void CRecordingCardTable::RemoveAllMarkers(int32_t side) {
  calls.push_back("RemoveAllMarkers " + std::to_string(side));
}

void CRecordingCardTable::SetCombo(int32_t side, int32_t multiplier) {
  calls.push_back(Call("SetCombo", side, multiplier));
}

void CRecordingCardTable::AbsorbByShields(int32_t* amount, int32_t side) {
  // The amount is read but not reduced, so the caller carries on with the full damage.
  calls.push_back(Call("Absorb", *amount, side));
}

void CRecordingCardTable::MarkSlotUsed(CCardSlot* /*slot*/) { ++usedMarks; }
