#include "runtime/core/QxRxOverrule.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClassImpl.h"
#include "runtime/core/QxRxDictionary.h"

#include <atomic>

QX_DEFINE_RX_CORE_MEMBERS(QxRxOverrule, QxRxObject)

static_assert(kQxOverruleKindCount == kQxOverruleChainCount);

namespace {

// The names of the base overrule classes and their kinds. Each name
// belongs to one kind only, so the order of the rows does not matter.
struct KindName {
  const char16_t* name;
  int kind;
};

constexpr KindName kKindNames[] = {
    {u"QxGiDrawableOverrule", 0},   {u"QxDbObjectOverrule", 1},     {u"QxDgElementOverrule", 1},
    {u"QxDbPropertiesOverrule", 2}, {u"QxDgPropertiesOverrule", 2}, {u"QxDbGeometryOverrule", 3},
    {u"QxDgGeometryOverrule", 3},   {u"QxDbHighlightOverrule", 4},  {u"QxDgHighlightOverrule", 4},
    {u"QxDbSubentityOverrule", 5},  {u"QxDgSubentityOverrule", 5},  {u"QxDbGripOverrule", 6},
    {u"QxDgGripOverrule", 6},       {u"QxDbTransformOverrule", 7},  {u"QxDgTransformOverrule", 7},
    {u"QxDbOsnapOverrule", 8},      {u"QxDgOsnapOverrule", 8},      {u"QxDbVisibilityOverrule", 9},
    {u"QxDgVisibilityOverrule", 9},
};

std::atomic<bool> g_overruling{false};

// Calls `visit` with every registered class derived from `base`.
template <class Visit>
void forEachDerivedClass(const QxRxClass* base, Visit visit)
{
  QxRxDictionary* classes = qxClassDictionaryPointer();
  for (QxRxDictionaryIteratorPtr it = classes->newIterator(kQxDictSorted); it && !it->done(); it->next()) {
    QxRxObjectPtr entry = it->object();
    auto* rxClass = dynamic_cast<QxRxClass*>(entry.get());
    if (rxClass && (!base || rxClass->isDerivedFrom(base)))
      visit(rxClass);
  }
}

QxRxOverruleNode*& chainHead(QxRxClass* rxClass, int kind)
{
  return rxClass->impl()->overrules[kind];
}

void addToChain(QxRxClass* rxClass, int kind, QxRxOverrule* overrule, bool addAtEnd)
{
  QxRxOverruleNode*& head = chainHead(rxClass, kind);
  auto* node = new QxRxOverruleNode{overrule, nullptr};
  if (!head) {
    head = node;
  } else if (addAtEnd) {
    QxRxOverruleNode* last = head;
    while (last->next)
      last = last->next;
    last->next = node;
  } else {
    node->next = head;
    head = node;
  }
}

bool removeFromChain(QxRxClass* rxClass, int kind, const QxRxOverrule* overrule)
{
  for (QxRxOverruleNode** link = &chainHead(rxClass, kind); *link; link = &(*link)->next) {
    QxRxOverruleNode* node = *link;
    if (node->overrule == overrule) {
      *link = node->next;
      delete node;
      return true;
    }
  }
  return false;
}

} // namespace

int qxOverruleKind(const QxRxClass* overruleClass)
{
  const QxRxClass* base = QxRxOverrule::desc();
  if (!overruleClass || !base)
    return kQxNoOverruleKind;
  const QxRxClass* c = overruleClass;
  while (c && c->parent() != base)
    c = c->parent();
  if (!c)
    return kQxNoOverruleKind;
  const QxString name = c->name();
  for (const KindName& row : kKindNames) {
    if (name == row.name)
      return row.kind;
  }
  return kQxNoOverruleKind;
}

QxResult QxRxOverrule::addOverrule(QxRxClass* rxClass, QxRxOverrule* overrule, bool addAtEnd)
{
  if (!rxClass || !overrule)
    return eInvalidInput;
  const int kind = qxOverruleKind(overrule->classDescriptor());
  if (kind == kQxNoOverruleKind)
    return eInvalidInput;
  if (!qxClassDictionaryPointer())
    return eNotInitializedYet;
  forEachDerivedClass(rxClass, [&](QxRxClass* c) { addToChain(c, kind, overrule, addAtEnd); });
  return eOk;
}

QxResult QxRxOverrule::removeOverrule(QxRxClass* rxClass, QxRxOverrule* overrule)
{
  if (!rxClass || !overrule)
    return eInvalidInput;
  const int kind = qxOverruleKind(overrule->classDescriptor());
  if (kind == kQxNoOverruleKind || !qxClassDictionaryPointer())
    return eKeyNotFound;
  bool removed = false;
  forEachDerivedClass(rxClass, [&](QxRxClass* c) { removed |= removeFromChain(c, kind, overrule); });
  return removed ? eOk : eKeyNotFound;
}

void QxRxOverrule::setIsOverruling(bool overrule)
{
  g_overruling.store(overrule, std::memory_order_relaxed);
}

bool QxRxOverrule::isOverruling()
{
  return g_overruling.load(std::memory_order_relaxed);
}

void QxRxOverrule::removeAllOverrules()
{
  if (!qxClassDictionaryPointer())
    return;
  forEachDerivedClass(nullptr, [](QxRxClass* c) {
    for (int kind = 0; kind < kQxOverruleKindCount; ++kind) {
      QxRxOverruleNode*& head = chainHead(c, kind);
      while (QxRxOverruleNode* node = head) {
        head = node->next;
        delete node;
      }
    }
  });
}

QxRxOverrule* QxRxOverrule::firstApplicableFrom(const QxRxOverruleNode* node, const QxRxObject* subject)
{
  for (; node; node = node->next) {
    auto* overrule = static_cast<QxRxOverrule*>(node->overrule);
    if (overrule->isApplicable(subject)) {
      overrule->next_ = node->next;
      return overrule;
    }
  }
  return nullptr;
}

QxRxOverrule* QxRxOverrule::findApplicable(const QxRxObject* subject, int kind)
{
  if (!isOverruling() || !subject || kind < 0 || kind >= kQxOverruleKindCount)
    return nullptr;
  QxRxClass* rxClass = subject->classDescriptor();
  if (!rxClass)
    return nullptr;
  return firstApplicableFrom(chainHead(rxClass, kind), subject);
}

QxRxOverrule* QxRxOverrule::nextApplicable(const QxRxObject* subject) const
{
  return firstApplicableFrom(next_, subject);
}
