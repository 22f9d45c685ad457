#include "runtime/props/QxRxValue.h"

#include "QxPropsTestTypes.h"
#include "runtime/core/QxError.h"
#include "runtime/props/QxRxBoxedValue.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Where a value keeps its bytes.
bool storedInline(const QxRxValue& value)
{
  auto* self = reinterpret_cast<const unsigned char*>(&value);
  auto* bytes = static_cast<const unsigned char*>(value.bytes());
  return bytes >= self && bytes < self + sizeof value;
}

std::uint64_t recordedBlockLength(const QxRxValue& value)
{
  std::uint64_t length = 0;
  std::memcpy(&length, static_cast<const unsigned char*>(value.bytes()) - 8, 8);
  return length;
}

QxRxValue bytesValue(const QxTestBytesType& type, unsigned char fill)
{
  std::vector<unsigned char> raw(type.size(), fill);
  return QxRxValue(&type, raw.data());
}

} // namespace

TEST(RxValue, EmptyValueIsVoid)
{
  const QxRxValueType* v = voidType();
  EXPECT_EQ(v, voidType());
  EXPECT_EQ(narrowText(v->name()), "void");
  EXPECT_EQ(v->size(), 0u);
  EXPECT_EQ(v->classVersion(), 32766);
  EXPECT_EQ(emptyValue().type(), v);
  EXPECT_TRUE(emptyValue().isEmpty());
  EXPECT_EQ(&emptyValue(), &emptyValue());
  EXPECT_TRUE(emptyValue().toText().isEmpty());

  QxRxValue fresh;
  EXPECT_EQ(fresh.type(), v);
  EXPECT_TRUE(fresh.isEqualTo(emptyValue()));
  EXPECT_EQ(QxRxValue(nullptr, nullptr).type(), v);
  QxTestBytesType big(32);
  const QxRxValue zeroed(&big, nullptr);
  EXPECT_EQ(static_cast<const unsigned char*>(zeroed.bytes())[31], 0);
  QxTestTextType text;
  EXPECT_THROW(QxRxValue(&text, nullptr), QxError);
  EXPECT_EQ(v->defaultValue().type(), v);
}

TEST(RxValue, SizesUpTo24BytesStayInline)
{
  struct Case {
    std::uint32_t size;
    bool inlined;
  };
  for (Case c : {Case{1, true}, Case{8, true}, Case{24, true}, Case{25, false}, Case{100, false}}) {
    SCOPED_TRACE(c.size);
    QxTestBytesType type(c.size);
    QxRxValue value = bytesValue(type, 0xAB);
    EXPECT_EQ(storedInline(value), c.inlined);
    if (!c.inlined) {
      EXPECT_EQ(recordedBlockLength(value), c.size);
    }
    const auto* bytes = static_cast<const unsigned char*>(value.bytes());
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[c.size - 1], 0xAB);

    QxRxValue copy(value);
    EXPECT_EQ(storedInline(copy), c.inlined);
    EXPECT_TRUE(copy.isEqualTo(value));
    if (!c.inlined) {
      EXPECT_NE(copy.bytes(), value.bytes());
    }
  }
}

TEST(RxValue, AssignmentBetweenInlineAndHeapTypes)
{
  QxTestBytesType small(8), big(40), bigger(64);
  QxRxValue value = bytesValue(small, 1);

  value = bytesValue(big, 2); // allocates
  EXPECT_EQ(value.type(), &big);
  EXPECT_FALSE(storedInline(value));
  EXPECT_EQ(recordedBlockLength(value), 40u);

  const void* block = value.bytes();
  value = bytesValue(big, 3); // same type: the block is kept
  EXPECT_EQ(value.bytes(), block);
  EXPECT_EQ(static_cast<const unsigned char*>(value.bytes())[39], 3);

  value = bytesValue(bigger, 4); // another heap type: the block is resized
  EXPECT_EQ(recordedBlockLength(value), 64u);
  EXPECT_EQ(static_cast<const unsigned char*>(value.bytes())[63], 4);

  value = bytesValue(small, 5); // back inline: the block is freed
  EXPECT_TRUE(storedInline(value));
  EXPECT_EQ(static_cast<const unsigned char*>(value.bytes())[7], 5);

  value = emptyValue();
  EXPECT_TRUE(value.isEmpty());
}

