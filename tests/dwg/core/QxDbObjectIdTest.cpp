#include "dwg/core/QxDbObjectId.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxDbStubFactory.h"
#include "runtime/core/QxError.h"
#include "runtime/text/QxString.h"
#include "tests/support/VoKitTestHelpers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stubs of two databases, freed at the end of the test. The databases are
// only told apart by address here.
class StubsOfTwoDatabases : public testing::Test {
protected:
  ~StubsOfTwoDatabases() override
  {
    for (QxDbStub* stub : made_)
      factory_->freeStub(stub);
  }

  QxDbStub* make(QxDbDatabase* database, std::uint64_t handle)
  {
    made_.push_back(factory_->createStub(database, handle));
    return made_.back();
  }

  int hostTag_ = 0;
  int xrefTag_ = 0;
  int otherTag_ = 0;
  QxDbDatabase* host_ = reinterpret_cast<QxDbDatabase*>(&hostTag_);
  QxDbDatabase* xref_ = reinterpret_cast<QxDbDatabase*>(&xrefTag_);
  QxDbDatabase* other_ = reinterpret_cast<QxDbDatabase*>(&otherTag_);
  std::unique_ptr<QxDbStubFactory> factory_{qxDbCreateStubFactory()};
  std::vector<QxDbStub*> made_;
};

TEST_F(StubsOfTwoDatabases, NullId)
{
  const QxDbObjectId id;
  EXPECT_TRUE(id.isNull());
  EXPECT_EQ(id, QxDbObjectId::kNull);
  EXPECT_EQ(id.database(), nullptr);
  EXPECT_EQ(id.originalDatabase(), nullptr);
  EXPECT_EQ(id.handle().value(), 0u);
  EXPECT_EQ(id.nonForwardedHandle().value(), 0u);
  EXPECT_FALSE(id.needsLoad());
  EXPECT_TRUE(qxDbIdHandleText(id) == u"(0)");
  EXPECT_NE(id, QxDbObjectId(make(host_, 1)));
}

TEST_F(StubsOfTwoDatabases, IdsOfDifferentDatabasesCompareThroughTheirRedirections)
{
  QxDbStub* target = make(xref_, 0x2A);
  QxDbStub* fromHost = make(host_, 0x100);
  QxDbStub* fromOther = make(other_, 0x200);
  qxDbStubSetRedirection(fromHost, target);
  qxDbStubSetRedirection(fromOther, target);
  const QxDbObjectId a(fromHost), b(fromOther), t(target);

  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_TRUE(a == t);
  EXPECT_EQ(a.database(), xref_);
  EXPECT_EQ(a.originalDatabase(), host_);
  EXPECT_EQ(a.handle().value(), 0x2Au);
  EXPECT_EQ(a.nonForwardedHandle().value(), 0x100u);
  EXPECT_TRUE(qxDbIdHandleText(a) == u"(2A)");

  // Within one database the stubs themselves are compared: a redirected
  // stub is not its target's equal there.
  QxDbStub* sameDatabase = make(xref_, 0x300);
  qxDbStubSetRedirection(sameDatabase, target);
  EXPECT_FALSE(QxDbObjectId(sameDatabase) == t);
}

TEST_F(StubsOfTwoDatabases, RedirectionWithoutTargetMatchesNothing)
{
  QxDbStub* dangling = make(host_, 0x10);
  qxDbStubSetRedirection(dangling, nullptr);
  const QxDbObjectId id(dangling);
  const QxDbObjectId others[] = {QxDbObjectId(make(xref_, 0x10)), QxDbObjectId(make(other_, 0x11)),
                                 QxDbObjectId(make(host_, 0x12))};
  for (const QxDbObjectId& other : others) {
    EXPECT_FALSE(id == other);
    EXPECT_TRUE(id != other);
  }
  EXPECT_EQ(id.database(), nullptr);
  EXPECT_EQ(id.originalDatabase(), host_);
  EXPECT_EQ(id.handle().value(), 0u);
  EXPECT_EQ(id.nonForwardedHandle().value(), 0x10u);
  // Two dangling ids of different databases both resolve to nothing.
  QxDbStub* alsoDangling = make(other_, 0x20);
  qxDbStubSetRedirection(alsoDangling, nullptr);
  EXPECT_TRUE(id == QxDbObjectId(alsoDangling));
}

