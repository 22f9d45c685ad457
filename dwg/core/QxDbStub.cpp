#include "dwg/core/QxDbStub.h"

#include "dwg/core/QxDbStubFactory.h"
#include "runtime/memory/QxSmartPtr.h"

QxDbStubExtension* qxDbStubFindExtension(const QxDbStub* stub, std::uint32_t kindBit)
{
  if (!stub)
    return nullptr;
  const std::uint32_t flags = stub->flagBits();
  if (!(flags & kindBit))
    return nullptr;
  if (flags & kQxStubSingleExtension)
    return stub->extensions;
  QxDbStubExtension* node = stub->extensions;
  // Walk past the nodes of the lower kinds present.
  for (std::uint32_t lower = kQxStubExtGeneral; lower < kindBit && node; lower <<= 1) {
    if (flags & lower)
      node = node->next;
  }
  return node;
}

QxDbStub* qxDbStubResolve(QxDbStub* stub)
{
  if (!stub || !stub->hasFlag(kQxStubRedirected))
    return stub;
  QxDbStubExtension* redirection = qxDbStubFindExtension(stub, kQxStubExtRedirection);
  return redirection ? static_cast<QxDbStub*>(redirection->data) : nullptr;
}

void qxDbStubSetRedirection(QxDbStub* stub, QxDbStub* target)
{
  if (!stub)
    return;
  if (QxDbStubExtension* existing = qxDbStubFindExtension(stub, kQxStubExtRedirection)) {
    existing->data = target;
    stub->setFlag(kQxStubRedirected);
    return;
  }
  // A directly stored extension is not ours: copy it into an owned node
  // so that the list form can take both kinds.
  if (stub->hasFlag(kQxStubSingleExtension)) {
    QxDbStubExtension* own = nullptr;
    if (stub->extensions)
      own = new QxDbStubExtension{stub->extensions->data, nullptr};
    stub->extensions = own;
    stub->clearFlag(kQxStubSingleExtension);
  }
  auto* node = new QxDbStubExtension{target, nullptr};
  // The redirection is the highest kind: it goes last.
  QxDbStubExtension** tail = &stub->extensions;
  while (*tail)
    tail = &(*tail)->next;
  *tail = node;
  stub->setFlag(kQxStubRedirected | kQxStubExtRedirection);
}

QxDbDatabase* qxDbStubDatabase(const QxDbStub* stub) { return stub ? stub->database : nullptr; }

void qxDbStubSetObject(QxDbStub* stub, QxRxObject* object)
{
  if (!stub || stub->object == object)
    return;
  if (object)
    qxAddReference(object);
  QxRxObject* old = stub->object;
  stub->object = object;
  if (old)
    qxReleaseReference(old);
}

void qxDbStubFreeExtensions(QxDbStub* stub)
{
  if (!stub)
    return;
  if (!stub->hasFlag(kQxStubSingleExtension)) {
    QxDbStubExtension* node = stub->extensions;
    while (node) {
      QxDbStubExtension* next = node->next;
      delete node;
      node = next;
    }
  }
  stub->extensions = nullptr;
}

QxDbStubFactory::~QxDbStubFactory() = default;

QxDbStub* QxDbStubExtFactory::createStub(QxDbDatabase* database, QxDbHandle handle)
{
  auto* stub = new QxDbStub;
  stub->handle = handle;
  stub->database = database;
  return stub;
}

void QxDbStubExtFactory::freeStub(QxDbStub* stub)
{
  if (!stub)
    return;
  qxDbStubDropObject(stub);
  qxDbStubFreeExtensions(stub);
  delete stub;
}

QxDbStubFactory* qxDbCreateStubFactory() { return new QxDbStubExtFactory; }
