// The data every object files: owner, persistent reactors, extension
// dictionary and DS-data flag, and the extended data, in DWG form for every
// kind of DWG filer and version, and as DXF groups.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectDxfOut.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxXDataBuffer.h"
#include "dwg/core/QxXDataIterator.h"
#include "dwg/core/QxXDataLookup.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <algorithm>
#include <vector>

namespace {

// Versions at which the common data changes form.
constexpr int kXDictionaryFlagVersion = 24; // a "missing" bool before the dictionary
constexpr int kWideXDataVersion = 26;       // UTF-16 strings in XData
constexpr int kDsDataVersion = 30;          // the DS-data bool
constexpr int kFirstDxfVersion = 17;        // below: the R12 DXF fields

// XData of one application at or above this size is damaged.
constexpr std::uint32_t kFiledXDataLimit = 32768;
// The size limit of XData coming back from an id filer's result buffers.
constexpr std::uint32_t kResBufXDataLimit = 65535;

// Message texts of the repair reports.
constexpr int kNotAboveMessage = 548;    // "Not <= %d"
constexpr int kInvalidMessage = 549;     // "Invalid"
constexpr int kCreatedMessage = 567;     // "Created"
constexpr int kRemovedMessage = 568;     // "Removed"
constexpr int kRegAppMessage = 591;      // "XData item RegApp \"%ls\""
constexpr int kGroupCodeMessage = 593;   // "XData contains invalid groupcode (%d)"
constexpr int kSizeMessage = 594;        // "XData size (%d) exceeded"
constexpr int kDuplicateMessage = 882;   // "Duplicate ownership of reference %ls"

QxDbDatabase* databaseFor(const QxDbObjectImpl* impl, const QxDbFiler* filer)
{
  return impl->database() ? impl->database() : filer->database();
}

QxDbHostAppServices* hostOf(QxDbDatabase* database) { return database ? database->appServices() : nullptr; }

// One repair made while XData was read: counted and printed through the
// audit info of a recovering read, else told to the host services (a
// text for `warningText`, else the warning of `code` with the object).
void reportRepair(const QxDbObject* object, const QxDbFiler* filer, QxDbDatabase* database, const QxString& value,
                  const QxString& validation, const QxString& action, bool warningText, QxResult code)
{
  QxDbHostAppServices* host = hostOf(database);
  if (QxAuditInfo* audit = qxFilerAuditInfo(filer)) {
    audit->errorsFound(1);
    audit->errorsFixed(1);
    audit->printError(qxDbObjectDescription(object), value, validation, action);
    return;
  }
  if (!host)
    return;
  if (warningText)
    host->warning(qxDbObjectDescription(object) + u": " + value + u" " + validation);
  else
    host->warnAboutObject("", code, object->objectId());
}

bool isFileFiler(const QxDbFiler* filer) { return filer->filerType() == kQxFileFiler; }

// Reads the groups of a "{..." block up to its matching "}", handing each
// other group's code to `onGroup`.
template <class OnGroup>
void readBracedGroups(QxDbDxfFiler* filer, OnGroup onGroup)
{
  int depth = 1;
  while (depth > 0 && !filer->atEndOfObject()) {
    const int code = filer->nextItem();
    if (code == 102) {
      const QxString text = filer->readString();
      if (text.length() > 0 && text[0] == u'{')
        ++depth;
      else if (text == u"}")
        --depth;
      continue;
    }
    onGroup(code);
  }
}

// The entities whose second output in one DXF file means a damaged drawing.
bool isBlockFrameEntity(const QxRxClass* rxClass)
{
  if (!rxClass)
    return false;
  const QxString name = rxClass->name();
  return name == u"AcDbBlockBegin" || name == u"AcDbBlockEnd" || name == u"AcDbSequenceEnd";
}

} // namespace

// ---- result buffers on DWG filers -------------------------------------------

