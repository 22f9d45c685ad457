// The recorded form of an id mapping (undo records and long transactions
// keep mappings in it), and the id of the long transaction in progress.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"

namespace {

// The bits of a key's stub a recorded pair carries: the cloned and
// owner-translated flags of the pair (bits 27 and 26), bit 8 and bits 12,
// 24 and 25. Bit 8 is the stub's redirection flag, which belongs to the
// stub and its redirection extension: it is not copied back on reading.
constexpr std::uint32_t kRecordedFlagMask = 0x0F001100u;

} // namespace

void qxDbWriteIdMapping(QxDbIdMapping* mapping, QxDbDwgFiler* filer)
{
  filer->writeInt32(mapping->cloneContext());
  filer->writeInt32(mapping->duplicateRecordCloning());
  // The name of the block whose id the mapping keeps; empty when it keeps
  // none or the id opens to no block.
  QxString blockName;
  if (!mapping->xrefBlockId().isNull()) {
    QxDbObjectPtr object = mapping->xrefBlockId().openObject(QxDb::kForRead);
    if (const auto* block = dynamic_cast<const QxDbBlockTableRecord*>(object.get()))
      blockName = block->getName();
  }
  filer->writeString(blockName);
  for (QxSmartPtr<QxDbIdMappingIter> it = mapping->newIterator(); !it->done(); it->next()) {
    QxDbIdPair pair;
    it->getPair(pair);
    filer->writeDbHandle(pair.key.handle());
    filer->writeDbHandle(pair.value.handle());
    const QxDbStub* stub = pair.key.stub();
    filer->writeInt32(static_cast<std::int32_t>((stub ? stub->flagBits() : 0u) & kRecordedFlagMask));
  }
  filer->writeDbHandle(QxDbHandle());
}

void qxDbReadIdMapping(QxSmartPtr<QxDbIdMapping>& mapping, QxDbDwgFiler* filer, QxDbDatabase* destination,
                       QxDbDatabase* source)
{
  if (!QxDbIdMapping::desc())
    throw QxError(eNotInitializedYet);
  mapping = QxDbIdMapping::createObject();
  QxDbIdMappingImpl* impl = QxDbIdMappingImpl::cast(mapping.get());
  impl->setDestinationDatabase(destination);
  impl->context = static_cast<QxDb::CloneContext>(filer->readInt32());
  impl->duplicates = static_cast<QxDb::DuplicateRecordCloning>(filer->readInt32());
  impl->source = source ? source : destination;
  // The block is found by name in the destination's block table; a name
  // the table does not hold leaves the mapping without block.
  const QxString blockName = filer->readString();
  impl->xrefBlock = QxDbObjectId();
  if (!blockName.isEmpty() && destination) {
    QxDbObjectPtr object = destination->getBlockTableId().openObjectOrThrow(QxDb::kForRead);
    const auto* blocks = dynamic_cast<const QxDbBlockTable*>(object.get());
    if (!blocks)
      throw QxError_NotThatKindOfClass(object->classDescriptor(), QxDbBlockTable::desc());
    impl->xrefBlock = blocks->getAt(blockName);
  }
  for (QxDbHandle keyHandle = filer->readDbHandle(); !keyHandle.isNull(); keyHandle = filer->readDbHandle()) {
    const QxDbHandle valueHandle = filer->readDbHandle();
    const auto flags = static_cast<std::uint32_t>(filer->readInt32());
    const QxDbObjectId key = impl->source ? impl->source->getObjectId(keyHandle) : QxDbObjectId();
    const QxDbObjectId value = destination ? destination->getObjectId(valueHandle) : QxDbObjectId();
    mapping->assign(QxDbIdPair(key, value, (flags & kQxStubMapCloned) != 0, (flags & kQxStubMapOwnerTranslated) != 0));
  }
}

// ---- long transactions -----------------------------------------------------------

QxDbObjectId QxDbDatabase::longTransactionId() const { return dbImpl_->longTransactionId; }

void QxDbDatabase::setLongTransactionId(QxDbObjectId id)
{
  const QxDbObjectId old = dbImpl_->longTransactionId;
  requireOpenForWrite(false, true);
  if (QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(this, kQxDbUndoLongTransaction))
    recorder->writeSoftPointerId(old);
  dbImpl_->longTransactionId = id;
}
