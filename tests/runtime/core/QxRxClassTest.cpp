#include "QxRxTestClasses.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClassImpl.h"
#include "runtime/core/QxRxMemberCollection.h"
#include "runtime/text/QxString.h"

#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int g_memberConstructorCalls = 0;

void addNothing(QxRxMemberCollectionBuilder&, void*)
{
  ++g_memberConstructorCalls;
}

void addOne(QxRxMemberCollectionBuilder& builder, void* userData)
{
  ++g_memberConstructorCalls;
  builder.add(static_cast<QxRxObject*>(userData));
}

// A module stand-in: counts the references classes of other modules take.
class FakeModule : public QxRxObject {};

} // namespace

TEST(RxClass, RegisterTwiceAndRemoveTwice)
{
  QxTestBase::rxInit();
  EXPECT_EQ(voThrownCode([] { QxTestBase::rxInit(); }), eExtendedError);
  QxTestBase::rxUninit();
  EXPECT_EQ(QxTestBase::desc(), nullptr);
  EXPECT_EQ(voThrownCode([] { QxTestBase::rxUninit(); }), eNotInitializedYet);
}

TEST(RxClass, DescriptorFields)
{
  QxString dxf(u"DXFNAME");
  QxString app(u"App");
  QxRxClass* d = qxNewRxClass(QxString(u"Sample"), QxRxObject::desc(), nullptr, 27, 3, 0x81, &dxf, &app, nullptr,
                              5);
  EXPECT_EQ(voText(d->name()), u"Sample");
  EXPECT_EQ(voText(d->dxfName()), u"DXFNAME");
  EXPECT_EQ(voText(d->applicationName()), u"App");
  std::uint16_t maintenance = 0;
  EXPECT_EQ(d->classVersion(&maintenance), 27);
  EXPECT_EQ(maintenance, 3);
  EXPECT_EQ(d->classVersion(), 27);
  EXPECT_EQ(d->proxyFlags(), 0x81u);
  EXPECT_EQ(d->customFlags(), 5u);
  EXPECT_EQ(d->parent(), QxRxObject::desc());
  EXPECT_EQ(d->module(), nullptr);
  EXPECT_EQ(d->referenceCount(), 1);
  EXPECT_STREQ(d->impl()->name.ansiText(), "Sample");
  qxDeleteRxClass(d);
  qxDeleteRxClass(nullptr);
}

TEST(RxClass, IsDerivedFrom)
{
  QxTestClassesRegistered classes;
  QxRxClass* derived = QxTestDerived::desc();
  EXPECT_TRUE(derived->isDerivedFrom(derived));
  EXPECT_TRUE(derived->isDerivedFrom(QxTestBase::desc()));
  EXPECT_TRUE(derived->isDerivedFrom(QxRxObject::desc()));
  EXPECT_FALSE(derived->isDerivedFrom(nullptr));
  EXPECT_FALSE(QxTestBase::desc()->isDerivedFrom(derived));
  EXPECT_FALSE(derived->isDerivedFrom(QxTestExtension::desc()));
}

TEST(RxClass, CreateAndPseudoConstructor)
{
  QxTestClassesRegistered classes;
  QxRxObjectPtr made = QxTestDerived::desc()->create();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->classDescriptor(), QxTestDerived::desc());
  EXPECT_EQ(made->referenceCount(), 1);

  QxRxClass* base = QxTestBase::desc();
  EXPECT_EQ(voThrownCode([&] { base->create(); }), eNotApplicable);
  base->setPseudoConstructor(nullptr);
  EXPECT_FALSE(base->create());
}

TEST(RxClass, DescriptorClassMakesEmptyDescriptors)
{
  QxRxClass::rxInit();
  QxRxObjectPtr made = QxRxClass::desc()->create();
  QxSmartPtr<QxRxClass> d(made);
  ASSERT_TRUE(d);
  EXPECT_EQ(voText(d->name()), u"");
  EXPECT_EQ(d->parent(), nullptr);
  EXPECT_EQ(d->referenceCount(), 2);
  // A descriptor answers for its own class.
  QxRxObject* asClass = d->queryProtocol(QxRxClass::desc());
  EXPECT_EQ(asClass, d.get());
  asClass->releaseReference();
  EXPECT_EQ(d->classDescriptor(), QxRxClass::desc());
  d.release();
  made.release();
  QxRxClass::rxUninit();
}

