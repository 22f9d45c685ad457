// System variables kept outside the header: their registry entries, the
// shared set frame (compare, early check, undo markers, announcements,
// store), and the families that live in header variables: frames, the
// space-chosen pairs, text style and size, DIMUNIT, CPLOTSTYLE, the file
// name and the current layout and viewport numbering.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbCoreModule.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbRegAppTable.h"
#include "dwg/core/QxDbSymTabImpl.h"
#include "dwg/core/QxDbSymbolTable.h"
#include "dwg/core/QxDbSysVarConverters.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/core/QxDbTextStyleTable.h"
#include "dwg/core/QxEditor.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbDictionaryWithDefault.h"
#include "dwg/core/QxRxEventImpl.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

std::string narrow(const QxString& text) { return std::string(text.ansiText()); }

// The editors' half of every announcement.
class EditorLog : public QxEditorReactor {
public:
  explicit EditorLog(Log* log) : log_(log) {}
  void sysVarWillChange(QxDbDatabase*, const QxString& name) override { log_->push_back("will " + narrow(name)); }
  void sysVarChanged(QxDbDatabase*, const QxString& name) override { log_->push_back("changed " + narrow(name)); }

private:
  Log* log_;
};

// The database reactors' generic half.
class ReactorLog : public QxStaticRxObject<QxDbDatabaseReactor> {
public:
  explicit ReactorLog(Log* log) : log_(log) {}
  void onHeaderVarChanging(const QxDbDatabase*, const QxString& name) override
  {
    log_->push_back("db changing " + narrow(name));
  }
  void onHeaderVarChanged(const QxDbDatabase*, const QxString& name) override
  {
    log_->push_back("db changed " + narrow(name));
  }

private:
  Log* log_;
};

QxSmartPtr<QxResBuf> int16Buf(int value)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5003);
  rb->setInt16(static_cast<std::int16_t>(value));
  return rb;
}

QxSmartPtr<QxResBuf> textBuf(const char16_t* text)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5005);
  rb->setString(QxString(text));
  return rb;
}

QxSmartPtr<QxResBuf> realBuf(double value)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5001);
  rb->setDouble(value);
  return rb;
}

QxSmartPtr<QxResBuf> idBuf(const QxDbObjectId& id)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(330);
  rb->setObjectId(id);
  return rb;
}

QxSmartPtr<QxResBuf> pointBuf(double x, double y, double z)
{
  QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5009);
  rb->setPoint3d(QxGePoint3d(x, y, z));
  return rb;
}

class SysVarNonHeader : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(qxInitializeRuntime(services_.get()));
    ASSERT_NE(qxLoadStaticModule(QxString(kQxDbCoreModuleName), &qxDbCoreModuleCreate), nullptr);
    db_ = QxDbDatabase::createObject();
    qxDbCreateSymbolTables(db_.get());
    db_->dbImpl()->undoDisableCount.store(0);
    editors_ = QxRxObjectImpl<EditorLog>::createObject(&log_);
    events_ = qxRxEventImpl();
    ASSERT_TRUE(events_);
    events_->addReactor(editors_.get());
    reactor_ = std::make_unique<ReactorLog>(&log_);
    db_->addReactor(reactor_.get());
  }
  void TearDown() override
  {
    db_->removeReactor(reactor_.get());
    events_->removeReactor(editors_.get());
    events_ = nullptr;
    db_ = nullptr;
    while (qxRuntimeRoot())
      qxUninitializeRuntime();
    QxCodePageMap::init();
  }

  QxSmartPtr<QxResBuf> get(const char16_t* name) { return qxDbGetSysVar(db_.get(), QxString(name)); }
  void set(const char16_t* name, const QxSmartPtr<QxResBuf>& value)
  {
    qxDbSetSysVar(db_.get(), QxString(name), value.get());
  }
  int setCode(const char16_t* name, const QxSmartPtr<QxResBuf>& value)
  {
    return voThrownCode([&] { set(name, value); });
  }

  // A text style record with a last height used.
  QxDbObjectId addTextStyle(const char16_t* name, double priorSize)
  {
    QxSmartPtr<QxDbObject> object = db_->getTextStyleTableId().openObjectOrThrow(QxDb::kForWrite);
    QxDbTextStyleTableRecordPtr style = QxDbTextStyleTableRecord::createObject();
    style->setName(QxString(name));
    const QxDbObjectId id = dynamic_cast<QxDbSymbolTable*>(object.get())->add(style.get());
    // A new style takes TEXTSIZE when it is first closed; the size is set after.
    style = nullptr;
    QxSmartPtr<QxDbObject> added = id.openObjectOrThrow(QxDb::kForWrite);
    dynamic_cast<QxDbTextStyleTableRecord*>(added.get())->setPriorSize(priorSize);
    return id;
  }
  QxDbObjectId addDictionary(std::initializer_list<const char16_t*> keys)
  {
    QxDbDictionaryPtr dictionary = QxDbDictionary::createObject();
    const QxDbObjectId id = db_->addObject(dictionary.get(), db_->objectId());
    for (const char16_t* key : keys) {
      QxDbDictionaryPtr entry = QxDbDictionary::createObject();
      dictionary->setAt(QxString(key), entry.get());
    }
    return id;
  }

  QxSmartPtr<QxRxSystemServices> services_ =
      QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject();
  QxSmartPtr<QxDbDatabase> db_;
  Log log_;
  QxSmartPtr<EditorLog> editors_;
  QxSmartPtr<QxRxEventImpl> events_;
  std::unique_ptr<ReactorLog> reactor_;
};

