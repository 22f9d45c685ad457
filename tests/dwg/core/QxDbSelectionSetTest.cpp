// The selection-set classes the DWG core module registers.
#include "dwg/core/QxDbSelectionSet.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

namespace {

using QxDbSelectionSetTest = VoStartedCoreTest;

TEST_F(QxDbSelectionSetTest, TheFamilyIsRegisteredUnderItsParents)
{
  const struct {
    QxRxClass* rxClass;
    const char16_t* name;
    QxRxClass* parent;
  } cases[] = {
      {QxDbSelectionFilter::desc(), u"QxDbSelectionFilter", QxRxObject::desc()},
      {QxDbParametrizedSFilter::desc(), u"QxDbParametrizedSFilter", QxDbSelectionFilter::desc()},
      {QxDbSelectionSet::desc(), u"QxDbSelectionSet", QxSelectionSet::desc()},
      {QxDbSelectionSetIterator::desc(), u"QxDbSelectionSetIterator", QxSelectionSetIterator::desc()},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.rxClass, nullptr) << voText(QxString(c.name)).size();
    EXPECT_EQ(voText(c.rxClass->name()), c.name);
    EXPECT_EQ(c.rxClass->parent(), c.parent);
  }
  EXPECT_EQ(qxDbSelectionSetClass(), QxDbSelectionSet::desc());
  EXPECT_EQ(voThrownCode([] { qxGsViewImplClass(); }), eNotInitializedYet);
}

} // namespace
