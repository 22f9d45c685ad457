#include "dwg/core/QxDbEntity.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbLineWeightIndex.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/entities/QxDbObjectContextDataManager.h"
#include "dwg/entities/QxDbColor.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxCmEntityColor.h"

namespace {

QxRxClass* g_entityClass = nullptr;

// The entity class is abstract: its creator yields no object.
QxRxObjectPtr noObject() { return QxRxObjectPtr(); }

constexpr int kEntityClassVersion = 19;

constexpr std::uint8_t kUnknownLineWeightCode = 255;

// A default of `database` is kept in the entity only when it belongs to
// the entity's own database.
QxDbObjectId resolveDefault(QxDbObjectId& field, QxDbDatabase* database, QxDbObjectId fallback)
{
  if (!field.isNull() || !database)
    return field;
  if (!fallback.isNull() && fallback.database() == database)
    field = fallback;
  return fallback;
}

} // namespace

int qxDbLineWeightFromCode(std::uint8_t code) { return qxLineWeightFromIndex(code); }

std::uint8_t qxDbLineWeightCode(int lineWeight)
{
  const std::int32_t index = qxLineWeightToIndex(lineWeight);
  return index < 0 ? kUnknownLineWeightCode : static_cast<std::uint8_t>(index);
}

// ---- class ------------------------------------------------------------------

QxRxClass* QxDbEntity::desc() { return g_entityClass; }

QxRxClass* QxDbEntity::classDescriptor() const { return g_entityClass; }

QxRxObject* QxDbEntity::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_entityClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbEntity::rxInit()
{
  if (g_entityClass)
    throw QxError(eExtendedError);
  g_entityClass = qxNewRxClass(QxString(u"AcDbEntity"), QxDbObject::desc(), noObject, kEntityClassVersion, 0);
  qxDbEntityKindsInit();
}

void QxDbEntity::rxUninit()
{
  qxDbEntityKindsUninit();
  qxRemoveClassBody(g_entityClass);
}

// ---- record -----------------------------------------------------------------

QxDbEntityImpl::QxDbEntityImpl() { setFlag(kQxEntGraphicsChanged, true); }

QxDbEntityImpl::~QxDbEntityImpl()
{
  releaseLinks();
  delete contextDataManager;
}

QxDbEntityImpl* QxDbEntityImpl::of(const QxDbEntity* entity) { return static_cast<QxDbEntityImpl*>(entity->impl()); }

void QxDbEntityImpl::setModified(bool modified)
{
  QxDbObjectImpl::setModified(modified);
  setFlag(kQxEntGraphicsChanged, modified);
  if (modified)
    entityFlags &= std::uint8_t(~(kQxEntMapperLoaded | kQxEntLsModifiersEvaluated | kQxEntLsModifiersApply));
}

bool QxDbEntityImpl::mayBeDropped() const { return entityLinks_ == nullptr; }

QxDbObjectId QxDbEntityImpl::resolvedLayerId()
{
  QxDbDatabase* db = database();
  return resolveDefault(layerIdField, db, db ? db->getLayerZeroId() : QxDbObjectId());
}

QxDbObjectId QxDbEntityImpl::linetypeId()
{
  QxDbDatabase* db = database();
  return resolveDefault(linetypeIdField, db, db ? db->getLinetypeByLayerId() : QxDbObjectId());
}

QxDbObjectId QxDbEntityImpl::materialId()
{
  QxDbDatabase* db = database();
  if (!db || !materialIdField.isNull())
    return materialIdField;
  switch (materialKind()) {
  case 0:
    return resolveDefault(materialIdField, db, db->getMaterialByLayerId());
  case 1:
    return resolveDefault(materialIdField, db, db->getMaterialByBlockId());
  case 2:
    return resolveDefault(materialIdField, db, db->getMaterialGlobalId());
  default:
    return materialIdField;
  }
}

QxDbObjectId QxDbEntityImpl::plotStyleNameIdOrDefault()
{
  QxDbDatabase* db = database();
  return resolveDefault(plotStyleNameIdField, db, qxDbPlotStyleDefaultEntry(db));
}

double QxDbEntityImpl::thickness() const { return 0.0; }

void QxDbEntityImpl::setThickness(double) {}

void QxDbEntityImpl::setLinks(QxDbEntityLinks* links)
{
  if (links)
    ++links->uses;
  releaseLinks();
  entityLinks_ = links;
}

void QxDbEntityImpl::releaseLinks()
{
  if (entityLinks_ && --entityLinks_->uses == 0)
    delete entityLinks_;
  entityLinks_ = nullptr;
}

void QxDbEntityImpl::moveLinksTo(QxDbEntityImpl* other)
{
  other->releaseLinks();
  other->entityLinks_ = entityLinks_;
  entityLinks_ = nullptr;
}

QxDbEntityLinks* QxDbEntityImpl::takeLinks()
{
  QxDbEntityLinks* links = entityLinks_;
  entityLinks_ = nullptr;
  return links;
}

void QxDbEntityImpl::swapLinks(QxDbEntityImpl* other) { std::swap(entityLinks_, other->entityLinks_); }

QxDbObjectId qxNextEntityId(const QxDbEntity* entity)
{
  const QxDbEntityLinks* links = entity ? QxDbEntityImpl::of(entity)->links() : nullptr;
  return links ? links->next : QxDbObjectId();
}

QxDbObjectId qxPreviousEntityId(const QxDbEntity* entity)
{
  const QxDbEntityLinks* links = entity ? QxDbEntityImpl::of(entity)->links() : nullptr;
  return links ? links->previous : QxDbObjectId();
}

// ---- construction -------------------------------------------------------------

QxDbEntity::QxDbEntity() : QxDbObject(new QxDbEntityImpl) {}

