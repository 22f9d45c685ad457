#include "dwg/io/QxProxyRoundTrip.h"

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDwgClassList.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/io/QxProxyConversion.h"
#include "dwg/io/QxProxyDxfFilers.h"
#include "dwg/io/QxProxyStuffFiling.h"
#include "dwg/io/QxProxyVersions.h"
#include "dwg/io/QxProxyWrapperClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

constexpr int kMsgUnexpectedFormat = 841;
constexpr int kMsgInvalid = 549;
constexpr int kMsgSkip = 780;
const char16_t kAcad[] = u"ACAD";
const char16_t kRoundTripName[] = u"AcadProxyRoundTripData";

// The class number of `rxClass` in the class map, 0 when it has none of
// that name.
int classNumberByName(QxDbDatabase* db, const QxRxClass* rxClass)
{
  if (!db || !rxClass)
    return 0;
  const std::int64_t at = db->dbImpl()->classList.find(rxClass->name());
  return at < 0 ? 0 : static_cast<int>(at) + QxDbDwgClassList::kFirstNumber;
}

void appendRoundTripItems(QxProxyStuff& stuff, QxDbObject* object)
{
  QxSmartPtr<QxResBuf> chain = object->xData(QxString(kAcad));
  if (!chain) {
    chain = QxResBuf::newRb(1001);
    chain->setString(QxString(kAcad));
  }
  QxSmartPtr<QxResBuf> name = QxResBuf::newRb(1000);
  name->setString(QxString(kRoundTripName));
  QxSmartPtr<QxResBuf> number = QxResBuf::newRb(1071);
  number->setInt32(classNumberByName(object->database(), stuff.source()));
  QxSmartPtr<QxResBuf> version = QxResBuf::newRb(1071);
  version->setInt32(stuff.packedVersion());
  QxSmartPtr<QxResBuf> format = QxResBuf::newRb(1070);
  format->setInt16(stuff.isDxfData ? 1 : 0);
  name->setNext(number.get());
  number->setNext(version.get());
  version->setNext(format.get());
  QxResBuf::last(chain.get())->setNext(name.get());
  object->setXData(chain.get());
}

// Reads and removes the round-trip items; false when they are not there
// whole.
bool takeRoundTripItems(QxProxyStuff& stuff, QxDbObject* object)
{
  QxSmartPtr<QxResBuf> chain = object->xData(QxString(kAcad));
  QxResBuf* before = chain.get();
  for (QxResBuf* at = chain ? chain->next() : nullptr; at; before = at, at = at->next()) {
    if (at->restype() != 1000 || at->getString() != QxString(kRoundTripName))
      continue;
    QxResBuf* number = at->next();
    QxResBuf* version = number ? number->next() : nullptr;
    QxResBuf* format = version ? version->next() : nullptr;
    if (!number || number->restype() != 1071 || !version || version->restype() != 1071 || !format ||
        format->restype() != 1070)
      return false;
    QxRxClass* rxClass = qxProxyClassOfNumber(object->database(), number->getInt32());
    if (!rxClass)
      return false;
    stuff.setSource(rxClass);
    stuff.setPackedVersion(version->getInt32());
    stuff.isDxfData = format->getInt16() != 0;
    stuff.isWrapper = false;
    stuff.isZombie = false;
    QxSmartPtr<QxResBuf> rest(format->next());
    before->setNext(rest.get());
    object->setXData(chain.get());
    return true;
  }
  return false;
}

// DXF groups kept as data of the version the proxy was read in, encoded
// again as data of the version its round-trip data restored (`encoded`
// is the version they are in now).
void reencodeGroups(QxProxyStuff& stuff, QxDbDatabase* db, std::int32_t encoded)
{
  struct Held : QxProxyStuff {
    QxDbEntityImpl* entityImpl() override { return nullptr; }
  } held;
  held.isDxfData = true;
  held.setPackedVersion(encoded);
  held.dataBits = stuff.dataBits;
  held.stringBits = stuff.stringBits;
  held.references = stuff.references;
  stuff.references = QxProxyReferenceArray();
  QxProxy2OrigDxfFiler reader;
  reader.openForReading(db, &held);
  QxProxy2OrigDxfFiler writer;
  writer.openForWriting(db, &stuff);
  while (!reader.atEndOfObject())
    writer.copyItem(&reader);
  reader.finish();
  writer.finish();
}

void reportUnexpectedFormat(QxDbObject* object)
{
  QxDbDatabase* db = object->database();
  QxDbHostAppServices* host = qxDbAuditHost(object);
  const QxString text = qxDbAuditMessage(host, kMsgUnexpectedFormat);
  QxAuditInfo* audit = db && db->dbImpl()->fileController ? db->dbImpl()->fileController->auditInfo() : nullptr;
  if (audit) {
    audit->printError(object, text, qxDbAuditMessage(host, kMsgInvalid), qxDbAuditMessage(host, kMsgSkip));
    audit->errorsFound(1);
    audit->errorsFixed(1);
  } else if (host) {
    host->warning(text);
  }
}

// The load finishing of every object the proxy owns; each runs once.
void finishOwnedObjects(const QxProxyStuff& stuff, int format, int version)
{
  for (std::uint32_t i = 0; i < stuff.references.length(); ++i) {
    const QxProxyReference& reference = stuff.references[i];
    if (!(reference.kind & kQxSoftOwnershipRef) || reference.id.isNull() || reference.id.isErased())
      continue;
    try {
      if (QxDbObjectPtr owned = reference.id.openObject(QxDb::kForWrite))
        owned->decomposeRoundTripDataOnce(format, version);
    } catch (const QxError&) {
      // An owned object that does not open stays as it is.
    }
  }
}

} // namespace

