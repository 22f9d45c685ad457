#include "modeler/QxModelerGeometryCreator.h"

#include "modeler/QxBrepBuilder.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/text/QxString.h"
#include "tests/modeler/QxModelerTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

namespace {

const QxString kKey(kQxModelerGeometryCreatorKey);

TEST(QxBrepBuilder, OwnsTheBuilderItHolds)
{
  int firstGone = 0;
  int secondGone = 0;
  auto* first = new QxTestBrepBuilder(0, &firstGone);
  {
    QxBrepBuilder handle;
    EXPECT_EQ(handle.implementation(), nullptr);
    handle.setImplementation(first);
    // Installing the held builder again keeps it alive.
    handle.setImplementation(first);
    EXPECT_EQ(firstGone, 0);
    EXPECT_EQ(handle.implementation(), first);

    // A new builder replaces the old one, which is deleted.
    handle.setImplementation(new QxTestBrepBuilder(1, &secondGone));
    EXPECT_EQ(firstGone, 1);
    ASSERT_NE(handle.implementation(), nullptr);
    EXPECT_EQ(handle.implementation()->getBrepType(), 1);
    EXPECT_EQ(secondGone, 0);
  }
  EXPECT_EQ(secondGone, 1);

  QxBrepBuilder cleared;
  int thirdGone = 0;
  cleared.setImplementation(new QxTestBrepBuilder(2, &thirdGone));
  cleared.setImplementation(nullptr);
  EXPECT_EQ(thirdGone, 1);
  EXPECT_EQ(cleared.implementation(), nullptr);
}

TEST(QxModelerGeometryCreator, WithoutBuildersAnswersNotImplementedAndLeavesTheHandle)
{
  const QxModelerGeometryCreatorPtr creator = QxRxObjectImpl<QxModelerGeometryCreator>::createObject();
  QxBrepBuilder empty;
  EXPECT_EQ(creator->createBrepBuilder(empty, 0), eNotImplementedYet);
  EXPECT_EQ(empty.implementation(), nullptr);

  int gone = 0;
  auto* held = new QxTestBrepBuilder(1, &gone);
  QxBrepBuilder full;
  full.setImplementation(held);
  EXPECT_EQ(creator->createBrepBuilder(full, 1), eNotImplementedYet);
  EXPECT_EQ(full.implementation(), held);
  EXPECT_EQ(gone, 0);
}

using QxModelerGeometryCreatorService = QxModelerRuntimeTest;

TEST_F(QxModelerGeometryCreatorService, IsPublishedAsItsClassAndWithdrawn)
{
  qxModelerGeometryCreatorInit();
  QxRxDictionaryPtr services = qxServiceDictionary();
  ASSERT_NE(services.get(), nullptr);
  const QxRxObjectPtr entry = services->getAt(kKey);
  ASSERT_NE(QxModelerGeometryCreator::desc(), nullptr);
  EXPECT_EQ(entry.get(), QxModelerGeometryCreator::desc());
  EXPECT_EQ(voText(QxModelerGeometryCreator::desc()->name()), u"QxModelerGeometryCreator");
  EXPECT_EQ(qxCreateObject(kKey)->classDescriptor(), QxModelerGeometryCreator::desc());

  // Objects made through the published class are creators without builders.
  const QxModelerGeometryCreatorPtr creator = QxModelerGeometryCreator::desc()->create();
  QxBrepBuilder builder;
  EXPECT_EQ(creator->createBrepBuilder(builder, 0), eNotImplementedYet);

  EXPECT_EQ(voThrownCode([] { qxModelerGeometryCreatorInit(); }), eExtendedError);
  qxModelerGeometryCreatorUninit();
  EXPECT_FALSE(services->has(kKey));
  EXPECT_EQ(QxModelerGeometryCreator::desc(), nullptr);
  EXPECT_EQ(voThrownCode([] { qxModelerGeometryCreatorUninit(); }), eNotInitializedYet);
}

TEST_F(QxModelerGeometryCreatorService, WithdrawingLeavesAnotherCreatorPublished)
{
  qxModelerGeometryCreatorInit();
  QxRxClass* other = qxNewRxClass(QxString(u"QxTestBuildingCreator"), QxRxObject::desc(),
                                  &QxTestBuildingCreator::create);
  QxRxDictionaryPtr services = qxServiceDictionary();
  services->putAt(kKey, other);
  qxModelerGeometryCreatorUninit();
  EXPECT_EQ(services->getAt(kKey).get(), other);
  services->remove(kKey);
  qxDeleteRxClass(other);
}

} // namespace
