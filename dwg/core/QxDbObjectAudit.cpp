// Audit of the data every object has: its extension dictionary, its
// persistent reactors and its extended data.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxXDataBuffer.h"
#include "dwg/core/QxXDataIterator.h"
#include "dwg/core/QxXDataLookup.h"
#include "geometry/QxGeBasics.h"
#include "runtime/text/QxString.h"

#include <cmath>
#include "runtime/core/QxError.h"

namespace {

// Message numbers of the object audit.
constexpr int kAuditGeneratedMessage = 535;
constexpr int kInvalidMessage = 549;
constexpr int kSetToRealMessage = 554;
constexpr int kSetToNullMessage = 565;
constexpr int kCreatedMessage = 567;
constexpr int kRemovedMessage = 568;
constexpr int kReactorIdMessage = 587;
constexpr int kExtensionDictionaryIdMessage = 588;
constexpr int kXDataRegAppMessage = 591;
constexpr int kXDataHandleMessage = 592;
constexpr int kXDataGroupCodeMessage = 593;
constexpr int kXDataPointMessage = 595;
constexpr int kXDataRealMessage = 596;
constexpr int kXDataBracesMessage = 597;

// XData values of this magnitude or more are damaged.
constexpr double kHugeXDataValue = 1e100;

bool isHuge(double value) { return std::fabs(value) >= kHugeXDataValue; }

// The registered application of an entry is sound when its id opens as a
// registered-application record that its table lists under its name.
bool soundRegApp(QxDbObjectId id, QxDbDatabase* database)
{
  const QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  if (!object || !qxDbIsOfDwgClass(object.get(), u"AcDbRegAppTableRecord"))
    return false;
  return qxDbRegAppRecordId(qxDbRecordName(id), database) == id;
}

// Gives an id-keyed entry a registered application again: the record
// behind the id is unerased; else the record named `name` is taken, or
// made (taking over the id when the id leads to nothing). Answers the id
// of the application.
QxDbObjectId repairRegAppId(QxDbObjectId id, const QxString& name, QxDbDatabase* database)
{
  const QxDbObjectPtr behind = id.openObject(QxDb::kForRead, true);
  if (behind && qxDbIsOfDwgClass(behind.get(), u"AcDbRegAppTableRecord")) {
    behind->upgradeOpen();
    behind->erase(false);
    return id;
  }
  const QxDbObjectId known = qxDbRegAppRecordId(name, database);
  if (!known.isNull())
    return known;
  const QxDbObjectPtr tableObject = database->getRegAppTableId().openObject(QxDb::kForWrite);
  auto* table = dynamic_cast<QxDbSymbolTable*>(tableObject.get());
  if (!table)
    throw QxError(eNotThatKindOfClass);
  QxDbRegAppTableRecordPtr record = QxDbRegAppTableRecord::createObject();
  record->setName(name);
  if (id.isNull() || behind)
    return table->add(record.get());
  // The id leads to nothing: the new record takes it over.
  id.bindObject(record.get());
  record->impl()->setOwnerId(table->objectId());
  if (!table->has(id))
    table->add(record.get());
  return id;
}

// What the walk over one entry's items found.
struct ItemWalk {
  int findings = 0;
  std::uint32_t validLength = 0;
  bool clean = false;
};

} // namespace

QxDbHostAppServices* qxDbAuditHost(const QxDbObject* object)
{
  QxDbDatabase* database = object ? object->database() : nullptr;
  return database ? database->appServices() : nullptr;
}

QxDbObjectPtr qxDbAuditSubject(const QxDbObject* object)
{
  if (!object || object->objectId().isNull())
    return QxDbObjectPtr();
  return object->objectId().openObject(QxDb::kForRead, true);
}

void QxDbObject::audit(QxDbAuditInfo* auditInfo)
{
  if (!auditInfo->fixErrors()) {
    requireOpenForRead();
    impl_->audit(this, auditInfo);
    return;
  }
  requireOpenForWrite(true, true);
  const int before = auditInfo->errorsCounted();
  impl_->audit(this, auditInfo);
  // An audit that finds nothing leaves the object as it was.
  if (auditInfo->errorsCounted() == before)
    impl_->setModified(false);
}

void QxDbObjectImpl::audit(QxDbObject* object, QxDbAuditInfo* auditInfo)
{
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(object);
  const QxDbObjectPtr subject = qxDbAuditSubject(object);
  int count = 0;

  const QxDbObjectId dictionaryId = extensionDictionaryId();
  if (!dictionaryId.isErased()) {
    const QxDbObjectPtr dictionary = dictionaryId.openObject(QxDb::kForRead);
    const QxDbDatabase* database = object->database();
    const bool valid = dictionary && dynamic_cast<QxDbDictionary*>(dictionary.get()) &&
                       !(database && dictionaryId == database->getNamedObjectsDictionaryId());
    if (!valid) {
      count = 1;
      const QxString shown = dictionary ? qxDbObjectDescription(dictionary.get()) : qxDbIdHandleText(dictionaryId);
      auditInfo->printError(subject.get(), qxDbAuditMessage(host, kExtensionDictionaryIdMessage, shown.c_str()),
                            qxDbAuditMessage(host, kInvalidMessage), qxDbAuditMessage(host, kSetToNullMessage));
      if (fix)
        setExtensionDictionaryId(QxDbObjectId());
    }
  }

  QxArray<QxDbObjectId>& reactors = persistentReactors();
  for (std::uint32_t i = 0; i < reactors.length();) {
    const QxDbObjectId reactorId = reactors[i];
    if (reactorId.isNull() || reactorId.openObject(QxDb::kForRead, true)) {
      ++i;
      continue;
    }
    ++count;
    auditInfo->printError(subject.get(),
                          qxDbAuditMessage(host, kReactorIdMessage, qxDbIdHandleText(reactorId).c_str()),
                          qxDbAuditMessage(host, kInvalidMessage), qxDbAuditMessage(host, kRemovedMessage));
    if (fix)
      reactors.removeAt(i);
    else
      ++i;
  }

  if (count != 0) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
  auditXData(object, auditInfo);
}

