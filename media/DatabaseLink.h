#pragma once

class CGame;
class CPdbDatabase;

// The game context and its data database, as a pair.
class CDatabaseLink {
 public:
  CDatabaseLink() : m_game(nullptr), m_database(nullptr) {}

  // Keeps the game context and its data database.
  void Attach(CGame* game);

  CGame* m_game;
  CPdbDatabase* m_database;  // not owned
};
