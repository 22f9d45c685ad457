#include "runtime/props/QxRxMember.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/props/QxRxMemberQuery.h"

QX_DEFINE_RX_CORE_MEMBERS(QxRxMember, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxEnumTag, QxRxMember)
QX_DEFINE_RX_CORE_MEMBERS(QxRxCategory, QxRxMember)
QX_DEFINE_RX_CORE_MEMBERS(QxRxMethod, QxRxMember)
QX_DEFINE_RX_CORE_MEMBERS(QxRxPropertyBase, QxRxMember)
QX_DEFINE_RX_CORE_MEMBERS(QxRxProperty, QxRxPropertyBase)
QX_DEFINE_RX_CORE_MEMBERS(QxRxCollectionProperty, QxRxPropertyBase)
QX_DEFINE_RX_CORE_MEMBERS(QxRxIndexedProperty, QxRxCollectionProperty)
QX_DEFINE_RX_CORE_MEMBERS(QxRxDictionaryProperty, QxRxCollectionProperty)
QX_DEFINE_RX_CORE_MEMBERS(QxRxMemberOverrule, QxRxObject)
QX_DEFINE_RX_CORE_MEMBERS(QxRxPropertyOverrule, QxRxMemberOverrule)
QX_DEFINE_RX_CORE_MEMBERS(QxRxCollectionPropertyOverrule, QxRxMemberOverrule)
QX_DEFINE_RX_CORE_MEMBERS(QxRxValueIterator, QxRxObject)

QxRxMemberImpl::~QxRxMemberImpl() = default;

QxString QxRxMember::memberText() const
{
  return QxString();
}

QxResult QxRxMember::fillChildren(QxRxMemberArray&)
{
  return eNotApplicable;
}

QxResult QxRxMember::provideChildren(const QxRxMemberArray*&)
{
  return eNotApplicable;
}

QxRxMemberArray& QxRxMember::children()
{
  if (impl_->children)
    return *impl_->children;
  impl_->children = std::make_unique<QxRxMemberArray>();
  QxRxMemberArray& children = *impl_->children;
  if (fillChildren(children) != eOk) {
    const QxRxMemberArray* provided = nullptr;
    if (provideChildren(provided) == eOk && provided && provided != &children) {
      for (const QxRxMemberPtr& child : *provided)
        children.append(child);
    }
  }
  return children;
}

void QxRxMember::deleteMember(QxRxMember* member)
{
  if (!member)
    return;
  QxRxMemberPtr keep(member); // the owner's reference may be the last one
  QxRxObject* owner = member->owner();
  if (auto* descriptor = dynamic_cast<QxRxClass*>(owner))
    descriptor->removeMember(member);
  else if (auto* category = dynamic_cast<QxRxCategory*>(owner))
    category->removeChild(member);
  queryEngine()->notifyMemberRemoved(member);
}

QxString QxRxEnumTag::tagText() const
{
  return QxString();
}

QxResult QxRxCategory::removeChild(QxRxMember* member)
{
  std::unique_ptr<QxRxMemberArray>& children = impl()->children;
  if (!children)
    return eKeyNotFound;
  QxRxMemberPtr keep(member);
  for (std::uint32_t i = 0; i < children->length(); ++i) {
    if (children->getAt(i).get() == member) {
      children->removeAt(i);
      return eOk;
    }
  }
  return eKeyNotFound;
}

QxRxObjectPtr QxRxEnumTag::pseudoConstructor()
{
  return QxRxObjectImpl<QxObjectWithImpl<QxRxEnumTag, QxRxEnumTagImpl>, QxRxObject>::createObject();
}

QxRxObjectPtr QxRxCategory::pseudoConstructor()
{
  return QxRxObjectImpl<QxObjectWithImpl<QxRxCategory, QxRxCategoryImpl>, QxRxObject>::createObject();
}
