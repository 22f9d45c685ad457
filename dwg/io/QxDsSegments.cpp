#include "dwg/io/QxDsSegments.h"

#include "dwg/core/QxDsSchema.h"
#include "dwg/core/QxFlatFiler.h"
#include "dwg/io/QxDwgStreamIo.h"
#include "runtime/core/QxError.h"
#include "runtime/io/QxStreamBuf.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

constexpr std::uint16_t kSegmentSignature = 0xD5AC;
constexpr std::int64_t kSchemaIndexMarker = 0xAF10C;
constexpr int kNameLimit = 255;

void fill(QxStreamBuf* stream, char fillByte, std::uint64_t count)
{
  char block[64];
  std::memset(block, fillByte, sizeof block);
  while (count) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, sizeof block));
    stream->putBytes(block, n);
    count -= n;
  }
}

QxString readName(QxStreamBuf* stream)
{
  std::string text;
  for (std::uint8_t c = stream->getByte(); c != 0; c = stream->getByte()) {
    if (text.size() < kNameLimit)
      text.push_back(static_cast<char>(c));
  }
  return QxString(text.c_str());
}

// A count of zero-terminated names, then the names.
std::vector<QxString> readNames(QxStreamBuf* stream)
{
  const std::int32_t count = QxDs::checkedStoreCount(stream, qxReadInt32(stream), 1);
  std::vector<QxString> names;
  names.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i)
    names.push_back(readName(stream));
  return names;
}

void writeNames(QxStreamBuf* stream, const std::vector<QxString>& names)
{
  qxWriteInt32(stream, static_cast<std::int32_t>(names.size()));
  for (const QxString& name : names) {
    const char* text = name.ansiText();
    const std::size_t length = text ? std::min<std::size_t>(std::strlen(text), kNameLimit) : 0;
    if (length)
      stream->putBytes(text, static_cast<std::uint32_t>(length));
    stream->putByte(0);
  }
}

// The offset of a position from the end of a segment's header.
std::int32_t offsetInSegment(QxStreamBuf* stream, const QxDs::FileSegment& segment)
{
  return static_cast<std::int32_t>(stream->tell() - segment.start - QxDs::FileSegment::kHeaderSize);
}

std::uint64_t bodyPosition(const QxDs::FileSegment& segment, std::int32_t offset)
{
  if (offset < 0)
    throw QxError(eInvalidIndex);
  return segment.start + QxDs::FileSegment::kHeaderSize + static_cast<std::uint64_t>(offset);
}

std::vector<std::int64_t> readIds(QxStreamBuf* stream, std::int64_t count)
{
  const std::int32_t n = QxDs::checkedStoreCount(stream, count, 8);
  std::vector<std::int64_t> ids(static_cast<std::size_t>(n));
  for (std::int64_t& id : ids)
    id = qxReadInt64(stream);
  return ids;
}

void writeIds(QxStreamBuf* stream, const std::vector<std::int64_t>& ids)
{
  qxWriteInt64(stream, static_cast<std::int64_t>(ids.size()));
  for (std::int64_t id : ids)
    qxWriteInt64(stream, id);
}

} // namespace

