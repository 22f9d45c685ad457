// What materials keep in extension-dictionary xrecords for the files they
// are saved to, and how they take it back after loading.
#include "dwg/core/QxDbHostAppServices.h"
#include "runtime/gi/QxGiVariant.h"
#include "tests/dwg/core/QxDbMaterialTestSupport.h"

#include <vector>

namespace {

class MaterialRoundTripTest : public QxDbMaterialTest {
protected:
  // The group codes of the xrecord `name` of the material's extension
  // dictionary; empty when it is missing.
  std::vector<int> codesOf(QxDbMaterial* material, const char16_t* name)
  {
    std::vector<int> codes;
    QxDbXrecordPtr xrecord = xrecordOf(material, name);
    if (!xrecord)
      return codes;
    QxResBufPtr chain = xrecord->rbChain();
    for (QxResBuf* item = chain.get(); item; item = item->next())
      codes.push_back(item->restype());
    return codes;
  }
  QxDbXrecordPtr xrecordOf(QxDbMaterial* material, const char16_t* name)
  {
    const QxDbObjectId dictionaryId = material->extensionDictionary();
    if (dictionaryId.isNull())
      return QxDbXrecordPtr();
    QxDbDictionaryPtr dictionary = openDictionary(dictionaryId, QxDb::kForRead);
    QxDbObjectPtr object = dictionary->getAt(QxString(name));
    return QxDbXrecordPtr(dynamic_cast<QxDbXrecord*>(object.get()));
  }
  static QxGiMaterialMap userMap(QxDbMaterial* material, int channel)
  {
    return material->materialImpl()->userMaps[channel];
  }
  static const QxGiMaterialMap& filedMap(QxDbMaterial* material, int channel)
  {
    return material->materialImpl()->filedMaps[channel];
  }
  // A save to `version` and a load back of the same object; the user maps
  // are forgotten in between, as a material read from a file has none.
  static void saveAndLoad(QxDbMaterial* material, int version)
  {
    QxDbMaterialImpl::composeRoundTripData(material, 0, version);
    QxDbMaterialImpl* m = material->materialImpl();
    for (QxGiMaterialMap& map : m->userMaps)
      map = QxGiMaterialMap();
    m->advancedDataChanged = false;
    QxDbMaterialImpl::decomposeRoundTripData(material, 0, version);
  }
};

QxSmartPtr<QxGiMaterialTexture> marbleTexture()
{
  QxSmartPtr<QxGiMarbleTexture> marble = QxRxObjectImpl<QxGiMarbleTexture>::createObject();
  QxGiMaterialColor stone;
  stone.setMethod(1);
  stone.setFactor(0.5);
  stone.setColor(QxCmEntityColor(10, 20, 30));
  marble->setFirstColor(stone);
  marble->setFirstParameter(0.25);
  marble->setSecondParameter(0.75);
  return QxSmartPtr<QxGiMaterialTexture>(marble.get());
}

QxSmartPtr<QxGiMaterialTexture> woodTexture()
{
  QxSmartPtr<QxGiWoodTexture> wood = QxRxObjectImpl<QxGiWoodTexture>::createObject();
  wood->setFirstParameter(1.0);
  wood->setSecondParameter(2.0);
  wood->setThirdParameter(3.0);
  return QxSmartPtr<QxGiMaterialTexture>(wood.get());
}

QxSmartPtr<QxGiMaterialTexture> genericTexture()
{
  QxGiVariant definition;
  QxGiVariant value;
  value.setValue(QxString(u"tiles"));
  definition.setTableEntry(QxString(u"pattern"), value);
  value.setValue(QxCmEntityColor(9, 8, 7));
  definition.setTableEntry(QxString(u"grout"), value);
  QxSmartPtr<QxGiGenericTexture> generic = QxRxObjectImpl<QxGiGenericTexture>::createObject();
  generic->setDefinition(definition);
  return QxSmartPtr<QxGiMaterialTexture>(generic.get());
}

QxGiMaterialMap mapOf(QxGiMaterialTexture* texture)
{
  QxGiMaterialMap map;
  map.setTexture(texture);
  return map;
}

TEST_F(MaterialRoundTripTest, ProceduralTexturesOfOtherChannelsTravelInContainers)
{
  QxDbMaterialPtr material = addMaterial(u"Stone");
  material->setBump(mapOf(marbleTexture().get()));
  material->setReflection(mapOf(genericTexture().get()));
  QxDbMaterialImpl::composeRoundTripData(material.get(), 0, 33);
  EXPECT_EQ(codesOf(material.get(), u"BUMP"),
            (std::vector<int>{300, 179, 277, 280, 145, 97, 281, 146, 98, 147, 148}));
  EXPECT_EQ(codesOf(material.get(), u"REFLECTION").front(), 300);
  for (int channel : {int(kQxMatBump), int(kQxMatReflection)}) {
    EXPECT_EQ(filedMap(material.get(), channel).source(), QxGiMaterialMap::kFile) << channel;
    EXPECT_TRUE(filedMap(material.get(), channel).sourceFileName().isEmpty());
  }

  const QxGiMaterialMap bump = userMap(material.get(), kQxMatBump);
  const QxGiMaterialMap reflection = userMap(material.get(), kQxMatReflection);
  for (QxGiMaterialMap& map : material->materialImpl()->userMaps)
    map = QxGiMaterialMap();
  QxDbMaterialImpl::decomposeRoundTripData(material.get(), 0, 33);
  EXPECT_EQ(userMap(material.get(), kQxMatBump), bump);
  EXPECT_EQ(userMap(material.get(), kQxMatBump).source(), QxGiMaterialMap::kProcedural);
  EXPECT_EQ(userMap(material.get(), kQxMatReflection), reflection);
  EXPECT_TRUE(codesOf(material.get(), u"BUMP").empty());
  EXPECT_TRUE(material->extensionDictionary().isNull()) << "the emptied dictionary goes";
}

TEST_F(MaterialRoundTripTest, DiffuseWoodStaysInTheRecordFromR2007)
{
  QxDbMaterialPtr material = addMaterial(u"Oak");
  material->setDiffuse(QxGiMaterialColor(), mapOf(woodTexture().get()));
  material->setTranslucence(0.5);
  const QxGiMaterialMap diffuse = userMap(material.get(), kQxMatDiffuse);

  QxDbMaterialImpl::composeRoundTripData(material.get(), 0, 33);
  EXPECT_TRUE(material->extensionDictionary().isNull());
  EXPECT_EQ(filedMap(material.get(), kQxMatDiffuse), diffuse);

  QxDbMaterialImpl::composeRoundTripData(material.get(), 0, 25);
  const std::vector<int> items = codesOf(material.get(), u"ACAD_XREC_ROUNDTRIP");
  EXPECT_EQ(items, (std::vector<int>{102, 148, 149, 149, 93, 94, 282, 72, 277, 278, 140, 95, 279, 141, 96, 142,
                                     143, 144, 77, 171, 175, 179, 273}));
  EXPECT_EQ(xrecordOf(material.get(), u"ACAD_XREC_ROUNDTRIP")->rbChain()->next()->next()->next()->next()->next()
                ->next()->next()->getInt16(),
            2);
  EXPECT_EQ(filedMap(material.get(), kQxMatDiffuse).source(), QxGiMaterialMap::kFile);
  EXPECT_FALSE(filedMap(material.get(), kQxMatDiffuse).texture());

  material->materialImpl()->translucence = 0.0; // lost by the older record
  material->materialImpl()->userMaps[kQxMatDiffuse] = QxGiMaterialMap();
  QxDbMaterialImpl::decomposeRoundTripData(material.get(), 0, 25);
  EXPECT_EQ(userMap(material.get(), kQxMatDiffuse), diffuse);
  EXPECT_EQ(material->translucence(), 0.5);
  EXPECT_TRUE(material->extensionDictionary().isNull());
}

TEST_F(MaterialRoundTripTest, TilingsAndAdvancedValues)
{
  QxDbMaterialPtr material = addMaterial(u"Tiles");
  QxGiMaterialMap map;
  map.mapper().setVTiling(2);
  material->setDiffuse(QxGiMaterialColor(), map);
  QxDbMaterialImpl::composeRoundTripData(material.get(), 0, 33);
  EXPECT_EQ(codesOf(material.get(), u"DIFFUSETILE"), (std::vector<int>{270, 271}));
  EXPECT_TRUE(codesOf(material.get(), u"ADVMATERIAL").empty()) << "advanced values unchanged";

  material->setDiffuse(QxGiMaterialColor(), QxGiMaterialMap());
  material->setLuminance(3.0);
  material->setAnonymous(true);
  QxDbMaterialImpl::composeRoundTripData(material.get(), 0, 33);
  EXPECT_TRUE(codesOf(material.get(), u"DIFFUSETILE").empty()) << "an old tiling record is removed";
  EXPECT_EQ(codesOf(material.get(), u"ADVMATERIAL"),
            (std::vector<int>{460, 461, 462, 463, 290, 270, 464, 293, 272, 273}));

  QxDbMaterialImpl* m = material->materialImpl();
  m->luminance = 0.0;
  m->anonymous = false;
  m->advancedDataChanged = false;
  QxDbMaterialImpl::decomposeRoundTripData(material.get(), 0, 33);
  EXPECT_EQ(material->luminance(), 3.0);
  EXPECT_TRUE(material->isAnonymous());
  EXPECT_TRUE(m->advancedDataChanged);
  EXPECT_TRUE(material->extensionDictionary().isNull());

  QxGiMaterialMap tiled;
  tiled.mapper().setUTiling(3);
  tiled.mapper().setVTiling(1);
  material->setSpecular(QxGiMaterialColor(), tiled, 0.5);
  saveAndLoad(material.get(), 33);
  EXPECT_EQ(userMap(material.get(), kQxMatSpecular).mapper().vTiling(), 1);
  EXPECT_EQ(userMap(material.get(), kQxMatSpecular).mapper().uTiling(), 3);
}

TEST_F(MaterialRoundTripTest, OlderFilesAndTheRoundTripSetting)
{
  QxStaticRxObject<QxDbHostAppServices> host;
  dbImpl()->hostServices = &host;
  QxDbMaterialPtr material = addMaterial(u"Old");
  material->setBump(mapOf(marbleTexture().get()));
  host.setSAVEROUNDTRIP(false);
  QxDbMaterialImpl::composeRoundTripData(material.get(), 0, 25);
  EXPECT_TRUE(codesOf(material.get(), u"ACAD_XREC_ROUNDTRIP").empty());
  EXPECT_FALSE(codesOf(material.get(), u"BUMP").empty());
  host.setSAVEROUNDTRIP(true);

  QxDbMaterialPtr r12 = addMaterial(u"R12");
  r12->setDiffuse(QxGiMaterialColor(), mapOf(woodTexture().get()));
  r12->setBump(mapOf(genericTexture().get()));
  r12->setLuminance(1.0);
  QxDbMaterialImpl::composeRoundTripData(r12.get(), 0, 16);
  EXPECT_TRUE(r12->extensionDictionary().isNull()) << "no xrecords for R12";
  for (int channel : {int(kQxMatDiffuse), int(kQxMatBump)}) {
    EXPECT_FALSE(filedMap(r12.get(), channel).texture()) << channel;
    EXPECT_EQ(filedMap(r12.get(), channel).source(), QxGiMaterialMap::kFile) << channel;
  }
  dbImpl()->hostServices = nullptr;
}

TEST_F(MaterialRoundTripTest, BrokenRoundTripSequenceStopsTheRestoration)
{
  QxDbMaterialPtr material = addMaterial(u"Broken");
  material->setLuminance(2.0);
  QxDbMaterialImpl::composeRoundTripData(material.get(), 0, 25);
  QxDbXrecordPtr roundTrip = xrecordOf(material.get(), u"ACAD_XREC_ROUNDTRIP");
  QxResBufPtr chain = QxResBuf::newRb(102);
  chain->setString(QxString(u"MATERIAL"));
  QxResBufPtr wrong = QxResBuf::newRb(93); // 148 expected
  wrong->setInt32(1);
  chain->setNext(wrong.get());
  roundTrip->upgradeOpen();
  roundTrip->setFromRbChain(chain.get());
  roundTrip = nullptr;

  material->materialImpl()->luminance = 0.0;
  QxDbMaterialImpl::decomposeRoundTripData(material.get(), 0, 25);
  EXPECT_FALSE(codesOf(material.get(), u"ACAD_XREC_ROUNDTRIP").empty()) << "the xrecord stays";
  EXPECT_FALSE(codesOf(material.get(), u"ADVMATERIAL").empty()) << "later steps do not run";
  EXPECT_EQ(material->luminance(), 0.0);
}

TEST_F(MaterialRoundTripTest, ContainerGroupsOfTheWrongKindAreRefused)
{
  QxDbMaterialPtr material = addMaterial(u"Odd");
  material->setBump(mapOf(marbleTexture().get()));
  QxDbMaterialImpl::composeRoundTripData(material.get(), 0, 33);
  QxDbXrecordPtr xrecord = xrecordOf(material.get(), u"BUMP");
  ASSERT_TRUE(xrecord);
  xrecord->upgradeOpen();
  xrecord->setFromRbChain(nullptr);
  {
    QxSmartPtr<QxDbXrecDxfFiler> filer = QxDbXrecDxfFiler::createObject(xrecord.get(), db_.get());
    filer->writeString(300, QxString(u"Container"));
    filer->writeInt16(179, 2);
    filer->writeInt16(277, 1);    // marble
    filer->writeDouble(142, 1.0); // a wood number
  }
  xrecord = nullptr;
  EXPECT_EQ(voThrownCode([&] { QxDbMaterialImpl::decomposeRoundTripData(material.get(), 0, 33); }),
            eNotThatKindOfClass);
}

} // namespace