TEST_F(SysVarNonHeader, EntriesReplaceTheHeaderOnesAndReadOnlyOnesRefuseWrites)
{
  for (const char16_t* name : {u"TEXTSTYLE", u"textsize", u"AnnoAllVisible", u"WIPEOUTFRAME", u"POINTCLOUDCLIPFRAME"}) {
    SCOPED_TRACE(narrow(QxString(name)));
    QxSmartPtr<QxSysVarInfo> entry = qxDbFindSysVar(QxString(name));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->setter, nullptr);
    // A null value buffer is refused, not read.
    EXPECT_EQ(voThrownCode([&] { entry->setter(db_.get(), nullptr); }), eNullObjectPointer);
  }
  EXPECT_EQ(qxDbFindSysVar(QxString(u"TEXTSTYLE"))->converter, &convertTextStyleName);
  EXPECT_EQ(get(u"TEXTSTYLE")->restype(), 330);
  EXPECT_EQ(qxDbFindSysVar(QxString(u"ctab")), qxDbFindSysVar(QxString(u"CtAb")));

  for (const char16_t* name : {u"DWGNAME", u"CDATE", u"UCSORG", u"BACKZ", u"STUDENTDRAWING", u"SYSCODEPAGE"}) {
    SCOPED_TRACE(narrow(QxString(name)));
    EXPECT_EQ(setCode(name, int16Buf(1)), eNotApplicable);
  }
  EXPECT_TRUE(log_.empty());
}

TEST_F(SysVarNonHeader, AnEqualValueDoesNothingEvenOnADatabaseNotOpenForWrite)
{
  db_->dbImpl()->setFlag(kQxObjOpenForWrite, false);
  set(u"DWFFRAME", int16Buf(db_->getDWFFRAME()));
  EXPECT_TRUE(log_.empty());
  // A change needs the database open for write before any announcement.
  EXPECT_EQ(setCode(u"DWFFRAME", int16Buf(1)), eNotOpenForWrite);
  EXPECT_TRUE(log_.empty());
  db_->dbImpl()->setFlag(kQxObjOpenForWrite, true);
  // A buffer the comparison cannot read: its reader's error, before
  // anything happens.
  EXPECT_EQ(setCode(u"DWFFRAME", textBuf(u"1")), eInvalidResBuf);
  EXPECT_TRUE(log_.empty());
}

TEST_F(SysVarNonHeader, ChangeIsBracketedByMarkersAndAnnouncedAroundNestedSetters)
{
  db_->openUndoStep();
  set(u"DWFFRAME", int16Buf(1));
  EXPECT_EQ(db_->getDWFFRAME(), 1);
  EXPECT_EQ(db_->getFRAME(), 3);
  // The variable's own announcements hold the header setters' ones.
  ASSERT_GE(log_.size(), 4u);
  EXPECT_EQ(log_.front(), "db changing DWFFRAME");
  EXPECT_EQ(log_[1], "will DWFFRAME");
  EXPECT_EQ(log_[log_.size() - 2], "db changed DWFFRAME");
  EXPECT_EQ(log_.back(), "changed DWFFRAME");
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "will DWFFRAME"), 2); // outer and the header setter's
  // Undo meets the closing marker first and the opening one last.
  log_.clear();
  db_->undoStep();
  EXPECT_EQ(db_->getDWFFRAME(), 2);
  ASSERT_FALSE(log_.empty());
  EXPECT_EQ(log_.front(), "will DWFFRAME");
  EXPECT_EQ(log_.back(), "changed DWFFRAME");
}

