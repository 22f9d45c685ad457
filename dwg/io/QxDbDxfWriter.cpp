#include "dwg/io/QxDbDxfWriter.h"

#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbClassesSection.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbHandleTree.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/io/QxDxfDataSections.h"
#include "dwg/io/QxDxfEventNotice.h"
#include "dwg/io/QxDxfHeaderSection.h"
#include "dwg/io/QxProxyRoundTrip.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <algorithm>

QX_DEFINE_RX_MEMBERS_CTOR(QxDbDxfWriter, QxDbFilerController,
                          [] { return QxRxObjectPtr(QxDbDxfWriter::createObject()); })

namespace {

// Binary chunks of the preview image hold at most this many bytes each.
constexpr std::uint32_t kChunkBytes = 127;

template <class T> QxSmartPtr<T> openAs(const QxDbObjectId& id)
{
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
}

// Objects mark themselves when written to a file, to be written once per
// save; every save starts and ends without marks.
void clearWriteMarks(QxDbDatabase* database)
{
  const QxDbDatabaseImpl* record = QxDbDatabaseImpl::of(database);
  if (!record->handleTree)
    return;
  for (QxHandleTree::Iterator it(*record->handleTree); !it.done(); it.next())
    it.current()->clearFlag(kQxStubComposeMark);
}

} // namespace

QxDbDxfWriter::QxDbDxfWriter() = default;
QxDbDxfWriter::~QxDbDxfWriter()
{
  if (filer_ && filer_->controller() == this)
    filer_->setController(nullptr);
}

QxSmartPtr<QxDbDxfWriter> QxDbDxfWriter::createObject()
{
  return QxRxObjectImpl<QxDbDxfWriter>::createObject();
}

void QxDbDxfWriter::setFiler(QxDbDxfFiler* filer)
{
  if (filer_ && filer_ != filer && filer_->controller() == this)
    filer_->setController(nullptr);
  filer_ = filer;
  if (filer_)
    filer_->setController(this);
}

void QxDbDxfWriter::setOutputVersion(int version, int maintenance)
{
  setDwgVersion(version, maintenance);
}

void QxDbDxfWriter::addOwnedObject(const QxDbObjectId& id)
{
  const QxDbStub* stub = id.stub();
  if (!stub || (database() && id.database() != database()))
    return;
  if (queued_.insert(stub).second)
    pending_.push_back(id);
}

void QxDbDxfWriter::writeDatabase(QxDbDatabase* database)
{
  if (!database || !filer_)
    throw QxError(eNullObjectPointer);
  QxDxfEventNotice notice(database, QxDxfEventNotice::kDxfOut);
  attachDatabase(database);
  // Proxies newer than the output go out as wrappers, and come back from
  // them once written.
  QxProxySaveChanges proxies;
  clearWriteMarks(database);
  // Objects queued outside a write are not written; nothing of this write
  // stays behind, however it ends.
  pending_.clear();
  queued_.clear();
  const auto finish = [&] {
    endProgress();
    clearWriteMarks(database);
    proxies.revert();
    pending_.clear();
    queued_.clear();
    attachDatabase(nullptr);
  };
  try {
    proxies.prepare(database, kDxfFormat, filer_->dwgVersion());
    // The preparation's marks are not those of the write.
    clearWriteMarks(database);
    startProgress(database, QxString(u"Saving to %ls ..."));
    writeSections(database);
  } catch (...) {
    finish();
    throw;
  }
  finish();
  notice.complete();
}

void QxDbDxfWriter::writeSections(QxDbDatabase* database)
{
  addOwnedObject(database->getNamedObjectsDictionaryId());
  const int version = filer_->dwgVersion();
  // From AC1021 on every layer names its material, and a drawing read from
  // an older file gets the standard materials on the first such request.
  // They are made before the header: its $HANDSEED must lie above every
  // handle the file holds.
  if (version >= 27)
    database->getMaterialGlobalId();
  qxDxfWriteHeaderSection(database, filer_);
  if (version > 16)
    writeClasses(database);
  writeTables(database);
  writeBlocks(database);
  writeEntities(database);
  if (version >= 19) {
    writeObjects();
    if (version >= 23 && !preview_.empty())
      writeThumbnail();
    if (version >= 31 && qxDxfHasDataStorageRecords(database))
      qxDxfWriteDataStorageSection(filer_, database);
  }
  filer_->writeName(0, QxString(u"EOF"));
}

void QxDbDxfWriter::beginSection(const char16_t* name)
{
  filer_->writeName(0, QxString(u"SECTION"));
  filer_->writeName(2, QxString(name));
}

void QxDbDxfWriter::endSection()
{
  filer_->writeName(0, QxString(u"ENDSEC"));
}

