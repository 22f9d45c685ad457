// The DWG form of a proxy's data: the class header of the file's
// generation, the stored data and string bits, the references.
#include "dwg/io/QxProxyStuffFiling.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/io/QxDwgFileStream.h"
#include "dwg/io/QxDwgProxyFiler.h"
#include "dwg/io/QxDwgStringStreamSize.h"
#include "dwg/io/QxProxyDxfFilers.h"
#include "dwg/io/QxProxyVersions.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

// The colour object class of one pre-release generation of AC1018.
constexpr int kColorClassNumber = 83;
// After this generation the class header names the class in text too.
constexpr int kVersionClassNameText = 23;
// Copies of at most this many bytes are taken from a non-file filer.
constexpr std::uint32_t kCopyLimit = 0x7FFFFFFF;

bool isEntityProxy(QxProxyStuff& stuff) { return stuff.entityImpl() != nullptr; }

int proxyClassId(QxProxyStuff& stuff) { return isEntityProxy(stuff) ? kQxProxyEntityClassId : kQxProxyObjectClassId; }

void writeVersion(QxDbDwgFiler* filer, int filerVersion, const QxProxyStuff& stuff)
{
  if (filerVersion < kQxProxySeparateMaintenanceVersion) {
    filer->writeInt32(stuff.packedVersion());
  } else {
    filer->writeInt16(stuff.sourceVersion);
    filer->writeInt32(stuff.sourceMaintenance);
  }
}

void readVersion(QxDbDwgFiler* filer, int filerVersion, QxProxyStuff& stuff)
{
  if (filerVersion < kQxProxySeparateMaintenanceVersion) {
    stuff.setPackedVersion(filer->readInt32());
  } else {
    stuff.sourceVersion = filer->readInt16();
    stuff.sourceMaintenance = filer->readInt32();
  }
}

void writeReference(QxDbDwgFiler* filer, const QxProxyReference& reference)
{
  switch (reference.kind & 3) {
  case kQxSoftPointerRef:
    filer->writeSoftPointerId(reference.id);
    break;
  case kQxHardPointerRef:
    filer->writeHardPointerId(reference.id);
    break;
  case kQxSoftOwnershipRef:
    filer->writeSoftOwnershipId(reference.id);
    break;
  default:
    filer->writeHardOwnershipId(reference.id);
    break;
  }
}

QxDbObjectId readReference(QxDbDwgFiler* filer, int kind)
{
  switch (kind & 3) {
  case kQxSoftPointerRef:
    return filer->readSoftPointerId();
  case kQxHardPointerRef:
    return filer->readHardPointerId();
  case kQxSoftOwnershipRef:
    return filer->readSoftOwnershipId();
  default:
    return filer->readHardOwnershipId();
  }
}

// Byte count, bit count, bytes.
void writeBits(QxDbDwgFiler* filer, const QxBitBuffer& bits)
{
  filer->writeInt32(static_cast<std::int32_t>(bits.bytes.length()));
  filer->writeInt32(static_cast<std::int32_t>(bits.bitCount & 0xFFFFFFFFu));
  if (bits.bytes.length())
    filer->writeBytes(bits.bytes.data(), bits.bytes.length());
}

void readBits(QxDbDwgFiler* filer, QxBitBuffer& bits)
{
  const auto bytes = static_cast<std::uint32_t>(filer->readInt32());
  const auto count = static_cast<std::uint32_t>(filer->readInt32());
  // The count of a damaged copy never reaches past its bytes.
  if (bytes > kCopyLimit || count > std::uint64_t{bytes} * 8)
    throw QxError(eDwgObjectImproperlyRead);
  if (auto* stream = dynamic_cast<QxDwgStream*>(filer)) {
    if (stream->tellBits() + std::uint64_t{bytes} * 8 > stream->bitLength())
      throw QxError(eDwgObjectImproperlyRead);
  }
  QxBinaryData data;
  data.resize(bytes);
  if (bytes)
    filer->readBytes(data.data(), bytes);
  bits.bytes = data;
  qxSetBitLength(bits, count);
}

// The form of every filer but the file filer: the whole record, with the
// class as an address (as a name for undo, not at all for write-block
// clones).
void writeOtherFiler(QxProxyStuff& stuff, QxDbDwgFiler* filer)
{
  filer->writeBool(stuff.isWrapper);
  filer->writeBool(stuff.isDxfData);
  const QxDbFilerType type = filer->filerType();
  if (type == kQxUndoFiler)
    filer->writeString(stuff.source() ? stuff.source()->name() : QxString());
  else if (type != kQxWblockCloneFiler)
    filer->writeAddress(stuff.source());
  writeVersion(filer, filer->dwgVersion(), stuff);
  writeBits(filer, stuff.dataBits);
  writeBits(filer, stuff.stringBits);
  filer->writeInt32(static_cast<std::int32_t>(stuff.references.length()));
  for (std::uint32_t i = 0; i < stuff.references.length(); ++i) {
    filer->writeUInt8(static_cast<std::uint8_t>(stuff.references[i].kind));
    writeReference(filer, stuff.references[i]);
  }
}

