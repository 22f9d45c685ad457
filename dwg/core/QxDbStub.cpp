#include "dwg/core/QxDbStub.h"

#include "dwg/core/QxDbStubFactory.h"
#include "runtime/memory/QxSmartPtr.h"

namespace {

// The link of the list where the node of kind `kindBit` stands, or would
// stand: past the nodes of the lower kinds present in `flags`.
QxDbStubExtension** kindLink(QxDbStubExtension** link, std::uint32_t flags, std::uint32_t kindBit)
{
  for (std::uint32_t lower = kQxStubExtGeneral; lower < kindBit && *link; lower <<= 1) {
    if (flags & lower)
      link = &(*link)->next;
  }
  return link;
}

} // namespace

QxDbStubExtension* qxDbStubFindExtension(const QxDbStub* stub, std::uint32_t kindBit)
{
  if (!stub)
    return nullptr;
  const std::uint32_t flags = stub->flagBits();
  if (!(flags & kindBit))
    return nullptr;
  if (flags & kQxStubSingleExtension)
    return stub->extensions;
  QxDbStubExtension* head = stub->extensions;
  return *kindLink(&head, flags, kindBit);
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
  qxDbStubSetAttachment(stub, kQxStubExtRedirection, target);
  stub->setFlag(kQxStubRedirected);
}

void qxDbStubSetAttachment(QxDbStub* stub, std::uint32_t kindBit, void* data)
{
  if (!stub)
    return;
  if (QxDbStubExtension* existing = qxDbStubFindExtension(stub, kindBit)) {
    existing->data = data;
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
  // Nodes stay in kind order.
  QxDbStubExtension** link = kindLink(&stub->extensions, stub->flagBits(), kindBit);
  *link = new QxDbStubExtension{data, *link};
  stub->setFlag(kindBit);
}

bool qxDbStubRemoveAttachment(QxDbStub* stub, std::uint32_t kindBit)
{
  if (!stub || !stub->hasFlag(kindBit))
    return false;
  if (stub->hasFlag(kQxStubSingleExtension)) {
    stub->extensions = nullptr;
    stub->clearFlag(kindBit | kQxStubSingleExtension);
    return true;
  }
  QxDbStubExtension** link = kindLink(&stub->extensions, stub->flagBits(), kindBit);
  if (QxDbStubExtension* node = *link) {
    *link = node->next;
    delete node;
  }
  stub->clearFlag(kindBit);
  return true;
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