TEST_F(SysVarNonHeader, AValueRefusedInTheStoreStepLeavesTheOpeningMarkerAlone)
{
  db_->openUndoStep();
  try {
    set(u"DGNFRAME", int16Buf(3));
    ADD_FAILURE() << "accepted";
  } catch (const QxError_InvalidSysvarValue& e) {
    EXPECT_EQ(narrow(qxSysvarErrorVariableName(e)), "DGNFRAME");
    EXPECT_EQ(e.lowerLimit()->getInt32(), 0);
    EXPECT_EQ(e.upperLimit()->getInt32(), 2);
  }
  EXPECT_EQ(log_, (Log{"db changing DGNFRAME", "will DGNFRAME"}));
  log_.clear();
  db_->undoStep();
  EXPECT_EQ(log_, (Log{"changed DGNFRAME"}));
}

TEST_F(SysVarNonHeader, FrameVariablesKeepFrameInStep)
{
  db_->dbImpl()->undoDisableCount.store(1);
  struct Case {
    const char16_t* name;
    int value;
    int refused; // 1: refused with the bounds 0 and 2
  };
  const Case cases[] = {
      {u"DGNFRAME", 1, 0},  {u"DGNFRAME", 3, 1}, {u"DGNFRAME", -1, 1}, {u"PDFFRAME", 2, 0},
      {u"XCLIPFRAME", 0, 0}, {u"XCLIPFRAME", -1, 1}, {u"POINTCLOUDCLIPFRAME", 0, 0}, {u"FRAME", 5, 1},
      {u"OLEFRAME", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(QxString(c.name)) + " " + std::to_string(c.value));
    db_->dbImpl()->header.m_FRAME = 1;
    const QxSmartPtr<QxResBuf> before = get(c.name);
    const int code = setCode(c.name, int16Buf(c.value));
    if (c.refused) {
      EXPECT_EQ(code, eInvalidInput);
      EXPECT_EQ(get(c.name)->getInt16(), before->getInt16());
      EXPECT_EQ(db_->getFRAME(), 1);
    } else {
      EXPECT_EQ(code, -1);
      EXPECT_EQ(get(c.name)->getInt16(), c.value);
      EXPECT_EQ(db_->getFRAME(), 3);
    }
  }
  EXPECT_EQ(get(u"DGNFRAME")->restype(), 280);
  // Without their objects: no raster variables reads 1, no variable
  // dictionary entry 2, which is not a change.
  EXPECT_EQ(get(u"IMAGEFRAME")->getInt16(), 1);
  EXPECT_EQ(get(u"OLEFRAME")->getInt8(), 2);
  log_.clear();
  set(u"OLEFRAME", int16Buf(2));
  EXPECT_TRUE(log_.empty());
}

