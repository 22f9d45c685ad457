// The host operation that asks the published modeler geometry creator for a
// boundary-representation builder.
#include "driver/lib/VoServices.h"

#include "modeler/QxBrepBuilder.h"
#include "modeler/QxModelerGeometryCreator.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxDictionary.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/text/QxString.h"
#include "tests/modeler/QxModelerTestSupport.h"

#include <gtest/gtest.h>

using vo::Services;

namespace {

const QxString kKey(kQxModelerGeometryCreatorKey);

TEST(VoBrepBuilderService, WithoutTheRuntimeThereIsNoInterface)
{
  if (qxRuntimeRoot())
    GTEST_SKIP() << "the runtime was started by another test";
  QxBrepBuilder builder;
  EXPECT_EQ(Services().createBrepBuilder(builder, 0), eNoInterface);
  EXPECT_EQ(builder.implementation(), nullptr);
}

// The runtime runs with the kit's creator class registered; each test
// publishes what it needs under the creator key.
class VoBrepBuilderServiceTest : public QxModelerRuntimeTest {
protected:
  void SetUp() override
  {
    QxModelerRuntimeTest::SetUp();
    qxModelerGeometryCreatorInit();
    services_ = qxServiceDictionary();
    services_->remove(kKey);
  }
  void TearDown() override
  {
    services_->putAt(kKey, QxModelerGeometryCreator::desc());
    qxModelerGeometryCreatorUninit();
    for (QxRxClass* descriptor : classes_)
      qxDeleteRxClass(descriptor);
    services_ = nullptr;
    QxModelerRuntimeTest::TearDown();
  }

  // A class derived from the kit's creator, registered for this test.
  QxRxClass* creatorClass(const char16_t* name, QxPseudoConstructor create)
  {
    QxRxClass* descriptor = qxNewRxClass(QxString(name), QxModelerGeometryCreator::desc(), create);
    classes_.push_back(descriptor);
    return descriptor;
  }
  void publish(QxRxObject* entry) { services_->putAt(kKey, entry); }

  QxRxDictionaryPtr services_;
  std::vector<QxRxClass*> classes_;
};

TEST_F(VoBrepBuilderServiceTest, MissingCreatorIsNoInterface)
{
  QxBrepBuilder builder;
  EXPECT_EQ(Services().createBrepBuilder(builder, 0), eNoInterface);
  EXPECT_EQ(builder.implementation(), nullptr);
}

TEST_F(VoBrepBuilderServiceTest, AnswersWhatTheCreatorAnswers)
{
  // The kit's own creator has no builders.
  publish(QxModelerGeometryCreator::desc());
  QxBrepBuilder untouched;
  EXPECT_EQ(Services().createBrepBuilder(untouched, 0), eNotImplementedYet);
  EXPECT_EQ(untouched.implementation(), nullptr);

  // A creator with builders installs one of the requested kind.
  publish(creatorClass(u"QxTestBuildingCreator", &QxTestBuildingCreator::create));
  for (int kind : {0, 1}) {
    QxBrepBuilder builder;
    EXPECT_EQ(Services().createBrepBuilder(builder, kind), eOk);
    ASSERT_NE(builder.implementation(), nullptr);
    EXPECT_EQ(builder.implementation()->getBrepType(), kind);
  }
}

TEST_F(VoBrepBuilderServiceTest, ClassThatMakesNoObjectIsNoInterface)
{
  QxRxClass* empty = creatorClass(u"QxTestEmptyCreator", nullptr);
  empty->setPseudoConstructor(nullptr);
  publish(empty);
  QxBrepBuilder builder;
  EXPECT_EQ(Services().createBrepBuilder(builder, 0), eNoInterface);
  EXPECT_EQ(builder.implementation(), nullptr);
}

TEST_F(VoBrepBuilderServiceTest, EntryOfTheWrongKindRaises)
{
  // An entry that is no class, and a class whose objects are no creators.
  const QxRxDictionaryPtr notAClass = qxCreateDictionary();
  QxRxObject* const entries[] = {notAClass.get(), QxRxDictionary::desc()};
  for (QxRxObject* entry : entries) {
    publish(entry);
    QxBrepBuilder builder;
    EXPECT_THROW(Services().createBrepBuilder(builder, 0), QxError_NotThatKindOfClass);
    EXPECT_EQ(builder.implementation(), nullptr);
  }
}

} // namespace