TEST(RxClass, MembersAreBuiltOnlyWhenSomethingIsAdded)
{
  g_memberConstructorCalls = 0;
  QxRxClass* empty = qxNewRxClass(QxString(u"NoMembers"), QxRxObject::desc(), nullptr, 0, 0, 0, nullptr, nullptr,
                                  nullptr, 0, addNothing);
  EXPECT_EQ(empty->members(), nullptr);
  EXPECT_EQ(empty->members(), nullptr);
  EXPECT_EQ(g_memberConstructorCalls, 2);

  auto member = QxRxObjectImpl<QxTestExtension>::createObject();
  QxRxClass* full = qxNewRxClass(QxString(u"OneMember"), QxRxObject::desc(), nullptr, 0, 0, 0, nullptr, nullptr,
                                 nullptr, 0, addOne, member.get());
  QxRxMemberCollection* members = full->members();
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(members->count(), 1);
  EXPECT_EQ(members->getAt(0), member.get());
  EXPECT_THROW(members->getAt(1), QxError_InvalidIndex);
  EXPECT_EQ(full->members(), members);
  EXPECT_EQ(g_memberConstructorCalls, 3);
  EXPECT_EQ(member->referenceCount(), 2);
  full->removeMember(member.get());
  EXPECT_EQ(full->impl()->members, nullptr);
  EXPECT_EQ(member->referenceCount(), 1);

  QxRxClass* none = qxNewRxClass(QxString(u"NoConstructor"), QxRxObject::desc());
  EXPECT_EQ(none->members(), nullptr);
  qxDeleteRxClass(none);
  qxDeleteRxClass(full);
  qxDeleteRxClass(empty);
}

TEST(RxClass, ResetExtensionsKeepsNamesAndFlags)
{
  QxRxClass* d = qxNewRxClass(QxString(u"Resettable"), QxRxObject::desc(), nullptr, 0, 0, 7);
  auto extension = QxRxObjectImpl<QxTestExtension>::createObject();
  QxRxClass* key = qxNewRxClass(QxString(u"Key"), QxRxObject::desc());
  d->addProtocolExtension(key, extension.get());
  EXPECT_EQ(key->referenceCount(), 2);
  d->impl()->overrules[0] = new QxRxOverruleNode{extension.get(), nullptr};
  d->resetExtensions();
  EXPECT_EQ(extension->referenceCount(), 1);
  EXPECT_EQ(key->referenceCount(), 1);
  EXPECT_EQ(d->impl()->overrules[0], nullptr);
  EXPECT_EQ(voText(d->name()), u"Resettable");
  EXPECT_EQ(d->proxyFlags(), 7u);
  qxDeleteRxClass(key);
  qxDeleteRxClass(d);
}

TEST(RxClass, ModuleClassesHoldTheirParent)
{
  auto* parentCounted = new QxRxObjectImpl<FakeModule>();
  auto* childCounted = new QxRxObjectImpl<FakeModule>();

  qxSetCurrentlyStartingModule(parentCounted);
  QxRxClass* parent = qxNewRxClass(QxString(u"ParentOfModule"), QxRxObject::desc());
  qxSetCurrentlyStartingModule(childCounted);
  QxRxClass* child = qxNewRxClass(QxString(u"ChildOfOtherModule"), parent);
  QxRxClass* sibling = qxNewRxClass(QxString(u"SiblingInOtherModule"), child);
  qxSetCurrentlyStartingModule(nullptr);
  QxRxClass* outside = qxNewRxClass(QxString(u"OutsideAnyModule"), parent);

  EXPECT_EQ(child->module(), childCounted);
  EXPECT_EQ(parent->referenceCount(), 2);        // child only: `outside` takes none
  EXPECT_EQ(child->referenceCount(), 2);         // sibling
  EXPECT_EQ(parentCounted->referenceCount(), 2); // child is of another module
  EXPECT_EQ(childCounted->referenceCount(), 1);  // sibling is of the same module

  qxDeleteRxClass(outside);
  qxDeleteRxClass(sibling);
  qxDeleteRxClass(child);
  EXPECT_EQ(parent->referenceCount(), 1);
  EXPECT_EQ(parentCounted->referenceCount(), 1);
  qxDeleteRxClass(parent);
  parentCounted->releaseReference();
  childCounted->releaseReference();
}
