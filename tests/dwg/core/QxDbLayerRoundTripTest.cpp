// Layers saved to older versions and loaded back: the round-trip xrecord
// of the properties those versions lack, and the names of hidden layers.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLayerTableImpl.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "tests/dwg/core/QxDbRecordRoundTripTestSupport.h"

namespace {

class LayerRoundTripTest : public QxDbRecordRoundTripTest {
protected:
  void registerTables() override
  {
    QxDbLayerTable::rxInit();
    QxDbLinetypeTable::rxInit();
  }
  void unregisterTables() override
  {
    QxDbLinetypeTable::rxUninit();
    QxDbLayerTable::rxUninit();
  }

  QxDbObjectId addLayer(const char16_t* name)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->layerImpl()->setNameRaw(QxString(name));
    return openTable(db_->getLayerTableId())->add(layer.get());
  }
  static QxDbLayerTableRecordPtr openLayer(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    QxDbObjectPtr object = id.openObject(mode, true);
    return QxDbLayerTableRecordPtr(dynamic_cast<QxDbLayerTableRecord*>(object.get()));
  }
  // The round-trip xrecord's items as "code:value" (ids as "id").
  std::vector<std::string> roundTripItems(QxDbObjectId id)
  {
    std::vector<std::string> items;
    QxResBufPtr chain = roundTripChain(id);
    for (QxResBuf* item = chain.get(); item; item = item->next()) {
      const int code = item->restype();
      std::string value;
      if (code == 1 || code == 102)
        value = item->getString().ansiText();
      else if (code == 340)
        value = "id";
      else
        value = std::to_string(item->getInt32());
      items.push_back(std::to_string(code) + ":" + value);
    }
    return items;
  }
  void putRoundTripItems(QxDbObjectId id, QxResBuf* chain)
  {
    QxDbLayerTableRecordPtr layer = openLayer(id);
    layer->xrecordByName(QxString(u"ACAD_XREC_ROUNDTRIP"))->setFromRbChain(chain, db_.get());
  }
};

QxResBufPtr chainOf(std::initializer_list<std::pair<int, const char16_t*>> items)
{
  QxResBufPtr head;
  QxResBuf* tail = nullptr;
  for (const auto& [code, text] : items) {
    QxResBufPtr item = QxResBuf::newRb(code);
    if (code == 280)
      item->setInt8(static_cast<std::int8_t>(std::stoi(QxString(text).ansiText())));
    else
      item->setString(QxString(text));
    if (tail)
      tail->setNext(item.get());
    else
      head = item;
    tail = item.get();
  }
  return head;
}

} // namespace

