#include "dwg/entities/QxDbScale.h"

#include "dwg/core/QxDbClassRegistration.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "dwg/core/QxDbRoundTripSetting.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/entities/QxDbAnnotationScaleCollection.h"
#include "dwg/entities/QxDbScaleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxClassSlot.h"

namespace {

constexpr const char16_t* kSubclass = u"AcDbScale";
constexpr double kZeroUnits = 1e-10;
// The partial-undo opcode of a rename (the old name follows).
constexpr std::int16_t kUndoRename = 0;
// R12 and older drop scales; up to R14 they survive only as round-trip data.
constexpr int kLastDroppingVersion = 16;
constexpr int kLastRoundTripVersion = 21;

QxRxClass* g_scaleClass = nullptr;

QxRxObjectPtr newScale() { return QxRxObjectPtr(new QxDbScale, kQxAttach); }

// A fresh context of `Context` mirroring the scale `record` of `scaleId`.
template <class Context>
QxSmartPtr<Context> contextFor(const QxDbAnnotationScaleImpl& record, QxDbObjectId scaleId)
{
  QxSmartPtr<Context> context = Context::createObject();
  QxDbAnnotationScaleImpl& data = context->data();
  data = record;
  data.scaleId = scaleId;
  return context;
}

// Moves the member filed under `from` to `to` (its own name follows, so
// that it is found again by the name it answers).
void refile(QxDbAnnotationScaleCollectionBase* collection, const QxString& from, const QxString& to)
{
  if (!collection)
    return;
  QxDbObjectContextPtr member = collection->getContext(from);
  collection->unfileMember(from);
  if (!member)
    return;
  if (auto* scale = dynamic_cast<QxDbAnnotationScale*>(member.get()))
    scale->data().name = to;
  collection->fileMember(to, member.get());
}

// Takes the scale's members out of `collection`; a current context that
// mirrors the scale gives way to the database's current annotation scale.
void dropMembers(QxDbAnnotationScaleCollectionBase* collection, QxDbDatabase* database, const QxString& name,
                 QxDbObjectId scaleId)
{
  if (!collection)
    return;
  collection->unfileMember(name);
  QxDbObjectContext* current = collection->heldCurrent();
  if (current && current->uniqueIdentifier() == scaleId) {
    QxDbAnnotationScalePtr replacement = database->cannoscale();
    collection->setHeldCurrent(replacement.get());
  }
}

} // namespace

QxRxClass* QxDbScale::desc() { return g_scaleClass; }
QxRxClass* QxDbScale::classDescriptor() const { return g_scaleClass; }

