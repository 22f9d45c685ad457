// Block table records: names, flags, the entity list and the external
// reference state.
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbSpaceBlock.h"

#include "dwg/core/QxDbBlockBegin.h"
#include "dwg/core/QxDbBlockEnd.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbIndex.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxCodePageChars.h"
#include "geometry/QxGeExtents.h"

namespace {

constexpr unsigned kRecordClass = 49;
constexpr int kFirstNewNameVersion = 17;
const char16_t* const kModelSpace = u"*Model_Space";
const char16_t* const kPaperSpace = u"*Paper_Space";
const char16_t* const kOldModelSpace = u"$MODEL_SPACE";
const char16_t* const kOldPaperSpace = u"$PAPER_SPACE";

// DWG classes a block's entity list never holds.
const char16_t* const kRefusedEntities[] = {
    u"AcDbBlockBegin", u"AcDbBlockEnd", u"AcDbSequenceEnd", u"AcDbVertex", u"AcDbFaceRecord", u"AcDbAttribute",
};

QxRxObjectPtr newRecord() { return QxRxObjectPtr(new QxDbBlockTableRecord, kQxAttach); }

QxString spaceName(bool paper, int version)
{
  if (version < kFirstNewNameVersion)
    return QxString(paper ? kOldPaperSpace : kOldModelSpace);
  return QxString(paper ? kPaperSpace : kModelSpace);
}

bool startsWithNoCase(const QxString& text, const QxString& head)
{
  return text.length() >= head.length() && text.left(head.length()).compareNoCase(head) == 0;
}

// Whether the undo recorder is playing back: renames then bypass the table.
bool playingBackUndo(const QxDbObjectImpl* record)
{
  if (record->ownerId().isNull())
    return false;
  const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(record->ownerId().database());
  return db && db->renamesBypassTables;
}

// Opens or makes the marker entity of one kind (begin or end).
template <class Marker>
QxSmartPtr<Marker> openMarker(QxDbBlockTableRecord* record, QxDbObjectId& field, QxDb::OpenMode mode)
{
  if (!field.isNull()) {
    QxDbObjectPtr object = field.openObjectOrThrow(mode);
    auto* marker = dynamic_cast<Marker*>(object.get());
    if (!marker)
      throw QxError_NotThatKindOfClass(object->classDescriptor(), Marker::desc());
    return QxSmartPtr<Marker>(marker);
  }
  QxDbDatabase* db = record->database();
  if (!db || record->objectId().isNull())
    return QxSmartPtr<Marker>();
  if (!record->isWriteEnabled())
    record->upgradeOpen();
  record->suspendUndoRecording(true);
  try {
    record->requireOpenForWrite();
  } catch (...) {
    record->suspendUndoRecording(false);
    throw;
  }
  record->suspendUndoRecording(false);
  QxSmartPtr<Marker> created = Marker::createObject();
  field = db->addObject(created.get(), record->objectId());
  created = nullptr;
  QxDbObjectPtr object = field.openObjectOrThrow(mode);
  return QxSmartPtr<Marker>(static_cast<Marker*>(object.get()));
}

QxString numbered(const QxString& base, int number)
{
  QxString out;
  out.format(u"%ls%d", base.c_str(), number);
  return out;
}

} // namespace

// ---- free helpers ------------------------------------------------------------

int qxDbFileVersion(const QxDbDatabase* database)
{
  const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database);
  return db ? db->fileVersion : 33;
}

bool qxDbIsModelSpaceName(const QxString& name, int version)
{
  return name.compareNoCase(spaceName(false, version)) == 0;
}

bool qxDbIsPaperSpaceName(const QxString& name, int version)
{
  return name.compareNoCase(spaceName(true, version)) == 0;
}

bool qxDbSplitBlockName(QxString& name, QxString& full, int version)
{
  full = name;
  if (name.isEmpty() || name[0] != u'*')
    return true;
  for (bool paper : {true, false}) {
    const QxString space = spaceName(paper, version);
    if (startsWithNoCase(name, space)) {
      name = name.left(space.length());
      return true;
    }
  }
  if (name.length() == 1) {
    name = QxString(u"*U");
    full = name;
  }
  int firstDigit = -1;
  for (int i = 0; i < name.length(); ++i) {
    if (name[i] >= u'0' && name[i] <= u'9') {
      firstDigit = i;
      break;
    }
  }
  if (firstDigit == 2) {
    name = name.left(2);
    return true;
  }
  return version < kFirstNewNameVersion;
}

