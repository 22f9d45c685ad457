// General database operations: object counts, the data-link dictionary,
// the derived dimension variables, the setters' value checks and the
// helper routines shared by the database layer.
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include "dwg/core/QxDbDatabaseHelpers.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbHostProgressMeter.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "runtime/core/QxError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class QxDbDatabaseGeneralTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override { QxDbDictionary::rxInit(); }
  void unregisterMore() override { QxDbDictionary::rxUninit(); }

  // Gives the database a named objects dictionary.
  QxDbObjectId addNamedObjects()
  {
    QxDbDictionaryPtr root = QxDbDictionary::createObject();
    const QxDbObjectId id = db_->addObject(root.get());
    db_->dbImpl()->idNamedObjectsDictionary = id;
    return id;
  }
  std::uint32_t entriesOf(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject();
    return dynamic_cast<QxDbDictionary*>(object.get())->numEntries();
  }
};

// The name a refused value carries; empty when the call passed.
template <class F>
std::string refusedName(F&& call)
{
  try {
    call();
  } catch (const QxError_InvalidSysvarValue& error) {
    return std::string(qxSysvarErrorVariableName(error).ansiText());
  }
  return std::string();
}

TEST_F(QxDbDatabaseGeneralTest, ApproxNumObjectsCountsTheIdsOfTheHandleTree)
{
  const std::uint32_t before = db_->approxNumObjects();
  EXPECT_GT(before, 0u);
  add(u"ONE");
  add(u"TWO");
  EXPECT_EQ(db_->approxNumObjects(), before + 2);
}

TEST_F(QxDbDatabaseGeneralTest, ProgressMeterCallsReachTheDatabasesMeterWhenItHasOne)
{
  // Without a meter nothing happens.
  db_->meterStart();
  db_->meterProgress();
  db_->meterStop();

  struct Meter : QxDbHostProgressMeter {
    std::vector<std::string> calls;
    void start(const QxString& text) override { calls.push_back("start:" + std::string(text.ansiText())); }
    void stop() override { calls.push_back("stop"); }
    void meterProgress() override { calls.push_back("step"); }
  } meter;
  db_->dbImpl()->progressMeter = &meter;
  db_->meterStart();
  db_->meterProgress();
  db_->meterProgress();
  db_->meterStop();
  db_->dbImpl()->progressMeter = nullptr;
  EXPECT_EQ(meter.calls, (std::vector<std::string>{"start:", "step", "step", "stop"}));
}

TEST_F(QxDbDatabaseGeneralTest, DataLinkDictionaryIsMadeOnlyForWrite)
{
  // Without a named objects dictionary there is nothing to find or fill.
  EXPECT_EQ(db_->getDataLinkDictionary(QxDb::kForWrite), nullptr);
  const QxDbObjectId root = addNamedObjects();
  EXPECT_EQ(db_->getDataLinkDictionary(QxDb::kForRead), nullptr);
  EXPECT_TRUE(db_->getDataLinkDictionaryId().isNull());
  EXPECT_EQ(entriesOf(root), 0u);

  QxDbObjectId made;
  {
    QxDbDictionaryPtr links = db_->getDataLinkDictionary(QxDb::kForWrite);
    ASSERT_NE(links, nullptr);
    EXPECT_TRUE(links->isWriteEnabled());
    made = links->objectId();
  }
  EXPECT_EQ(db_->getDataLinkDictionaryId(), made);
  // A second request finds the same dictionary.
  EXPECT_EQ(db_->getDataLinkDictionary(QxDb::kForWrite)->objectId(), made);
  EXPECT_EQ(db_->getDataLinkDictionary(QxDb::kForRead)->objectId(), made);
  EXPECT_EQ(entriesOf(root), 1u);
}

TEST_F(QxDbDatabaseGeneralTest, DerivedDimensionVariables)
{
  struct Case {
    int first;
    int second;
    int derived;
  };
  // DIMFIT from DIMATFIT and DIMTMOVE.
  for (const Case& c : {Case{2, 0, 2}, Case{2, 1, 4}, Case{0, 2, 5}, Case{3, 0, 3}, Case{1, 7, 3}}) {
    db_->setDIMATFIT(static_cast<std::int16_t>(c.first));
    QxDbDatabaseImpl::of(db_.get())->header.dimVars.m_DIMTMOVE = static_cast<std::int16_t>(c.second);
    EXPECT_EQ(db_->getDIMFIT(), c.derived) << c.first << " " << c.second;
  }
  // DIMUNIT from DIMLUNIT and DIMFRAC.
  for (const Case& c : {Case{4, 2, 6}, Case{4, 0, 4}, Case{6, 1, 8}, Case{5, 2, 7}, Case{7, 0, 2}}) {
    QxDbDatabaseImpl::of(db_.get())->header.dimVars.m_DIMLUNIT = static_cast<std::int16_t>(c.first);
    QxDbDatabaseImpl::of(db_.get())->header.dimVars.m_DIMFRAC = static_cast<std::int16_t>(c.second);
    EXPECT_EQ(db_->getDIMUNIT(), c.derived) << c.first << " " << c.second;
  }
}

