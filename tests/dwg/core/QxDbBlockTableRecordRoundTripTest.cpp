// Block data kept for older file versions and restored after reading them.
#include "dwg/core/QxDbDatabaseImpl.h"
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
