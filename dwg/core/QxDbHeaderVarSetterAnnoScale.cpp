// CANNOSCALE: the current annotation scale. In model space it is the
// database's own scale; in a layout, the current floating viewport's.
#include "dwg/core/QxDbAnnotationScaleReactor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseNotify.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbHeaderVarSetter.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/core/QxDbUndo.h"
#include "dwg/core/QxDbUndoFiler.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbAnnotationScaleCollection.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbScale.h"
#include "dwg/entities/QxDbViewport.h"
#include "runtime/core/QxError.h"

namespace {

const char16_t* const kName = u"CANNOSCALE";

template <class T>
T* as(QxDbObject* object, QxRxClass* required)
{
  auto* typed = dynamic_cast<T*>(object);
  if (!typed)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), required);
  return typed;
}

} // namespace

void qxDbAssignViewportAnnotationScale(QxDbViewport* viewport, const QxDbAnnotationScale* scale)
{
  viewport->requireOpenForWrite();
  QxSmartPtr<QxResBuf> reference = QxResBuf::newRb(340);
  reference->setObjectId(scale ? scale->uniqueIdentifier() : QxDbObjectId());
  viewport->xrecordByName(QxString(u"ASDK_XREC_ANNOTATION_SCALE_INFO"))
      ->setFromRbChain(reference.get(), viewport->database());
}

QxSmartPtr<QxDbAnnotationScale> qxDbViewportAnnotationScale(const QxDbViewport* viewport)
{
  QxDbDatabase* database = viewport->database();
  const QxDbObjectId dictionaryId = viewport->extensionDictionary();
  if (!database || dictionaryId.isNull())
    return QxDbAnnotationScalePtr();
  QxDbObjectPtr dictionaryObject = dictionaryId.openObject(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionary*>(dictionaryObject.get());
  if (!dictionary)
    return QxDbAnnotationScalePtr();
  QxDbObjectPtr recordObject =
      dictionary->getIdAt(QxString(u"ASDK_XREC_ANNOTATION_SCALE_INFO")).openObject(QxDb::kForRead);
  auto* record = dynamic_cast<QxDbXrecord*>(recordObject.get());
  if (!record)
    return QxDbAnnotationScalePtr();
  QxDbObjectId scaleId;
  const QxResBufPtr chain = record->rbChain(database);
  for (const QxResBuf* item = chain.get(); item; item = item->next()) {
    if (item->restype() == 340) {
      scaleId = item->getObjectId(database);
      break;
    }
  }
  QxDbAnnotationScaleCollectionBase* scales = scaleId.isNull() ? nullptr : qxDbAnnotationScales(database);
  if (!scales)
    return QxDbAnnotationScalePtr();
  if (scales->members().empty())
    qxDbLoadScaleList(database->getScaleListDictionaryId(true));
  for (const auto& member : scales->members()) {
    if (member.second && member.second->uniqueIdentifier() == scaleId)
      return QxDbAnnotationScalePtr(dynamic_cast<QxDbAnnotationScale*>(member.second.get()));
  }
  return QxDbAnnotationScalePtr();
}

QxRxObjectPtr QxDbDatabase::getCANNOSCALE() const
{
  auto* self = const_cast<QxDbDatabase*>(this);
  // The database's own scale as it is held (cannoscale() picks one when
  // none is; a getter leaves that to its callers).
  const QxRxObjectPtr own = dbImpl_->header.m_CANNOSCALE;
  if (getTILEMODE())
    return own;
  QxDbObjectPtr layoutObject = qxDbCurrentLayoutId(self).openObjectOrThrow(QxDb::kForRead);
  auto* layout = as<QxDbLayout>(layoutObject.get(), QxDbLayout::desc());
  QxDbObjectPtr viewportObject = layout->currentViewportId().openObject(QxDb::kForRead);
  if (!viewportObject)
    return own;
  QxDbAnnotationScalePtr scale =
      qxDbViewportAnnotationScale(as<QxDbViewport>(viewportObject.get(), QxDbViewport::desc()));
  return scale ? QxRxObjectPtr(scale.get()) : own;
}

void QxDbDatabase::setCANNOSCALE(const QxSmartPtr<QxDbAnnotationScale>& scale)
{
  // The caller's reference keeps the scale alive for the whole call.
  const QxSmartPtr<QxDbAnnotationScale> held = scale;
  if (getTILEMODE() || dbImpl_->writingDwgFile) {
    assignCANNOSCALE(held.get());
    return;
  }
  QxDbObjectPtr layoutObject = qxDbCurrentLayoutId(this).openObjectOrThrow(QxDb::kForRead);
  auto* layout = as<QxDbLayout>(layoutObject.get(), QxDbLayout::desc());
  const QxDbObjectId viewportId = layout->currentViewportId();
  if (viewportId == layout->paperSpaceViewportId())
    throw QxError_InvalidSysvarValue(qxMakeInvalidSysvarError(QxString(kName)));
  QxDbObjectPtr viewportObject = viewportId.openObject(QxDb::kForWrite);
  if (!viewportObject) {
    assignCANNOSCALE(held.get());
    return;
  }
  qxDbAssignViewportAnnotationScale(as<QxDbViewport>(viewportObject.get(), QxDbViewport::desc()), held.get());
}

void QxDbDatabase::assignCANNOSCALE(QxDbAnnotationScale* scale)
{
  const QxDbAnnotationScalePtr held(scale);
  QxDbDatabaseImpl* impl = dbImpl_;
  qxDbLoadScaleList(getScaleListDictionaryId(true));
  auto* current = dynamic_cast<QxDbAnnotationScale*>(impl->header.m_CANNOSCALE.get());
  const QxString oldName = current ? current->name() : QxString();
  if (scale && current && scale->name() == oldName) {
    impl->setCurrentAnnotationScale(scale);
    return;
  }
  const bool hadNone = current == nullptr;
  const QxString name(kName);
  impl->notifyHeaderVarChanging(this, name);
  impl->notifyCANNOSCALEChanging(this);
  qxDbAnnounceHeaderVarToEditors(this, name, false);
  requireOpenForWrite(false, true);
  if (QxDbUndoFiler* recorder = qxDbStartDatabaseUndoRecord(this, kQxDbUndoCannoScale))
    recorder->writeString(oldName);
  impl->setCurrentAnnotationScale(scale);
  if (QxDbAnnotationScaleReactorMgr* reactors = qxDbAnnotationScaleReactorMgr())
    reactors->notifyAnnotationScaleChanged(this, nullptr, scale, hadNone);
  impl->notifyHeaderVarChanged(this, name);
  impl->notifyCANNOSCALEChanged(this);
  qxDbAnnounceHeaderVarToEditors(this, name, true);
}

void qxDbReplayCannoscaleUndo(QxDbDatabase* database, QxDbDwgFiler* filer)
{
  const QxString name = filer->readString();
  QxDbAnnotationScalePtr scale;
  if (QxDbAnnotationScaleCollectionBase* scales = qxDbAnnotationScales(database)) {
    QxDbObjectContextPtr found = scales->getContext(name);
    scale = QxDbAnnotationScalePtr(dynamic_cast<QxDbAnnotationScale*>(found.get()));
  }
  database->setCANNOSCALE(scale);
}
