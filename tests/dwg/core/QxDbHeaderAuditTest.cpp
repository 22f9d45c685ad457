// Header audit: the single-variable checks with their texts, counts and
// repairs, and the pass over a drawing's header with the checks that span
// several objects.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbHeaderChecks.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbXrecord.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps every finding as "name|value|validation|default".
class FindingLog : public QxDbAuditInfo {
public:
  explicit FindingLog(bool fix) { setFixErrors(fix); }
  void printError(const QxString& name, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    lines.push_back(std::string(name.ansiText()) + "|" + value.ansiText() + "|" + validation.ansiText() + "|" +
                    defaultValue.ansiText());
  }
  void printError(const QxRxObject*, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    printError(QxString(u"object"), value, validation, defaultValue);
  }
  std::vector<std::string> lines;
};

class HeaderAudit : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
    ASSERT_NE(qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate), nullptr);
    db_ = QxDbDatabase::createObject();
    qxDbCreateSymbolTables(db_.get());
    // The standard records and dictionaries, so that the variables are all
    // these tests find.
    qxDbAuditStandardObjects(db_.get(), nullptr, true);
    header_ = &db_->dbImpl()->header;
  }
  void TearDown() override
  {
    db_ = nullptr;
    while (qxRuntimeRoot())
      qxUninitializeRuntime();
    QxCodePageMap::init();
  }

  // A check record of `value` with `fallback` as the repair value.
  template <class T>
  QxHeaderVarCheck<T> check(FindingLog& log, T& value, T fallback)
  {
    QxHeaderVarCheck<T> c;
    c.name = QxString(u"VAR");
    c.database = db_.get();
    c.value = value;
    c.auditInfo = &log;
    c.nameText = QxString(u"Database header");
    c.valueText = QxString(u"VAR");
    c.storage = &value;
    c.defaultValue = fallback;
    return c;
  }
  // The findings of one audit other than those of the unset current
  // records of a drawing without its standard records.
  std::vector<std::string> audit(bool fix)
  {
    FindingLog log(fix);
    qxDbAuditHeader(db_.get(), &log);
    std::vector<std::string> kept;
    for (const std::string& line : log.lines)
      if (line.find("\"TEXTSTYLE\"") == std::string::npos && line.find("\"CLAYER\"") == std::string::npos &&
          line.find("\"CELTYPE\"") == std::string::npos && line.find("\"DIMSTYLE\"") == std::string::npos &&
          line.find("\"CMLSTYLE\"") == std::string::npos)
        kept.push_back(line);
    found_ = log.numErrorsFound();
    fixed_ = log.numErrorsFixed();
    return kept;
  }

  QxSmartPtr<QxRxSystemServices> services_ =
      QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
  QxSmartPtr<QxDbDatabase> db_;
  QxDbHeaderVars* header_ = nullptr;
  int found_ = 0;
  int fixed_ = 0;
};

TEST_F(HeaderAudit, IntegerChecks)
{
  FindingLog fixing(true);
  std::int8_t flag = 2;
  EXPECT_FALSE(check<std::int8_t>(fixing, flag, 1).checkBool());
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(fixing.lines.back(), "Database header|VAR|Invalid|Set to True");
  flag = 1;
  EXPECT_TRUE(check<std::int8_t>(fixing, flag, 0).checkBool());

  struct Case {
    std::int16_t value;
    bool valid;
  };
  for (const Case& c : {Case{35, true}, Case{98, true}, Case{0, true}, Case{4, true}, Case{5, false},
                        Case{-1, false}, Case{37, false}}) {
    std::int16_t mode = c.value;
    EXPECT_EQ(check<std::int16_t>(fixing, mode, 0).checkPointMode(), c.valid) << c.value;
  }
  std::int16_t wide = -1;
  EXPECT_TRUE(check<std::int16_t>(fixing, wide, 0).checkInt16Range(-63, 63));
  EXPECT_FALSE(check<std::int16_t>(fixing, wide, 7).checkUInt16Range(0, 2047));
  EXPECT_EQ(wide, 7);
  EXPECT_EQ(fixing.lines.back(), "Database header|VAR|Not 0..2047|Set to 7");
  std::int16_t zero = 0;
  EXPECT_FALSE(check<std::int16_t>(fixing, zero, 8).checkNonZero());
  EXPECT_EQ(fixing.lines.back(), "Database header|VAR|Equal to 0|Set to 8");

  std::int32_t weight = -1;
  EXPECT_TRUE(check<std::int32_t>(fixing, weight, 25).checkLineweight(true));
  EXPECT_FALSE(check<std::int32_t>(fixing, weight, 25).checkLineweight(false));
  EXPECT_EQ(weight, 25);
}

