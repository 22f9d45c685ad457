// The database's object context manager and its current annotation scale.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionaryVar.h"
#include "dwg/entities/QxDbAnnotationScaleCollection.h"
#include "dwg/entities/QxDbScale.h"

QxSmartPtr<QxDbObjectContextManager> QxDbDatabase::objectContextManager() const
{
  QxDbDatabaseImpl* db = dbImpl_;
  if (!db->contextManager) {
    auto* self = const_cast<QxDbDatabase*>(this);
    QxDbObjectContextManagerPtr manager =
        QxRxObjectImpl<QxDbObjectContextManager, QxDbObjectContextManager>::createObject();
    QxSmartPtr<QxDbAnnotationScaleCollection> scales = qxDbCreateAnnotationScaleCollection(self);
    QxSmartPtr<QxDbAnnotationScaleViewCollection> views = qxDbCreateAnnotationScaleViewCollection(self);
    manager->registerContextCollection(QxString(kQxAnnotationScalesCollection), scales.get());
    manager->registerContextCollection(QxString(kQxAnnotationScaleViewsCollection), views.get());
    db->contextManager = QxRxObjectPtr(manager.get());
  }
  return QxDbObjectContextManagerPtr(static_cast<QxDbObjectContextManager*>(db->contextManager.get()));
}

QxSmartPtr<QxDbAnnotationScale> QxDbDatabase::cannoscale() const
{
  QxDbDatabaseImpl* db = dbImpl_;
  if (db->header.m_CANNOSCALE)
    return QxDbAnnotationScalePtr(dynamic_cast<QxDbAnnotationScale*>(db->header.m_CANNOSCALE.get()));
  auto* self = const_cast<QxDbDatabase*>(this);
  QxDbAnnotationScaleCollectionBase* scales = qxDbAnnotationScales(self);
  if (!scales)
    return QxDbAnnotationScalePtr();
  if (scales->members().empty() && !db->idNamedObjectsDictionary.isNull())
    qxDbLoadScaleList(getScaleListDictionaryId(true));
  // Loading an empty list made the defaults, "1:1" current among them.
  if (db->header.m_CANNOSCALE)
    return QxDbAnnotationScalePtr(dynamic_cast<QxDbAnnotationScale*>(db->header.m_CANNOSCALE.get()));
  QxDbObjectContextPtr chosen(scales->heldCurrent());
  if (!chosen) {
    if (QxDbDictionaryVarPtr variable = qxGetDictionaryVar(self, QxString(u"CANNOSCALE"), QxDb::kForRead))
      chosen = scales->getContext(variable->value());
  }
  if (!chosen)
    chosen = scales->getContext(QxString(u"1:1"));
  if (!chosen && !scales->members().empty())
    chosen = scales->members().begin()->second;
  db->setCurrentAnnotationScale(chosen.get());
  return QxDbAnnotationScalePtr(dynamic_cast<QxDbAnnotationScale*>(chosen.get()));
}

void QxDbDatabaseImpl::setCurrentAnnotationScale(QxRxObject* scale)
{
  header.m_CANNOSCALE = QxRxObjectPtr(scale);
  auto* context = dynamic_cast<QxDbObjectContext*>(scale);
  if (!context || !database())
    return;
  if (QxDbAnnotationScaleCollectionBase* scales = qxDbAnnotationScales(database()))
    scales->setCurrentContext(context);
}
