#include "QxRxTestClasses.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxMemberCollection.h"
#include "runtime/text/QxString.h"

#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RxObjects : public ::testing::Test {
protected:
  void SetUp() override { QxTestLife::live = 0; }
  void TearDown() override { EXPECT_EQ(QxTestLife::live, 0) << "objects leaked or freed twice"; }
  QxTestClassesRegistered classes;
};

} // namespace

TEST_F(RxObjects, CountedObjectIsFreedExactlyOnce)
{
  QxTestBase* object = new QxRxObjectImpl<QxTestBase>();
  EXPECT_EQ(object->referenceCount(), 1);
  object->addReference();
  EXPECT_EQ(object->referenceCount(), 2);
  object->releaseReference();
  EXPECT_EQ(QxTestLife::live, 1);
  object->releaseReference();
  EXPECT_EQ(QxTestLife::live, 0);
}

TEST_F(RxObjects, StaticObjectIsNeverCounted)
{
  {
    QxStaticRxObject<QxTestBase> object;
    for (int i = 0; i < 3; ++i)
      object.addReference();
    EXPECT_EQ(object.referenceCount(), 1);
    for (int i = 0; i < 5; ++i)
      object.releaseReference();
    EXPECT_EQ(object.referenceCount(), 1);
    EXPECT_EQ(QxTestLife::live, 1);
  }
  EXPECT_EQ(QxTestLife::live, 0);
}

TEST_F(RxObjects, QueryProtocolWalksTheClassChain)
{
  auto object = QxRxObjectImpl<QxTestDerived>::createObject();
  struct Case {
    const char* name;
    QxRxClass* asked;
    bool answers;
  } cases[] = {
      {"own class", QxTestDerived::desc(), true},
      {"base class", QxTestBase::desc(), true},
      {"root class", QxRxObject::desc(), true},
      {"unrelated class", QxTestExtension::desc(), false},
      {"descriptor class", QxRxClass::desc(), false},
      {"null", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QxRxObject* answer = object->queryProtocol(c.asked);
    EXPECT_EQ(answer, c.answers ? static_cast<QxRxObject*>(object.get()) : nullptr);
    if (answer) {
      EXPECT_EQ(object->referenceCount(), 2);
      answer->releaseReference();
    }
  }
  EXPECT_EQ(object->referenceCount(), 1);
}

TEST_F(RxObjects, QueryProtocolOrThrow)
{
  auto object = QxRxObjectImpl<QxTestDerived>::createObject();
  try {
    object->queryProtocolOrThrow(nullptr);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  try {
    object->queryProtocolOrThrow(QxTestExtension::desc());
    FAIL();
  } catch (const QxError_NotThatKindOfClass& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
    EXPECT_EQ(voText(e.description()), u"Object of class QxTestDerived can't be cast to QxTestExtension.");
  }
  QxRxObject* self = object->queryProtocolOrThrow(QxTestBase::desc());
  EXPECT_EQ(self, object.get());
  self->releaseReference();
}

TEST_F(RxObjects, ExtensionOnParentIsFoundForDerivedObjects)
{
  auto extension = QxRxObjectImpl<QxTestExtension>::createObject();
  QxTestBase::desc()->addProtocolExtension(QxTestExtension::desc(), extension.get());
  auto object = QxRxObjectImpl<QxTestDerived>::createObject();

  QxSmartPtr<QxRxObject> found(object->queryProtocol(QxTestExtension::desc()), kQxAttach);
  EXPECT_EQ(found.get(), extension.get());
  // The descriptor's own list is searched alone.
  EXPECT_EQ(QxTestDerived::desc()->protocolExtension(QxTestExtension::desc()), nullptr);

  // One registered on the derived class shadows it.
  auto closer = QxRxObjectImpl<QxTestExtension>::createObject();
  QxTestDerived::desc()->addProtocolExtension(QxTestExtension::desc(), closer.get());
  QxSmartPtr<QxTestExtension> cast(object.get());
  EXPECT_EQ(cast.get(), closer.get());

  EXPECT_EQ(QxTestDerived::desc()->removeProtocolExtension(QxTestExtension::desc()).get(), closer.get());
  EXPECT_EQ(QxTestBase::desc()->removeProtocolExtension(QxTestExtension::desc()).get(), extension.get());
  EXPECT_EQ(extension->referenceCount(), 2); // `found` still holds one
  EXPECT_EQ(closer->referenceCount(), 2);    // `cast` still holds one
}

TEST_F(RxObjects, AddingAnExtensionTwiceKeepsOneNode)
{
  QxRxClass* d = QxTestBase::desc();
  QxRxClass* ext = QxTestExtension::desc();
  auto first = QxRxObjectImpl<QxTestExtension>::createObject();
  auto second = QxRxObjectImpl<QxTestExtension>::createObject();
  EXPECT_EQ(d->addProtocolExtension(ext, first.get()).get(), nullptr);
  EXPECT_EQ(d->addProtocolExtension(ext, first.get()).get(), first.get()); // same object: unchanged
  EXPECT_EQ(d->addProtocolExtension(ext, second.get()).get(), first.get());
  EXPECT_EQ(first->referenceCount(), 1);
  EXPECT_EQ(second->referenceCount(), 2);
  // A null object removes the node.
  EXPECT_EQ(d->addProtocolExtension(ext, nullptr).get(), second.get());
  EXPECT_EQ(d->protocolExtension(ext), nullptr);
  EXPECT_EQ(d->removeProtocolExtension(ext).get(), nullptr);
  EXPECT_EQ(second->referenceCount(), 1);
}

TEST_F(RxObjects, CloneCopiesThroughTheClass)
{
  auto object = QxRxObjectImpl<QxTestDerived>::createObject();
  object->value = 42;
  QxSmartPtr<QxTestDerived> copy(object->cloneObject());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), object.get());
  EXPECT_EQ(copy->value, 42);
  EXPECT_TRUE(copy->equals(object.get()));
  EXPECT_EQ(copy->referenceCount(), 1);

  // A failing copy releases the new object.
  object->value = -1;
  EXPECT_THROW(object->cloneObject(), QxError);
  EXPECT_EQ(QxTestLife::live, 2);
}

TEST_F(RxObjects, DefaultOperations)
{
  auto a = QxRxObjectImpl<QxTestBase>::createObject();
  auto b = QxRxObjectImpl<QxTestBase>::createObject();
  EXPECT_TRUE(a->equals(a.get()));
  EXPECT_FALSE(a->equals(b.get()));
  EXPECT_EQ(a->compareWith(b.get()), kQxNotOrderable);
  try {
    a->copyContentsFrom(b.get());
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  // QxTestBase has no pseudo-constructor: cloning cannot create one.
  try {
    a->cloneObject();
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotApplicable);
  }
  EXPECT_EQ(a->classDescriptor(), QxTestBase::desc());
}

TEST_F(RxObjects, RootDescriptor)
{
  QxRxClass* root = QxRxObject::desc();
  EXPECT_EQ(voText(root->name()), u"QxRxObject");
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_FALSE(root->create());
  EXPECT_EQ(root->referenceCount(), 1);
  EXPECT_EQ(root, QxRxObject::desc());
  EXPECT_EQ(root->classDescriptor(), QxRxClass::desc());
}