TEST_F(HeaderAudit, CheckRecordsNameTheHeaderOrTheOwner)
{
  FindingLog log(false);
  std::int16_t angdir = 3;
  QxHeaderVarCheck<std::int16_t> plain;
  plain.init(db_.get(), QxString(u"ANGDIR"), &angdir, std::int16_t(0), &log);
  EXPECT_EQ(plain.value, 3);
  EXPECT_EQ(plain.storage, &angdir);
  EXPECT_EQ(plain.defaultValue, 0);
  EXPECT_EQ(plain.auditInfo, &log);
  EXPECT_EQ(std::string(plain.nameText.ansiText()), "Database header");
  EXPECT_EQ(std::string(plain.valueText.ansiText()), "System Variable \"ANGDIR\"");

  QxDbObjectPtr owner = db_->getLayerTableId().openObjectOrThrow(QxDb::kForRead);
  QxString origin(u"x");
  QxHeaderVarCheck<QxString> owned;
  owned.init(db_.get(), QxString(u"DIMPOST"), &origin, QxString(), &log, owner.get());
  EXPECT_EQ(owned.nameText, qxDbObjectDescription(owner.get()));
  EXPECT_EQ(std::string(owned.valueText.ansiText()), "DIMPOST");
  EXPECT_EQ(owned.value, QxString(u"x"));

  // A fix through the record writes the variable it names.
  FindingLog fixing(true);
  QxHeaderVarCheck<std::int16_t> fixable;
  fixable.init(db_.get(), QxString(u"ANGDIR"), &angdir, std::int16_t(0), &fixing);
  EXPECT_FALSE(fixable.checkInt16Range(0, 1));
  EXPECT_EQ(angdir, 0);
  EXPECT_EQ(fixing.lines.back(), "Database header|System Variable \"ANGDIR\"|Not 0..1|Set to 0");
}

TEST_F(HeaderAudit, RealChecksAndToleranceOfRanges)
{
  FindingLog fixing(true);
  struct Case {
    double value;
    bool widened;
    bool exact;
  };
  for (const Case& c : {Case{10 + 1e-11, true, false}, Case{10 + 2e-10, false, false}, Case{10, true, true},
                        Case{1 - 1e-11, true, false}}) {
    double a = c.value;
    double b = c.value;
    EXPECT_EQ(check<double>(fixing, a, 5).checkRealRange(1, 10), c.widened) << c.value;
    EXPECT_EQ(check<double>(fixing, b, 5).checkRealRangeExact(1, 10), c.exact) << c.value;
  }
  EXPECT_EQ(fixing.lines.back(), "Database header|VAR|Not 1..10|Set to 5");
  double negative = -1;
  EXPECT_FALSE(check<double>(fixing, negative, 0.2).checkRealAtLeast(0));
  EXPECT_EQ(fixing.lines.back(), "Database header|VAR|Not >=0|Set to 0.2");
  double zero = 0;
  EXPECT_FALSE(check<double>(fixing, zero, 1).checkRealPositive());
  EXPECT_EQ(fixing.lines.back(), "Database header|VAR|Not >0|Set to 1");
  EXPECT_EQ(fixing.numErrorsFound(), fixing.numErrorsFixed());
}