void qxProxyComposeForSave(QxProxyStuff& stuff, QxDbObject* object, int format, int version)
{
  // A proxy reached twice in one save (directly and as owned by another)
  // is a wrapper already.
  if (!stuff.isWrapper && version < stuff.sourceVersion && version <= kQxProxyR14Version) {
    appendRoundTripItems(stuff, object);
    QxRxClass* wrapper = qxProxyWrapperClass(stuff.entityImpl() != nullptr);
    stuff.isWrapper = true;
    if (wrapper) {
      stuff.setSource(wrapper);
      QxDbDatabase* db = object->database();
      // The saved file lists the wrapper among its classes.
      if (db && db->dbImpl()->classList.find(wrapper->name()) < 0)
        db->dbImpl()->classList.append(wrapper->name(), wrapper);
    }
  }
  for (std::uint32_t i = 0; i < stuff.references.length(); ++i) {
    const QxProxyReference& reference = stuff.references[i];
    if (!(reference.kind & kQxSoftOwnershipRef) || reference.id.isNull())
      continue;
    QxDbObjectPtr owned = reference.id.openObject(QxDb::kForWrite);
    if (owned)
      owned->impl()->composeRoundTripData(owned.get(), format, version);
  }
}

void qxProxyComposeAfterLoad(QxProxyStuff& stuff, QxDbObject* object, int format, int version)
{
  const std::int32_t encoded = stuff.packedVersion();
  const bool wasDxfData = stuff.isDxfData;
  const bool applied = (stuff.isWrapper || stuff.isZombie) && takeRoundTripItems(stuff, object);
  // Groups read from an older file are data of that file's version.
  if (applied && wasDxfData && stuff.isDxfData && (encoded & 0xFFFF) != (stuff.packedVersion() & 0xFFFF))
    reencodeGroups(stuff, object->database(), encoded);
  if (stuff.sourceVersion >= kQxProxyR21Version && version <= kQxProxyR14Version && !stuff.stringBits.bitCount &&
      !stuff.isDxfData) {
    if (!qxSplitStringStream(stuff.dataBits, stuff.stringBits))
      reportUnexpectedFormat(object);
  }
  QxDbDatabase* db = object->database();
  QxDbFilerController* controller = db ? db->dbImpl()->fileController.get() : nullptr;
  // Without a load under way nobody else finishes what the proxy owns.
  if (db && !controller)
    finishOwnedObjects(stuff, format, version);
  if (!applied)
    return;
  const QxDbObjectId id = object->objectId();
  if (qxRestoreFromProxy(object, controller) != eOk || id.isNull() || object->objectId() == id)
    return;
  // Replaced at once: the new object finishes its own load.
  id.stub()->clearFlag(kQxStubDecomposed);
  QxDbObjectPtr restored = id.openObject(QxDb::kForWrite);
  if (restored)
    restored->decomposeRoundTripDataOnce(format, version);
}

std::vector<QxDbObjectId> qxLiveProxyIds(QxDbDatabase* database)
{
  std::vector<QxDbObjectId> ids;
  QxHandleTree* tree = database ? database->dbImpl()->handleTree.get() : nullptr;
  if (!tree)
    return ids;
  for (QxHandleTree::Iterator it(*tree); !it.done(); it.next()) {
    QxDbStub* stub = it.current();
    if (stub->object && !(stub->flagBits() & kQxStubErasedBits) &&
        qxProxyStuffOf(dynamic_cast<QxDbObject*>(stub->object)))
      ids.push_back(QxDbObjectId(stub));
  }
  return ids;
}

struct QxProxySaveChanges::Entry {
  QxDbObjectId id;
  QxRxClass* source = nullptr;
  std::int32_t packedVersion = 0;
  bool isDxfData = false;
  bool isZombie = false;
};

QxProxySaveChanges::QxProxySaveChanges() = default;
QxProxySaveChanges::~QxProxySaveChanges() = default;

void QxProxySaveChanges::prepare(QxDbDatabase* database, int format, int version)
{
  // Only outputs older than a proxy's data change it; release 12 files
  // keep no proxies.
  if (!database || version <= kQxProxyLastR12Version || version > kQxProxyR14Version)
    return;
  // Collected first: the preparation opens (and may add) objects.
  const std::vector<QxDbObjectId> proxies = qxLiveProxyIds(database);
  // Noted before any is prepared (preparing one prepares those it owns),
  // and kept before the first change, so that a preparation failing part
  // way is undone as well.
  for (const QxDbObjectId& id : proxies) {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    const QxProxyStuff* stuff = qxProxyStuffOf(object.get());
    if (stuff && !stuff->isWrapper)
      entries_.push_back(Entry{id, stuff->source(), stuff->packedVersion(), stuff->isDxfData, stuff->isZombie});
  }
  for (const QxDbObjectId& id : proxies) {
    QxDbObjectPtr object = id.openObject(QxDb::kForWrite);
    if (object)
      object->impl()->composeRoundTripData(object.get(), format, version);
  }
}

void QxProxySaveChanges::revert()
{
  for (const Entry& entry : entries_) {
    QxDbObjectPtr object;
    try {
      object = entry.id.openObject(QxDb::kForWrite);
    } catch (const QxError&) {
      continue;
    }
    QxProxyStuff* stuff = qxProxyStuffOf(object.get());
    // Proxies the preparation left as they were need nothing.
    if (!stuff || !stuff->isWrapper)
      continue;
    takeRoundTripItems(*stuff, object.get());
    stuff->setSource(entry.source);
    stuff->setPackedVersion(entry.packedVersion);
    stuff->isDxfData = entry.isDxfData;
    stuff->isWrapper = false;
    stuff->isZombie = entry.isZombie;
  }
  entries_.clear();
}
