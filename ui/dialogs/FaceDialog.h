#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/Portraits.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"

// "Select player face": steps through the offered faces; Ok (25) and Cancel (26) go
// to the owner, which reads the chosen face name on Ok.
class CFaceDialog : public CScreen {
 public:
  enum : int32_t { kOk = 25, kCancel = 26, kPrevious = 37, kNext = 38 };

  CFaceDialog();

  // Starts on the player's face.
  void Open();
  int32_t OnCommand(int32_t id) override;

  void UpdateArrows();
  void ShowFace();
  // The face at the index; null at -1.
  const char* GetFaceName() const;

  CFrameControl m_frame;
  CTextLabel m_title;
  CPortraitControl m_portrait;
  CPushButton m_previous;
  CPushButton m_next;
  CPushButton m_ok;
  CPushButton m_cancel;
  CTextPointerList m_faceNames;  // the offered faces, sorted
  int32_t m_faceIndex;           // -1 when the current face is not offered
};

class CFaceList;
// The names of the faces whose flag is not 0, sorted, replacing what the list held.
void CollectOfferedFaces(const CFaceList& faces, CTextPointerList* names);
