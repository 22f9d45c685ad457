// The block table: the space records in their own fields, lookups,
// iteration and adding.
#include "dwg/core/QxDbBlockTable.h"

#include "dwg/core/QxDbBlockTableImpl.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTableRecord.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kTableClass = 48;
constexpr unsigned kRecordClass = 49;
constexpr std::uint8_t kAnonymous = 0x1;

const char16_t* const kModelSpace = u"*Model_Space";
const char16_t* const kPaperSpace = u"*Paper_Space";

using BlockTableImpl = QxDbBlockTableImpl;

BlockTableImpl* implOf(const QxDbBlockTable* table) { return QxDbBlockTableImpl::of(table); }

QxRxObjectPtr newTable() { return QxRxObjectPtr(new QxDbBlockTable, kQxAttach); }

bool isNamed(QxDbObjectId id, const QxString& name)
{
  if (id.isNull())
    return false;
  QxDbSymbolTableRecordPtr record = qxDbOpenRecord(id, QxDb::kForRead, true);
  return record && record->recordImpl()->name().compareNoCase(name) == 0;
}

// States: 0 model space, 1 paper space, 2 the listed records, 3 past the end.
class BlockTableIterator : public QxDbBlockTableIterator {
public:
  BlockTableIterator(const BlockTableImpl* table, QxDbSymbolTableIteratorPtr listed)
      : table_(table), listed_(std::move(listed))
  {
  }

  void start(bool atBeginning, bool skipErased) override
  {
    if (atBeginning) {
      state_ = 0;
      return;
    }
    state_ = 2;
    listed_->start(false, skipErased);
  }

  bool done() const override { return state_ == 3 || (state_ == 2 && listed_->done()); }

  QxDbObjectId getRecordId() const override
  {
    if (state_ == 0)
      return table_->modelSpaceId;
    if (state_ == 1)
      return table_->paperSpaceId;
    return listed_->getRecordId();
  }

  QxDbSymbolTableRecordPtr getRecord(QxDb::OpenMode mode, bool openErased) const override
  {
    if (state_ >= 2)
      return listed_->getRecord(mode, openErased);
    return qxDbOpenRecord(getRecordId(), mode, openErased);
  }

  bool step(bool forward, bool skipErased) override
  {
    switch (state_) {
    case 0:
      state_ = forward ? 1 : 3;
      break;
    case 1:
      if (forward) {
        state_ = 2;
        listed_->start(true, skipErased);
      } else {
        state_ = 0;
      }
      break;
    case 2:
      listed_->step(forward, skipErased);
      if (!forward && listed_->done())
        state_ = 1;
      break;
    default:
      break;
    }
    return !done();
  }

  bool seek(const QxDbSymbolTableRecord* record) override { return record && seek(record->objectId()); }

  bool seek(QxDbObjectId id) override
  {
    if (id == table_->modelSpaceId) {
      state_ = 0;
      return true;
    }
    if (id == table_->paperSpaceId) {
      state_ = 1;
      return true;
    }
    state_ = 2;
    return listed_->seek(id);
  }

private:
  const BlockTableImpl* table_;
  QxDbSymbolTableIteratorPtr listed_;
  int state_ = 0;
};

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbBlockTableIterator, QxDbSymbolTableIterator)

QxDbBlockTableImpl::QxDbBlockTableImpl() : QxDbSymbolTableImpl(kRecordClass) {}

QxDbBlockTableImpl* QxDbBlockTableImpl::of(const QxDbBlockTable* table)
{
  return static_cast<QxDbBlockTableImpl*>(table->tableImpl());
}

QxString QxDbBlockTableImpl::dxfTableName() const { return QxString(u"BLOCK_RECORD"); }

QxRxClass* QxDbBlockTable::desc() { return qxDbBuiltInClass(kTableClass); }

QxRxClass* QxDbBlockTable::classDescriptor() const { return desc(); }

QxRxObject* QxDbBlockTable::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTable::queryProtocol(asked);
}

void QxDbBlockTable::rxInit()
{
  if (qxDbBuiltInClass(kTableClass))
    throw QxError(eExtendedError);
  qxDbRegisterTableClass(kTableClass, newTable, QxString(u"AcDbBlockTable"));
  try {
    QxDbBlockTableIterator::rxInit();
  } catch (...) {
    qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), kTableClass);
    throw;
  }
}

void QxDbBlockTable::rxUninit()
{
  if (!qxDbBuiltInClass(kTableClass))
    throw QxError(eNotInitializedYet);
  QxDbBlockTableIterator::rxUninit();
  qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), kTableClass);
}

QxDbBlockTable::QxDbBlockTable() : QxDbSymbolTable(new QxDbBlockTableImpl) {}

QxDbBlockTable::~QxDbBlockTable() = default;

QxDbObjectId& QxDbBlockTable::getModelSpaceId() { return implOf(this)->modelSpaceId; }

QxDbObjectId& QxDbBlockTable::getPaperSpaceId() { return implOf(this)->paperSpaceId; }

