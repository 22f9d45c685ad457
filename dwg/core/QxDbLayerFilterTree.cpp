// Layer filters: property filters, groups, the root and the in-use filter.
#include "dwg/core/QxDbLayerFilterTree.h"

#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbFilterExpr.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbObjectId.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

#include <memory>

class QxLyLayerFilterImpl {
public:
  virtual ~QxLyLayerFilterImpl() = default;
  QxString name;
  QxLyLayerFilter* parent = nullptr;
  QxLyLayerFilterArray nested;
  QxString expression;
  std::unique_ptr<QxLyBoolExprImpl> tree;
  QxDbDatabase* context = nullptr;
};

class QxLyGroupFilterImpl : public QxLyLayerFilterImpl {
public:
  QxArray<QxDbObjectId> layerIds;
};

namespace {

QxRxClass* g_filterClass = nullptr;
QxRxClass* g_groupClass = nullptr;
QxRxClass* g_rootClass = nullptr;
QxRxClass* g_inUseClass = nullptr;

constexpr int kVersionGroup = 90;
constexpr int kNameGroup = 300;
constexpr int kExpressionGroup = 301;
constexpr int kLayerGroup = 330;

QxLyGroupFilterImpl* groupImpl(const QxLyLayerGroup* group)
{
  return static_cast<QxLyGroupFilterImpl*>(group->filterImpl());
}

bool parentRejects(const QxLyLayerFilter* filter, QxDbLayerTableRecord* layer)
{
  const QxLyLayerFilter* parent = filter->parent();
  return parent && !parent->filter(layer);
}

// Reads the groups of a stored filter; `other` takes the groups the name
// and version do not.
template <class Other>
void readGroups(QxLyLayerFilter* filter, QxDbDxfFiler* filer, Other other)
{
  while (!filer->atEndOfObject()) {
    const int code = filer->nextItem();
    if (code == kNameGroup)
      filter->setName(filer->readString());
    else if (code != kVersionGroup)
      other(code);
  }
}

QxRxObjectPtr newFilter() { return QxLyLayerFilter::createObject(); }
QxRxObjectPtr newGroup() { return QxLyLayerGroup::createObject(); }

QxRxObjectPtr newRoot()
{
  QxLyLayerFilterPtr root(new QxRxObjectImpl<QxLyRootFilter>(), kQxAttach);
  root->setName(QxString(u"All"));
  return root;
}

QxRxObjectPtr newInUse()
{
  QxLyLayerFilterPtr filter(new QxRxObjectImpl<QxLyInUseFilter>(), kQxAttach);
  filter->setName(QxString(u"All Used Layers"));
  filter->setFilterExpression(QxString(u"USED == \"TRUE\""));
  return filter;
}

QxRxObject* queryStep(const QxRxObject* self, const QxRxClass* asked, const QxRxClass* own)
{
  return asked ? qxQueryProtocolStep(self, asked, own) : nullptr;
}

} // namespace

// ---- property filter ----

QxRxClass* QxLyLayerFilter::desc() { return g_filterClass; }
QxRxClass* QxLyLayerFilter::classDescriptor() const { return g_filterClass; }

QxRxObject* QxLyLayerFilter::queryProtocol(const QxRxClass* asked) const
{
  if (QxRxObject* answer = queryStep(this, asked, g_filterClass))
    return answer;
  return asked ? QxRxObject::queryProtocol(asked) : nullptr;
}

QxLyLayerFilterPtr QxLyLayerFilter::createObject()
{
  return QxLyLayerFilterPtr(new QxRxObjectImpl<QxLyLayerFilter>(), kQxAttach);
}

QxLyLayerFilter::QxLyLayerFilter() : impl_(new QxLyLayerFilterImpl) {}

QxLyLayerFilter::QxLyLayerFilter(QxLyLayerFilterImpl* impl) : impl_(impl) {}

QxLyLayerFilter::~QxLyLayerFilter()
{
  for (const QxLyLayerFilterPtr& nested : impl_->nested) {
    if (nested->impl_->parent == this)
      nested->impl_->parent = nullptr;
  }
  delete impl_;
}

