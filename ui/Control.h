#pragma once

#include <cstdint>

class CDisplay;
class CGame;
class CScreen;
class CTextRenderer;

// The kinds of screen control; each kind's constructor takes its input mask from the
// kind table (ControlKindInputMask).
enum class CControlKind : uint8_t {
  Base,
  Animation,
  Frame,
  PushButton,
  Card,
  ImageButton,
  TextButton,
  CardPile,
  TextList,
  TextBox,
  Portrait,
  Panel,
  ColorBox,
  Automap,
  MapPicture,
  StatBars,
  ScaledPicture,
  ItemGrid,
  LabelValue,
  PictureButton,
  ButtonGrid,
  ProgressBar,
  Typewriter,
  TextLabel,
  TextEntry,
  DescriptionBox,
  MenuLine,
};
constexpr int32_t kControlKindCount = static_cast<int32_t>(CControlKind::MenuLine) + 1;

// Which events a screen routes to a control of the kind: 1 keys, 2 pen, 4 ticks.
uint8_t ControlKindInputMask(CControlKind kind);

// Milliseconds from then to now on the wrapping 32-bit tick count; an unsigned
// difference, so the wrap of the count never stops a timer.
inline uint32_t ElapsedMs(uint32_t now, uint32_t then) { return now - then; }

// One visual element of a screen: a rectangle of the back buffer that draws itself and
// may react to keys, pen events and ticks by returning a command id (0: none). The
// screen's list points to its controls; the controls are members of the screen.
class CControl {
 public:
  enum : uint16_t {
    kPressed = 0x01,
    kDirty = 0x02,
    kEnabled = 0x04,
    kChecked = 0x08,
    kVisible = 0x10,
    kPlaced = 0x20,
  };
  // SetRect's flags for a found item: dirty, enabled, visible, placed.
  static constexpr uint16_t kPlacedFlags = kDirty | kEnabled | kVisible | kPlaced;
  enum : uint8_t { kInputKeys = 1, kInputPen = 2, kInputTicks = 4 };

  CControl();
  virtual ~CControl();
  CControl(const CControl&) = delete;
  CControl& operator=(const CControl&) = delete;

  // Keeps the owner and takes the game context from it, and the display and text
  // renderer from the game context; the owner's list is not changed.
  virtual void Attach(CScreen* owner);
  virtual int32_t OnKey(int32_t key);
  virtual int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag);
  virtual int32_t OnTick(int32_t arg);
  virtual void Draw();

  // With a layout item {id, x, y, w, h}: the id, the rectangle relative to the owner's
  // origin, flags dirty, enabled, visible and placed. Null: flags 0.
  void SetRect(const uint16_t* item);
  // Absolute coordinates; flags unchanged.
  void SetBounds(int32_t x, int32_t y, int32_t w, int32_t h);
  void MoveTo(int32_t x, int32_t y);
  void SetPlaced() { m_flags |= kPlaced; }
  bool IsPlaced() const { return (m_flags & kPlaced) != 0; }
  bool IsShown() const { return (m_flags & (kVisible | kPlaced)) == (kVisible | kPlaced); }
  // Hiding redraws the whole owner: only its background can cover the control.
  void SetVisible(bool visible);
  void Hide() { SetVisible(false); }
  void SetEnabled(bool enabled);
  void Disable() { SetEnabled(false); }
  bool IsEnabled() const { return (m_flags & kEnabled) != 0; }
  void SetChecked(bool checked);
  bool IsChecked() const { return (m_flags & kChecked) != 0; }
  void SetPressed(bool pressed);
  void Release() { SetPressed(false); }
  bool IsPressed() const { return (m_flags & kPressed) != 0; }
  void MarkDirty() { m_flags |= kDirty; }
  void ClearDirty() { m_flags &= static_cast<uint16_t>(~kDirty); }
  bool IsDirty() const { return (m_flags & kDirty) != 0; }
  bool HasInput(uint8_t mask) const { return (m_inputMask & mask) != 0; }
  // Half-open: the right and bottom edges are outside.
  bool Contains(int32_t px, int32_t py) const;

  CScreen* m_owner;
  uint16_t m_layoutId;
  uint16_t m_x;
  uint16_t m_y;
  uint16_t m_w;
  uint16_t m_h;
  uint16_t m_flags;
  uint8_t m_inputMask;
  CGame* m_game;
  CTextRenderer* m_textRenderer;
  CDisplay* m_display;

 protected:
  // A control of a kind: its input mask from the kind table.
  explicit CControl(CControlKind kind);
  void SetFlag(uint16_t flag, bool on);
};
