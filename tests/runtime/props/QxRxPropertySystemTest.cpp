#include "runtime/props/QxRxPropertySystem.h"

#include "QxPropsTestTypes.h"
#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxError.h"
#include "runtime/props/QxRxAttribute.h"
#include "runtime/props/QxRxMemberQuery.h"
#include "runtime/props/QxSelectionSet.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

namespace {

QxResult codeOf(void (*action)())
{
  return static_cast<QxResult>(voThrownCode(action));
}

// The property classes start and stop under a class dictionary of their own.
class PropertySystem : public ::testing::Test {
protected:
  bool has(const char* name) const { return dictionary_.has(QxString(name).c_str()); }
  QxTestClassDictionary dictionary_;
};

} // namespace

TEST_F(PropertySystem, StartsAndStops)
{
  qxRegisterPropertyClasses();
  for (const char* name : {"QxRxBoxedValue", "QxRxValueType", "QxRxDisplayAsAttribute", "QxRxMember",
                           "QxRxCategory", "QxRxDictionaryProperty", "QxRxResourceLoader"})
    EXPECT_TRUE(has(name)) << name;
  EXPECT_EQ(QxRxValueType::desc()->parent(), QxRxClass::desc());
  EXPECT_TRUE(QxRxIndexedProperty::desc()->isDerivedFrom(QxRxMember::desc()));
  EXPECT_TRUE(QxRxAlternateLocalizedNameAttribute::desc()->isDerivedFrom(QxRxLocalizedNameAttribute::desc()));
  EXPECT_EQ(queryEngine()->promotingContext()->classDescriptor(), QxRxPromotingQueryContext::desc());
  EXPECT_EQ(queryEngine()->defaultContext()->classDescriptor(), QxRxMemberQueryContext::desc());
  EXPECT_EQ(codeOf(qxRegisterPropertyClasses), eExtendedError);

  // A value type made now hangs under QxRxValueType and is dropped at stop,
  // together with the cached empty value.
  qxDropEmptyValue();
  qxRemoveBuiltinValueTypes();
  EXPECT_EQ(emptyValue().type()->parent(), QxRxValueType::desc());
  EXPECT_TRUE(has("void"));

  qxUnregisterPropertyClasses();
  EXPECT_FALSE(has("void"));
  EXPECT_EQ(qxBuiltinValueType(kQxValueType_void), nullptr);
  EXPECT_EQ(dictionary_.get()->numEntries(), 0u);
  for (int i = 0; i < kQxCoreClassCount; ++i) {
    const auto id = static_cast<QxCoreClassId>(i);
    if (qxCoreClassInfo(id).group == QxCoreClassGroup::Properties) {
      EXPECT_EQ(qxCoreClassSlot(id), nullptr) << qxCoreClassInfo(id).name;
    }
  }
  EXPECT_EQ(codeOf(qxUnregisterPropertyClasses), eNotInitializedYet);
  // The void type is made again on request.
  EXPECT_EQ(narrowText(voidType()->name()), "void");
}

TEST(SelectionSetClasses, RegisterOnceAndRemoveOnce)
{
  struct Case {
    const char* name;
    void (*init)();
    void (*uninit)();
    QxRxClass* (*desc)();
    QxRxClass* (*parentDesc)();
  };
  const Case cases[] = {
      {"QxEdCommandContext", QxEdCommandContext::rxInit, QxEdCommandContext::rxUninit, QxEdCommandContext::desc,
       QxRxObject::desc},
      {"QxSelectionSetIterator", QxSelectionSetIterator::rxInit, QxSelectionSetIterator::rxUninit,
       QxSelectionSetIterator::desc, QxRxObject::desc},
      {"QxSelectionSet", QxSelectionSet::rxInit, QxSelectionSet::rxUninit, QxSelectionSet::desc, QxRxObject::desc},
      {"QxDbSelectionMethod", QxDbSelectionMethod::rxInit, QxDbSelectionMethod::rxUninit, QxDbSelectionMethod::desc,
       QxRxObject::desc},
      {"QxDbVisualSelection", QxDbVisualSelection::rxInit, QxDbVisualSelection::rxUninit, QxDbVisualSelection::desc,
       QxDbSelectionMethod::desc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.init();
    ASSERT_NE(c.desc(), nullptr);
    EXPECT_EQ(narrowText(c.desc()->name()), c.name);
    EXPECT_EQ(c.desc()->parent(), c.parentDesc());
    EXPECT_THROW(c.desc()->create(), QxError);
    EXPECT_EQ(codeOf(c.init), eExtendedError);
  }
  for (auto it = std::rbegin(cases); it != std::rend(cases); ++it) {
    it->uninit();
    EXPECT_EQ(it->desc(), nullptr);
    EXPECT_EQ(codeOf(it->uninit), eNotInitializedYet);
  }
}
