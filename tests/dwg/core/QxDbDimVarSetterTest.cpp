#include "tests/dwg/core/QxDbUndoTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxResBuf.h"
#include "runtime/core/QxError.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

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
  struct Case {
    const char* label;
    std::function<void(QxDbDatabase*)> set;
    Refusal expected;
  };
  const Case cases[] = {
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
  for (const Case& test : cases) {
    SCOPED_TRACE(test.label);
    const Refusal got = refusalOf([&] { test.set(db()); });
    EXPECT_EQ(got.name, test.expected.name);
    EXPECT_EQ(got.hasLimits, test.expected.hasLimits);
    EXPECT_DOUBLE_EQ(got.lower, test.expected.lower);
    EXPECT_DOUBLE_EQ(got.upper, test.expected.upper);
  }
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

TEST_F(QxDbDimVarSetterTest, IdsMustNameARecordOfTheirTableInThisDatabase)
{
  // A block table with one record, and a record of another table.
  QxSmartPtr<QxUndoTestObject> table(new QxUndoTestObject, kQxAttach);
  const QxDbObjectId tableId = db()->addObject(table.get(), db()->objectId());
  table = nullptr;
  db()->dbImpl()->idBlockTable = tableId;
  QxSmartPtr<QxUndoTestObject> block(new QxUndoTestObject, kQxAttach);
  const QxDbObjectId blockId = db()->addObject(block.get(), tableId);
  block = nullptr;
  const QxDbObjectId layerId = add(1);

  db()->setDIMBLK(blockId);
  EXPECT_EQ(db()->getDIMBLK(), blockId);
  EXPECT_EQ(refusalOf([&] { db()->setDIMBLK1(layerId); }).name, "dimblk1");

  // A block of another database's block table.
  QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();
  QxSmartPtr<QxUndoTestObject> otherTable(new QxUndoTestObject, kQxAttach);
  const QxDbObjectId otherTableId = other->addObject(otherTable.get(), other->objectId());
  otherTable = nullptr;
  QxSmartPtr<QxUndoTestObject> otherBlock(new QxUndoTestObject, kQxAttach);
  const QxDbObjectId otherBlockId = other->addObject(otherBlock.get(), otherTableId);
  otherBlock = nullptr;
  EXPECT_EQ(refusalOf([&] { db()->setDIMLDRBLK(otherBlockId); }).name, "dimldrblk");
  EXPECT_TRUE(db()->getDIMLDRBLK().isNull());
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

} // namespace
