#pragma once

#include <cstdint>

class CByteStream;
class CGame;
class CNpc;

// Kinds 0 to 60 of a condition, and the comparisons 1 to 6.
constexpr int32_t kConditionKindCount = 61;
constexpr int32_t kComparisonCount = 6;

enum : int8_t {
  kConditionAlways = 0,  // holds without a comparison
  kConditionNever = 1,
  kConditionAnswer = 2,
  kConditionHasGold = 25,
};

// The name of a kind ("" for kind 0), null outside 0 to 60.
const char* GetConditionKindName(int32_t kind);
// "==", "!=", ">", ">=", "<", "<=" for 1 to 6; null otherwise.
const char* GetComparisonName(int32_t comparison);

// One fact about the game, compared with an operand: what guards a dialog topic, entry
// or answer.
class CDialogCondition {
 public:
  static constexpr uint8_t kTag = 32;

  CDialogCondition();
  ~CDialogCondition();
  CDialogCondition(const CDialogCondition&) = delete;
  CDialogCondition& operator=(const CDialogCondition&) = delete;

  // Whether the condition holds now. The character is the one being talked to, null in
  // talks without one; a kind whose fact cannot be had (no character, no player, no
  // script runner, no game view) does not hold.
  bool Evaluate(const CNpc* character, CGame* game) const;
  // The value against the operand by the comparison; false for an unknown comparison.
  bool Compare(int32_t value) const;
  // The record in the stream's direction: tag, text, operand, kind, comparison,
  // parameter.
  void Serialize(CByteStream* stream, int32_t version, int32_t writing);

  char* m_text;  // owned; the item, spell, quest, variable, object, monster, map or world
  int16_t m_operand;
  int8_t m_kind;
  uint8_t m_comparison;
  uint8_t m_parameter;  // attribute, skill, race or amount-table index
};

// A condition read from the stream into a new record; null (nothing made) when the
// stream ran out.
CDialogCondition* ReadCondition(CByteStream* stream, int32_t version);
