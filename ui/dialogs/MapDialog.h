#pragma once

#include <cstdint>

#include "ui/Buttons.h"
#include "ui/Frames.h"
#include "ui/MapControls.h"
#include "ui/Screen.h"
#include "ui/TextControls.h"

// Where the player is: the automap of the current map, or the world's grid of maps on
// which a tap names a map. It shows the day and the time and reports 48 when left.
class CMapDialog : public CScreen {
 public:
  enum : int32_t { kMap = 46, kClose = 48, kWorldMap = 49, kAutomap = 50 };
  static constexpr int32_t kSquare = 21;

  int32_t OnCommand(int32_t id) override;
  // Keeps the pen's position for a tap on the world map.
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;

  void Open();
  // The square under a point of the screen on the world map; false (and -1, -1) off
  // the picture or the world's grid.
  bool SquareAt(int32_t x, int32_t y, int32_t* column, int32_t* row) const;

  CPanelControl m_panel;
  CTextLabel m_title;
  CTextLabel m_selected;
  CAutomapControl m_automap;
  CMapPicture m_worldMap;
  CTextLabel m_day;
  CTextLabel m_time;
  CPushButton m_worldButton;
  CPushButton m_automapButton;
  CPushButton m_close;
  int32_t m_penX = 0;
  int32_t m_penY = 0;

 private:
  void ShowWorldMap(bool world);
  void SelectAt(int32_t x, int32_t y);
};
