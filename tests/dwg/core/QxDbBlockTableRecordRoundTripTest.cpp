// Block data kept for older file versions and restored after reading them.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbFilerController.h"
#include "dwg/entities/QxDbIdBuffer.h"
#include "tests/dwg/core/QxDbBlockTableRecordTestSupport.h"

namespace {

class QxDbBlockTableRecordRoundTripTest : public QxDbBlockTableRecordTest {
protected:
  void SetUp() override
  {
    QxDbBlockTableRecordTest::SetUp();
    db_->addRegAppIfMissing(QxString(u"ACAD"));
  }
  void compose(QxDbObjectId id, int format, int version)
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    block->blockImpl()->composeRoundTripData(block.get(), format, version);
  }
  void decompose(QxDbObjectId id, int version)
  {
    db_->dbImpl()->fileVersion = version;
    QxDbBlockTableRecordPtr block = openBlock(id);
    block->blockImpl()->decomposeRoundTripData(block.get());
    db_->dbImpl()->fileVersion = 33;
  }
  // The 1070 values after "DesignCenter Data".
  std::vector<int> designCenter(QxDbObjectId id)
  {
    std::vector<int> values;
    QxSmartPtr<QxResBuf> chain = openBlock(id, QxDb::kForRead)->xData(QxString(u"ACAD"));
    bool inside = false;
    for (const QxResBuf* item = chain.get(); item; item = item->next()) {
      if (item->restype() == 1000)
        inside = item->getString() == u"DesignCenter Data";
      else if (inside && item->restype() == 1070)
        values.push_back(item->getInt16());
    }
    return values;
  }
};

} // namespace

TEST_F(QxDbBlockTableRecordRoundTripTest, InsertUnitsTravelInDesignCenterData)
{
  const QxDbObjectId id = addBlock(u"Door");
  blocks_->close();
  openBlock(id)->setBlockInsertUnits(4);
  compose(id, 0, 27);
  EXPECT_TRUE(designCenter(id).empty());
  compose(id, 0, 25);
  EXPECT_EQ(designCenter(id), (std::vector<int>{1, 4}));
  // Composing again updates the value in place.
  openBlock(id)->setBlockInsertUnits(6);
  compose(id, 0, 25);
  EXPECT_EQ(designCenter(id), (std::vector<int>{1, 6}));
  openBlock(id)->setBlockInsertUnits(0);
  decompose(id, 25);
  EXPECT_EQ(openBlock(id, QxDb::kForRead)->blockInsertUnits(), 6);
  // Without the item sequence the units read as 0.
  openBlock(id)->setXData(QxSmartPtr<QxResBuf>([] {
                            QxSmartPtr<QxResBuf> head = QxResBuf::newRb(1001);
                            head->setString(QxString(u"ACAD"));
                            QxSmartPtr<QxResBuf> name = QxResBuf::newRb(1000);
                            name->setString(QxString(u"DesignCenter Data"));
                            head->setNext(name.get());
                            return head;
                          }())
                              .get());
  decompose(id, 25);
  EXPECT_EQ(openBlock(id, QxDb::kForRead)->blockInsertUnits(), 0);
}

TEST_F(QxDbBlockTableRecordRoundTripTest, ScalingAndExplodableTravelInTheEditXrecord)
{
  const QxDbObjectId id = addBlock(u"Door");
  blocks_->close();
  openBlock(id)->blockImpl()->explodable = false;
  compose(id, 0, 23);
  auto edit = [&]() -> QxDbObjectPtr {
    QxDbObjectId extension = openBlock(id, QxDb::kForRead)->extensionDictionary();
    if (extension.isNull())
      return QxDbObjectPtr();
    QxDbObjectPtr dictionary = extension.openObject(QxDb::kForRead);
    QxDbObjectPtr data = static_cast<QxDbDictionary*>(dictionary.get())->getAt(QxString(u"AcDbBlockTableRecordData"));
    return data ? static_cast<QxDbDictionary*>(data.get())->getAt(QxString(u"Edit")) : QxDbObjectPtr();
  };
  QxDbObjectPtr record = edit();
  ASSERT_TRUE(record);
  QxSmartPtr<QxResBuf> items = static_cast<QxDbXrecord*>(record.get())->rbChain();
  ASSERT_TRUE(items && items->next());
  EXPECT_EQ(items->getInt16(), 0);
  EXPECT_EQ(items->next()->getInt16(), 0);
  record = nullptr;
  openBlock(id)->blockImpl()->explodable = true;
  decompose(id, 23);
  EXPECT_FALSE(openBlock(id, QxDb::kForRead)->isExplodable());
  EXPECT_FALSE(edit());
}

TEST_F(QxDbBlockTableRecordRoundTripTest, R12SpaceNamesAndSpaceRecords)
{
  const QxDbObjectId model = addBlock(u"*Model_Space");
  blocks_->close();
  compose(model, 0, 16);
  EXPECT_FALSE(model.isErased());
  compose(model, 1, 17);
  EXPECT_FALSE(model.isErased());
  compose(model, 1, 16);
  EXPECT_TRUE(model.isErased());

  QxDbBlockTablePtr table(static_cast<QxDbBlockTable*>(openTable(db_->getBlockTableId()).get()));
  QxDbBlockTableRecordPtr record = QxDbBlockTableRecord::createObject();
  record->blockImpl()->setNameFromFile(QxString(u"$MODEL_SPACE"), 16, false);
  const QxDbObjectId old = table->add(record.get());
  record = nullptr;
  table = nullptr;
  decompose(old, 16);
  EXPECT_EQ(voText(openBlock(old, QxDb::kForRead)->getName()), u"*Model_Space");
}

