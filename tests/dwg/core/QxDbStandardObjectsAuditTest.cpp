// The audit of the standard objects: a drawing without its standard
// records and root dictionaries is reported and, when fixing, completed;
// missing tables; and the header audit's check of layouts against their
// blocks.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbHeaderChecks.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTableIterator.h"
#include "dwg/core/QxDbXrecord.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Keeps every finding's value text.
class FindingLog : public QxDbAuditInfo {
public:
  explicit FindingLog(bool fix) { setFixErrors(fix); }
  void printError(const QxString&, const QxString& value, const QxString&, const QxString& fix) override
  {
    lines.push_back(std::string(value.ansiText()) + "|" + fix.ansiText());
  }
  void printError(const QxRxObject*, const QxString& value, const QxString& validation,
                  const QxString& fix) override
  {
    printError(QxString(), value, validation, fix);
  }
  bool has(const std::string& text) const
  {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) == 0; });
  }
  std::vector<std::string> lines;
};

class StandardObjectsAudit : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    db_ = QxDbDatabase::createObject();
    qxDbCreateSymbolTables(db_.get());
  }
  void TearDown() override
  {
    db_ = nullptr;
    VoStartedCoreTest::TearDown();
  }
  QxSmartPtr<QxDbDatabase> db_;
};

TEST_F(StandardObjectsAudit, ABareDrawingIsReportedAndCompleted)
{
  const std::vector<std::string> expected = {
      "LineType ByBlock missing|Created", "LineType ByLayer missing|Created",
      "LineType Continuous missing|Created", "TextStyle Standard missing|Created",
      "DimensionStyle Standard missing|Created", "Viewport *Active missing|Created",
      "Named objects Dictionary missing|Created"};
  FindingLog look(false);
  qxDbAuditStandardObjects(db_.get(), &look, false);
  EXPECT_EQ(look.lines, expected);
  EXPECT_EQ(look.numErrorsFound(), 7);
  EXPECT_EQ(look.numErrorsFixed(), 0);
  EXPECT_TRUE(db_->getNamedObjectsDictionaryId().isNull()) << "nothing made without fixing";

  FindingLog fix(true);
  qxDbAuditStandardObjects(db_.get(), &fix, false);
  EXPECT_EQ(fix.lines, expected);
  EXPECT_EQ(fix.numErrorsFixed(), 7);
  QxDbDatabaseImpl* record = db_->dbImpl();
  EXPECT_FALSE(record->idLinetypeContinuous.isNull());
  EXPECT_FALSE(record->idNamedObjectsDictionary.isNull());
  EXPECT_FALSE(db_->getGroupDictionaryId().isNull());
  EXPECT_EQ(record->header.m_TEXTSTYLE, record->idTextStyleStandard);
  EXPECT_EQ(record->header.dimVars.m_DIMTXSTY, record->idTextStyleStandard);
  EXPECT_EQ(record->header.m_DIMSTYLE, record->idDimStyleStandard);
  QxDbObjectPtr dimStyle = record->idDimStyleStandard.openObject();
  EXPECT_EQ(voText(static_cast<QxDbSymbolTableRecord*>(dimStyle.get())->getName()), u"Standard");

  FindingLog again(true);
  qxDbAuditStandardObjects(db_.get(), &again, false);
  EXPECT_TRUE(again.lines.empty());
}

TEST_F(StandardObjectsAudit, ContinuousIsMovedToTheFrontOfTheLinetypes)
{
  QxDbSymbolTablePtr linetypes = qxAuditOpenSymbolTable(db_.get(), nullptr, true, nullptr,
                                                        db_->dbImpl()->idLinetypeTable, QxDbLinetypeTable::desc());
  const char16_t* names[] = {u"Dashed", u"Continuous"};
  for (const char16_t* name : names) {
    QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
    record->setName(QxString(name));
    linetypes->add(record.get());
  }
  linetypes = nullptr;
  auto ordinaryNames = [&] {
    std::vector<std::u16string> out;
    QxDbObjectPtr table = db_->getLinetypeTableId().openObject();
    for (QxDbSymbolTableIteratorPtr it = static_cast<QxDbSymbolTable*>(table.get())->newIterator(); !it->done();
         it->step()) {
      QxDbObjectPtr record = it->getRecordId().openObject();
      const std::u16string name = voText(static_cast<QxDbSymbolTableRecord*>(record.get())->getName());
      if (name != u"ByBlock" && name != u"ByLayer")
        out.push_back(name);
    }
    return out;
  };
  FindingLog look(false);
  qxDbAuditDefaultRecords(db_.get(), &look, false);
  EXPECT_TRUE(look.has("LineType Continuous has invalid index 1|Set to 0"));
  EXPECT_EQ(ordinaryNames(), (std::vector<std::u16string>{u"Dashed", u"Continuous"}));

  FindingLog fix(true);
  qxDbAuditDefaultRecords(db_.get(), &fix, false);
  EXPECT_TRUE(fix.has("LineType Continuous has invalid index 1|Set to 0"));
  EXPECT_EQ(ordinaryNames(), (std::vector<std::u16string>{u"Continuous", u"Dashed"}));
  EXPECT_EQ(fix.numErrorsFound(), fix.numErrorsFixed());

  FindingLog again(true);
  qxDbAuditDefaultRecords(db_.get(), &again, false);
  EXPECT_FALSE(again.has("LineType Continuous"));
}