// ---- implementation ---------------------------------------------------------------

QxDbBlockTableRecordImpl::QxDbBlockTableRecordImpl() : QxEntityContainer(16), xrefFeature(u"Acad:XRef") {}

QxDbBlockTableRecordImpl::~QxDbBlockTableRecordImpl() { holdXrefDatabase(nullptr); }

QxDbBlockTableRecordImpl* QxDbBlockTableRecordImpl::of(const QxDbBlockTableRecord* record)
{
  return record ? static_cast<QxDbBlockTableRecordImpl*>(record->impl()) : nullptr;
}

void QxDbBlockTableRecordImpl::setModified(bool modified)
{
  QxDbSymbolTableRecordImpl::setModified(modified);
  if (!modified)
    setState(kQxBlockReferencesChanged, false);
}

void QxDbBlockTableRecordImpl::onSubObjectModified(QxDbObject* owner, const QxDbObject* subObject, QxDbObject*)
{
  const QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database());
  if (!db || !(db->blockFlags & kQxDbIndexTracking))
    return;
  auto* block = dynamic_cast<QxDbBlockTableRecord*>(owner);
  if (!block)
    throw QxError_NotThatKindOfClass(owner->classDescriptor(), QxDbBlockTableRecord::desc());
  // Noted only in a recorder the block has; none is made here.
  if (!changeRecorder || !dynamic_cast<const QxDbEntity*>(subObject) || qxDbIndexCount(block) <= 0)
    return;
  qxDbNoteChangedEntity(changeRecorder.get(), subObject->objectId());
}

bool QxDbBlockTableRecordImpl::isAnnotative() const
{
  QxDbDatabase* db = database();
  if (db && hasFlag(kQxBlockAnonymous)) {
    QxSmartPtr<QxResBuf> chain = getXData(QxString(u"AcDbBlockRepBTag"), false);
    const QxResBuf* last = chain ? QxResBuf::last(chain.get()) : nullptr;
    if (last && last->restype() == 1005) {
      const QxDbObjectId id = db->getObjectId(last->getHandle());
      QxDbObjectPtr object = id.isNull() ? QxDbObjectPtr() : id.openObject(QxDb::kForRead);
      if (auto* block = dynamic_cast<QxDbBlockTableRecord*>(object.get()))
        return block->impl() != this && block->impl()->isAnnotative();
    }
  }
  return isAnnotativeByXData();
}

void QxDbBlockTableRecordImpl::setNameRaw(const QxString& name)
{
  QxDbSymbolTableRecordImpl::setNameRaw(name);
  baseName_ = name;
}

void QxDbBlockTableRecordImpl::setFlag(std::uint8_t bit, bool on)
{
  const std::uint8_t flags = getFlags();
  setFlags(static_cast<std::uint8_t>(on ? flags | bit : flags & ~bit));
}

void QxDbBlockTableRecordImpl::setState(std::uint16_t bit, bool on)
{
  blockState = static_cast<std::uint16_t>(on ? blockState | bit : blockState & ~bit);
}

QxEntityContainer* QxDbBlockTableRecordImpl::entityContainer() const
{
  return const_cast<QxDbBlockTableRecordImpl*>(this);
}

QxDbObjectImpl* QxDbBlockTableRecordImpl::ownerImpl() const { return const_cast<QxDbBlockTableRecordImpl*>(this); }

bool QxDbBlockTableRecordImpl::isValidSubentityClass(const QxRxClass* entityClass) const
{
  if (!entityClass || !entityClass->isDerivedFrom(QxDbEntity::desc()))
    return false;
  for (const char16_t* refused : kRefusedEntities) {
    const QxRxClass* refusedClass = qxDbRegisteredClass(QxString(refused));
    if (refusedClass && entityClass->isDerivedFrom(refusedClass))
      return false;
  }
  return true;
}

QxDbObjectId QxDbBlockTableRecordImpl::prepareEntity(QxDbEntity* entity)
{
  const QxDbObjectId id = QxEntityContainer::prepareEntity(entity);
  QxDbDatabaseImpl* db = QxDbDatabaseImpl::of(database());
  if (db && !layoutId.isNull() && !db->readingFile)
    db->lastAppendedEntity = id;
  setState(kQxBlockSortentsStale, true);
  return id;
}

void QxDbBlockTableRecordImpl::resolveEntityChain(QxDbDwgFiler* filer)
{
  if (filer && !chainFirst().isNull())
    filer->addObjectReference(chainFirst(), kQxSoftOwnershipRef);
}