void qxDwgFilerWriteResBuf(QxDbDwgFiler* filer, const QxResBuf* buffer)
{
  const int code = buffer->restype();
  filer->writeInt16(static_cast<std::int16_t>(code));
  switch (qxDxfCodeType(code)) {
  case kDxfName:
  case kDxfString:
    filer->writeString(buffer->getString());
    break;
  case kDxfBool:
    filer->writeBool(buffer->getBool());
    break;
  case kDxfInt8:
    filer->writeInt8(buffer->getInt8());
    break;
  case kDxfInt16:
    filer->writeInt16(buffer->getInt16());
    break;
  case kDxfInt32:
    filer->writeInt32(buffer->getInt32());
    break;
  case kDxfInt64:
    filer->writeInt64(buffer->getInt64());
    break;
  case kDxfReal:
  case kDxfAngle:
    filer->writeDouble(buffer->getDouble());
    break;
  case kDxfPoint:
    filer->writePoint3d(buffer->getPoint3d());
    break;
  case kDxfBinaryChunk: {
    const QxBinaryData& bytes = buffer->getBinaryChunk();
    filer->writeInt32(static_cast<std::int32_t>(bytes.length()));
    filer->writeBytes(bytes.data(), bytes.length());
    break;
  }
  case kDxfLayerName:
  case kDxfHandle:
    filer->writeDbHandle(buffer->getHandle());
    break;
  case kDxfSoftPointerId:
  case kDxfObjectId:
    filer->writeSoftPointerId(buffer->getObjectId(nullptr));
    break;
  case kDxfHardPointerId:
    filer->writeHardPointerId(buffer->getObjectId(nullptr));
    break;
  case kDxfSoftOwnershipId:
    filer->writeSoftOwnershipId(buffer->getObjectId(nullptr));
    break;
  case kDxfHardOwnershipId:
    filer->writeHardOwnershipId(buffer->getObjectId(nullptr));
    break;
  default:
    if (code == QxResBuf::kRtColor)
      buffer->getColor().dwgOut(filer);
    break;
  }
}

QxSmartPtr<QxResBuf> qxDwgFilerReadResBuf(QxDbDwgFiler* filer)
{
  const int code = filer->readInt16();
  QxSmartPtr<QxResBuf> buffer = QxResBuf::newRb(code);
  switch (qxDxfCodeType(code)) {
  case kDxfName:
  case kDxfString:
    buffer->setString(filer->readString());
    break;
  case kDxfBool:
    buffer->setBool(filer->readBool());
    break;
  case kDxfInt8:
    buffer->setInt8(filer->readInt8());
    break;
  case kDxfInt16:
    buffer->setInt16(filer->readInt16());
    break;
  case kDxfInt32:
    buffer->setInt32(filer->readInt32());
    break;
  case kDxfInt64:
    buffer->setInt64(filer->readInt64());
    break;
  case kDxfReal:
  case kDxfAngle:
    buffer->setDouble(filer->readDouble());
    break;
  case kDxfPoint:
    buffer->setPoint3d(filer->readPoint3d());
    break;
  case kDxfBinaryChunk: {
    const std::int32_t count = filer->readInt32();
    if (count < 0)
      throw QxError(eDwgObjectImproperlyRead);
    // Read piece by piece: a damaged length runs into the end of the data
    // before it can ask for a huge buffer.
    QxBinaryData chunk;
    constexpr std::uint32_t kPiece = 1u << 16;
    for (std::uint32_t done = 0; done < std::uint32_t(count);) {
      const std::uint32_t piece = std::min(kPiece, std::uint32_t(count) - done);
      chunk.resize(done + piece);
      filer->readBytes(chunk.data() + done, piece);
      done += piece;
    }
    buffer->setBinaryChunk(chunk);
    break;
  }
  case kDxfLayerName:
  case kDxfHandle:
    buffer->setHandle(filer->readDbHandle());
    break;
  case kDxfSoftPointerId:
  case kDxfObjectId:
    buffer->setObjectId(filer->readSoftPointerId());
    break;
  case kDxfHardPointerId:
    buffer->setObjectId(filer->readHardPointerId());
    break;
  case kDxfSoftOwnershipId:
    buffer->setObjectId(filer->readSoftOwnershipId());
    break;
  case kDxfHardOwnershipId:
    buffer->setObjectId(filer->readHardOwnershipId());
    break;
  default:
    if (code == QxResBuf::kRtColor) {
      QxCmColor color;
      color.dwgIn(filer);
      buffer->setColor(color);
    } else if (code < -6 || code > 0) {
      throw QxError(eInvalidGroupCode);
    }
    break;
  }
  return buffer;
}