TEST_F(HeaderAudit, WithoutFixingNothingChanges)
{
  FindingLog reporting(false);
  double size = -1;
  std::int16_t units = 0;
  EXPECT_FALSE(check<double>(reporting, size, 0.2).checkRealAbove(0));
  EXPECT_FALSE(check<std::int16_t>(reporting, units, 2).checkInt16Range(1, 5));
  EXPECT_EQ(size, -1);
  EXPECT_EQ(units, 0);
  EXPECT_EQ(reporting.numErrorsFound(), 2);
  EXPECT_EQ(reporting.numErrorsFixed(), 0);
}

TEST_F(HeaderAudit, ColourTransparencyAndIdChecks)
{
  FindingLog fixing(true);
  QxCmColor none(QxCmEntityColor::kNone);
  EXPECT_FALSE(check<QxCmColor>(fixing, none, QxCmColor()).checkColorNotNone());
  EXPECT_TRUE(none.isByLayer());
  EXPECT_EQ(fixing.lines.back(), "Database header|VAR|Invalid|Set to ByLayer");
  std::uint32_t dot = 0x03000000;
  EXPECT_FALSE(check<std::uint32_t>(fixing, dot, 0).checkTransparency());
  EXPECT_EQ(dot, 0u);

  // A UCS reference that is no UCS record: the layer table itself.
  QxDbObjectId ucs = db_->getLayerTableId();
  EXPECT_FALSE(check<QxDbObjectId>(fixing, ucs, QxDbObjectId()).checkUcs());
  EXPECT_TRUE(ucs.isNull());
  EXPECT_EQ(fixing.lines.back(), "Database header|VAR|Invalid|Set to Null");
  EXPECT_TRUE(check<QxDbObjectId>(fixing, ucs, QxDbObjectId()).checkUcs());
  // A layer id that names no layer is repaired to layer "0".
  QxDbObjectId layer = db_->getRegAppAcadId();
  EXPECT_FALSE(check<QxDbObjectId>(fixing, layer, QxDbObjectId()).checkLayer(false));
  EXPECT_EQ(layer, db_->getLayerZeroId());
  EXPECT_EQ(fixing.lines.back(), "Database header|VAR|Invalid|0");
  QxDbObjectId null;
  EXPECT_TRUE(check<QxDbObjectId>(fixing, null, QxDbObjectId()).checkLayer(true));
  // A dictionary entry of another class.
  QxDbObjectId material = db_->getRegAppAcadId();
  EXPECT_FALSE(check<QxDbObjectId>(fixing, material, QxDbObjectId()).checkMaterial());
  EXPECT_EQ(fixing.lines.back(), "Database header|VAR|Invalid|Set to ByLayer");
  EXPECT_TRUE(material.isNull());
}

TEST_F(HeaderAudit, PassReportsAndRepairsVariables)
{
  header_->m_TEXTSIZE = -1;
  header_->m_LUNITS = 0;
  header_->m_LAYERNOTIFY = 64;
  header_->m_FACETRES = 10.00000000005;
  header_->m_LATITUDE = 90.00000000005;
  header_->dimVars.m_DIMLFAC = 0;
  const std::vector<std::string> reported = audit(false);
  EXPECT_EQ(reported, (std::vector<std::string>{
                          "Database header|System Variable \"TEXTSIZE\"|Not >0|Set to 0.2",
                          "Database header|System Variable \"LUNITS\"|Not 1..5|Set to 2",
                          "Database header|System Variable \"FACETRES\"|Not 0.01..10|Set to 0.5",
                          "Database header|System Variable \"LAYERNOTIFY\"|Not -63..63|Set to 15",
                          "Database header|System Variable \"Dimlfac\"|Not >0|Set to 1",
                      }));
  EXPECT_EQ(fixed_, 0);
  EXPECT_EQ(header_->m_TEXTSIZE, -1);

  audit(true);
  EXPECT_EQ(header_->m_TEXTSIZE, 0.2);
  EXPECT_EQ(header_->m_LUNITS, 2);
  EXPECT_EQ(header_->m_LAYERNOTIFY, 15);
  EXPECT_EQ(header_->m_LATITUDE, 90.00000000005);
  EXPECT_EQ(header_->dimVars.m_DIMLFAC, 1.0);
  EXPECT_EQ(found_, fixed_);
  EXPECT_TRUE(audit(true).empty());

  // Passing values stay.
  header_->m_LAYERNOTIFY = -5;
  header_->m_LUNITS = 5;
  header_->dimVars.m_DIMLFAC = -2;
  EXPECT_TRUE(audit(true).empty());
  EXPECT_EQ(header_->dimVars.m_DIMLFAC, -2);
}

