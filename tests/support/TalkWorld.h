#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/StateWatch.h"
#include "support/RecordingServices.h"

class CBuilding;
class CDialogCondition;
class CDialogEntry;
class CDialogTopic;
class CGame;
class CNpc;

// A character to talk with on a screen host's game, for the conversation and inn
// screens: offered (list 0) and automatic (list 1) topics with entries, answers,
// conditions and scripts assembled from text. The fixture owns the character, the
// character owns its topics; buildings go to the game's building list.
class CTalkWorld {
 public:
  explicit CTalkWorld(CGame* game);
  ~CTalkWorld();
  CTalkWorld(const CTalkWorld&) = delete;
  CTalkWorld& operator=(const CTalkWorld&) = delete;

  CNpc* Npc() { return m_npc.get(); }
  // A topic appended to list 0 (offered) or 1 (automatic).
  CDialogTopic* AddTopic(int32_t list, const char* name, const char* title, const char* intro = nullptr);
  // An entry appended to the topic, with the script of that text when one is given
  // (it must assemble).
  CDialogEntry* AddEntry(CDialogTopic* topic, const char* text, const std::string& script = "");
  // The condition in the entry's first free slot.
  void AddCondition(CDialogEntry* entry, int8_t kind, uint8_t comparison, int16_t operand,
                    const char* text = nullptr);
  // The answer in slot 0 to 3, with its condition when a kind other than 0 is given.
  void SetAnswer(CDialogEntry* entry, int32_t slot, const char* text, int8_t kind = 0, uint8_t comparison = 0,
                 int16_t operand = 0);
  // A building of the game's list, with a base picture frame and one overlay frame.
  CBuilding* AddBuilding(const char* name, const char* music, const char* basePicture, const char* overlay);

 private:
  CGame* m_game;
  std::unique_ptr<CNpc> m_npc;
};


// A recording inspector that is the open one while it lives.
class CModalInspector : public CRecordingInspector {
 public:
  CModalInspector() { g_openInspector = this; }
  ~CModalInspector() override {
    if (g_openInspector == this) g_openInspector = nullptr;
  }
};
