#include "dwg/io/QxDxfDataSections.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBinaryDxfFiler.h"
#include "dwg/core/QxDbCommonDxfFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDsDataStorage.h"
#include "dwg/core/QxDsSchema.h"
#include "dwg/core/QxDbVersion.h"
#include "dwg/core/QxThumbnailImage.h"
#include "dwg/io/QxDxfHeaderSection.h"
#include "dwg/io/QxDxfReadSupport.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxStreamBuf.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

// A record of the store larger than this is not written: its byte count
// is a 32-bit group.
constexpr std::uint64_t kMaxRecordBytes = 0x7FFFFFFFu;

using QxDxfRead::is;

void copyInto(QxBinaryData& target, const std::vector<std::uint8_t>& bytes)
{
  target.resize(static_cast<std::uint32_t>(bytes.size()));
  if (!bytes.empty())
    std::memcpy(target.data(), bytes.data(), bytes.size());
}

// The record kinds of the section and the classes that read them.
struct RecordKind {
  const char16_t* dxfName;
  const char16_t* className;
};
constexpr RecordKind kRecordKinds[] = {
    {u"ACDSRECORD", u"QxDs::Record"},
    {u"ACDSSCHEMA", u"QxDs::Schema"},
};

// Past the groups of the record being read, up to the next group 0.
void skipToNextRecord(QxDbDxfFiler* filer)
{
  while (filer->nextItem() != 0) {
  }
  filer->pushBackItem();
}

// Reads one record from its group 0; false when it was left out.
bool readRecord(QxDbDxfFiler* filer, QxDbDatabase* database, QxAuditInfo* audit)
{
  if (filer->nextItem() != 0)
    throw QxError(eInvalidGroupCode);
  const QxString name = filer->readString();
  const RecordKind* kind = nullptr;
  for (const RecordKind& k : kRecordKinds)
    if (is(name, k.dxfName))
      kind = &k;
  if (!kind)
    throw QxError(eInvalidGroupCode);
  QxRxObjectPtr made = qxCreateObject(QxString(kind->className));
  QxSmartPtr<QxDs::Object> record(dynamic_cast<QxDs::Object*>(made.get()));
  if (!record) {
    // The storage classes are not registered: the data cannot be kept.
    skipToNextRecord(filer);
    return false;
  }
  try {
    record->dxfIn(filer);
  } catch (const QxError& error) {
    // Running out of file is the load's failure, recovered or not.
    if (!audit || error.code() == eEndOfFile)
      throw;
    audit->printError(name, QxString(u"Record has invalid data"), QxString(u"Invalid"), QxString(u"Skip"));
    audit->errorsFound(1);
    audit->errorsFixed(1);
    skipToNextRecord(filer);
    return false;
  }
  skipToNextRecord(filer);
  record->apply(database);
  return true;
}

// The number of the storage's schema named `name`; `fallback` without one.
std::int32_t schemaNumber(const QxDs::DataStorage& storage, const char16_t* name, std::int32_t fallback)
{
  for (const QxSmartPtr<QxDs::Schema>& schema : storage.schemas())
    if (schema && schema->name == QxString(name))
      return schema->index;
  return fallback;
}

// The bytes of one entry; false when they cannot be had.
bool entryBytes(QxDs::DataLocator& locator, std::vector<std::uint8_t>& bytes)
{
  QxSmartPtr<QxStreamBuf> stream;
  try {
    stream = locator.data();
    if (!stream)
      return false;
    const std::uint64_t length = stream->length();
    if (length > kMaxRecordBytes)
      return false;
    stream->rewind();
    bytes.resize(static_cast<std::size_t>(length));
    if (length)
      stream->getBytes(bytes.data(), static_cast<std::uint32_t>(length));
  } catch (const QxError&) {
    // Data the file read cannot give back (a damaged store) is left out.
    return false;
  }
  return true;
}

