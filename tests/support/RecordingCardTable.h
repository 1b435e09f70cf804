#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/CardSet.h"

// A card table that records every call the rules make, one text per call, and answers
// the hp and slot questions from its fields.
class CRecordingCardTable : public CCardTable {
 public:
  void Strike(int32_t amount, int32_t side) override;
  void DealDamage(int32_t amount, int32_t side, bool withCards) override;
  void Heal(int32_t amount, int32_t side) override;
  void RaiseMaxHp(int32_t amount, int32_t side) override;
  void PlaceCard(CCard* card, int32_t side, int32_t extra) override;
  void RemoveMarker(int32_t side) override;
  void RemoveAllMarkers(int32_t side) override;
  void SetCombo(int32_t side, int32_t multiplier) override;
  void AbsorbByShields(int32_t* amount, int32_t side) override;
  bool IsHpLow(int32_t side) override { return hpLow[side & 1]; }
  bool AreSlotsFull(int32_t side) override { return slotsFull[side & 1]; }
  void MarkSlotUsed(CCardSlot* slot) override;
  int32_t GetHp(int32_t side) override { return hp[side & 1]; }
  int32_t GetMaxHp(int32_t side) override { return maxHp[side & 1]; }

  // The calls, for example "Strike 5 1" or "Place Bleeding 1 3".
  std::vector<std::string> calls;
  bool hpLow[2] = {false, false};
  bool slotsFull[2] = {false, false};
  int32_t hp[2] = {40, 40};
  int32_t maxHp[2] = {40, 40};
  int32_t usedMarks = 0;
};
