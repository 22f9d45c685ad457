// Layer records and the layer table: state and property rules, layer "0",
// DWG filing over the file versions and DXF groups, and the table audit.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDxfLoadResolver.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbIdPair.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLayerTableImpl.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "tests/dwg/core/QxDbDxfFilerTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

// Collects what audits and readers report.
class AuditLog : public QxDbAuditInfo {
public:
  using QxAuditInfo::printError;
  void printError(const QxRxObject*, const QxString& value, const QxString& validation,
                  const QxString& defaultValue) override
  {
    lines.push_back(std::string(value.ansiText()) + "|" + validation.ansiText() + "|" + defaultValue.ansiText());
  }
  std::vector<std::string> lines;
};

class WarningLog : public QxDbHostAppServices {
public:
  void warning(const QxString& message) override { lines.push_back(message.ansiText()); }
  void warning(const char*, const QxString& message) override { lines.push_back(message.ansiText()); }
  using QxDbHostAppServices::warning;
  std::vector<std::string> lines;
};

class LayerTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbLayerTable::rxInit();
    QxDbLinetypeTable::rxInit();
  }
  void unregisterMore() override
  {
    QxDbLinetypeTable::rxUninit();
    QxDbLayerTable::rxUninit();
  }

  QxDbSymbolTablePtr layers() { return openTable(db_->getLayerTableId()); }

  static QxDbLayerTableRecordPtr newLayer(const char16_t* name)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    return layer;
  }
  QxDbObjectId addLayer(const char16_t* name)
  {
    QxDbLayerTableRecordPtr layer = newLayer(name);
    return layers()->add(layer.get());
  }
  static QxDbLayerTableRecordPtr openLayer(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    QxDbObjectPtr object = id.openObject(mode);
    return QxDbLayerTableRecordPtr(dynamic_cast<QxDbLayerTableRecord*>(object.get()));
  }

  // Writes `layer` to a DWG stream of `version` and reads it into a new
  // record; `bytes` keeps what was written.
  QxDbLayerTableRecordPtr dwgCopy(QxDbLayerTableRecord* layer, QxDbFilerType type, int version,
                                  QxBinaryData& bytes)
  {
    VoVersionedStream out(type, version);
    out.openWriteBuffer(bytes);
    layer->dwgOutFields(&out);
    const std::uint64_t written = out.tell();
    out.closeWriteBuffer();
    VoVersionedStream in(type, version);
    in.attachForReading(&bytes);
    QxDbLayerTableRecordPtr copy = QxDbLayerTableRecord::createObject();
    copy->layerImpl()->setDatabase(db_.get());
    EXPECT_EQ(copy->dwgInFields(&in), eOk);
    EXPECT_EQ(in.tell(), written) << version;
    return copy;
  }

  // The DXF groups `layer` writes at `version`, blanks and CRs dropped.
  std::string dxfText(QxDbLayerTableRecord* layer, int version, bool r12 = false)
  {
    VoDxfRig rig(false, version);
    if (r12)
      layer->dxfOutFields_R12(rig.filer.get());
    else
      layer->dxfOutFields(rig.filer.get());
    std::string text;
    for (char ch : rig.bytes())
      if (ch != ' ' && ch != '\r')
        text += ch;
    return text;
  }

  // A record read from DXF groups of a newer file.
  QxDbLayerTableRecordPtr dxfRead(const std::string& groups, QxAuditInfo* audit = nullptr)
  {
    VoDxfRig rig(false, 33);
    rig.controller.attachDatabase(db_.get());
    rig.controller.setAuditInfo(audit);
    rig.load("100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nL\n70\n0\n" + groups + "0\nLAYER\n");
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    EXPECT_EQ(layer->dxfInFields(rig.filer.get()), eOk);
    return layer;
  }
};

TEST_F(LayerTest, NewLayerDefaults)
{
  QxDbLayerTableRecordPtr layer = newLayer(u"Walls");
  EXPECT_EQ(layer->colorIndex(), 7);
  EXPECT_EQ(layer->color().colorMethod(), QxCmEntityColor::kByACI);
  EXPECT_EQ(layer->lineWeight(), -3);
  EXPECT_TRUE(layer->isPlottable());
  EXPECT_TRUE(layer->isInUse());
  EXPECT_FALSE(layer->isOff() || layer->isFrozen() || layer->isLocked() || layer->isFrozenInNewViewports());
  EXPECT_FALSE(layer->isHidden());
  EXPECT_TRUE(layer->plotStyleNameId().isNull());

  layer->setIsFrozen(true);
  layer->setIsLocked(true);
  EXPECT_EQ(layer->recordImpl()->getFlags(), 0x05);
  layer->setIsFrozen(false);
  EXPECT_EQ(layer->recordImpl()->getFlags(), 0x04);
}

