#include "dwg/io/QxProxyStuffDxf.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/io/QxProxyDxfFilers.h"
#include "dwg/io/QxProxyStuffFiling.h"
#include "dwg/io/QxProxyVersions.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <algorithm>

namespace {

// An empty graphics stream: its total size 8 and no records.
constexpr std::uint8_t kEmptyGraphics[8] = {8, 0, 0, 0, 0, 0, 0, 0};

constexpr int kMsgNameAndNumber = 579;
constexpr int kMsgInvalid = 549;
constexpr int kMsgSkip = 780;

enum class Target { None, Graphics, Data, Strings };

// The version given to DXF groups of a proxy record of a file without
// version groups (AC1014 and older): the first release whose records
// carry them.
constexpr std::int16_t kOldestFlaggedDataVersion = 23;

bool isEntityProxy(QxProxyStuff& stuff) { return stuff.entityImpl() != nullptr; }

// A class number the class map lacks, told to the audit of a recovering
// read.
void reportUnknownClassNumber(QxDbDxfFiler* filer, int number)
{
  QxAuditInfo* audit = qxFilerAuditInfo(filer);
  if (!audit)
    return;
  QxDbDatabase* db = filer->database();
  QxDbHostAppServices* host = db ? db->appServices() : nullptr;
  audit->printError(QxString(u"Proxy"),
                    qxDbAuditMessage(host, kMsgNameAndNumber, u"Proxy Class Id", number),
                    qxDbAuditMessage(host, kMsgInvalid), qxDbAuditMessage(host, kMsgSkip));
  audit->errorsFound(1);
  audit->errorsFixed(1);
}

// The bytes read under a size group; the bit count never reaches past
// the bytes actually present.
void finishBits(QxBitBuffer& bits, const QxBinaryData& bytes, std::uint64_t count)
{
  bits.bytes = bytes;
  qxSetBitLength(bits, std::min<std::uint64_t>(count, std::uint64_t{bytes.length()} * 8));
}

void appendBytes(QxBinaryData& to, const QxBinaryData& from)
{
  for (std::uint32_t i = 0; i < from.length(); ++i)
    to.append(from[i]);
}

// The whole rest of the record, up to the extended data, kept as the
// source object's groups.
// The groups are encoded as data of `version` (strings apart from
// version 26 on).
QxResult captureSourceGroups(QxProxyStuff& stuff, QxDbDxfFiler* filer, std::int16_t version, std::int32_t maintenance)
{
  stuff.isDxfData = true;
  stuff.sourceVersion = version;
  stuff.sourceMaintenance = maintenance;
  stuff.references = QxProxyReferenceArray();
  QxProxy2OrigDxfFiler writer;
  writer.openForWriting(filer->database(), &stuff);
  while (!filer->atEndOfObject() && !filer->atExtendedData())
    writer.copyItem(filer);
  writer.finish();
  return eOk;
}

QxResult captureSourceGroups(QxProxyStuff& stuff, QxDbDxfFiler* filer)
{
  int maintenance = 0;
  const int version = filer->dwgVersion(&maintenance);
  return captureSourceGroups(stuff, filer, static_cast<std::int16_t>(version), maintenance);
}

QxResult readProxyGroups(QxProxyStuff& stuff, QxDbDxfFiler* filer)
{
  int maintenance = 0;
  stuff.sourceVersion = static_cast<std::int16_t>(filer->dwgVersion(&maintenance));
  stuff.sourceMaintenance = maintenance;
  QxDbDatabase* db = filer->database();
  QxBinaryData graphics, data, strings;
  bool haveGraphics = false;
  std::uint64_t dataCount = 0, stringCount = 0;
  Target target = Target::None;
  QxProxyReferenceArray references;
  bool versionRead = false;
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextItem();
    switch (code) {
    case 1: {
      QxRxClass* rxClass = qxProxyClassOfName(db, filer->readString());
      if (!rxClass)
        return eNoClassId;
      stuff.setSource(rxClass);
      break;
    }
    case 70:
      stuff.isDxfData = filer->readInt16() != 0;
      break;
    case 71:
      stuff.sourceVersion = filer->readInt16();
      versionRead = true;
      break;
    case 91: {
      const std::int32_t number = filer->readInt32() & 0xFFFF;
      QxRxClass* rxClass = qxProxyClassOfNumber(db, number);
      if (!rxClass) {
        reportUnknownClassNumber(filer, number);
        return eNoClassId;
      }
      stuff.setSource(rxClass);
      break;
    }
    case 92:
    case 160:
      (code == 92) ? static_cast<void>(filer->readInt32()) : static_cast<void>(filer->readInt64());
      haveGraphics = true;
      target = Target::Graphics;
      break;
    case 93:
    case 161: {
      const std::uint64_t count = code == 93 ? filer->readUInt32() : filer->readUInt64();
      if (count) {
        dataCount = count;
        target = Target::Data;
      }
      break;
    }
    case 95:
      stuff.setPackedVersion(filer->readInt32());
      versionRead = true;
      break;
    case 96:
    case 162: {
      const std::uint64_t count = code == 96 ? filer->readUInt32() : filer->readUInt64();
      if (count) {
        stringCount = count;
        target = Target::Strings;
      }
      break;
    }
    case 97:
      stuff.sourceMaintenance = filer->readInt32();
      break;
    case 310:
    case 311: {
      QxBinaryData chunk;
      filer->readBinaryChunk(chunk);
      if (target == Target::Graphics)
        appendBytes(graphics, chunk);
      else if (target == Target::Data)
        appendBytes(data, chunk);
      else if (target == Target::Strings)
        appendBytes(strings, chunk);
      break;
    }
    case 330:
    case 340:
    case 350:
    case 360:
      references.append(QxProxyReference{filer->readObjectId(), (code - 330) / 10});
      break;
    default:
      break;
    }
  }
  finishBits(stuff.dataBits, data, dataCount);
  finishBits(stuff.stringBits, strings, stringCount);
  stuff.references = references;
  if (haveGraphics) {
    if (QxDbEntityImpl* entity = stuff.entityImpl())
      entity->graphicsData = graphics;
  }
  // A subclass marker after the proxy groups starts the source object's
  // own groups. Files before AC1015 have no format group: a record that
  // brought no data bits but goes on with a marker holds its groups too.
  if (stuff.isDxfData || (dataCount == 0 && stringCount == 0)) {
    if (!filer->atEndOfObject()) {
      const int next = filer->nextItem();
      filer->pushBackItem();
      if (next == 100) {
        // The groups keep the version the record names, so that they are
        // not taken for groups of the file's own version (a second save
        // would then write them as the source record). Older files name
        // none; their proxy records hold groups of a newer release.
        // A stated version outside the releases with such groups is not
        // trusted.
        if (versionRead && kQxProxyR15Version <= stuff.sourceVersion && stuff.sourceVersion <= 33)
          return captureSourceGroups(stuff, filer, stuff.sourceVersion, stuff.sourceMaintenance);
        if (filer->dwgVersion() <= kQxProxyR14Version)
          return captureSourceGroups(stuff, filer, kOldestFlaggedDataVersion, 0);
        return captureSourceGroups(stuff, filer);
      }
    }
    return eOk;
  }
  const int version = filer->dwgVersion();
  if (!stuff.isWrapper && stuff.sourceVersion >= kQxProxyR21Version && version >= kQxProxyR15Version &&
      version <= kQxProxyR18Version)
    qxSplitStringStream(stuff.dataBits, stuff.stringBits);
  return eOk;
}

