// The dimension style a new dimension takes: the child style of the
// current style for its kind, with the database's current values winning
// where they differ from the current style.
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDimStyleTable.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbEntity.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

namespace {

// Built-in DWG types of two dimension classes.
constexpr unsigned kRotatedDimension = 21;
constexpr unsigned kOrdinateDimension = 20;

class DimStyleResolveTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    for (unsigned type : {kRotatedDimension, kOrdinateDimension})
      qxDbRegisterBuiltInClass(qxDbBuiltInClassTable(), type, QxDbEntity::desc(), nullptr,
                               QxString(type == kRotatedDimension ? u"AcDbRotatedDimension" : u"AcDbOrdinateDimension"),
                               QxString(u"DIMENSION"), 19, 0, 0, 0);
    db_ = QxDbDatabase::createObject();
  }
  void TearDown() override
  {
    db_ = nullptr;
    for (unsigned type : {kRotatedDimension, kOrdinateDimension})
      qxDbUnregisterBuiltInClass(qxDbBuiltInClassTable(), type);
    VoStartedCoreTest::TearDown();
  }

  // Adds a style named `name` holding `vars`.
  QxDbObjectId addStyle(const QxString& name, const QxDbDimVars& vars)
  {
    QxDbDimStyleTableRecordPtr style = QxDbDimStyleTableRecord::createObject();
    style->setName(name);
    style->setDimVars(vars);
    QxDbObjectPtr table = db_->getDimStyleTableId().openObject(QxDb::kForWrite);
    return static_cast<QxDbSymbolTable*>(table.get())->add(style.get());
  }
  QxDbDimVars varsOf(QxDbObjectId id)
  {
    QxDbObjectPtr object = id.openObject();
    return static_cast<QxDbDimStyleTableRecord*>(object.get())->dimVars();
  }
  // Runs the preparation for `dimensionClass` into a new record.
  QxDbDimVars prepared(const QxRxClass* dimensionClass, QxDbObjectId& styleId)
  {
    QxDbDimStyleTableRecordPtr target = QxDbDimStyleTableRecord::createObject();
    db_->prepareDimStyleData(dimensionClass, target.get(), styleId);
    return target->dimVars();
  }

  QxSmartPtr<QxDbDatabase> db_;
};

TEST_F(DimStyleResolveTest, ChildStyleValuesGiveWayToOverrides)
{
  db_->initialize(0);
  const QxDbObjectId standard = db_->getDIMSTYLE();
  QxDbDimVars childVars = varsOf(standard);
  childVars.m_DIMASZ = 5.0;
  childVars.m_DIMGAP = 7.0;
  childVars.m_DIMPOST = QxString(u"<> mm");
  const QxDbObjectId child = addStyle(QxString(u"Standard$0"), childVars);
  // The database overrides DIMGAP and spells DIMPOST in another case.
  db_->setDIMGAP(0.75);
  QxDbDimVars parentVars = varsOf(standard);
  parentVars.m_DIMPOST = QxString(u"X");
  {
    QxDbObjectPtr object = standard.openObject(QxDb::kForWrite);
    static_cast<QxDbDimStyleTableRecord*>(object.get())->setDimVars(parentVars);
  }
  db_->dbImpl()->header.dimVars.m_DIMPOST = QxString(u"x");

  const QxRxClass* rotated = qxDbBuiltInClass(kRotatedDimension);
  EXPECT_EQ(db_->childDimStyleId(rotated, standard), child);
  QxDbObjectId styleId;
  const QxDbDimVars applied = prepared(rotated, styleId);
  EXPECT_EQ(styleId, child);
  EXPECT_EQ(applied.m_DIMASZ, 5.0);
  EXPECT_EQ(applied.m_DIMGAP, 0.75);
  EXPECT_EQ(voText(applied.m_DIMPOST), u"x");
}

TEST_F(DimStyleResolveTest, WithoutAChildTheCurrentValuesApply)
{
  db_->initialize(1);
  const QxDbObjectId iso = db_->getDIMSTYLE();
  db_->setDIMASZ(4.0);
  // The child of another kind does not count.
  addStyle(QxString(u"ISO-25$0"), varsOf(iso));
  QxDbObjectId styleId;
  const QxDbDimVars applied = prepared(qxDbBuiltInClass(kOrdinateDimension), styleId);
  EXPECT_EQ(styleId, iso);
  EXPECT_EQ(applied.m_DIMASZ, 4.0);
  EXPECT_EQ(applied.m_DIMGAP, db_->getDIMGAP());

  // The suffix goes straight after the whole name.
  EXPECT_FALSE(db_->childDimStyleId(qxDbBuiltInClass(kRotatedDimension), iso).isNull());
  // Classes without a suffix, and styles that do not open, have no child.
  EXPECT_TRUE(db_->childDimStyleId(QxDbDictionary::desc(), iso).isNull());
  EXPECT_TRUE(db_->childDimStyleId(qxDbBuiltInClass(kRotatedDimension), QxDbObjectId()).isNull());
  EXPECT_EQ(voThrownCode([&] { db_->childDimStyleId(qxDbBuiltInClass(kRotatedDimension), db_->getLayerZeroId()); }),
            eNotThatKindOfClass);

  // A record outside the database takes the whole current block.
  QxDbDimStyleTableRecordPtr target = QxDbDimStyleTableRecord::createObject();
  db_->copyDimVarsTo(target.get());
  EXPECT_EQ(target->dimVars().m_DIMASZ, 4.0);
}

} // namespace
