#include "runtime/props/QxRxAttribute.h"

#include "QxPropsTestTypes.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/props/QxRxMemberQuery.h"
#include "runtime/props/QxRxPropertySystem.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The property classes registered for the life of one test.
class Attributes : public ::testing::Test {
protected:
  Attributes() { qxRegisterPropertyClasses(); }
  ~Attributes() override { qxUnregisterPropertyClasses(); }
};

struct AttributeClass {
  const char* name;
  QxRxClass* (*desc)();
  QxRxClass* (*parentDesc)();
};

const AttributeClass kAttributeClasses[] = {
#define QX_RX_ATTRIBUTE(Name, Parent, RecordType) {#Name, &Name::desc, &Parent::desc},
#define QX_RX_ATTRIBUTE_CUSTOM(Name, Parent, RecordType) QX_RX_ATTRIBUTE(Name, Parent, RecordType)
#include "runtime/props/QxRxAttributes.def"
#undef QX_RX_ATTRIBUTE
#undef QX_RX_ATTRIBUTE_CUSTOM
};

// A class that holds `name` as a property with an int value.
class PropertyHolder {
public:
  explicit PropertyHolder(std::vector<QxRxMemberPtr> members) : members_(std::move(members))
  {
    descriptor_ = qxNewRxClass(QxString(u"TestHolder"), QxRxObject::desc(), nullptr, 0, 0, 0, nullptr, nullptr,
                               nullptr, 0, qxTestAddMembers, &members_);
  }
  ~PropertyHolder() { qxDeleteRxClass(descriptor_); }
  QxRxClass* descriptor() const { return descriptor_; }

private:
  std::vector<QxRxMemberPtr> members_;
  QxRxClass* descriptor_;
};

QxSmartPtr<QxRxDisplayAsAttribute> displayAs(const char16_t* propertyName)
{
  QxSmartPtr<QxRxDisplayAsAttribute> attribute(QxRxDisplayAsAttribute::desc()->create());
  attribute->record().text = QxString(propertyName);
  return attribute;
}

} // namespace

TEST_F(Attributes, EveryAttributeIsMadeByName)
{
  for (const AttributeClass& c : kAttributeClasses) {
    SCOPED_TRACE(c.name);
    QxRxClass* descriptor = c.desc();
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(narrowText(descriptor->name()), c.name);
    EXPECT_EQ(descriptor->parent(), c.parentDesc());
    QxRxObjectPtr made = descriptor->create();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->referenceCount(), 1);
    EXPECT_EQ(made->classDescriptor(), descriptor);
    for (QxRxClass* asked : {descriptor, c.parentDesc(), QxRxAttribute::desc()}) {
      QxRxObjectPtr answer(made->queryProtocol(asked), kQxAttach);
      EXPECT_EQ(answer.get(), made.get());
    }
    QxRxObjectPtr none(made->queryProtocol(QxRxMember::desc()), kQxAttach);
    EXPECT_FALSE(none);
  }
  EXPECT_THROW(QxRxAttribute::desc()->create(), QxError);
  EXPECT_THROW(QxRxResourceLoader::desc()->create(), QxError);
}

TEST_F(Attributes, RecordsStartEmpty)
{
  QxSmartPtr<QxRxDefaultValueAttribute> defaults(QxRxDefaultValueAttribute::desc()->create());
  EXPECT_TRUE(defaults->record().value.isEmpty());
  QxSmartPtr<QxRxDynamicAttribute> dynamic(QxRxDynamicAttribute::desc()->create());
  EXPECT_TRUE(dynamic->record().text.isEmpty());
  EXPECT_TRUE(dynamic->record().value.isEmpty());
  QxSmartPtr<QxRxDescriptionAttribute> description(QxRxDescriptionAttribute::desc()->create());
  EXPECT_EQ(description->record().second, 0);
  QxSmartPtr<QxRxDynamicCollectionAttribute> collection(QxRxDynamicCollectionAttribute::desc()->create());
  EXPECT_EQ(collection->record().values.length(), 0u);

  // What a record holds goes with the attribute.
  QxTestTextType text;
  defaults->record().value = text.make(u"held");
  collection->record().values.append(text.make(u"one"));
  defaults = nullptr;
  collection = nullptr;
  EXPECT_EQ(text.constructs, text.destroys);
}