TEST_F(QxDbBlockTableRecordRoundTripTest, UnloadedReferenceIsMarkedByAnIdBufferInOlderFiles)
{
  QxDbIdBuffer::rxInit();
  struct Unregister {
    ~Unregister() { QxDbIdBuffer::rxUninit(); }
  } unregister;
  const QxDbObjectId id = addBlock(u"Ext");
  blocks_->close();
  {
    QxDbBlockTableRecordPtr block = openBlock(id);
    block->blockImpl()->setFlag(kQxBlockFromXref, true);
    block->setUnloaded(true);
  }
  auto marker = [&]() -> QxDbObjectPtr {
    const QxDbObjectId extension = openBlock(id, QxDb::kForRead)->extensionDictionary();
    QxDbObjectPtr object = extension.openObject(QxDb::kForRead);
    auto* dictionary = dynamic_cast<QxDbDictionary*>(object.get());
    return dictionary ? dictionary->getAt(QxString(u"ACAD_UNLOAD")) : QxDbObjectPtr();
  };
  compose(id, 0, 22);
  EXPECT_FALSE(marker());
  compose(id, 0, 21);
  QxDbObjectPtr buffer = marker();
  ASSERT_TRUE(buffer);
  EXPECT_TRUE(dynamic_cast<QxDbIdBuffer*>(buffer.get()));
  buffer = nullptr;

  // Read back: the block is unloaded and the marker and the emptied
  // dictionary are gone.
  openBlock(id)->setUnloaded(false);
  decompose(id, 21);
  EXPECT_TRUE(openBlock(id, QxDb::kForRead)->isUnloaded());
  EXPECT_FALSE(marker());
  EXPECT_TRUE(openBlock(id, QxDb::kForRead)->extensionDictionary().isErased());
}

TEST_F(QxDbBlockTableRecordRoundTripTest, DynamicBlockDefinitionsGoOutAnonymousAndComeBackByName)
{
  const QxDbObjectId id = addBlock(u"Door1");
  const QxDbObjectId plain = addBlock(u"Window");
  blocks_->close();
  auto makeDynamic = [&](QxDbObjectId block, const char16_t* trueName) {
    QxDbBlockTableRecordPtr record = openBlock(block);
    record->createExtensionDictionary();
    QxDbObjectPtr extension = record->extensionDictionary().openObject(QxDb::kForWrite);
    QxDbDictionaryPtr marker = QxDbDictionary::createObject();
    static_cast<QxDbDictionary*>(extension.get())->setAt(QxString(u"ACAD_ENHANCEDBLOCK"), marker.get());
    QxSmartPtr<QxResBuf> head = QxResBuf::newRb(1001);
    head->setString(QxString(u"AcDbDynamicBlockTrueName"));
    QxSmartPtr<QxResBuf> name = QxResBuf::newRb(1000);
    name->setString(QxString(trueName));
    head->setNext(name.get());
    record->impl()->replaceXData(head.get(), false, 16384, false);
  };
  auto nameOf = [&](QxDbObjectId block) { return voText(openBlock(block, QxDb::kForRead)->getName()); };
  auto trueNameOf = [&](QxDbObjectId block) {
    QxSmartPtr<QxResBuf> chain = openBlock(block, QxDb::kForRead)->xData(QxString(u"AcDbDynamicBlockTrueName"));
    return chain && chain->next() ? voText(chain->next()->getString()) : std::u16string();
  };
  auto restore = [&](QxDbObjectId block) {
    QxDbObjectPtr table = db_->getBlockTableId().openObject(QxDb::kForRead);
    openBlock(block)->blockImpl()->restoreDynamicBlockName(static_cast<QxDbSymbolTable*>(table.get()));
  };

  db_->addRegAppIfMissing(QxString(u"AcDbDynamicBlockTrueName"));
  makeDynamic(id, u"Stale");
  compose(id, 0, 32);
  EXPECT_EQ(nameOf(id), u"Door1");
  compose(id, 0, 27);
  EXPECT_TRUE(openBlock(id, QxDb::kForRead)->isAnonymous());
  EXPECT_EQ(nameOf(id).substr(0, 2), u"*U");
  EXPECT_EQ(trueNameOf(id), u"Door1");
  restore(id);
  EXPECT_EQ(nameOf(id), u"Door1");
  EXPECT_FALSE(openBlock(id, QxDb::kForRead)->isAnonymous());

  // A name another record has by then stays anonymous.
  compose(id, 0, 27);
  openBlock(plain)->setName(QxString(u"Door1"));
  makeDynamic(plain, u"Door1");
  restore(id);
  EXPECT_TRUE(openBlock(id, QxDb::kForRead)->isAnonymous());

  // A named definition brings its true-name data up to its name.
  openBlock(plain)->setName(QxString(u"Door2"));
  restore(plain);
  EXPECT_EQ(trueNameOf(plain), u"Door2");

  // The end of a load does it for every block.
  openBlock(plain)->setName(QxString(u"Window"));
  EXPECT_EQ(nameOf(id).substr(0, 2), u"*U");
  QxSmartPtr<QxDbFilerController> controller = QxRxObjectImpl<QxDbFilerController>::createObject();
  controller->attachDatabase(db_.get());
  db_->dbImpl()->fileController = controller;
  db_->finishLoading();
  EXPECT_EQ(nameOf(id), u"Door1");
  EXPECT_EQ(trueNameOf(plain), u"Window");
}
