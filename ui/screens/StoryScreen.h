#pragma once

#include <cstdint>

#include "core/Str.h"
#include "game/ScriptScreens.h"
#include "media/Picture.h"
#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/FullScreen.h"
#include "ui/TextControls.h"

class CBook;

// The rising text of the story pages; a tap on it reports its layout id.
class CStoryText : public CTypewriterText {
 public:
  CStoryText() { m_inputMask = kInputPen | kInputTicks; }
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
};

// Screen code 11: a book's pages one after another, each picture on top and its text
// rising below it; page scripts run with the script output joining the text.
class CStoryScreen : public CFullScreen, public CStoryOutput {
 public:
  static constexpr int32_t kCode = 11;
  static constexpr int32_t kPictureCount = 17;
  static constexpr int32_t kFramePictures = 9;
  static constexpr int32_t kButtonPictures = 8;
  // Open's first value: 0 the new game's story, 2 centred text, other values a scene.
  enum : int32_t { kNewGame = 0, kCentred = 2 };
  enum : int32_t { kPicture = 39, kText = 40, kFaster = 41, kSlower = 42, kAuto = 43 };
  static constexpr uint32_t kIntervalStep = 50;
  static constexpr uint32_t kFastest = 50;
  static constexpr uint32_t kSlowest = 300;

  CStoryScreen();

  void Attach(CGame* game) override;
  // The mode, the book (a CBook); the other two are not used.
  int32_t Open(int32_t mode, void* book, int32_t value2, void* object2) override;
  void Close() override;
  int32_t OnCommand(int32_t id) override;
  int32_t OnKey(int32_t key) override;
  int32_t OnTick(int32_t arg) override;
  // Script output: the lines rise on below those already rising.
  void SetText(const char* text) override;

  void ShowPage();
  int32_t NextPage();
  void Faster();
  void Slower();
  void ToggleAuto();

  CPicture m_pictures[kPictureCount];
  // The pictures by position: frame 0..8, then the buttons' pairs.
  CPicture* m_pictureSet[kPictureCount];
  CPanelControl m_panel;
  CPictureButton m_pagePicture;
  CStoryText m_text;
  CPushButton m_faster;
  CPushButton m_slower;
  CPushButton m_auto;
  CBook* m_book;
  int32_t m_page;
  CPicture* m_pagePictureObject;
  int32_t m_autoRise;
  uint32_t m_interval;
  int32_t m_centred;
  CStr m_musicName;

 private:
  uint32_t StartInterval() const;
  void SetInterval(uint32_t interval);
  int32_t PageCount() const;
};