TEST_F(SysVarNonHeader, SpaceChosenVariablesUseModelSpaceWithTileModeOne)
{
  db_->dbImpl()->undoDisableCount.store(1);
  set(u"INSBASE", pointBuf(1, 2, 3));
  EXPECT_TRUE(db_->getINSBASE().isEqualTo(QxGePoint3d(1, 2, 3)));
  EXPECT_TRUE(db_->getPINSBASE().isEqualTo(QxGePoint3d(0, 0, 0)));
  EXPECT_EQ(get(u"INSBASE")->restype(), 5009);
  // The header setter's own announcements nest inside the variable's.
  EXPECT_EQ(log_, (Log{"db changing INSBASE", "will INSBASE", "db changing INSBASE", "will INSBASE",
                       "db changed INSBASE", "changed INSBASE", "db changed INSBASE", "changed INSBASE"}));

  set(u"LIMMAX", pointBuf(40, 30, 0));
  EXPECT_TRUE(db_->getLIMMAX().isEqualTo(QxGePoint2d(40, 30)));
  EXPECT_EQ(get(u"LIMMAX")->restype(), 5002);
  set(u"LIMCHECK", int16Buf(1));
  EXPECT_TRUE(db_->getLIMCHECK());
  EXPECT_FALSE(db_->getPLIMCHECK());
  // Booleans compare and check the boolean reader's 0 or 1: a 16-bit 2
  // is on.
  log_.clear();
  set(u"LIMCHECK", int16Buf(2));
  EXPECT_TRUE(log_.empty());
  set(u"LIMCHECK", int16Buf(0));
  EXPECT_FALSE(db_->getLIMCHECK());

  db_->dbImpl()->header.m_EXTMIN = QxGePoint3d(-1, -2, -3);
  EXPECT_TRUE(get(u"EXTMIN")->getPoint3d().isEqualTo(QxGePoint3d(-1, -2, -3)));
  EXPECT_EQ(get(u"WORLDUCS")->getInt16(), 1);
  db_->dbImpl()->header.m_UCSORG = QxGePoint3d(1, 0, 0);
  EXPECT_EQ(get(u"WORLDUCS")->getInt16(), 0);
  EXPECT_TRUE(get(u"UCSORG")->getPoint3d().isEqualTo(QxGePoint3d(1, 0, 0)));

  // UCSNAME: the orthographic view's code, else the UCS id.
  db_->dbImpl()->header.m_UCSORTHOVIEW = 3;
  QxSmartPtr<QxResBuf> ucs = get(u"UCSNAME");
  EXPECT_EQ(ucs->restype(), 5003);
  qxDbFindSysVar(QxString(u"UCSNAME"))->converter(db_.get(), ucs.get(), 0);
  EXPECT_EQ(narrow(ucs->getString()), "*FRONT*");
  db_->dbImpl()->header.m_UCSORTHOVIEW = 0;
  EXPECT_EQ(get(u"UCSNAME")->restype(), 330);

  // ANNOALLVISIBLE lives in the header in model space.
  set(u"ANNOALLVISIBLE", int16Buf(0));
  EXPECT_FALSE(db_->getANNOALLVISIBLE());
  set(u"ANNOALLVISIBLE", int16Buf(2));
  EXPECT_TRUE(db_->getANNOALLVISIBLE());

  // In paper space the choice asks the layout's active viewport, which a
  // drawing without a paper-space block does not have.
  db_->dbImpl()->header.m_TILEMODE = false;
  EXPECT_NE(voThrownCode([&] { get(u"INSBASE"); }), -1);
  EXPECT_TRUE(db_->getINSBASE().isEqualTo(QxGePoint3d(1, 2, 3)));
}

TEST_F(SysVarNonHeader, TextStyleAndSizeGoThroughTheirHeaderSetters)
{
  const QxDbObjectId standard = addTextStyle(u"Standard", 0.2);
  const QxDbObjectId large = addTextStyle(u"Large", 3.5);
  db_->dbImpl()->header.m_TEXTSTYLE = standard;

  set(u"TEXTSIZE", realBuf(4.0));
  EXPECT_EQ(db_->getTEXTSIZE(), 4.0);
  QxSmartPtr<QxDbObject> object = standard.openObjectOrThrow(QxDb::kForRead);
  EXPECT_EQ(dynamic_cast<QxDbTextStyleTableRecord*>(object.get())->priorSize(), 4.0);
  object = nullptr;
  EXPECT_EQ(setCode(u"TEXTSIZE", realBuf(0.0)), eInvalidInput);

  log_.clear();
  set(u"TEXTSTYLE", idBuf(large));
  EXPECT_EQ(db_->getTEXTSTYLE(), large);
  EXPECT_EQ(db_->getTEXTSIZE(), 3.5);
  // TEXTSIZE followed quietly.
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "will TEXTSIZE"), 0);

  // Not a text style record, or the null id: refused before anything.
  log_.clear();
  for (const QxDbObjectId& id : {QxDbObjectId(), db_->getRegAppTableId()}) {
    try {
      set(u"TEXTSTYLE", idBuf(id));
      ADD_FAILURE() << "accepted";
    } catch (const QxError_InvalidSysvarValue& e) {
      EXPECT_EQ(narrow(qxSysvarErrorVariableName(e)), "TEXTSTYLE");
      EXPECT_EQ(e.lowerLimit(), nullptr);
    }
  }
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(db_->getTEXTSTYLE(), large);
}

