#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"
#include "tests/dwg/core/QxDbUndoTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbUndo.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string narrow(const QxString& text)
{
  std::string out;
  for (char16_t c : voText(text))
    out += static_cast<char>(c);
  return out;
}

// Logs the announcements of DIMADEC, DIMTXTDIRECTION and DIMPOST with the
// value the database answers at that moment.
class DimLog : public QxStaticRxObject<QxDbDatabaseReactor> {
public:
  explicit DimLog(QxTestLog* log) : log_(log) {}
  void onHeaderVarChanging(const QxDbDatabase* db, const QxString& name) override
  {
    log_->push_back("changing " + narrow(name) + " " + std::to_string(db->getDIMADEC()));
  }
  void onHeaderVarChanged(const QxDbDatabase* db, const QxString& name) override
  {
    log_->push_back("changed " + narrow(name) + " " + std::to_string(db->getDIMADEC()));
  }
  void onDIMADECChanging(const QxDbDatabase* db) override
  {
    log_->push_back("DIMADEC changing " + std::to_string(db->getDIMADEC()));
  }
  void onDIMADECChanged(const QxDbDatabase* db) override
  {
    log_->push_back("DIMADEC changed " + std::to_string(db->getDIMADEC()));
  }
  void onDIMTXTDIRECTIONChanged(const QxDbDatabase*) override { log_->push_back("DIMTXTDIRECTION changed"); }
  void onDIMPOSTChanged(const QxDbDatabase*) override { log_->push_back("DIMPOST changed"); }

private:
  QxTestLog* log_;
};

// What a refused value reports: the lower-case name and the limits.
struct Refusal {
  std::string name;
  bool hasLimits = false;
  double lower = 0;
  double upper = 0;
};

template <class F>
Refusal refusalOf(F&& f)
{
  Refusal r;
  try {
    f();
    r.name = "<accepted>";
  } catch (const QxError_InvalidSysvarValue& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
    r.name = narrow(qxSysvarErrorVariableName(e));
    QxSmartPtr<QxResBuf> lower = e.lowerLimit();
    QxSmartPtr<QxResBuf> upper = e.upperLimit();
    if (lower && upper) {
      r.hasLimits = true;
      const bool real = lower->restype() == 5001;
      r.lower = real ? lower->getDouble() : lower->getInt32();
      r.upper = real ? upper->getDouble() : upper->getInt32();
    }
  }
  return r;
}

// A setter call and the refusal it must meet.
struct RefusalCase {
  const char* label;
  std::function<void(QxDbDatabase*)> set;
  Refusal expected;
};

void expectRefusals(QxDbDatabase* db, const std::vector<RefusalCase>& cases)
{
  for (const RefusalCase& test : cases) {
    SCOPED_TRACE(test.label);
    const Refusal got = refusalOf([&] { test.set(db); });
    EXPECT_EQ(got.name, test.expected.name);
    EXPECT_EQ(got.hasLimits, test.expected.hasLimits);
    EXPECT_DOUBLE_EQ(got.lower, test.expected.lower);
    EXPECT_DOUBLE_EQ(got.upper, test.expected.upper);
  }
}

class QxDbDimVarSetterTest : public QxDbUndoTest {
protected:
  // Refusals carry their limits as result buffers.
  void SetUp() override
  {
    QxDbUndoTest::SetUp();
    QxResBuf::rxInit();
  }
  void TearDown() override
  {
    QxResBuf::rxUninit();
    QxDbUndoTest::TearDown();
  }
  QxDbDatabase* db() const { return db_.get(); }
};

