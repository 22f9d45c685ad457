#include "runtime/props/QxRxPropertySystem.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/props/QxRxValue.h"

namespace {

// Removal order of the property classes.
constexpr QxCoreClassId kRemovalOrder[] = {
    kQxCoreClass_QxRxCategory,
    kQxCoreClass_QxRxBoxedValue,
    kQxCoreClass_QxRxBoxedValueOnStack,
    kQxCoreClass_QxRxResourceLoader,
    kQxCoreClass_QxRxLocalizedNameAttribute,
    kQxCoreClass_QxRxAlternateLocalizedNameAttribute,
    kQxCoreClass_QxRxUiPlacementAttribute,
    kQxCoreClass_QxRxLMVAttribute,
    kQxCoreClass_QxRxDescriptionAttribute,
    kQxCoreClass_QxRxRefersToAttribute,
    kQxCoreClass_QxRxCOMAttribute,
    kQxCoreClass_QxRxFilePathAttribute,
    kQxCoreClass_QxRxFlagsAttribute,
    kQxCoreClass_QxRxUnitTypeAttribute,
    kQxCoreClass_QxRxUseDialogForReferredCollectionAttribute,
    kQxCoreClass_QxRxUiCascadingContextMenuAttribute,
    kQxCoreClass_QxRxCumulativeAttribute,
    kQxCoreClass_QxRxAffinityAttribute,
    kQxCoreClass_QxRxUnionTypeAttribute,
    kQxCoreClass_QxRxTypePromotionAttribute,
    kQxCoreClass_QxRxDefaultValueAttribute,
    kQxCoreClass_QxRxHierarchyLevelAttribute,
    kQxCoreClass_QxRxDisplayAsAttribute,
    kQxCoreClass_QxRxDynamicAttribute,
    kQxCoreClass_QxRxDynamicCollectionAttribute,
    kQxCoreClass_QxRxValueType,
    kQxCoreClass_QxRxAttribute,
    kQxCoreClass_QxRxMember,
    kQxCoreClass_QxRxEnumTag,
    kQxCoreClass_QxRxMemberQueryContext,
    kQxCoreClass_QxRxFacetProvider,
    kQxCoreClass_QxRxMemberOverrule,
    kQxCoreClass_QxRxMethod,
    kQxCoreClass_QxRxPropertyBase,
    kQxCoreClass_QxRxProperty,
    kQxCoreClass_QxRxPropertyOverrule,
    kQxCoreClass_QxRxPromotingQueryContext,
    kQxCoreClass_QxRxValueIterator,
    kQxCoreClass_QxRxCollectionProperty,
    kQxCoreClass_QxRxCollectionPropertyOverrule,
    kQxCoreClass_QxRxIndexedProperty,
    kQxCoreClass_QxRxDictionaryProperty,
};

} // namespace

void qxRegisterPropertyClasses()
{
  qxRegisterCoreClassGroup(QxCoreClassGroup::Properties, nullptr);
}

void qxUnregisterPropertyClasses()
{
  qxDropEmptyValue();
  qxRemoveBuiltinValueTypes();
  for (QxCoreClassId id : kRemovalOrder)
    qxRemoveCoreClass(id);
}
