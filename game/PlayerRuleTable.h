#pragma once

#include <cstddef>
#include <cstdint>

// A rule table of the player's effects: one row per effect type with its rule.
template <class Rule>
struct TEffectRuleRow {
  int32_t type;
  Rule rule;
};

// The rule of a type; null when the table has no row for it.
template <class Rule, size_t N>
Rule FindEffectRule(const TEffectRuleRow<Rule> (&rows)[N], int32_t type) {
  for (const TEffectRuleRow<Rule>& row : rows) {
    if (row.type == type) return row.rule;
  }
  return nullptr;
}