TEST_F(StubsOfTwoDatabases, OrderFollowsTheResolvedStubs)
{
  QxDbStub* low = make(xref_, 1);
  QxDbStub* high = make(xref_, 2);
  if (high < low)
    std::swap(low, high);
  QxDbStub* toHigh = make(host_, 3);
  qxDbStubSetRedirection(toHigh, high);
  EXPECT_TRUE(QxDbObjectId(low) < QxDbObjectId(toHigh));
  EXPECT_FALSE(QxDbObjectId(toHigh) < QxDbObjectId(low));
  EXPECT_FALSE(QxDbObjectId(toHigh) < QxDbObjectId(high));
}

TEST_F(StubsOfTwoDatabases, ExtensionsAreFoundByKindInBitOrder)
{
  QxDbStub* stub = make(host_, 1);
  QxDbStub* target = make(xref_, 2);
  // A general extension stored directly, then a redirection: the stub
  // turns to the list form, general extension first.
  QxDbStubExtension general{reinterpret_cast<void*>(0x1234), nullptr};
  stub->extensions = &general;
  stub->setFlag(kQxStubSingleExtension | kQxStubExtGeneral);
  EXPECT_EQ(qxDbStubFindExtension(stub, kQxStubExtGeneral), &general);
  EXPECT_EQ(qxDbStubFindExtension(stub, kQxStubExtRedirection), nullptr);

  qxDbStubSetRedirection(stub, target);
  EXPECT_FALSE(stub->hasFlag(kQxStubSingleExtension));
  ASSERT_NE(qxDbStubFindExtension(stub, kQxStubExtGeneral), nullptr);
  EXPECT_EQ(qxDbStubFindExtension(stub, kQxStubExtGeneral)->data, general.data);
  EXPECT_EQ(qxDbStubFindExtension(stub, kQxStubExtRedirection)->data, target);
  EXPECT_EQ(qxDbStubResolve(stub), target);

  // Setting the redirection again replaces the target in place.
  QxDbStub* second = make(other_, 3);
  qxDbStubSetRedirection(stub, second);
  EXPECT_EQ(qxDbStubResolve(stub), second);

  // The redirection stored directly as the one extension.
  QxDbStub* direct = make(host_, 4);
  QxDbStubExtension redirection{target, nullptr};
  direct->extensions = &redirection;
  direct->setFlag(kQxStubSingleExtension | kQxStubExtRedirection | kQxStubRedirected);
  EXPECT_EQ(qxDbStubResolve(direct), target);
  // The redirected bit without the redirection kind resolves to nothing.
  direct->clearFlag(kQxStubExtRedirection);
  EXPECT_EQ(qxDbStubResolve(direct), nullptr);
}

TEST(QxDbObjectIdError, ErrorCarriesTheId)
{
  std::unique_ptr<QxDbStubFactory> factory(qxDbCreateStubFactory());
  QxDbStub* stub = factory->createStub(nullptr, 0xBEEF);
  const QxError error = qxMakeErrorWithId(eWasErased, QxDbObjectId(stub));
  EXPECT_EQ(error.code(), eWasErased);
  EXPECT_EQ(voText(error.description()), u"Object was erased: <object> (BEEF)");
  EXPECT_EQ(voText(qxMakeErrorWithId(eWasErased, QxDbObjectId(stub), nullptr, QxString(u"AcDbLine")).description()),
            u"Object was erased: <AcDbLine> (BEEF)");
  QxDbObjectId carried;
  EXPECT_TRUE(qxErrorObjectId(error, carried));
  EXPECT_EQ(carried, QxDbObjectId(stub));
  EXPECT_FALSE(qxErrorObjectId(QxError(eInvalidInput), carried));
  const QxString text(u"custom");
  EXPECT_TRUE(qxMakeErrorWithId(eWasErased, QxDbObjectId(stub), &text).description() == u"custom");
  factory->freeStub(stub);
  factory->freeStub(nullptr);
}

} // namespace
