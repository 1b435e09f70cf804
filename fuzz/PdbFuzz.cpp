// The PDB reader on arbitrary files: opening and reading every record in the index
// never crashes, over-reads or leaks.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/Pdb.h"
#include "game/Game.h"
#include "support/FuzzContext.h"

namespace {

void ReadEveryRecord(CPdbDatabase& db) {
  for (int32_t i = 0; i < db.GetRecordCount(); ++i) {
    const uint16_t id = db.GetIndex()[i].m_id;
    CPdbRecord* record = db.ReadRecord(id);
    if (record && record->m_size > 0) {
      // Touch the last byte so that a short block would show.
      volatile uint8_t last = record->m_data[record->m_size - 1];
      (void)last;
    }
    // The record where it lies in the file image holds the same bytes.
    uint32_t size = 0;
    const uint8_t* view = db.ViewRecord(id, &size);
    if (view && (!record || size != record->m_size || (size > 0 && std::memcmp(view, record->m_data, size) != 0))) {
      std::abort();
    }
    delete record;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTestGame& game = FuzzGame();
  WriteFuzzFile(game, "Fuzz.pdb", data, size);

  CPdbDatabase db;
  db.Attach(game.Get());
  if (db.Open("Fuzz", nullptr) == 1) {
    db.HasType("Dnwd");
    ReadEveryRecord(db);
  } else if (size >= 68) {
    // Whatever creator the file names, its index is read too.
    char creator[5] = {static_cast<char>(data[64]), static_cast<char>(data[65]), static_cast<char>(data[66]),
                       static_cast<char>(data[67]), '\0'};
    if (db.Open("Fuzz", creator) == 1) ReadEveryRecord(db);
  }
  return 0;
}
