// Layers and linetypes by table index, "ACAD" extended data appended to
// objects, and line weights by their file index.
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLineWeightIndex.h"
#include "dwg/core/QxDbObjectImpl.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbDatabaseObjectHelpers.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

namespace {

class DatabaseObjectHelpersTest : public VoBareDrawingTest {
protected:
  QxDbObjectId addLayer(const char16_t* name)
  {
    QxDbLayerTableRecordPtr record = QxDbLayerTableRecord::createObject();
    record->setName(QxString(name));
    QxDbObjectPtr table = db_->getLayerTableId().openObject(QxDb::kForWrite);
    return static_cast<QxDbLayerTable*>(table.get())->add(record.get());
  }
};

} // namespace

TEST_F(DatabaseObjectHelpersTest, LayersByIndexAndBack)
{
  const QxDbObjectId a = addLayer(u"A");
  const QxDbObjectId b = addLayer(u"B");
  const QxDbObjectId fallback = db_->getLayerTableId();
  EXPECT_EQ(qxLayerIdByIndex(0, db_.get(), fallback), a);
  EXPECT_EQ(qxLayerIdByIndex(1, db_.get(), fallback), b);
  // An index equal to the number of layers, and beyond, gives the default.
  EXPECT_EQ(qxLayerIdByIndex(2, db_.get(), fallback), fallback);
  EXPECT_EQ(qxLayerIdByIndex(0x7FFF, db_.get(), fallback), fallback);
  EXPECT_EQ(qxLayerIndexOfId(b, db_.get()), 1);
  EXPECT_EQ(qxLayerIndexOfId(fallback, db_.get()), 0xFFFF);

  QxDbObjectPtr object = db_->getLayerTableId().openObject(QxDb::kForRead);
  auto* table = static_cast<QxDbSymbolTable*>(object.get());
  EXPECT_EQ(table->indexOf(a), 0);
  EXPECT_EQ(voThrownCode([&] { table->indexOf(fallback); }), eInvalidKey);

  EXPECT_EQ(voThrownCode([&] { qxLayerIdByIndex(0, nullptr, fallback); }), eNoDatabase);
}

TEST_F(DatabaseObjectHelpersTest, AcadXDataIsAppended)
{
  auto text = [](const char16_t* value) {
    QxSmartPtr<QxResBuf> item = QxResBuf::newRb(1000);
    item->setString(QxString(value));
    return item;
  };
  auto items = [](const QxDbObject* object) {
    std::vector<std::string> out;
    QxSmartPtr<QxResBuf> chain = object->impl()->getXData(QxString(u"ACAD"), false);
    for (const QxResBuf* b = chain.get(); b; b = b->next())
      out.push_back(std::to_string(b->restype()) + ":" + std::string(b->getString().ansiText()));
    return out;
  };
  QxDbObjectPtr layer = addLayer(u"X").openObject(QxDb::kForWrite);
  QxSmartPtr<QxResBuf> chain = text(u"first");
  qxAppendAcadXData(layer.get(), chain);
  EXPECT_FALSE(chain);
  EXPECT_EQ(items(layer.get()), (std::vector<std::string>{"1001:ACAD", "1000:first"}));
  chain = text(u"second");
  qxAppendAcadXData(layer.get(), chain);
  EXPECT_EQ(items(layer.get()), (std::vector<std::string>{"1001:ACAD", "1000:first", "1000:second"}));
}

TEST(LineWeightIndexTest, ValuesAndIndexesBothWays)
{
  struct Case {
    std::int32_t index;
    std::int32_t lineWeight;
  };
  // Index to value: 24 to 27 are unused, 28 and 29 both ByLayer; only the
  // low byte of the index counts.
  for (const Case c : {Case{0, 0}, Case{7, 25}, Case{23, 211}, Case{24, 0}, Case{28, -1}, Case{29, -1},
                       Case{30, -2}, Case{31, -3}, Case{32, -1}, Case{0x101, 5}, Case{0x1FF, -1}})
    EXPECT_EQ(qxLineWeightFromIndex(c.index), c.lineWeight) << c.index;
  // Value to index: the first index holding it; ByLayer never maps to 28.
  for (const Case c : {Case{0, 0}, Case{23, 211}, Case{29, -1}, Case{30, -2}, Case{31, -3}, Case{18, 106},
                       Case{-1, 7}, Case{-1, 1000}, Case{-1, -4}})
    EXPECT_EQ(qxLineWeightToIndex(c.lineWeight), c.index) << c.lineWeight;
}
