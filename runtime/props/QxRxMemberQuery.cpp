#include "runtime/props/QxRxMemberQuery.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxMemberCollection.h"
#include "runtime/props/QxRxBoxedValue.h"

#include <cstring>
#include <unordered_map>
#include <vector>

QX_DEFINE_RX_CORE_MEMBERS(QxRxMemberQueryContext, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxPromotingQueryContext, QxRxMemberQueryContext)
QX_DEFINE_RX_CORE_MEMBERS(QxRxFacetProvider, QxRxObject)

QxRxMemberIterator::~QxRxMemberIterator() = default;
QxRxMemberRemovalListener::~QxRxMemberRemovalListener() = default;
QxRxMemberQueryEngine::~QxRxMemberQueryEngine() = default;

std::uint64_t qxStringHash(const QxString& text)
{
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  std::size_t left = static_cast<std::size_t>(text.length()) * 2;
  std::uint64_t hash = 5381;
  for (; left >= 8; left -= 8, bytes += 8) {
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
      word = (word << 8) | bytes[i];
    hash = hash * 33 + word;
  }
  if (left) {
    std::uint64_t word = 0;
    for (std::size_t i = left; i-- > 0;)
      word = (word << 8) | bytes[i];
    hash = hash * 33 + word;
  }
  return hash;
}

namespace {

// ---- walking a class and its ancestors

// Calls `visit` with each member of each non-empty collection from
// `descriptor` up to the root; stops when it answers true.
template <class Visit>
bool walkMembers(const QxRxClass* descriptor, Visit&& visit)
{
  for (const QxRxClass* c = descriptor; c; c = c->parent()) {
    QxRxMemberCollection* collection = c->members();
    if (!collection)
      continue;
    const int count = collection->count();
    for (int i = 0; i < count; ++i) {
      auto* member = static_cast<QxRxMember*>(collection->getAt(static_cast<std::uint32_t>(i)));
      if (member && visit(member))
        return true;
    }
  }
  return false;
}

bool sameName(const QxRxMember* member, const QxString& name)
{
  return member->impl()->name.compare(name) == 0;
}

// The class a query starts from: the value type of a boxed value, else the
// object's own class. Null when a boxed value holds nothing.
const QxRxClass* queryClassOf(const QxRxObject* object)
{
  if (auto* boxed = dynamic_cast<const QxRxBoxedValue*>(object)) {
    const QxRxValue* value = boxed->value();
    return value ? value->type() : nullptr;
  }
  return object->classDescriptor();
}

// ---- the default contexts

template <class TBase>
class QxRxDefaultMemberQueryContextImpl : public TBase {
public:
  QxRxMemberPtr findMember(const QxRxClassArray& classes, const QxString& name) const override
  {
    QxRxMemberPtr found;
    for (const QxRxClassPtr& descriptor : classes) {
      if (walkMembers(descriptor.get(), [&](QxRxMember* member) { return matches(member, name, found); }))
        break;
    }
    return found;
  }

  QxRxMemberIteratorPtr newMemberIterator(const QxRxClassArray& classes) const override
  {
    auto* iterator = new QxRxMemberIteratorImpl;
    QxRxMemberIteratorPtr result(iterator);
    for (const QxRxClassPtr& descriptor : classes) {
      bool listed = false;
      for (const QxRxClass* c = descriptor.get(); c; c = c->parent()) {
        QxRxMemberCollection* collection = c->members();
        if (!collection)
          continue;
        if (!listed) {
          iterator->classes().append(descriptor);
          listed = true;
        }
        const int count = collection->count();
        for (int i = 0; i < count; ++i) {
          if (auto* member = static_cast<QxRxMember*>(collection->getAt(static_cast<std::uint32_t>(i))))
            this->collectMember(*iterator, member);
        }
      }
    }
    iterator->start();
    return result;
  }

