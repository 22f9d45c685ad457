// Materials: fresh values, maps, names in "ACAD_MATERIAL", the standard
// materials, the erase rule, drawing, and the DWG and DXF records.
#include "tests/dwg/core/QxDbMaterialTestSupport.h"

#include "dwg/core/QxDbLayerTable.h"
#include "dwg/core/QxDbLinetypeTable.h"
#include "runtime/gi/QxGiVariant.h"
#include "tests/dwg/core/QxColorTestSupport.h"

namespace {

QxGiMaterialColor trueColor(int method, double factor, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
  QxGiMaterialColor color;
  color.setMethod(method);
  color.setFactor(factor);
  color.setColor(QxCmEntityColor(r, g, b));
  return color;
}

QxSmartPtr<QxGiWoodTexture> wood()
{
  QxSmartPtr<QxGiWoodTexture> texture = QxRxObjectImpl<QxGiWoodTexture>::createObject();
  texture->setFirstColor(trueColor(1, 0.5, 200, 100, 0));
  texture->setSecondColor(trueColor(0, 0.25, 0, 0, 0));
  texture->setFirstParameter(1.5);
  texture->setSecondParameter(2.5);
  texture->setThirdParameter(3.5);
  return texture;
}

QxSmartPtr<QxGiMarbleTexture> marble()
{
  QxSmartPtr<QxGiMarbleTexture> texture = QxRxObjectImpl<QxGiMarbleTexture>::createObject();
  texture->setFirstColor(trueColor(1, 0.75, 10, 20, 30));
  texture->setSecondColor(trueColor(1, 1.0, 40, 50, 60));
  texture->setFirstParameter(0.125);
  texture->setSecondParameter(0.5);
  return texture;
}

QxSmartPtr<QxGiGenericTexture> generic()
{
  QxGiVariant definition;
  QxGiVariant value;
  value.setValue(2.5);
  definition.setTableEntry(QxString(u"scale"), value);
  value.setValue(QxString(u"checker"));
  definition.setTableEntry(QxString(u"kind"), value);
  QxGiVariant inner;
  value.setValue(std::int32_t(7));
  inner.setTableEntry(QxString(u"count"), value);
  value.setValue(QxCmEntityColor(1, 2, 3));
  inner.setTableEntry(QxString(u"tint"), value);
  value.setValue(true);
  inner.setTableEntry(QxString(u"on"), value);
  definition.setTableEntry(QxString(u"inner"), inner);
  QxSmartPtr<QxGiGenericTexture> texture = QxRxObjectImpl<QxGiGenericTexture>::createObject();
  texture->setDefinition(definition);
  return texture;
}

QxGiMaterialMap mapWith(QxGiMaterialTexture* texture, int u = 1, int v = 1)
{
  QxGiMaterialMap map;
  map.setTexture(texture);
  map.setBlendFactor(0.5);
  map.mapper().setUTiling(u);
  map.mapper().setVTiling(v);
  return map;
}

TEST_F(QxDbMaterialTest, NewMaterialValues)
{
  QxDbMaterialPtr material = QxDbMaterial::createObject();
  double gloss = 0.0;
  double percentage = 0.0;
  double index = 0.0;
  QxGiMaterialColor color;
  QxGiMaterialMap map;
  material->specular(color, map, gloss);
  EXPECT_EQ(gloss, 0.5);
  EXPECT_EQ(color.method(), 0);
  EXPECT_EQ(color.factor(), 1.0);
  EXPECT_EQ(color.color().color(), 0xC2000000u);
  material->opacity(percentage, map);
  EXPECT_EQ(percentage, 1.0);
  EXPECT_EQ(map.source(), QxGiMaterialMap::kFile);
  material->refraction(index, map);
  EXPECT_EQ(index, 1.0);
  EXPECT_EQ(map.source(), QxGiMaterialMap::kScene);
  EXPECT_EQ(material->channelFlags(), 127);
  EXPECT_TRUE(material->twoSided());
  EXPECT_EQ(material->globalIllumination(), 3);
  EXPECT_EQ(material->finalGather(), 3);
  for (double scale : {material->colorBleedScale(), material->indirectBumpScale(), material->reflectanceScale(),
                       material->transmittanceScale()})
    EXPECT_EQ(scale, 100.0);
  EXPECT_FALSE(material->materialImpl()->advancedDataChanged);
  material->setTranslucence(0.25); // not an advanced value
  EXPECT_FALSE(material->materialImpl()->advancedDataChanged);
  material->setLuminance(2.0);
  EXPECT_TRUE(material->materialImpl()->advancedDataChanged);
}

TEST_F(QxDbMaterialTest, MapsAreGivenBackAndFiled)
{
  QxDbMaterialPtr material = QxDbMaterial::createObject();
  QxGiMaterialMap map = mapWith(wood().get(), 2, 3);
  material->setDiffuse(trueColor(1, 0.5, 1, 2, 3), map);
  QxGiMaterialColor color;
  QxGiMaterialMap back;
  material->diffuse(color, back);
  EXPECT_EQ(back, map);
  EXPECT_EQ(color, trueColor(1, 0.5, 1, 2, 3));
  EXPECT_EQ(material->materialImpl()->filedMaps[kQxMatDiffuse], map);

  // The setter of the normal map changes nothing but the modified state.
  material->setNormalMap(map, 2, 5.0);
  std::int32_t method = -1;
  double strength = 0.0;
  material->normalMap(back, method, strength);
  EXPECT_EQ(back, QxGiMaterialMap());
  EXPECT_EQ(method, 0);
  EXPECT_EQ(strength, 1.0);
}

TEST_F(QxDbMaterialTest, MapSourceAndTextureRules)
{
  QxGiMaterialMap map;
  map.setSourceFileName(QxString(u"oak.png"));
  QxGiMaterialTexture* held = map.texture();
  EXPECT_EQ(map.sourceFileName(), u"oak.png");
  map.setSourceFileName(QxString(u"oak.png"));
  EXPECT_EQ(map.texture(), held) << "the same name keeps the texture";
  map.setSourceFileName(QxString(u"pine.png"));
  EXPECT_NE(map.texture(), held);
  map.setSource(QxGiMaterialMap::kFile);
  EXPECT_TRUE(map.texture()) << "the same source keeps the texture";
  map.setSource(QxGiMaterialMap::kScene);
  EXPECT_FALSE(map.texture());
  map.setTexture(marble().get());
  EXPECT_EQ(map.source(), QxGiMaterialMap::kProcedural);
  map.setTexture(nullptr);
  EXPECT_EQ(map.source(), QxGiMaterialMap::kFile);
  EXPECT_TRUE(map.sourceFileName().isEmpty());
}

TEST_F(QxDbMaterialTest, NamesFollowTheDictionaryKey)
{
  QxDbMaterialPtr brick = addMaterial(u"Brick");
  QxDbMaterialPtr stone = addMaterial(u"Stone");
  EXPECT_EQ(brick->setName(QxString(u"Stone")), eInvalidKey);
  EXPECT_EQ(brick->name(), u"Brick") << "the key stays";
  EXPECT_EQ(brick->materialImpl()->name, u"Stone") << "the stored name changed all the same";
  EXPECT_EQ(brick->setName(QxString(u"Clay")), eOk);
  EXPECT_EQ(brick->name(), u"Clay");
  EXPECT_EQ(openDictionary(db_->getMaterialDictionaryId(), QxDb::kForRead)->getIdAt(QxString(u"Clay")),
            brick->objectId());
  QxDbMaterialPtr loose = QxDbMaterial::createObject();
  EXPECT_EQ(loose->setName(QxString(u"Loose")), eOk);
  EXPECT_EQ(loose->name(), u"Loose");
}

TEST_F(QxDbMaterialTest, StandardMaterials)
{
  qxDbCreateMaterialDictionary(db_.get());
  QxDbDictionaryPtr materials = openDictionary(db_->getMaterialDictionaryId(), QxDb::kForRead);
  ASSERT_TRUE(materials);
  EXPECT_EQ(materials->numEntries(), 3u);
  const QxGiMaterialColor grey = trueColor(0, 1.0, 128, 128, 128);
  for (const char16_t* name : {u"ByLayer", u"ByBlock", u"Global"}) {
    QxDbMaterialPtr material = openMaterial(materials->getIdAt(QxString(name)), QxDb::kForRead);
    ASSERT_TRUE(material);
    QxGiMaterialColor color;
    QxGiMaterialMap map;
    double gloss = 0.0;
    material->ambient(color);
    EXPECT_EQ(color, grey);
    material->diffuse(color, map);
    EXPECT_EQ(color, grey);
    material->specular(color, map, gloss);
    EXPECT_EQ(color, grey);
    EXPECT_EQ(gloss, 0.5);
  }
  EXPECT_EQ(db_->getMaterialByLayerId(), materials->getIdAt(QxString(u"ByLayer")));
  EXPECT_EQ(db_->getMaterialGlobalId(), materials->getIdAt(QxString(u"Global")));
  EXPECT_EQ(db_->getCMATERIAL(), db_->getMaterialByLayerId());
}

TEST_F(QxDbMaterialTest, MissingStandardMaterialsAreMadeOnRequest)
{
  addMaterial(u"ByBlock");
  const QxDbObjectId byBlock = openDictionary(db_->getMaterialDictionaryId(), QxDb::kForRead)->getIdAt(QxString(u"ByBlock"));
  // The cached ids are null: the getter completes the dictionary.
  const QxDbObjectId global = db_->getMaterialGlobalId();
  ASSERT_FALSE(global.isNull());
  EXPECT_EQ(db_->getMaterialByBlockId(), byBlock) << "an existing entry is taken";
  EXPECT_EQ(db_->getCMATERIAL(), db_->getMaterialByLayerId());
  QxGiMaterialColor color;
  openMaterial(global, QxDb::kForRead)->ambient(color);
  EXPECT_EQ(color.color().color(), 0xC2000000u) << "made with the values of a fresh material";
  EXPECT_EQ(openDictionary(db_->getMaterialDictionaryId(), QxDb::kForRead)->numEntries(), 3u);
}

TEST_F(QxDbMaterialTest, CurrentMaterialCannotBeErased)
{
  qxDbCreateMaterialDictionary(db_.get());
  EXPECT_EQ(openMaterial(db_->getMaterialByLayerId())->erase(), eCannotBeErasedByCaller);
  QxDbMaterialPtr global = openMaterial(db_->getMaterialGlobalId());
  EXPECT_EQ(global->erase(), eOk);
}

TEST_F(QxDbMaterialTest, DrawingHandsEveryPropertyToTheTaker)
{
  qxDbCreateMaterialDictionary(db_.get());
  struct Case {
    QxDbObjectId id;
    std::uint32_t flags;
    double last;
  } cases[] = {
      {db_->getMaterialByBlockId(), 0x20000, 0.96},
      {db_->getMaterialByLayerId(), 0x40000, 0.96},
      {db_->getMaterialGlobalId(), 0, -0.1},
  };
  for (const Case& c : cases) {
    QxDbMaterialPtr material = openMaterial(c.id);
    material->setLuminance(4.0);
    material->setReflection(mapWith(marble().get()));
    QxRxObjectImpl<QxGiMaterialTraitsTaker> taker;
    EXPECT_EQ(material->setAttributes(&taker), c.flags);
    EXPECT_EQ(taker.data().materialFactor, c.last);
    EXPECT_EQ(taker.data().luminance, 4.0);
    EXPECT_EQ(taker.data().specularGloss, 0.5);
    EXPECT_EQ(taker.data().ambient, trueColor(0, 1.0, 128, 128, 128));
    EXPECT_EQ(taker.data().reflectionMap, mapWith(marble().get()));
    EXPECT_EQ(taker.data().refractionIndex, 1.0);
    EXPECT_EQ(taker.data().channelFlags, 127);
  }
}

// ---- filing --------------------------------------------------------------------

TEST_F(QxDbMaterialTest, FreshMaterialWritesOnlyWhatDiffersFromDefaults)
{
  QxDbMaterialPtr material = QxDbMaterial::createObject();
  EXPECT_EQ(dxfGroups(material.get(), 25), "1\n\n");
  EXPECT_EQ(dxfGroups(material.get(), 27), "1\n\n72\n1\n94\n127\n");
}

// Channel flags of 0 are left out of a file; read back they stay 0 rather
// than taking a new material's 127.
TEST_F(QxDbMaterialTest, ChannelFlagsLeftOutReadBackAsZero)
{
  for (std::int32_t flags : {0, 5, 127}) {
    QxDbMaterialPtr material = QxDbMaterial::createObject();
    material->setChannelFlags(flags);
    EXPECT_EQ(dxfRead(dxfGroups(material.get(), 33))->channelFlags(), flags);
  }
}

TEST_F(QxDbMaterialTest, FileFilersKeepOneTilingAndIdentityTransforms)
{
  QxDbMaterialPtr material = QxDbMaterial::createObject();
  QxGiMaterialMap map;
  map.mapper().setUTiling(2);
  map.mapper().setVTiling(3);
  material->setDiffuse(QxGiMaterialColor(), map);
  const std::string groups = dxfGroups(material.get(), 33);
  EXPECT_NE(groups.find("74\n2\n"), std::string::npos) << groups;
  EXPECT_EQ(groups.find("74\n3\n"), std::string::npos) << groups;
  EXPECT_EQ(groups.find("43\n"), std::string::npos) << "identity transform left out";
  QxDbMaterialPtr back = dxfRead(groups);
  QxGiMaterialColor color;
  material->diffuse(color, map);
  back->diffuse(color, map);
  EXPECT_EQ(map.mapper().uTiling(), 2);
  EXPECT_EQ(map.mapper().vTiling(), 2);
}

TEST_F(QxDbMaterialTest, BrokenTransformRunReadsAsIdentity)
{
  std::string groups;
  for (int i = 0; i < 5; ++i)
    groups += "43\n2.0\n";
  groups += "73\n4\n";
  QxDbMaterialPtr material = dxfRead(groups);
  const QxGiMaterialMap& map = material->materialImpl()->filedMaps[kQxMatDiffuse];
  EXPECT_TRUE(qxGiIsIdentity(map.mapper().transform()));
  EXPECT_EQ(map.mapper().projection(), 4) << "the group that broke the run is read";

  QxGeMatrix3d scaled;
  scaled.setToScaling(2.0);
  QxGiMaterialMap withTransform;
  withTransform.mapper().setTransform(scaled);
  QxDbMaterialPtr source = QxDbMaterial::createObject();
  source->setBump(withTransform);
  QxDbMaterialPtr back = dxfRead(dxfGroups(source.get(), 33));
  EXPECT_EQ(back->materialImpl()->filedMaps[kQxMatBump].mapper(), withTransform.mapper());
}

TEST_F(QxDbMaterialTest, ColourValuesOnlyForMethodOne)
{
  QxDbMaterialPtr material = QxDbMaterial::createObject();
  material->setAmbient(trueColor(0, 0.5, 9, 9, 9));
  const std::string groups = dxfGroups(material.get(), 33);
  EXPECT_EQ(groups.find("90\n"), std::string::npos) << groups;
  EXPECT_NE(groups.find("40\n0.5"), std::string::npos) << groups;

  QxDbMaterialPtr target = QxDbMaterial::createObject();
  target->setAmbient(trueColor(0, 1.0, 7, 7, 7));
  dxfRead(groups, 33, target.get());
  QxGiMaterialColor color;
  target->ambient(color);
  EXPECT_EQ(color.method(), 0);
  EXPECT_EQ(color.factor(), 0.5);
  EXPECT_EQ(color.color(), QxCmEntityColor(7, 7, 7)) << "the colour of method 0 stays as it was";

  EXPECT_EQ(voThrownCode([&] { dxfRead("70\n1\n90\n" + std::to_string(0x7F000000) + "\n"); }), eInvalidInput);
}

TEST_F(QxDbMaterialTest, DwgRecordByVersion)
{
  QxDbMaterialPtr material = QxDbMaterial::createObject();
  material->setDescription(QxString(u"rough"));
  material->setTranslucence(0.25);
  material->setChannelFlags(5);
  material->setAmbient(trueColor(1, 0.5, 1, 2, 3));
  material->setSpecular(trueColor(1, 0.75, 4, 5, 6), mapWith(nullptr, 2, 3), 0.125);
  material->setColorBleedScale(50.0);

  QxDbMaterialPtr old = dwgCopy(material.get(), kQxFileFiler, 25);
  EXPECT_EQ(old->translucence(), 0.0);
  EXPECT_EQ(old->channelFlags(), 127);
  EXPECT_EQ(old->description(), u"rough");

  QxDbMaterialPtr file = dwgCopy(material.get(), kQxFileFiler, 27);
  EXPECT_EQ(file->translucence(), 0.25);
  EXPECT_EQ(file->channelFlags(), 5);
  EXPECT_EQ(file->colorBleedScale(), 100.0) << "files do not carry the advanced values";
  QxGiMaterialColor color;
  QxGiMaterialMap map;
  double gloss = 0.0;
  file->specular(color, map, gloss);
  EXPECT_EQ(color, trueColor(1, 0.75, 4, 5, 6));
  EXPECT_EQ(gloss, 0.125);
  EXPECT_EQ(map.mapper().vTiling(), 2) << "a file reads v tiling as u";

  QxDbMaterialPtr copy = dwgCopy(material.get(), kQxCopyFiler, 33);
  EXPECT_EQ(copy->colorBleedScale(), 50.0);
  EXPECT_TRUE(copy->materialImpl()->advancedDataChanged);
  copy->specular(color, map, gloss);
  EXPECT_EQ(map.mapper().vTiling(), 3);
}

TEST_F(QxDbMaterialTest, CopiesCarryEveryProceduralTexture)
{
  QxDbMaterialPtr material = QxDbMaterial::createObject();
  material->setDiffuse(QxGiMaterialColor(), mapWith(wood().get()));
  material->setSpecular(QxGiMaterialColor(), mapWith(marble().get()), 0.5);
  material->setBump(mapWith(generic().get(), 1, 4));
  QxGiMaterialMap noTexture;
  noTexture.setSource(QxGiMaterialMap::kProcedural);
  material->setReflection(noTexture);
  material->setFinalGather(1);

  auto expectSame = [&](QxDbMaterial* copy, const char* how) {
    const QxDbMaterialImpl* a = material->materialImpl();
    const QxDbMaterialImpl* b = copy->materialImpl();
    for (int channel = 0; channel < kQxMatChannelCount; ++channel)
      EXPECT_EQ(b->userMaps[channel], a->userMaps[channel]) << how << " channel " << channel;
    EXPECT_EQ(b->finalGather, 1) << how;
    EXPECT_TRUE(b->advancedDataChanged) << how;
  };
  QxDbMaterialPtr dwg = dwgCopy(material.get(), kQxCopyFiler, 33);
  expectSame(dwg.get(), "DWG");

  // The in-memory DXF form, through an xrecord.
  QxDbXrecordPtr xrecord = QxDbXrecord::createObject();
  {
    QxSmartPtr<QxDbXrecDxfFiler> out = QxDbXrecDxfFiler::createObject(xrecord.get(), db_.get());
    material->dxfOutFields(out.get());
    out->flush();
  }
  QxSmartPtr<QxDbXrecDxfFiler> in = QxDbXrecDxfFiler::createObject(xrecord.get(), db_.get());
  QxDbMaterialPtr dxf = QxDbMaterial::createObject();
  EXPECT_EQ(dxf->dxfInFields(in.get()), eOk);
  expectSame(dxf.get(), "DXF");
}

TEST_F(QxDbMaterialTest, FileKeepsDiffuseWoodAndMarbleFromR2007)
{
  const QxSmartPtr<QxGiMaterialTexture> textures[] = {QxSmartPtr<QxGiMaterialTexture>(wood().get()),
                                                       QxSmartPtr<QxGiMaterialTexture>(marble().get())};
  for (QxGiMaterialTexture* texture : {textures[0].get(), textures[1].get()}) {
    QxDbMaterialPtr material = QxDbMaterial::createObject();
    material->setDiffuse(QxGiMaterialColor(), mapWith(texture));
    const std::string groups = dxfGroups(material.get(), 33);
    QxDbMaterialPtr back = dxfRead(groups);
    QxGiMaterialColor color;
    QxGiMaterialMap map;
    back->diffuse(color, map);
    EXPECT_EQ(map, mapWith(texture)) << groups;
    EXPECT_EQ(dwgCopy(material.get(), kQxFileFiler, 33)->materialImpl()->filedMaps[kQxMatDiffuse], mapWith(texture));
  }
}

TEST_F(QxDbMaterialTest, FilesKeepNoProceduralMapTheyCannotCarry)
{
  QxDbMaterialPtr material = QxDbMaterial::createObject();
  material->setDiffuse(QxGiMaterialColor(), mapWith(generic().get()));
  material->setBump(mapWith(marble().get()));
  QxDbMaterialPtr dwg = dwgCopy(material.get(), kQxFileFiler, 33);
  EXPECT_EQ(dwg->materialImpl()->filedMaps[kQxMatDiffuse].source(), QxGiMaterialMap::kFile) << "generic";
  EXPECT_EQ(dwg->materialImpl()->filedMaps[kQxMatBump], mapWith(marble().get())) << "the DWG map form holds it";
  QxDbMaterialPtr dxf = dxfRead(dxfGroups(material.get(), 33));
  for (int channel : {int(kQxMatDiffuse), int(kQxMatBump)}) {
    EXPECT_EQ(dxf->materialImpl()->filedMaps[channel].source(), QxGiMaterialMap::kFile) << channel;
    EXPECT_FALSE(dxf->materialImpl()->filedMaps[channel].texture()) << channel;
  }
}

TEST_F(QxDbMaterialTest, TextureGroupsNeedADiffuseTextureOfTheirKind)
{
  EXPECT_EQ(voThrownCode([&] { dxfRead("462\n1.0\n"); }), eNullObjectPointer);
  const int code = voThrownCode([&] { dxfRead("72\n2\n277\n1\n462\n1.0\n"); });
  EXPECT_EQ(code, eNotThatKindOfClass);
}

} // namespace

