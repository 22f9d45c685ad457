#include "runtime/gi/QxGiVariant.h"

#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "runtime/text/QxString.h"
#include "tests/runtime/gi/GiTestClasses.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GiVariantTest : public ::testing::Test {
protected:
  ScopedGiClasses classes_{GI_CLASS(QxGiVariant)};
};

QxGiVariantPtr table(std::initializer_list<std::pair<const char16_t*, std::int32_t>> entries)
{
  QxGiVariantPtr t = QxGiVariant::makeVariant();
  for (const auto& [key, value] : entries) {
    QxStaticRxObject<QxGiVariant> v;
    v.setValue(value);
    t->setTableEntry(QxString(key), v);
  }
  return t;
}

} // namespace

TEST_F(GiVariantTest, NewVariantIsUndefined)
{
  QxGiVariantPtr v = QxGiVariant::makeVariant();
  EXPECT_EQ(v->type(), QxGiVariant::kUndefined);
  EXPECT_EQ(v->referenceCount(), 1);
  EXPECT_EQ(v->classDescriptor(), QxGiVariant::desc());
}

TEST_F(GiVariantTest, ValuesReadBackOnlyAsTheirType)
{
  QxStaticRxObject<QxGiVariant> v;
  v.setValue(true);
  EXPECT_EQ(v.type(), QxGiVariant::kBoolean);
  EXPECT_TRUE(v.booleanValue());
  EXPECT_EQ(thrownCode([&] { v.intValue(); }), 68);
  v.setValue(std::int32_t(-4));
  EXPECT_EQ(v.intValue(), -4);
  EXPECT_THROW(v.doubleValue(), QxError_InvalidVariantType);
  v.setValue(2.5);
  EXPECT_EQ(v.doubleValue(), 2.5);
  EXPECT_THROW(v.colorValue(), QxError_InvalidVariantType);
  v.setValue(QxCmEntityColor(1, 2, 3));
  EXPECT_EQ(v.colorValue().color(), 0xC2010203u);
  EXPECT_THROW(v.stringValue(), QxError_InvalidVariantType);
  v.setValue(QxString(u"s"));
  EXPECT_EQ(std::u16string(v.stringValue().c_str()), u"s");
  EXPECT_THROW(v.tableSize(), QxError_InvalidVariantType);
  EXPECT_THROW(v.tableEntry(QxString(u"s")), QxError_InvalidVariantType);
}

TEST_F(GiVariantTest, MakeVariantHoldsEachKindOfValue)
{
  EXPECT_EQ(QxGiVariant::makeVariant(true)->type(), QxGiVariant::kBoolean);
  EXPECT_EQ(QxGiVariant::makeVariant(std::int32_t(3))->intValue(), 3);
  EXPECT_EQ(QxGiVariant::makeVariant(0.5)->doubleValue(), 0.5);
  EXPECT_EQ(QxGiVariant::makeVariant(QxCmEntityColor(QxCmEntityColor::kNone))->colorValue().color(), 0xC8000000u);
  EXPECT_EQ(std::u16string(QxGiVariant::makeVariant(QxString(u"t"))->stringValue().c_str()), u"t");
  QxGiVariantPtr copy = QxGiVariant::makeVariant(*table({{u"a", 1}}));
  EXPECT_EQ(copy->tableSize(), 1);
}

TEST(GiVariantUnregistered, MakeVariantNeedsTheClass)
{
  EXPECT_EQ(thrownCode([] { QxGiVariant::makeVariant(1.0); }), 255);
}

TEST_F(GiVariantTest, TablesCompareWithoutRegardToOrder)
{
  QxGiVariantPtr ab = table({{u"a", 1}, {u"b", 2}});
  QxGiVariantPtr ba = table({{u"b", 2}, {u"a", 1}});
  QxGiVariantPtr abc = table({{u"a", 1}, {u"b", 2}, {u"c", 3}});
  QxGiVariantPtr aB = table({{u"a", 1}, {u"B", 2}});
  EXPECT_TRUE(ab->isEqual(*ba));
  EXPECT_FALSE(ab->isEqual(*abc));
  EXPECT_FALSE(abc->isEqual(*ab));
  EXPECT_FALSE(ab->isEqual(*aB)); // keys compare with case
  EXPECT_FALSE(ab->isEqual(*table({{u"a", 1}, {u"b", 3}})));
}

TEST_F(GiVariantTest, SettingAnExistingKeyReplacesInPlace)
{
  QxGiVariantPtr t = table({{u"a", 1}, {u"b", 2}});
  QxGiVariant* held = t->tableEntry(QxString(u"a"));
  QxStaticRxObject<QxGiVariant> v;
  v.setValue(std::int32_t(10));
  t->setTableEntry(QxString(u"a"), v);
  EXPECT_EQ(t->tableSize(), 2);
  QxString key;
  EXPECT_EQ(t->tableEntryAt(0, key), held); // same variant object, same place
  EXPECT_EQ(std::u16string(key.c_str()), u"a");
  EXPECT_EQ(held->intValue(), 10);
  EXPECT_EQ(v.intValue(), 10); // the table holds a copy, not the argument
  EXPECT_NE(held, &v);
}

