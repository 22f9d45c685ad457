// Symbol name checks and repairs, layers by name and the standard styles.
#include "dwg/core/QxDbCoreModuleClassMap.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbSymUtil.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

// Layer tables and records stand in as plain tables and records.
class PlainTable : public QxDbSymbolTable {
public:
  PlainTable() : QxDbSymbolTable(new QxDbSymbolTableImpl) {}
};

QxRxObjectPtr newPlainTable() { return QxRxObjectPtr(new PlainTable, kQxAttach); }
QxRxObjectPtr newPlainRecord() { return QxRxObjectPtr(new QxDbSymbolTableRecord, kQxAttach); }

class QxDbSymUtilTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    qxDbRegisterBuiltInClass(&classes_, 50, QxDbSymbolTable::desc(), newPlainTable, QxString(u"AcDbLayerTable"),
                             QxString(u"TABLE"), 19, 0, 0, 387);
    qxDbRegisterBuiltInClass(&classes_, 51, QxDbSymbolTableRecord::desc(), newPlainRecord,
                             QxString(u"AcDbLayerTableRecord"), QxString(u"LAYER"), 19, 0, 0, 387);
  }
  void unregisterMore() override
  {
    qxDbUnregisterBuiltInClass(&classes_, 51);
    qxDbUnregisterBuiltInClass(&classes_, 50);
  }
};

std::string fixed(const char16_t* name, QxDbDatabase* db = nullptr, char16_t replacement = u'_', bool mark = false,
                  bool xref = false)
{
  QxString result;
  EXPECT_EQ(QxDbSymbolUtil::fixSymbolName(result, QxString(name), db, xref, replacement, mark), eOk);
  return result.ansiText();
}

} // namespace

TEST(QxDbSymUtil, CheckFollowsThePositionRules)
{
  struct Case {
    const char16_t* name;
    bool xref;
    QxResult expected;
  };
  const Case cases[] = {
      {u"A B", false, eOk},          {u" AB", false, eInvalidInput}, {u"AB ", false, eInvalidInput},
      {u" ", false, eInvalidInput},  {u"A|B", false, eInvalidInput}, {u"A|B", true, eOk},
      {u"|AB", true, eInvalidInput}, {u"A*B", false, eInvalidInput}, {u"*AB", false, eInvalidInput},
      {u"", false, eInvalidInput},   {u"Wall-2$x", false, eOk},      {u"\u00e9t\u00e9", false, eOk},
      {u"A\u2071", false, eInvalidInput}, {u"A\u2DD7", false, eOk},  {u"A\u2DD8", false, eInvalidInput},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QxDbSymbolUtil::checkSymbolName(QxString(c.name), c.xref), c.expected) << QxString(c.name).ansiText();
}

TEST(QxDbSymUtil, RepairReplacesAndTrims)
{
  EXPECT_EQ(fixed(u"A*B"), "A_B");
  EXPECT_EQ(fixed(u"*AB"), "_AB");
  EXPECT_EQ(fixed(u"AB "), "AB_");
  EXPECT_EQ(fixed(u"Good Name"), "Good Name");
  EXPECT_EQ(fixed(u"A*B", nullptr, u' '), "A B");
  EXPECT_EQ(fixed(u"*AB", nullptr, u' '), "AB");
  // Replacements that cannot make the name valid still end.
  EXPECT_EQ(fixed(u"**", nullptr, u' '), "_");
  EXPECT_EQ(fixed(u"A<B", nullptr, u'*'), "A_B");
  QxString result(u"old");
  EXPECT_EQ(QxDbSymbolUtil::fixSymbolName(result, QxString()), eInvalidInput);
  EXPECT_TRUE(result.isEmpty());
}

TEST_F(QxDbSymUtilTest, GeneratedMarksCountPerDatabase)
{
  EXPECT_EQ(fixed(u"A*B", db_.get(), u'_', true), "$VK_SYMUTILREPAIR_GENERATED(1)_A_B");
  EXPECT_EQ(fixed(u"Valid", db_.get(), u'_', true), "Valid");
  EXPECT_EQ(fixed(u"C/D", db_.get(), u'_', true), "$VK_SYMUTILREPAIR_GENERATED(2)_C_D");
  EXPECT_EQ(fixed(u"C/D", db_.get(), u'_', false), "C_D");
  QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();
  EXPECT_EQ(fixed(u"E?", other.get(), u'_', true), "$VK_SYMUTILREPAIR_GENERATED(1)_E_");
}

TEST_F(QxDbSymUtilTest, LayersAreFoundOrCreated)
{
  EXPECT_TRUE(QxDbSymbolUtil::getOrCreateLayer(db_.get(), QxString(u".")).isNull());
  const QxDbObjectId walls = QxDbSymbolUtil::getOrCreateLayer(db_.get(), QxString(u"Walls"));
  ASSERT_FALSE(walls.isNull());
  EXPECT_EQ(nameOf(walls), "Walls");
  // The existing layer comes back without the table being changed.
  QxDbSymbolTablePtr layers = openTable(db_->getLayerTableId(), QxDb::kForRead);
  EXPECT_EQ(QxDbSymbolUtil::getOrCreateLayer(db_.get(), QxString(u"WALLS")), walls);
  EXPECT_EQ(layers->tableImpl()->items.length(), 1u);
  // A name no record may hold gives the null id.
  EXPECT_TRUE(QxDbSymbolUtil::getOrCreateLayer(db_.get(), QxString(u"A*B")).isNull());
  EXPECT_EQ(layers->tableImpl()->items.length(), 1u);
}

TEST_F(QxDbSymUtilTest, StandardStylesFollowTheMeasurement)
{
  // Stand-in text style and dimension style tables.
  for (QxDbObjectId QxDbDatabaseImpl::*table : {&QxDbDatabaseImpl::idTextStyleTable, &QxDbDatabaseImpl::idDimStyleTable}) {
    QxDbSymbolTablePtr made(new PlainTable, kQxAttach);
    db_->dbImpl()->*table = db_->addObject(made.get());
  }
  auto addTo = [](QxDbObjectId tableId, const char16_t* name) {
    QxSmartPtr<QxDbSymbolTableRecord> record(new QxDbSymbolTableRecord, kQxAttach);
    record->setName(QxString(name));
    return openTable(tableId)->add(record.get());
  };
  const QxDbObjectId standardText = addTo(db_->getTextStyleTableId(), u"Standard");
  const QxDbObjectId standardDim = addTo(db_->getDimStyleTableId(), u"Standard");
  EXPECT_EQ(QxDbSymbolUtil::standardTextStyleId(db_.get()), standardText);

  db_->dbImpl()->setHeaderDefaults(1);
  EXPECT_TRUE(QxDbSymbolUtil::standardDimStyleId(db_.get()).isNull()) << "no ISO-25 yet";
  const QxDbObjectId iso = addTo(db_->getDimStyleTableId(), u"ISO-25");
  EXPECT_EQ(QxDbSymbolUtil::standardDimStyleId(db_.get()), iso);
  db_->dbImpl()->setHeaderDefaults(0);
  EXPECT_EQ(QxDbSymbolUtil::standardDimStyleId(db_.get()), iso) << "the cached answer stays";
  EXPECT_NE(standardDim, iso);

  EXPECT_EQ(voThrownCode([&] { QxDbSymbolUtil::standardMLineStyleId(db_.get()); }), eInvalidDrawing);
}
