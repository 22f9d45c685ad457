// The database and layer protocol extensions of DWG drawings: class
// checks, dictionaries found or made, linetype patterns, layer switches
// that keep the layer's open state, and the unload reactor.
#include "dwg/core/QxDbBaseBlockPE.h"
#include "dwg/core/QxDbBaseDatabasePE.h"
#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbBlockTableRecordImpl.h"
#include "dwg/core/QxDbBaseLayerPE.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxGiContextForDbDatabase.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

class BaseDatabasePETest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbDictionary::rxInit();
    QxDbLayerTable::rxInit();
    QxDbLinetypeTable::rxInit();
    QxDbEntity::rxInit();
    QxDbBlockTable::rxInit();
    QxDbBlockTableRecord::rxInit();
    qxDbStartDrawingContext();
    qxDbStartBaseProtocolExtensions();
  }
  void unregisterMore() override
  {
    qxDbStopBaseProtocolExtensions();
    qxDbStopDrawingContext();
    QxDbBlockTableRecord::rxUninit();
    QxDbBlockTable::rxUninit();
    QxDbEntity::rxUninit();
    QxDbLinetypeTable::rxUninit();
    QxDbLayerTable::rxUninit();
    QxDbDictionary::rxUninit();
  }
  void SetUp() override
  {
    QxDbSymbolTableTest::SetUp();
    qxDbCreateSymbolTables(db_.get());
    pe_ = qxBaseDatabasePE(db_.get());
  }
  void TearDown() override
  {
    pe_ = nullptr;
    QxDbSymbolTableTest::TearDown();
  }

  void addNamedObjectsDictionary()
  {
    QxDbDictionaryPtr root = QxDbDictionary::createObject();
    db_->dbImpl()->idNamedObjectsDictionary = db_->addObject(root.get());
  }
  bool rootHas(const char16_t* key)
  {
    QxDbObjectPtr object = db_->getNamedObjectsDictionaryId().openObject();
    return dynamic_cast<QxDbDictionary*>(object.get())->has(QxString(key));
  }
  QxDbObjectId addLinetype(const char16_t* name, std::initializer_list<double> dashes)
  {
    QxDbLinetypeTableRecordPtr record = QxDbLinetypeTableRecord::createObject();
    record->setName(QxString(name));
    record->setNumDashes(static_cast<int>(dashes.size()));
    int i = 0;
    double total = 0.0;
    for (double length : dashes) {
      record->setDashLengthAt(i++, length);
      total += length < 0 ? -length : length;
    }
    record->setPatternLength(total);
    return openTable(db_->getLinetypeTableId())->add(record.get());
  }
  QxDbObjectId addLayer(const char16_t* name, QxDbObjectId linetype)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    if (!linetype.isNull())
      layer->setLinetypeObjectId(linetype);
    return openTable(db_->getLayerTableId())->add(layer.get());
  }

  QxSmartPtr<QxDbBaseDatabasePE> pe_;
};

