#include "runtime/core/QxVariant.h"

#include "runtime/core/QxRxObject.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include "tests/runtime/gi/GiTestClasses.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// A variant whose tag can be set directly, as variants of other areas do
// for the tags they add.
class TaggedVariant : public QxVariant {
public:
  void setTag(int tag) { changeVarType(tag); }
  void setPointer(const void* p) { std::memcpy(storage(), &p, sizeof p); }
  const void* pointer() const
  {
    const void* p;
    std::memcpy(&p, storage(), sizeof p);
    return p;
  }
};

int stringShares(const QxString& s) { return s.record()->refCount.load(); }

} // namespace

TEST(Variant, NewVariantIsVoidAndTypedConstructorsSetTheirTag)
{
  EXPECT_EQ(QxVariant().varType(), QxVariant::kVoid);
  EXPECT_EQ(QxVariant(QxString(u"a")).varType(), QxVariant::kString);
  EXPECT_EQ(QxVariant(QxAnsiString("a")).varType(), QxVariant::kAnsiString);
  EXPECT_EQ(QxVariant(std::int16_t(-2)).getInt16(), -2);
  EXPECT_EQ(QxVariant(std::int32_t(-3)).getInt32(), -3);
  EXPECT_EQ(QxVariant(std::int64_t(1) << 40).getInt64(), std::int64_t(1) << 40);
  EXPECT_EQ(QxVariant(2.5).getDouble(), 2.5);
  EXPECT_TRUE(QxVariant(true).getBool());
  EXPECT_EQ(std::u16string(QxVariant(QxString(u"abc")).getString().c_str()), u"abc");
  EXPECT_STREQ(QxVariant(QxAnsiString("xyz")).getAnsiString().c_str(), "xyz");
}

