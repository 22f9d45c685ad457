// The layer filter manager: reading and writing the filter tree in the
// layer table's extension dictionary, and the class registration.
#include "dwg/core/QxDbLayerFilterManager.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbFilterExpr.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbXrecDxfFiler.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"

#include <vector>

void qxLyRegisterFilterClasses();
void qxLyUnregisterFilterClasses();

namespace {

QxRxClass* g_managerClass = nullptr;
QxRxClass* g_managerImplClass = nullptr;

const char16_t* const kFilterDictionary = u"ACLYDICTIONARY";
const char16_t* const kOldFilterDictionary = u"ACAD_LAYERFILTERS";

QxLyLayerFilterPtr createFilter(QxRxClass* filterClass)
{
  if (!filterClass)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr object = filterClass->create();
  auto* filter = dynamic_cast<QxLyLayerFilter*>(object.get());
  if (!filter)
    throw QxError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, QxLyLayerFilter::desc());
  return QxLyLayerFilterPtr(filter);
}

// The extension dictionary of `owner` when it has one that is a
// dictionary.
QxDbDictionaryPtr extensionDictionary(const QxDbObject* owner, QxDb::OpenMode mode)
{
  QxDbObjectPtr object = owner->extensionDictionary().openObject(mode);
  return QxDbDictionaryPtr(dynamic_cast<QxDbDictionary*>(object.get()));
}

QxDbDictionaryPtr subDictionary(const QxDbDictionary* dictionary, const char16_t* key)
{
  if (!dictionary->has(QxString(key)))
    return nullptr;
  QxDbObjectPtr object = dictionary->getAt(QxString(key));
  auto* result = dynamic_cast<QxDbDictionary*>(object.get());
  if (!result)
    throw QxError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, QxDbDictionary::desc());
  return QxDbDictionaryPtr(result);
}

// Each entry of `dictionary` in the order of adding, as an xrecord.
template <class Visit>
QxResult forEachXrecord(const QxDbDictionary* dictionary, Visit visit)
{
  for (QxDbDictionaryIteratorPtr it = dictionary->newIterator(kQxDictInsertionIter); !it->done(); it->next()) {
    QxDbObjectPtr object = it->getObject();
    auto* xrecord = dynamic_cast<QxDbXrecord*>(object.get());
    if (!xrecord)
      throw QxError_NotThatKindOfClass(object ? object->classDescriptor() : nullptr, QxDbXrecord::desc());
    if (const QxResult result = visit(xrecord))
      return result;
  }
  return eOk;
}

// Loads the filters stored under `owner` into `parent`.
QxResult loadFilters(const QxDbObject* owner, QxLyLayerFilter* parent, QxLyLayerFilterPtr& current)
{
  QxDbDictionaryPtr extension = extensionDictionary(owner, QxDb::kForRead);
  QxDbDictionaryPtr filters = extension ? subDictionary(extension.get(), kFilterDictionary) : nullptr;
  if (!filters)
    return eOk;
  return forEachXrecord(filters.get(), [&](QxDbXrecord* xrecord) -> QxResult {
    QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(xrecord, owner->database());
    if (filer->atEndOfFile())
      return eOk;
    int code = filer->nextItem();
    bool isCurrent = false;
    if (code == 290) {
      isCurrent = filer->readBool();
      if (filer->atEndOfFile())
        return eOk;
      code = filer->nextItem();
    }
    if (code != 1)
      return eOk;
    QxRxClass* filterClass = qxDbRegisteredClass(filer->readString());
    if (!filterClass)
      return eOk;
    QxLyLayerFilterPtr filter = createFilter(filterClass);
    if (filter->readFrom(filer.get()) != eOk)
      return eOk;
    parent->addNested(filter.get());
    if (isCurrent)
      current = filter;
    return loadFilters(xrecord, filter.get(), current);
  });
}

