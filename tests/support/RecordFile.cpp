/*
 * Converts between hand-written hex, record lists and real database files, so that tests can
 * compare plain strings. The file helpers work in the test game's folder and draw their names from
 * one shared counter.
 */
#include "support/RecordFile.h"

#include <string>

namespace {

// Raised before each use by both record files and written files, so no number is used twice in a
// run: records1 may be followed by written2.
int g_fileNumber = 0;

}  // namespace

std::string HexOf(const char* hex) {
  std::vector<uint8_t> bytes = HexBytes(hex);
  return ToHex(bytes.data(), bytes.size());
}

CRecordFile::CRecordFile(CTestGame& game, const std::vector<PdbImageRecord>& records) {
  std::string name = "records" + std::to_string(++g_fileNumber);
  // The image must be on disk before Open looks for it. Open gets the name without the extension,
  // and the same creator the image was built with.
  game.Folder().Write(name + ".pdb", PdbImage(name, "Dnwd", "Dnmc", 0, 0, records));
  m_database.Attach(game.Get());
  m_database.Open(name.c_str(), "Dnmc");
}

std::string StreamWrittenHex(CGame* game, const std::function<void(CByteStream*)>& write) {
  std::vector<uint8_t> buffer(4096);
  CByteStream stream(game);
  stream.AttachForWrite(buffer.data(), static_cast<int32_t>(buffer.size()));
  write(&stream);
  if (stream.HasError()) return "error";
  // Stops at the stream position, so the unused rest of the 4096 bytes stays out of the hex.
  return ToHex(buffer.data(), static_cast<size_t>(stream.GetPosition()));
}

bool StreamReadsWhole(CGame* game, const char* hex, const std::function<void(CByteStream*)>& read) {
  std::vector<uint8_t> bytes = HexBytes(hex);
  CByteStream stream(game);
  stream.AttachForRead(bytes.data(), static_cast<int32_t>(bytes.size()));
  read(&stream);
  return !stream.HasError() && stream.GetRemaining() == 0;
}

std::string WrittenFileHex(CTestGame& game, CPdbWriter* writer) {
  std::string name = "written" + std::to_string(++g_fileNumber) + ".pdb";
  if (!writer->Write(game.Folder().File(name).c_str())) return "not written";
  std::vector<uint8_t> bytes = game.Folder().Read(name);
  return ToHex(bytes.data(), bytes.size());
}

std::string ExpectedFileHex(const CPdbWriter& writer, const std::vector<PdbImageRecord>& records) {
  const CPdbHeader& header = writer.GetHeader();
  // Type and creator are four characters each; copying exactly four adds the terminator that
  // c_str() needs.
  std::vector<uint8_t> bytes = PdbImage(header.m_name, std::string(header.m_type, 4).c_str(),
                                        std::string(header.m_creator, 4).c_str(), header.m_attributes,
                                        header.m_creationDate, records);
  return ToHex(bytes.data(), bytes.size());
}