namespace QxDs {

void seekInStore(QxStreamBuf* stream, std::uint64_t position)
{
  if (position > stream->length())
    throw QxError(eInvalidIndex);
  stream->seek(static_cast<std::int64_t>(position), SeekFromStart);
}

std::int32_t checkedStoreCount(QxStreamBuf* stream, std::int64_t count, std::int64_t entrySize)
{
  if (count < 0 || count > 0x7FFFFFFF ||
      static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(entrySize) > qxBytesLeft(stream))
    throw QxError(eInvalidIndex);
  return static_cast<std::int32_t>(count);
}

// ---- segment headers -------------------------------------------------------------

FileSegment::FileSegment(const char* segmentName, std::int32_t segmentNumber)
    : name(segmentName), number(segmentNumber)
{
}

void FileSegment::readHeader(QxStreamBuf* stream)
{
  start = stream->tell();
  if (kHeaderSize > qxBytesLeft(stream))
    throw QxError(eInvalidIndex);
  char head[8];
  stream->getBytes(head, sizeof head);
  name.assign(head + 2, 6);
  number = qxReadInt32(stream);
  isBlob = qxReadInt32(stream);
  size = qxReadInt32(stream);
  stream->seek(12, SeekFromCurrent);
  offsetA = qxReadInt32(stream);
  offsetB = qxReadInt32(stream);
  stream->seek(8, SeekFromCurrent);
}

void FileSegment::beginWrite(QxStreamBuf* stream)
{
  start = stream->tell();
  fill(stream, 'U', kHeaderSize);
}

void FileSegment::pad(QxStreamBuf* stream, std::uint32_t unit, char fillByte) const
{
  const std::uint64_t used = stream->tell() - start;
  fill(stream, fillByte, (unit - used % unit) % unit);
}

std::int32_t FileSegment::writeHeader(QxStreamBuf* stream)
{
  pad(stream, 64, 'p');
  const std::uint64_t end = stream->tell();
  const auto whole = static_cast<std::int32_t>(end - start);
  size = isBlob ? static_cast<std::int32_t>(kHeaderSize) : whole;
  stream->seek(static_cast<std::int64_t>(start), SeekFromStart);
  qxWriteInt16(stream, static_cast<std::int16_t>(kSegmentSignature));
  char text[6] = {};
  std::memcpy(text, name.data(), std::min<std::size_t>(name.size(), sizeof text));
  stream->putBytes(text, sizeof text);
  const std::int32_t fields[] = {number, isBlob, size, 0, 1, 0, offsetA, offsetB};
  for (std::int32_t field : fields)
    qxWriteInt32(stream, field);
  fill(stream, 'U', 8);
  stream->seek(static_cast<std::int64_t>(end), SeekFromStart);
  return whole;
}

// ---- schema index ----------------------------------------------------------------

void SchIdxSegment::read(QxStreamBuf* stream)
{
  readHeader(stream);
  entries.clear();
  keys.clear();
  names.clear();
  const std::int32_t count = checkedStoreCount(stream, qxReadInt32(stream), 12);
  if (count == 0)
    return;
  qxReadInt32(stream);
  entries.resize(static_cast<std::size_t>(count));
  for (SchemaEntry& entry : entries) {
    entry.schema = qxReadInt32(stream);
    entry.segment = qxReadInt32(stream);
    entry.offset = qxReadInt32(stream);
  }
  qxReadInt64(stream); // marker
  const std::int32_t keyCount = checkedStoreCount(stream, qxReadInt32(stream), 12);
  qxReadInt32(stream);
  keys.resize(static_cast<std::size_t>(keyCount));
  for (KeyEntry& key : keys) {
    key.segment = qxReadInt32(stream);
    key.offset = qxReadInt32(stream);
    key.key = qxReadInt32(stream);
  }
  if (offsetA < 0)
    throw QxError(eInvalidIndex);
  seekInStore(stream, start + 16 * static_cast<std::uint64_t>(offsetA));
  names = readNames(stream);
}

void SchIdxSegment::write(QxStreamBuf* stream)
{
  beginWrite(stream);
  qxWriteInt32(stream, static_cast<std::int32_t>(entries.size()));
  qxWriteInt32(stream, 0);
  for (const SchemaEntry& entry : entries) {
    qxWriteInt32(stream, entry.schema);
    qxWriteInt32(stream, entry.segment);
    qxWriteInt32(stream, entry.offset);
  }
  qxWriteInt64(stream, kSchemaIndexMarker);
  qxWriteInt32(stream, static_cast<std::int32_t>(keys.size()));
  qxWriteInt32(stream, 0);
  for (const KeyEntry& key : keys) {
    qxWriteInt32(stream, key.segment);
    qxWriteInt32(stream, key.offset);
    qxWriteInt32(stream, key.key);
  }
  pad(stream, 16, 's');
  offsetA = static_cast<std::int32_t>((stream->tell() - start) / 16);
  writeNames(stream, names);
  writeHeader(stream);
}

void SchIdxSegment::mapBySegment() const
{
  if (mapped_ && mappedEntries_ == entries.size() && mappedKeys_ == keys.size())
    return;
  entryMap_.clear();
  keyMap_.clear();
  for (std::size_t k = 0; k < entries.size(); ++k)
    entryMap_[entries[k].segment].push_back(k);
  for (std::size_t k = 0; k < keys.size(); ++k)
    keyMap_[keys[k].segment].push_back(k);
  mappedEntries_ = entries.size();
  mappedKeys_ = keys.size();
  mapped_ = true;
}

const std::vector<std::size_t>& SchIdxSegment::entriesOf(std::int32_t segment) const
{
  static const std::vector<std::size_t> kNone;
  mapBySegment();
  const auto found = entryMap_.find(segment);
  return found == entryMap_.end() ? kNone : found->second;
}

const std::vector<std::size_t>& SchIdxSegment::keysOf(std::int32_t segment) const
{
  static const std::vector<std::size_t> kNone;
  mapBySegment();
  const auto found = keyMap_.find(segment);
  return found == keyMap_.end() ? kNone : found->second;
}

// ---- schema data -----------------------------------------------------------------

void SchDatSegment::read(QxStreamBuf* stream, const SchIdxSegment& index)
{
  readHeader(stream);
  keyRecords.clear();
  schemas.clear();
  for (std::size_t k : index.keysOf(number)) {
    const SchIdxSegment::KeyEntry& key = index.keys[k];
    seekInStore(stream, bodyPosition(*this, key.offset));
    const std::int32_t first = qxReadInt32(stream);
    const std::int32_t second = qxReadInt32(stream);
    keyRecords.push_back({first, second, key.key});
  }
  QxFlatFiler filer;
  filer.attachStream(stream);
  // Entries may name one stretch of the segment many times over; what the
  // schemas read together never exceeds the store.
  std::uint64_t parsed = 0;
  for (std::size_t k : index.entriesOf(number)) {
    const SchIdxSegment::SchemaEntry& entry = index.entries[k];
    const std::uint64_t from = bodyPosition(*this, entry.offset);
    seekInStore(stream, from);
    QxSmartPtr<Schema> schema = Schema::createObject();
    schema->index = entry.schema;
    if (k < index.names.size())
      schema->name = index.names[k];
    schema->readBinary(&filer);
    parsed += stream->tell() - from;
    if (parsed > stream->length())
      throw QxError(eInvalidIndex);
    schemas.push_back(schema);
  }
  if (offsetA < 0)
    throw QxError(eInvalidIndex);
  seekInStore(stream, start + 16 * static_cast<std::uint64_t>(offsetA));
  propertyNames = readNames(stream);
  for (const QxSmartPtr<Schema>& schema : schemas) {
    for (SchemaProperty& property : schema->properties) {
      if (property.nameIndex < 0 || static_cast<std::size_t>(property.nameIndex) >= propertyNames.size())
        throw QxError(eInvalidIndex);
      property.item.name = propertyNames[static_cast<std::size_t>(property.nameIndex)];
      property.nameIndex = -1;
    }
  }
}

void SchDatSegment::write(QxStreamBuf* stream, SchIdxSegment& index)
{
  // One name-table entry per distinct property name.
  propertyNames.clear();
  std::map<std::u16string, std::int32_t> numbered;
  for (const QxSmartPtr<Schema>& schema : schemas) {
    for (SchemaProperty& property : schema->properties) {
      const std::u16string key(property.item.name.c_str());
      auto found = numbered.find(key);
      if (found == numbered.end()) {
        found = numbered.emplace(key, static_cast<std::int32_t>(propertyNames.size())).first;
        propertyNames.push_back(property.item.name);
      }
      property.nameIndex = found->second;
    }
  }
  beginWrite(stream);
  for (const auto& record : keyRecords) {
    index.keys.push_back({number, offsetInSegment(stream, *this), record[2]});
    qxWriteInt32(stream, record[0]);
    qxWriteInt32(stream, record[1]);
  }
  QxFlatFiler filer;
  filer.attachStream(stream);
  for (const QxSmartPtr<Schema>& schema : schemas) {
    index.entries.push_back({schema->index, number, offsetInSegment(stream, *this)});
    index.names.push_back(schema->name);
    schema->writeBinary(&filer);
  }
  for (const QxSmartPtr<Schema>& schema : schemas)
    for (SchemaProperty& property : schema->properties)
      property.nameIndex = -1;
  pad(stream, 16, 's');
  offsetA = static_cast<std::int32_t>((stream->tell() - start) / 16);
  writeNames(stream, propertyNames);
  writeHeader(stream);
}

// ---- search data -----------------------------------------------------------------

void SearchSegment::read(QxStreamBuf* stream)
{
  readHeader(stream);
  entries.clear();
  // An entry takes at least 20 bytes, a group 4, a pair 16.
  const std::int32_t count = checkedStoreCount(stream, qxReadInt32(stream), 20);
  entries.resize(static_cast<std::size_t>(count));
  for (SearchEntry& entry : entries) {
    entry.schema = qxReadInt32(stream);
    entry.ids = readIds(stream, qxReadInt64(stream));
    const std::int32_t groups = checkedStoreCount(stream, qxReadInt32(stream), 4);
    qxReadInt32(stream);
    entry.groups.resize(static_cast<std::size_t>(groups));
    for (auto& group : entry.groups) {
      const std::int32_t pairs = checkedStoreCount(stream, qxReadInt32(stream), 16);
      group.resize(static_cast<std::size_t>(pairs));
      for (SearchEntry::Pair& pair : group) {
        pair.key = qxReadInt64(stream);
        pair.ids = readIds(stream, qxReadInt64(stream));
      }
    }
  }
}

void SearchSegment::write(QxStreamBuf* stream)
{
  beginWrite(stream);
  qxWriteInt32(stream, static_cast<std::int32_t>(entries.size()));
  for (const SearchEntry& entry : entries) {
    qxWriteInt32(stream, entry.schema);
    writeIds(stream, entry.ids);
    qxWriteInt32(stream, static_cast<std::int32_t>(entry.groups.size()));
    qxWriteInt32(stream, 0);
    for (const auto& group : entry.groups) {
      qxWriteInt32(stream, static_cast<std::int32_t>(group.size()));
      for (const SearchEntry::Pair& pair : group) {
        qxWriteInt64(stream, pair.key);
        writeIds(stream, pair.ids);
      }
    }
  }
  writeHeader(stream);
}

} // namespace QxDs