// ---- the record's hooks -------------------------------------------------------

QxResult QxDbObjectImpl::dxfInUnknownGroup(QxDbDxfFiler*, int) { return eOk; }

// ---- DWG -----------------------------------------------------------------------

QxResult QxDbObject::dwgIn(QxDbDwgFiler* filer)
{
  requireOpenForWrite(true, true);
  const QxResult result = dwgInFields(filer);
  if (result != eOk)
    return result;
  switch (filer->filerType()) {
  case kQxIdXlateFiler:
    break;
  case kQxIdFiler: {
    // The result-buffer form: buffers up to one with code -1.
    impl_->deleteXDataBuffer();
    QxSmartPtr<QxResBuf> head;
    QxResBuf* tail = nullptr;
    for (;;) {
      QxSmartPtr<QxResBuf> buffer = qxDwgFilerReadResBuf(filer);
      const int code = buffer->restype();
      // Nothing but XData codes and application ids belongs here; a filer
      // that holds no data answers code 0 for ever.
      if (code == -1 || !(code == QxResBuf::kRtObjectId || (code >= 1000 && code <= 1071)))
        break;
      tail = tail ? tail->setNext(buffer.get()) : (head = buffer).get();
    }
    if (head)
      impl_->replaceXData(head.get(), true, kResBufXDataLimit, true);
    break;
  }
  default:
    if (filer->filerType() <= kQxWblockCloneFiler)
      readXDataDwg(filer);
    break;
  }
  return eOk;
}

void QxDbObject::dwgOut(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  dwgOutFields(filer);
  const int type = filer->filerType();
  if (type == kQxIdXlateFiler || type > kQxWblockCloneFiler)
    return;
  QxDbDatabase* db = databaseFor(impl_, filer);
  if (type == kQxIdFiler) {
    QxSmartPtr<QxResBuf> chain = impl_->getXData(QxString(), true);
    for (QxResBuf* buffer = chain.get(); buffer; buffer = buffer->next()) {
      if (buffer->restype() == 1001) {
        QxSmartPtr<QxResBuf> app = QxResBuf::newRb(QxResBuf::kRtObjectId);
        app->setObjectId(qxDbRegAppRecordId(buffer->getString(), db));
        qxDwgFilerWriteResBuf(filer, app.get());
      } else {
        qxDwgFilerWriteResBuf(filer, buffer);
      }
    }
    QxSmartPtr<QxResBuf> end = QxResBuf::newRb(-1);
    qxDwgFilerWriteResBuf(filer, end.get());
    return;
  }
  if (type == kQxWblockCloneFiler && impl_->xDataBuffer() && filer->collectsReferences()) {
    // The applications and layers the XData uses go along.
    QxSmartPtr<QxResBuf> chain = impl_->getXData(QxString(), false);
    for (QxResBuf* buffer = chain.get(); buffer; buffer = buffer->next()) {
      QxDbObjectId id;
      if (buffer->restype() == 1001)
        id = qxDbRegAppRecordId(buffer->getString(), db);
      else if (buffer->restype() == 1003 && db)
        id = db->getObjectId(QxDbHandle(qxXDataLayerHandle(db, buffer->getString())));
      else
        continue;
      filer->addObjectReference(id, kQxHardPointerRef);
    }
  }
  writeXDataDwg(filer);
  if (type == kQxPurgeFiler && impl_->xDataBuffer() && db) {
    // Every object the XData names by handle stays referenced, except the
    // layers and handles of a viewport's own "ACAD" data.
    const bool viewport = classDescriptor() && classDescriptor()->name() == u"AcDbViewport";
    bool skipping = false;
    QxSmartPtr<QxResBuf> chain = impl_->getXData(QxString(), true);
    for (QxResBuf* buffer = chain.get(); buffer; buffer = buffer->next()) {
      const int code = buffer->restype();
      if (code == 1001) {
        skipping = viewport && buffer->getString().compareNoCase(u"ACAD") == 0;
      } else if ((code == 1003 || code == 1005) && !skipping) {
        filer->addObjectReference(db->getObjectId(buffer->getHandle()), kQxHardPointerRef);
      }
    }
  }
}

