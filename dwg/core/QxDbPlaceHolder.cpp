#include "dwg/core/QxDbPlaceHolder.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

constexpr unsigned kPlaceHolderClass = 80;
// The last DXF version that carries the subclass marker: AC1014.
constexpr int kLastMarkedVersion = 21;

const QxString& subclassName()
{
  static const QxString name(u"AcDbPlaceHolder");
  return name;
}

QxRxObjectPtr newPlaceHolder() { return QxRxObjectPtr(QxDbPlaceHolder::createObject()); }

} // namespace

QxRxClass* QxDbPlaceHolder::desc() { return qxDbBuiltInClass(kPlaceHolderClass); }

QxRxClass* QxDbPlaceHolder::classDescriptor() const { return desc(); }

QxRxObject* QxDbPlaceHolder::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, desc()))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbPlaceHolder::rxInit()
{
  if (desc())
    throw QxError(eExtendedError);
  qxDbRegisterBuiltInClass(qxDbBuiltInClassTable(), kPlaceHolderClass, QxDbObject::desc(), newPlaceHolder,
                           subclassName(), QxString(u"ACDBPLACEHOLDER"), 22, 42, 0, 387);
}

void QxDbPlaceHolder::rxUninit()
{
  if (!desc())
    throw QxError(eNotInitializedYet);
  qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), kPlaceHolderClass);
}

QxDbPlaceHolderPtr QxDbPlaceHolder::createObject() { return QxDbPlaceHolderPtr(new QxDbPlaceHolder, kQxAttach); }

QxDbPlaceHolder::QxDbPlaceHolder() : QxDbObject(new QxDbObjectImpl) {}

QxDbPlaceHolder::~QxDbPlaceHolder() = default;

void QxDbPlaceHolder::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbObject::dxfOutFields(filer);
  if (filer->dwgVersion() <= kLastMarkedVersion)
    filer->writeSubclassMarker(subclassName());
}

QxResult QxDbPlaceHolder::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  if (filer->atSubclassData(subclassName())) {
    while (!filer->atSubclassDataEnd())
      filer->nextItem();
  }
  return eOk;
}