QxArray<QxDbObjectId> QxDbBlockTableRecordImpl::entityArray()
{
  resolvePendingChain();
  QxArray<QxDbObjectId> out;
  for (Position p = start(); !done(p); next(p))
    out.append(at(p));
  return out;
}

bool QxDbBlockTableRecordImpl::canContain(const QxDbObject* object)
{
  if (!dynamic_cast<const QxDbEntity*>(object))
    return false;
  for (const char16_t* refused : kRefusedEntities) {
    if (qxDbIsOfDwgClass(object, refused))
      return false;
  }
  return true;
}

void QxDbBlockTableRecordImpl::holdXrefDatabase(QxDbDatabase* database)
{
  if (database == xrefDatabase)
    return;
  if (database)
    database->addReference();
  QxDbDatabase* old = xrefDatabase;
  xrefDatabase = database;
  if (old)
    old->releaseReference();
}

void QxDbBlockTableRecordImpl::setNameFromFile(const QxString& name, int version, bool tolerateEmpty)
{
  QxString base = name;
  if (base.isEmpty()) {
    if (!tolerateEmpty)
      throw QxError(eEmptyRecordName);
    base = QxString(u",");
  }
  QxString full;
  const bool split = qxDbSplitBlockName(base, full, version);
  setState(kQxBlockNameWhole, !split);
  QxDbSymbolTableRecordImpl::setNameRaw(full);
  baseName_ = base;
}

void QxDbBlockTableRecordImpl::renumber(int index)
{
  if (baseName_.isEmpty() || baseName_[0] != u'*')
    return;
  if (hasState(kQxBlockNameWhole)) {
    QxString split = baseName_;
    QxString full;
    baseName_ = qxDbSplitBlockName(split, full, 33) ? split : baseName_.left(2);
  }
  QxDbSymbolTableRecordImpl::setNameRaw(numbered(baseName_, index));
}

void QxDbBlockTableRecordImpl::setBlockName(const QxString& name)
{
  if (name == baseName_)
    return;
  if (name.isEmpty())
    throw QxError(eEmptyRecordName);
  const bool undoPlayback = playingBackUndo(this);
  QxDbDatabase* db = database();
  const int version = qxDbFileVersion(db);
  bool anonymous = false;
  // "*Model_Space" stays a space name in a drawing read from an R12 file,
  // which gives its "$MODEL_SPACE" that name after reading.
  if (name[0] != u'*' || qxDbIsModelSpaceName(name, version) || qxDbIsModelSpaceName(name, kFirstNewNameVersion) ||
      startsWithNoCase(name, QxString(kPaperSpace)))
    anonymous = false;
  else if (name.length() <= 2 || undoPlayback)
    anonymous = true;
  else
    throw QxError(eInvalidBlockName);

  auto applyFlag = [&] { setFlag(kQxBlockAnonymous, anonymous); };
  if (!db || objectId().isNull() || undoPlayback) {
    applyFlag();
    setNameRaw(name);
    return;
  }
  QxDbObjectPtr owner;
  if (!ownerId().isNull())
    owner = ownerId().openObject(QxDb::kForWrite);
  if (!owner)
    owner = db->getBlockTableId().openObjectOrThrow(QxDb::kForWrite);
  auto* table = dynamic_cast<QxDbBlockTable*>(owner.get());
  if (!table)
    throw QxError_NotThatKindOfClass(owner->classDescriptor(), QxDbBlockTable::desc());
  const QxDbObjectId id = objectId();
  if (id == table->getModelSpaceId() || id == table->getPaperSpaceId()) {
    applyFlag();
    setNameRaw(name);
    return;
  }
  table->requireOpenForWrite();
  QxDbSymbolTableImpl* t = table->tableImpl();
  QxString full = name;
  if (anonymous && name.length() <= 2) {
    const std::int16_t position = t->findIdIndex(id);
    if (position >= 0)
      full = numbered(name, position);
  }
  const QxResult result = t->renameEntry(fullName(), full, id);
  switch (result) {
  case eOk:
    break;
  case eKeyNotFound:
    QxDbSymbolTableRecordImpl::setNameRaw(full);
    break;
  case eDuplicateRecordName:
    throw qxDuplicateRecordNameError(t->getIdByName(full, false));
  default:
    throw QxError(result);
  }
  applyFlag();
  baseName_ = name;
}

// ---- record -------------------------------------------------------------------

QxRxClass* QxDbBlockTableRecord::desc() { return qxDbBuiltInClass(kRecordClass); }

