// Layers and linetypes by table index, and "ACAD" extended data appended
// to objects.
#include "dwg/core/QxDbLayerTable.h"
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
