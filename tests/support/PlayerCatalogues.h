#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/Inspector.h"
#include "support/FakeGameView.h"
#include "support/RecordingServices.h"
#include "support/TestGame.h"

class CAbility;
class CDisease;
class CEffect;
class CGame;
class CItemType;
class CPlayer;
class CQuest;
class CSpell;

// The catalogue records that the player's rules read, made for tests and added to a game
// context's catalogues: item types, spells, quests, abilities and diseases.

struct TestItemType {
  const char* name;
  uint8_t category;
  uint8_t subtype = 0;
  const char* title = "Thing";
  uint32_t value = 0;
  uint16_t weight = 0;
  uint16_t maxCondition = 0;
  uint8_t flags = 0;
  uint8_t alignment = 0;
  uint16_t enchantCapacity = 0;
};
CItemType* AddItemType(CGame* game, const TestItemType& spec);

CSpell* AddSpell(CGame* game, const char* name, const char* title, uint8_t school);
CQuest* AddQuest(CGame* game, const char* name, const char* title);
// Without effects; tests add what they need to m_effects.
CAbility* AddAbility(CGame* game, const char* name, const char* title);
CDisease* AddDisease(CGame* game, const char* name, const char* title);

// A new effect record (owned by the caller until added to a list).
CEffect* NewEffect(uint8_t type, uint8_t kind, int16_t value, uint8_t parameter = 0, const char* target = nullptr);

// Each update an open inspector receives, by name, in call order.
class CRecordingInspector : public CInspector {
 public:
  void UpdateName() override { updates.push_back("UpdateName"); }
  void UpdateFame() override { updates.push_back("UpdateFame"); }
  void UpdateCrime() override { updates.push_back("UpdateCrime"); }
  void UpdateHp() override { updates.push_back("UpdateHp"); }
  void UpdateMana() override { updates.push_back("UpdateMana"); }
  void UpdateGold() override { updates.push_back("UpdateGold"); }
  void UpdateSkills() override { updates.push_back("UpdateSkills"); }
  void UpdateAttributes() override { updates.push_back("UpdateAttributes"); }
  void UpdateXp() override { updates.push_back("UpdateXp"); }
  void RefreshList() override { updates.push_back("RefreshList"); }

  std::vector<std::string> updates;
};

// The player messages shown through the script runner, with their highlight.
class CMessageRunner : public CRecordingRunner {
 public:
  struct Shown {
    std::string text;
    int32_t highlight;
    bool operator==(const Shown&) const = default;
  };
  void ShowMessage(const char* text, int32_t highlight) override { shown.push_back({text ? text : "", highlight}); }

  std::vector<Shown> shown;
};

// A game context whose catalogues are started, with a recording script runner and game
// view, and its player started on it.
class CPlayerWorld {
 public:
  CPlayerWorld();
  ~CPlayerWorld();
  CPlayerWorld(const CPlayerWorld&) = delete;
  CPlayerWorld& operator=(const CPlayerWorld&) = delete;

  CGame* Game() { return m_game.Get(); }
  CPlayer& Player();
  // The texts of the player messages shown so far, and of the queued view messages.
  std::vector<std::string> Shown() const;
  std::vector<std::string> Queued() const;

  // The fakes outlive the game that points at them.
  CMessageRunner m_runner;
  CFakeGameView m_view;
  CTestGame m_game;
};