QxRxClass* QxDbBlockTableRecord::classDescriptor() const { return desc(); }

QxRxObject* QxDbBlockTableRecord::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbSymbolTableRecord::queryProtocol(asked);
}

void QxDbBlockTableRecord::rxInit()
{
  if (qxDbBuiltInClass(kRecordClass))
    throw QxError(eExtendedError);
  qxDbRegisterRecordClass(kRecordClass, newRecord, QxString(u"AcDbBlockTableRecord"), QxString(u"BLOCK_RECORD"));
}

void QxDbBlockTableRecord::rxUninit() { qxDbUnregisterBuiltInClassOnce(kRecordClass); }

QxDbBlockTableRecordPtr QxDbBlockTableRecord::createObject()
{
  return qxDbCreateBuiltIn<QxDbBlockTableRecord>(kRecordClass, "QxDbBlockTableRecord");
}

QxDbBlockTableRecord::QxDbBlockTableRecord() : QxDbSymbolTableRecord(new QxDbBlockTableRecordImpl) {}

QxDbBlockTableRecord::~QxDbBlockTableRecord() = default;

QxDbBlockTableRecordImpl* QxDbBlockTableRecord::blockImpl() const { return QxDbBlockTableRecordImpl::of(this); }

QxString QxDbBlockTableRecord::getName() const
{
  requireOpenForRead();
  return blockImpl()->fullName();
}

void QxDbBlockTableRecord::setName(const QxString& name)
{
  requireOpenForWrite();
  const QxString decoded = name.isEmpty() ? name : decodeEscapes(name);
  const bool leadingStar = !decoded.isEmpty() && decoded[0] == u'*';
  // A lone "*" is the anonymous base name: checked without its star.
  const QxString checked = leadingStar && decoded.length() == 1 ? QxString() : decoded;
  if (QxDbSymbolTableRecordImpl::validateName(checked, true) != -1)
    throw QxError(eInvalidSymbolTableName);
  blockImpl()->setBlockName(decoded);
}

QxSmartPtr<QxDbBlockBegin> QxDbBlockTableRecord::openBlockBegin(QxDb::OpenMode mode)
{
  return openMarker<QxDbBlockBegin>(this, blockImpl()->blockBeginId, mode);
}

QxSmartPtr<QxDbBlockEnd> QxDbBlockTableRecord::openBlockEnd(QxDb::OpenMode mode)
{
  return openMarker<QxDbBlockEnd>(this, blockImpl()->blockEndId, mode);
}

QxDbObjectId QxDbBlockTableRecord::addEntity(QxDbEntity* entity)
{
  requireOpenForWrite(false);
  if (!entity)
    throw QxError(eNullObjectPointer);
  QxDbBlockTableRecordImpl* b = blockImpl();
  if (!database() || objectId().isNull())
    throw QxError(eNotInDatabase);
  if (!b->isValidSubentityClass(entity->classDescriptor()))
    throw QxError(eIllegalEntityType);
  const bool hadAttributes = b->hasFlag(kQxBlockHasAttributes);
  if (QxDbUndoFiler* recorder = undoFilerIfRecording()) {
    recorder->writeClassDescriptor(desc());
    recorder->writeInt16(kQxBlockUndoAppend);
    recorder->writeBool(hadAttributes);
  }
  const QxDbObjectId id = b->appendEntity(entity);
  if (!hadAttributes && qxDbIsOfDwgClass(entity, u"AcDbAttributeDefinition"))
    b->setFlag(kQxBlockHasAttributes, true);
  return id;
}

QxArray<QxDbObjectId> QxDbBlockTableRecord::entityIds() const
{
  requireOpenForRead();
  return blockImpl()->entityArray();
}

bool QxDbBlockTableRecord::isAnonymous() const
{
  requireOpenForRead();
  return blockImpl()->hasFlag(kQxBlockAnonymous);
}

bool QxDbBlockTableRecord::hasAttributeDefinitions() const
{
  requireOpenForRead();
  return blockImpl()->hasFlag(kQxBlockHasAttributes);
}

bool QxDbBlockTableRecord::isFromXref() const
{
  requireOpenForRead();
  return blockImpl()->hasFlag(kQxBlockFromXref);
}

bool QxDbBlockTableRecord::isFromOverlayReference() const
{
  requireOpenForRead();
  return blockImpl()->hasFlag(kQxBlockXrefOverlaid);
}

