#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Random.h"
#include "game/Game.h"
#include "platform/Clock.h"
#include "support/TestGame.h"
#include "ui/FullScreen.h"
#include "world/GameViewServices.h"
#include "world/SoundCatalogue.h"

// One item {id, x, y, w, h} of a declared layout; x and y relative to the screen.
struct CHostLayoutItem {
  uint16_t id;
  uint16_t x;
  uint16_t y;
  uint16_t w;
  uint16_t h;
};

// A layout of the host's layout table. Without profiles it holds the same variant for
// every profile 1 to 16.
struct CHostLayout {
  uint16_t id;
  uint16_t w;
  uint16_t h;
  std::vector<CHostLayoutItem> items;
  std::vector<uint16_t> profiles;
};

// The bytes of a layout table (record 3002) holding the layouts, each its own entry.
std::vector<uint8_t> LayoutTableBytes(const std::vector<CHostLayout>& layouts);

// The strip heights and the glyph advances of the fonts come from the product's glyph
// tables; the host's strips are as wide as the widest table reaches.
constexpr int32_t kHostStripWidth = 2300;
// A strip of that size whose every pixel has shade index 1, so each glyph draws as a
// solid block in the text colour, as a picture-data record.
std::vector<uint8_t> SolidStripRecord(int32_t height);

// A data database "DunmarchData" as the host writes it: the layout table (record 3002)
// and the solid glyph strips.
std::vector<uint8_t> DataDatabaseImage(const std::vector<uint8_t>& layoutTable);

// Each interface role's pictures of the game context become small solid pictures of the
// role's colour, as the game's own data would fill them (the engine's loader by record
// number is empty).
void FillInterfacePictures(CGame* game);

struct CHostRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  bool operator==(const CHostRect&) const = default;
};

// What changed since Watch: the box around the changed pixels and their number.
struct CHostChange {
  CHostRect box;
  int32_t count = 0;
};

// One event the host delivered: what it was, what the screen returned, and the result
// of the switch when a full screen returned a code.
struct CHostEvent {
  std::string what;
  int32_t result = 0;
  bool switched = false;
  int32_t switchResult = 0;
};

// The view's scene rectangle and screen size, as a test sets them.
class CHostView : public CGameViewServices {
 public:
  void GetSceneRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h) override {
    *x = m_scene.x;
    *y = m_scene.y;
    *w = m_scene.w;
    *h = m_scene.h;
  }
  void GetScreenSize(int32_t* w, int32_t* h) override {
    *w = m_screenWidth;
    *h = m_screenHeight;
  }
  CHostRect m_scene{0, 0, 380, 320};
  int32_t m_screenWidth = 480;
  int32_t m_screenHeight = 320;
  // Hours passed through the view.
  void PassHours(int32_t hours) override { m_hoursPassed += hours; }
  int32_t m_hoursPassed = 0;
};

// The manual clock, keeping each sleep and telling a hook of it before time moves on.
class CHostClock : public PlatformManualClock {
 public:
  void Sleep(uint32_t ms) override;
  std::vector<uint32_t> m_sleeps;
  std::function<void(uint32_t)> m_onSleep;
};

class CHostSounds : public CSoundListener {
 public:
  void OnPlaySound(const char* name, int32_t volume) override;
  void OnPlayMusic(const char* name) override { m_music.push_back(name ? name : ""); }
  std::vector<std::string> m_names;
  std::vector<int32_t> m_volumes;
  std::vector<std::string> m_music;
};

// A game context after CGame::Init on the test backends (memory back buffer and
// registry, manual clock, null sound sink), whose module folder holds a data database
// with the declared layouts and solid glyph strips; it delivers input to screens and
// reads the back buffer. One host at a time.
class CScreenHost {
 public:
  explicit CScreenHost(const std::vector<CHostLayout>& layouts = {}, int32_t profile = 4);
  ~CScreenHost();
  CScreenHost(const CScreenHost&) = delete;
  CScreenHost& operator=(const CScreenHost&) = delete;

