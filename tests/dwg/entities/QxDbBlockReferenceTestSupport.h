// A drawing with the core module started, test classes for attributes
// (built-in class 2) and plain marks, and helpers that make blocks and
// references, for the tests of block references.
#pragma once

#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbBlockIterator.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDwgFiler.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/entities/QxDbBlockReference.h"
#include "dwg/entities/QxDbBlockReferenceImpl.h"
#include "dwg/entities/QxDbSequenceEnd.h"
#include "geometry/QxGeExtents.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <string>
#include <vector>

// An entity with one point that follows every transformation; registered
// as the attribute class and, under another class, as a plain mark.
class VoPointEntity : public QxDbEntity {
public:
  explicit VoPointEntity(QxRxClass* const* rxClass) : class_(rxClass) {}
  QxRxClass* classDescriptor() const override { return *class_; }
  QxGePoint3d at;
  // Refuses every transformation and transformed copy.
  bool refusesTransforms = false;

  QxResult dwgInFields(QxDbDwgFiler* filer) override
  {
    const QxResult base = QxDbEntity::dwgInFields(filer);
    at = filer->readPoint3d();
    refusesTransforms = filer->readBool();
    return base;
  }
  void dwgOutFields(QxDbDwgFiler* filer) const override
  {
    QxDbEntity::dwgOutFields(filer);
    filer->writePoint3d(at);
    filer->writeBool(refusesTransforms);
  }

protected:
  QxResult doTransformBy(const QxGeMatrix3d& xform) override
  {
    if (refusesTransforms)
      return eCannotScaleNonUniformly;
    requireOpenForWrite();
    at.transformBy(xform);
    return eOk;
  }
  QxResult doTransformedCopy(const QxGeMatrix3d& xform, QxDbEntityPtr& copy) const override
  {
    if (refusesTransforms)
      return eCannotScaleNonUniformly;
    QxSmartPtr<VoPointEntity> made(dynamic_cast<VoPointEntity*>((*class_)->create().get()));
    made->at = at;
    made->at.transformBy(xform);
    copy = QxDbEntityPtr(made.get());
    return eOk;
  }
  QxResult doGeometricExtents(QxGeExtents3d& extents) const override
  {
    extents = QxGeExtents3d(at, at);
    return eOk;
  }

private:
  QxRxClass* const* class_;
};

inline QxRxClass* g_voAttributeClass = nullptr;
inline QxRxClass* g_voMarkClass = nullptr;

// Keeps the audit reports as "value|validation|default".
class VoRecordingAudit : public QxDbAuditInfo {
public:
  using QxDbAuditInfo::printError;
  void printError(const QxRxObject*, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    lines.push_back(std::string(value.ansiText()) + "|" + validation.ansiText() + "|" + defaultValue.ansiText());
  }
  std::vector<std::string> lines;
};

class VoBlockReferenceTest : public VoBareDrawingTest {
protected:
  void SetUp() override
  {
    VoBareDrawingTest::SetUp();
    qxDbRegisterBuiltInClass(
        qxDbBuiltInClassTable(), 2, QxDbEntity::desc(),
        [] { return QxRxObjectPtr(new VoPointEntity(&g_voAttributeClass), kQxAttach); },
        QxString(u"AcDbAttribute"), QxString(u"ATTRIB"), 19, 0, 0, 387);
    g_voAttributeClass = qxDbBuiltInClass(2);
    g_voMarkClass = qxNewRxClass(QxString(u"VoMark"), QxDbEntity::desc(),
                                 [] { return QxRxObjectPtr(new VoPointEntity(&g_voMarkClass), kQxAttach); });
    host_ = addBlock(u"Host");
    door_ = addBlock(u"Door");
  }
  void TearDown() override
  {
    db_ = nullptr;
    qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), 2);
    qxDeleteRxClass(g_voMarkClass);
    g_voAttributeClass = g_voMarkClass = nullptr;
    VoStartedCoreTest::TearDown();
  }

  QxDbObjectId addBlock(const char16_t* name)
  {
    QxSmartPtr<QxDbBlockTable> table = open<QxDbBlockTable>(db_->getBlockTableId(), QxDb::kForWrite);
    QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
    block->setName(QxString(name));
    return table->add(block.get());
  }
  static QxSmartPtr<VoPointEntity> newPoint(QxRxClass* rxClass, const QxGePoint3d& at = {})
  {
    QxSmartPtr<VoPointEntity> point(dynamic_cast<VoPointEntity*>(rxClass->create().get()));
    point->at = at;
    return point;
  }
  // Adds a mark at `at` to `blockId`.
  QxDbObjectId addMark(QxDbObjectId blockId, const QxGePoint3d& at = {})
  {
    QxDbBlockTableRecordPtr block = open<QxDbBlockTableRecord>(blockId, QxDb::kForWrite);
    return block->addEntity(newPoint(g_voMarkClass, at).get());
  }
  // A reference to `blockId` in the host block with `attributes`
  // attributes at (1, 0, 0), (2, 0, 0), ...
  QxDbObjectId addReference(QxDbObjectId blockId, int attributes = 0)
  {
    QxDbBlockReferencePtr reference = QxDbBlockReference::createObject();
    reference->setBlockTableRecord(blockId);
    QxDbObjectId id = open<QxDbBlockTableRecord>(host_, QxDb::kForWrite)->addEntity(reference.get());
    for (int i = 0; i < attributes; ++i)
      reference->appendAttribute(newPoint(g_voAttributeClass, {double(i + 1), 0.0, 0.0}).get());
    return id;
  }
  static QxDbBlockReferencePtr openReference(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead)
  {
    return open<QxDbBlockReference>(id, mode);
  }
  std::vector<QxDbObjectId> attributesOf(QxDbObjectId referenceId)
  {
    std::vector<QxDbObjectId> ids;
    QxDbBlockReferencePtr reference = openReference(referenceId);
    for (QxDbObjectIteratorPtr it = reference->attributeIterator(); !it->done(); it->step())
      ids.push_back(it->objectId());
    return ids;
  }

  QxDbObjectId host_;
  QxDbObjectId door_;
};