// The stored DXF groups handed to `out` one by one.
void replayStoredGroups(QxProxyStuff& stuff, QxDbDxfFiler* out)
{
  QxProxy2OrigDxfFiler reader;
  reader.openForReading(out->database(), &stuff);
  while (!reader.atEndOfObject())
    out->copyItem(&reader);
  reader.finish();
}

} // namespace

QxResult qxProxyDxfInFields(QxProxyStuff& stuff, QxDbDxfFiler* filer)
{
  const bool entity = isEntityProxy(stuff);
  QxResult result;
  if (filer->atSubclassData(QxString(entity ? u"AcDbProxyEntity" : u"AcDbProxyObject")) ||
      filer->atSubclassData(QxString(entity ? u"AcDbZombieEntity" : u"AcDbZombieObject")))
    result = readProxyGroups(stuff, filer);
  else
    result = captureSourceGroups(stuff, filer);
  if (result == eOk && !stuff.source())
    result = eNoClassId;
  return result;
}

void qxProxyDxfOutFields(QxProxyStuff& stuff, QxDbDxfFiler* filer)
{
  if (stuff.writeAsSource) {
    replayStoredGroups(stuff, filer);
    stuff.writeAsSource = false;
    return;
  }
  const bool entity = isEntityProxy(stuff);
  const int version = filer->dwgVersion();
  if (version >= kQxProxyR14Version)
    filer->writeSubclassMarker(QxString(entity ? u"AcDbProxyEntity" : u"AcDbProxyObject"));
  else
    filer->writeSubclassMarker(QxString(entity ? u"AcDbZombieEntity" : u"AcDbZombieObject"));
  QxRxClass* source = stuff.source();
  const bool entityClass = source ? QxDbEntity::desc() && source->isDerivedFrom(QxDbEntity::desc()) : entity;
  filer->writeInt32(90, entityClass ? kQxProxyEntityClassId : kQxProxyObjectClassId);
  int number = -1;
  if (QxDbDatabase* db = filer->database()) {
    try {
      number = qxProxyNumberOfClass(db, source);
    } catch (const QxError&) {
      number = -1;
    }
  }
  // Without a class number the class goes by name.
  if (number >= 0)
    filer->writeInt32(91, number);
  else
    filer->writeName(1, source ? source->name() : QxString());
  if (version >= kQxProxyR15Version && version < kQxProxySeparateMaintenanceVersion)
    filer->writeInt32(95, stuff.packedVersion());
  if (version >= kQxProxySeparateMaintenanceVersion) {
    filer->writeInt16(71, stuff.sourceVersion);
    filer->writeInt32(97, stuff.sourceMaintenance);
  }
  if (version >= kQxProxyR15Version)
    filer->writeInt16(70, stuff.isDxfData ? 1 : 0);
  if (QxDbEntityImpl* record = stuff.entityImpl()) {
    QxBinaryData graphics = record->graphicsData;
    if (graphics.length() == 0) {
      for (std::uint8_t byte : kEmptyGraphics)
        graphics.append(byte);
    }
    if (version <= kQxProxyR21Version)
      filer->writeInt32(92, static_cast<std::int32_t>(graphics.length()));
    else
      filer->writeInt64(160, graphics.length());
    filer->writeBinaryChunkArray(310, graphics);
  }
  if (stuff.isDxfData) {
    replayStoredGroups(stuff, filer);
    stuff.writeAsSource = false;
    return;
  }
  QxBitBuffer data = stuff.dataBits;
  if (version < kQxProxyR21Version) {
    if (stuff.sourceVersion > kQxProxyR18Version)
      data = qxJoinStringStream(stuff.dataBits, stuff.stringBits);
  } else if (stuff.stringBits.bitCount) {
    if (version == kQxProxyR21Version)
      filer->writeInt32(96, static_cast<std::int32_t>(stuff.stringBits.bitCount));
    else
      filer->writeInt64(162, static_cast<std::int64_t>(stuff.stringBits.bitCount));
    filer->writeBinaryChunkArray(311, stuff.stringBits.bytes);
  }
  if (version <= kQxProxyR21Version)
    filer->writeInt32(93, static_cast<std::int32_t>(data.bitCount));
  else
    filer->writeInt64(161, static_cast<std::int64_t>(data.bitCount));
  if (data.bitCount)
    filer->writeBinaryChunkArray(310, data.bytes);
  for (std::uint32_t i = 0; i < stuff.references.length(); ++i)
    filer->writeObjectId(330 + 10 * (stuff.references[i].kind & 3), stuff.references[i].id);
  if (stuff.references.length())
    filer->writeInt32(94, 0);
  stuff.writeAsSource = false;
}