TEST(RxValue, SelfAssignmentChangesNothing)
{
  QxTestTextType text;
  QxTestBytesType big(30);
  for (QxRxValue value : {text.make(u"keep"), bytesValue(big, 7)}) {
    const void* before = value.bytes();
    const int assigns = text.assigns;
    QxRxValue& alias = value;
    value = alias;
    EXPECT_EQ(value.bytes(), before);
    EXPECT_EQ(text.assigns, assigns);
  }
  QxRxValue t = text.make(u"keep");
  t = t;
  EXPECT_EQ(narrowText(t.toText()), "keep");
}

TEST(RxValue, NonTrivialValuesUseTheirCopyOperations)
{
  for (std::uint32_t size : {std::uint32_t(sizeof(QxString)), std::uint32_t(48)}) {
    SCOPED_TRACE(size);
    QxTestTextType text(size);
    {
      QxRxValue a = text.make(u"alpha");
      EXPECT_EQ(text.constructs, 1);
      QxRxValue b(a);
      EXPECT_EQ(text.constructs, 2);
      EXPECT_EQ(narrowText(b.toText()), "alpha");

      b = text.make(u"beta"); // same type: assigned over the live value
      EXPECT_EQ(text.assigns, 1);
      EXPECT_EQ(narrowText(b.toText()), "beta");
      EXPECT_FALSE(a.isEqualTo(b));

      b = emptyValue(); // type change: the old value is destroyed
      const int destroyed = text.destroys;
      EXPECT_TRUE(b.isEmpty());
      b = a;
      EXPECT_EQ(text.destroys, destroyed);
      EXPECT_TRUE(b.isEqualTo(a));
    }
    EXPECT_EQ(text.constructs, text.destroys);
  }
}

TEST(RxValue, FailedCopyLeavesAnEmptyValue)
{
  for (std::uint32_t size : {std::uint32_t(sizeof(QxString)), std::uint32_t(48)}) {
    SCOPED_TRACE(size);
    QxTestTextType text(size);
    QxTestBytesType big(56);
    {
      QxRxValue source = text.make(u"source");
      for (QxRxValue target : {bytesValue(big, 1), QxRxValue()}) {
        text.failNextConstruct = true;
        EXPECT_THROW(target = source, QxError);
        EXPECT_TRUE(target.isEmpty());
      }
      text.failNextConstruct = true;
      EXPECT_THROW(QxRxValue copy(source), QxError);
    }
    EXPECT_EQ(text.constructs, text.destroys);
  }
}

TEST(RxValue, ValueTypesEnterTheClassDictionary)
{
  QxTestClassDictionary dictionary;
  {
    QxTestIntType type(u"someType");
    EXPECT_EQ(dictionary.get()->getAt(QxString(u"someType")).get(), &type);
    EXPECT_EQ(type.parent(), QxRxValueType::desc());
  }
  // A destroyed type leaves the dictionary; another object under its name stays.
  EXPECT_FALSE(dictionary.has(u"someType"));
  QxRxObjectPtr stranger = QxRxObjectImpl<QxRxObject>::createObject();
  {
    QxTestIntType type(u"shared");
    dictionary.get()->putAt(QxString(u"shared"), stranger.get());
  }
  EXPECT_EQ(dictionary.get()->getAt(QxString(u"shared")), stranger);
  dictionary.get()->remove(QxString(u"shared"));
  QxTestIntType unnamed(u"");
  EXPECT_EQ(dictionary.get()->numEntries(), 0u);
}

