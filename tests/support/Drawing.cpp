#include "support/Drawing.h"

#include <algorithm>

#include "media/Display.h"
#include "media/TextRenderer.h"

namespace {

void Put16(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

std::vector<uint8_t> Head(uint8_t encoding, int32_t width, int32_t height, size_t count) {
  std::vector<uint8_t> out = {encoding, 0};
  Put16(&out, static_cast<uint32_t>(width));
  Put16(&out, static_cast<uint32_t>(height));
  Put16(&out, static_cast<uint32_t>(count));
  return out;
}

uint32_t Get16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }

}  // namespace

std::vector<uint8_t> PalRecord(int32_t width, int32_t height, const std::vector<uint8_t>& indices,
                               const std::vector<uint16_t>& colours) {
  std::vector<uint8_t> out = Head(0, width, height, colours.size());
  out.insert(out.end(), indices.begin(), indices.end());
  if (indices.size() & 1) out.push_back(0);
  for (uint16_t colour : colours) Put16(&out, colour);
  return out;
}

std::vector<uint8_t> BlockRecord(uint8_t encoding, int32_t width, int32_t height, const std::vector<uint16_t>& codes,
                                 const std::vector<uint16_t>& entryColours) {
  std::vector<uint8_t> out = Head(encoding, width, height, entryColours.size() / 4);
  for (uint16_t code : codes) {
    if (encoding == 2) {
      Put16(&out, code);
    } else {
      out.push_back(static_cast<uint8_t>(code));
    }
  }
  if (out.size() & 1) out.push_back(0);
  for (uint16_t colour : entryColours) Put16(&out, colour);
  return out;
}

CRecordPieces::CRecordPieces(std::vector<uint8_t> record) : bytes(std::move(record)) {
  encoding = bytes[0];
  width = static_cast<int32_t>(Get16(&bytes[2]));
  height = static_cast<int32_t>(Get16(&bytes[4]));
  const uint32_t count = Get16(&bytes[6]);
  const uint32_t codes = encoding == 0 ? static_cast<uint32_t>(width * height) : static_cast<uint32_t>(width * height / 4);
  const uint32_t n = encoding == 2 ? 2 * codes : codes;
  const size_t table = 8 + n + (n & 1);
  const size_t words = encoding == 0 ? count : 4 * count;
  for (size_t i = 0; i < words; ++i) ownColours.push_back(static_cast<uint16_t>(Get16(&bytes[table + 2 * i])));
  pixels = bytes.data() + 8;
  colours = ownColours.data();
}

CGuardedSurface::CGuardedSurface(int32_t width, int32_t height, int32_t band, uint16_t fill)
    : m_width(width),
      m_height(height),
      m_band(band),
      m_pitch(width + 2 * band + 3),
      m_buffer(static_cast<size_t>(m_pitch) * static_cast<size_t>(height + 2 * band), kGuard),
      m_renderer(new CRenderer) {
  Clear(fill);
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
  std::fill(m_buffer.begin(), m_buffer.end(), kGuard);
  for (int32_t y = 0; y < m_height; ++y) {
    std::fill_n(&m_buffer[static_cast<size_t>(y + m_band) * m_pitch + m_band], m_width, fill);
  }
}

uint16_t CGuardedSurface::At(int32_t x, int32_t y) const {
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