TEST_F(QxDbDimVarSetterTest, RefusedValuesNameTheVariableInLowerCaseWithTheirLimits)
{
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kMinNormal = std::numeric_limits<double>::min();
  const std::vector<RefusalCase> cases = {
      {"dimadec 9", [](QxDbDatabase* d) { d->setDIMADEC(9); }, {"dimadec", true, 0, 8}},
      {"dimaltu 0", [](QxDbDatabase* d) { d->setDIMALTU(0); }, {"dimaltu", true, 1, 8}},
      {"dimlunit 7", [](QxDbDatabase* d) { d->setDIMLUNIT(7); }, {"dimlunit", true, 1, 6}},
      {"dimtad -1", [](QxDbDatabase* d) { d->setDIMTAD(-1); }, {"dimtad", true, 0, 4}},
      {"dimzin 16", [](QxDbDatabase* d) { d->setDIMZIN(16); }, {"dimzin", true, 0, 15}},
      {"dimaltf 0", [](QxDbDatabase* d) { d->setDIMALTF(0.0); }, {"dimaltf", true, kMinNormal, kMax}},
      {"dimasz -1", [](QxDbDatabase* d) { d->setDIMASZ(-1.0); }, {"dimasz", true, 0, kMax}},
      {"dimjogang 1.5707963270", [](QxDbDatabase* d) { d->setDIMJOGANG(1.5707963270); },
       {"dimjogang", true, 0.08726646259971647, 1.5707963267948966}},
      {"dimscale -1", [](QxDbDatabase* d) { d->setDIMSCALE(-1.0); }, {"dimscale"}},
      {"dimtxt -0.5", [](QxDbDatabase* d) { d->setDIMTXT(-0.5); }, {"dimtxt"}},
      {"dimlwd 212", [](QxDbDatabase* d) { d->setDIMLWD(212); }, {"dimlwd"}},
      {"dimlwd 1", [](QxDbDatabase* d) { d->setDIMLWD(1); }, {"dimlwd"}},
      {"dimlwe -4", [](QxDbDatabase* d) { d->setDIMLWE(-4); }, {"dimlwe"}},
  };
  QxTestLog log;
  DimLog reactor(&log);
  db()->addReactor(&reactor);
  expectRefusals(db(), cases);
  // Nothing was announced or changed.
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(db()->getDIMADEC(), 0);
  EXPECT_EQ(db()->getDIMLWD(), -2);
  db()->removeReactor(&reactor);
}