TEST_F(SysVarNonHeader, UndoingTheFirstTextStyleOfADrawingKeepsItsTextSize)
{
  const QxDbObjectId style = addTextStyle(u"Standard", 0.5);
  db_->openUndoStep();
  db_->setTEXTSTYLE(style);
  EXPECT_EQ(db_->getTEXTSIZE(), 0.5);
  db_->setTEXTSIZE(0.75);
  // Undo brings back the null id, which names no style to read from.
  db_->undoStep();
  EXPECT_TRUE(db_->getTEXTSTYLE().isNull());
  EXPECT_EQ(db_->getTEXTSIZE(), 0.5);
  db_->redoStep();
  EXPECT_EQ(db_->getTEXTSTYLE(), style);
  EXPECT_EQ(db_->getTEXTSIZE(), 0.75);
}

TEST_F(SysVarNonHeader, DimunitStandsForDimlunitAndDimfrac)
{
  db_->dbImpl()->undoDisableCount.store(1);
  set(u"DIMUNIT", int16Buf(3));
  EXPECT_EQ(db_->getDIMLUNIT(), qxDbDimLunitFromUnit(3));
  EXPECT_EQ(db_->getDIMFRAC(), qxDbDimFracFromUnit(3));
  EXPECT_EQ(get(u"DIMUNIT")->getInt16(), qxDbDimUnitFromLunitFrac(db_->getDIMLUNIT(), db_->getDIMFRAC()));
  log_.clear();
  EXPECT_EQ(setCode(u"DIMUNIT", int16Buf(9)), eInvalidInput);
  EXPECT_EQ(log_, (Log{"db changing DIMUNIT", "will DIMUNIT"}));
}

TEST_F(SysVarNonHeader, PlotStyleKeywordsFollowThePlotStyleMode)
{
  db_->dbImpl()->undoDisableCount.store(1);
  // Colour-dependent plot styles.
  EXPECT_EQ(narrow(get(u"CPLOTSTYLE")->getString()), "ByColor");
  set(u"CPLOTSTYLE", textBuf(u"ByColor"));
  EXPECT_TRUE(log_.empty());
  set(u"CPLOTSTYLE", textBuf(u"BYCOLOR")); // a change to the comparison, nothing stored
  EXPECT_EQ(log_.back(), "changed CPLOTSTYLE");
  EXPECT_EQ(setCode(u"CPLOTSTYLE", textBuf(u"ByLayer")), eNotApplicable);

  // Named plot styles.
  db_->dbImpl()->header.m_PSTYLEMODE = false;
  db_->dbImpl()->header.m_CEPSNTYPE = 1;
  EXPECT_EQ(narrow(get(u"CPLOTSTYLE")->getString()), "ByBlock");
  set(u"CPLOTSTYLE", textBuf(u"bylayer"));
  EXPECT_EQ(db_->getCEPSNTYPE(), 0);
  EXPECT_TRUE(db_->getCEPSNID().isNull());
  EXPECT_EQ(narrow(get(u"CPLOTSTYLE")->getString()), "ByLayer");
  set(u"CPLOTSTYLE", textBuf(u"ByBlock"));
  EXPECT_EQ(db_->getCEPSNTYPE(), 1);
  EXPECT_EQ(setCode(u"CPLOTSTYLE", textBuf(u"ByColor")), eNotApplicable);
  EXPECT_EQ(setCode(u"CPLOTSTYLE", int16Buf(1)), eInvalidResBuf);
  // A style named by CEPSNID reads as its key.
  const QxDbObjectId names = addDictionary({u"Thick"});
  db_->dbImpl()->idPlotStyleNameDictionary = names;
  QxSmartPtr<QxDbObject> dictionary = names.openObjectOrThrow(QxDb::kForRead);
  db_->dbImpl()->header.m_CEPSNID = dynamic_cast<QxDbDictionary*>(dictionary.get())->getIdAt(QxString(u"Thick"));
  dictionary = nullptr;
  db_->dbImpl()->header.m_CEPSNTYPE = 3;
  EXPECT_EQ(narrow(get(u"CPLOTSTYLE")->getString()), "Thick");
  db_->dbImpl()->header.m_CEPSNTYPE = 7;
  EXPECT_EQ(voThrownCode([&] { get(u"CPLOTSTYLE"); }), eNotApplicable);
}