void QxDbDxfWriter::writeClasses(QxDbDatabase* database)
{
  const int version = filer_->dwgVersion();
  const QxDbDwgClassList& list = database->dbImpl()->classList;
  beginSection(u"CLASSES");
  for (std::uint32_t slot = 0; slot < list.size(); ++slot) {
    // A slot without a class repeats the first slot's record, so that the
    // records keep the class numbers of the slots after it.
    const auto* own = dynamic_cast<const QxRxClass*>(list.at(slot).rxClass.get());
    if (!own)
      own = dynamic_cast<const QxRxClass*>(list.at(0).rxClass.get());
    if (!own)
      continue;
    const QxRxClass* known = qxDbRegisteredClass(own->name());
    const QxRxClass* rxClass = known ? known : own;
    const bool zombie = !known;
    const QxDbDwgClassRecord record =
        qxDbDwgClassRecordOf(rxClass, int(slot) + QxDbDwgClassList::kFirstNumber, version);
    std::uint32_t flags = record.proxyFlags;
    if (version >= 20)
      flags &= ~0x8000u;
    filer_->writeName(0, QxString(u"CLASS"));
    filer_->writeName(1, record.dxfName);
    filer_->writeString(2, record.className);
    filer_->writeName(3, record.applicationName);
    filer_->writeUInt32(90, flags);
    if (version >= 24)
      filer_->writeInt32(91, std::int32_t(record.instanceCount));
    filer_->writeUInt8(280, zombie ? 1 : 0);
    filer_->writeUInt8(281, record.itemClassId == kQxDwgEntityClassId ? 1 : 0);
  }
  endSection();
}

void QxDbDxfWriter::writeTables(QxDbDatabase* database)
{
  struct TableRow {
    QxDbObjectId id;
    int fromVersion;
  };
  const TableRow tables[] = {
      {database->getViewportTableId(), 12}, {database->getLinetypeTableId(), 0},
      {database->getLayerTableId(), 0},     {database->getTextStyleTableId(), 0},
      {database->getViewTableId(), 0},      {database->getUCSTableId(), 12},
      {database->getRegAppTableId(), 14},   {database->getDimStyleTableId(), 14},
      {database->getBlockTableId(), 17},
  };
  const int version = filer_->dwgVersion();
  beginSection(u"TABLES");
  for (const TableRow& row : tables) {
    if (version < row.fromVersion || row.id.isNull())
      continue;
    qxDbOpenOrThrow<QxDbSymbolTable>(row.id)->dxfOut(filer_);
  }
  endSection();
}

void QxDbDxfWriter::writeBlocks(QxDbDatabase* database)
{
  const int version = filer_->dwgVersion();
  const QxDbObjectId modelSpace = database->getModelSpaceId();
  const QxDbObjectId paperSpace = database->getPaperSpaceId();
  QxSmartPtr<QxDbBlockTable> table = qxDbOpenOrThrow<QxDbBlockTable>(database->getBlockTableId());
  beginSection(u"BLOCKS");
  for (QxDbSymbolTableIteratorPtr it = table->newIterator(); !it->done(); it->step()) {
    const QxDbObjectId id = it->getRecordId();
    const bool space = id == modelSpace || id == paperSpace;
    if (space && version <= 13)
      continue;
    QxSmartPtr<QxDbBlockTableRecord> block = qxDbOpenOrThrow<QxDbBlockTableRecord>(id);
    if (block->database() != database)
      continue;
    QxSmartPtr<QxDbBlockBegin> begin = block->openBlockBegin(QxDb::kForRead);
    if (!begin)
      throw QxError(eNullObjectPointer);
    begin->dxfOut(filer_);
    begin = nullptr;
    if (!space && !block->isFromXref() && !block->isFromOverlayReference())
      writeBlockEntities(block.get());
    QxSmartPtr<QxDbBlockEnd> end = block->openBlockEnd(QxDb::kForRead);
    if (!end)
      throw QxError(eNullObjectPointer);
    end->dxfOut(filer_);
  }
  endSection();
}

void QxDbDxfWriter::writeBlockEntities(const QxDbBlockTableRecord* block)
{
  for (const QxDbObjectId& id : block->entityIds()) {
    if (id.isErased())
      continue;
    if (QxSmartPtr<QxDbEntity> entity = openAs<QxDbEntity>(id))
      entity->dxfOut(filer_);
  }
}

void QxDbDxfWriter::writeEntities(QxDbDatabase* database)
{
  beginSection(u"ENTITIES");
  writeBlockEntities(qxDbOpenOrThrow<QxDbBlockTableRecord>(database->getModelSpaceId()).get());
  if (filer_->dwgVersion() > 13)
    writeBlockEntities(qxDbOpenOrThrow<QxDbBlockTableRecord>(database->getPaperSpaceId()).get());
  endSection();
}

void QxDbDxfWriter::writeObjects()
{
  beginSection(u"OBJECTS");
  // The list grows while objects are written: index, not iterator.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const QxDbObjectId id = pending_[i];
    if (QxDbObjectPtr object = id.openObject(QxDb::kForRead))
      object->dxfOut(filer_);
  }
  endSection();
}

void QxDbDxfWriter::writeThumbnail()
{
  beginSection(u"THUMBNAILIMAGE");
  const auto total = static_cast<std::uint32_t>(preview_.size());
  filer_->writeInt32(90, std::int32_t(total));
  for (std::uint32_t at = 0; at < total; at += kChunkBytes)
    filer_->writeBinaryChunk(310, preview_.data() + at, std::min(kChunkBytes, total - at));
  endSection();
}
