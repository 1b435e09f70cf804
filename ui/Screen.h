#pragma once

#include <cstdint>

#include "core/PointerList.h"
#include "ui/Control.h"

class CDisplay;
class CGame;
class CPdbDatabase;
class CPicture;
class CTextRenderer;

// The screen's list points to controls it does not own.
struct CControlNoDelete {
  void operator()(CControl*) const {}
};

// One surface the player sees: a full screen, a sub-dialog embedded in a screen, or the
// game view. It draws its background and its controls (fully when invalidated, else
// only the dirty controls), routes input to its modal child or to its controls from the
// last listed to the first, and turns a control's command into its own OnCommand,
// whose result travels back to whoever delivered the event.
class CScreen {
 public:
  enum : uint8_t { kFullRedraw = 0x01 };
  static constexpr uint16_t kControlStep = 4;

  CScreen();
  virtual ~CScreen();
  CScreen(const CScreen&) = delete;
  CScreen& operator=(const CScreen&) = delete;

  // Keeps the game context and takes its display, text renderer and data database.
  virtual void Attach(CGame* game);
  virtual void Draw();
  virtual int32_t OnCommand(int32_t id);
  virtual int32_t OnKey(int32_t key);
  virtual int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag);
  virtual int32_t OnTick(int32_t arg);

  void Invalidate() { m_redrawFlags |= kFullRedraw; }
  void Validate() { m_redrawFlags &= static_cast<uint8_t>(~kFullRedraw); }
  bool IsInvalid() const { return (m_redrawFlags & kFullRedraw) != 0; }
  void SetPosition(int32_t x, int32_t y);
  // The layout id, and the width and height of its size in the layout table (kept when
  // the layout is missing).
  void SetLayout(int32_t id);
  // A box larger than the display is placed at 0 on that axis, never at a negative
  // position, which the controls' 16-bit coordinates could not hold.
  void CentreOnDisplay();
  // The same on the game view's scene rectangle.
  void CentreOnView();
  void SetBackgroundPicture(CPicture* picture);
  // Red in the low byte, then green, then blue.
  void SetBackgroundColour(uint32_t rgb);
  void NoBackground() { m_drawBackground = 0; }

  // Appends the control unless it is listed already, then makes it visible, placed,
  // enabled and dirty; its index (-1 when the list is full).
  int32_t AddControl(CControl* control);
  // Unlists and hides it; full redraw.
  void RemoveControl(CControl* control);
  // Hides and unlists every control; full redraw.
  void ClearControls();
  void MarkControlsDirty();
  // Attach, place from this screen's layout, list when placed.
  void PlaceControl(CControl* control, uint16_t itemId);
  int32_t GetControlCount() const { return m_controls.GetCount(); }
  CControl* GetControl(int32_t index) const { return m_controls.GetAt(index); }

  void OpenChild(CScreen* child);
  // Drops the child and takes the input epoch again; does not redraw. 0.
  int32_t CloseChild();
  CScreen* GetChild() const { return m_child; }
  CScreen* GetParent() const { return m_parent; }
  // Full redraw, input taken afresh, child dropped.
  void Reset();
  void ResetInput();
  // True while the game context's input epoch still equals the one taken last.
  bool IsInputStale() const;
  // True when the pen event is to be ignored: stale input, or no press seen since the
  // last reset. A press is remembered.
  bool FilterPen(int32_t down, int32_t drag);
  // The background when invalidated, then every shown control that is dirty (all of
  // them when invalidated), in list order.
  void DrawContents();

  CScreen* m_child;
  CScreen* m_parent;
  int32_t m_x;
  int32_t m_y;
  int32_t m_w;
  int32_t m_h;
  uint8_t m_redrawFlags;
  CPicture* m_backgroundPicture;
  uint8_t m_backgroundColour[3];  // R, G, B
  int32_t m_drawBackground;
  int32_t m_layoutId;
  TPointerList<CControl, CControlNoDelete> m_controls;
  int32_t m_inputEpoch;
  int32_t m_penPressSeen;
  CGame* m_game;
  CDisplay* m_display;
  CTextRenderer* m_textRenderer;
  CPdbDatabase* m_dataDatabase;

 protected:
  // What a routed command does: draw, OnCommand, and a second draw while this screen
  // or its parent is still the current screen.
  int32_t HandleRoutedCommand(int32_t command);
  // True when this screen or its parent is the game context's current screen.
  bool IsCurrentOrParentCurrent() const;
};
