// The sequence end entity: its class, the refused erase and the owner
// group of bag filers.
#include "dwg/entities/QxDbSequenceEnd.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kSequenceEndClass = 6;
constexpr unsigned kPolyline2dClass = 15;
constexpr int kOwnerGroup = -2;

class SequenceEndImpl : public QxDbEntityImpl {
public:
  // Group -2 names the owner directly in the id stub.
  QxResult dxfInUnknownGroup(QxDbDxfFiler* filer, int groupCode) override
  {
    if (groupCode != kOwnerGroup)
      return QxDbEntityImpl::dxfInUnknownGroup(filer, groupCode);
    const QxDbObjectId owner = filer->readObjectId();
    if (!stub())
      throw QxError(eNotInDatabase);
    setOwnerId(owner);
    return eOk;
  }
};

QxRxObjectPtr newSequenceEnd() { return QxRxObjectPtr(new QxDbSequenceEnd, kQxAttach); }

} // namespace

QxRxClass* QxDbSequenceEnd::desc() { return qxDbBuiltInClass(kSequenceEndClass); }

QxRxClass* QxDbSequenceEnd::classDescriptor() const { return desc(); }

QxRxObject* QxDbSequenceEnd::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbEntity::queryProtocol(asked);
}

void QxDbSequenceEnd::rxInit()
{
  qxDbRegisterBuiltInClassOnce(kSequenceEndClass, QxDbEntity::desc(), newSequenceEnd,
                                QxString(u"AcDbSequenceEnd"), QxString(u"SEQEND"), 19, 0, 0, 387);
}

void QxDbSequenceEnd::rxUninit() { qxDbUnregisterBuiltInClassOnce(kSequenceEndClass); }

QxDbSequenceEndPtr QxDbSequenceEnd::createObject()
{
  return qxDbCreateBuiltIn<QxDbSequenceEnd>(kSequenceEndClass, "QxDbSequenceEnd");
}

QxDbSequenceEnd::QxDbSequenceEnd() : QxDbEntity(new SequenceEndImpl) {}

QxDbSequenceEnd::~QxDbSequenceEnd() = default;

QxResult QxDbSequenceEnd::doErase(bool erasing)
{
  if (erasing)
    return eCannotBeErasedByCaller;
  return QxDbEntity::doErase(erasing);
}

QxResult QxDbSequenceEnd::doGeometricExtents(QxGeExtents3d&) const
{
  requireOpenForRead();
  return eInvalidExtents;
}

QxResult QxDbSequenceEnd::dxfIn(QxDbDxfFiler* filer)
{
  const QxResult result = QxDbEntity::dxfIn(filer);
  if (result != eOk || filer->filerType() != kQxBagFiler)
    return result;
  // An owning 2D polyline takes the changed vertex list into account when
  // it is next opened for write; until the polyline class exists nothing
  // owns a sequence end of that kind.
  QxRxClass* polyline = qxDbBuiltInClass(kPolyline2dClass);
  if (!polyline)
    return eOk;
  QxDbObjectPtr owner = ownerId().openObject(QxDb::kForRead);
  if (owner && owner->classDescriptor()->isDerivedFrom(polyline))
    owner->upgradeOpen();
  return eOk;
}

void QxDbSequenceEnd::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbEntity::dxfOutFields(filer);
  if (filer->filerType() == kQxBagFiler)
    filer->writeObjectId(kOwnerGroup, ownerId());
}