TEST_F(LayerRoundTripTest, PropertiesOlderVersionsLackTravelInTheRoundTripXrecord)
{
  db_->dbImpl()->header.m_PSTYLEMODE = false;
  const QxDbObjectId material = db_->getObjectId(QxDbHandle(0x99), true);
  QxCmColor trueColor;
  trueColor.setRGB(10, 200, 30);
  trueColor.setNames(QxString(u"Leaf"), QxString(u"Book"));
  int count = 0;
  auto newLayer = [&] {
    const QxDbObjectId id = addLayer(QxString(u"Walls").format(u"Walls%d", ++count).c_str());
    QxDbLayerTableRecordPtr layer = openLayer(id);
    layer->setLineWeight(50);
    layer->setIsPlottable(false);
    layer->setColor(trueColor);
    layer->setMaterialId(material);
    return id;
  };
  struct Case {
    int version;
    std::vector<std::string> items;
  };
  const std::string aci = std::to_string(QxCmEntityColor::lookUpACI(10, 200, 30));
  const Case cases[] = {
      {21, {"102:LINEWEIGHT", "280:11", "102:PLOTBIT", "280:0", "102:COLORACI", "70:" + aci, "102:COLORTRUE",
            "90:" + std::to_string(std::int32_t(trueColor.color())), "102:COLORNAME", "1:Leaf", "102:MATERIAL",
            "340:id"}},
      {23, {"102:COLORACI", "70:" + aci, "102:COLORTRUE", "90:" + std::to_string(std::int32_t(trueColor.color())),
            "102:COLORNAME", "1:Leaf", "102:MATERIAL", "340:id"}},
      {25, {"102:MATERIAL", "340:id"}},
      {27, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    const QxDbObjectId id = newLayer();
    compose(id, c.version);
    EXPECT_EQ(roundTripItems(id), c.items);
    const QxDbObjectId dxf = newLayer();
    compose(dxf, c.version, 1);
    EXPECT_TRUE(roundTripItems(dxf).empty()) << "DXF holds no round-trip data";
  }

  // What an AC1014 file gives back: no lineweight, plottable, index colour
  // and no material; the round-trip data restores them and goes.
  const QxDbObjectId id = newLayer();
  compose(id, 21);
  {
    QxDbLayerTableRecordPtr layer = openLayer(id);
    QxDbLayerTableRecordImpl* impl = layer->layerImpl();
    impl->lineWeightIndex = kQxLayerDefaultLineWeightIndex;
    impl->plottable = true;
    impl->color.setColorIndex(static_cast<std::int16_t>(std::stoi(aci)));
    impl->materialIdField = QxDbObjectId();
  }
  decompose(id);
  QxDbLayerTableRecordPtr layer = openLayer(id, QxDb::kForRead);
  EXPECT_EQ(layer->lineWeight(), 50);
  EXPECT_FALSE(layer->isPlottable());
  EXPECT_EQ(layer->color().color(), trueColor.color());
  EXPECT_EQ(std::string(layer->color().colorName().ansiText()), "Leaf");
  EXPECT_EQ(layer->layerImpl()->materialIdField, material);
  EXPECT_TRUE(layer->extensionDictionary().isNull()) << "the emptied dictionary is released";
}

TEST_F(LayerRoundTripTest, ATrueColourChangedByAnOlderVersionStaysChanged)
{
  const QxDbObjectId id = addLayer(u"Walls");
  QxCmColor trueColor;
  trueColor.setRGB(10, 200, 30);
  openLayer(id)->setColor(trueColor);
  compose(id, 21);
  openLayer(id)->setColorIndex(1); // edited in the older program
  decompose(id);
  EXPECT_EQ(openLayer(id, QxDb::kForRead)->colorIndex(), 1);
  EXPECT_TRUE(roundTripItems(id).empty());
}

TEST_F(LayerRoundTripTest, HiddenLayersGetNamesOlderFilesHold)
{
  addLayer(u"ADSK_SYSTEM_LIGHTS");
  const QxDbObjectId lights = addLayer(u"*ADSK_SYSTEM_LIGHTS");
  const QxDbObjectId star = addLayer(u"*");
  const QxDbObjectId hidden = addLayer(u"*Walls");

  compose(lights, 27);
  EXPECT_EQ(nameOf(lights), "*ADSK_SYSTEM_LIGHTS") << "newer files hold hidden names";

  for (QxDbObjectId id : {lights, star, hidden})
    compose(id, 25);
  EXPECT_EQ(nameOf(lights), "ADSK_SYSTEM_LIGHTS1");
  EXPECT_EQ(nameOf(hidden), "Walls");
  QxDbLayerTableRecordPtr layer = openLayer(lights, QxDb::kForRead);
  EXPECT_TRUE(layer->isFrozen());
  EXPECT_TRUE(layer->isLocked());
  EXPECT_EQ(std::string(layer->description().ansiText()), "Special layer for Autodesk lights, do not use");
  layer = nullptr;
  EXPECT_TRUE(star.isErased());
  EXPECT_EQ(openTable(db_->getLayerTableId())->getAt(QxString(u"walls")), hidden);

  // Loading restores only the exact system names.
  decompose(lights);
  EXPECT_EQ(nameOf(lights), "ADSK_SYSTEM_LIGHTS1");
}

TEST_F(LayerRoundTripTest, SystemLayersOfOlderFilesBecomeHiddenAgain)
{
  const QxDbObjectId lights = addLayer(u"ADSK_SYSTEM_LIGHTS");
  const QxDbObjectId constraints = addLayer(u"*LayerNameForDynamicConstraint");
  {
    QxDbLayerTableRecordPtr layer = openLayer(lights);
    layer->setIsFrozen(true);
    layer->setIsLocked(true);
  }
  decompose(lights);
  decompose(constraints);
  EXPECT_EQ(nameOf(lights), "*ADSK_SYSTEM_LIGHTS");
  EXPECT_EQ(nameOf(constraints), "*ADSK_CONSTRAINTS");
  QxDbLayerTableRecordPtr layer = openLayer(lights, QxDb::kForRead);
  EXPECT_FALSE(layer->isFrozen());
  EXPECT_FALSE(layer->isLocked());
  EXPECT_EQ(openTable(db_->getLayerTableId())->getAt(QxString(u"*adsk_system_lights")), lights);
}

TEST_F(LayerRoundTripTest, DamagedRoundTripEntriesStayAndDoNotStopTheLoad)
{
  const QxDbObjectId id = addLayer(u"Walls");
  // LINEWEIGHT without its value, then a valid PLOTBIT, then foreign data.
  QxResBufPtr chain = chainOf({{102, u"LINEWEIGHT"}, {1, u"x"}, {102, u"PLOTBIT"}, {280, u"0"}, {1, u"kept"}});
  putRoundTripItems(id, chain.get());
  EXPECT_NO_THROW(decompose(id));
  EXPECT_FALSE(openLayer(id, QxDb::kForRead)->isPlottable());
  EXPECT_EQ(roundTripItems(id), (std::vector<std::string>{"102:LINEWEIGHT", "1:x", "1:kept"}));
  EXPECT_EQ(openLayer(id, QxDb::kForRead)->lineWeight(), -3);
}

TEST_F(LayerRoundTripTest, SavingKeepsWhatTheXrecordHoldsAndLoadingFindsTheGoodEntry)
{
  const QxDbObjectId id = addLayer(u"Walls");
  openLayer(id)->setLineWeight(50);
  QxResBufPtr foreign = chainOf({{1, u"kept"}});
  putRoundTripItems(id, foreign.get());
  compose(id, 21);
  EXPECT_EQ(roundTripItems(id), (std::vector<std::string>{"1:kept", "102:LINEWEIGHT", "280:11"}));

  // A damaged entry before a good one of the same name stays; the good one
  // is taken.
  QxResBufPtr chain = chainOf({{102, u"LINEWEIGHT"}, {1, u"x"}, {102, u"LINEWEIGHT"}, {280, u"11"}});
  putRoundTripItems(id, chain.get());
  openLayer(id)->layerImpl()->lineWeightIndex = kQxLayerDefaultLineWeightIndex;
  decompose(id);
  EXPECT_EQ(openLayer(id, QxDb::kForRead)->lineWeight(), 50);
  EXPECT_EQ(roundTripItems(id), (std::vector<std::string>{"102:LINEWEIGHT", "1:x"}));
}

TEST_F(LayerRoundTripTest, StandardsExemptionIsDroppedFromOldDxf)
{
  const QxDbObjectId id = addLayer(u"Walls");
  {
    QxDbLayerTableRecordPtr layer = openLayer(id);
    db_->addRegAppIfMissing(QxString(u"ACAD_EXEMPT_FROM_CAD_STANDARDS"));
    QxResBufPtr data = chainOf({{1001, u"ACAD_EXEMPT_FROM_CAD_STANDARDS"}, {1000, u"yes"}});
    layer->setXData(data.get());
  }
  compose(id, 23, 1);
  EXPECT_TRUE(openLayer(id, QxDb::kForRead)->xData(QxString(u"ACAD_EXEMPT_FROM_CAD_STANDARDS")));
  compose(id, 21, 0);
  EXPECT_TRUE(openLayer(id, QxDb::kForRead)->xData(QxString(u"ACAD_EXEMPT_FROM_CAD_STANDARDS")));
  compose(id, 21, 1);
  EXPECT_FALSE(openLayer(id, QxDb::kForRead)->xData(QxString(u"ACAD_EXEMPT_FROM_CAD_STANDARDS")));
}
