#include "runtime/memory/QxSharedBodies.h"

#include "runtime/core/QxRxObject.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(SharedBodies, FreeBlockEmptiesTheRecord)
{
  QxMemoryBlock block{std::malloc(16), 16};
  qxFreeBlock(block);
  EXPECT_EQ(block.data, nullptr);
  EXPECT_EQ(block.size, 0u);
  qxFreeBlock(block); // an empty record stays empty
  qxFree(nullptr);
}

TEST(SharedBodies, StringEquality)
{
  struct Case {
    const char16_t* a;
    const char16_t* b;
    bool equal;
  } cases[] = {
      {u"abc", u"abc", true}, {u"abc", u"abd", false}, {u"abc", u"ab", false},
      {u"", nullptr, true},   {u"ABC", u"abc", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.equal);
    EXPECT_EQ(qxIsEqual(QxString(c.a), QxString(c.b)), c.equal);
    EXPECT_EQ(qxIsEqualText(QxString(c.a), c.b), c.equal);
  }
  EXPECT_EQ(QxString(u"abc").compare(QxString(u"abd")), -1);
  EXPECT_EQ(QxString(u"b").compare(QxString(u"a")), 1);
  EXPECT_EQ(QxString(u"ABC").compareNoCase(QxString(u"abc")), 0);
}

TEST(SharedBodies, DestroyStepsForwardWhenInstalled)
{
  static QxRxObject* seen = nullptr;
  QxStaticRxObject<QxRxObject> object;
  qxDbObjectDestroyForward(&object); // nothing installed: nothing happens
  qxSetDbObjectDestroyStep([](QxRxObject* o) { seen = o; });
  qxDbObjectDestroyForward(&object);
  EXPECT_EQ(seen, &object);
  qxSetDbObjectDestroyStep(nullptr);

  seen = nullptr;
  qxSetDrawingContextDestroyStep([](QxRxObject* o) { seen = o; });
  qxDestroyDrawingContext(&object);
  EXPECT_EQ(seen, &object);
  qxSetDrawingContextDestroyStep(nullptr);
}