TEST_F(QxDbDimVarSetterTest, ValuesAtTheEdgesAreStored)
{
  struct Case {
    const char* label;
    std::function<void(QxDbDatabase*)> set;
    std::function<bool(const QxDbDatabase*)> stored;
  };
  const Case cases[] = {
      {"dimadec 8", [](QxDbDatabase* d) { d->setDIMADEC(8); }, [](const QxDbDatabase* d) { return d->getDIMADEC() == 8; }},
      {"dimasz 0", [](QxDbDatabase* d) { d->setDIMASZ(0.0); }, [](const QxDbDatabase* d) { return d->getDIMASZ() == 0.0; }},
      {"dimscale 0", [](QxDbDatabase* d) { d->setDIMSCALE(0.0); },
       [](const QxDbDatabase* d) { return d->getDIMSCALE() == 0.0; }},
      {"dimjogang 0.0872664625", [](QxDbDatabase* d) { d->setDIMJOGANG(0.0872664625); },
       [](const QxDbDatabase* d) { return d->getDIMJOGANG() == 0.0872664625; }},
      {"dimlwd 211", [](QxDbDatabase* d) { d->setDIMLWD(211); }, [](const QxDbDatabase* d) { return d->getDIMLWD() == 211; }},
      {"dimlwd -3", [](QxDbDatabase* d) { d->setDIMLWD(-3); }, [](const QxDbDatabase* d) { return d->getDIMLWD() == -3; }},
      {"dimlwd 0", [](QxDbDatabase* d) { d->setDIMLWD(0); }, [](const QxDbDatabase* d) { return d->getDIMLWD() == 0; }},
      {"dimgap NaN", [](QxDbDatabase* d) { d->setDIMGAP(std::nan("")); },
       [](const QxDbDatabase* d) { return std::isnan(d->getDIMGAP()); }},
      {"dimdle NaN", [](QxDbDatabase* d) { d->setDIMDLE(std::nan("")); },
       [](const QxDbDatabase* d) { return std::isnan(d->getDIMDLE()); }},
      {"dimclrd none", [](QxDbDatabase* d) { d->setDIMCLRD(QxCmColor(QxCmEntityColor::kNone)); },
       [](const QxDbDatabase* d) { return d->getDIMCLRD().colorMethod() == QxCmEntityColor::kNone; }},
      {"dimblk null", [](QxDbDatabase* d) { d->setDIMBLK(QxDbObjectId()); },
       [](const QxDbDatabase* d) { return d->getDIMBLK().isNull(); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    EXPECT_NO_THROW(test.set(db()));
    EXPECT_TRUE(test.stored(db()));
  }
}

TEST_F(QxDbDimVarSetterTest, ChangeIsAnnouncedInUpperCaseAroundTheStore)
{
  QxTestLog log;
  DimLog reactor(&log);
  db()->addReactor(&reactor);
  db()->setDIMADEC(3);
  EXPECT_EQ(log, (QxTestLog{"changing DIMADEC 0", "DIMADEC changing 0", "changed DIMADEC 3", "DIMADEC changed 3"}));
  log.clear();
  db()->setDIMADEC(3);
  EXPECT_TRUE(log.empty());
  db()->setDIMTXTDIRECTION(true);
  EXPECT_EQ(log, (QxTestLog{"changing DIMTXTDIRECTION 3", "changed DIMTXTDIRECTION 3", "DIMTXTDIRECTION changed"}));
  log.clear();
  // Letter case counts in texts.
  db()->setDIMPOST(QxString(u"mm"));
  log.clear();
  db()->setDIMPOST(QxString(u"MM"));
  EXPECT_EQ(log, (QxTestLog{"changing DIMPOST 3", "changed DIMPOST 3", "DIMPOST changed"}));
  db()->removeReactor(&reactor);
}

TEST_F(QxDbDimVarSetterTest, WriteCheckComesBeforeAnyAnnouncementButNotForAnEqualValue)
{
  QxTestLog log;
  DimLog reactor(&log);
  db()->addReactor(&reactor);
  db()->impl()->setFlag(kQxObjOpenForWrite, false);
  // The stored value again needs no write access.
  EXPECT_NO_THROW(db()->setDIMADEC(0));
  EXPECT_EQ(voThrownCode([&] { db()->setDIMADEC(2); }), eNotOpenForWrite);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(db()->getDIMADEC(), 0);
  db()->impl()->setFlag(kQxObjOpenForWrite, true);
  db()->removeReactor(&reactor);
}

TEST_F(QxDbDimVarSetterTest, UndoPutsTheOldValueBackThroughTheSetter)
{
  db()->setDIMLWD(200);
  db()->setDIMPOST(QxString(u"<> mm"));
  db()->openUndoStep();
  db()->setDIMLWD(50);
  db()->setDIMPOST(QxString(u"cm"));
  db()->setDIMCLRT(QxCmColor(QxCmEntityColor::kByLayer));
  db()->setDIMTXSTY(QxDbObjectId());
  ASSERT_EQ(db()->getDIMLWD(), 50);
  QxTestLog log;
  DimLog reactor(&log);
  db()->addReactor(&reactor);
  db()->undoStep();
  EXPECT_EQ(db()->getDIMLWD(), 200);
  EXPECT_EQ(narrow(db()->getDIMPOST()), "<> mm");
  EXPECT_EQ(db()->getDIMCLRT().colorMethod(), QxCmEntityColor::kByBlock);
  // The replay announces like any change.
  EXPECT_NE(std::find(log.begin(), log.end(), "DIMPOST changed"), log.end());
  db()->removeReactor(&reactor);
}

TEST_F(QxDbDimVarSetterTest, LegacyDimfitAndDimunitWriteQuietly)
{
  QxTestLog log;
  DimLog reactor(&log);
  db()->addReactor(&reactor);
  db()->openUndoStep();
  db()->applyLegacyDimfit(4);
  db()->applyLegacyDimunit(6);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(db()->getDIMTMOVE(), 1);
  EXPECT_EQ(db()->getDIMLUNIT(), 4);
  EXPECT_EQ(db()->getDIMFRAC(), 2);
  // Nothing recorded: undoing the step keeps the values.
  db()->undoStep();
  EXPECT_EQ(db()->getDIMTMOVE(), 1);
  EXPECT_EQ(db()->getDIMLUNIT(), 4);
  EXPECT_TRUE(log.empty());
  db()->removeReactor(&reactor);
}

// ---- header variables ------------------------------------------------------

// Logs the announcements of ANGBASE with the value the database answers.
class AngleLog : public QxStaticRxObject<QxDbDatabaseReactor> {
public:
  explicit AngleLog(QxTestLog* log, std::string who = "db") : log_(log), who_(std::move(who)) {}
  std::function<void(const std::string& what)> action;
  void onHeaderVarChanging(const QxDbDatabase* db, const QxString& name) override
  {
    hear("changing " + narrow(name), db);
  }
  void onHeaderVarChanged(const QxDbDatabase* db, const QxString& name) override
  {
    hear("changed " + narrow(name), db);
  }
  void onANGBASEChanging(const QxDbDatabase* db) override { hear("ANGBASE changing", db); }
  void onANGBASEChanged(const QxDbDatabase* db) override { hear("ANGBASE changed", db); }

private:
  void hear(const std::string& what, const QxDbDatabase* db)
  {
    log_->push_back(who_ + " " + what + " " + std::to_string(static_cast<int>(db->getANGBASE())));
    if (action)
      action(what);
  }
  QxTestLog* log_;
  std::string who_;
};

using QxDbHeaderVarSetterTest = QxDbDimVarSetterTest;

TEST_F(QxDbHeaderVarSetterTest, ChangeIsAnnouncedBeforeAndAfterTheStore)
{
  QxTestLog log;
  AngleLog reactor(&log);
  db()->addReactor(&reactor);
  db()->setANGBASE(0.0);
  EXPECT_TRUE(log.empty());
  db()->setANGBASE(2.0);
  EXPECT_EQ(log, (QxTestLog{"db changing ANGBASE 0", "db ANGBASE changing 0", "db changed ANGBASE 2",
                            "db ANGBASE changed 2"}));
  db()->removeReactor(&reactor);
}

TEST_F(QxDbHeaderVarSetterTest, WriteCheckFollowsTheWillChangeHalf)
{
  QxTestLog log;
  AngleLog reactor(&log);
  db()->addReactor(&reactor);
  db()->impl()->setFlag(kQxObjOpenForWrite, false);
  EXPECT_NO_THROW(db()->setANGBASE(0.0));
  EXPECT_EQ(voThrownCode([&] { db()->setANGBASE(1.0); }), eNotOpenForWrite);
  EXPECT_EQ(log, (QxTestLog{"db changing ANGBASE 0", "db ANGBASE changing 0"}));
  EXPECT_EQ(db()->getANGBASE(), 0.0);
  db()->impl()->setFlag(kQxObjOpenForWrite, true);
  db()->removeReactor(&reactor);
}

TEST_F(QxDbHeaderVarSetterTest, ReactorThrowingBeforeTheStoreKeepsTheValue)
{
  QxTestLog log;
  AngleLog thrower(&log, "a");
  AngleLog later(&log, "b");
  thrower.action = [](const std::string& what) {
    if (what == "changing ANGBASE")
      throw QxError(eInvalidInput);
  };
  db()->addReactor(&thrower);
  db()->addReactor(&later);
  EXPECT_EQ(voThrownCode([&] { db()->setANGBASE(1.0); }), eInvalidInput);
  EXPECT_EQ(log, (QxTestLog{"a changing ANGBASE 0"}));
  EXPECT_EQ(db()->getANGBASE(), 0.0);
  db()->removeReactor(&thrower);
  db()->removeReactor(&later);
}

TEST_F(QxDbHeaderVarSetterTest, ReactorDetachedDuringTheWillChangeHalfHearsNothingMore)
{
  QxTestLog log;
  AngleLog a(&log, "a");
  AngleLog b(&log, "b");
  a.action = [&](const std::string& what) {
    if (what == "changing ANGBASE")
      db()->removeReactor(&b);
  };
  db()->addReactor(&a);
  db()->addReactor(&b);
  db()->setANGBASE(3.0);
  EXPECT_EQ(log, (QxTestLog{"a changing ANGBASE 0", "a ANGBASE changing 0", "a changed ANGBASE 3",
                            "a ANGBASE changed 3"}));
  db()->removeReactor(&a);
}

TEST_F(QxDbHeaderVarSetterTest, ChangesMadeByAReactorNestInsideTheOuterNotification)
{
  QxTestLog log;
  AngleLog a(&log, "a");
  AngleLog b(&log, "b");
  a.action = [&](const std::string& what) {
    if (what == "changed LTSCALE")
      db()->setANGBASE(1.0);
  };
  db()->addReactor(&a);
  db()->addReactor(&b);
  db()->setLTSCALE(2.0);
  EXPECT_EQ(log, (QxTestLog{"a changing LTSCALE 0", "b changing LTSCALE 0", "a changed LTSCALE 0",
                            "a changing ANGBASE 0", "b changing ANGBASE 0", "a ANGBASE changing 0",
                            "b ANGBASE changing 0", "a changed ANGBASE 1", "b changed ANGBASE 1",
                            "a ANGBASE changed 1", "b ANGBASE changed 1", "b changed LTSCALE 1"}));
  db()->removeReactor(&a);
  db()->removeReactor(&b);
}

TEST_F(QxDbHeaderVarSetterTest, EqualityFollowsTheKindOfValue)
{
  QxTestLog log;
  AngleLog reactor(&log);
  db()->addReactor(&reactor);
  struct Case {
    const char* label;
    std::function<void(QxDbDatabase*)> set;
    bool announced;
  };
  const Case cases[] = {
      {"real 1e-12 away", [](QxDbDatabase* d) { d->setCELTSCALE(d->getCELTSCALE() + 1e-12); }, true},
      {"TEXTSIZE 1e-11 away", [](QxDbDatabase* d) { d->setTEXTSIZE(d->getTEXTSIZE() + 1e-11); }, false},
      {"TEXTSIZE 1e-9 away", [](QxDbDatabase* d) { d->setTEXTSIZE(d->getTEXTSIZE() + 1e-9); }, true},
      {"EXTMIN 1e-11 away",
       [](QxDbDatabase* d) { d->setEXTMIN(d->getEXTMIN() + QxGeVector3d(1e-11, 0, 0)); }, false},
      {"LIMMIN 1e-9 away", [](QxDbDatabase* d) { d->setLIMMIN(d->getLIMMIN() + QxGeVector2d(0, 1e-9)); }, true},
      {"MENUNAME in other case", [](QxDbDatabase* d) {
         d->setMENUNAME(QxString(u"acad"));
         d->setMENUNAME(QxString(u"ACAD"));
       }, true},
      {"NaN again", [](QxDbDatabase* d) {
         d->setCAMERAHEIGHT(std::nan(""));
         d->setCAMERAHEIGHT(std::nan(""));
       }, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    log.clear();
    const double textSize = db()->getTEXTSIZE();
    test.set(db());
    EXPECT_EQ(!log.empty(), test.announced);
    if (std::string(test.label) == "TEXTSIZE 1e-11 away") {
      EXPECT_EQ(db()->getTEXTSIZE(), textSize);
    }
  }
  // The NaN was stored twice: announced both times.
  log.clear();
  db()->setCAMERAHEIGHT(std::nan(""));
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(std::isnan(db()->getCAMERAHEIGHT()));
  db()->removeReactor(&reactor);
}

TEST_F(QxDbHeaderVarSetterTest, RefusedValuesReportTheRowsLimits)
{
  const std::vector<RefusalCase> cases = {
      {"LAYERNOTIFY 64", [](QxDbDatabase* d) { d->setLAYERNOTIFY(64); }, {"LAYERNOTIFY", true, -63, 63}},
      {"LAYERNOTIFY -64", [](QxDbDatabase* d) { d->setLAYERNOTIFY(-64); }, {"LAYERNOTIFY", true, -63, 63}},
      {"ATTMODE -1", [](QxDbDatabase* d) { d->setATTMODE(-1); }, {"ATTMODE", true, 0, 2}},
      {"FACETRES 0.009", [](QxDbDatabase* d) { d->setFACETRES(0.009); }, {"FACETRES", true, 0.01, 10}},
      {"LATITUDE 90.001", [](QxDbDatabase* d) { d->setLATITUDE(90.001); }, {"LATITUDE", true, -90, 90}},
      {"LONGITUDE -180.001", [](QxDbDatabase* d) { d->setLONGITUDE(-180.001); }, {"LONGITUDE", true, -180, 180}},
      {"VSADRAFTANGLEHIGH 90.001", [](QxDbDatabase* d) { d->setVSADRAFTANGLEHIGH(90.001); },
       {"VSADRAFTANGLEHIGH", true, -90, 90}},
      {"LTSCALE 0", [](QxDbDatabase* d) { d->setLTSCALE(0.0); }, {"LTSCALE"}},
      {"CHAMFERA -1", [](QxDbDatabase* d) { d->setCHAMFERA(-1.0); }, {"CHAMFERA"}},
      {"CELWEIGHT 1", [](QxDbDatabase* d) { d->setCELWEIGHT(1); }, {"CELWEIGHT"}},
      {"CECOLOR none", [](QxDbDatabase* d) { d->setCECOLOR(QxCmColor(QxCmEntityColor::kNone)); }, {"CECOLOR"}},
      {"CETRANSPARENCY method 3", [](QxDbDatabase* d) { d->setCETRANSPARENCY(0x03000000u); }, {"CETRANSPARENCY"}},
      {"SPLINESEGS 0", [](QxDbDatabase* d) { d->setSPLINESEGS(0); }, {"SPLINESEGS"}},
  };
  QxTestLog log;
  AngleLog reactor(&log);
  db()->addReactor(&reactor);
  expectRefusals(db(), cases);
  EXPECT_TRUE(log.empty());
  // Just inside the widened ends, and what the other rows let through.
  db()->setLATITUDE(90.00000000005);
  db()->setVSADRAFTANGLEHIGH(90.00000000005);
  db()->setLONGITUDE(-180.0);
  db()->setLAYERNOTIFY(-63);
  db()->setSPLINESEGS(-4); // negative counts pass
  EXPECT_EQ(db()->getSPLINESEGS(), -4);
  db()->setHPCOLOR(QxCmColor(QxCmEntityColor::kNone));
  db()->setHPTRANSPARENCY(0x03000000u);
  EXPECT_EQ(db()->getLATITUDE(), 90.00000000005);
  EXPECT_EQ(db()->getLAYERNOTIFY(), -63);
  db()->removeReactor(&reactor);
}

TEST_F(QxDbHeaderVarSetterTest, ReplayingUndoSkipsHeaderChecksButNotDimensionChecks)
{
  db()->dbImpl()->undoFlags |= kQxDbUndoPlayback;
  EXPECT_NO_THROW(db()->setATTMODE(7));
  EXPECT_EQ(db()->getATTMODE(), 7);
  EXPECT_EQ(refusalOf([&] { db()->setDIMADEC(9); }).name, "dimadec");
  db()->dbImpl()->undoFlags &= ~kQxDbUndoPlayback;
}

TEST_F(QxDbHeaderVarSetterTest, UndoReplaysThroughTheSetterWithItsAnnouncements)
{
  db()->openUndoStep();
  db()->setANGBASE(2.0);
  db()->setINSBASE(QxGePoint3d(1, 2, 3));
  db()->setCELWEIGHT(211);
  QxTestLog log;
  AngleLog reactor(&log);
  db()->addReactor(&reactor);
  db()->undoStep();
  EXPECT_EQ(db()->getANGBASE(), 0.0);
  EXPECT_TRUE(db()->getINSBASE().isEqualTo(QxGePoint3d(0, 0, 0)));
  EXPECT_EQ(db()->getCELWEIGHT(), -1);
  EXPECT_NE(std::find(log.begin(), log.end(), "db ANGBASE changed 0"), log.end());
  db()->removeReactor(&reactor);
}

// Id-valued variables: the application table stands in for the tables
// the variables name.
using QxDbIdVarSetterTest = QxDbSymbolTableTest;

TEST_F(QxDbIdVarSetterTest, IdsMustNameARecordOfTheirTableInThisDatabase)
{
  QxDbDatabaseImpl* impl = db_->dbImpl();
  impl->idBlockTable = db_->getRegAppTableId();
  impl->idLayerTable = db_->getRegAppTableId();
  const QxDbObjectId block = add(u"ARROW");
  table_ = nullptr;

  db_->setDIMBLK(block);
  EXPECT_EQ(db_->getDIMBLK(), block);
  // Not a record of the table: the table itself.
  EXPECT_EQ(refusalOf([&] { db_->setDIMBLK1(db_->getRegAppTableId()); }).name, "dimblk1");
  // A record of another database's table.
  QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();
  qxDbCreateSymbolTables(other.get());
  const QxDbObjectId foreign = other->getRegAppAcadId();
  ASSERT_FALSE(foreign.isNull());
  EXPECT_EQ(refusalOf([&] { db_->setDIMLDRBLK(foreign); }).name, "dimldrblk");
  EXPECT_TRUE(db_->getDIMLDRBLK().isNull());
  // A table id that names no symbol table.
  impl->idLinetypeTable = block;
  EXPECT_EQ(voThrownCode([&] { db_->setDIMLTYPE(block); }), eNotThatKindOfClass);
  // Header variables refuse the null id; dimension variables store it.
  db_->setCLAYER(block);
  EXPECT_EQ(db_->getCLAYER(), block);
  EXPECT_EQ(refusalOf([&] { db_->setCLAYER(QxDbObjectId()); }).name, "CLAYER");
  db_->setDIMBLK(QxDbObjectId());
  EXPECT_TRUE(db_->getDIMBLK().isNull());
}

} // namespace