TEST_F(GiVariantTest, TableEntryAtOutsideTheTableLeavesTheKey)
{
  QxGiVariantPtr t = table({{u"a", 1}});
  QxString key(u"untouched");
  EXPECT_EQ(t->tableEntryAt(1, key), nullptr);
  EXPECT_EQ(t->tableEntryAt(-1, key), nullptr);
  EXPECT_EQ(std::u16string(key.c_str()), u"untouched");
  EXPECT_EQ(t->tableEntry(QxString(u"A")), nullptr);
}

TEST_F(GiVariantTest, SetTableEntryTurnsAnyVariantIntoATable)
{
  QxStaticRxObject<QxGiVariant> v;
  v.setValue(QxString(u"was a string"));
  QxStaticRxObject<QxGiVariant> one;
  one.setValue(true);
  v.setTableEntry(QxString(u"k"), one);
  EXPECT_EQ(v.type(), QxGiVariant::kTable);
  EXPECT_EQ(v.tableSize(), 1);
}

TEST_F(GiVariantTest, AssignmentMakesIndependentCopies)
{
  // Colours: a new container per variant.
  QxGiVariantPtr red = QxGiVariant::makeVariant(QxCmEntityColor(255, 0, 0));
  QxGiVariantPtr copy = QxGiVariant::makeVariant(*red);
  copy->setValue(QxCmEntityColor(0, 0, 255));
  EXPECT_EQ(red->colorValue().color(), 0xC2FF0000u);

  // Nested tables: entries are copied, not shared.
  QxGiVariantPtr outer = QxGiVariant::makeVariant();
  outer->setTableEntry(QxString(u"inner"), *table({{u"x", 1}}));
  QxGiVariantPtr deep = QxGiVariant::makeVariant(*outer);
  EXPECT_TRUE(deep->isEqual(*outer));
  QxStaticRxObject<QxGiVariant> two;
  two.setValue(std::int32_t(2));
  deep->tableEntry(QxString(u"inner"))->setTableEntry(QxString(u"x"), two);
  EXPECT_EQ(outer->tableEntry(QxString(u"inner"))->tableEntry(QxString(u"x"))->intValue(), 1);
  EXPECT_FALSE(deep->isEqual(*outer));
}

TEST_F(GiVariantTest, AssigningAnUndefinedVariant)
{
  QxStaticRxObject<QxGiVariant> undefined;
  QxGiVariantPtr v = QxGiVariant::makeVariant(2.0);
  v->assign(undefined);
  EXPECT_EQ(v->type(), QxGiVariant::kUndefined);
  EXPECT_TRUE(v->isEqual(undefined));
}

TEST_F(GiVariantTest, DoublesCompareExactly)
{
  EXPECT_FALSE(QxGiVariant::makeVariant(0.1)->isEqual(*QxGiVariant::makeVariant(0.10000000000000002)));
  EXPECT_TRUE(QxGiVariant::makeVariant(0.1)->isEqual(*QxGiVariant::makeVariant(0.1)));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QxGiVariantPtr n = QxGiVariant::makeVariant(nan);
  EXPECT_FALSE(n->isEqual(*n));
  // Same payload bits in different types are not equal.
  EXPECT_FALSE(QxGiVariant::makeVariant(true)->isEqual(*QxGiVariant::makeVariant(std::int32_t(1))));
  EXPECT_FALSE(QxGiVariant::makeVariant(QxString(u"a"))->isEqual(*QxGiVariant::makeVariant(QxString(u"A"))));
}

TEST_F(GiVariantTest, CopyContentsFromChecksTheClass)
{
  QxGiVariantPtr v = QxGiVariant::makeVariant();
  EXPECT_EQ(thrownCode([&] { v->copyContentsFrom(nullptr); }), 20);
  QxRxObjectPtr other = QxRxObjectImpl<QxRxObject>::createObject();
  EXPECT_EQ(thrownCode([&] { v->copyContentsFrom(other.get()); }), 39);
  v->copyContentsFrom(QxGiVariant::makeVariant(std::int32_t(8)).get());
  EXPECT_EQ(v->intValue(), 8);
  QxRxObjectPtr clone = v->cloneObject();
  EXPECT_TRUE(QxGiVariantPtr(clone)->isEqual(*v));
}

TEST_F(GiVariantTest, AssigningATableFromOneOfItsOwnEntries)
{
  QxGiVariantPtr t = QxGiVariant::makeVariant();
  t->setTableEntry(QxString(u"child"), *table({{u"x", 5}}));
  QxGiVariant* child = t->tableEntry(QxString(u"child"));
  t->assign(*child); // the child is released by this very assignment
  EXPECT_EQ(t->tableSize(), 1);
  EXPECT_EQ(t->tableEntry(QxString(u"x"))->intValue(), 5);
}
