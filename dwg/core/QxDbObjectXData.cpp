// An object's extended data: reading it as result-buffer chains, replacing
// it per application, transforming its world-space values.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxXDataBuffer.h"
#include "dwg/core/QxXDataIterator.h"
#include "dwg/core/QxXDataLookup.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

#include <cmath>
#include <cstring>

namespace {

// The XData size limit of setXData: each application stays below it.
constexpr std::uint32_t kSetXDataSizeLimit = 16384;

// Appends one entry's chain (its 1001 buffer, then its items up to the
// first code without a value type) behind `tail`; returns the new tail.
QxResBuf* appendEntryChain(QxXDataBuffer& buffer, const QxXDataBuffer::Entry& entry, const QxString& name,
                           bool layersAsHandles, QxDbDatabase* database, QxSmartPtr<QxResBuf>& head,
                           QxResBuf* tail)
{
  QxSmartPtr<QxResBuf> marker = QxResBuf::newRb(1001);
  marker->setString(name);
  QxResBuf* last = tail ? tail->setNext(marker.get()) : (head = marker).get();
  QxSmartPtr<QxXDataIterator> items = qxNewXDataIteratorForEntry(buffer, entry, layersAsHandles);
  while (!items->atEnd()) {
    if (qxDxfCodeType(items->restype()) == kDxfUnknown)
      break;
    QxSmartPtr<QxResBuf> item = items->getCurResbuf(database);
    last = last->setNext(item.get());
  }
  return last;
}

bool startsSection(const QxResBuf* buffer, bool idKeyed)
{
  return buffer->restype() == 1001 || (idKeyed && buffer->restype() == QxResBuf::kRtObjectId);
}

bool endsSection(const QxResBuf* buffer, bool idKeyed)
{
  return buffer->restype() == (idKeyed ? QxResBuf::kRtObjectId : 1001);
}

} // namespace

// ---- the record's operations -----------------------------------------------

QxXDataBuffer* QxDbObjectImpl::ensureXDataBuffer()
{
  if (!xData_)
    xData_ = new QxXDataBuffer;
  return xData_;
}

void QxDbObjectImpl::deleteXDataBuffer()
{
  delete xData_;
  xData_ = nullptr;
}

bool QxDbObjectImpl::hasXDataForVersion(int version) const { return xData_ && version > 13; }

QxSmartPtr<QxResBuf> QxDbObjectImpl::getXData(const QxString& appName, bool layersAsHandles) const
{
  QxSmartPtr<QxResBuf> head;
  if (!xData_)
    return head;
  QxXDataBuffer::Entry entry;
  if (appName.isEmpty()) {
    QxResBuf* tail = nullptr;
    for (std::uint32_t offset = 0; xData_->entryAt(offset, entry); offset = entry.nextOffset()) {
      const QxString name = xData_->applicationName(entry);
      if (name.isEmpty())
        break;
      tail = appendEntryChain(*xData_, entry, name, layersAsHandles, database(), head, tail);
    }
    return head;
  }
  if (xData_->findEntry(appName, entry))
    appendEntryChain(*xData_, entry, xData_->applicationName(entry), layersAsHandles, database(), head, nullptr);
  return head;
}

