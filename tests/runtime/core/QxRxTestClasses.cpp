#include "QxRxTestClasses.h"

#include "runtime/core/QxError.h"

int QxTestLife::live = 0;

namespace {
QxRxObjectPtr newDerived()
{
  return QxRxObjectImpl<QxTestDerived, QxRxObject>::createObject();
}
} // namespace

QX_DEFINE_RX_MEMBERS(QxTestBase, QxRxObject)
QX_DEFINE_RX_MEMBERS_CTOR(QxTestDerived, QxTestBase, newDerived)
QX_DEFINE_RX_MEMBERS(QxTestExtension, QxRxObject)

void QxTestDerived::copyContentsFrom(const QxRxObject* other)
{
  QxSmartPtr<QxTestDerived> source(other);
  if (source->value < 0)
    throw QxError(eInvalidInput);
  value = source->value;
}

bool QxTestDerived::equals(const QxRxObject* other) const
{
  auto* o = dynamic_cast<const QxTestDerived*>(other);
  return o && o->value == value;
}

QxTestClassesRegistered::QxTestClassesRegistered()
{
  QxTestBase::rxInit();
  QxTestDerived::rxInit();
  QxTestExtension::rxInit();
}

QxTestClassesRegistered::~QxTestClassesRegistered()
{
  QxTestExtension::rxUninit();
  QxTestDerived::rxUninit();
  QxTestBase::rxUninit();
}
