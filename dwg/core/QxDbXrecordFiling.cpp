// Xrecords in DWG and DXF form, their audit, their preparation for older
// file versions and the lookup of an xrecord by a path of dictionary keys.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxDbXrecordImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <algorithm>

namespace {

// The first version that files the merge style.
constexpr int kVersionMergeStyle = 22;
// The last version whose text items may be left out of an older save.
constexpr int kFirstXrecordVersion = 17;
constexpr int kLastConvertedVersion = 27;
// Raw item streams are read in steps of this many bytes, so that a
// damaged count cannot ask for more memory than the file holds.
constexpr std::uint32_t kReadStep = 0x10000;
// DXF texts longer than this are written in pieces.
constexpr int kLongDxfText = 2047;
constexpr int kDxfTextPiece = 255;
constexpr int kTerminatorCode = -1;

// Audit message numbers.
constexpr int kInvalidMessage = 549;
constexpr int kNotInRangeMessage = 544;
constexpr int kSetToMessage = 555;
constexpr int kRemovedMessage = 568;
constexpr int kMergeFlagMessage = 599;
constexpr int kInvalidGroupCodeMessage = 765;

bool isOwnerType(QxDxfValueType type) { return type == kDxfSoftOwnershipId || type == kDxfHardOwnershipId; }

bool isIdType(QxDxfValueType type) { return type >= kDxfObjectId && type <= kDxfHardOwnershipId; }

// The id a stored handle names in `database`; null without a database or
// for the null handle. Only `create` makes a stub for an unknown handle.
QxDbObjectId resolve(const QxResBuf& rb, QxDbDatabase* database, bool create)
{
  const QxDbHandle handle = rb.getHandle();
  if (!database || handle.isNull())
    return QxDbObjectId();
  return database->getObjectId(handle, create);
}

void writeReference(QxDbDwgFiler* filer, QxDxfValueType type, const QxDbObjectId& id)
{
  switch (type) {
  case kDxfHardPointerId:
    filer->writeHardPointerId(id);
    break;
  case kDxfSoftOwnershipId:
    filer->writeSoftOwnershipId(id);
    break;
  case kDxfHardOwnershipId:
    filer->writeHardOwnershipId(id);
    break;
  default:
    filer->writeSoftPointerId(id);
    break;
  }
}

// One item of the translated form: ids go through the filer as
// references of their kind, so that clone and translation filers see them.
void writeTranslatedItem(QxDbDwgFiler* filer, const QxResBuf& rb, QxDbDatabase* database)
{
  const QxDxfValueType type = qxDxfCodeType(rb.restype());
  if (!isIdType(type)) {
    qxDwgFilerWriteResBuf(filer, &rb);
    return;
  }
  filer->writeInt16(static_cast<std::int16_t>(rb.restype()));
  writeReference(filer, type, resolve(rb, database, false));
}

void readRawStream(QxDbDwgFiler* filer, std::vector<std::uint8_t>& data)
{
  std::uint32_t left = static_cast<std::uint32_t>(filer->readInt32());
  data.clear();
  while (left > 0) {
    const std::uint32_t step = std::min(left, kReadStep);
    const std::size_t at = data.size();
    data.resize(at + step);
    filer->readBytes(data.data() + at, step);
    left -= step;
  }
}

void setTranslateBit(std::uint8_t& flags, bool on)
{
  flags = static_cast<std::uint8_t>(on ? flags | kQxXrecordTranslateBit : flags & ~kQxXrecordTranslateBit);
}

void setMergeBits(std::uint8_t& flags, int style)
{
  flags = static_cast<std::uint8_t>((flags & kQxXrecordTranslateBit) | (style & 0x7F));
}

} // namespace

// The database ids are resolved in: the filer's, else the xrecord's.
QxDbDatabase* QxDbXrecord::filingDatabase(const QxDbFiler* filer) const
{
  QxDbDatabase* database = filer->database();
  return database ? database : this->database();
}

