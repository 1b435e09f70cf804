/*
 * Stores a game context together with its data database pointer.
 */
#include "media/DatabaseLink.h"

#include "game/Game.h"

void CDatabaseLink::Attach(CGame* game) {
  m_game = game;
  m_database = game ? game->m_dataDatabase : nullptr;
}
