#pragma once

#include <cstdint>

// What the game context's screen switch needs of a full screen: opening with the four
// values the leaving screen hands on, closing, resuming from the stack, and the flag
// with which a screen asks to wait on the stack instead of being closed.
class CGameScreen {
 public:
  virtual ~CGameScreen() = default;

  virtual int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) = 0;
  virtual void Close() = 0;
  virtual int32_t Resume() = 0;
  virtual int32_t GetKeepOnStack() const = 0;
  virtual void SetKeepOnStack(int32_t keep) = 0;
  // The four values of the last Open.
  virtual void GetOpenValues(int32_t* value1, void** object1, int32_t* value2, void** object2) const = 0;
};

// A stack of suspended screens that never deletes them: the game context owns them.
struct CScreenNoDelete {
  void operator()(CGameScreen*) const {}
};