TEST_F(HeaderAudit, MeasurementChoosesTheRepairValues)
{
  header_->m_MEASUREMENT = 5;
  header_->m_TEXTSIZE = -1;
  const std::vector<std::string> reported = audit(true);
  EXPECT_EQ(reported, (std::vector<std::string>{
                          "Database header|System Variable \"TEXTSIZE\"|Not >0|Set to 2.5",
                          "Database header|System Variable \"MEASUREMENT\"|Not 0..1|Set to 1",
                      }));
  EXPECT_EQ(header_->m_TEXTSIZE, 2.5);
  EXPECT_EQ(header_->m_MEASUREMENT, 1);
}

TEST_F(HeaderAudit, NamedPlotStyleAndVariableDictionary)
{
  QxDbDictionaryPtr root = QxDbDictionary::createObject();
  db_->dbImpl()->idNamedObjectsDictionary = db_->addObject(root.get());
  QxDbXrecordPtr stray = QxDbXrecord::createObject();
  root->setAt(QxString(u"AcDbVariableDictionary"), stray.get());
  stray = nullptr;
  root = nullptr;
  header_->m_CEPSNTYPE = 1;
  header_->m_CEPSNID = db_->getLayerTableId();
  EXPECT_EQ(audit(false).size(), 1u); // the variable dictionary only
  header_->m_CEPSNTYPE = 3;
  const std::vector<std::string> reported = audit(true);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[0], "Database header|System Variable \"PlotStyleNameId\"|Invalid|ByLayer");
  EXPECT_EQ(reported[1].substr(0, 42), "AcDbVariableDictionary Dictionary|Invalid ");
  EXPECT_EQ(header_->m_CEPSNTYPE, 0);
  EXPECT_TRUE(header_->m_CEPSNID.isNull());
  EXPECT_TRUE(audit(true).empty());
}

TEST_F(HeaderAudit, DrawingWithoutBlockTableIsRefused)
{
  db_->dbImpl()->idBlockTable = QxDbObjectId();
  FindingLog log(true);
  EXPECT_EQ(voThrownCode([&] { qxDbAuditHeader(db_.get(), &log); }), eMissingSymbolTable);
  EXPECT_TRUE(log.lines.empty());
}

} // namespace

namespace {

TEST_F(HeaderAudit, MissingStandardMultilineStyleIsMadeByTheRepair)
{
  QxDbDictionaryPtr styles = QxDbDictionary::createObject();
  db_->dbImpl()->idMLStyleDictionary = db_->addObject(styles.get());
  styles = nullptr;
  auto standardId = [&] {
    QxDbObjectPtr object = db_->getMLineStyleDictionaryId().openObject();
    return dynamic_cast<QxDbDictionary*>(object.get())->getIdAt(QxString(u"Standard"));
  };
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    FindingLog log(fix);
    QxDbObjectId current;
    EXPECT_FALSE(check<QxDbObjectId>(log, current, QxDbObjectId()).checkMlineStyle());
    EXPECT_EQ(log.lines.back(), "Database header|VAR|Invalid|Standard");
    EXPECT_EQ(standardId().isNull(), !fix);
    EXPECT_EQ(current, standardId());
  }
  // The style made is one the check accepts.
  FindingLog log(true);
  QxDbObjectId current = standardId();
  EXPECT_TRUE(check<QxDbObjectId>(log, current, QxDbObjectId()).checkMlineStyle());
}

} // namespace