// The older form: one property filter per xrecord, into `root`.
void loadOldFilters(const QxDbDictionary* filters, QxLyLayerFilter* root)
{
  forEachXrecord(filters, [&](QxDbXrecord* xrecord) -> QxResult {
    const QxResBufPtr chain = xrecord->rbChain(xrecord->database());
    static const int kCodes[] = {1, 1, 1, 1, 70, 1, 1};
    const QxResBuf* items[7] = {};
    const QxResBuf* rb = chain.get();
    for (int i = 0; i < 7; ++i, rb = rb->next()) {
      if (!rb || rb->restype() != kCodes[i])
        return eOk;
      items[i] = rb;
    }
    QxString lineweights = qxLyPatternToExpression(items[5]->getString(), QxString(u"LINEWEIGHT=="));
    lineweights.replaceText(u" mm", u"");
    const QxString clauses[] = {
        qxLyPatternToExpression(items[1]->getString(), QxString(u"NAME==")),
        qxLyPatternToExpression(items[2]->getString(), QxString(u"COLOR==")),
        qxLyPatternToExpression(items[3]->getString(), QxString(u"LINETYPE==")),
        qxLyFlagsToExpression(items[4]->getInt16()),
        lineweights,
        qxLyPatternToExpression(items[6]->getString(), QxString(u"PLOTSTYLENAME==")),
    };
    QxString expression;
    for (const QxString& clause : clauses) {
      if (clause.isEmpty())
        continue;
      if (!expression.isEmpty())
        expression += QxString(u" AND ");
      expression += clause;
    }
    QxLyLayerFilterPtr filter = createFilter(QxLyLayerFilter::desc());
    filter->setName(items[0]->getString());
    if (filter->setFilterExpression(expression) == eOk)
      root->addNested(filter.get());
    return eOk;
  });
}

// Stores the nested filters of `parent` under `owner` (open for write).
void storeFilters(QxDbObject* owner, const QxLyLayerFilter* parent, const QxLyLayerFilter* current)
{
  QxDbDatabase* database = owner->database();
  if (QxDbDictionaryPtr extension = extensionDictionary(owner, QxDb::kForWrite)) {
    extension->remove(QxString(kFilterDictionary));
    extension->remove(QxString(kOldFilterDictionary));
  }
  QxDbDictionaryPtr filters;
  for (const QxLyLayerFilterPtr& filter : parent->getNestedFilters()) {
    if (filter->dynamicallyGenerated())
      continue;
    if (!filters) {
      QxDbDictionaryPtr extension = qxDbExtensionDictionaryFor(owner);
      filters = QxDbDictionary::createObject();
      extension->setAt(QxString(kFilterDictionary), filters.get());
    }
    QxDbXrecordPtr xrecord = QxDbXrecord::createObject();
    filters->setAt(QxString(u"*A"), xrecord.get());
    {
      QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(xrecord.get(), database);
      if (filter.get() == current)
        filer->writeBool(290, true);
      filer->writeString(1, filter->classDescriptor() ? filter->classDescriptor()->name() : QxString());
      filter->writeTo(filer.get());
      filer->flush();
    }
    storeFilters(xrecord.get(), filter.get(), current);
  }
  // An extension dictionary left empty goes.
  QxDbDictionaryPtr extension = extensionDictionary(owner, QxDb::kForWrite);
  if (extension && extension->numEntries() == 0) {
    extension->erase();
    owner->impl()->setExtensionDictionaryId(QxDbObjectId());
  }
}

QxSmartPtr<QxDbObject> openLayerTable(QxDbDatabase* database, QxDb::OpenMode mode)
{
  if (!database)
    throw QxError(eNoDatabase);
  return database->getLayerTableId().openObjectOrThrow(mode);
}

QxRxObjectPtr newManager() { return QxRxObjectPtr(new QxRxObjectImpl<QxLyLayerFilterManagerImpl>(), kQxAttach); }

} // namespace

// ---- manager ----

QxRxClass* QxLyLayerFilterManager::desc() { return g_managerClass; }
QxRxClass* QxLyLayerFilterManager::classDescriptor() const { return g_managerClass; }

QxRxObject* QxLyLayerFilterManager::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_managerClass))
    return answer;
  return QxRxObject::queryProtocol(asked);
}

