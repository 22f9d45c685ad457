#include "runtime/props/QxRxMember.h"

#include "QxPropsTestTypes.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxMemberCollection.h"
#include "runtime/props/QxRxBoxedValue.h"
#include "runtime/props/QxRxMemberQuery.h"
#include "runtime/props/QxRxPropertySystem.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Descriptors with member lists: a base class, a class derived from it
// and an unrelated facet class. Each test fills the lists first.
class MemberQueries : public ::testing::Test {
protected:
  ~MemberQueries() override
  {
    for (QxRxClass* c : {facet_, derived_, base_})
      qxDeleteRxClass(c);
  }

  QxRxClass* makeClass(const char16_t* name, QxRxClass* parent, std::vector<QxRxMemberPtr>* members)
  {
    return qxNewRxClass(QxString(name), parent, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0, qxTestAddMembers,
                        members);
  }

  // The members' lists must be filled before the first query.
  void SetUp() override
  {
    base_ = makeClass(u"TestBase", QxRxObject::desc(), &baseMembers_);
    derived_ = makeClass(u"TestDerived", base_, &derivedMembers_);
    facet_ = makeClass(u"TestFacet", nullptr, &facetMembers_);
  }

  QxTestIntType intType_;
  std::vector<QxRxMemberPtr> baseMembers_, derivedMembers_, facetMembers_;
  QxRxClass* base_ = nullptr;
  QxRxClass* derived_ = nullptr;
  QxRxClass* facet_ = nullptr;
};

// Text of the int property `member` gives.
std::string valueOf(const QxRxMemberPtr& member)
{
  if (!member)
    return "null";
  auto* property = dynamic_cast<QxRxProperty*>(member.get());
  if (!property)
    return "not a property";
  QxRxValue value;
  property->getValue(nullptr, value);
  return narrowText(value.toText());
}

// Records its calls and optionally adds a class.
class RecordingFacets : public QxRxFacetProvider {
public:
  void addFacets(const QxRxObject* object, const QxRxMemberQueryContext* context, QxRxClassArray& classes) override
  {
    ++calls;
    lastObject = object;
    lastContext = context;
    if (facet)
      classes.append(QxRxClassPtr(facet));
  }
  int calls = 0;
  const QxRxObject* lastObject = nullptr;
  const QxRxMemberQueryContext* lastContext = nullptr;
  QxRxClass* facet = nullptr;
};

class RecordingListener : public QxRxMemberRemovalListener {
public:
  void memberRemoved(QxRxMember* member) override { removed.push_back(member); }
  std::vector<QxRxMember*> removed;
};

} // namespace

TEST_F(MemberQueries, DerivedMembersHideInheritedOnes)
{
  baseMembers_ = {QxTestProperty::make(u"Name", &intType_, 1), QxTestProperty::make(u"Index", &intType_, 2)};
  derivedMembers_ = {QxTestProperty::make(u"Name", &intType_, 10)};
  QxTestObject object(derived_);
  QxRxMemberQueryEngine* engine = queryEngine();

  struct Case {
    const char16_t* name;
    const char* expected;
  };
  for (Case c : {Case{u"Name", "10"}, Case{u"Index", "2"}, Case{u"name", "null"}, Case{u"NAME", "null"},
                 Case{u"", "null"}, Case{u"Missing", "null"}}) {
    SCOPED_TRACE(narrowText(QxString(c.name)));
    EXPECT_EQ(valueOf(engine->find(&object, QxString(c.name))), c.expected);
    // The default context without providers answers like the plain path.
    EXPECT_EQ(valueOf(engine->find(&object, QxString(c.name), nullptr, true)), c.expected);
    EXPECT_EQ(valueOf(engine->find(&object, QxString(c.name), engine->defaultContext())), c.expected);
  }
  QxTestObject baseObject(base_);
  EXPECT_EQ(valueOf(engine->find(&baseObject, QxString(u"Name"))), "1");
  EXPECT_EQ(valueOf(engine->find(nullptr, QxString(u"Name"), nullptr, true)), "null");
  EXPECT_EQ(valueOf(engine->find(nullptr, QxString(u"Name"))), "null");

  // The member found carries a reference of its own.
  QxRxMemberPtr found = engine->find(&object, QxString(u"Name"));
  EXPECT_EQ(found->referenceCount(), 3); // list, collection, result
  EXPECT_EQ(found->owner(), derived_);
}

