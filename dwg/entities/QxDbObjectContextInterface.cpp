#include "dwg/entities/QxDbObjectContextInterface.h"

#include "dwg/core/QxDbObject.h"
#include "dwg/entities/QxDbObjectContextPE.h"
#include "runtime/core/QxRxClass.h"

namespace {

QxRxObjectPtr newDefaultExtension()
{
  return QxRxObjectImpl<QxDbObjectContextDefaultPE, QxRxObject>::createObject();
}

} // namespace

QX_DEFINE_RX_MEMBERS(QxDbObjectContextInterface, QxRxObject)
QX_DEFINE_RX_MEMBERS_CTOR(QxDbObjectContextDefaultPE, QxDbObjectContextInterface, newDefaultExtension)

bool QxDbObjectContextDefaultPE::supportsCollection(const QxDbObject*, const QxString&) const { return false; }

bool QxDbObjectContextDefaultPE::hasContext(const QxDbObject*, const QxDbObjectContext*) const { return false; }

QxResult QxDbObjectContextDefaultPE::addContext(QxDbObject*, const QxDbObjectContext*) const
{
  return eNotApplicable;
}

QxResult QxDbObjectContextDefaultPE::removeContext(QxDbObject*, const QxDbObjectContext*) const
{
  return eNotApplicable;
}

void qxDbStartObjectContextProtocol()
{
  QxDbObjectContextInterface::rxInit();
  QxDbObjectContextDefaultPE::rxInit();
  QxRxObjectPtr extension = QxDbObjectContextDefaultPE::desc()->create();
  QxDbObject::desc()->addProtocolExtension(QxDbObjectContextInterface::desc(), extension.get());
  QxDbObjectContextPE::rxInit();
}

void qxDbStopObjectContextProtocol()
{
  QxDbObjectContextPE::rxUninit();
  if (QxDbObject::desc())
    QxDbObject::desc()->removeProtocolExtension(QxDbObjectContextInterface::desc());
  QxDbObjectContextDefaultPE::rxUninit();
  QxDbObjectContextInterface::rxUninit();
}
