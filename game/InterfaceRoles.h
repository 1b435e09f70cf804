#pragma once

#include <cstdint>

// What the screens and controls use the game context's interface pictures for. Code
// names a role; which picture slots serve it is the game context's table.
enum class CInterfaceRole : uint8_t {
  DefaultPlaceholder,  // drawn where a picture button has nothing to show
  DialogBackground,
  ButtonAndArrowPictures,  // nine; the fifth is the message text's background
  DialogFrame,             // the first frame set: nine-part order, no centre
  SecondFrame,             // the second frame set, arranged alike
  ListFrame,               // the text list's frame set, arranged alike
  MessageFrame,            // nine parts, drawn transparently around a message box
  CaptionBarDown,          // the text button's bar while pressed: left, middle, right
  CaptionBarUp,
  OkSet,  // push-button sets: normal, pressed, disabled
  CancelSet,
  PlusSet,  // normal, pressed
  MinusSet,
  MaximumSet,
  MinimumSet,
};
constexpr int32_t kInterfaceRoleCount = static_cast<int32_t>(CInterfaceRole::MinimumSet) + 1;
// A role has at most this many pictures.
constexpr int32_t kInterfaceSetSize = 9;

// The number of pieces of a role (a frame set's empty centre counts).
int32_t InterfaceRoleSize(CInterfaceRole role);
