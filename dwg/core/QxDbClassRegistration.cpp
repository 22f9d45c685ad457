// The classes a database records for its classes section: the class of
// every object made resident (custom classes only), and the classes the
// file readers and the proxy code hand over, with their numbers.
#include "dwg/core/QxDbDatabase.h"

#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxProxyClass.h"
#include "dwg/core/QxProxyStuff.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"

namespace {

// Built-in classes 83 and 84: the proxy object and the proxy entity.
constexpr unsigned kProxyObjectClass = 83;
constexpr unsigned kProxyEntityClass = 84;

// The class itself when it is a proxy class, else a new proxy class that
// describes it.
QxRxObjectPtr describingProxyClass(QxRxClass* rxClass)
{
  if (dynamic_cast<QxProxyClass*>(rxClass))
    return QxRxObjectPtr(rxClass);
  QxSmartPtr<QxProxyClass> proxy = QxProxyClass::createObject();
  proxy->copyContentsFrom(rxClass);
  return QxRxObjectPtr(proxy);
}

} // namespace

void QxDbDatabase::registerObjectClass(const QxDbObject* object)
{
  if (!object)
    return;
  QxRxClass* rxClass = object->classDescriptor();
  QxDbDwgClassMap* builtIns = qxDbBuiltInClassTable();
  if (!rxClass || (builtIns && qxDbHasDwgTypeNumber(builtIns, rxClass)))
    return;
  if (builtIns && (rxClass == qxDbBuiltInClass(kProxyEntityClass) || rxClass == qxDbBuiltInClass(kProxyObjectClass))) {
    // A proxy stands for the class its record keeps.
    const QxProxyStuff* stuff = qxProxyStuffOf(object);
    rxClass = stuff ? stuff->source() : nullptr;
    if (!rxClass)
      throw QxError(eNoClassId);
  }
  QxDbDatabaseImpl* db = dbImpl_;
  const QxString name = rxClass->name();
  if (db->classes->has(name))
    return;
  db->classes->putAt(name, describingProxyClass(rxClass).get());
  db->classListChanged = true;
}

void QxDbDatabase::addClass(QxRxClass* rxClass, bool moveToEnd)
{
  if (!rxClass)
    throw QxError(eNullObjectPointer);
  QxDbDatabaseImpl* db = dbImpl_;
  const QxString name = rxClass->name();
  const std::int64_t found = db->classList.find(name);
  if (found >= 0) {
    if (moveToEnd) {
      QxRxObjectPtr held = db->classList.at(static_cast<std::uint32_t>(found)).rxClass;
      db->classList.append(name, static_cast<QxRxClass*>(held.get()));
    }
    return;
  }
  db->classes->putAt(name, describingProxyClass(rxClass).get());
}

void QxDbDatabase::setClassNumber(std::int32_t number, QxRxClass* rxClass)
{
  if (!rxClass)
    throw QxError(eNullObjectPointer);
  QxDbDatabaseImpl* db = dbImpl_;
  while (static_cast<std::int64_t>(db->classList.size()) < static_cast<std::int64_t>(number) - QxDbDwgClassList::kFirstNumber)
    db->classList.appendCopyOfFirst();
  const QxString name = rxClass->name();
  const std::int64_t found = db->classList.find(name);
  if (found < 0) {
    db->classes->putAt(name, rxClass);
    return;
  }
  QxRxObjectPtr held = db->classList.at(static_cast<std::uint32_t>(found)).rxClass;
  db->classList.append(name, static_cast<QxRxClass*>(held.get()));
}
