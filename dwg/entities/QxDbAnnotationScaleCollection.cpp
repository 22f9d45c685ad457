#include "dwg/entities/QxDbAnnotationScaleCollection.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/entities/QxDbScale.h"
#include "dwg/entities/QxDbScaleImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxClassSlot.h"

#include <iterator>

namespace {

QxRxObjectPtr newScaleCollection()
{
  return QxRxObjectImpl<QxDbAnnotationScaleCollection, QxRxObject>::createObject();
}
QxRxObjectPtr newViewCollection()
{
  return QxRxObjectImpl<QxDbAnnotationScaleViewCollection, QxRxObject>::createObject();
}
QxRxObjectPtr newScaleIterator()
{
  return QxRxObjectImpl<QxDbAnnotationScaleCollectionIterator, QxRxObject>::createObject();
}
QxRxObjectPtr newViewIterator()
{
  return QxRxObjectImpl<QxDbAnnotationScaleViewCollectionIterator, QxRxObject>::createObject();
}

template <class Iterator>
QxDbObjectContextCollectionIteratorPtr iteratorOver(const QxDbContextMap& members)
{
  QxSmartPtr<Iterator> iterator = qxCreateRegistered<Iterator>(Iterator::desc());
  iterator->bind(&members);
  return QxDbObjectContextCollectionIteratorPtr(iterator.get());
}

QxDbAnnotationScaleCollectionBase* collectionOf(QxDbDatabase* database, const char16_t* name)
{
  if (!database)
    return nullptr;
  QxSmartPtr<QxDbObjectContextManager> manager = database->objectContextManager();
  return dynamic_cast<QxDbAnnotationScaleCollectionBase*>(manager->contextCollection(QxString(name)));
}

} // namespace

QX_DEFINE_RX_MEMBERS_CTOR(QxDbAnnotationScaleCollection, QxDbObjectContextCollection, newScaleCollection)
QX_DEFINE_RX_MEMBERS_CTOR(QxDbAnnotationScaleViewCollection, QxDbObjectContextCollection, newViewCollection)
QX_DEFINE_RX_MEMBERS_CTOR(QxDbAnnotationScaleCollectionIterator, QxDbObjectContextCollectionIterator,
                          newScaleIterator)
QX_DEFINE_RX_MEMBERS_CTOR(QxDbAnnotationScaleViewCollectionIterator, QxDbObjectContextCollectionIterator,
                          newViewIterator)

// ---- the shared collection body

QxDbObjectContextPtr QxDbAnnotationScaleCollectionBase::currentContext(const QxDbObject*) const
{
  if (current_)
    return current_;
  if (!database_)
    throw QxError(eNoDatabase);
  current_ = currentFromDatabase();
  return current_;
}

QxResult QxDbAnnotationScaleCollectionBase::setCurrentContext(const QxDbObjectContext* context)
{
  if (!context)
    return eInvalidInput;
  const QxString name = context->name();
  if (name.isEmpty())
    return eInvalidInput;
  const auto found = members_.find(name);
  if (found == members_.end())
    return eKeyNotFound;
  current_ = found->second;
  return eOk;
}

QxResult QxDbAnnotationScaleCollectionBase::addContext(QxDbObjectContext* context)
{
  if (!context || !context->classDescriptor()->isDerivedFrom(memberClass()))
    return eInvalidInput;
  const QxString name = context->name();
  if (name.isEmpty())
    return eInvalidInput;
  if (members_.count(name))
    return eOk;
  if (!database_)
    throw QxError(eNoDatabase);
  const auto list = qxDbOpenOrThrow<QxDbDictionary>(database_->getScaleListDictionaryId(true), QxDb::kForWrite);
  QxDbScalePtr scale = QxDbScale::createObject();
  auto* annotationScale = dynamic_cast<QxDbAnnotationScale*>(context);
  if (!annotationScale)
    throw QxError_NotThatKindOfClass(context->classDescriptor(), QxDbAnnotationScale::desc());
  QxDbScaleImpl* record = scale->scaleImpl();
  record->drawingUnits = annotationScale->drawingUnits();
  record->paperUnits = annotationScale->paperUnits();
  record->temporary = false;
  record->unitScale = false;
  record->name = name;
  annotationScale->data().scaleId = list->setAt(QxString(u"*A"), scale.get());
  fileMember(name, context);
  return eOk;
}

QxResult QxDbAnnotationScaleCollectionBase::removeContext(const QxString& name)
{
  if (current_ && current_->name() == name)
    current_ = nullptr;
  const auto found = members_.find(name);
  if (found == members_.end())
    return eKeyNotFound;
  const QxDbObjectId scaleId = found->second->uniqueIdentifier();
  if (scaleId.isValid()) {
    // The scale's erase hook takes the members out of both collections.
    QxDbObjectPtr scale = scaleId.openObjectOrThrow(QxDb::kForWrite);
    scale->erase(true);
  } else {
    members_.erase(found);
  }
  return eOk;
}

QxResult QxDbAnnotationScaleCollectionBase::lockContext(const QxDbObjectContext*) { return eNotImplementedYet; }

QxResult QxDbAnnotationScaleCollectionBase::unlockContext() { return eNotImplementedYet; }

bool QxDbAnnotationScaleCollectionBase::locked() const { return true; }

QxDbObjectContextPtr QxDbAnnotationScaleCollectionBase::getContext(const QxString& name) const
{
  const auto found = members_.find(name);
  return found == members_.end() ? QxDbObjectContextPtr() : found->second;
}