TEST_F(LayerTest, AttachedXrefLayersFollowVisretain)
{
  const QxDbObjectId xref = add(u"XR"); // stands in for the xref block
  const QxDbObjectId source = db_->getObjectId(QxDbHandle(0x600), true);
  for (bool retain : {true, false}) {
    SCOPED_TRACE(retain);
    db_->setVISRETAIN(retain);
    const QxDbObjectId existing = addLayer(retain ? u"XR|Walls" : u"XR|Doors");
    {
      QxDbLayerTableRecordPtr layer = openLayer(existing);
      layer->setColorIndex(1);
      layer->recordImpl()->setXrefBlockId(xref);
    }
    QxDbLayerTableRecordPtr clone = newLayer(retain ? u"Walls" : u"Doors");
    clone->setColorIndex(5);
    db_->addObject(clone.get(), layers()->objectId());
    QxDbIdMappingImpl mapping(db_.get(), db_.get(), QxDb::kCloneXrefAttach, QxDb::kDuplicateMangle);
    mapping.xrefBlock = xref;
    QxDbIdPair pair(source, clone->objectId(), true);
    mapping.assign(pair);
    clone->appendToOwner(pair, layers().get(), mapping);
    clone = nullptr;
    EXPECT_EQ(pair.value, existing);
    EXPECT_EQ(mapping.duplicateRecordCloning(), QxDb::kDuplicateMangle) << "the run's rule comes back";
    // Kept, the host's settings stay; replaced, the existing id holds the xref's.
    QxDbLayerTableRecordPtr layer = openLayer(existing, QxDb::kForRead);
    EXPECT_EQ(layer->colorIndex(), retain ? 1 : 5);
    EXPECT_TRUE(layer->isDependent());
    EXPECT_TRUE(layer->isResolved());
    EXPECT_EQ(layers()->getAt(layer->getName()), existing);
  }
}

TEST_F(LayerTest, ColoursALayerRefuses)
{
  QxDbLayerTableRecordPtr layer = newLayer(u"L");
  struct Case {
    std::uint32_t color;
    bool accepted;
  };
  auto packed = [](std::uint8_t method, std::uint32_t low = 0) { return (std::uint32_t(method) << 24) | low; };
  const Case cases[] = {
      {packed(QxCmEntityColor::kByLayer), false},    {packed(QxCmEntityColor::kByBlock), false},
      {packed(QxCmEntityColor::kByIndex16, 3), false}, {packed(QxCmEntityColor::kByDgnIndex, 3), false},
      {packed(QxCmEntityColor::kByACI, 256), false}, {packed(QxCmEntityColor::kByACI, 5), true},
      {packed(QxCmEntityColor::kByColor, 0x102030), true}, {packed(QxCmEntityColor::kNone), true},
  };
  for (const Case& c : cases) {
    layer->setColorIndex(2);
    QxCmColor color;
    color.setColor(c.color);
    if (c.accepted) {
      layer->setColor(color);
      EXPECT_EQ(layer->color(), color) << std::hex << c.color;
    } else {
      EXPECT_EQ(voThrownCode([&] { layer->setColor(color); }), eInvalidInput) << std::hex << c.color;
      EXPECT_EQ(layer->colorIndex(), 2);
    }
  }
  for (int index : {0, 256, -1})
    EXPECT_EQ(voThrownCode([&] { layer->setColorIndex(static_cast<std::int16_t>(index)); }), eInvalidInput);
}

TEST_F(LayerTest, LineweightsOutsideTheTableReadAsByLayer)
{
  QxDbLayerTableRecordPtr layer = newLayer(u"L");
  layer->setLineWeight(25);
  EXPECT_EQ(layer->layerImpl()->lineWeightIndex, 7);
  EXPECT_EQ(layer->lineWeight(), 25);
  layer->setLineWeight(28);
  EXPECT_EQ(layer->layerImpl()->lineWeightIndex, 255);
  EXPECT_EQ(layer->lineWeight(), -1);
}