void writeRecords(QxDbDxfFiler* filer, QxDs::DataStorage& storage, std::uint32_t slot, std::int32_t schema,
                  const char16_t* itemName)
{
  for (const auto& [handle, locator] : storage.entries(slot)) {
    std::vector<std::uint8_t> bytes;
    if (!locator || !entryBytes(*locator, bytes))
      continue;
    QxSmartPtr<QxDs::Record> record = QxDs::Record::createObject();
    record->schemaIndex = schema;
    record->items[0].name = QxString(u"AcDbDs::ID");
    record->items[0].type = QxDs::kHandle;
    record->items[0].setHandle(handle);
    record->items[1].name = QxString(itemName);
    record->items[1].type = QxDs::kBinary;
    record->items[1].setBinary(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    filer->writeName(0, QxString(u"ACDSRECORD"));
    record->dxfOut(filer);
  }
}

// The backwards search for the last section: windows of this size, each
// overlapping the one after it so that no word is cut in two.
constexpr std::uint64_t kSearchWindow = 1024;
constexpr std::uint64_t kSearchOverlap = 20;
// How far before its value the code line of a group may start.
constexpr std::uint64_t kCodeLineLength = 10;
constexpr char kSection[] = "SECTION";
constexpr std::uint64_t kSectionLength = sizeof kSection - 1;

// Where the group whose value begins at `at` begins, or false when the
// bytes before it are not a group code's.
bool groupStart(QxStreamBuf* stream, std::uint64_t at, int binaryCodeWidth, std::uint64_t& start)
{
  if (binaryCodeWidth > 0) {
    // A code 0 just before the value.
    if (at < static_cast<std::uint64_t>(binaryCodeWidth))
      return false;
    start = at - static_cast<std::uint64_t>(binaryCodeWidth);
    return true;
  }
  // A line end just before the value and another one (or the file's
  // start) a short code line before that.
  const std::uint64_t from = at > kCodeLineLength + 1 ? at - kCodeLineLength - 1 : 0;
  std::uint8_t line[kCodeLineLength + 1] = {};
  const auto count = static_cast<std::uint32_t>(at - from);
  if (count == 0)
    return false;
  stream->seek(static_cast<std::int64_t>(from), SeekFromStart);
  stream->getBytes(line, count);
  if (line[count - 1] != '\n')
    return false;
  for (std::uint32_t k = count - 1; k-- > 0;) {
    if (line[k] == '\n') {
      start = from + k + 1;
      return true;
    }
  }
  if (from != 0)
    return false;
  start = 0;
  return true;
}

// Whether the group at `start` is 0 SECTION; if so the filer stands after it.
bool sectionAt(QxDbCommonDxfFilerImpl* filer, std::uint64_t start)
{
  try {
    filer->seek(static_cast<std::int64_t>(start), kQxSeekFromStart);
    return filer->nextItem() == 0 && filer->readString().compareNoCase(u"SECTION") == 0;
  } catch (const QxError&) {
    return false;
  }
}

} // namespace

void qxDxfReadLastThumbnail(QxDbCommonDxfFilerImpl* filer, QxStreamBuf* stream, QxThumbnailImage& image)
{
  if (!filer || !stream)
    return;
  const std::uint64_t length = stream->length();
  if (length < kSearchWindow)
    return;
  QxDxfHeaderScan scan;
  try {
    qxDxfScanHeader(filer, scan);
  } catch (const QxError&) {
    return;
  }
  // Release 14 and older files have no preview section.
  if (!scan.found || scan.version <= 21 || scan.version == kQxDwgVersionUnknown)
    return;
  const auto* binary = dynamic_cast<const QxDbBinaryDxfFilerImpl*>(filer);
  const int codeWidth = binary ? binary->codeWidth() : 0;
  const std::uint64_t first = binary ? kQxBinaryDxfSentinelLength : 0;
  std::vector<std::uint8_t> window(kSearchWindow);
  std::uint64_t end = length;
  while (end > first + kSectionLength) {
    const std::uint64_t begin = end - first > kSearchWindow ? end - kSearchWindow : first;
    const auto count = static_cast<std::uint32_t>(end - begin);
    stream->seek(static_cast<std::int64_t>(begin), SeekFromStart);
    stream->getBytes(window.data(), count);
    // Matches from the window's end backwards.
    for (std::uint32_t k = count - static_cast<std::uint32_t>(kSectionLength) + 1; k-- > 0;) {
      if (std::memcmp(window.data() + k, kSection, kSectionLength) != 0)
        continue;
      std::uint64_t start = 0;
      if (!groupStart(stream, begin + k, codeWidth, start) || !sectionAt(filer, start))
        continue;
      // The last section of the file decides; the data storage, which
      // files of AC1027 and later write after the preview, is passed over.
      try {
        if (filer->nextItem() != 2)
          return;
        const QxString name = filer->readString();
        if (is(name, u"ACDSDATA"))
          continue;
        if (is(name, u"THUMBNAILIMAGE"))
          qxDxfReadThumbnailSection(filer, image);
      } catch (const QxError&) {
      }
      return;
    }
    if (begin == first)
      return;
    end = begin + kSearchOverlap;
  }
}