void readOtherFiler(QxProxyStuff& stuff, QxDbDwgFiler* filer)
{
  stuff.isWrapper = filer->readBool();
  stuff.isDxfData = filer->readBool();
  const QxDbFilerType type = filer->filerType();
  if (type == kQxUndoFiler) {
    if (QxRxClass* rxClass = qxProxyClassOfName(filer->database(), filer->readString()))
      stuff.setSource(rxClass);
  } else if (type != kQxWblockCloneFiler) {
    stuff.setSource(static_cast<QxRxClass*>(filer->readAddress()));
  }
  readVersion(filer, filer->dwgVersion(), stuff);
  readBits(filer, stuff.dataBits);
  readBits(filer, stuff.stringBits);
  const auto count = static_cast<std::uint32_t>(filer->readInt32());
  QxProxyReferenceArray references;
  for (std::uint32_t i = 0; i < count; ++i) {
    QxProxyReference reference;
    reference.kind = filer->readUInt8() & 3;
    reference.id = readReference(filer, reference.kind);
    references.append(reference);
  }
  stuff.references = references;
}

// The separate string stream a writer keeps, or null.
QxDwgStream* separateStringStream(QxDbDwgFiler* filer)
{
  if (auto* r21 = dynamic_cast<QxDwgR21FileSplitStream*>(filer))
    return &r21->stringStream();
  if (auto* proxy = dynamic_cast<QxDwgProxyFiler*>(filer))
    return proxy->stringStream();
  return nullptr;
}

void readFileHeader(QxProxyStuff& stuff, QxDbDwgFiler* filer, int version, int maintenance)
{
  std::int64_t number = 0;
  if (version >= kQxProxyR15Version) {
    number = static_cast<std::uint32_t>(filer->readInt32());
    if (version > kVersionClassNameText)
      filer->readString(); // "cn:" and the class name, for other readers only
    readVersion(filer, version, stuff);
    stuff.isDxfData = filer->readBool();
    if (stuff.isDxfData) {
      filer->readInt32();
      filer->readInt32();
    }
  } else {
    filer->readInt32();
    number = static_cast<std::uint32_t>(filer->readInt32()) & 0xFFFF;
    stuff.isDxfData = true;
    stuff.sourceVersion = static_cast<std::int16_t>(version);
    stuff.sourceMaintenance = maintenance;
  }
  QxRxClass* rxClass = qxProxyClassOfNumber(filer->database(), number);
  if (!rxClass && number == kColorClassNumber && stuff.sourceVersion == 25)
    rxClass = qxDbRegisteredClass(QxString(u"AcDbColor"));
  if (!rxClass)
    throw QxError(eNoClassId);
  stuff.setSource(rxClass);
}

void writeFileHeader(QxProxyStuff& stuff, QxDbDwgFiler* filer, int version)
{
  const int number = qxProxyNumberOfClass(filer->database(), stuff.source());
  if (version >= kQxProxyR15Version) {
    filer->writeInt32(number);
    if (version > kVersionClassNameText)
      filer->writeString(QxString(u"cn:") + (stuff.source() ? stuff.source()->name() : QxString()));
    writeVersion(filer, version, stuff);
    filer->writeBool(stuff.isDxfData);
    if (stuff.isDxfData) {
      filer->writeInt32(proxyClassId(stuff));
      filer->writeInt32(number);
    }
  } else {
    filer->writeInt32(proxyClassId(stuff));
    filer->writeInt32(number);
  }
}

} // namespace

QxRxClass* qxProxyClassOfNumber(QxDbDatabase* database, std::int64_t number)
{
  return database ? database->dbImpl()->classList.classOf(number) : nullptr;
}

QxRxClass* qxProxyClassOfName(QxDbDatabase* database, const QxString& name)
{
  if (!database)
    return nullptr;
  const QxDbDwgClassList& list = database->dbImpl()->classList;
  const std::int64_t at = list.find(name);
  return at < 0 ? nullptr : list.classOf(at + QxDbDwgClassList::kFirstNumber);
}

int qxProxyNumberOfClass(QxDbDatabase* database, const QxRxClass* rxClass)
{
  const std::int32_t number = database ? database->dbImpl()->classList.numberOf(rxClass) : -1;
  if (number < 0)
    throw QxError(eInvalidKey);
  return number;
}

QxBitBuffer qxJoinStringStream(const QxBitBuffer& data, const QxBitBuffer& strings)
{
  const std::uint64_t size = strings.bitCount;
  if (size > 0x7FFFFFFF)
    throw QxError(eDataTooLarge);
  QxBitBuffer merged;
  QxDwgStream out;
  out.openWriteBuffer(merged.bytes);
  out.copyBitsIn(data);
  if (size)
    out.copyBitsIn(strings);
  qxWriteStringStreamSize(out, size, false);
  const std::uint64_t bits = out.tellBits();
  out.closeWriteBuffer();
  qxSetBitLength(merged, bits);
  return merged;
}