bool QxDbBlockTableRecord::isLayout() const
{
  requireOpenForRead();
  return !blockImpl()->layoutId.isNull();
}

QxDbObjectId QxDbBlockTableRecord::layoutId() const
{
  requireOpenForRead();
  return blockImpl()->layoutId;
}

void QxDbBlockTableRecord::setLayoutId(QxDbObjectId id)
{
  requireOpenForWrite();
  blockImpl()->layoutId = id;
}

QxGePoint3d QxDbBlockTableRecord::origin() const
{
  requireOpenForRead();
  return blockImpl()->origin;
}

void QxDbBlockTableRecord::setOrigin(const QxGePoint3d& origin)
{
  requireOpenForWrite();
  blockImpl()->origin = origin;
}

QxString QxDbBlockTableRecord::comments() const
{
  requireOpenForRead();
  return blockImpl()->comments;
}

void QxDbBlockTableRecord::setComments(const QxString& text)
{
  requireOpenForWrite();
  blockImpl()->comments = text;
}

std::int16_t QxDbBlockTableRecord::blockInsertUnits() const
{
  requireOpenForRead();
  return blockImpl()->insertUnits;
}

void QxDbBlockTableRecord::setBlockInsertUnits(std::int16_t units)
{
  requireOpenForWrite();
  blockImpl()->insertUnits = units;
}

std::uint8_t QxDbBlockTableRecord::blockScaling() const
{
  requireOpenForRead();
  return blockImpl()->blockScaling;
}

void QxDbBlockTableRecord::setBlockScaling(std::uint8_t scaling)
{
  requireOpenForWrite();
  blockImpl()->blockScaling = scaling;
}

bool QxDbBlockTableRecord::isExplodable() const
{
  requireOpenForRead();
  return blockImpl()->explodable;
}

bool QxDbBlockTableRecord::isUnloaded() const
{
  requireOpenForRead();
  return blockImpl()->hasState(kQxBlockUnloaded);
}

void QxDbBlockTableRecord::setUnloaded(bool unloaded)
{
  requireOpenForWrite();
  blockImpl()->setState(kQxBlockUnloaded, unloaded);
}

QxString QxDbBlockTableRecord::xrefPathName() const
{
  requireOpenForRead();
  return blockImpl()->xrefPath;
}

void QxDbBlockTableRecord::setXrefPathName(const QxString& path)
{
  requireOpenForWrite();
  QxDbBlockTableRecordImpl* b = blockImpl();
  if (path != b->xrefPath)
    b->setState(kQxBlockXrefNotFound, false);
  b->registerXrefPath(path, true);
}

QxDbDatabase* QxDbBlockTableRecord::xrefDatabase() const
{
  requireOpenForRead();
  return blockImpl()->xrefDatabase;
}

void QxDbBlockTableRecord::setXrefDatabase(QxDbDatabase* database)
{
  requireOpenForRead();
  if (isWriteEnabled())
    throw QxError(eWasOpenForWrite);
  QxDbBlockTableRecordImpl* b = blockImpl();
  b->holdXrefDatabase(database);
  if (!database) {
    b->setFlag(kQxSymResolved, false);
    b->setState(kQxBlockLongTransaction, false);
    return;
  }
  QxDbDatabaseImpl* host = QxDbDatabaseImpl::of(this->database());
  QxDbDatabaseImpl* attached = QxDbDatabaseImpl::of(database);
  if (host && host->multiThreadedMode == 2)
    attached->multiThreadedMode = 2;
  b->origin = attached->header.m_INSBASE;
  b->insertUnits = static_cast<std::int16_t>(attached->header.m_INSUNITS);
  b->setFlag(kQxSymResolved, true);
  b->setState(kQxBlockLongTransaction, false);
}

int QxDbBlockTableRecord::xrefStatus() const
{
  requireOpenForRead();
  const QxDbBlockTableRecordImpl* b = blockImpl();
  if (!b->hasFlag(kQxBlockFromXref))
    return 0;
  if (b->hasState(kQxBlockUnloaded))
    return 2;
  if (b->hasFlag(kQxSymResolved))
    return 1;
  if (b->hasState(kQxBlockXrefNotFound))
    return 4;
  if (!b->hasFlag(kQxSymReferenced) && getBlockReferenceIds(true).isEmpty())
    return 3;
  return 5;
}