// Which readers accept which plain tags, and what a wider reader sees of a
// narrower value (zero-extended).
TEST(Variant, ReadersAcceptTheirTagsAndNarrowerIntegers)
{
  struct Case {
    const char* name;
    std::function<void(QxVariant&)> set;
    int tag;
    // Expected results of getInt8, getInt16, getInt32, getInt64; 0x7fff... = throws.
    long long int8, int16, int32, int64;
  };
  constexpr long long kThrows = 0x7fffffffffffffffLL;
  const Case cases[] = {
      {"bool true", [](QxVariant& v) { v.setBool(true); }, 2, 1, 1, 1, 1},
      {"int8 -1", [](QxVariant& v) { v.setInt8(-1); }, 3, -1, 255, 255, 255},
      {"int16 -1", [](QxVariant& v) { v.setInt16(-1); }, 4, kThrows, -1, 65535, 65535},
      {"int32 7", [](QxVariant& v) { v.setInt32(7); }, 5, kThrows, kThrows, 7, 7},
      {"int32 -1", [](QxVariant& v) { v.setInt32(-1); }, 5, kThrows, kThrows, -1, 0xFFFFFFFFLL},
      {"int64", [](QxVariant& v) { v.setInt64(-5); }, 6, kThrows, kThrows, kThrows, -5},
      {"double", [](QxVariant& v) { v.setDouble(1.0); }, 7, kThrows, kThrows, kThrows, kThrows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxVariant v;
    c.set(v);
    EXPECT_EQ(v.varType(), c.tag);
    auto check = [&](long long expected, auto read) {
      if (expected == kThrows) {
        EXPECT_THROW(read(), QxError_InvalidVariantType);
      } else {
        EXPECT_EQ(static_cast<long long>(read()), expected);
      }
    };
    check(c.int8, [&] { return v.getInt8(); });
    check(c.int16, [&] { return v.getInt16(); });
    check(c.int32, [&] { return v.getInt32(); });
    check(c.int64, [&] { return v.getInt64(); });
    if (c.tag != QxVariant::kBool) {
      EXPECT_THROW(v.getBool(), QxError_InvalidVariantType);
    }
    if (c.tag != QxVariant::kDouble) {
      EXPECT_THROW(v.getDouble(), QxError_InvalidVariantType);
    }
    EXPECT_THROW(v.getString(), QxError_InvalidVariantType);
    EXPECT_THROW(v.getAnsiString(), QxError_InvalidVariantType);
    EXPECT_THROW(v.getRxObject(), QxError_InvalidVariantType);
    EXPECT_THROW(v.getStringArray(), QxError_InvalidVariantType);
  }
}

TEST(Variant, WrongTypeErrorCarriesCode68AndLeavesTheVariant)
{
  QxVariant v(std::int32_t(9));
  EXPECT_EQ(thrownCode([&] { v.getDouble(); }), 68);
  EXPECT_EQ(v.getInt32(), 9);
}

TEST(Variant, ChangingTheTypeRebuildsTheStorage)
{
  // A double's bits do not leak into a narrower integer set afterwards.
  QxVariant v(-1.0);
  v.setInt8(5);
  EXPECT_EQ(v.getInt64(), 5);
  // A string set over an array starts from an empty string.
  QxVariant s;
  s.setInt8Array(QxVariant::Int8Array());
  s.setString(QxString(u"x"));
  EXPECT_EQ(std::u16string(s.getString().c_str()), u"x");
}

TEST(Variant, StringOverStringArrayReleasesTheArray)
{
  QxString text(u"held");
  QxVariant::StringArray array;
  array.append(text);
  EXPECT_EQ(stringShares(text), 2);
  QxVariant v;
  v.setStringArray(array);
  array = QxVariant::StringArray();
  EXPECT_EQ(v.getStringArray().length(), 1u);
  EXPECT_EQ(stringShares(text), 2); // the variant's array still holds it
  v.setString(QxString(u"other"));
  EXPECT_EQ(stringShares(text), 1);
}

TEST(Variant, DestroyingAStringArrayVariantReleasesItsStrings)
{
  QxString text(u"element");
  {
    QxVariant::StringArray array;
    array.append(text);
    QxVariant v;
    v.setStringArray(array);
    QxVariant copy(v);
    EXPECT_EQ(copy.varType(), QxVariant::kArray | QxVariant::kString);
    EXPECT_EQ(stringShares(text), 2); // one array buffer, shared three ways
  }
  EXPECT_EQ(stringShares(text), 1);
}

TEST(Variant, Int8ArraySharesTheBuffer)
{
  QxVariant::Int8Array array;
  array.append(std::int8_t(4));
  QxVariant v;
  v.setInt8Array(array);
  EXPECT_EQ(v.getInt8Array().getAt(0), 4);
  array.at(0) = 9; // copy-on-write: the variant's array keeps its value
  EXPECT_EQ(v.getInt8Array().getAt(0), 4);
}

TEST(Variant, ObjectReferencesAreCountedAndSelfAssignmentKeepsTheObject)
{
  QxRxObjectPtr object = QxRxObjectImpl<QxRxObject>::createObject();
  {
    QxVariant a;
    a.setRxObject(object.get());
    EXPECT_EQ(object->referenceCount(), 2);
    a.setRxObject(object.get()); // the same object: nothing changes
    EXPECT_EQ(object->referenceCount(), 2);
    QxVariant b(a);
    EXPECT_EQ(object->referenceCount(), 3);
    a = b; // both hold the same object
    EXPECT_EQ(object->referenceCount(), 3);
    EXPECT_EQ(a.getRxObject().get(), object.get());
    b.setInt32(1);
    EXPECT_EQ(object->referenceCount(), 2);
  }
  EXPECT_EQ(object->referenceCount(), 1);
}

TEST(Variant, AssignmentCopiesEveryKindOfValue)
{
  QxVariant source;
  QxVariant target(QxString(u"old"));
  const std::function<void(QxVariant&)> setters[] = {
      [](QxVariant& v) { v.setBool(true); },       [](QxVariant& v) { v.setInt8(-7); },
      [](QxVariant& v) { v.setInt16(-300); },      [](QxVariant& v) { v.setInt32(123456); },
      [](QxVariant& v) { v.setInt64(-1); },        [](QxVariant& v) { v.setDouble(0.25); },
      [](QxVariant& v) { v.setString(u"text"); },
  };
  for (const auto& set : setters) {
    set(source);
    target = source;
    EXPECT_EQ(target.varType(), source.varType());
    if (source.varType() == QxVariant::kString) {
      EXPECT_EQ(std::u16string(target.getString().c_str()), u"text");
    } else if (source.varType() == QxVariant::kDouble) {
      EXPECT_EQ(target.getDouble(), 0.25);
    } else {
      EXPECT_EQ(target.getInt64(), source.getInt64());
    }
  }
  target = QxVariant();
  EXPECT_TRUE(target.isVoid());
}

TEST(Variant, ByReferenceTagsShareThePlainFactory)
{
  EXPECT_EQ(QxVariant::typeFactory(QxVariant::kByRef | QxVariant::kInt32),
            QxVariant::typeFactory(QxVariant::kInt64));
  EXPECT_EQ(QxVariant::typeFactory(0xC0 | QxVariant::kString), QxVariant::typeFactory(QxVariant::kInt64));
  EXPECT_NE(QxVariant::typeFactory(QxVariant::kDouble), QxVariant::typeFactory(QxVariant::kInt64));
  EXPECT_NE(QxVariant::typeFactory(QxVariant::kVoid), nullptr);
  for (int tag : {10, 64, 74, 128, 138, 192, 202, -1})
    EXPECT_EQ(QxVariant::typeFactory(tag), nullptr) << tag;
}

TEST(Variant, SetInt64OnAByReferenceTagKeepsTheStorage)
{
  int outside = 0;
  TaggedVariant v;
  v.setTag(QxVariant::kByRef | QxVariant::kInt32);
  v.setPointer(&outside);
  v.setTag(QxVariant::kInt64); // same factory: only the tag changes
  EXPECT_EQ(v.varType(), QxVariant::kInt64);
  EXPECT_EQ(v.pointer(), &outside);
}

TEST(Variant, ByReferenceCopiesPointAtTheSameValue)
{
  int outside = 5;
  QxVariant copy;
  {
    TaggedVariant source;
    source.setTag(QxVariant::kByRef | QxVariant::kInt32);
    source.setPointer(&outside);
    copy = source;
  }
  EXPECT_EQ(copy.varType(), QxVariant::kByRef | QxVariant::kInt32);
  TaggedVariant reader;
  static_cast<QxVariant&>(reader) = copy;
  EXPECT_EQ(reader.pointer(), &outside);
}

TEST(Variant, AssigningFromATagWithoutFactoryThrowsAndKeepsTheTarget)
{
  TaggedVariant odd;
  odd.setTag(10);
  QxVariant target(std::int32_t(7));
  EXPECT_EQ(thrownCode([&] { target = odd; }), 68);
  EXPECT_EQ(target.getInt32(), 7);
  odd.setTag(QxVariant::kVoid);
}
