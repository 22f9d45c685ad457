#include "dwg/core/QxDbFiler.h"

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

// Filers with a controller answer through it; the controller's queries
// are wired in with the controller class, and no filer can hold one before
// then (setController refuses), so a controller here is a wiring fault.
static void refuseUnwiredController(const QxDbFilerController* controller)
{
  if (controller)
    throw QxError(eNotImplementedYet);
}

QxDbDatabase* QxDbFiler::database() const
{
  refuseUnwiredController(controller());
  return nullptr;
}

int QxDbFiler::dwgVersion(int* maintenance) const
{
  refuseUnwiredController(controller());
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