void QxDbObject::dwgOutFields(QxDbDwgFiler* filer) const
{
  const QxDbObjectImpl* impl = requireOpenForRead();
  const int type = filer->filerType();
  if (type == kQxUndoFiler) {
    std::uint8_t state = 0;
    if (impl->stub() && impl->stub()->hasFlag(kQxStubErasedBits))
      state |= 1;
    if (impl->hasFlag(kQxObjUndoneAppend))
      state |= 2;
    filer->writeUInt8(state);
  }
  if (type == kQxWblockCloneFiler)
    filer->writeHardPointerId(impl->ownerId());
  else if (type != kQxCopyFiler)
    filer->writeSoftPointerId(impl->ownerId());
  writeReactorsAndXDictionary(filer);
}

void QxDbObject::writeReactorsAndXDictionary(QxDbDwgFiler* filer) const
{
  const QxDbObjectImpl* impl = requireOpenForRead();
  const QxArray<QxDbObjectId>& reactors = impl->persistentReactors();
  if (isFileFiler(filer)) {
    // File filers keep references in a stream of their own: the ids go
    // there first, the count of those written into the data.
    std::int32_t count = 0;
    for (const QxDbObjectId& id : reactors) {
      if (id.isErased())
        continue;
      filer->writeSoftPointerId(id);
      ++count;
    }
    filer->writeInt32(count);
  } else {
    filer->writeInt32(static_cast<std::int32_t>(reactors.length()));
    for (const QxDbObjectId& id : reactors)
      filer->writeSoftPointerId(id);
  }
  const int version = filer->dwgVersion();
  const QxDbObjectId dictionary = impl->stub() ? impl->extensionDictionaryId() : QxDbObjectId();
  if (version < kXDictionaryFlagVersion) {
    filer->writeHardOwnershipId(dictionary);
  } else {
    const bool missing = dictionary.isNull() || dictionary.isErased();
    filer->writeBool(missing);
    if (!missing)
      filer->writeHardOwnershipId(dictionary);
  }
  if (version >= kDsDataVersion)
    filer->writeBool(impl->hasFlag(kQxObjDsData));
}

QxResult QxDbObject::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite(true, true);
  const int type = filer->filerType();
  if (type == kQxUndoFiler) {
    const std::uint8_t state = filer->readUInt8();
    erase((state & 1) != 0);
    if (state & 2)
      impl_->setFlag(kQxObjUndoneAppend, true);
  }
  QxDbObjectId owner;
  if (type == kQxWblockCloneFiler)
    owner = filer->readHardPointerId();
  else if (type != kQxCopyFiler)
    owner = filer->readSoftPointerId();
  if (type != kQxCopyFiler && impl_->stub())
    impl_->setOwnerId(owner);
  readReactorsAndXDictionary(filer);
  return eOk;
}

void QxDbObject::readReactorsAndXDictionary(QxDbDwgFiler* filer)
{
  requireOpenForWrite(true, true);
  const bool fileFiler = isFileFiler(filer);
  const std::int32_t count = filer->readInt32();
  if (count < 0)
    throw QxError(eDwgObjectImproperlyRead);
  QxArray<QxDbObjectId> reactors;
  for (std::int32_t i = 0; i < count; ++i) {
    const QxDbObjectId id = filer->readSoftPointerId();
    // Damaged files list null ids and the same reactor twice.
    if (fileFiler && (id.isNull() || qxDbContainsId(reactors, id)))
      continue;
    reactors.append(id);
  }
  impl_->persistentReactors() = reactors;

  const int version = filer->dwgVersion();
  QxDbObjectId dictionary;
  if (version < kXDictionaryFlagVersion || !filer->readBool())
    dictionary = filer->readHardOwnershipId();
  impl_->setExtensionDictionaryId(impl_->stub() ? dictionary : QxDbObjectId());
  if (version >= kDsDataVersion)
    impl_->setFlag(kQxObjDsData, filer->readBool());
}