TEST_F(QxDbDatabaseGeneralTest, LineweightCheck)
{
  const QxString name(u"LWDEFAULT");
  for (int ok : {0, 5, 25, 106, 211})
    EXPECT_EQ(refusedName([&] { qxCheckLineweight(name, ok, true); }), "") << ok;
  for (int bad : {-1, -2, -3, 7, 212})
    EXPECT_EQ(refusedName([&] { qxCheckLineweight(name, bad, true); }), "LWDEFAULT") << bad;
  for (int byValue : {-1, -2, -3})
    EXPECT_EQ(refusedName([&] { qxCheckLineweight(name, byValue, false); }), "") << byValue;
  EXPECT_EQ(refusedName([&] { qxCheckLineweight(name, -4, false); }), "LWDEFAULT");
}

TEST_F(QxDbDatabaseGeneralTest, RecordAndEntryChecksAcceptOnlyWhatTheContainerHolds)
{
  const QxDbObjectId tableId = db_->getRegAppTableId();
  const QxDbObjectId app = add(u"APP");
  table_ = nullptr;
  const QxString name(u"CELTYPE");
  EXPECT_EQ(refusedName([&] { qxCheckSymbolTableRecord(name, app, tableId); }), "");
  EXPECT_EQ(refusedName([&] { qxCheckSymbolTableRecord(name, QxDbObjectId(), tableId); }), "CELTYPE");
  EXPECT_EQ(refusedName([&] { qxCheckSymbolTableRecord(name, tableId, tableId); }), "CELTYPE");
  // A container of the wrong kind is an error of its own.
  const QxDbObjectId root = addNamedObjects();
  EXPECT_EQ(voThrownCode([&] { qxCheckSymbolTableRecord(name, app, root); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { qxCheckDictionaryEntry(name, app, tableId); }), eNotThatKindOfClass);

  const QxDbObjectId links = db_->getDataLinkDictionary(QxDb::kForWrite)->objectId();
  EXPECT_EQ(refusedName([&] { qxCheckDictionaryEntry(name, links, root); }), "");
  EXPECT_EQ(refusedName([&] { qxCheckDictionaryEntry(name, app, root); }), "CELTYPE");
  EXPECT_EQ(refusedName([&] { qxCheckDictionaryEntry(name, QxDbObjectId(), root); }), "CELTYPE");
}

TEST_F(QxDbDatabaseGeneralTest, UnitsConversionFactor)
{
  EXPECT_DOUBLE_EQ(qxDbUnitsConversionFactor(1, 4), 25.4);
  EXPECT_DOUBLE_EQ(qxDbUnitsConversionFactor(4, 1), 1 / 25.4);
  EXPECT_DOUBLE_EQ(qxDbUnitsConversionFactor(2, 1), 12.0);
  EXPECT_DOUBLE_EQ(qxDbUnitsConversionFactor(24, 21), 5280.0);
  EXPECT_DOUBLE_EQ(qxDbUnitsConversionFactor(7, 6), 1000.0);
  // Unitless or unknown codes on either side.
  for (const auto& pair : {std::pair{0, 4}, std::pair{25, 6}, std::pair{6, 0}, std::pair{-1, 1}})
    EXPECT_EQ(qxDbUnitsConversionFactor(pair.first, pair.second), 1.0);
}

TEST_F(QxDbDatabaseGeneralTest, HandleSeedIsTheLargerOfTreeAndFile)
{
  const std::uint64_t next = db_->handseed().value();
  EXPECT_EQ(qxDbHandleSeed(db_.get()), next);
  db_->dbImpl()->handseedFloor = next + 100;
  EXPECT_EQ(qxDbHandleSeed(db_.get()), next + 100);
  db_->dbImpl()->handseedFloor = 1;
  EXPECT_EQ(qxDbHandleSeed(db_.get()), next);
}

} // namespace