TEST(RxValue, RemovingTheBuiltinTypes)
{
  qxDropEmptyValue();
  qxRemoveBuiltinValueTypes();
  QxTestClassDictionary dictionary;
  EXPECT_EQ(qxBuiltinValueType(kQxValueType_void), nullptr);

  // Only "void" exists: only it goes.
  const QxRxValueType* v = voidType();
  EXPECT_EQ(qxBuiltinValueType(kQxValueType_void), v);
  EXPECT_EQ(dictionary.get()->getAt(QxString(u"void")).get(), v);
  QxTestIntType other(u"other");
  qxRemoveBuiltinValueTypes();
  EXPECT_FALSE(dictionary.has(u"void"));
  EXPECT_TRUE(dictionary.has(u"other"));
  EXPECT_EQ(qxBuiltinValueType(kQxValueType_void), nullptr);

  // A type made elsewhere is removed under its table name.
  EXPECT_EQ(narrowText(QxString(qxBuiltinValueTypeName(kQxValueType_Array_Array_double))),
            "QxArray<QxArray<double> >");
  auto* doubles = new QxTestIntType(qxBuiltinValueTypeName(kQxValueType_double));
  EXPECT_TRUE(qxSetBuiltinValueType(kQxValueType_double, doubles));
  EXPECT_FALSE(qxSetBuiltinValueType(kQxValueType_double, doubles));
  EXPECT_FALSE(qxSetBuiltinValueType(kQxValueType_void, doubles));
  EXPECT_TRUE(dictionary.has(u"double"));
  qxRemoveBuiltinValueTypes(); // deletes `doubles`
  EXPECT_FALSE(dictionary.has(u"double"));
  EXPECT_EQ(qxBuiltinValueType(kQxValueType_double), nullptr);
}

TEST(RxBoxedValue, BoxingCopiesTheValue)
{
  QxTestTextType text;
  {
    QxRxValue original = text.make(u"boxed");
    QxRxBoxedValuePtr boxed = boxValue(original);
    EXPECT_EQ(boxed->referenceCount(), 1);
    EXPECT_EQ(boxed->classDescriptor(), QxRxBoxedValue::desc());
    EXPECT_TRUE(boxed->value()->isEqualTo(original));
    original = text.make(u"changed");
    EXPECT_EQ(narrowText(boxed->value()->toText()), "boxed");

    QxRxObjectPtr clone = boxed->cloneObject();
    EXPECT_NE(clone.get(), boxed.get());
    EXPECT_TRUE(clone->equals(boxed.get()));

    QxRxBoxedValuePtr other = boxValue(original);
    EXPECT_FALSE(other->equals(boxed.get()));
    other->copyContentsFrom(boxed.get());
    EXPECT_TRUE(other->equals(boxed.get()));

    QxTestObject notBoxed(nullptr);
    other->copyContentsFrom(&notBoxed); // changes nothing
    EXPECT_TRUE(other->equals(boxed.get()));
    EXPECT_FALSE(other->equals(&notBoxed));
    EXPECT_FALSE(other->equals(nullptr));
  }
  EXPECT_EQ(text.constructs, text.destroys);
}

TEST(RxBoxedValue, EqualityNeedsTheSameTypeObject)
{
  QxTestIntType first(u"first"), second(u"second");
  const std::int32_t n = 42;
  EXPECT_FALSE(boxValue(QxRxValue(&first, &n))->equals(boxValue(QxRxValue(&second, &n)).get()));
  EXPECT_TRUE(boxValue(QxRxValue(&first, &n))->equals(boxValue(QxRxValue(&first, &n)).get()));
  EXPECT_TRUE(boxValue(QxRxValue())->equals(boxValue(emptyValue()).get()));
}

TEST(RxBoxedValue, CreatingAValueTypeBoxesItsDefault)
{
  QxTestIntType plain(u"plain");
  QxRxObjectPtr made = plain.create();
  auto* boxed = dynamic_cast<QxRxBoxedValue*>(made.get());
  ASSERT_NE(boxed, nullptr);
  EXPECT_TRUE(boxed->value()->isEmpty());

  class WithDefault : public QxTestIntType {
  public:
    using QxTestIntType::QxTestIntType;
    QxRxValue defaultValue() const override
    {
      const std::int32_t seven = 7;
      return QxRxValue(this, &seven);
    }
  } seven(u"seven");
  made = seven.create();
  boxed = dynamic_cast<QxRxBoxedValue*>(made.get());
  ASSERT_NE(boxed, nullptr);
  EXPECT_EQ(boxed->value()->type(), &seven);
  EXPECT_EQ(narrowText(boxed->value()->toText()), "7");
  made = nullptr; // before its type goes
}