void QxDbXrecord::reportOwnedObjects(QxDbDwgFiler* filer, bool reading) const
{
  QxDbDatabase* database = filingDatabase(filer);
  if (!database)
    return;
  try {
    for (QxDbXrecordIteratorPtr it = newIterator(); !it->done(); it->next()) {
      const QxDxfValueType type = qxDxfCodeType(it->restype());
      if (!isOwnerType(type))
        continue;
      QxResBufPtr rb = it->getCurResbuf();
      const QxDbObjectId id = resolve(*rb, database, reading);
      if (!id.isNull())
        filer->addObjectReference(id, type == kDxfSoftOwnershipId ? kQxSoftOwnershipRef : kQxHardOwnershipRef);
    }
  } catch (const QxError&) {
    // A damaged item ends the walk; the load goes on.
  }
}

QxResult QxDbXrecord::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite(true, true);
  const QxResult common = QxDbObject::dwgInFields(filer);
  if (common != eOk)
    return common;
  QxDbXrecordImpl* x = xrecImpl();
  const QxDbFilerType type = filer->filerType();
  const int version = filer->dwgVersion();

  // In-memory filers carry the source's translation bit first, so that
  // both sides agree on the form that follows.
  if (type >= kQxIdXlateFiler)
    setTranslateBit(x->flags, filer->readBool());
  if (type >= kQxIdXlateFiler && (x->flags & kQxXrecordTranslateBit)) {
    QxResBufPtr head;
    QxResBuf* last = nullptr;
    for (;;) {
      QxResBufPtr rb = qxDwgFilerReadResBuf(filer);
      if (rb->restype() == kTerminatorCode)
        break;
      last = last ? last->setNext(rb.get()) : (head = rb).get();
    }
    if (head)
      setFromRbChain(head.get(), filingDatabase(filer));
  } else {
    x->narrowText = version <= kQxXrecordLastNarrowVersion;
    readRawStream(filer, x->data);
    if (type == kQxFileFiler) {
      if (x->narrowText) {
        // Loaded streams are kept wide; one that cannot be converted stays
        // narrow and is converted again when a save needs it.
        QxResult status = eOk;
        QxResBufPtr chain = rbChain(filingDatabase(filer), &status);
        if (status == eOk) {
          try {
            std::vector<std::uint8_t> wide;
            qxXrecordAppendChain(wide, false, chain.get());
            x->data.swap(wide);
            x->narrowText = false;
          } catch (const QxError&) {
          }
        }
      }
      reportOwnedObjects(filer, true);
    }
  }
  setMergeBits(x->flags, version >= kVersionMergeStyle ? (filer->readInt16() & 0xFF) : 1);
  return eOk;
}

void QxDbXrecord::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dwgOutFields(filer);
  const QxDbXrecordImpl* x = xrecImpl();
  const QxDbFilerType type = filer->filerType();
  const int version = filer->dwgVersion();
  QxDbDatabase* database = filingDatabase(filer);

  if (type == kQxFileFiler)
    reportOwnedObjects(filer, false);
  if (type >= kQxIdXlateFiler)
    filer->writeBool((x->flags & kQxXrecordTranslateBit) != 0);
  if (type >= kQxIdXlateFiler && (x->flags & kQxXrecordTranslateBit)) {
    if (type == kQxPurgeFiler) {
      for (QxDbXrecordIteratorPtr it = newIterator(); !it->done(); it->next()) {
        const QxDxfValueType itemType = qxDxfCodeType(it->restype());
        if (itemType == kDxfHardPointerId || isOwnerType(itemType))
          writeReference(filer, itemType, resolve(*it->getCurResbuf(), database, false));
      }
    } else {
      QxResBufPtr chain = rbChain(database);
      for (const QxResBuf* rb = chain.get(); rb; rb = rb->next())
        writeTranslatedItem(filer, *rb, database);
      QxResBufPtr terminator = QxResBuf::newRb(kTerminatorCode);
      qxDwgFilerWriteResBuf(filer, terminator.get());
    }
  } else {
    const bool narrow = version <= kQxXrecordLastNarrowVersion;
    const std::vector<std::uint8_t> converted =
        narrow == x->narrowText ? std::vector<std::uint8_t>() : qxXrecordConvertFlavour(x->data, x->narrowText);
    const std::vector<std::uint8_t>& bytes = narrow == x->narrowText ? x->data : converted;
    filer->writeInt32(static_cast<std::int32_t>(bytes.size()));
    if (!bytes.empty())
      filer->writeBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  if (version >= kVersionMergeStyle)
    filer->writeInt16(static_cast<std::int16_t>(x->flags & 0x0F));
}