void QxDbObject::writeXDataDwg(QxDbDwgFiler* filer) const
{
  QxXDataBuffer* buffer = impl_->xDataBuffer();
  if (buffer) {
    QxDbDatabase* db = databaseFor(impl_, filer);
    buffer->convertFormat(filer->dwgVersion() < kWideXDataVersion, db);
    QxXDataBuffer::Entry entry;
    for (std::uint32_t offset = 0; buffer->entryAt(offset, entry); offset = entry.nextOffset()) {
      filer->writeInt16(static_cast<std::int16_t>(entry.dataLength));
      const QxDbObjectId app = buffer->keyedById ? buffer->applicationId(entry)
                                                 : qxDbRegAppRecordId(buffer->applicationName(entry), db);
      // Files keep the application's handle in the data, where the reader
      // takes it, not among the object's references.
      if (isFileFiler(filer))
        filer->writeDbHandle(app.isNull() ? QxDbHandle() : app.handle());
      else
        filer->writeHardPointerId(app);
      filer->writeBytes(buffer->bytes.data() + entry.dataOffset, entry.dataLength);
    }
  }
  filer->writeInt16(0);
}

void QxDbObject::readXDataDwg(QxDbDwgFiler* filer)
{
  std::uint16_t length = static_cast<std::uint16_t>(filer->readInt16());
  if (length == 0) {
    impl_->deleteXDataBuffer();
    return;
  }
  QxDbDatabase* db = databaseFor(impl_, filer);
  const bool fileFiler = isFileFiler(filer);
  QxXDataBuffer read;
  read.narrowStrings = filer->dwgVersion() < kWideXDataVersion;
  std::vector<std::uint8_t> items;
  for (; length != 0; length = static_cast<std::uint16_t>(filer->readInt16())) {
    QxDbObjectId app;
    if (fileFiler) {
      const QxDbHandle handle = filer->readDbHandle();
      app = db ? db->getObjectId(handle) : QxDbObjectId();
      if (app.isNull()) {
        // An application that is not there gets a record of its own.
        const QxString name = QxString(u"_APP") + handle.toHexString();
        app = qxXDataAddRegApp(name, db);
        QxDbHostAppServices* host = hostOf(db);
        reportRepair(this, filer, db, qxDbAuditMessage(host, kRegAppMessage, handle.toHexString().c_str()),
                     qxDbAuditMessage(host, kInvalidMessage), qxDbAuditMessage(host, kCreatedMessage), true, eOk);
      }
      if (length >= kFiledXDataLimit) {
        filer->seek(std::int64_t{length} * 8, kQxSeekFromCurrent);
        QxDbHostAppServices* host = hostOf(db);
        reportRepair(this, filer, db, qxDbAuditMessage(host, kSizeMessage, int{length}),
                     qxDbAuditMessage(host, kNotAboveMessage, int(kFiledXDataLimit)),
                     qxDbAuditMessage(host, kRemovedMessage), false, eXdataSizeExceeded);
        continue;
      }
    } else {
      app = filer->readHardPointerId();
    }
    items.resize(length);
    filer->readBytes(items.data(), length);
    read.storeEntry(read.bytes.length(), app, qxXDataRegAppName(app), items.data(), length, db);
  }
  *impl_->ensureXDataBuffer() = read;
}

// ---- DXF -----------------------------------------------------------------------

QxResult QxDbObject::dxfIn(QxDbDxfFiler* filer)
{
  requireOpenForWrite(true, true);
  const bool bag = filer->filerType() == kQxBagFiler;
  if (bag)
    readXDataDxf(filer, true);
  const QxResult result = filer->dwgVersion() < kFirstDxfVersion ? dxfInFields_R12(filer) : dxfInFields(filer);
  if (result != eOk)
    return result;
  readXDataDxf(filer, !bag);
  return eOk;
}

