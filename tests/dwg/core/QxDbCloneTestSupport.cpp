#include "tests/dwg/core/QxDbCloneTestSupport.h"

#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"
#include "runtime/text/QxString.h"

namespace {
QxRxClass* g_nodeClass = nullptr;
QxRxObjectPtr newNode() { return QxRxObjectPtr(new QxCloneNode, kQxAttach); }
} // namespace

QxRxClass* QxCloneNode::desc() { return g_nodeClass; }

QxResult QxCloneNode::dwgInFields(QxDbDwgFiler* filer)
{
  const QxResult base = QxDbObject::dwgInFields(filer);
  if (base != eOk)
    return base;
  if (filer->filerType() != kQxCopyFiler) {
    const QxDbObjectId owner = filer->readSoftPointerId();
    if (isDatabaseResident())
      impl()->setOwnerId(owner);
  }
  value = filer->readInt32();
  children.resize(static_cast<std::size_t>(filer->readInt32()));
  for (QxDbObjectId& child : children)
    child = filer->readHardOwnershipId();
  softOwned = filer->readSoftOwnershipId();
  hardPointer = filer->readHardPointerId();
  softPointer = filer->readSoftPointerId();
  return eOk;
}

void QxCloneNode::dwgOutFields(QxDbDwgFiler* filer) const
{
  QxDbObject::dwgOutFields(filer);
  if (filer->filerType() != kQxCopyFiler)
    filer->writeSoftPointerId(ownerId());
  filer->writeInt32(value);
  filer->writeInt32(static_cast<std::int32_t>(children.size()));
  for (const QxDbObjectId& child : children)
    filer->writeHardOwnershipId(child);
  filer->writeSoftOwnershipId(softOwned);
  filer->writeHardPointerId(hardPointer);
  filer->writeSoftPointerId(softPointer);
}

void QxDbCloneTest::SetUp()
{
  QxSmartPtr<QxRxSystemServices> services = QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
  services_ = services;
  ASSERT_TRUE(qxInitializeRuntime(services.get()));
  ASSERT_NE(qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate), nullptr);
  g_nodeClass = qxNewRxClass(QxString(u"QxCloneNode"), QxDbObject::desc(), newNode);
  databaseHolder_ = QxDbDatabase::createObject();
  database_ = databaseHolder_.get();
  other_ = QxDbDatabase::createObject();
}

void QxDbCloneTest::TearDown()
{
  other_ = nullptr;
  database_ = nullptr;
  databaseHolder_ = nullptr;
  qxDeleteRxClass(g_nodeClass);
  g_nodeClass = nullptr;
  while (qxRuntimeRoot())
    qxUninitializeRuntime();
  QxCodePageMap::init();
  services_ = nullptr;
}

QxDbObjectId QxDbCloneTest::addNode(std::int32_t value, QxDbObjectId owner, QxDbDatabase* database)
{
  QxSmartPtr<QxCloneNode> made(new QxCloneNode, kQxAttach);
  made->value = value;
  return (database ? database : database_)->addObject(made.get(), owner);
}

void QxDbCloneTest::edit(QxDbObjectId id, void (*change)(QxCloneNode&, const std::vector<QxDbObjectId>&),
                         const std::vector<QxDbObjectId>& ids)
{
  QxDbObjectPtr object = id.openObjectOrThrow(QxDb::kForWrite);
  change(*static_cast<QxCloneNode*>(object.get()), ids);
}

QxSmartPtr<QxCloneNode> QxDbCloneTest::node(QxDbObjectId id)
{
  QxDbObjectPtr object = id.openObject(QxDb::kForRead, true);
  return QxSmartPtr<QxCloneNode>(dynamic_cast<QxCloneNode*>(object.get()));
}

QxDbObjectId QxDbCloneTest::mapped(QxDbIdMapping& mapping, QxDbObjectId key, QxDbIdPair* pair)
{
  QxDbIdPair found(key, QxDbObjectId());
  if (!mapping.lookup(found))
    return QxDbObjectId();
  if (pair)
    *pair = found;
  return found.value;
}