void qxDxfReadThumbnailSection(QxDbDxfFiler* filer, QxThumbnailImage& image)
{
  std::vector<std::uint8_t> bytes;
  for (;;) {
    const int code = filer->nextItem();
    if (code == 0 || code == 100 || code == 101 || code == 1001) {
      filer->pushBackItem();
      break;
    }
    // Group 90 states the byte count; the chunks decide.
    if (code != 310)
      continue;
    QxBinaryData chunk;
    filer->readBinaryChunk(chunk);
    if (bytes.size() + chunk.length() > kQxDxfMaxThumbnailBytes)
      throw QxError(eBinaryDataSizeExceeded);
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  }
  if (bytes.empty())
    return;
  image.clear();
  const bool png = bytes.size() >= sizeof kPngSignature &&
                   std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
  copyInto(png ? image.png : image.bmp, bytes);
}

std::vector<std::uint8_t> qxDxfThumbnailBytes(const QxThumbnailImage& image)
{
  const QxBinaryData& form = image.bmp.isEmpty() ? image.png : image.bmp;
  return std::vector<std::uint8_t>(form.begin(), form.end());
}

void qxDxfReadDataStorageSection(QxDbDxfFiler* filer, QxDbDatabase* database, QxAuditInfo* audit)
{
  // The section's two leading values say nothing the records do not.
  if (filer->nextItem() != 70)
    throw QxError(eInvalidGroupCode);
  filer->readInt16();
  if (filer->nextItem() != 71)
    throw QxError(eInvalidGroupCode);
  filer->readInt16();
  for (;;) {
    if (filer->nextItem() != 0)
      throw QxError(eInvalidGroupCode);
    const QxString value = filer->readString();
    if (is(value, u"ENDSEC"))
      return;
    filer->pushBackItem();
    readRecord(filer, database, audit);
  }
}

bool qxDxfHasDataStorageRecords(QxDbDatabase* database)
{
  QxDs::DataStorage* storage = qxDbDataStorage(database);
  return storage && (!storage->entries(QxDs::kSolidDataSlot).empty() ||
                     !storage->entries(QxDs::kThumbnailSlot).empty());
}

void qxDxfWriteDataStorageSection(QxDbDxfFiler* filer, QxDbDatabase* database)
{
  QxDs::DataStorage* storage = qxDbDataStorage(database);
  // Records are found again only through their schemas' names.
  if (storage->schemas().empty())
    QxDs::buildDefaultSchemas(database);
  filer->writeName(0, QxString(u"SECTION"));
  filer->writeName(2, QxString(u"ACDSDATA"));
  filer->writeInt16(70, 2);
  filer->writeInt16(71, 2);
  for (const QxSmartPtr<QxDs::Schema>& schema : storage->schemas()) {
    if (!schema)
      continue;
    filer->writeName(0, QxString(u"ACDSSCHEMA"));
    schema->dxfOut(filer);
  }
  // A record names its schema by the number the schema is written with.
  writeRecords(filer, *storage, QxDs::kSolidDataSlot, schemaNumber(*storage, u"AcDb3DSolid_ASM_Data", 1),
               u"ASM_Data");
  writeRecords(filer, *storage, QxDs::kThumbnailSlot, schemaNumber(*storage, u"AcDb_Thumbnail_Schema", 0),
               u"Thumbnail_Data");
  filer->writeName(0, QxString(u"ENDSEC"));
}