TEST_F(MemberQueries, IteratorListsEachNameOnce)
{
  baseMembers_ = {QxTestProperty::make(u"Name", &intType_, 1), QxTestProperty::make(u"Index", &intType_, 2)};
  derivedMembers_ = {QxTestProperty::make(u"Name", &intType_, 10), QxTestProperty::make(u"Extra", &intType_, 3)};
  QxRxClassArray classes;
  classes.append(QxRxClassPtr(derived_));
  classes.append(QxRxClassPtr(QxRxObject::desc())); // no members along its chain
  classes.append(QxRxClassPtr(base_));

  QxRxMemberIteratorPtr it = queryEngine()->defaultContext()->newMemberIterator(classes);
  auto* impl = static_cast<QxRxMemberIteratorImpl*>(it.get());
  EXPECT_EQ(it->count(), 3);
  std::multiset<std::string> seen;
  for (; !it->done(); it->next())
    seen.insert(narrowText(it->current()->name()) + "=" + valueOf(QxRxMemberPtr(it->current())));
  EXPECT_EQ(seen, (std::multiset<std::string>{"Extra=3", "Index=2", "Name=10"}));
  EXPECT_FALSE(it->next());
  EXPECT_EQ(it->current(), nullptr);

  EXPECT_EQ(valueOf(it->find(QxString(u"Name"))), "10");
  EXPECT_EQ(valueOf(it->find(QxString(u"name"))), "null");
  ASSERT_EQ(impl->classes().length(), 2u);
  EXPECT_EQ(impl->classes()[0].get(), derived_);
  EXPECT_EQ(impl->classes()[1].get(), base_);
}

TEST_F(MemberQueries, BoxedValuesAreQueriedThroughTheirType)
{
  baseMembers_ = {QxTestProperty::make(u"Name", &intType_, 1)};
  std::vector<QxRxMemberPtr> typeMembers = {QxTestProperty::make(u"Magnitude", &intType_, 5)};
  QxTestIntType withMembers(u"measured", qxTestAddMembers, &typeMembers);
  const std::int32_t n = 3;
  QxRxBoxedValuePtr boxed = boxValue(QxRxValue(&withMembers, &n));

  for (bool facets : {false, true}) {
    EXPECT_EQ(valueOf(queryEngine()->find(boxed.get(), QxString(u"Magnitude"), nullptr, facets)), "5");
    EXPECT_EQ(valueOf(queryEngine()->find(boxed.get(), QxString(u"Name"), nullptr, facets)), "null");
  }

  // A boxed value that holds nothing has no members.
  class EmptyBox : public QxRxBoxedValue {
  public:
    QxRxValue* value() override { return nullptr; }
    const QxRxValue* value() const override { return nullptr; }
  } empty;
  RecordingFacets provider;
  provider.facet = facet_;
  facetMembers_ = {QxTestProperty::make(u"Magnitude", &intType_, 6)};
  queryEngine()->addFacetProvider(&provider);
  EXPECT_EQ(valueOf(queryEngine()->find(&empty, QxString(u"Magnitude"))), "null");
  EXPECT_EQ(valueOf(queryEngine()->find(&empty, QxString(u"Magnitude"), nullptr, true)), "6");
  queryEngine()->removeFacetProvider(&provider);
}

TEST_F(MemberQueries, FacetProvidersWidenOnlyTheFullPath)
{
  facetMembers_ = {QxTestProperty::make(u"Area", &intType_, 7)};
  baseMembers_ = {QxTestProperty::make(u"Name", &intType_, 1)};
  RecordingFacets provider;
  provider.facet = facet_;
  queryEngine()->addFacetProvider(&provider);
  QxTestObject object(base_);

  EXPECT_EQ(valueOf(queryEngine()->find(&object, QxString(u"Area"))), "null");
  EXPECT_EQ(provider.calls, 0);

  EXPECT_EQ(valueOf(queryEngine()->find(&object, QxString(u"Area"), nullptr, true)), "7");
  EXPECT_EQ(provider.calls, 1);
  EXPECT_EQ(provider.lastObject, &object);
  EXPECT_EQ(provider.lastContext, queryEngine()->defaultContext());

  // A given context is used even without the facets flag.
  EXPECT_EQ(valueOf(queryEngine()->find(&object, QxString(u"Area"), queryEngine()->promotingContext())), "7");
  EXPECT_EQ(provider.calls, 2);
  EXPECT_EQ(provider.lastContext, queryEngine()->promotingContext());
  // The object's own class comes first.
  EXPECT_EQ(valueOf(queryEngine()->find(&object, QxString(u"Name"), nullptr, true)), "1");

  queryEngine()->removeFacetProvider(&provider);
  EXPECT_EQ(valueOf(queryEngine()->find(&object, QxString(u"Area"), nullptr, true)), "null");
  EXPECT_EQ(provider.calls, 3);
}