QxDbObjectId QxDbBlockTable::getAt(const QxString& name, bool getErased) const
{
  requireOpenForRead();
  const BlockTableImpl* t = implOf(this);
  if (isNamed(t->modelSpaceId, name))
    return t->modelSpaceId;
  if (isNamed(t->paperSpaceId, name))
    return t->paperSpaceId;
  return QxDbSymbolTable::getAt(name, getErased);
}

QxDbSymbolTableRecordPtr QxDbBlockTable::getAt(const QxString& name, QxDb::OpenMode mode, bool getErased) const
{
  requireOpenForRead();
  const BlockTableImpl* t = implOf(this);
  QxDbObjectId id;
  if (name.compareNoCase(kModelSpace) == 0)
    id = t->modelSpaceId;
  else if (name.compareNoCase(kPaperSpace) == 0)
    id = t->paperSpaceId;
  else
    id = QxDbSymbolTable::getAt(name, getErased);
  return qxDbOpenRecord(id, mode, getErased);
}

bool QxDbBlockTable::has(QxDbObjectId id) const
{
  requireOpenForRead();
  if (id.isNull())
    return false;
  const BlockTableImpl* t = implOf(this);
  return id == t->modelSpaceId || id == t->paperSpaceId || t->findId(id) >= 0;
}

bool QxDbBlockTable::has(const QxString& name) const
{
  requireOpenForRead();
  QxString upper = name;
  upper.makeUpper();
  if (upper == u"*MODEL_SPACE" || upper == u"*PAPER_SPACE")
    return true;
  return QxDbSymbolTable::has(name);
}

QxDbSymbolTableIteratorPtr QxDbBlockTable::newIterator(bool atBeginning, bool skipErased) const
{
  QxDbSymbolTableIteratorPtr listed = QxDbSymbolTable::newIterator(atBeginning, skipErased);
  QxDbSymbolTableIteratorPtr iterator =
      QxRxObjectImpl<BlockTableIterator, QxDbSymbolTableIterator>::createObject(implOf(this), listed);
  iterator->start(atBeginning, skipErased);
  return iterator;
}

QxDbObjectId QxDbBlockTable::add(QxDbSymbolTableRecord* record)
{
  requireOpenForWrite();
  if (!record)
    throw QxError(eInvalidInput);
  BlockTableImpl* t = implOf(this);
  if (!t->isValidRecordClass(record->classDescriptor()))
    throw QxError_NotThatKindOfClass(record->classDescriptor(), qxDbBuiltInClass(kRecordClass));
  QxDbSymbolTableRecordImpl* r = record->recordImpl();
  const QxString name = r->name();
  if (!name.isEmpty() && name[0] == u'*') {
    const QxDbObjectId existing = record->objectId();
    if (!existing.isNull() && t->findId(existing) >= 0)
      throw qxDuplicateRecordNameError(existing);
    QxDbObjectId* space = nullptr;
    if (name.length() == 2 || (name.length() >= 3 && name[2] == u'|'))
      r->setFlags(static_cast<std::uint8_t>(r->getFlags() | kAnonymous));
    else if (name == kModelSpace && t->modelSpaceId.isNull())
      space = &t->modelSpaceId;
    else if (name == kPaperSpace && t->paperSpaceId.isNull())
      space = &t->paperSpaceId;
    if (space) {
      const QxDbObjectId id = qxDbAdoptRecord(this, record);
      *space = id;
      if (space == &t->modelSpaceId)
        database()->dbImpl()->idModelSpace = id;
      return id;
    }
    // A new name takes the position the record is about to get.
    auto* block = dynamic_cast<QxDbBlockTableRecord*>(record);
    if (block && block->blockImpl()->hasState(kQxBlockNameWhole)) {
      QxDbBlockTableRecordImpl* b = block->blockImpl();
      b->QxDbSymbolTableRecordImpl::setNameRaw(
          QxString().format(u"%ls%d", b->baseName().c_str(), static_cast<int>(t->items.length())));
    }
  }
  return QxDbSymbolTable::add(record);
}

void QxDbBlockTable::setPaperSpaceRecord(QxDbObjectId id)
{
  requireOpenForRead();
  BlockTableImpl* t = implOf(this);
  const std::int64_t position = t->findId(id);
  if (position < 0)
    throw QxError(eInvalidDrawing);
  const std::uint32_t item = t->sortedIndex.getAt(position);
  requireOpenForWrite();
  t->items.at(item) = t->paperSpaceId;
  if (t->paperSpaceId.isNull())
    t->sortedIndex.removeAt(static_cast<std::uint32_t>(position)); // a null item is not listed by name
  t->paperSpaceId = id;
  // The item now names another record: the name index needs a new sort.
  t->sorted = false;
}

QxResult QxDbBlockTable::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbSymbolTable::dwgInFields(filer);
  if (base != eOk)
    return base;
  BlockTableImpl* t = implOf(this);
  t->modelSpaceId = filer->readHardOwnershipId();
  t->paperSpaceId = filer->readHardOwnershipId();
  return eOk;
}

void QxDbBlockTable::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbSymbolTable::dwgOutFields(filer);
  const BlockTableImpl* t = implOf(this);
  filer->writeHardOwnershipId(t->modelSpaceId);
  filer->writeHardOwnershipId(t->paperSpaceId);
}
