// Fields of an object: the "ACAD_FIELD" dictionary in the extension
// dictionary of a resident object, the pending in-memory form of an object
// outside a database, and the database's field list.
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntityRecords.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbFieldList.h"
#include "dwg/core/QxDbObject.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

namespace {

const char16_t kFieldKey[] = u"ACAD_FIELD";
const char16_t kFieldListKey[] = u"ACAD_FIELDLIST";
const char16_t kFieldListClass[] = u"AcDbFieldList";

// A field of the pending form: its id once it has one, else the field
// itself (with a reference).
class FieldContainer : public QxRxObject {
public:
  QxDbObjectId id;
  QxRxObjectPtr object;
};

QxRxObjectPtr newFieldContainer(QxDbObject* field)
{
  QxSmartPtr<FieldContainer> container = QxRxObjectImpl<FieldContainer, FieldContainer>::createObject();
  container->id = field->objectId();
  if (container->id.isNull())
    container->object = QxRxObjectPtr(field);
  return QxRxObjectPtr(container.get());
}

QxSmartPtr<QxRxDictionary> newRxDictionary()
{
  QxRxClass* rxClass = QxRxDictionary::desc();
  if (!rxClass)
    throw QxError(eNotInitializedYet);
  QxRxObjectPtr made = rxClass->create();
  auto* dictionary = dynamic_cast<QxRxDictionary*>(made.get());
  if (!dictionary)
    throw QxError(eNotInitializedYet);
  return QxSmartPtr<QxRxDictionary>(dictionary);
}

// The pending dictionary of fields of `impl`, null when there is none.
QxSmartPtr<QxRxDictionary> pendingFields(const QxDbObjectImpl* impl)
{
  auto* pending = dynamic_cast<QxRxDictionary*>(impl->extensionObject());
  if (!pending)
    return QxSmartPtr<QxRxDictionary>();
  return QxSmartPtr<QxRxDictionary>(dynamic_cast<QxRxDictionary*>(pending->getAt(QxString(kFieldKey)).get()));
}

FieldContainer* containerOf(const QxRxObjectPtr& entry) { return dynamic_cast<FieldContainer*>(entry.get()); }

QxDbDictionaryPtr asDictionary(QxDbObjectPtr object)
{
  if (!object)
    return QxDbDictionaryPtr();
  auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
  if (!dictionary)
    throw QxError(eNotThatKindOfClass);
  return QxDbDictionaryPtr(dictionary);
}

// A new "ACAD_FIELD" dictionary stored in the extension dictionary (open
// for write).
QxDbDictionaryPtr addFieldDictionary(QxDbDictionary* extensionDictionary)
{
  QxDbDictionaryPtr fields = QxDbDictionary::createObject();
  fields->setTreatElementsAsHard(true);
  extensionDictionary->setAt(QxString(kFieldKey), fields.get());
  return fields;
}

// The "ACAD_FIELDLIST" entry of the named objects dictionary opened for
// write when it is a field list; `create` adds one when the entry is
// missing.
QxDbFieldListPtr openFieldList(QxDbDatabase* database, bool create)
{
  QxDbDictionaryPtr named = asDictionary(database->getNamedObjectsDictionaryId().openObject(QxDb::kForWrite));
  if (!named)
    return QxDbFieldListPtr();
  if (create && !named->has(QxString(kFieldListKey))) {
    QxRxObjectPtr created = qxCreateObjectByClassName(QxString(kFieldListClass), QxString());
    QxDbObjectPtr made(dynamic_cast<QxDbObject*>(created.get()));
    if (!made)
      return QxDbFieldListPtr();
    named->setAt(QxString(kFieldListKey), made.get());
  }
  QxDbObjectPtr list = named->getAt(QxString(kFieldListKey), QxDb::kForWrite);
  QxRxClass* listClass = qxDbRegisteredClass(QxString(kFieldListClass));
  if (!list || !listClass || !list->classDescriptor()->isDerivedFrom(listClass))
    return QxDbFieldListPtr();
  return QxDbFieldListPtr(dynamic_cast<QxDbFieldList*>(list.get()));
}

} // namespace

void qxDbAddToFieldList(QxDbDatabase* database, QxDbObjectId fieldId)
{
  if (QxDbFieldListPtr list = openFieldList(database, true))
    list->addField(fieldId);
}

void qxDbRemoveFromFieldList(QxDbDatabase* database, QxDbObjectId fieldId)
{
  if (QxDbFieldListPtr list = openFieldList(database, false))
    list->removeFieldById(fieldId);
}

QxDbObjectId QxDbObject::fieldDictionaryId() const
{
  requireOpenForRead();
  const QxDbObjectId extension = extensionDictionary();
  if (extension.isNull())
    return QxDbObjectId();
  QxDbDictionaryPtr dictionary = asDictionary(extension.openObject(QxDb::kForRead));
  return dictionary ? dictionary->getIdAt(QxString(kFieldKey)) : QxDbObjectId();
}

QxDbDictionaryPtr QxDbObject::getFieldDictionary(QxDb::OpenMode mode) const
{
  return asDictionary(fieldDictionaryId().openObject(mode));
}

bool QxDbObject::hasFields() const
{
  const QxDbObjectImpl* impl = requireOpenForRead();
  if (impl->stub())
    return !fieldDictionaryId().isNull();
  return static_cast<bool>(pendingFields(impl));
}