TEST_F(LayerTest, DefpointsNeverPlots)
{
  QxDbLayerTableRecordPtr layer = newLayer(u"defPOINTS");
  EXPECT_TRUE(layer->layerImpl()->plottable);
  EXPECT_FALSE(layer->isPlottable());
  QxBinaryData bytes;
  QxDbLayerTableRecordPtr copy = dwgCopy(layer.get(), kQxFileFiler, 33, bytes);
  EXPECT_FALSE(copy->layerImpl()->plottable);
  EXPECT_NE(dxfText(layer.get(), 33).find("\n290\n0\n"), std::string::npos);
  // A plottable layer leaves 290 out.
  EXPECT_EQ(dxfText(newLayer(u"Walls").get(), 33).find("\n290\n"), std::string::npos);
}

TEST_F(LayerTest, HidingRenamesThroughTheTable)
{
  const QxDbObjectId walls = addLayer(u"Walls");
  QxDbLayerTableRecordPtr layer = openLayer(walls);
  layer->setIsHidden(true);
  EXPECT_EQ(voText(layer->getName()), u"*Walls");
  EXPECT_TRUE(layer->isHidden());
  layer->setIsHidden(true);
  EXPECT_EQ(voText(layer->getName()), u"*Walls");
  layer->setIsHidden(false);
  EXPECT_EQ(voText(layer->getName()), u"Walls");
  layer = nullptr;
  EXPECT_EQ(layers()->getAt(QxString(u"walls")), walls);

  // Layer "0" cannot hide; a name that would be refused anyway stays.
  const QxDbObjectId zero = addLayer(u"0");
  db_->dbImpl()->idLayerZero = zero;
  EXPECT_EQ(voThrownCode([&] { openLayer(zero)->setIsHidden(true); }), eInvalidInput);
  EXPECT_EQ(voText(openLayer(zero)->getName()), u"0");
}

TEST_F(LayerTest, LayerZeroKeepsItsNameAndStays)
{
  const QxDbObjectId zero = addLayer(u"0");
  db_->dbImpl()->idLayerZero = zero;
  const QxDbObjectId current = addLayer(u"Current");
  db_->dbImpl()->header.m_CLAYER = current;
  const QxDbObjectId other = addLayer(u"Other");

  EXPECT_EQ(voThrownCode([&] { openLayer(zero)->setName(QxString(u"Zero")); }), eInvalidInput);
  EXPECT_EQ(voText(openLayer(zero)->getName()), u"0");
  EXPECT_EQ(openLayer(zero)->erase(), eCannotBeErasedByCaller);
  EXPECT_EQ(openLayer(current)->erase(), eCannotBeErasedByCaller);
  EXPECT_EQ(openLayer(other)->erase(), eOk);
  // Other layers rename freely.
  openLayer(current)->setName(QxString(u"Now"));
  EXPECT_EQ(voText(openLayer(current)->getName()), u"Now");
}

TEST_F(LayerTest, PlotStyleNamesFollowTheDatabaseMode)
{
  const QxDbObjectId id = addLayer(u"Walls");
  openLayer(id)->setColorIndex(3);
  // Colour-dependent plot styles name the colour and take no names.
  EXPECT_EQ(voText(openLayer(id, QxDb::kForRead)->plotStyleName()), u"Color_3");
  EXPECT_EQ(openLayer(id)->setPlotStyleName(QxString(u"Thick")), ePlotStyleInColorDependentMode);
  EXPECT_TRUE(openLayer(id, QxDb::kForRead)->plotStyleNameId().isNull());
  // Named plot styles without a plot style dictionary.
  db_->dbImpl()->header.m_PSTYLEMODE = false;
  EXPECT_EQ(voText(openLayer(id, QxDb::kForRead)->plotStyleName()), u"Normal");
  EXPECT_EQ(openLayer(id)->setPlotStyleName(QxString(u"Thick")), eInvalidDrawing);
}

TEST_F(LayerTest, TableTakesOnlyLayers)
{
  QxDbSymbolTablePtr table = layers();
  QxDbRegAppTableRecordPtr app = newApp(u"NotALayer");
  EXPECT_EQ(voThrownCode([&] { table->add(app.get()); }), eNotThatKindOfClass);
  EXPECT_EQ(voText(table->tableImpl()->dxfTableName()), u"LAYER");
}

