#include "dwg/core/QxDbIdMapping.h"

#include "dwg/core/QxDbStub.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr std::uint32_t kEntryBits =
    kQxStubMapEntry | kQxStubMapOwnerTranslated | kQxStubMapCloned | kQxStubMapPrimary;
constexpr std::uint32_t kValueKind = kQxStubExtRedirection;

QxRxObjectPtr newMappingThroughImpl();
QxRxObjectPtr newMappingImpl();

} // namespace

// The iterator over the keys of a standard mapping. It holds the mapping,
// so that the key list stays while the iterator lives.
class QxDbIdMappingIterImpl : public QxRxObjectImpl<QxDbIdMappingIter> {
  QX_DECLARE_RX_MEMBERS(QxDbIdMappingIterImpl);

public:
  explicit QxDbIdMappingIterImpl(QxDbIdMappingImpl* mapping) : mapping_(mapping) { start(); }

  void start() override
  {
    position_ = 0;
    current_ = nullptr;
    advance();
  }
  bool getPair(QxDbIdPair& pair) const override
  {
    pair.key = QxDbObjectId(current_);
    return mapping_->lookup(pair);
  }
  void next() override
  {
    if (position_ >= keys().size()) {
      if (!current_)
        throw QxError(eOutOfRange);
      current_ = nullptr;
      return;
    }
    advance();
  }
  bool done() const override { return position_ >= keys().size() && !current_; }

private:
  const std::vector<QxDbStub*>& keys() const { return mapping_->keyStubs(); }
  // Moves to the next listed key that carries an entry; none leaves the
  // iterator done.
  void advance()
  {
    current_ = nullptr;
    while (position_ < keys().size()) {
      QxDbStub* stub = keys()[position_++];
      if (stub->hasFlag(kQxStubMapEntry)) {
        current_ = stub;
        return;
      }
    }
  }

  QxSmartPtr<QxDbIdMappingImpl> mapping_;
  std::size_t position_ = 0;
  QxDbStub* current_ = nullptr;
};

QX_DEFINE_RX_MEMBERS_CTOR(QxDbIdMappingImpl, QxDbIdMapping, newMappingImpl)
QX_DEFINE_RX_MEMBERS(QxDbIdMappingIter, QxRxObject)
QX_DEFINE_RX_MEMBERS(QxDbIdMappingIterImpl, QxDbIdMappingIter)

namespace {
QxRxClass* g_mappingClass = nullptr;

QxRxObjectPtr newMappingImpl() { return QxRxObjectPtr(new QxDbIdMappingImpl, kQxAttach); }

QxRxObjectPtr newMappingThroughImpl()
{
  QxRxClass* implClass = QxDbIdMappingImpl::desc();
  if (!implClass)
    throw QxError(eNotInitializedYet);
  return implClass->create();
}
} // namespace

QxRxClass* QxDbIdMapping::desc() { return g_mappingClass; }
QxRxClass* QxDbIdMapping::classDescriptor() const { return g_mappingClass; }

QxRxObject* QxDbIdMapping::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_mappingClass))
    return answer;
  return QxRxObject::queryProtocol(asked);
}

void QxDbIdMapping::rxInit()
{
  qxRegisterClassBody(g_mappingClass, "QxDbIdMapping", QxRxObject::desc(), newMappingThroughImpl);
  const auto undo = [](int steps) {
    if (steps > 2)
      QxDbIdMappingIter::rxUninit();
    if (steps > 1)
      QxDbIdMappingImpl::rxUninit();
    qxRemoveClassBody(g_mappingClass);
  };
  int done = 1;
  try {
    QxDbIdMappingImpl::rxInit();
    ++done;
    QxDbIdMappingIter::rxInit();
    ++done;
    QxDbIdMappingIterImpl::rxInit();
  } catch (...) {
    undo(done);
    throw;
  }
}

void QxDbIdMapping::rxUninit()
{
  if (!g_mappingClass || !QxDbIdMappingImpl::desc() || !QxDbIdMappingIter::desc() ||
      !QxDbIdMappingIterImpl::desc())
    throw QxError(eNotInitializedYet);
  QxDbIdMappingIterImpl::rxUninit();
  QxDbIdMappingIter::rxUninit();
  QxDbIdMappingImpl::rxUninit();
  qxRemoveClassBody(g_mappingClass);
}

QxSmartPtr<QxDbIdMapping> QxDbIdMapping::createObject()
{
  if (!g_mappingClass)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr made = g_mappingClass->create();
  auto* impl = dynamic_cast<QxDbIdMappingImpl*>(made.get());
  if (!impl)
    throw QxError_NotThatKindOfClass(made ? made->classDescriptor() : nullptr, QxDbIdMappingImpl::desc());
  return QxSmartPtr<QxDbIdMapping>(impl);
}

QxSmartPtr<QxDbIdMapping> qxDbNewIdMapping(QxDb::CloneContext context)
{
  QxSmartPtr<QxDbIdMapping> mapping = QxDbIdMapping::createObject();
  QxDbIdMappingImpl::cast(mapping.get())->context = context;
  return mapping;
}