bool qxSplitStringStream(QxBitBuffer& data, QxBitBuffer& strings)
{
  if (data.bitCount == 0 || std::uint64_t{data.bytes.length()} * 8 < data.bitCount)
    return false;
  QxDwgStream in;
  in.attachBitBuffer(&data);
  std::uint64_t end = data.bitCount;
  std::uint64_t size = 0;
  if (!qxReadStringStreamSize(in, end, false, size))
    return false;
  QxBitBuffer text;
  if (size) {
    if (size > end)
      return false;
    end -= size;
    in.setBitLength(end + size);
    in.seek(static_cast<std::int64_t>(end), kQxSeekFromStart);
    in.copyBitsOut(text);
  }
  QxBitBuffer head;
  in.setBitLength(end);
  in.seek(0, kQxSeekFromStart);
  in.copyBitsOut(head);
  data = head;
  strings = text;
  return true;
}

QxResult qxProxyDwgInFields(QxProxyStuff& stuff, QxDbDwgFiler* filer)
{
  if (filer->filerType() != kQxFileFiler) {
    readOtherFiler(stuff, filer);
    return eOk;
  }
  int maintenance = 0;
  const int version = filer->dwgVersion(&maintenance);
  if (stuff.source()) {
    // Made through its class: the data are the file's own.
    stuff.sourceVersion = static_cast<std::int16_t>(version);
    stuff.sourceMaintenance = maintenance;
    stuff.isDxfData = false;
  } else {
    readFileHeader(stuff, filer, version, maintenance);
  }
  auto* split = dynamic_cast<QxDwgFileSplitStream*>(filer);
  if (!split)
    throw QxError(eNotThatKindOfClass);
  split->copyBitsOut(stuff.dataBits);
  stuff.stringBits = QxBitBuffer();
  auto* r21 = dynamic_cast<QxDwgR21FileSplitStream*>(filer);
  if (r21 && r21->hasStringStream()) {
    r21->stringStream().copyBitsOut(stuff.stringBits);
  } else if (version >= kQxProxyR15Version && version <= kQxProxyR18Version &&
             stuff.sourceVersion >= kQxProxyR21Version && !stuff.isDxfData) {
    qxSplitStringStream(stuff.dataBits, stuff.stringBits);
  }
  QxProxyReferenceArray references;
  if (split->splitMode()) {
    // The handle area ends on a whole byte; what is left after the last
    // whole reference is padding.
    QxDwgFileStream& handles = split->handleStream();
    const std::uint64_t at = handles.tellBits();
    const std::uint64_t length = handles.bitLength();
    if (at <= length)
      handles.setBitLength(length - (length - at) % 8);
    while (!handles.atEndOfData()) {
      QxDbReferenceKind kind = kQxSoftPointerRef;
      const QxDbObjectId id = split->readObjectIdWithKind(&kind);
      references.append(QxProxyReference{id, kind});
      if (!id.isNull() && kind > kQxSoftPointerRef)
        filer->addObjectReference(id, kind);
    }
  }
  stuff.references = references;
  return eOk;
}

void qxProxyDwgOutFields(QxProxyStuff& stuff, QxDbDwgFiler* filer)
{
  if (filer->filerType() != kQxFileFiler) {
    writeOtherFiler(stuff, filer);
    return;
  }
  auto* stream = dynamic_cast<QxDwgStream*>(filer);
  if (!stream)
    throw QxError(eNotThatKindOfClass);
  const int version = filer->dwgVersion();
  if (!stuff.writeAsSource)
    writeFileHeader(stuff, filer, version);
  QxDwgStream* strings = separateStringStream(filer);
  const bool hasStrings = stuff.stringBits.bitCount != 0;
  if (stuff.isDxfData && hasStrings != (version > kQxProxyR18Version)) {
    // Stored DXF groups whose strings lie the other way than the file
    // keeps them are encoded anew into the file's stream.
    QxProxy2OrigDxfFiler reader;
    reader.openForReading(filer->database(), &stuff);
    QxProxy2ProxyDxfFiler writer;
    writer.openForStream(stream);
    while (!reader.atEndOfObject())
      writer.copyItem(&reader);
    reader.finish();
    writer.finish();
  } else if (version <= kQxProxyR18Version && stuff.sourceVersion > kQxProxyR18Version) {
    stream->copyBitsIn(qxJoinStringStream(stuff.dataBits, stuff.stringBits));
  } else if (version > kQxProxyR18Version && hasStrings) {
    stream->copyBitsIn(stuff.dataBits);
    // A stream without a string part keeps the strings behind the data.
    if (strings)
      strings->copyBitsIn(stuff.stringBits);
    else
      stream->copyBitsIn(qxJoinStringStream(QxBitBuffer(), stuff.stringBits));
  } else {
    stream->copyBitsIn(stuff.dataBits);
  }
  for (std::uint32_t i = 0; i < stuff.references.length(); ++i)
    writeReference(filer, stuff.references[i]);
  stuff.writeAsSource = false;
}
