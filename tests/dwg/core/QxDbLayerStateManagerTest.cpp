// The layer states dictionary of a drawing: found, made on request, and
// left alone when not asked to make it; the manager classes.
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbLayerStateManager.h"
#include "dwg/core/QxDbLayerTable.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

class LayerStatesTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbDictionary::rxInit();
    QxDbLayerTable::rxInit();
    QxDbLayerStateManager::rxInit();
    QxDbLayerStateManagerReactor::rxInit();
  }
  void unregisterMore() override
  {
    QxDbLayerStateManagerReactor::rxUninit();
    QxDbLayerStateManager::rxUninit();
    QxDbLayerTable::rxUninit();
    QxDbDictionary::rxUninit();
  }
  QxDbObjectId layerTableExtension() { return db_->getLayerTableId().openObject()->extensionDictionary(); }
};

TEST_F(LayerStatesTest, TheDictionaryIsMadeOnlyOnRequest)
{
  EXPECT_TRUE(qxDbLayerStatesDictionaryId(db_.get(), false).isNull());
  EXPECT_TRUE(layerTableExtension().isNull());

  const QxDbObjectId made = qxDbLayerStatesDictionaryId(db_.get(), true);
  ASSERT_FALSE(made.isNull());
  EXPECT_FALSE(layerTableExtension().isNull());
  EXPECT_EQ(qxDbLayerStatesDictionaryId(db_.get(), true), made);
  EXPECT_EQ(qxDbLayerStatesDictionaryId(db_.get(), false), made);
  EXPECT_NE(dynamic_cast<QxDbDictionary*>(made.openObject().get()), nullptr);
}

TEST_F(LayerStatesTest, AnExtensionDictionaryWithoutTheEntryStaysAsItIs)
{
  {
    QxDbObjectPtr table = db_->getLayerTableId().openObject(QxDb::kForWrite);
    qxDbExtensionDictionaryFor(table.get());
  }
  const QxDbObjectId extension = layerTableExtension();
  ASSERT_FALSE(extension.isNull());
  EXPECT_TRUE(qxDbLayerStatesDictionaryId(db_.get(), false).isNull());
  QxDbObjectPtr object = extension.openObject();
  EXPECT_EQ(dynamic_cast<QxDbDictionary*>(object.get())->numEntries(), 0u);
}

TEST_F(LayerStatesTest, ManagersAreMadeThroughTheirClassAndReactorsAreInterfaces)
{
  QxRxObjectPtr manager = QxDbLayerStateManager::desc()->create();
  EXPECT_NE(dynamic_cast<QxDbLayerStateManager*>(manager.get()), nullptr);
  EXPECT_EQ(voThrownCode([] { QxDbLayerStateManagerReactor::desc()->create(); }), 4);
  EXPECT_EQ(voThrownCode([] { QxDbLayerStateManager::rxInit(); }), 313);
}

} // namespace