TEST_F(BaseDatabasePETest, TheExtensionIsFoundOnTheDatabaseClassOnly)
{
  ASSERT_NE(pe_, nullptr);
  QxDbDictionaryPtr notADatabase = QxDbDictionary::createObject();
  EXPECT_EQ(qxBaseDatabasePE(notADatabase.get()), nullptr);
  // Operations that need a DWG database refuse other objects...
  EXPECT_EQ(voThrownCode([&] { pe_->measurement(notADatabase.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(voThrownCode([&] { pe_->layerIterator(notADatabase.get()); }), eNotThatKindOfClass);
  // ...but the obscured-line query answers 0 and leaves the colour alone.
  std::int32_t color = 77;
  EXPECT_EQ(pe_->obscuredLineSettings(notADatabase.get(), color), 0);
  EXPECT_EQ(color, 77);
  db_->setOBSCUREDCOLOR(5);
  db_->setOBSCUREDLTYPE(3);
  EXPECT_EQ(pe_->obscuredLineSettings(db_.get(), color), 3);
  EXPECT_EQ(color, 5);
  // The database handle of the graphics interface round-trips.
  EXPECT_EQ(qxBaseDatabaseObject(qxBaseDatabase(db_.get())), db_.get());
}

TEST_F(BaseDatabasePETest, DrawingContextsAreBoundWithReactorRegistration)
{
  const auto before = db_->dbImpl()->reactors.length();
  {
    QxSmartPtr<QxGiContext> context = pe_->createDrawingContext(db_.get());
    auto* dwgContext = dynamic_cast<QxGiContextForDbDatabase*>(context.get());
    ASSERT_NE(dwgContext, nullptr);
    EXPECT_EQ(dwgContext->getDatabase(), db_.get());
    EXPECT_EQ(db_->dbImpl()->reactors.length(), before + 1);
  }
  EXPECT_EQ(db_->dbImpl()->reactors.length(), before);
}

TEST_F(BaseDatabasePETest, VisualStylesAreLookedUpWithoutMakingTheDictionary)
{
  addNamedObjectsDictionary();
  EXPECT_TRUE(pe_->visualStyleIdByName(db_.get(), QxString(u"Realistic")).isNull());
  EXPECT_FALSE(rootHas(u"ACAD_VISUALSTYLE"));
  QxRxIteratorPtr it = pe_->visualStyleIterator(db_.get());
  ASSERT_NE(it, nullptr);
  EXPECT_TRUE(it->done());
  EXPECT_TRUE(rootHas(u"ACAD_VISUALSTYLE"));
}

TEST_F(BaseDatabasePETest, LinetypePatternsAndTheirByLayerFlags)
{
  const QxDbObjectId byLayer = addLinetype(u"ByLayer", {});
  db_->dbImpl()->idLinetypeByLayer = byLayer;
  const QxDbObjectId dashed = addLinetype(u"DASHED", {0.5, -0.25});
  QxGiLinetypeData data;
  data.flags = QxGiLinetypeData::kExplicitPatternLength | QxGiLinetypeData::kByBlock;
  ASSERT_TRUE(pe_->linetypeData(db_.get(), byLayer, data));
  EXPECT_EQ(data.flags, static_cast<std::uint32_t>(QxGiLinetypeData::kByLayer));
  EXPECT_EQ(data.patternLength, 0.0);
  EXPECT_EQ(data.dashes.length(), 0u);

  ASSERT_TRUE(pe_->linetypeData(db_.get(), dashed, data));
  EXPECT_EQ(data.flags, 0u);
  EXPECT_EQ(data.patternLength, 0.75);
  ASSERT_EQ(data.dashes.length(), 2u);
  EXPECT_EQ(data.dashes[1].length, -0.25);

  // Something that is no linetype empties the pattern.
  EXPECT_FALSE(pe_->linetypeData(db_.get(), db_->getLayerTableId(), data));
  EXPECT_EQ(data.dashes.length(), 0u);
  EXPECT_EQ(data.patternLength, 0.0);
}

TEST_F(BaseDatabasePETest, LayerSwitchesKeepTheLayersOpenState)
{
  const QxDbObjectId layerId = addLayer(u"Walls", QxDbObjectId());
  QxDbBaseLayerPEImpl& layers = QxDbBaseLayerPEImpl::instance();
  {
    QxDbObjectPtr layer = layerId.openObject(QxDb::kForRead);
    layers.setLayerFrozen(layer.get(), true);
    EXPECT_TRUE(layers.isLayerFrozen(layer.get()));
    EXPECT_FALSE(layer->isWriteEnabled());
  }
  {
    QxDbObjectPtr layer = layerId.openObject(QxDb::kForWrite);
    layers.setLayerOff(layer.get(), true);
    EXPECT_TRUE(layers.isLayerOff(layer.get()));
    EXPECT_TRUE(layer->isWriteEnabled());
    EXPECT_EQ(voText(layers.layerName(layer.get())), u"Walls");
  }
  // Null layers answer neutrally; other classes are refused.
  EXPECT_FALSE(layers.isLayerFrozen(nullptr));
  EXPECT_TRUE(layers.layerName(nullptr).isEmpty());
  QxDbDictionaryPtr notALayer = QxDbDictionary::createObject();
  EXPECT_EQ(voThrownCode([&] { layers.isLayerOff(notALayer.get()); }), eNotThatKindOfClass);
}

TEST_F(BaseDatabasePETest, ALayerWhoseLinetypeIsErasedHasNoPattern)
{
  const QxDbObjectId dashed = addLinetype(u"DASHED", {0.5, -0.25});
  const QxDbObjectId layerId = addLayer(u"Hidden", dashed);
  QxDbObjectPtr layer = layerId.openObject(QxDb::kForRead);
  QxGiLinetypeData data;
  ASSERT_TRUE(QxDbBaseLayerPEImpl::instance().layerLinetypeData(layer.get(), data));
  EXPECT_EQ(data.dashes.length(), 2u);
  ASSERT_EQ(dashed.openObject(QxDb::kForWrite)->erase(), eOk);
  EXPECT_FALSE(QxDbBaseLayerPEImpl::instance().layerLinetypeData(layer.get(), data));
  EXPECT_EQ(data.dashes.length(), 0u);
}

TEST_F(BaseDatabasePETest, TheLayerIteratorSkipsErasedLayers)
{
  addLayer(u"A", QxDbObjectId());
  const QxDbObjectId b = addLayer(u"B", QxDbObjectId());
  addLayer(u"C", QxDbObjectId());
  ASSERT_EQ(b.openObject(QxDb::kForWrite)->erase(), eOk);
  std::vector<std::u16string> names;
  for (QxRxIteratorPtr it = pe_->layerIterator(db_.get()); !it->done(); it->next())
    names.push_back(voText(QxDbBaseLayerPEImpl::instance().layerName(it->object().get())));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"A", u"C"}));
}

TEST_F(BaseDatabasePETest, ObjectsOpenThroughTheExtension)
{
  const QxDbObjectId layerId = addLayer(u"Doors", QxDbObjectId());
  QxRxObjectPtr read = pe_->openObject(layerId);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(pe_->objectIdOf(read.get()), layerId);
  QxRxObjectPtr written = pe_->openObjectChecked(layerId, true);
  EXPECT_TRUE(dynamic_cast<QxDbObject*>(written.get())->isWriteEnabled());
  QxDbDictionaryPtr loose = QxDbDictionary::createObject();
  EXPECT_EQ(voThrownCode([&] { pe_->objectIdOf(loose.get()); }), eNotOpenForRead);
  EXPECT_TRUE(pe_->objectIdOf(db_->classDescriptor()).isNull()); // not a drawing object
  EXPECT_FALSE(pe_->upgradeOpen(db_->classDescriptor()));
}

TEST_F(BaseDatabasePETest, BlocksAnswerThroughTheirExtension)
{
  QxDbBlockTableRecordPtr plain = QxDbBlockTableRecord::createObject();
  plain->setName(QxString(u"Door"));
  QxDbBlockTableRecordPtr anonymous = QxDbBlockTableRecord::createObject();
  anonymous->setName(QxString(u"*U"));
  QxDbBlockTableRecordPtr xref = QxDbBlockTableRecord::createObject();
  xref->setName(QxString(u"Site"));
  xref->blockImpl()->setFlag(kQxBlockFromXref, true); // attached, not loaded
  QxDbSymbolTablePtr table = openTable(db_->getBlockTableId());
  for (QxDbBlockTableRecord* block : {plain.get(), anonymous.get(), xref.get()})
    table->add(block);

  QxRxObjectPtr found(QxDbBlockTableRecord::desc()->protocolExtension(QxDbBaseBlockPE::desc()), kQxAttach);
  auto* blocks = dynamic_cast<QxDbBaseBlockPE*>(found.get());
  ASSERT_NE(blocks, nullptr);
  EXPECT_EQ(voText(blocks->blockName(plain.get())), u"Door");
  EXPECT_FALSE(blocks->isAnonymous(plain.get()));
  EXPECT_TRUE(blocks->isAnonymous(anonymous.get()));
  EXPECT_FALSE(blocks->isExternalReference(plain.get()));
  EXPECT_TRUE(blocks->isExternalReference(xref.get()));
  EXPECT_EQ(blocks->externalReferenceDatabase(xref.get()), nullptr);
  EXPECT_EQ(blocks->externalReferenceDatabase(plain.get()), nullptr);
  EXPECT_TRUE(blocks->layoutIdOfBlock(plain.get()).isNull());
  EXPECT_FALSE(blocks->hasReferenceList(plain.get()));
  plain->upgradeOpen();
  ASSERT_TRUE(qxDbRecordBlockReference(plain.get(), anonymous->objectId()));
  EXPECT_TRUE(blocks->hasReferenceList(plain.get())) << "a recorded reference sets the flag";
  QxDbDictionaryPtr notABlock = QxDbDictionary::createObject();
  EXPECT_EQ(voThrownCode([&] { blocks->blockName(notABlock.get()); }), eNotThatKindOfClass);
}

class FarewellCounter : public QxDbBaseDatabasePE::DatabaseUnloadReactor {
public:
  void onDatabaseUnloading(QxRxObject*) override { ++calls; }
  int calls = 0;
};

TEST_F(BaseDatabasePETest, TheUnloadReactorHearsOnlyTheFarewell)
{
  QxSmartPtr<QxDbDatabase> watched = QxDbDatabase::createObject();
  FarewellCounter counter;
  QxSmartPtr<QxDbDatabaseReactor> reactor = pe_->addUnloadReactor(watched.get(), nullptr, &counter);
  watched->setLTSCALE(3.0);
  EXPECT_EQ(counter.calls, 0);
  watched = nullptr;
  EXPECT_EQ(counter.calls, 1);

  // Removed reactors hear nothing.
  QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();
  reactor = pe_->addUnloadReactor(other.get(), nullptr, &counter);
  pe_->removeUnloadReactor(other.get(), reactor.get());
  other = nullptr;
  EXPECT_EQ(counter.calls, 1);
}

} // namespace