  CGame* Game() { return m_game.get(); }
  CGame* operator->() { return m_game.get(); }
  CHostView& View() { return m_view; }
  // The view services Init gave the context, before the host's fake took their place.
  CGameViewServices* InitView() const { return m_initView; }
  CHostClock& Clock() { return m_clock; }
  const CTempFolder& Folder() const { return m_folder; }

  // The device profile, with the fonts built for it.
  void SetProfile(int32_t profile);
  // The layout table replaced by these layouts.
  void SetLayouts(const std::vector<CHostLayout>& layouts);
  // FillInterfacePictures on the host's game.
  void FillPictures();
  static uint16_t RoleColour(CInterfaceRole role);
  // The size FillPictures gives each picture of the role.
  static void RoleSize(CInterfaceRole role, int32_t* w, int32_t* h);

  // A screen in the slot of a code (1 the game view); the host does not own it and
  // gives the slot back at the end.
  void SetScreen(int32_t code, CGameScreen* screen);
  // The switch of the game context.
  int32_t Switch(int32_t code);
  CScreen* Current() const;

  // Input. Each advances the game context's input epoch first (the Stale forms do
  // not), then goes to the given screen or the current one; a full screen's non-zero
  // code goes on to the game context's switch. The screen's result.
  int32_t Key(int32_t key, CScreen* to = nullptr);
  int32_t Press(int32_t x, int32_t y, CScreen* to = nullptr);
  int32_t Drag(int32_t x, int32_t y, CScreen* to = nullptr);
  int32_t Release(int32_t x, int32_t y, CScreen* to = nullptr);
  // A press and a release at one point; the release's result.
  int32_t Tap(int32_t x, int32_t y, CScreen* to = nullptr);
  int32_t Tick(int32_t arg = 0, CScreen* to = nullptr);
  int32_t StaleKey(int32_t key, CScreen* to = nullptr);
  int32_t StalePress(int32_t x, int32_t y, CScreen* to = nullptr);
  int32_t StaleDrag(int32_t x, int32_t y, CScreen* to = nullptr);
  int32_t StaleRelease(int32_t x, int32_t y, CScreen* to = nullptr);
  int32_t StaleTick(int32_t arg = 0, CScreen* to = nullptr);
  // Only the input epoch.
  void AdvanceEpoch();
  // The clock moves on without a sleep.
  void Advance(uint32_t ms);
  uint32_t Now() const;

  const std::vector<CHostEvent>& Events() const { return m_events; }
  std::vector<int32_t> Results() const;
  // The codes the host passed to the switch.
  std::vector<int32_t> Switches() const;
  void ClearEvents() { m_events.clear(); }
  // Sleeps since the start or the last ClearSleeps, summed, and one by one.
  uint64_t SleptMs() const { return m_clock.GetSleptMs() - m_sleptBase; }
  const std::vector<uint32_t>& Sleeps() const { return m_clock.m_sleeps; }
  void ClearSleeps();
  // Named sounds the sound catalogue was asked to play.
  const std::vector<std::string>& Sounds() const { return m_sounds.m_names; }
  const std::vector<int32_t>& SoundVolumes() const { return m_sounds.m_volumes; }
  // Music the sound catalogue was asked to start, by name.
  const std::vector<std::string>& Music() const { return m_sounds.m_music; }
  void ClearSounds() { m_sounds = CHostSounds(); }
  // The game context's random generator seeded with the seed, and a twin that draws
  // the same numbers.
  void Seed(uint32_t seed);
  std::unique_ptr<CRandom> Twin() const;

  // The display's current back buffer; 0 outside it.
  uint16_t Pixel(int32_t x, int32_t y) const;
  int32_t Width() const;
  int32_t Height() const;
  int32_t Count(const CHostRect& rect, uint16_t colour) const;
  int32_t Count(uint16_t colour) const;
  // The box around every pixel of the colour (w and h 0 for none).
  CHostRect Bounds(uint16_t colour) const;
  void Fill(uint16_t colour);
  void Watch();
  CHostChange Changed() const;
  // The back buffer as a PNG; false when it cannot be written.
  bool SavePng(const std::string& path) const;
  // Into $DUNMARCH_SCREEN_PNG_DIR or the temporary folder, named by the test; the path,
  // empty when it failed.
  std::string SaveDiagnosticPng(const std::string& name) const;

