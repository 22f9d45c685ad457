#include "dwg/core/QxDbFilter.h"

#include "dwg/core/QxDbDxfFiler.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClassSlot.h"

namespace {

QxRxClass* g_filterClass = nullptr;

const QxString& subclassName()
{
  static const QxString name(u"AcDbFilter");
  return name;
}

} // namespace

QxRxClass* QxDbFilter::desc() { return g_filterClass; }
QxRxClass* QxDbFilter::classDescriptor() const { return g_filterClass; }

QxRxObject* QxDbFilter::queryProtocol(const QxRxClass* asked) const
{
  if (!asked)
    return nullptr;
  if (QxRxObject* answer = qxQueryProtocolStep(this, asked, g_filterClass))
    return answer;
  return QxDbObject::queryProtocol(asked);
}

void QxDbFilter::rxInit()
{
  if (g_filterClass)
    throw QxError(eExtendedError);
  g_filterClass = qxNewRxClass(subclassName(), QxDbObject::desc());
}

void QxDbFilter::rxUninit() { qxRemoveRegisteredClass(g_filterClass); }

QxDbFilter::QxDbFilter(QxDbObjectImpl* impl) : QxDbObject(impl) {}

QxDbFilter::~QxDbFilter() = default;

QxRxClass* QxDbFilter::indexClass() const { return nullptr; }

bool QxDbFilter::isValid(QxDbDatabase*) const { return true; }

QxResult QxDbFilter::dxfInFilterFields(QxDbDxfFiler* filer)
{
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk)
    return common;
  filer->atSubclassData(subclassName());
  return eOk;
}

QxResult QxDbFilter::dxfInFields(QxDbDxfFiler* filer)
{
  const QxResult common = QxDbObject::dxfInFields(filer);
  if (common != eOk || !filer->atSubclassData(subclassName()))
    return common;
  while (!filer->atEndOfObject())
    filer->nextItem();
  return eOk;
}

void QxDbFilter::dxfOutFields(QxDbDxfFiler* filer) const
{
  QxDbObject::dxfOutFields(filer);
  filer->writeSubclassMarker(subclassName());
}