  void collectMember(QxRxMemberIteratorImpl& iterator, QxRxMember* member) const override
  {
    iterator.insertMember(member);
  }

protected:
  // Sets `found` and answers true when `member` is the one asked for.
  virtual bool matches(QxRxMember* member, const QxString& name, QxRxMemberPtr& found) const
  {
    if (!sameName(member, name))
      return false;
    found = member;
    return true;
  }
};

class QxRxDefaultPromotingQueryContext : public QxRxDefaultMemberQueryContextImpl<QxRxPromotingQueryContext> {
public:
  void collectMember(QxRxMemberIteratorImpl& iterator, QxRxMember* member) const override
  {
    iterator.insertMember(member);
    for (const QxRxMemberPtr& child : member->children())
      if (child)
        iterator.insertMember(child.get());
  }

protected:
  // The member, then its children in order.
  bool matches(QxRxMember* member, const QxString& name, QxRxMemberPtr& found) const override
  {
    if (sameName(member, name)) {
      found = member;
      return true;
    }
    for (const QxRxMemberPtr& child : member->children()) {
      if (child && sameName(child.get(), name)) {
        found = child;
        return true;
      }
    }
    return false;
  }
};

// ---- the engine

class QxRxMemberQueryEngineImpl : public QxRxMemberQueryEngine {
public:
  QxRxMemberPtr find(const QxRxObject* object, const QxString& name, const QxRxMemberQueryContext* context,
                     bool withFacets) override
  {
    if (!object)
      return QxRxMemberPtr();
    if (!context && !withFacets) {
      QxRxMemberPtr found;
      walkMembers(queryClassOf(object), [&](QxRxMember* member) {
        if (!sameName(member, name))
          return false;
        found = member;
        return true;
      });
      return found;
    }
    if (!context)
      context = &defaultContext_;
    QxRxClassArray classes;
    if (const QxRxClass* start = queryClassOf(object))
      classes.append(QxRxClassPtr(start));
    // A snapshot: a provider may change the list of providers.
    std::vector<QxSmartPtr<QxRxFacetProvider>> providers(providers_.begin(), providers_.end());
    for (const auto& provider : providers)
      provider->addFacets(object, context, classes);
    return context->findMember(classes, name);
  }

  void addFacetProvider(QxRxFacetProvider* provider) override
  {
    if (provider)
      providers_.emplace_back(provider);
  }

  void removeFacetProvider(QxRxFacetProvider* provider) override
  {
    for (auto it = providers_.begin(); it != providers_.end(); ++it) {
      if (it->get() == provider) {
        providers_.erase(it);
        return;
      }
    }
  }

  void addMemberRemovalListener(QxRxMemberRemovalListener* listener) override
  {
    if (listener)
      listeners_.push_back(listener);
  }

  void removeMemberRemovalListener(QxRxMemberRemovalListener* listener) override
  {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (*it == listener) {
        listeners_.erase(it);
        return;
      }
    }
  }

  void notifyMemberRemoved(QxRxMember* member) override
  {
    const std::vector<QxRxMemberRemovalListener*> snapshot = listeners_;
    for (QxRxMemberRemovalListener* listener : snapshot)
      if (listener)
        listener->memberRemoved(member);
  }

  const QxRxMemberQueryContext* defaultContext() const override { return &defaultContext_; }
  const QxRxPromotingQueryContext* promotingContext() const override { return &promotingContext_; }

private:
  std::vector<QxSmartPtr<QxRxFacetProvider>> providers_;
  std::vector<QxRxMemberRemovalListener*> listeners_;
  QxStaticRxObject<QxRxDefaultMemberQueryContextImpl<QxRxMemberQueryContext>> defaultContext_;
  QxStaticRxObject<QxRxDefaultPromotingQueryContext> promotingContext_;
};

struct NameHash {
  std::size_t operator()(const QxString& name) const { return static_cast<std::size_t>(qxStringHash(name)); }
};

} // namespace

QxRxMemberQueryEngine* queryEngine()
{
  static QxRxMemberQueryEngineImpl engine;
  return &engine;
}

// ---- the iterator

struct QxRxMemberIteratorImpl::Map {
  Map() : members(8, NameHash()) { members.max_load_factor(1.0f); }
  std::unordered_map<QxString, QxRxMember*, NameHash> members;
  std::unordered_map<QxString, QxRxMember*, NameHash>::const_iterator position;
};

QxRxMemberIteratorImpl::QxRxMemberIteratorImpl() : map_(std::make_unique<Map>())
{
  map_->position = map_->members.end();
}

QxRxMemberIteratorImpl::~QxRxMemberIteratorImpl() = default;

bool QxRxMemberIteratorImpl::done() const
{
  return map_->position == map_->members.end();
}

bool QxRxMemberIteratorImpl::next()
{
  if (done())
    return false;
  ++map_->position;
  return true;
}

QxRxMember* QxRxMemberIteratorImpl::current() const
{
  return done() ? nullptr : map_->position->second;
}

QxRxMemberPtr QxRxMemberIteratorImpl::find(const QxString& name) const
{
  auto it = map_->members.find(name);
  return it == map_->members.end() ? QxRxMemberPtr() : QxRxMemberPtr(it->second);
}

std::int32_t QxRxMemberIteratorImpl::count() const
{
  return static_cast<std::int32_t>(map_->members.size());
}

bool QxRxMemberIteratorImpl::insertMember(QxRxMember* member)
{
  if (!member)
    return false;
  const bool added = map_->members.emplace(member->impl()->name, member).second;
  if (added)
    map_->position = map_->members.end(); // insertion may rehash
  return added;
}

void QxRxMemberIteratorImpl::start()
{
  map_->position = map_->members.cbegin();
}
