#include "dwg/io/QxProxyWrapperClasses.h"

#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxProxyStuff.h"
#include "dwg/io/QxClassRegistration.h"
#include "dwg/io/QxDbProxyEntity.h"
#include "dwg/io/QxDbProxyObject.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

enum Row {
#define QX_PROXY_WRAPPER(Id, ...) k##Id,
#include "dwg/io/QxProxyWrapperClasses.def"
#undef QX_PROXY_WRAPPER
  kRowCount
};

QxRxClass* g_classes[kRowCount] = {};

template <Row row, bool entity, bool wrapper>
QxRxObjectPtr makeProxy()
{
  QxDbObjectPtr proxy = entity ? QxDbObjectPtr(QxDbProxyEntity::createObject())
                               : QxDbObjectPtr(QxDbProxyObject::createObject());
  QxProxyStuff* stuff = qxProxyStuffOf(proxy.get());
  if (wrapper) {
    stuff->isWrapper = true;
    stuff->setSource(g_classes[row]);
  } else {
    stuff->isZombie = true;
  }
  return QxRxObjectPtr(proxy.get());
}

struct RowData {
  const char16_t* name;
  const char16_t* dxfName;
  bool entity;
  const char16_t* application;
  int version;
  int maintenance;
  QxPseudoConstructor constructor;
};

const RowData kRows[kRowCount] = {
#define QX_PROXY_WRAPPER(Id, name, dxfName, entity, application, version, maintenance, wrapper)                       \
  {name, dxfName, entity, application, version, maintenance, &makeProxy<k##Id, entity, wrapper>},
#include "dwg/io/QxProxyWrapperClasses.def"
#undef QX_PROXY_WRAPPER
};

void addRow(int at)
{
  const RowData& row = kRows[at];
  if (g_classes[at])
    throw QxError(eExtendedError);
  const QxString dxfName(row.dxfName);
  const QxString application(row.application);
  g_classes[at] = qxNewRxClass(QxString(row.name), row.entity ? QxDbEntity::desc() : QxDbObject::desc(),
                               row.constructor, row.version, row.maintenance, 0, &dxfName, &application, nullptr, 256);
}

void removeRow(int at) { qxRemoveClassBody(g_classes[at]); }

} // namespace

void qxProxyWrapperClassesInit() { qxAddAllOrNone(kRowCount, &addRow, &removeRow); }

void qxProxyWrapperClassesUninit() { qxRemoveAllInOrder(kRowCount, &removeRow); }

QxRxClass* qxProxyWrapperClass(bool entity) { return g_classes[entity ? kEntityWrapper : kObjectWrapper]; }
