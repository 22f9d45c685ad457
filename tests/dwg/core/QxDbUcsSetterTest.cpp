#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbUCSTable.h"
#include "geometry/QxGeBasics.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The names of the variables announced.
class UcsLog : public QxStaticRxObject<QxDbDatabaseReactor> {
public:
  void onHeaderVarChanging(const QxDbDatabase*, const QxString& name) override { add("changing ", name); }
  void onHeaderVarChanged(const QxDbDatabase*, const QxString& name) override { add("changed ", name); }
  void add(const char* what, const QxString& name)
  {
    std::string text = what;
    for (char16_t c : voText(name))
      text += static_cast<char>(c);
    entries.push_back(text);
  }
  std::vector<std::string> entries;
};

} // namespace

class UcsSetterTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    db_ = QxDbDatabase::createObject();
    db_->initialize(1);
    db_->addReactor(&log_);
  }
  void TearDown() override
  {
    db_->removeReactor(&log_);
    db_ = nullptr;
    VoStartedCoreTest::TearDown();
  }
  QxDbObjectId addUcs(const char16_t* name)
  {
    QxDbObjectPtr object = db_->getUCSTableId().openObject(QxDb::kForWrite);
    QxDbUCSTableRecordPtr record = QxDbUCSTableRecord::createObject();
    record->setName(QxString(name));
    return static_cast<QxDbSymbolTable*>(object.get())->add(record.get());
  }

  QxSmartPtr<QxDbDatabase> db_;
  UcsLog log_;
};

TEST_F(UcsSetterTest, WholeUcsChangesOnlyBeyondTheTolerancesUnderOneAnnouncement)
{
  const QxGePoint3d origin(1, 2, 3);
  const QxGeVector3d x(0, 1, 0), y(-1, 0, 0);
  const QxDbObjectId named = addUcs(u"Tilted");
  EXPECT_TRUE(db_->setModelUcs(origin, x, y, named, 9));
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"changing UCS", "changed UCS"}));
  EXPECT_EQ(db_->getUCSORG(), origin);
  EXPECT_EQ(db_->getUCSXDIR().asVector(), x);
  EXPECT_EQ(db_->getUCSNAME(), named);
  EXPECT_EQ(db_->getUCSORTHOVIEW(), 9);

  log_.entries.clear();
  // A point moved by less than the tolerance is the same UCS.
  EXPECT_FALSE(db_->setModelUcs(QxGePoint3d(1 + 1e-11, 2, 3), x, y, named, 9));
  EXPECT_TRUE(log_.entries.empty());
  // Axes compare component by component.
  EXPECT_TRUE(db_->setModelUcs(origin, QxGeVector3d(2e-10, 1, 0), y, named, 9));
  EXPECT_EQ(db_->getUCSXDIR().x, 2e-10);
  // Paper space announces under its own name and leaves model space alone.
  log_.entries.clear();
  EXPECT_TRUE(db_->setPaperUcs(origin, x, y, QxDbObjectId(), 1));
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"changing PUCS", "changed PUCS"}));
  EXPECT_EQ(db_->getPUCSORTHOVIEW(), 1);
  EXPECT_EQ(db_->getUCSORTHOVIEW(), 9);
}

TEST_F(UcsSetterTest, UndoOfAWholeUcsChangeGoesThroughTheOperation)
{
  const QxGePoint3d before = db_->getUCSORG();
  db_->openUndoStep();
  db_->setModelUcs(QxGePoint3d(5, 5, 5), QxGeVector3d(0, 0, 1), QxGeVector3d(1, 0, 0), addUcs(u"U"), 3);
  log_.entries.clear();
  db_->undoStep();
  EXPECT_EQ(db_->getUCSORG(), before);
  EXPECT_EQ(db_->getUCSXDIR().asVector(), QxGeVector3d(1, 0, 0));
  EXPECT_TRUE(db_->getUCSNAME().isNull());
  EXPECT_EQ(db_->getUCSORTHOVIEW(), 0);
  EXPECT_EQ(std::count(log_.entries.begin(), log_.entries.end(), "changing UCS"), 1);
  db_->redoStep();
  EXPECT_EQ(db_->getUCSORTHOVIEW(), 3);
  EXPECT_EQ(db_->getUCSORG(), QxGePoint3d(5, 5, 5));
}

TEST_F(UcsSetterTest, NameAndBaseTakeRecordsOfTheUcsTableOnly)
{
  const QxDbObjectId ucs = addUcs(u"Front");
  db_->setModelUcs(QxGePoint3d(1, 1, 1), QxGeVector3d(1, 0, 0), QxGeVector3d(0, 1, 0), QxDbObjectId(), 2);
  db_->setUCSNAME(ucs);
  db_->setPUCSBASE(ucs);
  EXPECT_EQ(db_->getUCSNAME(), ucs);
  EXPECT_EQ(db_->getPUCSBASE(), ucs);
  // The name alone moves nothing else.
  EXPECT_EQ(db_->getUCSORG(), QxGePoint3d(1, 1, 1));
  EXPECT_EQ(db_->getUCSORTHOVIEW(), 2);
  db_->setUCSNAME(QxDbObjectId());
  EXPECT_TRUE(db_->getUCSNAME().isNull());
  const QxDbObjectId layer = db_->getLayerZeroId();
  for (auto set : {&QxDbDatabase::setUCSNAME, &QxDbDatabase::setUCSBASE, &QxDbDatabase::setPUCSNAME,
                   &QxDbDatabase::setPUCSBASE}) {
    try {
      (db_.get()->*set)(layer);
      ADD_FAILURE() << "a layer was taken";
    } catch (const QxError_InvalidSysvarValue& error) {
      EXPECT_FALSE(error.lowerLimit());
    }
  }
  try {
    db_->setUCSORTHOVIEW(9);
    ADD_FAILURE() << "9 was taken";
  } catch (const QxError_InvalidSysvarValue& error) {
    ASSERT_TRUE(error.upperLimit());
  }
}
