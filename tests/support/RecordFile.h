#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ByteStream.h"
#include "core/LoadJournal.h"
#include "core/Pdb.h"
#include "support/PdbImage.h"
#include "support/TestGame.h"
#include "world/World.h"

// Hex written by hand, spaced as ToHex spaces it.
std::string HexOf(const char* hex);

// What the call writes into a fresh stream of 4096 bytes, as hex; "error" when the
// stream reports one.
std::string StreamWrittenHex(CGame* game, const std::function<void(CByteStream*)>& write);
// Reads the bytes with the call; false when the stream reports an error or bytes are
// left over.
bool StreamReadsWhole(CGame* game, const char* hex, const std::function<void(CByteStream*)>& read);

// A database in the test game's folder built by hand from records, open for reading.
class CRecordFile {
 public:
  CRecordFile(CTestGame& game, const std::vector<PdbImageRecord>& records);
  CPdbDatabase* Get() { return &m_database; }
  bool IsOpen() const { return m_database.IsOpen(); }

 private:
  CPdbDatabase m_database;
};

// The file a writer makes, as hex, and the file of records written by hand under the
// same header: a catalogue's several records compare to the byte this way.
std::string WrittenFileHex(CTestGame& game, CPdbWriter* writer);
std::string ExpectedFileHex(const CPdbWriter& writer, const std::vector<PdbImageRecord>& records);

// Reads a catalogue from the records as a world load does: from id 4000, inside a load
// journal that is committed only on success. The counter is where the catalogue left it.
template <class Catalogue>
bool ReadCatalogue(CTestGame& game, Catalogue& catalogue, const std::vector<PdbImageRecord>& records,
                   int32_t version, uint32_t* counter) {
  CRecordFile file(game, records);
  CByteStream stream(game.Get());
  *counter = CWorld::kFirstComponentId;
  CLoadJournal journal;
  bool ok = catalogue.Read(file.Get(), counter, &stream, version);
  if (ok) journal.Commit();
  return ok;
}

// One record read at id 4000; the counter must advance by one on success.
template <class Catalogue>
bool ReadCatalogueRecord(CTestGame& game, Catalogue& catalogue, const char* hex, int32_t version) {
  uint32_t counter = 0;
  bool ok = ReadCatalogue(game, catalogue, {{CWorld::kFirstComponentId, HexBytes(hex)}}, version, &counter);
  return ok && counter == CWorld::kFirstComponentId + 1u;
}

// The one record a catalogue writes for the world, as hex; "failed" when Write fails.
template <class Catalogue>
std::string WrittenRecordHex(CTestGame& game, Catalogue& catalogue, const CWorld* world) {
  std::vector<uint8_t> buffer(4096);
  CByteStream stream(game.Get());
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  CPdbWriter writer;
  writer.Attach(game.Get());
  uint32_t counter = CWorld::kFirstComponentId;
  if (!catalogue.Write(world, &writer, &counter, &stream, CWorld::kVersion)) return "failed";
  if (counter != CWorld::kFirstComponentId + 1u || writer.GetPendingCount() != 1) return "not one record";
  return ToHex(buffer.data(), static_cast<size_t>(stream.GetPosition()));
}
