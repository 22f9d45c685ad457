// Dimension-variable overrides in extended data (list shape, setters and
// their checks, resolution through the styles) and the audits of variable
// sets and override lists.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbDimVarAudit.h"
#include "dwg/core/QxDbDimVarOverride.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbSymUtil.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <cmath>
#include <functional>
#include <sstream>

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// Keeps each report as "name|value|validation|default"; objects are named
// "object".
class ReportLog : public QxDbAuditInfo {
public:
  explicit ReportLog(bool fix) { setFixErrors(fix); }
  void printError(const QxRxObject*, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    add("object", value, validation, defaultValue);
  }
  void printError(const QxString& name, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    add(name.ansiText(), value, validation, defaultValue);
  }
  std::vector<std::string> lines;

private:
  void add(const std::string& name, const QxString& value, const QxString& validation, const QxString& fix)
  {
    lines.push_back(name + "|" + value.ansiText() + "|" + validation.ansiText() + "|" + fix.ansiText());
  }
};

class WarningHost : public QxDbHostAppServices {
public:
  void warnAboutObject(const char*, QxResult code, const QxDbObjectId&) override { codes.push_back(code); }
  std::vector<QxResult> codes;
};

// "code:value" for each item of a chain.
std::string dump(const QxResBuf* chain)
{
  std::ostringstream out;
  for (const QxResBuf* rb = chain; rb; rb = rb->next()) {
    if (rb != chain)
      out << ' ';
    out << rb->restype() << ':';
    switch (qxDxfCodeType(rb->restype())) {
    case kDxfReal:
      out << rb->getDouble();
      break;
    case kDxfInt16:
      out << rb->getInt16();
      break;
    default:
      out << rb->getString().ansiText();
    }
  }
  return out.str();
}

QxResBufPtr item(int code, double value)
{
  QxResBufPtr rb = QxResBuf::newRb(code);
  if (qxDxfCodeType(code) == kDxfReal)
    rb->setDouble(value);
  else
    rb->setInt16(static_cast<std::int16_t>(value));
  return rb;
}

QxResBufPtr text(int code, const char16_t* value)
{
  QxResBufPtr rb = QxResBuf::newRb(code);
  rb->setString(QxString(value));
  return rb;
}

// A chain of the given items, linked in order.
QxResBufPtr chainOf(std::initializer_list<QxResBufPtr> items)
{
  QxResBufPtr head;
  QxResBuf* tail = nullptr;
  for (const QxResBufPtr& rb : items) {
    if (tail)
      tail = tail->setNext(rb.get());
    else
      tail = (head = rb).get();
  }
  return head;
}

class DimVarOverrideTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxResBuf::rxInit();
    QxDbXrecord::rxInit();
    QxDbDictionary::rxInit();
    QxDbEntity::rxInit();
    QxDbBlockTable::rxInit();
    QxDbBlockTableRecord::rxInit();
    QxDbTextStyleTable::rxInit();
    QxDbLinetypeTable::rxInit();
    QxDbDimStyleTable::rxInit();
  }
  void unregisterMore() override
  {
    QxDbDimStyleTable::rxUninit();
    QxDbLinetypeTable::rxUninit();
    QxDbTextStyleTable::rxUninit();
    QxDbBlockTableRecord::rxUninit();
    QxDbBlockTable::rxUninit();
    QxDbEntity::rxUninit();
    QxDbDictionary::rxUninit();
    QxDbXrecord::rxUninit();
    QxResBuf::rxUninit();
  }
  void SetUp() override
  {
    QxDbSymbolTableTest::SetUp();
    QxDbXrecordPtr carrier = QxDbXrecord::createObject();
    carrierId_ = db_->addObject(carrier.get());
    carrier_ = carrierId_.openObject(QxDb::kForWrite);
  }
  void TearDown() override
  {
    carrier_ = nullptr;
    QxDbSymbolTableTest::TearDown();
  }

  QxDbObjectId addStyle(const char16_t* name, const std::function<void(QxDbDimVars&)>& edit = nullptr)
  {
    QxDbDimStyleTableRecordPtr style = QxDbDimStyleTableRecord::createObject();
    style->setName(QxString(name));
    if (edit) {
      QxDbDimVars vars = style->dimVars();
      edit(vars);
      style->setDimVars(vars);
    }
    return openTable(db_->getDimStyleTableId())->add(style.get());
  }
  QxDbObjectId addBlock(const char16_t* name)
  {
    QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
    record->setName(QxString(name));
    return openTable(db_->getBlockTableId())->add(record.get());
  }
  QxDbObjectId addTextStyle(const char16_t* name, bool shapeFile = false)
  {
    QxDbTextStyleTableRecordPtr style = QxDbTextStyleTableRecord::createObject();
    style->setName(QxString(name));
    style->setShapeFile(shapeFile);
    return openTable(db_->getTextStyleTableId())->add(style.get());
  }
  std::string acad() const { return dump(carrier_->xData(QxString(u"ACAD")).get()); }
  void setAcad(std::initializer_list<QxResBufPtr> items)
  {
    QxResBufPtr chain = chainOf(items);
    carrier_->setXData(chain.get());
  }

  QxDbObjectId carrierId_;
  QxDbObjectPtr carrier_;
  DimStyleRef ref_;
};

