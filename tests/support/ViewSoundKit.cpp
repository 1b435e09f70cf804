/*
 * Sets up the game view on a screen host with a map in its grid, and supplies sounds and objects
 * that hum. The host is built before the world that uses its game, and the constructor then places
 * the middle map. The kit owns the humming objects, so ambient sounds are stopped before those are
 * destroyed.
 */
#include "support/ViewSoundKit.h"

#include "core/Text.h"
#include "game/Game.h"
#include "world/SoundCatalogue.h"

const char* CViewHumObject::GetAmbientSound(CPlacedObject* /*inst*/, CMapCell* /*cell*/) { return m_sound; }

const char* CViewHumObject::GetUpperAmbientSound(CPlacedObject* /*inst*/, CMapCellExtra* /*cell*/) {
  return m_upperSound;
}

CViewSoundKit::CViewSoundKit() : world(host.Game()) {
  view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
  host->m_gameView = view;
  Place(world.middle);
}

CViewSoundKit::~CViewSoundKit() {
  // The grid may still point at the kit's objects.
  if (view) view->StopAmbientSounds(0);
}

void CViewSoundKit::Place(CMap* map) {
  view->LoadMapIntoGrid(map, 1);
  view->m_cellX = view->m_cellY = kPlayerCell;
  view->m_subX = view->m_subY = CGameView::kCellCentre;
  view->m_heading = view->m_targetHeading = 0;
  // No grid cell lies at (-1, -1), so the view starts without an earlier position.
  view->m_previousX = view->m_previousY = -1;
  view->m_moving = view->m_bumping = view->m_turning = 0;
  view->m_bumpMoves = view->m_bumpPause = view->m_stepX = view->m_stepY = 0;
  view->m_footstepDelay = 0;
}

CSound* CViewSoundKit::AddSound(const char* name) {
  CSound* sound = new CSound;
  sound->SetName(name);
  return host->m_soundCatalogue.m_sounds.Add(sound) < 0 ? nullptr : sound;
}

CMapObject* CViewSoundKit::Hum(uint8_t kind, const char* sound, const char* upperSound) {
  auto object = std::make_unique<CViewHumObject>();
  object->m_kind = kind;
  object->SetGame(host.Game());
  // The floor name is duplicated, but the upper name is only pointed to, so the caller's text must
  // outlive the object.
  object->m_sound = sound ? DuplicateText(sound) : nullptr;
  object->m_upperSound = upperSound;
  m_objects.push_back(std::move(object));
  // The vector may grow and move its unique_ptrs, but the objects stay put, so pointers returned
  // earlier remain valid.
  return m_objects.back().get();
}
