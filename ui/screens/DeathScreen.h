#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/FullScreen.h"
#include "ui/TextControls.h"

class CPicture;

// Screen code 7: three pictures, the lament and Ok, which leads back to the main menu.
// The pictures live from an Open to the next Close.
class CDeathScreen : public CFullScreen {
 public:
  static constexpr int32_t kCode = 7;
  static constexpr int32_t kPictureCount = 3;
  static constexpr uint16_t kFirstPictureRecord = 3518;
  enum : int32_t { kOk = 25, kMainMenu = 9 };

  CDeathScreen();
  ~CDeathScreen() override;

  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override;
  int32_t OnCommand(int32_t id) override;
  void Close() override;

  CPicture* m_pictures[kPictureCount];
  CPictureButton m_pictureButtons[kPictureCount];
  CTextLabel m_text;
  CPushButton m_ok;

 private:
  void FreePictures();
};
