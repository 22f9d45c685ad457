#include "dwg/core/QxDbLayerStateManager.h"

#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <set>
#include <vector>

// The manager's state: the objects it holds, a name and the sorted names of
// the states it knows.
class QxDbLayerStateManagerImpl {
public:
  std::vector<QxRxObjectPtr> objects;
  QxString name;
  std::set<QxString> stateNames;
};

namespace {

QxRxObjectPtr newManager() { return QxRxObjectImpl<QxDbLayerStateManager, QxRxObject>::createObject(); }

const QxString& statesKey()
{
  static const QxString key(u"ACAD_LAYERSTATES");
  return key;
}

template <class T>
T* requireKind(QxDbObject* object, QxRxClass* wanted)
{
  auto* typed = dynamic_cast<T*>(object);
  if (object && !typed)
    throw QxError_NotThatKindOfClass(object->classDescriptor(), wanted);
  return typed;
}

} // namespace

QX_DEFINE_RX_MEMBERS_CTOR(QxDbLayerStateManager, QxRxObject, &newManager)
QX_DEFINE_RX_MEMBERS(QxDbLayerStateManagerReactor, QxRxObject)

QxDbLayerStateManager::QxDbLayerStateManager() : impl_(new QxDbLayerStateManagerImpl) {}

QxDbLayerStateManager::~QxDbLayerStateManager() { delete impl_; }

QxDbObjectId qxDbLayerStatesDictionaryId(QxDbDatabase* database, bool create)
{
  QxDbObjectPtr tableObject = database->getLayerTableId().openObject(QxDb::kForRead);
  auto* table = requireKind<QxDbSymbolTable>(tableObject.get(), QxDbSymbolTable::desc());
  if (!table)
    return QxDbObjectId();
  QxDbObjectPtr extensionObject = table->extensionDictionary().openObject(QxDb::kForRead);
  auto* extension = requireKind<QxDbDictionary>(extensionObject.get(), QxDbDictionary::desc());
  if (extension) {
    const QxDbObjectId found = extension->getIdAt(statesKey());
    if (!found.isNull() || !create)
      return found;
  } else if (!create) {
    return QxDbObjectId();
  }
  if (!QxDbDictionary::desc())
    throw qxDbClassNotLoadedError("QxDbDictionary");
  extensionObject = nullptr;
  table->upgradeOpen();
  QxDbDictionaryPtr writable = qxDbExtensionDictionaryFor(table);
  QxDbDictionaryPtr states = QxDbDictionary::createObject();
  return writable->setAt(statesKey(), states.get());
}