TEST_F(SysVarNonHeader, PlotStyleNamesUseTheDefaultEntryAndAddMissingNames)
{
  db_->dbImpl()->undoDisableCount.store(1);
  db_->dbImpl()->header.m_PSTYLEMODE = false;
  // A named objects dictionary; the plot style names are made on demand
  // with "Normal" as default.
  QxDbDictionaryPtr root = QxDbDictionary::createObject();
  db_->dbImpl()->idNamedObjectsDictionary = db_->addObject(root.get());
  root = nullptr;
  set(u"CPLOTSTYLE", textBuf(u"normal"));
  EXPECT_EQ(db_->getCEPSNTYPE(), 2);
  EXPECT_TRUE(db_->getCEPSNID().isNull());
  EXPECT_EQ(narrow(get(u"CPLOTSTYLE")->getString()), "Normal");

  // A name the dictionary lacks becomes a placeholder under its upper-cased
  // form.
  set(u"CPLOTSTYLE", textBuf(u"Thin Pen"));
  EXPECT_EQ(db_->getCEPSNTYPE(), 3);
  QxSmartPtr<QxDbObject> names = db_->getPlotStyleNameDictionaryId().openObjectOrThrow(QxDb::kForRead);
  auto* dictionary = dynamic_cast<QxDbDictionaryWithDefault*>(names.get());
  ASSERT_TRUE(dictionary);
  EXPECT_EQ(db_->getCEPSNID(), dictionary->getIdAt(QxString(u"THIN PEN")));
  EXPECT_EQ(dictionary->numEntries(), 2u);
  names = nullptr;
  EXPECT_EQ(narrow(get(u"CPLOTSTYLE")->getString()), "THIN PEN");

  // A plain dictionary in its place is of the wrong class.
  db_->dbImpl()->idPlotStyleNameDictionary = addDictionary({u"Normal"});
  EXPECT_EQ(setCode(u"CPLOTSTYLE", textBuf(u"Normal")), eNotThatKindOfClass);
  db_->dbImpl()->header.m_CEPSNTYPE = 2;
  EXPECT_EQ(voThrownCode([&] { get(u"CPLOTSTYLE"); }), eNotThatKindOfClass);
}