TEST_F(LayerTest, DwgFieldsOverTheFileVersions)
{
  const QxDbObjectId linetype = db_->getObjectId(QxDbHandle(0x16), true);
  const QxDbObjectId plotStyle = db_->getObjectId(QxDbHandle(0x17), true);
  const QxDbObjectId material = db_->getObjectId(QxDbHandle(0x18), true);
  const QxDbObjectId extra = db_->getObjectId(QxDbHandle(0x19), true);
  QxDbLayerTableRecordPtr layer = newLayer(u"Walls");
  layer->layerImpl()->setDatabase(db_.get());
  layer->setIsFrozen(true);
  layer->setIsOff(true);
  layer->setIsLocked(true);
  layer->setColorIndex(3);
  layer->setLineWeight(25);
  layer->setLinetypeObjectId(linetype);
  layer->setPlotStyleName(plotStyle);
  layer->setMaterialId(material);
  layer->layerImpl()->r2013Reference = extra;
  layer->setIsPlottable(false);

  struct Case {
    int version;
    bool word;     // flags word, plot style and lineweight
    bool material;
    bool extra;
  };
  const Case cases[] = {
      {21, false, false, false}, {22, true, false, false}, {25, true, false, false},
      {27, true, true, false},   {29, true, true, false},  {31, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QxBinaryData bytes;
    QxDbLayerTableRecordPtr copy = dwgCopy(layer.get(), kQxFileFiler, c.version, bytes);
    EXPECT_TRUE(copy->isFrozen());
    EXPECT_TRUE(copy->isOff());
    EXPECT_TRUE(copy->isLocked());
    EXPECT_EQ(copy->colorIndex(), 3);
    EXPECT_EQ(copy->linetypeObjectId(), linetype);
    EXPECT_EQ(copy->lineWeight(), c.word ? 25 : -3);
    EXPECT_EQ(copy->isPlottable(), !c.word);
    EXPECT_EQ(copy->plotStyleNameId(), c.word ? plotStyle : QxDbObjectId());
    EXPECT_EQ(copy->layerImpl()->materialIdField, c.material ? material : QxDbObjectId());
    EXPECT_EQ(copy->layerImpl()->r2013Reference, c.extra ? extra : QxDbObjectId());
  }
}

TEST_F(LayerTest, DwgFlagsWordOfR2000)
{
  QxDbLayerTableRecordPtr layer = newLayer(u"L");
  layer->setIsFrozen(true);
  layer->setIsLocked(true);
  layer->setLineWeight(25);
  QxBinaryData bytes;
  VoVersionedStream out(kQxFileFiler, 23);
  out.openWriteBuffer(bytes);
  layer->dwgOutFields(&out);
  out.closeWriteBuffer();
  // Skip the record fields of the base as a plain record writes them.
  QxDbLayerTableRecordPtr plain = newLayer(u"L");
  QxBinaryData baseBytes;
  VoVersionedStream base(kQxFileFiler, 23);
  base.openWriteBuffer(baseBytes);
  plain->QxDbSymbolTableRecord::dwgOutFields(&base);
  const std::uint64_t baseBits = base.tell();
  base.closeWriteBuffer();
  VoVersionedStream in(kQxFileFiler, 23);
  in.attachForReading(&bytes);
  in.seek(static_cast<std::int64_t>(baseBits), kQxSeekFromStart);
  EXPECT_EQ(in.readInt16(), 249);
}

TEST_F(LayerTest, DwgReadRepairsByBlockColourAndMissingLinetype)
{
  WarningLog services;
  db_->dbImpl()->hostServices = &services;
  QxDbLinetypeTableRecordPtr byLayerRecord = QxDbLinetypeTableRecord::createObject();
  byLayerRecord->setName(QxString(u"ByLayer"));
  const QxDbObjectId byLayer = openTable(db_->getLinetypeTableId())->add(byLayerRecord.get());
  byLayerRecord = nullptr;
  QxDbLayerTableRecordPtr layer = newLayer(u"L");
  layer->layerImpl()->color = QxCmColor(QxCmEntityColor::kByBlock);
  QxBinaryData bytes;
  QxDbLayerTableRecordPtr copy = dwgCopy(layer.get(), kQxFileFiler, 27, bytes);
  EXPECT_EQ(copy->colorIndex(), 7);
  EXPECT_EQ(copy->layerImpl()->linetypeId, byLayer);
  // One warning about the record (worded by the host's message table).
  EXPECT_EQ(services.lines.size(), 1u);
  db_->dbImpl()->hostServices = nullptr;
}

TEST_F(LayerTest, DxfColourIndexCarriesTheOffState)
{
  QxDbLayerTableRecordPtr layer = dxfRead("62\n-5\n");
  EXPECT_EQ(layer->colorIndex(), 5);
  EXPECT_TRUE(layer->isOff());
  EXPECT_NE(dxfText(layer.get(), 33).find("\n62\n-5\n"), std::string::npos);
  EXPECT_NE(dxfText(layer.get(), 16, true).find("62\n-5\n"), std::string::npos);

  for (const char* bad : {"0", "300"}) {
    AuditLog audit;
    QxDbLayerTableRecordPtr repaired = dxfRead(std::string("62\n") + bad + "\n", &audit);
    EXPECT_EQ(repaired->colorIndex(), 7) << bad;
    EXPECT_FALSE(repaired->isOff());
    EXPECT_EQ(audit.numErrorsFound(), 1) << bad;
    EXPECT_EQ(audit.numErrorsFixed(), 1) << bad;
    EXPECT_EQ(audit.lines.size(), 1u);
  }
}

TEST_F(LayerTest, DxfGroupsByVersion)
{
  QxDbLayerTableRecordPtr layer = newLayer(u"L");
  QxCmColor trueColor;
  trueColor.setRGB(1, 2, 3);
  layer->setColor(trueColor);
  layer->setLineWeight(50);
  struct Case {
    int version;
    bool trueColor;
    bool lineweight;
  };
  const Case cases[] = {{21, false, false}, {23, false, true}, {25, true, true}};
  for (const Case& c : cases) {
    const std::string text = dxfText(layer.get(), c.version);
    EXPECT_EQ(text.find("\n420\n66051\n") != std::string::npos, c.trueColor) << c.version << text;
    EXPECT_EQ(text.find("\n370\n50\n") != std::string::npos, c.lineweight) << c.version << text;
  }
  QxDbLayerTableRecordPtr back = dxfRead("62\n5\n420\n66051\n370\n50\n290\n0\n");
  EXPECT_EQ(back->color().colorMethod(), QxCmEntityColor::kByColor);
  EXPECT_EQ(back->color().color() & 0xFFFFFF, 0x010203u);
  EXPECT_EQ(back->lineWeight(), 50);
  EXPECT_FALSE(back->isPlottable());
}

TEST_F(LayerTest, DxfLinetypeNamesResolveThroughTheLinetypeTable)
{
  QxDbSymbolTablePtr linetypes = openTable(db_->getLinetypeTableId());
  QxDbLinetypeTableRecordPtr byLayer = QxDbLinetypeTableRecord::createObject();
  byLayer->setName(QxString(u"ByLayer"));
  const QxDbObjectId byLayerId = linetypes->add(byLayer.get());
  QxDbLinetypeTableRecordPtr dashed = QxDbLinetypeTableRecord::createObject();
  dashed->setName(QxString(u"Dashed"));
  const QxDbObjectId dashedId = linetypes->add(dashed.get());
  linetypes = nullptr;

  EXPECT_EQ(dxfRead("6\nBYLAYER\n")->layerImpl()->linetypeId, byLayerId);
  EXPECT_EQ(dxfRead("6\ndashed\n")->layerImpl()->linetypeId, dashedId);
  EXPECT_TRUE(dxfRead("6\nMissing\n")->layerImpl()->linetypeId.isNull());
  // The name written back is the record's.
  QxDbLayerTableRecordPtr layer = dxfRead("6\ndashed\n");
  EXPECT_NE(dxfText(layer.get(), 33).find("\n6\nDashed\n"), std::string::npos);
}

TEST_F(LayerTest, DxfLinetypeNamedBeforeTheLinetypeTableIsResolvedAfterLoading)
{
  // A controller that keeps the resolvers for the end of the load.
  class ResolvingController : public VoDxfTestController {
  public:
    QxDbDxfResolverHost* resolverHost() override { return &list; }
    QxDbDxfResolverList list;
  };
  const QxDbObjectId linetypeTable = db_->getLinetypeTableId();
  db_->dbImpl()->idLinetypeTable = QxDbObjectId(); // not read yet
  const QxDbObjectId layerId = addLayer(u"Walls");

  VoDxfRig rig(false, 33);
  ResolvingController controller;
  controller.setDwgVersion(33, 0);
  controller.attachDatabase(db_.get());
  rig.load("100\nAcDbSymbolTableRecord\n100\nAcDbLayerTableRecord\n2\nWalls\n70\n0\n6\nDashed\n0\nLAYER\n");
  controller.setStream(rig.stream.get());
  rig.filer->setController(&controller);
  EXPECT_EQ(openLayer(layerId)->dxfInFields(rig.filer.get()), eOk);
  EXPECT_TRUE(openLayer(layerId, QxDb::kForRead)->layerImpl()->linetypeId.isNull());
  EXPECT_FALSE(controller.list.isEmpty());

  // The table arrives with the linetype; the resolver finds it.
  db_->dbImpl()->idLinetypeTable = linetypeTable;
  QxDbLinetypeTableRecordPtr dashed = QxDbLinetypeTableRecord::createObject();
  dashed->setName(QxString(u"DASHED"));
  const QxDbObjectId dashedId = openTable(linetypeTable)->add(dashed.get());
  dashed = nullptr;
  controller.list.runResolvers();
  EXPECT_EQ(openLayer(layerId, QxDb::kForRead)->layerImpl()->linetypeId, dashedId);
  rig.filer->setController(&rig.controller);
}

TEST_F(LayerTest, AuditCreatesLayerZeroAndMovesItFirst)
{
  addLayer(u"Walls");
  {
    AuditLog audit;
    layers()->audit(&audit);
    EXPECT_EQ(audit.numErrorsFound(), 1);
    EXPECT_FALSE(layers()->has(QxString(u"0")));
  }
  AuditLog audit;
  audit.setFixErrors(true);
  layers()->audit(&audit);
  EXPECT_EQ(audit.numErrorsFound(), 2);
  EXPECT_EQ(audit.numErrorsFixed(), 2);
  QxDbSymbolTablePtr table = layers();
  ASSERT_TRUE(table->has(QxString(u"0")));
  EXPECT_EQ(table->tableImpl()->items.getAt(0), table->getAt(QxString(u"0")));
}

TEST_F(LayerTest, RecordAuditRepairsColourLinetypeAndPlotStyle)
{
  QxDbSymbolTablePtr linetypes = openTable(db_->getLinetypeTableId());
  QxDbLinetypeTableRecordPtr continuous = QxDbLinetypeTableRecord::createObject();
  continuous->setName(QxString(u"Continuous"));
  db_->dbImpl()->idLinetypeContinuous = linetypes->add(continuous.get());
  QxDbLinetypeTableRecordPtr byLayer = QxDbLinetypeTableRecord::createObject();
  byLayer->setName(QxString(u"ByLayer"));
  db_->dbImpl()->idLinetypeByLayer = linetypes->add(byLayer.get());
  linetypes = nullptr;

  const QxDbObjectId layerId = addLayer(u"Walls");
  {
    QxDbLayerTableRecordPtr layer = openLayer(layerId);
    layer->layerImpl()->color = QxCmColor(QxCmEntityColor::kByLayer);
    layer->setLinetypeObjectId(db_->getLinetypeByLayerId());
    layer->setPlotStyleName(db_->getObjectId(QxDbHandle(0x77), true));
  }
  AuditLog report;
  openLayer(layerId)->audit(&report);
  EXPECT_EQ(report.numErrorsFound(), 3);
  EXPECT_EQ(openLayer(layerId)->color().colorMethod(), QxCmEntityColor::kByLayer);

  AuditLog repair;
  repair.setFixErrors(true);
  openLayer(layerId)->audit(&repair);
  EXPECT_EQ(repair.numErrorsFixed(), 3);
  QxDbLayerTableRecordPtr layer = openLayer(layerId, QxDb::kForRead);
  EXPECT_EQ(layer->colorIndex(), 7);
  EXPECT_EQ(layer->linetypeObjectId(), db_->getLinetypeContinuousId());
  EXPECT_TRUE(layer->plotStyleNameId().isNull());
  layer = nullptr;

  AuditLog again;
  openLayer(layerId)->audit(&again);
  EXPECT_EQ(again.numErrorsFound(), 0);
}

// Layers with viewport override xrecords in their extension dictionary.
class LayerOverrideTest : public LayerTest {
protected:
  void registerMore() override
  {
    LayerTest::registerMore();
    QxResBuf::rxInit();
    QxDbDictionary::rxInit();
    QxDbXrecord::rxInit();
  }
  void unregisterMore() override
  {
    QxDbXrecord::rxUninit();
    QxDbDictionary::rxUninit();
    QxResBuf::rxUninit();
    LayerTest::unregisterMore();
  }

  // One block: the opening text, the viewport and a value group.
  struct Block {
    const char16_t* opening;
    QxDbObjectId viewport;
    int code;
    std::int32_t value;
  };

  QxResBufPtr chainOf(const std::vector<Block>& blocks)
  {
    QxResBufPtr head;
    QxResBuf* tail = nullptr;
    auto append = [&](QxResBufPtr rb) {
      if (tail)
        tail->setNext(rb.get());
      else
        head = rb;
      tail = rb.get();
    };
    for (const Block& b : blocks) {
      QxResBufPtr open = QxResBuf::newRb(102);
      open->setString(QxString(b.opening));
      append(open);
      QxResBufPtr vp = QxResBuf::newRb(335);
      vp->setObjectId(b.viewport);
      append(vp);
      QxResBufPtr value = QxResBuf::newRb(b.code);
      if (b.code == 340)
        value->setObjectId(db_->getObjectId(QxDbHandle(static_cast<std::uint64_t>(b.value)), true));
      else
        value->setInt32(b.value);
      append(value);
      QxResBufPtr close = QxResBuf::newRb(102);
      close->setString(QxString(u"}"));
      append(close);
    }
    return head;
  }

  // Puts an xrecord of `name` with `blocks` into the layer's extension
  // dictionary, made when missing.
  void addOverrides(QxDbObjectId layerId, const char16_t* name, const std::vector<Block>& blocks)
  {
    QxDbLayerTableRecordPtr layer = openLayer(layerId);
    QxDbObjectId dictId = layer->extensionDictionary();
    if (dictId.isNull()) {
      QxDbDictionaryPtr dict = QxDbDictionary::createObject();
      dictId = db_->addObject(dict.get(), layerId);
      layer->layerImpl()->setExtensionDictionaryId(dictId);
    }
    QxDbObjectPtr object = dictId.openObject(QxDb::kForWrite);
    auto* dict = dynamic_cast<QxDbDictionary*>(object.get());
    QxDbXrecordPtr xrecord = QxDbXrecord::createObject();
    dict->setAt(QxString(name), xrecord.get());
    ASSERT_EQ(xrecord->setFromRbChain(chainOf(blocks).get(), db_.get()), eOk);
  }
};

TEST_F(LayerOverrideTest, ViewportValuesComeFromTheirOwnKind)
{
  const QxDbObjectId vp1 = db_->getObjectId(QxDbHandle(0x101), true);
  const QxDbObjectId vp2 = db_->getObjectId(QxDbHandle(0x102), true);
  const QxDbObjectId vp3 = db_->getObjectId(QxDbHandle(0x103), true);
  const QxDbObjectId layerId = addLayer(u"Walls");
  openLayer(layerId)->setColorIndex(2);
  const std::uint32_t red = (std::uint32_t(QxCmEntityColor::kByColor) << 24) | 0xFF0000;
  addOverrides(layerId, u"ADSK_XREC_LAYER_COLOR_OVR",
               {{u"{ADSK_LYR_COLOR_OVERRIDE", vp1, 420, static_cast<std::int32_t>(red)},
                // A block of another kind naming vp2 is not a colour.
                {u"{ADSK_LYR_LINEWT_OVERRIDE", vp2, 90, 50}});
  addOverrides(layerId, u"ADSK_XREC_LAYER_LINEWT_OVR", {{u"{ADSK_LYR_LINEWT_OVERRIDE", vp2, 90, 50}});

  QxDbLayerTableRecordPtr layer = openLayer(layerId, QxDb::kForRead);
  bool used = false;
  EXPECT_EQ(layer->color(vp1, &used).color(), red);
  EXPECT_TRUE(used);
  EXPECT_EQ(layer->color(vp2, &used).colorIndex(), 2);
  EXPECT_FALSE(used);
  EXPECT_EQ(layer->lineWeight(vp2, &used), 50);
  EXPECT_TRUE(used);
  EXPECT_EQ(layer->lineWeight(vp1, &used), -3);
  EXPECT_FALSE(used);
  EXPECT_EQ(layer->color(QxDbObjectId(), &used).colorIndex(), 2);
  EXPECT_FALSE(used);

  EXPECT_TRUE(layer->hasOverrides(vp1));
  EXPECT_TRUE(layer->hasOverrides(vp2));
  EXPECT_FALSE(layer->hasOverrides(vp3));
  EXPECT_TRUE(layer->hasAnyOverrides());
  // Overrides make the world draw incomplete, whichever viewport is drawn.
  EXPECT_FALSE(layer->subWorldDraw(nullptr));
  EXPECT_TRUE(openLayer(addLayer(u"Plain"), QxDb::kForRead)->subWorldDraw(nullptr));
}

// The groups of a chain as "code:value" texts.
std::vector<std::string> groupsOf(const QxResBuf* chain)
{
  std::vector<std::string> groups;
  for (; chain; chain = chain->next()) {
    const int code = chain->restype();
    const std::string value = code == 1071 ? std::to_string(chain->getInt32()) : chain->getString().ansiText();
    groups.push_back(std::to_string(code) + ":" + value);
  }
  return groups;
}

TEST_F(LayerOverrideTest, TransparencyLivesInExtendedData)
{
  QxDbLayerTableRecordPtr loose = newLayer(u"Loose");
  EXPECT_EQ(loose->transparency(), 0u);
  EXPECT_EQ(loose->setTransparency(0x2000007F), eNoDatabase);

  const QxDbObjectId id = addLayer(u"Glass");
  QxDbLayerTableRecordPtr layer = openLayer(id);
  EXPECT_EQ(layer->transparency(), 0u);
  ASSERT_EQ(layer->setTransparency(0x2000007F), eOk);
  EXPECT_TRUE(openTable(db_->getRegAppTableId(), QxDb::kForRead)->has(QxString(u"AcCmTransparency")));
  EXPECT_EQ(groupsOf(layer->xData(QxString(u"AcCmTransparency")).get()),
            (std::vector<std::string>{"1001:AcCmTransparency", "1071:536871039"}));
  // Read again from the extended data once the cache is gone.
  layer->layerImpl()->transparencyCache.reset();
  EXPECT_EQ(layer->transparency(), 0x2000007Fu);
  ASSERT_EQ(layer->setTransparency(0x02000000), eOk);
  EXPECT_EQ(groupsOf(layer->xData(QxString(u"AcCmTransparency")).get()).size(), 2u);
  layer->layerImpl()->transparencyCache.reset();
  EXPECT_EQ(layer->transparency(), 0x02000000u);
}

TEST_F(LayerOverrideTest, DescriptionIsTheSecondTextOfItsExtendedData)
{
  EXPECT_EQ(voThrownCode([] { newLayer(u"Loose")->setDescription(QxString(u"x")); }), eNoDatabase);
  const QxDbObjectId id = addLayer(u"Walls");
  QxDbLayerTableRecordPtr layer = openLayer(id);
  EXPECT_TRUE(layer->description().isEmpty());
  layer->setDescription(QxString(u"Outer walls"));
  EXPECT_EQ(voText(layer->description()), u"Outer walls");
  EXPECT_EQ(groupsOf(layer->xData(QxString(u"AcAecLayerStandard")).get()),
            (std::vector<std::string>{"1001:AcAecLayerStandard", "1000:", "1000:Outer walls"}));
  layer->setDescription(QxString(u"Inner"));
  EXPECT_EQ(groupsOf(layer->xData(QxString(u"AcAecLayerStandard")).get()),
            (std::vector<std::string>{"1001:AcAecLayerStandard", "1000:", "1000:Inner"}));

  // Extended data with a single text gains a second one.
  QxResBufPtr chain = QxResBuf::newRb(1001);
  chain->setString(QxString(u"AcAecLayerStandard"));
  QxResBufPtr first = QxResBuf::newRb(1000);
  first->setString(QxString(u"kept"));
  chain->setNext(first.get());
  layer->setXData(chain.get());
  EXPECT_TRUE(layer->description().isEmpty());
  layer->setDescription(QxString(u"Added"));
  EXPECT_EQ(groupsOf(layer->xData(QxString(u"AcAecLayerStandard")).get()),
            (std::vector<std::string>{"1001:AcAecLayerStandard", "1000:kept", "1000:Added"}));
}

TEST_F(LayerOverrideTest, RemovingBlocksKeepsTheOthers)
{
  const QxDbObjectId vp1 = db_->getObjectId(QxDbHandle(0x101), true);
  const QxDbObjectId vp2 = db_->getObjectId(QxDbHandle(0x102), true);
  const QxDbObjectId layerId = addLayer(u"Walls");
  addOverrides(layerId, u"ADSK_XREC_LAYER_COLOR_OVR",
               {{u"{ADSK_LYR_COLOR_OVERRIDE", vp1, 420, 0x1000001}, {u"{ADSK_LYR_COLOR_OVERRIDE", vp2, 420, 0x1000002}});
  addOverrides(layerId, u"ADSK_XREC_LAYER_LINEWT_OVR", {{u"{ADSK_LYR_LINEWT_OVERRIDE", vp1, 90, 50}});

  openLayer(layerId)->removeViewportOverrides(vp1);
  QxDbLayerTableRecordPtr layer = openLayer(layerId, QxDb::kForRead);
  EXPECT_FALSE(layer->hasOverrides(vp1));
  EXPECT_TRUE(layer->hasOverrides(vp2));
  QxDbObjectPtr object = layer->extensionDictionary().openObject(QxDb::kForRead);
  auto* dict = dynamic_cast<QxDbDictionary*>(object.get());
  ASSERT_TRUE(dict);
  // The xrecord of the only lineweight block is gone; the colour one stays.
  EXPECT_FALSE(dict->has(QxString(u"ADSK_XREC_LAYER_LINEWT_OVR")));
  EXPECT_TRUE(dict->has(QxString(u"ADSK_XREC_LAYER_COLOR_OVR")));
}

} // namespace