bool QxDbAnnotationScaleCollectionBase::hasContext(const QxString& name) const { return members_.count(name) != 0; }

QxDbObjectContextCollectionIteratorPtr QxDbAnnotationScaleCollectionBase::newIterator() const
{
  return makeIterator();
}

void QxDbAnnotationScaleCollectionBase::fileMember(const QxString& name, QxDbObjectContext* context)
{
  members_[name] = QxDbObjectContextPtr(context);
}

bool QxDbAnnotationScaleCollectionBase::unfileMember(const QxString& name) { return members_.erase(name) != 0; }

// ---- the two collections

QxString QxDbAnnotationScaleCollection::collectionName() const { return QxString(kQxAnnotationScalesCollection); }

QxRxClass* QxDbAnnotationScaleCollection::memberClass() const { return QxDbAnnotationScale::desc(); }

QxDbObjectContextCollectionIteratorPtr QxDbAnnotationScaleCollection::makeIterator() const
{
  return iteratorOver<QxDbAnnotationScaleCollectionIterator>(members());
}

QxDbObjectContextPtr QxDbAnnotationScaleCollection::currentFromDatabase() const
{
  QxDbAnnotationScalePtr scale = database()->cannoscale();
  return QxDbObjectContextPtr(scale.get());
}

QxString QxDbAnnotationScaleViewCollection::collectionName() const
{
  return QxString(kQxAnnotationScaleViewsCollection);
}

QxRxClass* QxDbAnnotationScaleViewCollection::memberClass() const { return QxDbAnnotationScaleView::desc(); }

QxDbObjectContextCollectionIteratorPtr QxDbAnnotationScaleViewCollection::makeIterator() const
{
  return iteratorOver<QxDbAnnotationScaleViewCollectionIterator>(members());
}

QxDbObjectContextPtr QxDbAnnotationScaleViewCollection::currentFromDatabase() const
{
  QxDbAnnotationScalePtr scale = database()->cannoscale();
  if (!scale)
    return QxDbObjectContextPtr();
  return getContext(scale->name());
}

// ---- iterators

void QxDbAnnotationScaleIteratorBase::bind(const QxDbContextMap* members)
{
  members_ = members;
  start();
}

void QxDbAnnotationScaleIteratorBase::start()
{
  if (members_)
    position_ = members_->begin();
}

bool QxDbAnnotationScaleIteratorBase::done() const { return !members_ || position_ == members_->end(); }

bool QxDbAnnotationScaleIteratorBase::next()
{
  if (done())
    return false;
  ++position_;
  return true;
}

QxDbObjectContextPtr QxDbAnnotationScaleIteratorBase::getContext() const
{
  return done() ? QxDbObjectContextPtr() : position_->second;
}

// ---- creation, lookup and registration

QxSmartPtr<QxDbAnnotationScaleCollection> qxDbCreateAnnotationScaleCollection(QxDbDatabase* database)
{
  QxSmartPtr<QxDbAnnotationScaleCollection> collection =
      qxCreateRegistered<QxDbAnnotationScaleCollection>(QxDbAnnotationScaleCollection::desc());
  collection->setDatabase(database);
  return collection;
}

QxSmartPtr<QxDbAnnotationScaleViewCollection> qxDbCreateAnnotationScaleViewCollection(QxDbDatabase* database)
{
  QxSmartPtr<QxDbAnnotationScaleViewCollection> collection =
      qxCreateRegistered<QxDbAnnotationScaleViewCollection>(QxDbAnnotationScaleViewCollection::desc());
  collection->setDatabase(database);
  return collection;
}

QxDbAnnotationScaleCollectionBase* qxDbAnnotationScales(QxDbDatabase* database)
{
  return collectionOf(database, kQxAnnotationScalesCollection);
}

QxDbAnnotationScaleCollectionBase* qxDbAnnotationScaleViews(QxDbDatabase* database)
{
  return collectionOf(database, kQxAnnotationScaleViewsCollection);
}

// Parents first; removal runs the other way.
#define QX_CONTEXT_CLASSES(X)                                                                      \
  X(QxDbObjectContext)                                                                             \
  X(QxDbObjectContextCollection)                                                                   \
  X(QxDbObjectContextCollectionIterator)                                                           \
  X(QxDbObjectContextManager)                                                                      \
  X(QxDbAnnotationScale)                                                                           \
  X(QxDbAnnotationScaleView)                                                                       \
  X(QxDbAnnotationScaleCollection)                                                                 \
  X(QxDbAnnotationScaleViewCollection)                                                             \
  X(QxDbAnnotationScaleCollectionIterator)                                                         \
  X(QxDbAnnotationScaleViewCollectionIterator)

void qxDbRegisterObjectContextClasses()
{
#define QX_CONTEXT_INIT(Name) Name::rxInit();
  QX_CONTEXT_CLASSES(QX_CONTEXT_INIT)
#undef QX_CONTEXT_INIT
}

void qxDbUnregisterObjectContextClasses()
{
  using Uninit = void (*)();
#define QX_CONTEXT_UNINIT(Name) &Name::rxUninit,
  const Uninit steps[] = {QX_CONTEXT_CLASSES(QX_CONTEXT_UNINIT)};
#undef QX_CONTEXT_UNINIT
  for (auto it = std::rbegin(steps); it != std::rend(steps); ++it)
    (*it)();
}