  // The log that probes and recording screens made with this host share.
  std::vector<std::string> m_log;
  std::vector<std::string> TakeLog();

 private:
  int32_t KeyEvent(bool advance, int32_t key, CScreen* to);
  int32_t PenEvent(bool advance, const char* name, int32_t x, int32_t y, int32_t down, int32_t drag, CScreen* to);
  int32_t TickEvent(bool advance, int32_t arg, CScreen* to);
  int32_t Deliver(const std::string& what, bool advance, CScreen* to, const std::function<int32_t(CScreen*)>& event);
  void WriteDataDatabase(const std::vector<CHostLayout>& layouts);

  CTempFolder m_folder;
  CHostClock m_clock;
  CHostView m_view;
  CGameViewServices* m_initView = nullptr;
  CHostSounds m_sounds;
  std::unique_ptr<CGame> m_game;
  std::vector<CHostEvent> m_events;
  std::vector<uint16_t> m_watched;
  uint64_t m_sleptBase = 0;
  uint32_t m_seed = 1;
  // Slots the host filled, with what they held before.
  struct CSlot {
    int32_t code;
    CGameScreen* previous;
  };
  std::vector<CSlot> m_slots;
};

// A control that fills its rectangle in its own colour, counts its draws, logs every
// call to the host's log and returns scripted commands (0 once a script runs out).
class CProbeControl : public CControl {
 public:
  CProbeControl(CScreenHost* host, const std::string& name, uint16_t colour,
                uint8_t mask = kInputKeys | kInputPen | kInputTicks);

  int32_t OnKey(int32_t key) override;
  int32_t OnPen(int32_t x, int32_t y, int32_t down, int32_t drag) override;
  int32_t OnTick(int32_t arg) override;
  void Draw() override;

  std::string m_name;
  uint16_t m_colour;
  int32_t m_draws = 0;
  // The commands the next calls return; the pen's only for events inside the
  // rectangle unless m_penAnywhere.
  std::deque<int32_t> m_keyCommands;
  std::deque<int32_t> m_penCommands;
  std::deque<int32_t> m_tickCommands;
  bool m_penAnywhere = false;
  // Runs at every input call before it answers (a handler that changes its screen).
  std::function<void()> m_onInput;

 private:
  int32_t Answer(std::deque<int32_t>* commands, const std::string& call);
  CScreenHost* m_host;
};

// What a recording screen does with a command: logs it, runs the hook, then answers
// from the script, or with the command itself when echoing, else 0.
class CCommandRecorder {
 public:
  CCommandRecorder(CScreenHost* host, const std::string& name) : m_name(name), m_host(host) {}
  int32_t Record(int32_t id);
  void Log(const std::string& entry);

  std::string m_name;
  std::deque<int32_t> m_commandResults;
  bool m_echo = false;
  std::vector<int32_t> m_commands;
  std::function<void(int32_t)> m_onCommand;

 private:
  CScreenHost* m_host;
};

// A full screen that logs OnCommand, Open, Close and Resume to the host's log after the
// base behaviour, and may set its keep flag before it answers the next command. As a
// parent of a sub-dialog it hears the child's reports.
class CRecordingScreen : public CFullScreen, public CCommandRecorder {
 public:
  CRecordingScreen(CScreenHost* host, const std::string& name) : CCommandRecorder(host, name) {}

  int32_t OnCommand(int32_t id) override;
  int32_t Open(int32_t value1, void* object1, int32_t value2, void* object2) override;
  void Close() override;
  int32_t Resume() override;

  bool m_keepOnNextCommand = false;
};

// A plain screen (a sub-dialog, or a parent that is not a full screen) that logs its
// commands.
class CRecordingDialog : public CScreen, public CCommandRecorder {
 public:
  CRecordingDialog(CScreenHost* host, const std::string& name) : CCommandRecorder(host, name) {}
  int32_t OnCommand(int32_t id) override { return Record(id); }
};
