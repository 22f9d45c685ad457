// The block end entity: its class and its DXF marker.
#include "dwg/core/QxDbBlockEnd.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

constexpr unsigned kEndClass = 5;

QxRxObjectPtr newEnd() { return QxRxObjectPtr(new QxDbBlockEnd, kQxAttach); }

} // namespace

QxRxClass* QxDbBlockEnd::desc() { return qxDbBuiltInClass(kEndClass); }

QxRxClass* QxDbBlockEnd::classDescriptor() const { return desc(); }

QxRxObject* QxDbBlockEnd::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbEntity::queryProtocol(asked);
}

void QxDbBlockEnd::rxInit()
{
  qxDbRegisterBuiltInClassOnce(kEndClass, QxDbEntity::desc(), newEnd,
                                QxString(u"AcDbBlockEnd"), QxString(u"ENDBLK"), 19, 0, 0, 387);
}

void QxDbBlockEnd::rxUninit() { qxDbUnregisterBuiltInClassOnce(kEndClass); }

QxDbBlockEndPtr QxDbBlockEnd::createObject() { return qxDbCreateBuiltIn<QxDbBlockEnd>(kEndClass, "QxDbBlockEnd"); }

QxDbBlockEnd::QxDbBlockEnd() = default;

QxDbBlockEnd::~QxDbBlockEnd() = default;

QxResult QxDbBlockEnd::doGeometricExtents(QxGeExtents3d&) const { return eInvalidExtents; }

QxResult QxDbBlockEnd::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult base = QxDbEntity::dxfInFields(filer);
  if (base != eOk)
    return base;
  filer->atSubclassData(QxString(u"AcDbBlockEnd"));
  return eOk;
}

void QxDbBlockEnd::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbEntity::dxfOutFields(filer);
  filer->writeSubclassMarker(QxString(u"AcDbBlockEnd"));
}