TEST_F(MemberQueries, PromotingContextFindsChildren)
{
  QxSmartPtr<QxTestMember> group = QxTestMember::make(u"Geometry");
  group->filled.append(QxTestProperty::make(u"Length", &intType_, 12));
  group->fillResult = eOk;
  baseMembers_ = {QxRxMemberPtr(group.get()), QxTestProperty::make(u"Name", &intType_, 1)};
  QxTestObject object(derived_);
  QxRxMemberQueryEngine* engine = queryEngine();

  EXPECT_EQ(valueOf(engine->find(&object, QxString(u"Length"))), "null");
  EXPECT_EQ(valueOf(engine->find(&object, QxString(u"Length"), engine->defaultContext())), "null");
  EXPECT_EQ(valueOf(engine->find(&object, QxString(u"Length"), engine->promotingContext())), "12");
  EXPECT_EQ(engine->find(&object, QxString(u"Geometry"), engine->promotingContext()).get(), group.get());
  EXPECT_EQ(valueOf(engine->find(&object, QxString(u"Name"), engine->promotingContext())), "1");
  EXPECT_EQ(group->fillCalls, 1); // the children are gathered once

  QxRxClassArray classes;
  classes.append(QxRxClassPtr(derived_));
  EXPECT_EQ(engine->defaultContext()->newMemberIterator(classes)->count(), 2);
  QxRxMemberIteratorPtr promoted = engine->promotingContext()->newMemberIterator(classes);
  EXPECT_EQ(promoted->count(), 3);
  EXPECT_EQ(valueOf(promoted->find(QxString(u"Length"))), "12");
}

TEST(RxMember, ChildrenAreGatheredOnce)
{
  QxTestIntType type;
  QxRxMemberPtr a = QxTestProperty::make(u"a", &type, 1);
  QxRxMemberPtr b = QxTestProperty::make(u"b", &type, 2);
  struct Case {
    QxResult fill;
    bool fillAdds;
    QxResult provide;
    int expectedCount;
    int expectedProvideCalls;
  };
  const Case cases[] = {
      {eOk, false, eOk, 0, 0},            // filled with nothing: never asked again
      {eOk, true, eOk, 1, 0},             // filled
      {eNotApplicable, false, eOk, 2, 1}, // provided
      {eNotApplicable, true, eOk, 3, 1},  // what fill added stays, the provided ones follow
      {eNotApplicable, false, eNotApplicable, 0, 1},
  };
  for (const Case& c : cases) {
    QxSmartPtr<QxTestMember> m = QxTestMember::make(u"m");
    if (c.fillAdds)
      m->filled.append(a);
    m->fillResult = c.fill;
    m->provided.append(a);
    m->provided.append(b);
    m->provideResult = c.provide;
    EXPECT_EQ(m->children().length(), static_cast<std::uint32_t>(c.expectedCount));
    EXPECT_EQ(m->children().length(), static_cast<std::uint32_t>(c.expectedCount));
    EXPECT_EQ(m->fillCalls, 1);
    EXPECT_EQ(m->provideCalls, c.expectedProvideCalls);
  }

  // The base member has no children.
  EXPECT_EQ(a->children().length(), 0u);
  EXPECT_TRUE(a->memberText().isEmpty());
}