TEST_F(StandardObjectsAudit, TheRegisteredApplicationsKeepAcadFirst)
{
  qxDbAuditDefaultRecords(db_.get(), nullptr, true);
  QxDbObjectPtr object = db_->getRegAppTableId().openObject(QxDb::kForWrite);
  auto* regApps = static_cast<QxDbSymbolTable*>(object.get());
  QxDbRegAppTableRecordPtr app = QxDbRegAppTableRecord::createObject();
  app->setName(QxString(u"VO_APP"));
  QxDbSymbolTableImpl::of(regApps)->moveToFront(regApps->add(app.get()));
  const QxDbObjectId acad = regApps->getAt(QxString(u"ACAD"));
  ASSERT_NE(regApps->indexOf(acad), 0);
  object = nullptr;
  auto acadIndex = [&] {
    QxDbObjectPtr table = db_->getRegAppTableId().openObject();
    return static_cast<QxDbSymbolTable*>(table.get())->indexOf(acad);
  };

  FindingLog look(false);
  qxDbAuditDefaultRecords(db_.get(), &look, false);
  EXPECT_EQ(look.numErrorsFound(), 1);
  EXPECT_NE(acadIndex(), 0);

  FindingLog fix(true);
  qxDbAuditDefaultRecords(db_.get(), &fix, false);
  EXPECT_EQ(fix.numErrorsFound(), 1);
  EXPECT_EQ(fix.numErrorsFixed(), 1);
  EXPECT_EQ(acadIndex(), 0);

  // Without audit information the fix switch decides, quietly.
  object = db_->getRegAppTableId().openObject(QxDb::kForWrite);
  QxDbSymbolTableImpl::of(static_cast<QxDbSymbolTable*>(object.get()))->moveToFront(
      static_cast<QxDbSymbolTable*>(object.get())->getAt(QxString(u"VO_APP")));
  object = nullptr;
  qxDbAuditDefaultRecords(db_.get(), nullptr, true);
  EXPECT_EQ(acadIndex(), 0);
}

TEST_F(StandardObjectsAudit, AMetricDrawingGetsIso25)
{
  db_->dbImpl()->header.m_MEASUREMENT = 1;
  qxDbAuditDefaultRecords(db_.get(), nullptr, true);
  QxDbObjectPtr dimStyle = db_->dbImpl()->idDimStyleStandard.openObject();
  ASSERT_TRUE(dimStyle);
  EXPECT_EQ(voText(static_cast<QxDbSymbolTableRecord*>(dimStyle.get())->getName()), u"ISO-25");
}

TEST_F(StandardObjectsAudit, AMissingTableIsAnErrorUnlessFixed)
{
  QxDbDatabaseImpl* record = db_->dbImpl();
  record->idUCSTable = QxDbObjectId();
  FindingLog look(false);
  EXPECT_EQ(voThrownCode([&] { qxDbAuditDefaultRecords(db_.get(), &look, false); }), eMissingSymbolTable);
  EXPECT_TRUE(look.has("Missing Symbol Table \"AcDbUCSTable\"")) << (look.lines.empty() ? "" : look.lines.back());

  FindingLog fix(true);
  qxDbAuditDefaultRecords(db_.get(), &fix, false);
  EXPECT_FALSE(record->idUCSTable.isNull());
  EXPECT_EQ(fix.numErrorsFound(), fix.numErrorsFixed());

  record->idBlockTable = QxDbObjectId();
  EXPECT_EQ(voThrownCode([&] { qxDbAuditStandardObjects(db_.get(), nullptr, true); }), eMissingSymbolTable);
}

class LayoutAudit : public VoLayoutTest {};

TEST_F(LayoutAudit, LayoutsAndTheirBlocksPointAtEachOther)
{
  QxDbObjectId blockId;
  const QxDbObjectId sheet = addPaperLayout(u"Sheet", &blockId);
  open<QxDbBlockTableRecord>(blockId, QxDb::kForWrite)->setLayoutId(QxDbObjectId());
  QxDbXrecordPtr stray = QxDbXrecord::createObject();
  const QxDbObjectId strayId =
      open<QxDbDictionary>(db_->getLayoutDictionaryId(), QxDb::kForWrite)->setAt(QxString(u"Stray"), stray.get());
  stray = nullptr;

  FindingLog fix(true);
  qxDbAuditHeader(db_.get(), &fix);
  const std::string strayText = "Layout Id " + std::string(qxDbIdHandleText(strayId).ansiText()) + "|Removed";
  EXPECT_TRUE(fix.has(strayText)) << strayText;
  EXPECT_TRUE(fix.has("Layout " + std::string(qxDbIdHandleText(sheet).ansiText()) + " associated with BlockTableRecord"));
  EXPECT_EQ(open<QxDbBlockTableRecord>(blockId)->layoutId(), sheet) << "the block points back again";
  EXPECT_FALSE(open<QxDbDictionary>(db_->getLayoutDictionaryId())->has(strayId));

  FindingLog again(true);
  qxDbAuditHeader(db_.get(), &again);
  EXPECT_FALSE(again.has("Layout"));
}

TEST_F(LayoutAudit, AMissingStandardMultilineStyleIsMadeAgain)
{
  QxDbObjectId styles = db_->getMLineStyleDictionaryId();
  open<QxDbDictionary>(styles, QxDb::kForWrite)->remove(QxString(u"Standard"));
  db_->dbImpl()->header.m_CMLSTYLE = QxDbObjectId();
  FindingLog look(false);
  qxDbAuditRootObjects(db_.get(), &look, false);
  EXPECT_EQ(look.lines, std::vector<std::string>{"MLineStyle Standard missing|Created"});
  EXPECT_FALSE(open<QxDbDictionary>(styles)->has(QxString(u"Standard")));

  qxDbAuditRootObjects(db_.get(), nullptr, true);
  const QxDbObjectId standard = open<QxDbDictionary>(styles)->getIdAt(QxString(u"Standard"));
  EXPECT_FALSE(standard.isNull());
  EXPECT_EQ(db_->dbImpl()->header.m_CMLSTYLE, standard) << "CMLSTYLE names it";
}

} // namespace