void QxDbXrecord::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dxfOutFields(filer);
  const QxDbXrecordImpl* x = xrecImpl();
  filer->writeString(100, QxString(u"AcDbXrecord"));
  const int style = x->flags & 0x0F;
  if (filer->dwgVersion() >= kVersionMergeStyle && style != 0)
    filer->writeUInt8(280, static_cast<std::uint8_t>(style));

  QxDbDatabase* database = this->database();
  const bool fileFiler = filer->filerType() == kQxFileFiler;
  for (QxDbXrecordIteratorPtr it = newIterator(); !it->done(); it->next()) {
    QxResBufPtr rb = it->getCurResbuf();
    if (!rb)
      continue;
    const int code = rb->restype();
    const QxDxfValueType type = qxDxfCodeType(code);
    if (isIdType(type)) {
      const QxDbObjectId id = resolve(*rb, database, false);
      if (!isOwnerType(type) || !id.isNull())
        filer->writeObjectId(code, id);
      continue;
    }
    if (type == kDxfString && fileFiler && rb->getString().length() > kLongDxfText) {
      if (QxDbHostAppServices* host = database ? database->appServices() : nullptr)
        host->warnAboutObject(nullptr, eStringTooLong, objectId());
      const QxString text = rb->getString();
      for (int at = 0; at < text.length(); at += kDxfTextPiece)
        filer->writeString(code, text.midCount(at, std::min(kDxfTextPiece, text.length() - at)));
      continue;
    }
    qxDxfFilerWriteResBuf(filer, *rb, database);
  }
}

QxResult QxDbXrecord::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite(true, true);
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  if (!filer->atSubclassData(QxString(u"AcDbXrecord")))
    return eOk;
  QxDbXrecordImpl* x = xrecImpl();
  if (filer->dwgVersion() >= kVersionMergeStyle) {
    const bool more = !filer->atEndOfObject();
    if (more && filer->nextItem() == 280) {
      setMergeBits(x->flags, filer->readUInt8());
    } else {
      setMergeBits(x->flags, 1);
      if (more)
        filer->pushBackItem();
    }
  }
  x->narrowText = false;
  x->data.clear();
  while (!filer->atEndOfObject() && !filer->atExtendedData()) {
    QxResBufPtr rb = qxDxfFilerReadResBuf(filer);
    qxXrecordAppendChain(x->data, false, rb.get());
  }
  return eOk;
}

// ---- audit and older versions ------------------------------------------------------

void QxDbXrecordImpl::audit(QxDbObject* object, QxDbAuditInfo* auditInfo)
{
  QxDbObjectImpl::audit(object, auditInfo);
  auto* xrecord = static_cast<QxDbXrecord*>(object);
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(object);
  const QxDbObjectPtr subject = qxDbAuditSubject(object);
  int errors = 0;

  const int style = flags & 0x0F;
  if (style > 5) {
    auditInfo->printError(subject.get(), qxDbAuditMessage(host, kMergeFlagMessage, style),
                          qxDbAuditMessage(host, kNotInRangeMessage, 0, 5), qxDbAuditMessage(host, kSetToMessage, 1));
    if (fix)
      setMergeBits(flags, 1);
    ++errors;
  }

  QxResult status = eOk;
  QxResBufPtr chain = xrecord->rbChain(object->database(), &status);
  if (status != eOk) {
    const QxString value = status == eInvalidGroupCode ? qxDbAuditMessage(host, kInvalidGroupCodeMessage)
                           : host                      ? host->resultCodeText(status)
                                                       : QxString();
    auditInfo->printError(subject.get(), value, qxDbAuditMessage(host, kInvalidMessage),
                          qxDbAuditMessage(host, kRemovedMessage));
    if (fix)
      xrecord->setFromRbChain(chain.get());
    ++errors;
  }
  auditInfo->errorsFound(errors);
  if (fix)
    auditInfo->errorsFixed(errors);
}

void QxDbXrecordImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  QxDbObjectImpl::composeRoundTripData(object, format, version);
  auto* xrecord = static_cast<QxDbXrecord*>(object);
  const bool tooOld = version < kFirstXrecordVersion;
  // Items an older version cannot hold: no replacement object can carry
  // them in this kit, so the xrecord stays out of the save.
  const bool unsavable = !tooOld && version <= kLastConvertedVersion && format != 0 && !xrecord->isSavableAs(version);
  if (!tooOld && !unsavable)
    return;
  if (!object->isWriteEnabled())
    object->upgradeOpen();
  object->erase(true);
}

// ---- lookup by key path -------------------------------------------------------------

QxDbXrecordPtr qxOpenXrecordByPath(QxDbObject* object, const std::vector<QxString>& keys, bool create, int mergeStyle)
{
  if (!object || keys.empty())
    return QxDbXrecordPtr();
  if (create)
    object->createExtensionDictionary();
  QxDbObjectPtr opened = object->extensionDictionary().openObject(QxDb::kForRead);
  QxDbDictionaryPtr dictionary(dynamic_cast<QxDbDictionary*>(opened.get()));
  if (!dictionary)
    return QxDbXrecordPtr();

  for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
    const QxDbObjectId id = dictionary->getIdAt(keys[i]);
    if (!id.isNull()) {
      QxDbObjectPtr entry = id.openObjectOrThrow(QxDb::kForRead);
      auto* inner = dynamic_cast<QxDbDictionary*>(entry.get());
      if (!inner)
        throw QxError_NotThatKindOfClass(entry->classDescriptor(), QxDbDictionary::desc());
      dictionary = QxDbDictionaryPtr(inner);
      continue;
    }
    if (!create)
      return QxDbXrecordPtr();
    if (!QxDbDictionary::desc())
      throw qxDbClassNotLoadedError("QxDbDictionary");
    if (!dictionary->isWriteEnabled())
      dictionary->upgradeOpen();
    QxDbDictionaryPtr made = QxDbDictionary::createObject();
    dictionary->setAt(keys[i], made.get());
    dictionary = made;
  }

  const QxString& key = keys.back();
  if (QxDbObjectPtr entry = dictionary->getAt(key, QxDb::kForWrite)) {
    auto* xrecord = dynamic_cast<QxDbXrecord*>(entry.get());
    if (!xrecord)
      throw QxError_NotThatKindOfClass(entry->classDescriptor(), QxDbXrecord::desc());
    return QxDbXrecordPtr(xrecord);
  }
  if (!create)
    return QxDbXrecordPtr();
  if (!QxDbXrecord::desc())
    throw qxDbClassNotLoadedError("QxDbXrecord");
  if (!dictionary->isWriteEnabled())
    dictionary->upgradeOpen();
  QxDbXrecordPtr xrecord = QxDbXrecord::createObject();
  xrecord->setMergeStyle(mergeStyle);
  dictionary->setAt(key, xrecord.get());
  return xrecord;
}

QxDbXrecordPtr qxOpenXrecordByName(QxDbObject* object, const QxString& key, bool create, int mergeStyle)
{
  return qxOpenXrecordByPath(object, std::vector<QxString>{key}, create, mergeStyle);
}
