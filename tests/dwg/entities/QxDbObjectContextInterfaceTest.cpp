// The object context protocol as every object answers it while its class
// attaches no extension of its own.
#include "dwg/core/QxDbDictionary.h"
#include "dwg/entities/QxDbObjectContextInterface.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

namespace {

using QxDbObjectContextInterfaceTest = VoStartedCoreTest;

TEST_F(QxDbObjectContextInterfaceTest, ObjectsSupportNoContextsByDefault)
{
  ASSERT_NE(QxDbObjectContextInterface::desc(), nullptr);
  QxDbDictionaryPtr object = QxDbDictionary::createObject();
  QxSmartPtr<QxRxObject> answer(object->queryProtocol(QxDbObjectContextInterface::desc()), kQxAttach);
  auto* protocol = dynamic_cast<QxDbObjectContextInterface*>(answer.get());
  ASSERT_NE(protocol, nullptr);
  EXPECT_EQ(protocol->classDescriptor(), QxDbObjectContextDefaultPE::desc());
  EXPECT_FALSE(protocol->supportsCollection(object.get(), QxString(u"ACDB_ANNOTATIONSCALES")));
  // No context is needed to be refused.
  EXPECT_FALSE(protocol->hasContext(object.get(), nullptr));
  EXPECT_EQ(protocol->addContext(object.get(), nullptr), eNotApplicable);
  EXPECT_EQ(protocol->removeContext(object.get(), nullptr), eNotApplicable);
}

TEST_F(QxDbObjectContextInterfaceTest, RegistrationFollowsTheModule)
{
  // Registered by the running module: a second start is refused, and
  // after the stop neither the classes nor the attachment remain.
  EXPECT_EQ(voThrownCode([] { QxDbObjectContextInterface::rxInit(); }), eExtendedError);
  qxDbStopObjectContextProtocol();
  EXPECT_EQ(QxDbObjectContextInterface::desc(), nullptr);
  EXPECT_EQ(QxDbObjectContextDefaultPE::desc(), nullptr);
  EXPECT_EQ(voThrownCode([] { QxDbObjectContextDefaultPE::rxUninit(); }), eNotInitializedYet);
  qxDbStartObjectContextProtocol();
  EXPECT_NE(QxDbObjectContextDefaultPE::desc()->create(), nullptr);
}

} // namespace
