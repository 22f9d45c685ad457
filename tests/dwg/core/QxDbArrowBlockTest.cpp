// Arrowhead blocks: lookup by name, creation through the entity module,
// names of blocks and the listed arrowhead names.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbEntityExplode.h"
#include "runtime/core/QxRxModule.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

namespace {

// An entity module that makes a block for the names it is asked for.
class ArrowMakingModule : public QxDbEntitiesModule {
public:
  void explodeForSave(const QxDbEntity*, QxDbEntityPtrArray&) override {}
  void explodeWithDeviations(const QxDbEntity*, const double[5], QxDbEntityPtrArray&) override {}
  QxResult explodeGeometryOp(const QxDbEntity*, QxDbEntityPtrArray&) override { return eOk; }
  void initApp() override {}
  void uninitApp() override {}
  QxDbObjectId createArrowheadBlock(const QxString& name, QxDbDatabase* database) override
  {
    asked.push_back(voText(name));
    QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
    record->setName(QxString(u"_") + name);
    QxDbObjectPtr table = database->getBlockTableId().openObject(QxDb::kForWrite);
    return static_cast<QxDbBlockTable*>(table.get())->add(record.get());
  }
  std::vector<std::u16string> asked;
};

class ArrowBlockTest : public VoBareDrawingTest {
protected:
  QxDbObjectId addBlock(const char16_t* name)
  {
    QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
    record->setName(QxString(name));
    QxDbObjectPtr table = db_->getBlockTableId().openObject(QxDb::kForWrite);
    return static_cast<QxDbBlockTable*>(table.get())->add(record.get());
  }
  QxDbObjectId arrow(const char16_t* name) { return qxDbArrowheadBlockId(QxString(name), db_.get()); }
};

} // namespace

TEST_F(ArrowBlockTest, NamesFindBlocksOrTheEntityModuleMakesThem)
{
  const QxDbObjectId dot = addBlock(u"_Dot");
  EXPECT_EQ(arrow(u"Dot"), dot);
  EXPECT_EQ(arrow(u"_Dot"), dot);
  // Without the entity module a missing name has no block.
  EXPECT_TRUE(arrow(u"Open30").isNull());
  EXPECT_EQ(voThrownCode([] { qxDbArrowheadBlockId(QxString(u"Dot"), nullptr); }), eNoDatabase);

  QxSmartPtr<QxRxDynamicLinker> linker(qxRuntimeRoot());
  ASSERT_TRUE(linker);
  auto* module = new QxRxStaticModule<ArrowMakingModule>(QxString(kQxDbEntitiesModuleName));
  linker->addModule(module, true);
  const QxDbObjectId open = arrow(u"Open30");
  ASSERT_FALSE(open.isNull());
  EXPECT_EQ(module->asked, (std::vector<std::u16string>{u"Open30"}));
  // Made once: the next lookup finds it.
  EXPECT_EQ(arrow(u"open30"), open);
  EXPECT_TRUE(arrow(u".").isNull());
  EXPECT_EQ(module->asked.size(), 1u);
  linker->unloadModule(QxString(kQxDbEntitiesModuleName));

  EXPECT_EQ(voText(qxDbArrowheadName(open)), u"Open30");
  EXPECT_EQ(voText(qxDbArrowheadName(addBlock(u"Plain"))), u"Plain");
  EXPECT_TRUE(qxDbArrowheadName(QxDbObjectId()).isEmpty());
}

TEST_F(ArrowBlockTest, ListedArrowheadNames)
{
  struct Case {
    const char16_t* name;
    bool listed;
  };
  const Case cases[] = {
      {u"ArchTick", true},         {u"Site|_ArchTick", true}, {u"Site$0$archtick", true},
      {u"_None", true},            {u"small", true},          {u"ClosedBlank", false},
      {u"Site|ClosedBlank", false}, {u"", false},              {u"DotSmallest", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qxDbIsListedArrowheadName(QxString(c.name)), c.listed) << QxString(c.name).ansiText();
}