TEST_F(Attributes, HierarchyLevelGivesACopyOfItsText)
{
  QxSmartPtr<QxRxHierarchyLevelAttribute> level(QxRxHierarchyLevelAttribute::desc()->create());
  EXPECT_TRUE(level->levelName().isEmpty());
  level->record().text = QxString(u"Level 2");
  QxString name = level->levelName();
  name.makeUpper();
  EXPECT_EQ(narrowText(level->levelName()), "Level 2");

  // The plain form owns a record of its own.
  struct Derived : QxRxHierarchyLevelAttribute {};
  QxRxObjectPtr plain = QxRxObjectImpl<Derived>::createObject();
  auto* derived = static_cast<Derived*>(plain.get());
  EXPECT_TRUE(derived->levelName().isEmpty());
  derived->record().text = QxString(u"owned text");
  EXPECT_EQ(narrowText(derived->levelName()), "owned text");
}

TEST_F(Attributes, DisplayValueOfAReferencedObject)
{
  QxTestIntType intType;
  std::vector<QxRxMemberPtr> members = {QxTestProperty::make(u"Name", &intType, 42)};
  PropertyHolder holder(members);
  QxTestObject object(holder.descriptor());

  for (bool asReference : {true, false}) {
    SCOPED_TRACE(asReference ? "reference type" : "object value type");
    QxTestObjectType objectType(asReference);
    const QxRxValue value = objectType.make(&object);
    for (bool facets : {false, true})
      EXPECT_EQ(narrowText(displayAs(u"Name")->getDisplayValue(value, facets)), "42");
    EXPECT_TRUE(displayAs(u"Missing")->getDisplayValue(value, false).isEmpty());
    EXPECT_TRUE(displayAs(u"name")->getDisplayValue(value, false).isEmpty());

    // An empty property name never looks at the value.
    const int lookups = objectType.lookups;
    EXPECT_TRUE(displayAs(u"")->getDisplayValue(value, false).isEmpty());
    EXPECT_EQ(objectType.lookups, lookups);

    // A value that refers to nothing.
    EXPECT_TRUE(displayAs(u"Name")->getDisplayValue(objectType.make(nullptr), false).isEmpty());
  }

  // A number is neither a reference nor holds an object.
  const std::int32_t n = 5;
  EXPECT_TRUE(displayAs(u"Name")->getDisplayValue(QxRxValue(&intType, &n), false).isEmpty());
  EXPECT_TRUE(displayAs(u"Name")->getDisplayValue(emptyValue(), false).isEmpty());
}

TEST_F(Attributes, DisplayValueNamingAMethodThrows)
{
  QxTestIntType intType;
  QxRxMemberPtr method = QxTestMember::make(u"Explode");
  std::vector<QxRxMemberPtr> members = {method};
  PropertyHolder holder(members);
  QxTestObject object(holder.descriptor());
  QxTestObjectType objectType(true);
  EXPECT_THROW(displayAs(u"Explode")->getDisplayValue(objectType.make(&object), false), QxError_NotThatKindOfClass);
  members.clear();
  // `method`, the holder's list and the collection: the failed cast leaked none.
  EXPECT_EQ(method->referenceCount(), 3);
}

TEST(RxAttribute, PlainDisplayAsOwnsItsRecord)
{
  struct Derived : QxRxDisplayAsAttribute {};
  Derived* raw = new QxRxObjectImpl<Derived>();
  QxRxObjectPtr plain(raw, kQxAttach);
  EXPECT_TRUE(raw->record().text.isEmpty());
  raw->record().text = QxString(u"Name");
  QxTestIntType intType;
  const std::int32_t n = 5;
  EXPECT_TRUE(raw->getDisplayValue(QxRxValue(&intType, &n), false).isEmpty());
}