TEST(RxMember, DeleteMemberDetachesAndNotifies)
{
  QxTestIntType type;
  std::vector<QxRxMemberPtr> list = {QxTestProperty::make(u"A", &type, 1), QxTestProperty::make(u"B", &type, 2)};
  QxRxClass* owner = qxNewRxClass(QxString(u"TestOwner"), nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0,
                                  qxTestAddMembers, &list);
  ASSERT_EQ(owner->members()->count(), 2);
  RecordingListener listener;
  queryEngine()->addMemberRemovalListener(&listener);

  QxRxMember* a = list[0].get();
  list.clear(); // the collection holds the only references now
  QxRxMember::deleteMember(a);
  ASSERT_EQ(owner->members()->count(), 1);
  EXPECT_EQ(static_cast<QxRxMember*>(owner->members()->getAt(0))->name(), QxString(u"B"));
  ASSERT_EQ(listener.removed.size(), 1u);
  EXPECT_EQ(listener.removed[0], a);

  // A member of a category leaves its children.
  QxRxMemberPtr category = QxRxObjectImpl<QxObjectWithImpl<QxRxCategory, QxRxCategoryImpl>, QxRxMember>::createObject();
  QxRxMemberPtr child = QxTestProperty::make(u"C", &type, 3);
  child->impl()->owner = category.get();
  category->children().append(child);
  QxRxMember::deleteMember(child.get());
  EXPECT_EQ(category->children().length(), 0u);
  EXPECT_EQ(child->referenceCount(), 1);

  // Without an owner only the listeners hear of it; null does nothing.
  QxRxMemberPtr lone = QxTestProperty::make(u"D", &type, 4);
  QxRxMember::deleteMember(lone.get());
  QxRxMember::deleteMember(nullptr);
  ASSERT_EQ(listener.removed.size(), 3u);
  EXPECT_EQ(listener.removed[2], lone.get());

  queryEngine()->removeMemberRemovalListener(&listener);
  QxRxMember::deleteMember(lone.get());
  EXPECT_EQ(listener.removed.size(), 3u);
  qxDeleteRxClass(owner);
}

TEST(RxMember, CategoryRemovesChildrenByIdentity)
{
  qxRegisterPropertyClasses();
  {
    QxRxObjectPtr made = QxRxCategory::desc()->create();
    QxSmartPtr<QxRxCategory> category(made);
    ASSERT_TRUE(category);
    EXPECT_TRUE(category->name().isEmpty());
    EXPECT_EQ(category->owner(), nullptr);
    EXPECT_EQ(category->impl()->children, nullptr);
    EXPECT_EQ(category->attributes().length(), 0u);

    QxTestIntType type;
    QxRxMemberPtr child = QxTestProperty::make(u"x", &type, 1);
    QxRxMemberPtr twin = QxTestProperty::make(u"x", &type, 1);
    EXPECT_EQ(category->removeChild(child.get()), eKeyNotFound); // no children yet
    category->children().append(twin);
    category->children().append(child);
    category->children().append(child);
    EXPECT_EQ(category->removeChild(child.get()), eOk);
    EXPECT_EQ(category->children().length(), 2u);
    EXPECT_EQ(category->removeChild(child.get()), eOk);
    EXPECT_EQ(category->removeChild(child.get()), eKeyNotFound);
    ASSERT_EQ(category->children().length(), 1u);
    EXPECT_EQ(category->children()[0].get(), twin.get());

    QxSmartPtr<QxRxEnumTag> tag(QxRxEnumTag::desc()->create());
    ASSERT_TRUE(tag);
    EXPECT_TRUE(tag->value().isEmpty());
    EXPECT_TRUE(tag->tagText().isEmpty());
    EXPECT_TRUE(tag->name().isEmpty());
  }
  qxUnregisterPropertyClasses();
}

TEST(RxMember, StringHash)
{
  auto words = [](std::initializer_list<std::uint64_t> ws) {
    std::uint64_t h = 5381;
    for (std::uint64_t w : ws)
      h = h * 33 + w;
    return h;
  };
  struct Case {
    const char16_t* text;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {u"", 5381},
      {u"a", words({0x61})},
      {u"ab", words({0x00620061})},
      {u"abc", words({0x0000006300620061})},
      {u"abcd", words({0x0064006300620061})},
      {u"abcde", words({0x0064006300620061, 0x65})},
      {u"\u20ac", words({0x20ac})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qxStringHash(QxString(c.text)), c.expected) << narrowText(QxString(c.text));
}