QxRxObject* QxDbScale::queryProtocol(const QxRxClass* asked) const
{
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_scaleClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbScale::rxInit()
{
  qxDbRegisterDbxClass(g_scaleClass, QxString(u"AcDbScale"), QxDbObject::desc(), newScale, 27, 1, 1153, u"SCALE", 384);
}

void QxDbScale::rxUninit() { qxRemoveRegisteredClass(g_scaleClass); }

QxDbScalePtr QxDbScale::createObject() { return qxCreateRegistered<QxDbScale>(g_scaleClass); }

QxDbScale::QxDbScale() : QxDbObject(new QxDbScaleImpl) {}

QxDbScale::~QxDbScale() = default;

QxDbScaleImpl* QxDbScale::scaleImpl() const { return static_cast<QxDbScaleImpl*>(impl()); }

QxString QxDbScale::scaleName() const
{
  requireOpenForRead();
  return scaleImpl()->name;
}

void QxDbScale::setScaleName(const QxString& name)
{
  QxDbScaleImpl* s = scaleImpl();
  if (s->name == name)
    return;
  QxDbDatabase* db = database();
  if (!db) {
    s->name = name;
    return;
  }
  // A partial record: undoing it renames through here again, which keeps
  // the collections in step.
  requireOpenForWrite(false);
  if (QxDbUndoFiler* recorder = undoFilerIfRecording()) {
    recorder->writeClassDescriptor(desc());
    recorder->writeInt16(kUndoRename);
    recorder->writeString(s->name);
  }
  refile(qxDbAnnotationScales(db), s->name, name);
  refile(qxDbAnnotationScaleViews(db), s->name, name);
  s->name = name;
}

double QxDbScale::paperUnits() const
{
  requireOpenForRead();
  return scaleImpl()->paperUnits;
}

double QxDbScale::drawingUnits() const
{
  requireOpenForRead();
  return scaleImpl()->drawingUnits;
}

void QxDbScale::setPaperUnits(double value)
{
  requireOpenForWrite();
  scaleImpl()->paperUnits = value;
}

void QxDbScale::setDrawingUnits(double value)
{
  requireOpenForWrite();
  scaleImpl()->drawingUnits = value;
}

bool QxDbScale::isUnitScale() const
{
  requireOpenForRead();
  return scaleImpl()->unitScale;
}

void QxDbScale::setIsUnitScale(bool value)
{
  requireOpenForWrite();
  scaleImpl()->unitScale = value;
}

bool QxDbScale::isTemporary() const
{
  requireOpenForRead();
  return scaleImpl()->temporary;
}

double QxDbScale::scaleRatio() const
{
  requireOpenForRead();
  const QxDbScaleImpl* s = scaleImpl();
  if (s->drawingUnits > kZeroUnits || s->drawingUnits < -kZeroUnits)
    return s->paperUnits / s->drawingUnits;
  return 0.0;
}

// ---- filing

QxResult QxDbScale::dwgInFields(QxDbDwgFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  QxDbScaleImpl* s = scaleImpl();
  s->temporary = filer->readInt16() == 1;
  s->name = filer->readString();
  s->paperUnits = filer->readDouble();
  s->drawingUnits = filer->readDouble();
  s->unitScale = filer->readBool();
  return eOk;
}

void QxDbScale::dwgOutFields(QxDbDwgFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dwgOutFields(filer);
  const QxDbScaleImpl* s = scaleImpl();
  filer->writeInt16(0);
  filer->writeString(s->name);
  filer->writeDouble(s->paperUnits);
  filer->writeDouble(s->drawingUnits);
  filer->writeBool(s->unitScale);
}

QxResult QxDbScale::dxfInFields(QxDbDxfFiler* filer)
{
  requireOpenForWrite();
  const QxResult base = QxDbObject::dxfInFields(filer);
  if (base != eOk)
    return base;
  if (!filer->atSubclassData(QxString(kSubclass)))
    return eOk;
  QxDbScaleImpl* s = scaleImpl();
  while (!filer->atEndOfObject()) {
    switch (filer->nextItem()) {
    case 70:
      filer->readInt16();
      break;
    case 300:
      s->name = filer->readString();
      break;
    case 140:
      s->paperUnits = filer->readDouble();
      break;
    case 141:
      s->drawingUnits = filer->readDouble();
      break;
    case 290:
      s->unitScale = filer->readBool();
      break;
    default:
      break;
    }
  }
  return eOk;
}

void QxDbScale::dxfOutFields(QxDbDxfFiler* filer) const
{
  requireOpenForRead();
  QxDbObject::dxfOutFields(filer);
  const QxDbScaleImpl* s = scaleImpl();
  filer->writeSubclassMarker(QxString(kSubclass));
  filer->writeInt16(70, 0);
  filer->writeString(300, s->name);
  filer->writeDouble(140, s->paperUnits);
  filer->writeDouble(141, s->drawingUnits);
  filer->writeBool(290, s->unitScale);
}

// ---- undo, erase and clone hooks

void QxDbScale::applyPartialUndo(QxDbDwgFiler* filer, QxRxClass* recordClass)
{
  if (recordClass != desc()) {
    QxDbObject::applyPartialUndo(filer, recordClass);
    return;
  }
  if (filer->readInt16() == kUndoRename)
    setScaleName(filer->readString());
}

QxResult QxDbScale::doErase(bool erasing)
{
  QxDbDatabase* db = database();
  if (!db)
    return eOk;
  const QxDbScaleImpl* s = scaleImpl();
  const QxDbObjectId id = objectId();
  if (erasing) {
    dropMembers(qxDbAnnotationScales(db), db, s->name, id);
    dropMembers(qxDbAnnotationScaleViews(db), db, s->name, id);
    return eOk;
  }
  if (QxDbAnnotationScaleCollectionBase* scales = qxDbAnnotationScales(db))
    scales->fileMember(s->name, contextFor<QxDbAnnotationScale>(*s, id).get());
  if (QxDbAnnotationScaleCollectionBase* views = qxDbAnnotationScaleViews(db))
    views->fileMember(s->name, contextFor<QxDbAnnotationScaleView>(*s, id).get());
  return eOk;
}

void QxDbScale::appendToOwner(QxDbIdPair& pair, QxDbObject* owner, QxDbIdMapping& idMap)
{
  auto* dictionary = dynamic_cast<QxDbDictionary*>(owner);
  if (!dictionary)
    throw QxError(eInvalidOwnerObject);
  removePersistentReactor(ownerId());
  const bool bind = idMap.cloneContext() == QxDb::kCloneXrefAttach && !idMap.xrefBlockId().isNull();
  QxDbDatabase* destination = idMap.destinationDatabase();
  QxDbAnnotationScaleCollectionBase* scales = qxDbAnnotationScales(destination);
  QxDbAnnotationScaleCollectionBase* views = qxDbAnnotationScaleViews(destination);
  QxDbScaleImpl* s = scaleImpl();
  QxString name;
  const QxDbObjectId found = qxDbUniqueScaleName(qxDbStripScaleNameSuffix(s->name), bind, scales, this, name);
  if (!found.isNull()) {
    // The clone maps onto the equal scale already there.
    pair.value = found;
    if (!destination)
      throw QxError(eNoDatabase);
    setOwnerId(destination->objectId());
    idMap.assign(pair);
    return;
  }
  if (name != s->name)
    s->name = name;
  QxString key(u"*A");
  if (!bind) {
    QxString sourceKey;
    if (QxDbObjectPtr source = pair.key.openObject(QxDb::kForRead, true)) {
      if (QxDbObjectPtr sourceOwner = source->ownerId().openObject(QxDb::kForRead, true)) {
        if (auto* sourceList = dynamic_cast<QxDbDictionary*>(sourceOwner.get()))
          sourceKey = sourceList->nameAt(pair.key);
      }
    }
    if (!sourceKey.isEmpty() && !dictionary->has(sourceKey))
      key = sourceKey;
  }
  dictionary->setAt(key, this);
  if (scales)
    qxDbAddScaleContext(this, scales);
  if (views)
    qxDbAddScaleViewContext(this, views);
  idMap.assign(pair);
}

// ---- saving to older versions

void QxDbScaleImpl::composeRoundTripData(QxDbObject* object, int format, int version)
{
  if (version > kLastRoundTripVersion)
    return;
  if (version <= kLastDroppingVersion || !qxDbKeepsRoundTripData(object->database())) {
    object->erase(true);
    return;
  }
  // Kept as it is: the round-trip replacement object for R13 and R14
  // files is made by the file writer's own module.
  (void)format;
}