// ---- the list ----

TEST_F(DimVarOverrideTest, SettersBuildTheListNewestPairFirst)
{
  qxDbSetDimtxt(carrier_.get(), 0.25, true);
  EXPECT_EQ(acad(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:140 1040:0.25 1002:}");
  qxDbSetDimtxt(carrier_.get(), 0.5, true);
  EXPECT_EQ(acad(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:140 1040:0.5 1002:}");
  qxDbSetDimgap(carrier_.get(), 0.1, true);
  qxDbSetDimtxt(carrier_.get(), 0.75, true);
  EXPECT_EQ(acad(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:147 1040:0.1 1070:140 1040:0.75 1002:}");
  EXPECT_TRUE(qxDbHasDimtxtOverride(carrier_.get()));
  EXPECT_FALSE(qxDbHasDimscaleOverride(carrier_.get()));

  qxDbRemoveDimVarOverride(carrier_.get(), 147);
  EXPECT_EQ(acad(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:140 1040:0.75 1002:}");
  qxDbRemoveDimVarOverride(carrier_.get(), 147); // absent: nothing
  EXPECT_EQ(acad(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:140 1040:0.75 1002:}");
}

TEST_F(DimVarOverrideTest, ListGoesBehindTheApplicationNameAheadOfOtherItems)
{
  setAcad({text(1001, u"ACAD"), text(1000, u"first"), item(1070, 7)});
  qxDbSetDimscale(carrier_.get(), 2.0, true);
  EXPECT_EQ(acad(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:40 1040:2 1002:} 1000:first 1070:7");
}

TEST_F(DimVarOverrideTest, DamagedListsReadQuietlyAndRemovalRefusesStrayItems)
{
  // No closing "}": reads like a whole list; removing an absent code
  // stops at the end of the chain.
  setAcad({text(1001, u"ACAD"), text(1000, u"DSTYLE"), text(1002, u"{"), item(1070, 140), item(1040, 0.3)});
  QxResBufPtr value = qxDbGetDimVarOverride(carrier_.get(), 140);
  ASSERT_TRUE(value);
  EXPECT_DOUBLE_EQ(value->getDouble(), 0.3);
  EXPECT_NO_THROW(qxDbRemoveDimVarOverride(carrier_.get(), 147));

  // A real where a code is expected: the reader stops, the remover throws.
  setAcad({text(1001, u"ACAD"), text(1002, u"{"), item(1040, 1.0), item(1070, 140), item(1040, 0.3),
           text(1002, u"}")});
  EXPECT_FALSE(qxDbGetDimVarOverride(carrier_.get(), 140));
  try {
    qxDbRemoveDimVarOverride(carrier_.get(), 140);
    ADD_FAILURE() << "no error";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eBadDxfSequence);
  }
  // The setter does not throw either: it puts a new pair behind the "{".
  qxDbSetDimtxt(carrier_.get(), 0.4, false);
  EXPECT_EQ(acad(), "1001:ACAD 1002:{ 1070:140 1040:0.4 1040:1 1070:140 1040:0.3 1002:}");
}

// ---- setter checks ----

TEST_F(DimVarOverrideTest, ValidatingSettersRefuseValuesOutsideTheirRules)
{
  QxDbObject* o = carrier_.get();
  const QxDbObjectId textStyle = addTextStyle(u"Notes");
  const QxDbObjectId block = addBlock(u"_Dot");
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* refusal; // null: accepted
  };
  const Case cases[] = {
      {"DIMADEC 9", [&] { qxDbSetDimadec(o, 9, true); }, "Requires an integer between 0 and 8."},
      {"DIMADEC 8", [&] { qxDbSetDimadec(o, 8, true); }, nullptr},
      {"DIMADEC -1", [&] { qxDbSetDimadec(o, -1, true); }, "Requires an integer between 0 and 8."},
      {"DIMALTU 0", [&] { qxDbSetDimaltu(o, 0, true); }, "Requires an integer between 1 and 8."},
      {"DIMTOLJ 3", [&] { qxDbSetDimtolj(o, 3, true); }, "Requires an integer between 0 and 2."},
      {"DIMZIN 255", [&] { qxDbSetDimzin(o, 255, true); }, "Requires an integer between 0 and 15."},
      {"DIMFXLON 2", [&] { qxDbSetDimfxlon(o, 2, true); }, "Requires 0 or 1 only."},
      {"DIMJOGANG 5 degrees", [&] { qxDbSetDimjogang(o, 5 * kDegree, true); }, nullptr},
      {"DIMJOGANG 90 degrees", [&] { qxDbSetDimjogang(o, 90 * kDegree, true); }, nullptr},
      {"DIMJOGANG 4.9 degrees", [&] { qxDbSetDimjogang(o, 4.9 * kDegree, true); },
       "Requires a real between 0.0872665 and 1.5708."},
      {"DIMALTF 0", [&] { qxDbSetDimaltf(o, 0.0, true); }, "Requires a real between 2.22507e-308 and 1.79769e+308."},
      {"DIMTXT 0", [&] { qxDbSetDimtxt(o, 0.0, true); }, "Cannot set Dimtxt to that value."},
      {"DIMTFAC -1", [&] { qxDbSetDimtfac(o, -1.0, true); }, "Cannot set Dimtfac to that value."},
      {"DIMSCALE 0", [&] { qxDbSetDimscale(o, 0.0, true); }, nullptr},
      {"DIMSCALE -1", [&] { qxDbSetDimscale(o, -1.0, true); }, "Cannot set Dimscale to that value."},
      {"DIMCEN -1", [&] { qxDbSetDimcen(o, -1.0, true); }, nullptr},
      {"DIMLWD -3", [&] { qxDbSetDimlwd(o, -3, true); }, nullptr},
      {"DIMLWD 211", [&] { qxDbSetDimlwd(o, 211, true); }, nullptr},
      {"DIMLWD 212", [&] { qxDbSetDimlwd(o, 212, true); }, "Cannot set Dimlwd to that value."},
      {"DIMLWE -4", [&] { qxDbSetDimlwe(o, -4, true); }, "Cannot set Dimlwe to that value."},
      {"DIMTXSTY null", [&] { qxDbSetDimtxsty(o, QxDbObjectId(), true); }, nullptr},
      {"DIMTXSTY style", [&] { qxDbSetDimtxsty(o, textStyle, true); }, nullptr},
      {"DIMTXSTY block", [&] { qxDbSetDimtxsty(o, block, true); }, "Cannot set Dimtxsty to that value."},
      {"DIMBLK block", [&] { qxDbSetDimblk(o, block, true); }, nullptr},
      {"DIMBLK text style", [&] { qxDbSetDimblk(o, textStyle, true); }, "Cannot set Dimblk to that value."},
      {"DIMLTYPE block", [&] { qxDbSetDimltype(o, block, true); }, "Cannot set Dimltype to that value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setAcad({text(1001, u"ACAD")}); // drops the list
    try {
      c.set();
      EXPECT_EQ(c.refusal, nullptr);
      EXPECT_NE(acad(), "");
    } catch (const QxError_InvalidSysvarValue& error) {
      ASSERT_NE(c.refusal, nullptr);
      EXPECT_EQ(error.description().ansiText(), std::string(c.refusal));
      EXPECT_EQ(acad(), ""); // nothing stored
    }
  }
}

TEST_F(DimVarOverrideTest, UncheckedSettersStoreAnyValue)
{
  qxDbSetDimadec(carrier_.get(), 9, false);
  EXPECT_EQ(ref_.dimadec(carrier_.get()), 9);
  qxDbSetDimtolj(carrier_.get(), 200, false);
  EXPECT_EQ(acad(), "1001:ACAD 1000:DSTYLE 1002:{ 1070:283 1070:200 1070:179 1070:9 1002:}");
}

// ---- reading back ----

TEST_F(DimVarOverrideTest, ColoursReadBackByIndexOnly)
{
  addStyle(u"Standard");
  QxCmColor trueColor;
  trueColor.setRGB(10, 20, 30);
  qxDbSetDimclrd(carrier_.get(), trueColor, true);
  const QxCmColor read = ref_.dimclrd(carrier_.get());
  EXPECT_EQ(read.colorIndex(), trueColor.colorIndex());
  EXPECT_EQ(read.colorMethod(), QxCmEntityColor::kByACI);

  for (int stored : {300, -1}) {
    SCOPED_TRACE(stored);
    setAcad({text(1001, u"ACAD"), text(1002, u"{"), item(1070, 176), item(1070, stored), text(1002, u"}")});
    EXPECT_EQ(ref_.dimclrd(carrier_.get()).colorIndex(), 0);
  }
}

TEST_F(DimVarOverrideTest, ArrowheadOverridesByIdReplaceThoseByName)
{
  addStyle(u"Standard");
  const QxDbObjectId tick = addBlock(u"_ArchTick");
  const QxDbObjectId dot = addBlock(u"_Dot");

  setAcad({text(1001, u"ACAD"), text(1002, u"{"), item(1070, 6), text(1000, u"_ArchTick"), text(1002, u"}")});
  EXPECT_EQ(ref_.dimblk1(carrier_.get()), tick);
  // A name without the underscore is found under "_" + name.
  setAcad({text(1001, u"ACAD"), text(1002, u"{"), item(1070, 6), text(1000, u"ArchTick"), text(1002, u"}")});
  EXPECT_EQ(ref_.dimblk1(carrier_.get()), tick);

  qxDbSetDimblk1(carrier_.get(), dot, true);
  EXPECT_EQ(acad().find("1070:6 "), std::string::npos);
  EXPECT_EQ(ref_.dimblk1(carrier_.get()), dot);
  EXPECT_TRUE(ref_.dimblk2(carrier_.get()).isNull());
}

TEST_F(DimVarOverrideTest, GettersFallBackFromOverrideToStyleToFirstStyle)
{
  const QxDbObjectId first = addStyle(u"First", [](QxDbDimVars& v) { v.m_DIMTXT = 3.0; });
  const QxDbObjectId own = addStyle(u"Own", [](QxDbDimVars& v) {
    v.m_DIMTXT = 5.0;
    v.m_DIMDEC = 6;
  });
  (void)first;
  EXPECT_DOUBLE_EQ(ref_.dimtxt(carrier_.get()), 3.0); // null style: the first style
  EXPECT_EQ(ref_.dimtih(carrier_.get()), true);
  ref_.dimStyleId = own;
  EXPECT_DOUBLE_EQ(ref_.dimtxt(carrier_.get()), 5.0);
  EXPECT_EQ(ref_.dimdec(carrier_.get()), 6);
  qxDbSetDimtxt(carrier_.get(), 7.0, true);
  EXPECT_DOUBLE_EQ(ref_.dimtxt(carrier_.get()), 7.0);
  // An override the style does not hold stays an override all the same.
  qxDbSetDimdec(carrier_.get(), 6, true);
  EXPECT_TRUE(qxDbGetDimVarOverride(271, carrier_.get()));

  // A stored value of the wrong kind.
  setAcad({text(1001, u"ACAD"), text(1002, u"{"), item(1070, 140), text(1000, u"big"), text(1002, u"}")});
  try {
    ref_.dimtxt(carrier_.get());
    ADD_FAILURE() << "no error";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eInvalidResBuf);
  }
}

TEST_F(DimVarOverrideTest, AnEmptyStyleTableLeavesNothingToReadFrom)
{
  try {
    ref_.dimtxt(carrier_.get());
    ADD_FAILURE() << "no error";
  } catch (const QxError& error) {
    EXPECT_EQ(error.code(), eNullObjectId);
  }
}

TEST_F(DimVarOverrideTest, UnresolvedVariablesWarnAndTakeTheMeasurementDefault)
{
  // A variable no set answers for cannot come from a consistent database;
  // the fallback is reached here through an object without database.
  QxDbXrecordPtr loose = QxDbXrecord::createObject();
  EXPECT_DOUBLE_EQ(ref_.dimtxt(loose.get()), 0.18);
  EXPECT_EQ(ref_.dimlwd(loose.get()), -2);
}

// ---- audits ----

TEST_F(DimVarOverrideTest, StyleAuditReportsAndFixesToTheMeasurementDefaults)
{
  db_->setMEASUREMENT(1);
  addTextStyle(u"Standard");
  const QxDbObjectId shapes = addTextStyle(u"", true);
  const QxDbObjectId block = addBlock(u"_Dot");
  const QxDbObjectId id = addStyle(u"Odd", [&](QxDbDimVars& v) {
    v.m_DIMADEC = 9;
    v.m_DIMZIN = 16;
    v.m_DIMLWD = 24;
    v.m_DIMTXSTY = shapes;
    v.m_DIMLTYPE = block;
    v.m_DIMBLK = block;
  });
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    ReportLog log(fix);
    QxDbObjectPtr object = id.openObject(QxDb::kForWrite);
    object->audit(&log);
    const std::vector<std::string> expected = {
        // In field order: DIMLTYPE is among the later fields.
        "object|Dimadec|Not 0..8|Set to 0",      "object|Dimlwd|Invalid|Set to -2",
        "object|Dimtxsty|Is Shape file|Standard", "object|Dimzin|Not 0..15|Set to 8",
        "object|Dimltype|Invalid|ByLayer",
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(log.numErrorsFound(), 5);
    EXPECT_EQ(log.numErrorsFixed(), fix ? 5 : 0);
  }
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  const QxDbDimVars& vars = static_cast<QxDbDimStyleTableRecord*>(object.get())->dimVars();
  EXPECT_EQ(vars.m_DIMADEC, 0);
  EXPECT_EQ(vars.m_DIMZIN, 8);
  EXPECT_EQ(vars.m_DIMLWD, -2);
  EXPECT_EQ(vars.m_DIMTXSTY, QxDbSymbolUtil::standardTextStyleId(db_.get()));
  EXPECT_EQ(vars.m_DIMLTYPE, db_->getLinetypeByLayerId());
  EXPECT_EQ(vars.m_DIMBLK, block); // a block record is a block
}

TEST_F(DimVarOverrideTest, HeaderAuditNamesTheHeaderAndStopsAtANegativeDistance)
{
  QxDbDimVars vars;
  vars.m_DIMADEC = 9;
  ReportLog log(true);
  qxDbAuditDimVars(vars, &log, db_.get(), nullptr);
  EXPECT_EQ(log.lines, std::vector<std::string>{"Database header|System Variable \"Dimadec\"|Not 0..8|Set to 0"});
  EXPECT_EQ(vars.m_DIMADEC, 0);

  vars.m_DIMSCALE = -1.0;
  vars.m_DIMTOLJ = 9; // after DIMSCALE in field order: never reached
  try {
    qxDbAuditDimVars(vars, &log, db_.get(), nullptr);
    ADD_FAILURE() << "no error";
  } catch (const QxError_InvalidSysvarValue& error) {
    EXPECT_EQ(error.description().ansiText(), std::string("Cannot set Dimscale to that value."));
  }
  EXPECT_EQ(vars.m_DIMTOLJ, 9);
}

TEST_F(DimVarOverrideTest, StyleAuditRepairsAZeroLengthFactor)
{
  const QxDbObjectId id = addStyle(u"Flat", [](QxDbDimVars& v) { v.m_DIMLFAC = 0.0; });
  for (bool fix : {false, true}) {
    ReportLog log(fix);
    id.openObject(QxDb::kForWrite)->audit(&log);
    EXPECT_EQ(log.lines, std::vector<std::string>{"object|Dimlfac|Not >0|Set to 1"});
    EXPECT_EQ(log.numErrorsFixed(), fix ? 1 : 0);
  }
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  EXPECT_EQ(static_cast<QxDbDimStyleTableRecord*>(object.get())->dimVars().m_DIMLFAC, 1.0);
}

TEST_F(DimVarOverrideTest, OverrideAuditReplacesRefusedValuesByDefaults)
{
  const std::string list = "1001:ACAD 1002:{ 1070:179 1070:12 1070:171 1070:9 1002:}";
  struct Case {
    bool fix;
    int measurement;
    std::string after;
  };
  const Case cases[] = {
      {false, 1, list},
      {true, 1, "1001:ACAD 1002:{ 1070:179 1070:0 1070:171 1070:3 1002:}"},
      {true, 0, "1001:ACAD 1002:{ 1070:179 1070:0 1070:171 1070:2 1002:}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    db_->setMEASUREMENT(c.measurement);
    setAcad({text(1001, u"ACAD"), text(1002, u"{"), item(1070, 179), item(1070, 12), item(1070, 171), item(1070, 9),
             text(1002, u"}")});
    carrier_->close();
    ReportLog log(c.fix);
    qxDbAuditDimVarOverrides(&log, carrierId_);
    carrier_ = carrierId_.openObject(QxDb::kForWrite);
    const std::vector<std::string> expected = {
        "object|Dimension overrides data with group code 179|Requires an integer between 0 and 8.|Set to Default",
        "object|Dimension overrides data with group code 171|Requires an integer between 0 and 8.|Set to Default",
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(log.numErrorsFound(), 2);
    EXPECT_EQ(log.numErrorsFixed(), c.fix ? 2 : 0);
    EXPECT_EQ(acad(), c.after);
  }
}

TEST_F(DimVarOverrideTest, OverrideAuditDropsADamagedList)
{
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix);
    setAcad({text(1001, u"ACAD"), text(1002, u"{"), item(1070, 140), text(1000, u"tall"), text(1002, u"}")});
    carrier_->close();
    ReportLog log(fix);
    qxDbAuditDimVarOverrides(&log, carrierId_);
    carrier_ = carrierId_.openObject(QxDb::kForWrite);
    EXPECT_EQ(log.lines, std::vector<std::string>{"object|Dimension overrides|Invalid|Removed"});
    EXPECT_EQ(log.numErrorsFound(), 1);
    EXPECT_EQ(acad(), fix ? "" : "1001:ACAD 1002:{ 1070:140 1000:tall 1002:}");
  }
}

} // namespace

namespace {

// Every variable as "code=value" through the override encoding.
std::string allValues(const QxDbDimVars& vars)
{
  std::string out;
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb)                     \
  out += std::to_string(Dxf) + "=" + dump(vars.getByDxfCode(Dxf).get()) + " ";
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  return out;
}

TEST_F(DimVarOverrideTest, StyleRecordsFileTheirVariablesByVersion)
{
  const QxDbObjectId arrow = addBlock(u"_Oblique");
  const QxDbObjectId textStyle = addTextStyle(u"Notes");
  QxDbDimVars changed;
  changed.setDefaults(true);
  changed.m_DIMPOST = QxString(u"<> mm");
  changed.m_DIMSCALE = 2.5;
  changed.m_DIMALTD = 5;
  changed.m_DIMZIN = 12;
  changed.m_DIMATFIT = 1;
  changed.m_DIMTMOVE = 2;
  changed.m_DIMLUNIT = 4;
  changed.m_DIMFRAC = 1;
  changed.m_DIMCLRD.setColorIndex(3);
  changed.m_DIMBLK = arrow;
  changed.m_DIMTXSTY = textStyle;
  changed.m_DIMLWD = 35;
  changed.m_DIMFXL = 4.0;
  changed.m_DIMMZS = QxString(u"cm");
  const QxDbObjectId id = addStyle(u"Filed", [&](QxDbDimVars& v) { v = changed; });
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  auto* style = static_cast<QxDbDimStyleTableRecord*>(object.get());

  for (int version : {21, 25, 27, 33}) {
    SCOPED_TRACE(version);
    QxBinaryData bytes;
    VoVersionedStream out(kQxCopyFiler, version);
    out.openWriteBuffer(bytes);
    style->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(kQxCopyFiler, version);
    in.attachForReading(&bytes);
    QxDbDimStyleTableRecordPtr copy = QxDbDimStyleTableRecord::createObject();
    db_->addObject(copy.get());
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written);
    QxDbDimVars expected = changed;
    if (version < 28)
      expected.m_DIMMZS = QxString(); // not in these versions: the default stays
    if (version < 26)
      expected.m_DIMFXL = 1.0;
    if (version <= 21) {
      expected.m_DIMLWD = -2;
      expected.m_DIMDSEP = 46;
      // Through the combined DIMFIT and DIMUNIT: what they cannot say goes.
      expected.m_DIMATFIT = 3;
      expected.m_DIMFRAC = 0;
    }
    EXPECT_EQ(allValues(copy->dimVars()), allValues(expected));
  }
}

} // namespace

namespace {

class DimStyleDxfTest : public DimVarOverrideTest {
protected:
  // The groups `style` writes for `version`, blanks dropped.
  std::string dxfText(QxDbDimStyleTableRecord* style, int version, bool r12 = false)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    if (r12)
      style->dxfOutFields_R12(rig.filer.get());
    else
      style->dxfOutFields(rig.filer.get());
    std::string text;
    for (char ch : rig.bytes())
      if (ch != ' ' && ch != '\r')
        text += ch;
    return text;
  }
  // A new record of db_ read from `groups`.
  QxDbDimStyleTableRecordPtr dxfRead(const std::string& groups, int version, bool r12 = false)
  {
    VoDxfRig rig(false, version);
    rig.controller.attachDatabase(db_.get());
    rig.load(groups + "0\nDIMSTYLE\n");
    QxDbDimStyleTableRecordPtr style = QxDbDimStyleTableRecord::createObject();
    db_->addObject(style.get());
    EXPECT_EQ(r12 ? style->dxfInFields_R12(rig.filer.get()) : style->dxfInFields(rig.filer.get()), eOk);
    return style;
  }
  // Whether `text` holds the group code `group` (codes and values take
  // alternate lines; a value that looks like the code counts too, which
  // the tests avoid).
  static bool has(const std::string& text, const std::string& group)
  {
    return text.find("\n" + group + "\n") != std::string::npos || text.rfind(group + "\n", 0) == 0;
  }
};

TEST_F(DimStyleDxfTest, GroupsEqualToANewRecordAreLeftOut)
{
  const QxDbObjectId notes = addTextStyle(u"Notes");
  const QxDbObjectId id = addStyle(u"Lean", [&](QxDbDimVars& v) {
    v.m_DIMTXT = 2.5;
    v.m_DIMTXSTY = notes;
  });
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  auto* style = static_cast<QxDbDimStyleTableRecord*>(object.get());
  const std::string text = dxfText(style, 23);
  EXPECT_TRUE(has(text, "140"));
  EXPECT_TRUE(has(text, "340"));
  for (const char* absent : {"40", "41", "48", "3", "4", "341", "344", "49", "69", "176"})
    EXPECT_FALSE(has(text, absent)) << absent;

  // The fill colour follows DIMTFILL, and is read as the fill colour, not
  // as the record flags.
  QxDbObjectPtr writable = id.openObject(QxDb::kForWrite);
  QxDbDimVars vars = style->dimVars();
  vars.m_DIMTFILL = 2;
  vars.m_DIMTFILLCLR.setColorIndex(5);
  static_cast<QxDbDimStyleTableRecord*>(writable.get())->setDimVars(vars);
  const std::string filled = dxfText(style, 27);
  EXPECT_NE(filled.find("\n69\n2\n70\n5\n"), std::string::npos) << filled;
  EXPECT_FALSE(has(dxfText(style, 23), "69")); // not before AC1021's form
}

TEST_F(DimStyleDxfTest, RecordsReadBackWhatTheyWrite)
{
  const QxDbObjectId arrow = addBlock(u"_Oblique");
  const QxDbObjectId notes = addTextStyle(u"Notes");
  QxDbDimVars changed;
  changed.m_DIMPOST = QxString(u"<>\"");
  changed.m_DIMSCALE = 4.0;
  changed.m_DIMTOL = true;
  changed.m_DIMZIN = 3;
  changed.m_DIMALTD = 4;
  changed.m_DIMCLRT.setColorIndex(2);
  changed.m_DIMADEC = 3;
  changed.m_DIMATFIT = 2;
  changed.m_DIMLUNIT = 6;
  changed.m_DIMTOLJ = 2;
  changed.m_DIMSD1 = true;
  changed.m_DIMBLK1 = arrow;
  changed.m_DIMTXSTY = notes;
  changed.m_DIMLWE = 50;
  changed.m_DIMJOGANG = 0.5;
  const QxDbObjectId id = addStyle(u"Full", [&](QxDbDimVars& v) { v = changed; });
  QxDbObjectPtr object = id.openObject(QxDb::kForRead);
  auto* style = static_cast<QxDbDimStyleTableRecord*>(object.get());
  struct Case {
    int version;
    bool r12;
  };
  for (const Case& c : {Case{33, false}, Case{27, false}, Case{21, false}, Case{16, true}}) {
    SCOPED_TRACE(c.version);
    const std::string text = dxfText(style, c.version, c.r12);
    const std::size_t marker = text.find("AcDbDimStyleTableRecord\n");
    const std::string groups = c.r12 ? text : text.substr(0, marker) + "AcDbDimStyleTableRecord\n" +
                                                  text.substr(marker + 24);
    QxDbDimStyleTableRecordPtr copy = dxfRead(groups, c.version, c.r12);
    QxDbDimVars expected = changed;
    if (c.version <= 21)
      expected.m_DIMJOGANG = QxDbDimVars().m_DIMJOGANG;
    if (c.version <= 21)
      expected.m_DIMLWE = -2;
    if (c.r12) {
      expected.m_DIMADEC = 0;
      expected.m_DIMATFIT = 3;
      expected.m_DIMLUNIT = 2;
      expected.m_DIMTOLJ = 1;
      expected.m_DIMSD1 = false;
      expected.m_DIMTXSTY = QxDbObjectId();
    }
    EXPECT_EQ(allValues(copy->dimVars()), allValues(expected)) << text;
  }
}

} // namespace