void QxDbObjectImpl::auditXData(QxDbObject* object, QxDbAuditInfo* auditInfo)
{
  QxXDataBuffer* buffer = xDataBuffer();
  if (!buffer || buffer->bytes.isEmpty())
    return;
  const bool fix = auditInfo->fixErrors();
  QxDbHostAppServices* host = qxDbAuditHost(object);
  const QxDbObjectPtr subject = qxDbAuditSubject(object);
  QxDbDatabase* db = database();
  auto message = [host](int code, auto... arguments) { return qxDbAuditMessage(host, code, arguments...); };
  auto report = [&](const QxString& value, const QxString& fixText) {
    auditInfo->printError(subject.get(), value, message(kInvalidMessage), fixText);
  };
  const QxString setToZero = message(kSetToRealMessage, 0.0);
  int count = 0;

  QxXDataBuffer::Entry entry;
  for (std::uint32_t offset = 0; buffer->entryAt(offset, entry);) {
    const bool idKey = buffer->keyedById;
    const QxString storedName = idKey ? QxString() : buffer->applicationName(entry);
    QxDbObjectId appId = idKey ? buffer->applicationId(entry) : qxDbRegAppRecordId(storedName, db);

    if (!soundRegApp(appId, db)) {
      ++count;
      report(message(kXDataRegAppMessage, qxDbIdHandleText(appId).c_str()), message(kCreatedMessage));
      QxString name = idKey ? qxDbRecordName(appId) : storedName;
      if (name.isEmpty() && idKey) {
        const QxString prefix = host ? message(kAuditGeneratedMessage) : QxString(u"$VK_AUDIT_GENERATED");
        name = prefix + u"_" + qxDbIdHandleText(appId);
      } else if (name.isEmpty()) {
        name = qxDbRecordName(appId);
      }
      if (fix && db) {
        if (idKey) {
          appId = repairRegAppId(appId, name, db);
          const QxBinaryData items(buffer->bytes);
          buffer->storeEntry(entry.offset, appId, name, items.data() + entry.dataOffset, entry.dataLength, db);
          buffer->entryAt(offset, entry);
        } else if (storedName.isEmpty()) {
          // The entry that follows moves into its place and is checked next.
          buffer->resizeEntry(entry.offset, 0);
          continue;
        } else {
          appId = qxXDataAddRegApp(storedName, db);
        }
      }
    }

    ItemWalk walk;
    int balance = 0;
    bool failed = false;
    try {
      QxSmartPtr<QxXDataIterator> it = qxNewXDataIteratorForEntry(*buffer, entry, true);
      bool stopped = false;
      for (; !it->atEnd(); it->next()) {
        const int code = it->restype();
        const QxDxfValueType type = qxDxfCodeType(code);
        if (type == kDxfUnknown) {
          ++walk.findings;
          report(message(kXDataGroupCodeMessage, code), message(kRemovedMessage));
          walk.validLength = it->position() - entry.dataOffset;
          stopped = true;
          break;
        }
        if (code == 1002) {
          const QxString brace = it->getString();
          balance += brace == u"{" ? 1 : brace == u"}" ? -1 : 0;
          if (balance < 0) {
            stopped = true;
            break;
          }
        } else if (type == kDxfReal || type == kDxfAngle) {
          const double value = it->getDouble();
          if (isHuge(value)) {
            ++walk.findings;
            report(message(kXDataRealMessage, code, value), setToZero);
            if (fix)
              it->setDouble(code, 0.0);
          }
        } else if (type == kDxfPoint) {
          QxGePoint3d point = it->getPoint3d();
          if (isHuge(point.x) || isHuge(point.y) || isHuge(point.z)) {
            ++walk.findings;
            report(message(kXDataPointMessage, code, point.x, point.y, point.z), setToZero);
            if (fix) {
              for (double* coordinate : {&point.x, &point.y, &point.z})
                *coordinate = isHuge(*coordinate) ? 0.0 : *coordinate;
              it->setPoint3d(code, point);
            }
          }
        } else if (code == 1003 || code == 1005) {
          const std::uint64_t handle = it->getHandle();
          const QxDbObjectId target = handle && db ? db->getObjectId(QxDbHandle(handle)) : QxDbObjectId();
          if (handle && !target.openObject(QxDb::kForRead, true)) {
            ++walk.findings;
            report(message(kXDataHandleMessage, qxDbHandleText(QxDbHandle(handle)).c_str()), message(kSetToNullMessage));
            if (fix)
              it->setHandle(code, 0);
          }
        }
      }
      walk.clean = !stopped && balance == 0;
    } catch (const QxError&) {
      failed = true;
    }
    if (balance != 0) {
      ++walk.findings;
      report(message(kXDataBracesMessage), message(kRemovedMessage));
    }
    if (failed) {
      ++walk.findings;
      report(message(kXDataRegAppMessage, qxDbIdHandleText(appId).c_str()), message(kRemovedMessage));
    }
    count += walk.findings;

    if (!walk.clean && fix) {
      const QxBinaryData items(buffer->bytes);
      buffer->storeEntry(entry.offset, appId, storedName, items.data() + entry.dataOffset, walk.validLength, db);
      if (walk.validLength == 0)
        continue;
      buffer->entryAt(offset, entry);
    }
    offset = entry.nextOffset();
  }

  if (count != 0) {
    auditInfo->errorsFound(count);
    if (fix)
      auditInfo->errorsFixed(count);
  }
}