QxDbEntity::QxDbEntity(QxDbEntityImpl* impl) : QxDbObject(impl) {}

QxDbEntity::~QxDbEntity() = default;

QxDbEntityImpl* QxDbEntity::entityImpl() const { return static_cast<QxDbEntityImpl*>(impl()); }

// ---- getters ------------------------------------------------------------------

namespace {

// The colour object the entity is bound to, when it has one that opens;
// the wrong-class error for an object that is not a colour.
QxDbColorPtr boundColorObject(const QxDbEntityImpl* record)
{
  if (record->colorId.isNull())
    return QxDbColorPtr();
  return qxDbCastOrThrow<QxDbColor>(record->colorId.openObject(QxDb::kForRead));
}

} // namespace

// A bound colour object is the colour: editing the object recolours every
// entity bound to it.
QxCmColor QxDbEntity::color() const
{
  const auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
  if (QxDbColorPtr bound = boundColorObject(record))
    return bound->color();
  QxCmColor result;
  result.setColor(record->color);
  return result;
}

std::int16_t QxDbEntity::colorIndex() const
{
  return QxCmEntityColor::colorIndex(static_cast<QxDbEntityImpl*>(requireOpenForRead())->color);
}

QxCmEntityColor QxDbEntity::entityColor() const
{
  const auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
  if (QxDbColorPtr bound = boundColorObject(record))
    return bound->entityColor();
  QxCmEntityColor result;
  result.setColor(record->color);
  return result;
}

QxString QxDbEntity::layer() const { return qxDbRecordName(layerId()); }

QxDbObjectId QxDbEntity::layerId() const
{
  return static_cast<QxDbEntityImpl*>(requireOpenForRead())->resolvedLayerId();
}

QxString QxDbEntity::linetype() const { return qxDbRecordName(linetypeId()); }

QxDbObjectId QxDbEntity::linetypeId() const { return static_cast<QxDbEntityImpl*>(requireOpenForRead())->linetypeId(); }

double QxDbEntity::linetypeScale() const { return static_cast<QxDbEntityImpl*>(requireOpenForRead())->linetypeScale; }

int QxDbEntity::lineWeight() const
{
  return qxDbLineWeightFromCode(static_cast<QxDbEntityImpl*>(requireOpenForRead())->lineWeightCode);
}

QxDbObjectId QxDbEntity::materialId() const { return static_cast<QxDbEntityImpl*>(requireOpenForRead())->materialId(); }

bool QxDbEntity::castShadows() const
{
  return !(static_cast<QxDbEntityImpl*>(requireOpenForRead())->entityFlags & kQxEntNoCastShadows);
}

bool QxDbEntity::receiveShadows() const
{
  return !(static_cast<QxDbEntityImpl*>(requireOpenForRead())->entityFlags & kQxEntNoReceiveShadows);
}

std::uint32_t QxDbEntity::transparency() const
{
  return static_cast<QxDbEntityImpl*>(requireOpenForRead())->transparency;
}

int QxDbEntity::plotStyleNameType() const
{
  return static_cast<QxDbEntityImpl*>(requireOpenForRead())->plotStyleNameType;
}

QxDbObjectId QxDbEntity::plotStyleNameId() const
{
  return static_cast<QxDbEntityImpl*>(requireOpenForRead())->plotStyleNameIdOrDefault();
}

QxDbObjectId QxDbEntity::visualStyleId(int kind) const
{
  const auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
  switch (kind) {
  case 0:
    return record->visualStyleId;
  case 1:
    return record->faceStyleId;
  case 2:
    return record->edgeStyleId;
  default:
    return QxDbObjectId();
  }
}

QxDbObjectId QxDbEntity::blockId() const
{
  QxDbObjectId owner = ownerId();
  // A damaged chain that comes back on itself ends after as many steps as
  // a database could hold.
  for (int step = 0; !owner.isNull() && step < (1 << 20); ++step) {
    const QxDbStub* stub = owner.stub();
    const QxDbObjectPtr object = owner.openObject(QxDb::kForRead, true);
    if (!object)
      return owner;
    if (qxDbIsBlockRecord(object.get()))
      return owner;
    owner = QxDbObjectId(stub->owner);
  }
  return QxDbObjectId();
}

// ---- undo ---------------------------------------------------------------------

void QxDbEntity::applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass)
{
  if (recordClass != g_entityClass) {
    QxDbObject::applyPartialUndo(filer, recordClass);
    return;
  }
  switch (filer->readInt16()) {
  case kQxEntUndoVisibility: {
    const bool invisible = filer->readBool();
    const bool doSubents = filer->readBool();
    setVisibility(invisible ? QxDb::kInvisible : QxDb::kVisible, doSubents);
    return;
  }
  case kQxEntUndoSecondInvisible: {
    const bool value = filer->readBool();
    auto* record = static_cast<QxDbEntityImpl*>(requireOpenForRead());
    if (isDatabaseResident()) {
      requireOpenForWrite(false, true);
      if (QxDbUndoFiler* recorder = startEntityUndoRecord(kQxEntUndoSecondInvisible))
        recorder->writeBool((record->explicitFlags & kQxEntSecondInvisible) != 0);
    }
    qxDbSetFlagBit(record->explicitFlags, kQxEntSecondInvisible, value);
    return;
  }
  default:
    return;
  }
}

QxDbUndoFiler* QxDbEntity::startEntityUndoRecord(std::int16_t opcode) const
{
  QxDbUndoFiler* recorder = undoFilerIfRecording();
  if (recorder) {
    recorder->writeClassDescriptor(g_entityClass);
    recorder->writeInt16(opcode);
  }
  return recorder;
}

QxGiDrawable* QxDbEntity::asDrawable() { return this; }