void QxDbObject::dxfOut(QxDbDxfFiler* filer) const
{
  const QxDbObjectImpl* impl = requireOpenForRead();
  if (isFileFiler(filer)) {
    if (impl->hasFlag(kQxObjModified)) {
      const QxRxClass* rxClass = classDescriptor();
      const QxString text = QxError(eWasOpenForWrite).description() + u": " +
                            (rxClass ? rxClass->name() : QxString());
      throw qxMakeErrorWithId(eWasOpenForWrite, objectId(), &text);
    }
    if (QxDbStub* stub = impl->stub()) {
      // The mark of objects written in this output.
      if (stub->hasFlag(kQxStubComposeMark)) {
        if (isBlockFrameEntity(classDescriptor()))
          throw qxMakeErrorWithId(eDwgNeedsRecovery, objectId());
        if (QxDbHostAppServices* host = hostOf(databaseFor(impl, filer)))
          host->warning(qxDbAuditMessage(host, kDuplicateMessage, qxDbIdHandleText(objectId()).c_str()));
        return;
      }
      stub->setFlag(kQxStubComposeMark);
    }
  }
  qxDbDxfOutObjectBody(this, filer);
}

void qxDbDxfOutObjectBody(const QxDbObject* object, QxDbDxfFiler* filer)
{
  const QxRxClass* rxClass = object->dxfClass();
  filer->writeName(0, rxClass ? rxClass->dxfName() : QxString());
  const int version = filer->dwgVersion();
  if (version < kFirstDxfVersion)
    object->dxfOutFields_R12(filer);
  else
    object->dxfOutFields(filer);
  const QxDbObjectImpl* impl = object->impl();
  if (impl && impl->hasXDataForVersion(version)) {
    filer->writeXDataStart();
    impl->dxfOutXData(filer);
  }
}

void QxDbObject::dxfOutFields(QxDbDxfFiler* filer) const
{
  const QxDbObjectImpl* impl = requireOpenForRead();
  if (!impl->stub())
    return;
  const QxRxClass* rxClass = classDescriptor();
  const bool dimensionStyle = rxClass && rxClass->name() == u"AcDbDimStyleTableRecord";
  filer->writeHandle(dimensionStyle ? 105 : 5, handle());
  const QxArray<QxDbObjectId>& reactors = impl->persistentReactors();
  // Erased reactors are left out of files; a list left empty is not written.
  const auto written = [&](const QxDbObjectId& id) { return !isFileFiler(filer) || !id.isErased(); };
  if (std::any_of(reactors.begin(), reactors.end(), written)) {
    filer->writeString(102, QxString(u"{ACAD_REACTORS"));
    for (const QxDbObjectId& id : reactors) {
      if (written(id))
        filer->writeObjectId(330, id);
    }
    filer->writeString(102, QxString(u"}"));
  }
  const QxDbObjectId dictionary = extensionDictionary();
  if (!dictionary.isNull()) {
    filer->writeString(102, QxString(u"{ACAD_XDICTIONARY"));
    filer->writeObjectId(360, dictionary);
    filer->writeString(102, QxString(u"}"));
  }
  filer->writeObjectId(330, impl->ownerId());
}

QxResult QxDbObject::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite(true, true);
  const bool fileFiler = isFileFiler(filer);
  QxArray<QxDbObjectId>& reactors = impl_->persistentReactors();
  reactors = QxArray<QxDbObjectId>();
  while (!filer->atSubclassDataEnd()) {
    const int code = filer->nextItem();
    switch (code) {
    case 0:
    case 5:
    case 105:
      break;
    case 102: {
      const QxString text = filer->readString();
      if (text == u"{ACAD_REACTORS") {
        readBracedGroups(filer, [&](int inner) {
          if (inner != 330)
            return;
          const QxDbObjectId id = filer->readObjectId();
          if (fileFiler && (id.isNull() || qxDbContainsId(reactors, id)))
            return;
          reactors.append(id);
        });
      } else if (text == u"{ACAD_XDICTIONARY") {
        readBracedGroups(filer, [&](int inner) {
          if (inner != 360)
            return;
          const QxDbObjectId id = filer->readObjectId();
          if (filer->filerType() == kQxBagFiler && id != impl_->extensionDictionaryId() && !id.isNull()) {
            if (QxDbObjectPtr dictionary = id.openObject(QxDb::kForWrite))
              dictionary->setOwnerId(objectId());
          }
          impl_->setExtensionDictionaryId(id);
        });
      }
      break;
    }
    case 330: {
      const QxDbObjectId owner = filer->readObjectId();
      if (impl_->stub())
        setOwnerId(owner);
      break;
    }
    default: {
      const QxResult result = impl_->dxfInUnknownGroup(filer, code);
      if (result != eOk)
        return result;
      break;
    }
    }
  }
  return eOk;
}

