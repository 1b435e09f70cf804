#pragma once

#include <cstdint>

#include "core/Str.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"

class CPicture;

// The ship picture shown while the player travels by sea. Ok moves the player to the
// destination through the view and reports 228; until then the player stays put.
class CShipTravelDialog : public CScreen {
 public:
  enum : int32_t { kOk = 228 };

  CShipTravelDialog();
  ~CShipTravelDialog() override;

  int32_t OnCommand(int32_t id) override;
  int32_t OnTick(int32_t arg) override;

  // The ship picture is made at the first call.
  void Open(const char* message, const char* destination);
  // The controls cleared and the ship picture freed.
  void Release();

  CPicture* m_ship;
  CFrameControl m_frame;
  CFrameControl m_pictureFrame;
  CPictureButton m_picture;
  CTextLabel m_message;
  CPushButton m_ok;
  CStr m_destination;
};
