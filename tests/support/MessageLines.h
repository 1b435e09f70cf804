#pragma once

#include <string>

#include "ui/TextBox.h"

// The lines a message text box was given (wrapped or broken), joined by spaces.
inline std::string MessageLines(const CTextBox& box) {
  std::string text;
  for (const auto* list : {&box.m_visible, &box.m_pending}) {
    for (int32_t i = 0; i < list->GetCount(); ++i) {
      if (!text.empty()) text += " ";
      text += list->GetAt(i)->text.GetText();
    }
  }
  return text;
}
