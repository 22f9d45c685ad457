#include "runtime/core/QxCoreClasses.h"

#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const QxCoreClassGroup kGroups[] = {QxCoreClassGroup::Kernel,   QxCoreClassGroup::Crypto,
                                    QxCoreClassGroup::Editor,   QxCoreClassGroup::Graphics,
                                    QxCoreClassGroup::Services, QxCoreClassGroup::Properties};

QxRxObjectPtr makeSomething()
{
  return QxRxObjectImpl<QxRxObject>::createObject();
}

QxPseudoConstructor anyConstructor(QxCoreClassId)
{
  return makeSomething;
}

} // namespace

TEST(CoreClasses, TableIsWellFormed)
{
  EXPECT_EQ(kQxCoreClassCount, 169);
  std::set<std::string> names;
  int creatable = 0;
  for (int i = 0; i < kQxCoreClassCount; ++i) {
    const QxCoreClassInfo& info = qxCoreClassInfo(static_cast<QxCoreClassId>(i));
    SCOPED_TRACE(info.name);
    EXPECT_TRUE(names.insert(info.name).second) << "listed twice";
    // Parents are registered before their children.
    EXPECT_LT(info.parent, i);
    creatable += info.creatable;
  }
  EXPECT_EQ(creatable, 40);
  EXPECT_THROW(qxCoreClassInfo(kQxCoreClassCount), QxError);
}

TEST(CoreClasses, GroupsRegisterInOrderAndRemoveAgain)
{
  for (QxCoreClassGroup g : kGroups)
    qxRegisterCoreClassGroup(g, anyConstructor);
  for (int i = 0; i < kQxCoreClassCount; ++i) {
    const auto id = static_cast<QxCoreClassId>(i);
    const QxCoreClassInfo& info = qxCoreClassInfo(id);
    SCOPED_TRACE(info.name);
    QxRxClass* d = qxCoreClassSlot(id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::u16string(d->name().c_str()), std::u16string(QxString(info.name).c_str()));
    EXPECT_EQ(d->parent(), qxCoreClassParent(id));
    EXPECT_EQ(d->proxyFlags(), 0u);
    if (info.creatable)
      EXPECT_TRUE(d->create());
    else
      EXPECT_THROW(d->create(), QxError);
  }
  EXPECT_TRUE(qxCoreClassSlot(kQxCoreClass_QxGiFillHatch)->isDerivedFrom(qxCoreClassSlot(kQxCoreClass_QxGiFill)));
  EXPECT_EQ(QxRxClass::desc(), qxCoreClassSlot(kQxCoreClass_QxRxClass));

  // Registering a registered group stops with 313 at its first class.
  try {
    qxRegisterCoreClassGroup(QxCoreClassGroup::Crypto, anyConstructor);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
  }

  for (int g = 5; g >= 0; --g)
    qxRemoveCoreClassGroup(kGroups[g]);
  for (int i = 0; i < kQxCoreClassCount; ++i)
    EXPECT_EQ(qxCoreClassSlot(static_cast<QxCoreClassId>(i)), nullptr);
  try {
    qxRemoveCoreClass(kQxCoreClass_QxGiFill);
    FAIL();
  } catch (const QxError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
}
