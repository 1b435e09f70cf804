/*
 * Assembles a Palm database in memory: a 78-byte header, an 8-byte entry per record, then the
 * records, with numbers stored high byte first. Offsets are computed in one pass and the data
 * written in a second, so both must pad alike.
 */
#include "support/PdbImage.h"

namespace {

void Big(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> PdbImage(const std::string& name, const char* type, const char* creator,
                              uint16_t attributes, uint32_t date,
                              const std::vector<PdbImageRecord>& records) {
  std::vector<uint8_t> out(32, 0);
  // Stops at 31 characters so that the 32-byte field still ends in a zero.
  for (size_t i = 0; i < name.size() && i < 31; ++i) out[i] = static_cast<uint8_t>(name[i]);
  Big(out, attributes, 2);
  Big(out, 1, 2);     // version
  Big(out, date, 4);  // created
  Big(out, date, 4);  // modified
  for (int i = 0; i < 4; ++i) Big(out, 0, 4);  // backup, modification number, app info, sort info
  // Exactly four characters are read from type and from creator, so neither may be shorter.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(type[i]));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(creator[i]));
  Big(out, 0, 4);  // unique id seed
  Big(out, 0, 4);  // next record list
  Big(out, static_cast<uint32_t>(records.size()), 2);

  uint32_t offset = 78 + 8 * static_cast<uint32_t>(records.size());
  for (const PdbImageRecord& r : records) {
    // With one record the entries end at 86, so its data starts at 88. If it has 5 bytes, the two
    // zeros after it lead to 95, and a next record would start at 96.
    offset = (offset + 3) & ~3u;
    Big(out, offset, 4);
    out.push_back(0);
    out.push_back(0);
    Big(out, r.id, 2);
    offset += static_cast<uint32_t>(r.bytes.size()) + 2;
  }
  for (const PdbImageRecord& r : records) {
    while (out.size() % 4) out.push_back(0);
    out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    out.push_back(0);
    out.push_back(0);
  }
  return out;
}