QxDbObjectId QxDbObject::getFieldId(const QxString& name) const
{
  const QxDbObjectImpl* impl = requireOpenForRead();
  if (impl->stub()) {
    QxDbDictionaryPtr fields = getFieldDictionary();
    return fields ? fields->getIdAt(name) : QxDbObjectId();
  }
  QxSmartPtr<QxRxDictionary> pending = pendingFields(impl);
  const FieldContainer* container = pending ? containerOf(pending->getAt(name)) : nullptr;
  return container ? container->id : QxDbObjectId();
}

QxDbObjectPtr QxDbObject::getField(const QxString& name, QxDb::OpenMode mode) const
{
  const QxDbObjectImpl* impl = requireOpenForRead();
  if (impl->stub()) {
    QxDbDictionaryPtr fields = getFieldDictionary();
    return fields ? fields->getAt(name, mode) : QxDbObjectPtr();
  }
  QxSmartPtr<QxRxDictionary> pending = pendingFields(impl);
  const FieldContainer* container = pending ? containerOf(pending->getAt(name)) : nullptr;
  if (!container)
    return QxDbObjectPtr();
  if (!container->id.isNull())
    return container->id.openObject(mode);
  auto* field = dynamic_cast<QxDbObject*>(container->object.get());
  if (!field)
    throw QxError(eNotThatKindOfClass);
  return QxDbObjectPtr(field);
}

QxDbObjectId QxDbObject::setField(const QxString& name, QxDbObject* field)
{
  if (!field)
    throw QxError(eInvalidInput);
  requireOpenForWrite();
  field->requireOpenForRead();
  QxDbDatabase* database = impl_->database();
  if (impl_->stub()) {
    if (field->objectId().isNull())
      database->addObject(field);
    createExtensionDictionary();
    QxDbDictionaryPtr extension = asDictionary(impl_->extensionDictionaryId().openObject(QxDb::kForWrite));
    QxDbDictionaryPtr fields = asDictionary(extension->getAt(QxString(kFieldKey), QxDb::kForWrite));
    if (!fields)
      fields = addFieldDictionary(extension.get());
    fields->setAt(name, field);
  } else {
    auto* pending = dynamic_cast<QxRxDictionary*>(impl_->extensionObject());
    if (!pending) {
      QxSmartPtr<QxRxDictionary> made = newRxDictionary();
      impl_->setExtensionObject(made.get());
      pending = made.get();
    }
    QxSmartPtr<QxRxDictionary> fields(dynamic_cast<QxRxDictionary*>(pending->getAt(QxString(kFieldKey)).get()));
    if (!fields) {
      fields = newRxDictionary();
      pending->putAt(QxString(kFieldKey), fields.get());
    }
    fields->putAt(name, newFieldContainer(field).get());
  }
  const QxDbObjectId fieldId = field->objectId();
  if (database && !fieldId.isNull())
    qxDbAddToFieldList(database, fieldId);
  return fieldId;
}

QxDbObjectId QxDbObject::removeField(const QxString& name)
{
  requireOpenForWrite();
  const QxDbObjectId fieldId = getFieldId(name);
  if (!fieldId.isNull())
    removeFieldById(fieldId);
  return fieldId;
}

QxResult QxDbObject::removeFieldById(QxDbObjectId fieldId)
{
  if (fieldId.isNull())
    return eInvalidInput;
  requireOpenForWrite();
  if (QxDbDictionaryPtr fields = getFieldDictionary(QxDb::kForWrite)) {
    fields->removeId(fieldId);
    if (fields->numEntries() == 0) {
      QxDbDictionaryPtr extension = asDictionary(extensionDictionary().openObject(QxDb::kForWrite));
      if (extension)
        extension->remove(QxString(kFieldKey));
    }
  } else if (QxSmartPtr<QxRxDictionary> pending = pendingFields(impl_)) {
    // The pending form drops the entry too, so the field is gone whichever
    // form holds it.
    for (QxRxDictionaryIteratorPtr it = pending->newIterator(kQxDictCollated); !it->done(); it->next()) {
      const FieldContainer* container = containerOf(it->object());
      if (container && container->id == fieldId) {
        pending->remove(it->key());
        break;
      }
    }
  }
  if (QxDbDatabase* database = impl_->database())
    qxDbRemoveFromFieldList(database, fieldId);
  return eOk;
}

void QxDbObjectImpl::commitPendingFields(QxDbObject* object)
{
  QxSmartPtr<QxRxDictionary> pending(dynamic_cast<QxRxDictionary*>(extensionObject()));
  if (!pending)
    return;
  setExtensionObject(nullptr);
  QxSmartPtr<QxRxDictionary> fields(dynamic_cast<QxRxDictionary*>(pending->getAt(QxString(kFieldKey)).get()));
  if (!fields)
    return;
  createExtensionDictionary(object);
  QxDbDictionaryPtr extension = asDictionary(extensionDictionary_.openObject(QxDb::kForWrite));
  QxDbDictionaryPtr stored = addFieldDictionary(extension.get());
  for (QxRxDictionaryIteratorPtr it = fields->newIterator(kQxDictCollated); !it->done(); it->next()) {
    const FieldContainer* container = containerOf(it->object());
    if (!container)
      continue;
    QxDbObjectPtr field = container->id.isNull()
                              ? QxDbObjectPtr(dynamic_cast<QxDbObject*>(container->object.get()))
                              : container->id.openObject(QxDb::kForWrite);
    if (field)
      stored->setAt(it->key(), field.get());
  }
}
