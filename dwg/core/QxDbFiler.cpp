#include "dwg/core/QxDbFiler.h"

#include "dwg/core/QxDbFilerController.h"

#include "runtime/core/QxError.h"

QX_DEFINE_RX_MEMBERS(QxDbFiler, QxRxObject)

QxDbFiler::~QxDbFiler() = default;

QxResult QxDbFiler::status() const
{
  throw QxError(eNotApplicable);
}

void QxDbFiler::resetStatus()
{
  throw QxError(eNotApplicable);
}

QxDbDatabase* QxDbFiler::database() const
{
  const QxDbFilerController* owner = controller();
  return owner ? owner->database() : nullptr;
}

int QxDbFiler::dwgVersion(int* maintenance) const
{
  if (const QxDbFilerController* owner = controller())
    return owner->dwgVersion(maintenance);
  if (maintenance)
    *maintenance = kQxDbFilerDefaultMaintenance;
  return kQxDbFilerDefaultVersion;
}

void QxDbFiler::setController(QxDbFilerController*)
{
  throw QxError(eNotApplicable);
}

QxDbFilerController* QxDbFiler::controller() const
{
  return nullptr;
}
