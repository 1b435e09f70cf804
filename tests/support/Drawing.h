#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/Renderer.h"
#include "media/ViewRecord.h"
#include "support/RecordFile.h"
#include "support/TestGame.h"

class CTextRenderer;

// The picture records of PictureRecords.h from lists: indices row by row, codes block by
// block, four colours an entry.
std::vector<uint8_t> PalRecord(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                               const std::vector<uint16_t>& colours);
std::vector<uint8_t> BlockRecord(uint8_t encoding, int32_t width, int32_t height, const std::vector<uint16_t>& codes,
                                 const std::vector<uint16_t>& entryColours);

// A record as the blitter takes it: the pieces of its record that the texture check
// gives, kept with the bytes (all null for a record it refuses).
struct CRecordPieces {
  explicit CRecordPieces(std::vector<uint8_t> record);
  std::vector<uint8_t> bytes;
  const void* pixels;
  const uint16_t* colours;
  int32_t width;
  int32_t height;
  uint8_t encoding;
};

// A whole-buffer surface inside a guard band: the screen of width x height lies band
// pixels inside a buffer of guard pixels, so that a write past any edge is seen. The
// renderer draws on it through a view record of its own.
class CGuardedSurface {
 public:
  static constexpr uint16_t kGuard = 0xBEEF;

  CGuardedSurface(int32_t width, int32_t height, int32_t band, uint16_t fill = 0);
  CRenderer& Renderer() { return *m_renderer; }
  // The screen back to the fill, the band to the guard.
  void Clear(uint16_t fill = 0);
  uint16_t At(int32_t x, int32_t y) const;
  // The screen's width x height pixels from (x, y), row by row.
  std::vector<uint16_t> Window(int32_t x, int32_t y, int32_t width, int32_t height) const;
  std::vector<uint16_t> Screen() const { return Window(0, 0, m_width, m_height); }
  bool GuardIntact() const;
  int32_t Width() const { return m_width; }
  int32_t Height() const { return m_height; }
  ViewRecord& View() { return m_view; }

 private:
  int32_t m_width;
  int32_t m_height;
  int32_t m_band;
  int32_t m_pitch;
  std::vector<uint16_t> m_buffer;
  ViewRecord m_view;
  std::unique_ptr<CRenderer> m_renderer;
};

// A picture-data record of a PAL glyph strip: the tag, three zero bytes, the record.
std::vector<uint8_t> StripRecord(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                                 const std::vector<uint16_t>& colours);

// A game context on profile 4 with a 480 x 320 display and a data database holding the
// given strips, and its text renderer with the fonts built from them.
class CTextGame {
 public:
  explicit CTextGame(const std::vector<PdbImageRecord>& strips, int32_t profile = 4);
  ~CTextGame();
  CGame* Game() { return m_game.Get(); }
  CTextRenderer& Text();
  // The back buffer's pixel; it starts at 0.
  uint16_t At(int32_t x, int32_t y);

 private:
  CTestGame m_game;
  CRecordFile m_data;
};