namespace {

class MaterialAuditTest : public QxDbMaterialTest {
protected:
  void registerMore() override
  {
    QxDbMaterialTest::registerMore();
    QxDbLayerTable::rxInit();
    QxDbLinetypeTable::rxInit();
  }
  void unregisterMore() override
  {
    QxDbLinetypeTable::rxUninit();
    QxDbLayerTable::rxUninit();
    QxDbMaterialTest::unregisterMore();
  }
  // The material findings of a layer audit whose material is `material`.
  std::vector<std::string> auditLayer(QxDbObjectId material, bool fix, QxDbObjectId* after = nullptr)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString().format(u"Walls%d", ++layers_));
    openTable(db_->getLayerTableId())->add(layer.get());
    layer->setMaterialId(material);
    QxWarningCapture services; // formats the messages
    VoFindingLog log(fix);
    layer->audit(&log);
    if (after)
      *after = layer->materialId();
    std::vector<std::string> found;
    for (const std::string& line : log.lines)
      if (line.rfind("Material", 0) == 0)
        found.push_back(line);
    return found;
  }
  int layers_ = 0;
};

TEST_F(MaterialAuditTest, LayerMaterialMustBeAListedMaterial)
{
  QxDbDictionaryPtr notAMaterial = QxDbDictionary::createObject();
  const QxDbObjectId wrong = db_->addObject(notAMaterial.get());
  notAMaterial->close();
  const std::string text = "Material Id " + std::string(qxDbIdHandleText(wrong).ansiText()) + "|Invalid|";
  // Without a named objects dictionary there is no Global material to take.
  const QxDbObjectId root = dbImpl()->idNamedObjectsDictionary;
  dbImpl()->idNamedObjectsDictionary = QxDbObjectId();
  EXPECT_EQ(auditLayer(wrong, false), std::vector<std::string>{text + "Set to Null"});
  dbImpl()->idNamedObjectsDictionary = root;

  // The Global material is made on request.
  QxDbObjectId after;
  EXPECT_EQ(auditLayer(wrong, true, &after), std::vector<std::string>{text + "Set to Global"});
  EXPECT_EQ(after, db_->getMaterialGlobalId());

  QxDbMaterialPtr loose = QxDbMaterial::createObject();
  const QxDbObjectId unlisted = db_->addObject(loose.get());
  EXPECT_EQ(auditLayer(unlisted, false).size(), 1u) << "not in ACAD_MATERIAL";
  EXPECT_TRUE(auditLayer(db_->getMaterialByBlockId(), false).empty());
}

} // namespace
