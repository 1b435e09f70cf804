#pragma once

#include <cstdint>

// Where the script runner sends script output in the conversation (output mode 2). The
// conversation screen implements it; until it exists the runner has none and the
// output goes nowhere.
class CTalkOutput {
 public:
  virtual ~CTalkOutput() = default;
  // A line of script text for the conversation's text box.
  virtual void AppendText(const char* text) { (void)text; }
  // Leaves only the leave button.
  virtual void Goodbye() {}
  virtual void SetGoNext() {}
  virtual void SetGoFirst() {}
  // Starts a new list of answer choices; AddChoice adds one while it is open.
  virtual void BeginChoices() {}
  virtual void AddChoice(const char* id, const char* title) { (void)id, (void)title; }
};

// Where the script runner sends script output on the story pages (output mode 3).
class CStoryOutput {
 public:
  virtual ~CStoryOutput() = default;
  // Lines added below the text already rising.
  virtual void SetText(const char* text) { (void)text; }
};
