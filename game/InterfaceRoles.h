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
  // Frames, panels, portraits, the progress, choice and book dialogs, the settings.
  ProgressArtwork,  // four pictures around the progress dialog's bar
  BookFrame,        // nine parts with the page as centre: a book of kind 2
  OtherBookFrame,   // the same for other books
  StepPreviousSet,  // push-button sets: normal, pressed
  StepNextSet,
  CloseSet,  // normal, pressed, disabled
  ScrollUpSet,  // normal, pressed
  ScrollDownSet,
  PortraitOverlays,  // two pictures laid over a portrait
};
constexpr int32_t kInterfaceRoleCount = static_cast<int32_t>(CInterfaceRole::PortraitOverlays) + 1;
// A role has at most this many pictures.
constexpr int32_t kInterfaceSetSize = 9;

// The number of pieces of a role (a frame set's empty centre counts).
int32_t InterfaceRoleSize(CInterfaceRole role);
