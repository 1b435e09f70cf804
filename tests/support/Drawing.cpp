/*
 * Builds picture records in memory and gives drawing code surfaces whose pixels can be read back.
 * CGuardedSurface surrounds its view with guard pixels, so a write outside the view shows up in
 * GuardIntact. CTextGame sets up a game with a display and fonts, and its At reads the back buffer
 * that text is drawn to.
 */
#include "support/Drawing.h"

#include <algorithm>

#include "media/Display.h"
#include "media/Picture.h"
#include "media/RenderFill.h"
#include "media/TextRenderer.h"
#include "support/PictureRecords.h"

std::vector<uint8_t> PalRecord(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                               const std::vector<uint16_t>& colours) {
  return PalRecordBytes(
      width, height, [&](int32_t u, int32_t v) { return indices[static_cast<size_t>(v) * width + u]; }, colours);
}

std::vector<uint8_t> BlockRecord(uint8_t encoding, int32_t width, int32_t height, const std::vector<uint16_t>& codes,
                                 const std::vector<uint16_t>& entryColours) {
  std::vector<ColourQuad> codebook;
  // Only whole groups of four make an entry: nine colours give two quads and the ninth is dropped.
  for (size_t i = 0; i + 3 < entryColours.size(); i += 4) {
    codebook.push_back({entryColours[i], entryColours[i + 1], entryColours[i + 2], entryColours[i + 3]});
  }
  // Codes are stored row by row, width / 2 to a row: at width 8, block (1, 2) takes code 2 * 4 + 1
  // = 9.
  return BlockRecordBytes(
      encoding, width, height, [&](int32_t bx, int32_t by) { return codes[static_cast<size_t>(by) * (width / 2) + bx]; },
      codebook);
}

CRecordPieces::CRecordPieces(std::vector<uint8_t> record) : bytes(std::move(record)) {
  const uint32_t size = static_cast<uint32_t>(bytes.size());
  CTextureRef texture;
  // The texture is made over bytes, the member, not over the parameter, so the data it was built
  // from lives as long as this object.
  MakeTextureRef(&texture, bytes.data(), MeasureTextureRecord(bytes.data(), size), nullptr, 0);
  pixels = texture.pixels;
  colours = texture.colours;
  width = texture.width;
  height = texture.height;
  encoding = texture.encoding;
}

CGuardedSurface::CGuardedSurface(int32_t width, int32_t height, int32_t band, uint16_t fill)
    : m_width(width),
      m_height(height),
      m_band(band),
      m_pitch(width + 2 * band + 3),
      m_buffer(static_cast<size_t>(m_pitch) * static_cast<size_t>(height + 2 * band), kGuard),
      m_renderer(new CRenderer) {
  Clear(fill);
  // Points at view pixel (0, 0), past the top band and the left band: index 4 * 21 + 4 = 88 in the
  // example above. The pointer holds only while m_buffer is not reallocated.
  m_view.surfacePixels = &m_buffer[static_cast<size_t>(band) * m_pitch + band];
  m_view.surfaceWidth = width;
  m_view.surfaceHeight = height;
  m_view.surfacePitch = m_pitch;
  m_view.viewWidth = width;
  m_view.viewHeight = height;
  m_renderer->SetViewRecord(&m_view);
  m_renderer->SetupCamera();
}

void CGuardedSurface::Clear(uint16_t fill) {
  // The guard is rewritten too, which erases any trace of earlier stray writes, so call
  // GuardIntact before clearing.
  std::fill(m_buffer.begin(), m_buffer.end(), kGuard);
  for (int32_t y = 0; y < m_height; ++y) {
    std::fill_n(&m_buffer[static_cast<size_t>(y + m_band) * m_pitch + m_band], m_width, fill);
  }
}

uint16_t CGuardedSurface::At(int32_t x, int32_t y) const {
  // Coordinates are relative to the view, and negative ones down to -band read the guard.
  return m_buffer[static_cast<size_t>(y + m_band) * m_pitch + static_cast<size_t>(x + m_band)];
}

std::vector<uint16_t> CGuardedSurface::Window(int32_t x, int32_t y, int32_t width, int32_t height) const {
  std::vector<uint16_t> out;
  out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int32_t j = 0; j < height; ++j) {
    const uint16_t* row = &m_buffer[static_cast<size_t>(y + j + m_band) * m_pitch + static_cast<size_t>(x + m_band)];
    out.insert(out.end(), row, row + width);
  }
  return out;
}

bool CGuardedSurface::GuardIntact() const {
  auto guarded = [this](size_t from, size_t count) {
    return std::all_of(m_buffer.begin() + static_cast<ptrdiff_t>(from),
                       m_buffer.begin() + static_cast<ptrdiff_t>(from + count), [](uint16_t p) { return p == kGuard; });
  };
  const size_t rows = m_buffer.size() / m_pitch;
  for (size_t row = 0; row < rows; ++row) {
    const size_t start = row * m_pitch;
    const bool screenRow = row >= static_cast<size_t>(m_band) && row < static_cast<size_t>(m_band + m_height);
    if (!screenRow) {
      if (!guarded(start, m_pitch)) return false;
    } else if (!guarded(start, m_band) || !guarded(start + m_band + m_width, m_pitch - m_band - m_width)) {
      return false;
    }
  }
  return true;
}

std::vector<uint8_t> StripRecord(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                                 const std::vector<uint16_t>& colours) {
  // Four lead bytes come first, so the picture record starts at offset 4.
  std::vector<uint8_t> out = {'>', 0, 0, 0};
  const std::vector<uint8_t> record = PalRecord(width, height, indices, colours);
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

CTextGame::CTextGame(const std::vector<PdbImageRecord>& strips, int32_t profile) : m_data(m_game, strips) {
  CGame* game = m_game.Get();
  game->m_deviceProfile = profile;
  game->m_dataDatabase = m_data.Get();
  game->m_display = new CDeviceDisplay;
  game->m_display->SetGame(game);
  game->m_display->Init(nullptr);
  game->m_textRenderer = new CTextRenderer;
  // Fonts are created last, when the game already has its profile, data database and display.
  game->m_textRenderer->CreateFonts(game);
}

CTextGame::~CTextGame() {
  // The data database is the record file's, not the game's.
  m_game->m_dataDatabase = nullptr;
}

CTextRenderer& CTextGame::Text() { return *m_game->m_textRenderer; }

uint16_t CTextGame::At(int32_t x, int32_t y) {
  return m_game->m_display->m_backBuffer[static_cast<size_t>(y) * CDisplay::kScreenWidth + x];
}
