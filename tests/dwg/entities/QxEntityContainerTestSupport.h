// An owner entity whose record holds an entity container with a sequence
// end (as a polyline's does), owned parts, a host that keeps its warnings,
// a stand-in sequence-end class and a bit stream of a chosen filer type,
// for the tests of entity containers.
#pragma once

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDwgStream.h"
#include "dwg/entities/QxEntityContainer.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <utility>
#include <vector>

class VoOwnerImpl : public QxDbEntityImpl, public QxEntitySeqEndContainer {
public:
  explicit VoOwnerImpl(std::int32_t pageSize) : QxEntitySeqEndContainer(pageSize) {}
  QxDbObjectImpl* ownerImpl() const override { return const_cast<VoOwnerImpl*>(this); }
  QxEntityContainer* entityContainer() const override { return const_cast<VoOwnerImpl*>(this); }
  bool isValidSubentityClass(const QxRxClass* entityClass) const override { return entityClass != refused; }
  bool needsSequenceEnd() const override { return needsEnd; }

  const QxRxClass* refused = nullptr;
  bool needsEnd = true;
};

class VoOwner : public QxDbEntity {
public:
  explicit VoOwner(std::int32_t pageSize = 8) : QxDbEntity(new VoOwnerImpl(pageSize)) {}
  VoOwnerImpl* container() const { return static_cast<VoOwnerImpl*>(QxDbEntityImpl::of(this)); }
};

// A part of the class "VoContainerPart" (registered by the fixture, so
// that parts can be cloned).
class VoPart : public QxDbEntity {
public:
  QxRxClass* classDescriptor() const override { return partClass ? partClass : QxDbEntity::desc(); }
  static inline QxRxClass* partClass = nullptr;
};

// Host services that keep the warnings about objects.
class VoWarningHost : public QxDbHostAppServices {
public:
  void warnAboutObject(const char*, QxResult code, const QxDbObjectId& id) override { warned.push_back({code, id}); }
  std::vector<std::pair<QxResult, QxDbObjectId>> warned;
};

// A bit stream that answers a chosen filer type and version.
class VoTypedStream : public QxDwgStream {
public:
  // Open for writing; rewind turns it to reading what was written.
  VoTypedStream(QxDbFilerType type, int version) : type_(type), version_(version) { openWriteBuffer(bytes_); }
  QxDbFilerType filerType() const override { return type_; }
  int dwgVersion(int* maintenance) const override
  {
    if (maintenance)
      *maintenance = 0;
    return version_;
  }
  void addObjectReference(const QxDbObjectId& id, QxDbReferenceKind kind) override { announced.push_back({id, kind}); }
  QxDbFilerController* controller() const override { return controller_.get(); }
  // Recovery: the filer's controller carries `auditInfo`.
  void recoverWith(QxAuditInfo* auditInfo)
  {
    struct Controller : QxDbFilerController {};
    controller_ = QxRxObjectImpl<Controller, QxDbFilerController>::createObject();
    controller_->setAuditInfo(auditInfo);
  }
  void rewind()
  {
    closeWriteBuffer();
    attachForReading(&bytes_);
  }
  std::vector<std::pair<QxDbObjectId, QxDbReferenceKind>> announced;

private:
  QxSmartPtr<QxDbFilerController> controller_;
  QxBinaryData bytes_;
  QxDbFilerType type_;
  int version_;
};

class VoContainerTest : public VoBareDrawingTest {
protected:
  void SetUp() override
  {
    VoBareDrawingTest::SetUp();
    db_->dbImpl()->hostServices = &host_;
    VoPart::partClass = qxNewRxClass(QxString(u"VoContainerPart"), QxDbEntity::desc(), &newPartObject);
    // The sequence-end class, unless a module registered one.
    if (!qxDbBuiltInClass(6)) {
      qxDbRegisterBuiltInClass(qxDbBuiltInClassTable(), 6, QxDbEntity::desc(), &newSequenceEnd,
                               QxString(u"AcDbSequenceEnd"), QxString(u"SEQEND"), 19, 0, 0, 0);
      registeredEnd_ = true;
    }
  }
  void TearDown() override
  {
    held_.clear();
    qxDeleteRxClass(VoPart::partClass);
    VoPart::partClass = nullptr;
    if (registeredEnd_)
      qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), 6);
    VoBareDrawingTest::TearDown();
  }

  // An owner in the database (owned by nobody), open for write.
  QxSmartPtr<VoOwner> residentOwner(std::int32_t pageSize = 8)
  {
    QxSmartPtr<VoOwner> owner(new VoOwner(pageSize), kQxAttach);
    db_->addObject(owner.get());
    return owner;
  }
  VoPart* newPart()
  {
    held_.push_back(QxDbObjectPtr(new VoPart, kQxAttach));
    return static_cast<VoPart*>(held_.back().get());
  }
  // The entries of the list in order.
  static std::vector<QxDbObjectId> entries(QxEntityContainer* container)
  {
    std::vector<QxDbObjectId> out;
    QxLinkedArray<QxDbObjectId>& list = container->ids();
    for (auto p = list.start(); !list.done(p); list.next(p))
      out.push_back(list.at(p));
    return out;
  }

  QxStaticRxObject<VoWarningHost> host_;
  std::vector<QxDbObjectPtr> held_;

private:
  static QxRxObjectPtr newPartObject() { return QxRxObjectPtr(new VoPart, kQxAttach); }
  static QxRxObjectPtr newSequenceEnd()
  {
    class SequenceEnd : public QxDbEntity {
    public:
      QxRxClass* classDescriptor() const override { return qxDbBuiltInClass(6); }
    };
    return QxRxObjectPtr(new SequenceEnd, kQxAttach);
  }
  bool registeredEnd_ = false;
};
