#pragma once

#include <cstdint>
#include <memory>

#include "core/ByteStream.h"
#include "core/NamedObject.h"
#include "core/Pdb.h"

class CWorld;

// Reads n rows of a record into the list: each row is made, filled by readRow(row) and
// appended. A row that readRow (false) or the stream's error flag refuses is freed, and
// so is one that the list cannot take; nothing that was read for it stays behind. Each
// row takes at least minRowBytes, so a count the record cannot hold is refused before
// anything is made. False at the first refusal.
template <class Row, class List, class ReadRow>
bool ReadRows(List* list, uint32_t n, int32_t minRowBytes, CByteStream* stream, ReadRow readRow) {
  if (!stream->CanHold(n, minRowBytes) || !list->GrowToHold(n)) return false;
  for (uint32_t i = 0; i < n; ++i) {
    std::unique_ptr<Row> row(new Row);
    if (!readRow(row.get()) || stream->HasError() || list->Add(row.release()) < 0) return false;
  }
  return true;
}

// The one-record form that the simple catalogues keep their rows in: a list tag, a
// 16-bit count, then each row (with its own tag). These read and write the record
// around a routine for one row.

// Appends the rows of the record at the counter (counter + 1). Each row takes at least
// minRowBytes, so a count the record cannot hold is refused before anything is made.
// readRow(row, stream) fills a new row; false, or the stream's error flag, refuses it.
template <class Row, class ReadRow>
bool ReadRowRecord(CNamedList* list, CPdbDatabase* database, uint32_t* counter, CByteStream* stream,
                   uint8_t listTag, int32_t minRowBytes, ReadRow readRow) {
  CAttachedRecord record(stream, database, *counter);
  *counter += 1;
  if (!record) return false;
  stream->Tag(listTag);
  uint16_t n = 0;
  stream->U16(&n);
  return ReadRows<Row>(&list->Records(), n, minRowBytes, stream, [&](Row* row) { return readRow(row, stream); });
}

// The world's own rows as one record at the counter (counter + 1); writeRow(row, stream)
// writes one row.
template <class Row, class WriteRow>
bool WriteRowRecord(const CNamedList& list, const CWorld* world, CPdbWriter* writer, uint32_t* counter,
                    CByteStream* stream, uint8_t listTag, WriteRow writeRow) {
  stream->Rewind();
  stream->Tag(listTag);
  uint16_t n = list.CountWorldRows(world);
  stream->U16(&n);
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    CNamedObject* row = list.GetAt(i);
    if (row->BelongsToWorld(world)) writeRow(static_cast<Row*>(row), stream);
  }
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  return true;
}

// The other form: a record with the list tag and the count of rows, then one record per
// row (spells, scripts, characters), all from the counter on.

// Rows is the list that stores them (TPointerList of Row or of a base of Row).
template <class Row, class Rows, class ReadRow>
bool ReadRecordPerRow(Rows* rows, CPdbDatabase* database, uint32_t* counter, CByteStream* stream, uint8_t listTag,
                      ReadRow readRow) {
  uint16_t n = 0;
  {
    CAttachedRecord record(stream, database, *counter);
    *counter += 1;
    if (!record) return false;
    stream->Tag(listTag);
    stream->U16(&n);
    if (stream->HasError()) return false;
  }
  // Each row has a record of its own: the count cannot pass the file's records or the ids.
  if (n > database->GetRecordCount() || *counter + n > 0x10000u || !rows->GrowToHold(n)) return false;
  for (uint16_t i = 0; i < n; ++i) {
    CAttachedRecord record(stream, database, *counter);
    *counter += 1;
    if (!record) return false;
    std::unique_ptr<Row> row(new Row);
    if (!readRow(row.get(), stream) || stream->HasError() || rows->Add(row.release()) < 0) return false;
  }
  return true;
}

// writeRow(row, stream) writes one row's record after the stream was rewound.
template <class Row, class Rows, class WriteRow>
bool WriteRecordPerRow(const Rows& rows, const CWorld* world, CPdbWriter* writer, uint32_t* counter,
                       CByteStream* stream, uint8_t listTag, WriteRow writeRow) {
  uint16_t n = 0;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    if (rows.GetAt(i)->BelongsToWorld(world)) ++n;
  }
  stream->Rewind();
  stream->Tag(listTag);
  stream->U16(&n);
  if (!StoreRecord(stream, writer, *counter)) return false;
  *counter += 1;
  for (int32_t i = 0; i < rows.GetCount(); ++i) {
    Row* row = static_cast<Row*>(rows.GetAt(i));
    if (!row->BelongsToWorld(world)) continue;
    stream->Rewind();
    writeRow(row, stream);
    if (!StoreRecord(stream, writer, *counter)) return false;
    *counter += 1;
  }
  return true;
}