QxString QxLyLayerFilter::name() const { return impl_->name; }

bool QxLyLayerFilter::setName(const QxString& name)
{
  static const char16_t kRefused[] = u"<>/\\\":;?*|,=`";
  for (int i = 0; i < name.length(); ++i) {
    for (const char16_t* refused = kRefused; *refused; ++refused) {
      if (name[i] == *refused)
        return false;
    }
  }
  impl_->name = name;
  return true;
}

bool QxLyLayerFilter::allowRename() const { return true; }

QxLyLayerFilter* QxLyLayerFilter::parent() const { return impl_->parent; }

const QxLyLayerFilterArray& QxLyLayerFilter::getNestedFilters() const { return impl_->nested; }

void QxLyLayerFilter::addNested(QxLyLayerFilter* filter)
{
  if (!filter)
    throw QxError(eNullObjectPointer);
  impl_->nested.append(QxLyLayerFilterPtr(filter));
  filter->impl_->parent = this;
}

void QxLyLayerFilter::removeNested(QxLyLayerFilter* filter)
{
  for (std::uint32_t i = 0; i < impl_->nested.length(); ++i) {
    if (impl_->nested[i].get() != filter)
      continue;
    const QxLyLayerFilterPtr held = impl_->nested[i];
    impl_->nested.removeAt(i);
    held->impl_->parent = nullptr;
    return;
  }
}

QxResult QxLyLayerFilter::generateNested() { return eOk; }
bool QxLyLayerFilter::dynamicallyGenerated() const { return false; }
bool QxLyLayerFilter::allowNested() const { return true; }
bool QxLyLayerFilter::allowDelete() const { return true; }
bool QxLyLayerFilter::isProxy() const { return false; }
bool QxLyLayerFilter::isIdFilter() const { return false; }

bool QxLyLayerFilter::filter(QxDbLayerTableRecord* layer) const
{
  if (parentRejects(this, layer))
    return false;
  if (!impl_->tree)
    return true;
  return impl_->tree->evaluate(layer, impl_->context ? impl_->context : layer->database());
}

QxString QxLyLayerFilter::filterExpression() const { return impl_->expression; }

QxResult QxLyLayerFilter::setFilterExpression(const QxString& expression)
{
  if (expression.isEmpty()) {
    impl_->tree.reset();
    impl_->expression = expression;
    return eOk;
  }
  QxArray<QxLyAndExpr*> conjunctions;
  if (qxLyParseExpression(expression, conjunctions) != eOk)
    return eInvalidInput;
  impl_->tree = std::make_unique<QxLyBoolExprImpl>(conjunctions);
  impl_->expression = expression;
  return eOk;
}

bool QxLyLayerFilter::compareTo(const QxLyLayerFilter* other) const { return other && other->impl_ == impl_; }

QxResult QxLyLayerFilter::readFrom(QxDbDxfFiler* filer)
{
  readGroups(this, filer, [&](int code) {
    if (code == kExpressionGroup)
      setFilterExpression(filer->readString());
  });
  impl_->context = filer->database();
  return eOk;
}

void QxLyLayerFilter::writeTo(QxDbDxfFiler* filer) const
{
  filer->writeInt32(kVersionGroup, 1);
  filer->writeString(kNameGroup, impl_->name);
  filer->writeString(kExpressionGroup, impl_->expression);
}

const QxLyBoolExpr* QxLyLayerFilter::filterExpressionTree() const { return impl_->tree.get(); }

// ---- group ----

QxRxClass* QxLyLayerGroup::desc() { return g_groupClass; }
QxRxClass* QxLyLayerGroup::classDescriptor() const { return g_groupClass; }

QxRxObject* QxLyLayerGroup::queryProtocol(const QxRxClass* asked) const
{
  if (QxRxObject* answer = queryStep(this, asked, g_groupClass))
    return answer;
  return QxLyLayerFilter::queryProtocol(asked);
}

QxSmartPtr<QxLyLayerGroup> QxLyLayerGroup::createObject()
{
  return QxSmartPtr<QxLyLayerGroup>(new QxRxObjectImpl<QxLyLayerGroup>(), kQxAttach);
}

