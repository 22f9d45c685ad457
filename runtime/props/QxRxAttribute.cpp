#include "runtime/props/QxRxAttribute.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/props/QxRxMemberQuery.h"

namespace {

// Creation by name: handle and record in one counted object.
template <class T>
QxRxObjectPtr newAttribute()
{
  return QxRxObjectImpl<QxObjectWithImpl<T, typename T::Record>, QxRxObject>::createObject();
}

} // namespace

QX_DEFINE_RX_CORE_MEMBERS(QxRxAttribute, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxResourceLoader, QxRxObject)

#define QX_RX_ATTRIBUTE(Name, Parent, RecordType)                                                  \
  QX_DEFINE_RX_CORE_MEMBERS(Name, Parent)                                                          \
  QxRxObjectPtr Name::pseudoConstructor() { return newAttribute<Name>(); }
#define QX_RX_ATTRIBUTE_CUSTOM(Name, Parent, RecordType) QX_RX_ATTRIBUTE(Name, Parent, RecordType)
#include "runtime/props/QxRxAttributes.def"
#undef QX_RX_ATTRIBUTE
#undef QX_RX_ATTRIBUTE_CUSTOM

QxString QxRxDisplayAsAttribute::getDisplayValue(const QxRxValue& value, bool withFacets) const
{
  const QxString& propertyName = record().text;
  if (propertyName.isEmpty())
    return QxString();
  QxRxObjectPtr object;
  if (const IQxRxReferenceType* reference = value.type()->referenceType())
    object = reference->dereference(value, 0);
  else if (const IQxRxObjectValueType* holder = value.type()->objectValueType())
    object = holder->objectOf(value);
  if (!object)
    return QxString();
  QxRxMemberPtr member = queryEngine()->find(object.get(), propertyName, nullptr, withFacets);
  if (!member)
    return QxString();
  QxSmartPtr<QxRxProperty> property(member); // throws for another kind of member
  QxRxValue result;
  property->getValue(object.get(), result);
  return result.toText(0);
}

QxString QxRxHierarchyLevelAttribute::levelName() const
{
  return record().text;
}