TEST_F(SysVarNonHeader, FileNameSplitsAtItsLastSeparator)
{
  struct Case {
    const char16_t* file;
    const char* name;
    const char* prefix;
    int titled;
  };
  const Case cases[] = {
      {u"/work/plans/floor.dwg", "floor.dwg", "/work/plans/", 1},
      {u"C:\\plans\\floor.dwg", "floor.dwg", "C:\\plans\\", 1},
      {u"C:\\plans/sub\\floor.dwg", "sub\\floor.dwg", "C:\\plans/", 1},
      {u"floor.dwg", "floor.dwg", "", 1},
      {u"", "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(QxString(c.file)));
    db_->setFilename(QxString(c.file));
    EXPECT_EQ(narrow(get(u"DWGNAME")->getString()), c.name);
    EXPECT_EQ(narrow(get(u"DWGPREFIX")->getString()), c.prefix);
    EXPECT_EQ(get(u"DWGTITLED")->getInt16(), c.titled);
  }
}

TEST_F(SysVarNonHeader, DatesAndEnvironmentReadWithoutTheDrawing)
{
  const double date = get(u"DATE")->getDouble();
  const double cdate = get(u"CDATE")->getDouble();
  EXPECT_GT(date, 2440587.5); // after 1970
  EXPECT_GE(cdate, 19700101.0);
  const double time = cdate - std::floor(cdate);
  EXPECT_LT(time, 0.24);
  EXPECT_EQ(get(u"LOGINNAME")->restype(), 5005);
  QxSmartPtr<QxResBuf> page = get(u"SYSCODEPAGE");
  EXPECT_EQ(page->restype(), 5003);
  qxDbFindSysVar(QxString(u"SYSCODEPAGE"))->converter(db_.get(), page.get(), 0);
  EXPECT_EQ(page->restype(), 5005);
  EXPECT_EQ(get(u"CANNOSCALEVALUE")->getDouble(), 1.0);
  EXPECT_EQ(get(u"STUDENTDRAWING")->getInt16(), 0);
  db_->dbImpl()->studentDrawing = true;
  EXPECT_EQ(get(u"STUDENTDRAWING")->getInt16(), 1);
}

// The viewport table's records named "*Active" (an application table
// stands in for it) number the model-space viewports from 2.
TEST_F(SysVarNonHeader, ModelSpaceViewportsAreNumberedFromTwo)
{
  QxDbDatabaseImpl* impl = db_->dbImpl();
  impl->idViewportTable = db_->getRegAppTableId();
  QxSmartPtr<QxDbObject> object = db_->getRegAppTableId().openObjectOrThrow(QxDb::kForWrite);
  auto* table = dynamic_cast<QxDbSymbolTable*>(object.get());
  for (const char16_t* name : {u"Other", u"*ACTIVE"}) {
    QxDbRegAppTableRecordPtr record = QxDbRegAppTableRecord::createObject();
    record->recordImpl()->setNameRaw(QxString(name)); // viewport names pass no name check
    table->add(record.get());
  }
  object = nullptr;
  QxDbObjectId first;
  EXPECT_EQ(qxDbActiveViewportHandles(db_.get(), &first).size(), 1u);
  EXPECT_FALSE(first.isNull());
  EXPECT_EQ(get(u"CVPORT")->getInt16(), 2);
  set(u"CVPORT", int16Buf(2));
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(setCode(u"CVPORT", int16Buf(1)), eInvalidInput);
  EXPECT_EQ(log_, (Log{"db changing CVPORT", "will CVPORT"}));
}

TEST_F(SysVarNonHeader, CurrentLayoutIsTheLayoutOfTheCurrentSpacesBlock)
{
  QxDbDatabaseImpl* impl = db_->dbImpl();
  impl->idLayoutDictionary = addDictionary({u"Model", u"Layout1"});
  QxSmartPtr<QxDbObject> object = impl->idLayoutDictionary.openObjectOrThrow(QxDb::kForRead);
  auto* layouts = dynamic_cast<QxDbDictionary*>(object.get());
  const QxDbObjectId model = layouts->getIdAt(QxString(u"Model"));
  const QxDbObjectId layout1 = layouts->getIdAt(QxString(u"Layout1"));
  object = nullptr;
  {
    QxSmartPtr<QxDbObject> blocks = db_->getBlockTableId().openObjectOrThrow(QxDb::kForWrite);
    QxDbBlockTableRecordPtr space = QxDbBlockTableRecord::createObject();
    space->setName(QxString(u"*Model_Space"));
    space->setLayoutId(model);
    impl->idModelSpace = dynamic_cast<QxDbSymbolTable*>(blocks.get())->add(space.get());
  }
  EXPECT_EQ(get(u"CTAB")->getObjectId(db_.get()), model);
  QxSmartPtr<QxResBuf> shown = get(u"CTAB");
  convertLayoutName(db_.get(), shown.get(), 0);
  EXPECT_EQ(narrow(shown->getString()), "Model");
  QxSmartPtr<QxResBuf> typed = textBuf(u"Layout1");
  convertLayoutName(db_.get(), typed.get(), 1);
  EXPECT_EQ(typed->getObjectId(db_.get()), layout1);

  set(u"CTAB", idBuf(model));
  EXPECT_TRUE(log_.empty());
  // An id that is no layout entry is refused before anything.
  try {
    set(u"CTAB", idBuf(db_->getRegAppTableId()));
    ADD_FAILURE() << "accepted";
  } catch (const QxError_InvalidSysvarValue& e) {
    EXPECT_EQ(narrow(qxSysvarErrorVariableName(e)), "CTAB");
  }
  EXPECT_TRUE(log_.empty());
  // A layout entry passes the check; switching to it is the layout's own
  // business (an entry that is no layout object cannot be made current).
  EXPECT_EQ(setCode(u"CTAB", idBuf(layout1)), eNotThatKindOfClass);
  EXPECT_EQ(log_, (Log{"db changing CTAB", "will CTAB"}));
}

TEST_F(SysVarNonHeader, ViewportSettingsNeedAnActiveViewport)
{
  // No viewport table: every setting kept in the viewport fails to open
  // it, before anything is announced.
  for (const char16_t* name : {u"SNAPMODE", u"GRIDMAJOR", u"VSEDGES", u"VSEDGECOLOR", u"PERSPECTIVE"}) {
    SCOPED_TRACE(narrow(QxString(name)));
    EXPECT_NE(voThrownCode([&] { get(name); }), -1);
    EXPECT_NE(setCode(name, int16Buf(1)), -1);
  }
  EXPECT_TRUE(log_.empty());
}

} // namespace
