// The two DXF sections that carry data outside the object records: the
// drawing's preview (THUMBNAILIMAGE) and the data storage (ACDSDATA: the
// schemas and records of solid-model data and object thumbnails).
#pragma once

#include <cstdint>
#include <vector>

class QxAuditInfo;
class QxDbCommonDxfFilerImpl;
class QxDbDatabase;
class QxDbDxfFiler;
class QxStreamBuf;
class QxThumbnailImage;

// Reads the groups of a THUMBNAILIMAGE section after its name, up to the
// next group 0, 100, 101 or 1001: the 310 chunks joined. Bytes that begin
// with the PNG signature replace `image` by a PNG image, other bytes by a
// bitmap; a section without bytes leaves `image` as it was. More than
// kQxDxfMaxThumbnailBytes fail with eBinaryDataSizeExceeded.
void qxDxfReadThumbnailSection(QxDbDxfFiler* filer, QxThumbnailImage& image);
inline constexpr std::uint32_t kQxDxfMaxThumbnailBytes = 64u << 20;

// The preview of a DXF file without loading it: `filer` reads `stream`
// from the first group on. Only files of at least 1024 bytes whose first
// section is a HEADER naming a version after AC1014 have one, and only in
// their last section (an ACDSDATA section after it aside): the file is
// searched backwards from its end for the last SECTION, which must be
// THUMBNAILIMAGE. `image` is left as it was
// when there is none.
void qxDxfReadLastThumbnail(QxDbCommonDxfFilerImpl* filer, QxStreamBuf* stream, QxThumbnailImage& image);

// The bytes a DXF file keeps of `image`: the bitmap form, else the PNG form.
std::vector<std::uint8_t> qxDxfThumbnailBytes(const QxThumbnailImage& image);

// Reads an ACDSDATA section after its name up to its ENDSEC into the
// database's data storage. eInvalidGroupCode without the leading 70 and
// 71 groups, for a record that does not start with group 0, or for a
// record name other than ACDSSCHEMA and ACDSRECORD. A record that fails to
// read stops the load, unless `audit` is given (a recovering load): then
// the record is left out and reported.
void qxDxfReadDataStorageSection(QxDbDxfFiler* filer, QxDbDatabase* database, QxAuditInfo* audit);

// Whether the database's data storage holds records to write.
bool qxDxfHasDataStorageRecords(QxDbDatabase* database);
// Writes the whole ACDSDATA section: the storage's schemas (the default
// ones when it has none), then one record per solid-model entry and per
// thumbnail entry, each in handle order. The storage keeps its entries.
void qxDxfWriteDataStorageSection(QxDbDxfFiler* filer, QxDbDatabase* database);