QxRxClass* QxLyLayerFilterManagerImpl::desc() { return g_managerImplClass; }
QxRxClass* QxLyLayerFilterManagerImpl::classDescriptor() const { return g_managerImplClass; }

QxRxObject* QxLyLayerFilterManagerImpl::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_managerImplClass))
    return answer;
  return QxLyLayerFilterManager::queryProtocol(asked);
}

QxResult QxLyLayerFilterManagerImpl::getFilters(QxLyLayerFilterPtr& root, QxLyLayerFilterPtr& current)
{
  if (root_) {
    root = root_;
    current = current_;
    return eOk;
  }
  QxLyLayerFilterPtr newRoot = createFilter(QxLyRootFilter::desc());
  root_ = newRoot;
  QxLyLayerFilterPtr inUse = createFilter(QxLyInUseFilter::desc());
  newRoot->addNested(inUse.get());
  root = newRoot;
  current = newRoot;

  QxDbObjectPtr layers = openLayerTable(database_, QxDb::kForRead);
  QxDbDictionaryPtr extension = extensionDictionary(layers.get(), QxDb::kForRead);
  if (!extension) {
    current_ = newRoot;
    return eOk;
  }
  QxResult result = eOk;
  if (extension->has(QxString(kFilterDictionary)))
    result = loadFilters(layers.get(), newRoot.get(), current);
  if (result == eOk) {
    if (QxDbDictionaryPtr old = subDictionary(extension.get(), kOldFilterDictionary)) {
      QxLyLayerFilterPtr converted = createFilter(QxLyLayerFilter::desc());
      loadOldFilters(old.get(), converted.get());
      // Held while they move from the temporary root.
      std::vector<QxLyLayerFilterPtr> filters(converted->getNestedFilters().begin(),
                                              converted->getNestedFilters().end());
      for (const QxLyLayerFilterPtr& filter : filters) {
        converted->removeNested(filter.get());
        QxLyLayerFilter* namesake = nullptr;
        for (const QxLyLayerFilterPtr& existing : newRoot->getNestedFilters()) {
          if (existing->name().compareNoCase(filter->name()) == 0) {
            namesake = existing.get();
            break;
          }
        }
        if (namesake)
          namesake->setFilterExpression(filter->filterExpression());
        else
          newRoot->addNested(filter.get());
      }
    }
  }
  if (result == eOk)
    current_ = current;
  return result;
}

QxResult QxLyLayerFilterManagerImpl::setFilters(QxLyLayerFilter* root, QxLyLayerFilter* current)
{
  root_ = QxLyLayerFilterPtr(root);
  current_ = QxLyLayerFilterPtr(current);
  QxDbObjectPtr layers = openLayerTable(database_, QxDb::kForWrite);
  if (root)
    storeFilters(layers.get(), root, current);
  return eOk;
}

QxSmartPtr<QxLyLayerFilterManager> qxLyCreateLayerFilterManager(QxDbDatabase* database)
{
  if (!g_managerImplClass)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr object = g_managerImplClass->create();
  auto* manager = dynamic_cast<QxLyLayerFilterManagerImpl*>(object.get());
  if (!manager)
    throw QxError(eNotInitializedYet);
  manager->setDatabase(database);
  return QxSmartPtr<QxLyLayerFilterManager>(manager);
}

// ---- registration ----

void qxLyRegisterLayerFilterClasses()
{
  if (g_managerClass || g_managerImplClass)
    throw QxError(eExtendedError);
  qxLyRegisterFilterClasses();
  const QxString noName;
  g_managerClass = qxNewRxClass(QxString(u"QxLyLayerFilterManager"), QxRxObject::desc(), nullptr, 0, 0, 0, &noName,
                                &noName);
  g_managerImplClass = qxNewRxClass(QxString(u"QxLyLayerFilterManagerImpl"), g_managerClass, newManager, 0, 0, 0,
                                    &noName, &noName);
}

void qxLyUnregisterLayerFilterClasses()
{
  qxRemoveClassBody(g_managerImplClass);
  qxRemoveClassBody(g_managerClass);
  qxLyUnregisterFilterClasses();
}
