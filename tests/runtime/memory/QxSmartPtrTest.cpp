#include "runtime/memory/QxSmartPtr.h"

#include "../core/QxRxTestClasses.h"
#include "runtime/core/QxAssert.h"
#include "runtime/core/QxError.h"

#include <gtest/gtest.h>

namespace {

class SmartPointers : public ::testing::Test {
protected:
  void SetUp() override { QxTestLife::live = 0; }
  void TearDown() override { EXPECT_EQ(QxTestLife::live, 0) << "objects leaked or freed twice"; }
  QxTestClassesRegistered classes;
};

// Counts deletions of a plain object.
struct Plain {
  static int deleted;
  ~Plain() { ++deleted; }
};
int Plain::deleted = 0;

// An object whose release throws: the smart pointer must swallow it.
class ThrowingRelease : public QxRxObject {
public:
  void releaseReference() override { throw QxError(eInvalidInput); }
};

} // namespace

TEST_F(SmartPointers, AttachAndReleaseFreeOnce)
{
  QxSmartPtr<QxTestBase> p(new QxRxObjectImpl<QxTestBase>(), kQxAttach);
  EXPECT_EQ(p->referenceCount(), 1);
  EXPECT_FALSE(p.qxIsNullPointer());
  p.release();
  EXPECT_TRUE(p.qxIsNullPointer());
  EXPECT_EQ(QxTestLife::live, 0);
  p.release(); // releasing null does nothing
}

TEST_F(SmartPointers, AssignmentCountsReferences)
{
  auto object = QxRxObjectImpl<QxTestBase>::createObject();
  QxSmartPtr<QxTestBase> other = object;
  EXPECT_EQ(object->referenceCount(), 2);
  other = object.get(); // its own object: unchanged
  other.assign(other);
  EXPECT_EQ(object->referenceCount(), 2);
  other = nullptr;
  EXPECT_EQ(object->referenceCount(), 1);

  auto second = QxRxObjectImpl<QxTestBase>::createObject();
  other = second;
  other = object;
  EXPECT_EQ(second->referenceCount(), 1);
  EXPECT_EQ(object->referenceCount(), 2);

  QxSmartPtr<QxTestBase> moved = std::move(other);
  EXPECT_TRUE(other.qxIsNullPointer());
  EXPECT_EQ(object->referenceCount(), 2);

  QxTestBase* raw = moved.qxStoreNull();
  EXPECT_EQ(object->referenceCount(), 2);
  moved.qxStorePointer(raw);
  EXPECT_EQ(object->referenceCount(), 2);
}

TEST_F(SmartPointers, ClassTestedConstruction)
{
  auto derived = QxRxObjectImpl<QxTestDerived, QxRxObject>::createObject();
  QxSmartPtr<QxTestBase> base(derived);
  EXPECT_EQ(base.get(), derived.get());
  EXPECT_EQ(derived->referenceCount(), 2);

  const QxRxObject* none = nullptr;
  EXPECT_NO_THROW(QxSmartPtr<QxTestBase>{none});
  EXPECT_TRUE(QxSmartPtr<QxTestBase>(none).qxIsNullPointer());

  auto unrelated = QxRxObjectImpl<QxTestExtension, QxRxObject>::createObject();
  try {
    QxSmartPtr<QxTestBase> wrong(unrelated);
    FAIL() << "cast succeeded";
  } catch (const QxError_NotThatKindOfClass& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
}

TEST_F(SmartPointers, FailedAssignmentLeavesNull)
{
  auto derived = QxRxObjectImpl<QxTestDerived, QxRxObject>::createObject();
  auto unrelated = QxRxObjectImpl<QxTestExtension, QxRxObject>::createObject();
  QxSmartPtr<QxTestBase> base(derived);
  // The assignment form releases first: a failed test leaves it null.
  EXPECT_THROW(base = unrelated, QxError_NotThatKindOfClass);
  EXPECT_TRUE(base.qxIsNullPointer());
  EXPECT_EQ(derived->referenceCount(), 1);
  EXPECT_EQ(unrelated->referenceCount(), 1);
}

int g_reports = 0;

TEST_F(SmartPointers, ReleaseFailureIsReportedAndSwallowed)
{
  g_reports = 0;
  QxAssertFunc previous = qxSetAssertHandler([](const char*, const char*, int) { ++g_reports; });
  ThrowingRelease object;
  {
    QxSmartPtr<QxRxObject> p(&object, kQxAttach);
  } // no exception escapes the destructor
  QxSmartPtr<QxRxObject> q(&object, kQxAttach);
  EXPECT_NO_THROW(q.release());
  qxSetAssertHandler(previous);
  EXPECT_EQ(g_reports, 2);
}

TEST(SharedPointers, LastCopyDeletes)
{
  Plain::deleted = 0;
  QxSharedPtr<Plain> a(new Plain);
  {
    QxSharedPtr<Plain> b = a;
    EXPECT_EQ(a.useCount(), 2);
    b.release();
    EXPECT_EQ(Plain::deleted, 0);
    EXPECT_EQ(a.useCount(), 1);
  }
  QxSharedPtr<Plain> c;
  c = a;
  a.release();
  EXPECT_EQ(Plain::deleted, 0);
  c.release();
  EXPECT_EQ(Plain::deleted, 1);
  c.release();
  EXPECT_EQ(Plain::deleted, 1);
}