void QxDbObjectImpl::replaceXData(const QxResBuf* chain, bool layersAsHandles, std::uint32_t sizeLimit,
                                  bool idKeyed)
{
  if (!chain)
    return;
  if (!startsSection(chain, idKeyed))
    throw QxError(eInvalidResBuf);
  QxDbDatabase* db = database();
  // The work is done on a copy (sharing the bytes until the first change)
  // that replaces the stored XData only when every application went in:
  // a failure leaves the old XData as it was.
  QxXDataBuffer work = xData_ ? *xData_ : QxXDataBuffer();
  const QxResBuf* section = chain;
  while (section && startsSection(section, idKeyed)) {
    QxDbObjectId appId;
    QxString name;
    if (section->restype() == 1001) {
      name = section->getString();
    } else {
      appId = section->getObjectId(db);
      name = qxXDataRegAppName(appId);
    }
    QxXDataBuffer::Entry entry;
    const std::uint32_t offset = work.findEntry(name, entry) ? entry.offset : work.bytes.length();

    QxBinaryData items;
    QxSmartPtr<QxXDataIterator> writer = qxNewXDataIteratorForBytes(&items, work.narrowStrings, layersAsHandles);
    const QxResBuf* item = section->next();
    for (; item && !endsSection(item, idKeyed); item = item->next()) {
      writer->setFromResbuf(item, db);
      // Past the limit the application's data would not fit where it
      // goes: the whole replacement is refused rather than the data lost.
      if (items.length() >= sizeLimit)
        throw qxMakeErrorWithId(eXdataSizeExceeded, objectId());
    }
    work.storeEntry(offset, appId, name, items.data(), items.length(), db);
    section = item;
  }
  *ensureXDataBuffer() = work;
  setFlag(kQxObjXDataModified, true);
  setModified(true);
}

void QxDbObjectImpl::dxfOutXData(QxDbDxfFiler* filer) const
{
  if (!xData_)
    return;
  QxXDataBuffer::Entry entry;
  for (std::uint32_t offset = 0; xData_->entryAt(offset, entry); offset = entry.nextOffset()) {
    filer->writeString(1001, xData_->applicationName(entry));
    QxSmartPtr<QxXDataIterator> items = qxNewXDataIteratorForEntry(*xData_, entry, false);
    try {
      while (!items->atEnd()) {
        if (!items->writeItemToDxf(filer))
          throw QxError(eInvalidGroupCode);
      }
    } catch (const QxError& error) {
      if (error.code() != eInvalidGroupCode && error.code() != eInvalidIndex)
        throw;
      // A damaged item ends its application's groups.
      if (QxDbHostAppServices* host = database() ? database()->appServices() : nullptr)
        host->warnAboutObject("", eInvalidGroupCode, objectId());
    }
  }
}

// ---- the object's operations -----------------------------------------------

QxSmartPtr<QxResBuf> QxDbObject::xData() const { return requireOpenForRead()->getXData(QxString(), false); }

QxSmartPtr<QxResBuf> QxDbObject::xData(const QxString& appName) const
{
  return requireOpenForRead()->getXData(appName, false);
}

void QxDbObject::setXData(const QxResBuf* chain)
{
  requireOpenForWrite(false);
  // Undo puts back the whole XData as it was.
  if (QxDbUndoFiler* recorder = startUndoRecord(kQxObjUndoXData))
    writeXDataDwg(recorder);
  impl()->replaceXData(chain, false, kSetXDataSizeLimit, false);
}

void QxDbObject::translateXDataIds(const QxDbIdMapping& idMap)
{
  requireOpenForWrite(true);
  QxXDataBuffer* buffer = impl()->xDataBuffer();
  if (!buffer)
    return;
  QxDbDatabase* source = idMap.sourceDatabase();
  const bool sameDatabase = source == idMap.destinationDatabase();
  const QxDb::CloneContext context = idMap.cloneContext();
  const bool keepHandles = sameDatabase && context != QxDb::kCloneExplode && context != QxDb::kCloneBlock;

  QxXDataBuffer::Entry entry;
  for (std::uint32_t offset = 0; buffer->entryAt(offset, entry); offset = entry.nextOffset()) {
    if (buffer->keyedById) {
      QxDbObjectId app = buffer->applicationId(entry);
      if (app.isNull())
        app = qxDbRegAppRecordId(buffer->applicationName(entry), source);
      QxDbIdPair pair(app, QxDbObjectId());
      if (!app.isNull() && idMap.lookup(pair)) {
        const std::uintptr_t key = reinterpret_cast<std::uintptr_t>(pair.value.stub());
        std::memcpy(buffer->bytes.data() + entry.offset, &key, sizeof key);
      }
    }
    QxSmartPtr<QxXDataIterator> items = qxNewXDataIteratorForEntry(*buffer, entry, true);
    for (; !items->atEnd(); items->next()) {
      const int code = items->restype();
      if (qxDxfCodeType(code) == kDxfUnknown)
        break;
      if (code != 1003 && code != 1005)
        continue;
      const std::uint64_t handle = items->getHandle();
      if (handle == 0)
        continue;
      const QxDbObjectId id = source ? source->getObjectId(QxDbHandle(handle)) : QxDbObjectId();
      std::uint64_t translated = handle;
      if (id.isNull()) {
        translated = 0;
      } else if (!keepHandles) {
        QxDbIdPair pair(id, QxDbObjectId());
        if (idMap.lookup(pair))
          translated = pair.value.handle().value();
        else if (!sameDatabase)
          translated = 0;
      }
      if (translated != handle)
        items->setHandle(code, translated);
    }
  }
}

