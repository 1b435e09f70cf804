#pragma once

#include "play/GameView.h"
#include "support/FrameScenes.h"
#include "support/RenderScene.h"
#include "support/ScreenHost.h"
#include "support/ViewWorld.h"

// The game view on a screen host with the view world, and the scene builder's open
// scene whose pictures the view's floor shows.
struct CViewBench {
  CViewBench() : world(host.Game()), pictures(SurfaceMap()) {
    view = dynamic_cast<CGameView*>(host->m_gameViewScreen);
    host->m_gameView = view;
    pictures.Attach();
    const uint16_t floorIds[1] = {kScenePictureFloor};
    world.floor->SetFrames(floorIds, 1, 1, 0, 0);
  }
  // After the map load: the view record shows the scene's pictures.
  void LendPictures() { pictures.LendPictures(&host->m_viewRecord); }

  CScreenHost host;
  CViewWorld world;
  CRenderScene pictures;
  CGameView* view = nullptr;
};
