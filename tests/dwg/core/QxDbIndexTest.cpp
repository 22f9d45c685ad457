// Index base and filter attachment: the up-to-date test against TDUPDATE,
// the time stamp in DWG and DXF form, filters stored under their keys and
// the index count of a block.
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbIndex.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/text/QxTimeStamp.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

// A filter of a class registered under a chosen name.
class TestFilter : public QxDbObject {
public:
  explicit TestFilter(QxRxClass* c) : class_(c) {}
  QxRxClass* classDescriptor() const override { return class_; }

private:
  QxRxClass* class_;
};

class IndexTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbDictionary::rxInit();
    QxDbEntity::rxInit();
    QxDbBlockTable::rxInit();
    QxDbBlockTableRecord::rxInit();
    QxDbIndex::rxInit();
  }
  void unregisterMore() override
  {
    QxDbIndex::rxUninit();
    QxDbBlockTableRecord::rxUninit();
    QxDbBlockTable::rxUninit();
    QxDbEntity::rxUninit();
    QxDbDictionary::rxUninit();
  }
  QxSmartPtr<QxDbIndex> addIndex(std::uint32_t day, std::uint32_t milliseconds)
  {
    QxSmartPtr<QxDbIndex> index(new QxDbIndex, kQxAttach);
    QxTimeStamp stamp;
    stamp.setPackedValues(day, milliseconds);
    index->setLastUpdated(stamp);
    db_->addObject(index.get());
    return index;
  }
  static QxTimeStamp stampOf(std::uint32_t day, std::uint32_t milliseconds)
  {
    QxTimeStamp stamp;
    stamp.setPackedValues(day, milliseconds);
    return stamp;
  }
};

TEST_F(IndexTest, UpToDateMeansNotEarlierThanTheLastUpdate)
{
  db_->dbImpl()->header.m_TDUUPDATE = stampOf(2460000, 5000);
  EXPECT_TRUE(addIndex(2460000, 5000)->isUptoDate());
  EXPECT_FALSE(addIndex(2460000, 4999)->isUptoDate());
  EXPECT_TRUE(addIndex(2460001, 0)->isUptoDate());
  EXPECT_FALSE(addIndex(2459999, 86399999)->isUptoDate());
  QxSmartPtr<QxDbIndex> loose(new QxDbIndex, kQxAttach);
  loose->setLastUpdated(stampOf(2470000, 0));
  EXPECT_FALSE(loose->isUptoDate()); // not in a database
  EXPECT_EQ(QxSmartPtr<QxDbIndex>(new QxDbIndex, kQxAttach)->lastUpdated().julianDay(), 0u);
}

TEST_F(IndexTest, TheTimeStampIsFiledAsDayAndMilliseconds)
{
  QxSmartPtr<QxDbIndex> index(new QxDbIndex, kQxAttach);
  index->setLastUpdated(stampOf(2460123, 90000000)); // past the day's end
  QxBinaryData bytes;
  VoVersionedStream out(kQxFileFiler, 27);
  out.openWriteBuffer(bytes);
  index->dwgOutFields(&out);
  out.closeWriteBuffer();
  VoVersionedStream in(kQxFileFiler, 27);
  in.attachForReading(&bytes);
  QxSmartPtr<QxDbIndex> copy(new QxDbIndex, kQxAttach);
  ASSERT_EQ(copy->dwgInFields(&in), eOk);
  EXPECT_EQ(copy->lastUpdated().julianDay(), 2460123u);
  EXPECT_EQ(copy->lastUpdated().msecsPastMidnight(), 86399999u);
}

TEST_F(IndexTest, DxfCarriesTheStampAsAJulianDate)
{
  VoDxfRig rig(false);
  rig.load("100\nAcDbIndex\n 40\n2460000.25\n 70\n3\n 40\n-7.5\n  0\nENDSEC\n");
  QxSmartPtr<QxDbIndex> index(new QxDbIndex, kQxAttach);
  ASSERT_EQ(index->dxfInFields(rig.filer.get()), eOk);
  EXPECT_EQ(index->lastUpdated().julianDay(), 2460000u);
  EXPECT_EQ(index->lastUpdated().msecsPastMidnight(), 21600000u); // the negative date is no time

  rig.reset();
  index->dxfOutFields(rig.filer.get());
  const std::string text = rig.bytes();
  EXPECT_NE(text.find("AcDbIndex"), std::string::npos);
  EXPECT_NE(text.find("2460000.25"), std::string::npos) << text;
}

TEST_F(IndexTest, FiltersGoUnderTheirKeys)
{
  QxRxClass* spatial = newClass(u"AcDbSpatialFilter");
  QxRxClass* layer = newClass(u"AcDbLayerFilter");
  QxSmartPtr<QxDbEntity> reference(new QxDbEntity, kQxAttach);
  db_->addObject(reference.get());

  QxSmartPtr<TestFilter> first(new TestFilter(spatial), kQxAttach);
  QxSmartPtr<TestFilter> second(new TestFilter(spatial), kQxAttach);
  QxSmartPtr<TestFilter> byLayer(new TestFilter(layer), kQxAttach);
  qxDbAddFilter(reference.get(), first.get());
  qxDbAddFilter(reference.get(), second.get());
  qxDbAddFilter(reference.get(), byLayer.get());

  QxDbObjectPtr extension = reference->extensionDictionary().openObject();
  QxDbObjectPtr filtersObject = dynamic_cast<QxDbDictionary*>(extension.get())->getAt(QxString(u"ACAD_FILTER"));
  auto* filters = dynamic_cast<QxDbDictionary*>(filtersObject.get());
  ASSERT_NE(filters, nullptr);
  EXPECT_EQ(filters->numEntries(), 2u);
  EXPECT_EQ(filters->getIdAt(QxString(u"SPATIAL")), second->objectId());
  EXPECT_FALSE(filters->has(first->objectId())); // replaced
  EXPECT_EQ(voText(filters->nameAt(byLayer->objectId())), u"*A1");
}

TEST_F(IndexTest, TheIndexCountOfABlock)
{
  QxDbBlockTableRecordPtr block = QxDbBlockTableRecord::createObject();
  block->setName(QxString(u"B"));
  openTable(db_->getBlockTableId())->add(block.get());
  EXPECT_EQ(qxDbIndexCount(block.get()), 0);
  QxDbDictionaryPtr extension = qxDbExtensionDictionaryFor(block.get());
  EXPECT_EQ(qxDbIndexCount(block.get()), 0); // no "ACAD_INDEX"
  QxDbDictionaryPtr indexes = QxDbDictionary::createObject();
  extension->setAt(QxString(u"ACAD_INDEX"), indexes.get());
  QxSmartPtr<QxDbIndex> a(new QxDbIndex, kQxAttach);
  QxSmartPtr<QxDbIndex> b(new QxDbIndex, kQxAttach);
  indexes->setAt(QxString(u"SPATIAL"), a.get());
  indexes->setAt(QxString(u"LAYER"), b.get());
  EXPECT_EQ(qxDbIndexCount(block.get()), 2);
}

} // namespace
