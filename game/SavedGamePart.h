#pragma once

#include <cstdint>

class CByteStream;
class CSavedGameServices;

// One record of a saved game that its owner writes and reads (the player, the game
// view, the player screen). The saved game registers each owner by record id; a record
// without an owner is written empty and read as nothing.
class CSavedGamePart {
 public:
  virtual ~CSavedGamePart() = default;

  // False when the record could not be written (the save then fails).
  virtual bool WriteState(CByteStream* stream, int32_t version, CSavedGameServices* tables) = 0;
  // False when the record is damaged; the saved game then restores the running game.
  virtual bool ReadState(CByteStream* stream, int32_t version, CSavedGameServices* tables) = 0;
};