// ---- standard mapping ------------------------------------------------------

QxDbIdMappingImpl::QxDbIdMappingImpl() = default;

QxDbIdMappingImpl::QxDbIdMappingImpl(QxDbDatabase* sourceDb, QxDbDatabase* destinationDb,
                                     QxDb::CloneContext cloneContext, QxDb::DuplicateRecordCloning rule)
    : context(cloneContext), duplicates(rule), source(sourceDb), destination(destinationDb)
{
}

QxDbIdMappingImpl::~QxDbIdMappingImpl()
{
  for (QxDbStub* stub : keys_) {
    if (!stub->hasFlag(kQxStubMapListed))
      continue; // wiped by another mapping already
    stub->clearFlag(kQxStubMapListed);
    if (stub->hasFlag(kQxStubMapEntry))
      clearEntry(stub);
    stub->clearFlag(kEntryBits);
  }
}

QxDbIdMappingImpl* QxDbIdMappingImpl::cast(QxDbIdMapping* mapping)
{
  auto* impl = dynamic_cast<QxDbIdMappingImpl*>(mapping);
  if (!impl)
    throw QxError_NotThatKindOfClass(mapping ? mapping->classDescriptor() : nullptr, QxDbIdMappingImpl::desc());
  return impl;
}

void QxDbIdMappingImpl::assign(const QxDbIdPair& pair)
{
  QxDbStub* stub = pair.key.stub();
  if (!stub)
    throw QxError(eNullObjectId);
  if (!stub->hasFlag(kQxStubMapListed))
    keys_.push_back(stub);
  stub->clearFlag(kQxStubMapOwnerTranslated | kQxStubMapCloned | kQxStubMapPrimary);
  std::uint32_t set = kQxStubMapListed | kQxStubMapEntry;
  if (pair.ownerTranslated)
    set |= kQxStubMapOwnerTranslated;
  if (pair.cloned)
    set |= kQxStubMapCloned;
  if (pair.primary)
    set |= kQxStubMapPrimary;
  stub->setFlag(set);
  if (stub->hasFlag(kQxStubRedirected)) {
    for (auto& entry : redirectedValues_) {
      if (entry.first == stub) {
        entry.second = pair.value.stub();
        return;
      }
    }
    redirectedValues_.emplace_back(stub, pair.value.stub());
    return;
  }
  qxDbStubSetAttachment(stub, kValueKind, pair.value.stub());
}

QxDbObjectId QxDbIdMappingImpl::storedValue(QxDbStub* stub) const
{
  if (stub->hasFlag(kQxStubRedirected)) {
    for (const auto& entry : redirectedValues_) {
      if (entry.first == stub)
        return QxDbObjectId(entry.second);
    }
    return QxDbObjectId();
  }
  QxDbStubExtension* value = qxDbStubFindExtension(stub, kValueKind);
  return QxDbObjectId(value ? static_cast<QxDbStub*>(value->data) : nullptr);
}

bool QxDbIdMappingImpl::lookup(QxDbIdPair& pair) const
{
  QxDbStub* stub = pair.key.stub();
  if (!stub || !stub->hasFlag(kQxStubMapEntry))
    return false;
  pair.value = storedValue(stub);
  pair.cloned = stub->hasFlag(kQxStubMapCloned);
  pair.ownerTranslated = stub->hasFlag(kQxStubMapOwnerTranslated);
  pair.primary = stub->hasFlag(kQxStubMapPrimary);
  return true;
}

void QxDbIdMappingImpl::clearEntry(QxDbStub* stub)
{
  stub->clearFlag(kEntryBits);
  if (stub->hasFlag(kQxStubRedirected)) {
    for (auto it = redirectedValues_.begin(); it != redirectedValues_.end(); ++it) {
      if (it->first == stub) {
        redirectedValues_.erase(it);
        break;
      }
    }
    return;
  }
  qxDbStubRemoveAttachment(stub, kValueKind);
}

bool QxDbIdMappingImpl::remove(QxDbObjectId key)
{
  QxDbStub* stub = key.stub();
  if (!stub || !stub->hasFlag(kQxStubMapEntry))
    return false;
  clearEntry(stub);
  return true;
}

QxSmartPtr<QxDbIdMappingIter> QxDbIdMappingImpl::newIterator()
{
  return QxSmartPtr<QxDbIdMappingIter>(new QxDbIdMappingIterImpl(this), kQxAttach);
}

QxDbDatabase* QxDbIdMappingImpl::destinationDatabase() const { return destination ? destination : source; }
void QxDbIdMappingImpl::setDestinationDatabase(QxDbDatabase* database) { destination = database; }
QxDbDatabase* QxDbIdMappingImpl::sourceDatabase() const { return source; }
QxDbObjectId QxDbIdMappingImpl::xrefBlockId() const { return xrefBlock; }
QxDb::CloneContext QxDbIdMappingImpl::cloneContext() const { return context; }
QxDb::DuplicateRecordCloning QxDbIdMappingImpl::duplicateRecordCloning() const { return duplicates; }
