#pragma once

#include <cstdint>
#include <vector>

class CGame;
class PlatformManualClock;

// The checks of the whole-engine test on a game context that its host started: they
// include nothing of the screens, so the tool's dialog headers can stand beside them.

// A small data database "DunmarchData": glyph strips and a layout table in which every
// layout id that a screen or dialog uses holds every item id they place, so every
// control is placed somewhere on the screen.
std::vector<uint8_t> EveryLayoutDataDatabase();

// The interface pictures as the game's data would give them: each role its own solid
// colour (the engine's loader by record number is empty).
void FillEngineInterfacePictures(CGame* game);

// Every part of the engine is there and holds the game context; the game view is the
// current screen and nothing waits on the stack.
void ExpectWholeEngine(CGame* game);

// From the game view to every screen by its code, each redrawn whole and ticked, also
// past its timed notices, and back with 99: the view waits on the stack meanwhile and
// resumes. With layouts, each redraw changes the screen. Last the view by its code from
// the player screen.
void WalkEveryScreen(CGame* game, bool withLayouts, PlatformManualClock* clock);

// A game in play: the view's world with its middle map current and shown, a few hours
// gone with weather, a player with a name, gold, items and a spell, a monster and a
// container that remember their changes.
void StartPlaying(CGame* game);
// The same world again for a fresh engine that loads the game into it.
void InstallPlayWorld(CGame* game);
// What StartPlaying changed is in the game again, as a loaded game shows it (the clock
// aside, which ticks may move on).
void ExpectPlayedGame(CGame* game);
// The game view's clock in game minutes.
uint32_t GetGameTime(CGame* game);

// The host's ticks to the current screen, the clock moving on by the step before each; a
// code the screen answers goes to the switch, as the host would pass it.
void RunTicks(CGame* game, PlatformManualClock* clock, int32_t ticks, uint32_t stepMs);