QxLyLayerGroup::QxLyLayerGroup() : QxLyLayerFilter(new QxLyGroupFilterImpl) {}

bool QxLyLayerGroup::isIdFilter() const { return true; }

bool QxLyLayerGroup::filter(QxDbLayerTableRecord* layer) const
{
  if (parentRejects(this, layer))
    return false;
  const QxDbObjectId id = layer->objectId();
  for (const QxDbObjectId& listed : groupImpl(this)->layerIds) {
    if (listed == id)
      return true;
  }
  return false;
}

QxResult QxLyLayerGroup::readFrom(QxDbDxfFiler* filer)
{
  readGroups(this, filer, [&](int code) {
    if (code == kLayerGroup)
      addLayerId(filer->readObjectId());
  });
  return eOk;
}

void QxLyLayerGroup::writeTo(QxDbDxfFiler* filer) const
{
  filer->writeInt32(kVersionGroup, 1);
  filer->writeString(kNameGroup, name());
  for (const QxDbObjectId& id : groupImpl(this)->layerIds)
    filer->writeObjectId(kLayerGroup, id);
}

void QxLyLayerGroup::addLayerId(const QxDbObjectId& id) { groupImpl(this)->layerIds.append(id); }

bool QxLyLayerGroup::removeLayerId(const QxDbObjectId& id)
{
  QxArray<QxDbObjectId>& ids = groupImpl(this)->layerIds;
  for (std::uint32_t i = 0; i < ids.length(); ++i) {
    if (ids[i] == id) {
      ids.removeAt(i);
      return true;
    }
  }
  return false;
}

const QxArray<QxDbObjectId>& QxLyLayerGroup::layerIds() const { return groupImpl(this)->layerIds; }

// ---- root and in-use filters ----

QxRxClass* QxLyRootFilter::desc() { return g_rootClass; }
QxRxClass* QxLyRootFilter::classDescriptor() const { return g_rootClass; }

QxRxObject* QxLyRootFilter::queryProtocol(const QxRxClass* asked) const
{
  if (QxRxObject* answer = queryStep(this, asked, g_rootClass))
    return answer;
  return QxLyLayerFilter::queryProtocol(asked);
}

bool QxLyRootFilter::filter(QxDbLayerTableRecord*) const { return true; }

QxRxClass* QxLyInUseFilter::desc() { return g_inUseClass; }
QxRxClass* QxLyInUseFilter::classDescriptor() const { return g_inUseClass; }

QxRxObject* QxLyInUseFilter::queryProtocol(const QxRxClass* asked) const
{
  if (QxRxObject* answer = queryStep(this, asked, g_inUseClass))
    return answer;
  return QxLyLayerFilter::queryProtocol(asked);
}

bool QxLyInUseFilter::filter(QxDbLayerTableRecord* layer) const { return layer->isInUse(); }

// ---- registration ----

namespace {

void registerClass(QxRxClass*& variable, const char16_t* name, QxRxClass* parent, QxPseudoConstructor make,
                   bool dxfNamed)
{
  if (variable)
    throw QxError(eExtendedError);
  const QxString className(name);
  const QxString noName;
  variable = qxNewRxClass(className, parent, make, 0, 0, 0, dxfNamed ? &className : &noName, &noName);
}

} // namespace

void qxLyRegisterFilterClasses()
{
  registerClass(g_filterClass, u"AcLyLayerFilter", QxRxObject::desc(), newFilter, true);
  registerClass(g_groupClass, u"AcLyLayerGroup", g_filterClass, newGroup, true);
  registerClass(g_rootClass, u"QxLyRootFilter", g_filterClass, newRoot, false);
  registerClass(g_inUseClass, u"QxLyInUseFilter", g_filterClass, newInUse, false);
}

void qxLyUnregisterFilterClasses()
{
  qxRemoveClassBody(g_inUseClass);
  qxRemoveClassBody(g_rootClass);
  qxRemoveClassBody(g_groupClass);
  qxRemoveClassBody(g_filterClass);
}