void QxDbBlockTableRecord::assignAnonymousNumber(QxDbBlockTable* table, int number)
{
  QxDbBlockTableRecordImpl* b = blockImpl();
  QxString base = b->baseName();
  if (base.isEmpty() || base[0] != u'*')
    return;
  if (b->hasState(kQxBlockNameWhole)) {
    QxString full;
    if (!qxDbSplitBlockName(base, full, qxDbFileVersion(database())))
      base = base.left(2);
    b->setBaseName(base);
  }
  b->QxDbSymbolTableRecordImpl::setNameRaw(base);
  QxDbObjectPtr owner;
  if (!table) {
    owner = ownerId().openObject(QxDb::kForRead);
    table = dynamic_cast<QxDbBlockTable*>(owner.get());
    if (!table)
      return;
  }
  const QxDbObjectId id = objectId();
  if (id == table->getModelSpaceId() || id == table->getPaperSpaceId())
    return;
  if (number == -1) {
    number = table->tableImpl()->findIdIndex(id);
    if (number == -1)
      return;
  }
  b->QxDbSymbolTableRecordImpl::setNameRaw(numbered(base, number));
}

QxGiDrawable* QxDbBlockTableRecord::asDrawable() { return this; }

void QxDbBlockTableRecord::copyFrom(const QxRxObject* source)
{
  QxDbSymbolTableRecord::copyFrom(source);
  const auto* from = static_cast<const QxDbBlockTableRecord*>(source);
  blockImpl()->copyEntitiesFrom(from->blockImpl());
}

QxString QxDbBlockTableRecord::dxfSubclassName() const { return QxString(u"AcDbBlockTableRecord"); }

bool QxDbBlockTableRecord::writesDxfFlags() const { return false; }

std::uint32_t QxDbBlockTableRecord::subSetAttributes(QxGiDrawableTraits* traits) const
{
  return QxDbSymbolTableRecord::subSetAttributes(traits) | 2u;
}

QxArray<QxDbObjectId> QxDbBlockTableRecord::iterationIds(bool skipErased) const
{
  requireOpenForRead();
  QxDbBlockTableRecordImpl* b = blockImpl();
  if (QxDbDatabase* xref = b->xrefDatabase) {
    const QxDbObjectId modelSpace = QxDbDatabaseImpl::of(xref)->idModelSpace;
    QxDbObjectPtr object = modelSpace.openObjectOrThrow(QxDb::kForRead);
    auto* space = dynamic_cast<QxDbBlockTableRecord*>(object.get());
    if (!space)
      throw QxError_NotThatKindOfClass(object->classDescriptor(), desc());
    if (space != this)
      return space->iterationIds(skipErased);
  }
  QxArray<QxDbObjectId> ids;
  for (QxDbObjectId id : b->entityArray()) {
    if (!skipErased || !id.isErased())
      ids.append(id);
  }
  return ids;
}

QxResult QxDbBlockTableRecord::geometricExtents(QxGeExtents3d& extents) const
{
  requireOpenForRead();
  QxDbBlockTableRecordImpl* b = blockImpl();
  if (b->hasState(kQxBlockComputingExtents))
    return eInvalidExtents;
  b->setState(kQxBlockComputingExtents, true);
  struct Guard {
    QxDbBlockTableRecordImpl* b;
    ~Guard() { b->setState(kQxBlockComputingExtents, false); }
  } guard{b};
  const double big = 1e20;
  extents = QxGeExtents3d(QxGePoint3d(big, big, big), QxGePoint3d(-big, -big, -big));
  bool found = false;
  for (QxDbObjectId id : iterationIds(true)) {
    QxDbObjectPtr object = id.openObject(QxDb::kForRead);
    if (!object)
      continue;
    QxGeExtents3d own;
    if (object->geometricExtents(own) != eOk)
      continue;
    found = true;
    extents.addExt(own);
  }
  if (!found)
    return eInvalidExtents;
  const QxGePoint3d& base = b->origin;
  if (!base.isEqualTo(QxGePoint3d(0, 0, 0))) {
    const QxGeVector3d shift = base - QxGePoint3d(0, 0, 0);
    extents = QxGeExtents3d(extents.minPoint() - shift, extents.maxPoint() - shift);
  }
  return eOk;
}

bool qxDbTakeNewSpaceName(QxDbBlockTableRecord* record)
{
  const QxString name = record->getName();
  const char16_t* newName = name.compareNoCase(QxString(kOldModelSpace)) == 0   ? kModelSpace
                            : name.compareNoCase(QxString(kOldPaperSpace)) == 0 ? kPaperSpace
                                                                                : nullptr;
  if (!newName)
    return false;
  record->setName(QxString(newName));
  return true;
}