void QxDbObject::readXDataDxf(QxDbDxfFiler* filer, bool replace)
{
  if (replace) {
    if (QxXDataBuffer* buffer = impl_->xDataBuffer()) {
      buffer->clear();
      buffer->narrowStrings = false;
      impl_->setFlag(kQxObjXDataModified, true);
      impl_->setModified(true);
    }
  }
  if (filer->atEndOfObject())
    return;
  QxDbDatabase* db = databaseFor(impl_, filer);
  if (db && db->getRegAppTableId().isNull())
    db = nullptr;
  QxDbHostAppServices* host = hostOf(db);
  const bool bag = filer->filerType() == kQxBagFiler;
  if (!bag) {
    while (!filer->atExtendedData() && !filer->atEndOfObject())
      filer->nextItem();
  }
  while (filer->atExtendedData()) {
    filer->nextItem();
    const QxString name = filer->readString();
    if (db && qxDbRegAppRecordId(name, db).isNull()) {
      if (qxFilerAuditInfo(filer)) {
        qxXDataAddRegApp(name, db);
        reportRepair(this, filer, db, qxDbAuditMessage(host, kRegAppMessage, name.c_str()),
                     qxDbAuditMessage(host, kInvalidMessage), qxDbAuditMessage(host, kCreatedMessage), true, eOk);
      } else if (isFileFiler(filer) && filer->dwgVersion() < kFirstDxfVersion) {
        // Release 12 files list APPID after the tables whose records may
        // carry extended data: an application met first is registered at
        // once, and its record, read later, fills that in.
        qxXDataAddRegApp(name, db);
      }
    }
    QxBinaryData items;
    QxSmartPtr<QxXDataIterator> collector = qxNewXDataIteratorForBytes(&items, false);
    while (!filer->atEndOfObject() && !filer->atExtendedData()) {
      const int code = filer->nextItem();
      filer->pushBackItem();
      if (code < 1000 && bag)
        break;
      bool stored = false;
      try {
        if (code < 1000)
          filer->nextItem();
        else
          stored = collector->readItemFromDxf(filer);
      } catch (const QxError& error) {
        if (error.code() != eInvalidGroupCode && error.code() != eBinaryDataSizeExceeded &&
            error.code() != eStringTooLong)
          throw;
      }
      if (!stored) {
        reportRepair(this, filer, db, qxDbAuditMessage(host, kGroupCodeMessage, code),
                     qxDbAuditMessage(host, kInvalidMessage), qxDbAuditMessage(host, kRemovedMessage), false,
                     eInvalidGroupCode);
      }
    }
    if (items.length() >= kFiledXDataLimit) {
      reportRepair(this, filer, db, qxDbAuditMessage(host, kSizeMessage, int(items.length())),
                   qxDbAuditMessage(host, kNotAboveMessage, int(kFiledXDataLimit)),
                   qxDbAuditMessage(host, kRemovedMessage), false, eXdataSizeExceeded);
      continue;
    }
    QxXDataBuffer* buffer = impl_->ensureXDataBuffer();
    if (buffer->bytes.isEmpty())
      buffer->narrowStrings = false;
    else
      buffer->convertFormat(false, db);
    QxXDataBuffer::Entry entry;
    const std::uint32_t offset = buffer->findEntry(name, entry) ? entry.offset : buffer->bytes.length();
    buffer->storeEntry(offset, QxDbObjectId(), name, items.data(), items.length(), db);
  }
  impl_->setFlag(kQxObjXDataModified, true);
  impl_->setModified(true);
}