void QxDbObject::xDataTransformBy(const QxGeMatrix3d& matrix)
{
  QxDbObjectImpl* record = requireOpenForRead();
  QxXDataBuffer* buffer = record->xDataBuffer();
  if (!buffer)
    return;
  requireOpenForWrite(true);

  QxGePoint3d origin;
  QxGeVector3d axes[3];
  matrix.getCoordSystem(origin, axes[0], axes[1], axes[2]);
  const QxGeVector3d units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  double lengths[3];
  bool rotates = false;
  for (int i = 0; i < 3; ++i) {
    lengths[i] = axes[i].length();
    if (lengths[i] > 1e-10)
      axes[i] = axes[i] / lengths[i];
    if (!axes[i].isEqualTo(units[i], qxGeDefaultTol))
      rotates = true;
  }
  double scale = std::cbrt(lengths[0] * lengths[1] * lengths[2]);
  if (matrix.det() < -1e-10)
    scale = -scale;

  QxXDataBuffer::Entry entry;
  for (std::uint32_t offset = 0; buffer->entryAt(offset, entry); offset = entry.nextOffset()) {
    QxSmartPtr<QxXDataIterator> items = qxNewXDataIteratorForEntry(*buffer, entry, false);
    for (; !items->atEnd(); items->next()) {
      const int code = items->restype();
      if (qxDxfCodeType(code) == kDxfUnknown)
        break;
      switch (code) {
      case 1011:
        items->setPoint3d(code, matrix * items->getPoint3d());
        break;
      case 1013:
        if (!rotates)
          break;
        [[fallthrough]];
      case 1012:
      {
        const QxGeVector3d moved = matrix * items->getPoint3d().asVector();
        items->setPoint3d(code, QxGePoint3d{moved.x, moved.y, moved.z});
        break;
      }
      case 1041:
      case 1042:
        items->setDouble(code, items->getDouble() * scale);
        break;
      default:
        break;
      }
    }
  }
}

// ---- the annotative mark -----------------------------------------------------

namespace {

// The first application of the chain named `name` (case ignored), as its
// 1001 buffer; null when there is none.
const QxResBuf* findApplication(const QxResBuf* chain, const char16_t* name)
{
  for (const QxResBuf* at = chain; at; at = at->next()) {
    if (at->restype() == 1001 && at->getString().compareNoCase(name) == 0)
      return at;
  }
  return nullptr;
}

} // namespace

bool QxDbObjectImpl::isAnnotativeByXData() const
{
  QxSmartPtr<QxResBuf> chain = getXData(QxString(), false);
  const QxResBuf* application = findApplication(chain.get(), u"AcadAnnotative");
  if (!application)
    application = findApplication(chain.get(), u"AcadAnnotativeDecomposition");
  if (!application)
    return false;
  // The walk stays inside the application's own items.
  const QxResBuf* item = application->next();
  while (item && item->restype() != 1001 && item->restype() != 1002)
    item = item->next();
  for (int step = 0; step < 2 && item && item->restype() != 1001; ++step)
    item = item->next();
  return item && item->restype() == 1070 && item->getInt16() == 1;
}
