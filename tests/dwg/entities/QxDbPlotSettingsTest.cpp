#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbXrecord.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbPlotSettingsImpl.h"
#include "tests/dwg/core/QxFileDependencyTestSupport.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"

#include <algorithm>

namespace {

class PlotSettingsTest : public VoLayoutTest {
protected:
  // Plot settings added to the database under its root dictionary.
  QxDbPlotSettingsPtr addSettings()
  {
    QxDbPlotSettingsPtr settings = QxDbPlotSettings::createObject();
    db_->addObject(settings.get(), db_->getNamedObjectsDictionaryId());
    return settings;
  }
  bool hasDependency(const char16_t* feature, const char16_t* name) const
  {
    const auto list = voFileDependencies(db_.get());
    return std::find(list.begin(), list.end(), std::make_pair(QxString(feature), QxString(name))) != list.end();
  }
  std::vector<int> roundTripCodes(QxDbObject* object)
  {
    std::vector<int> codes;
    QxSmartPtr<QxDbDictionary> dictionary = open<QxDbDictionary>(object->extensionDictionary());
    if (!dictionary)
      return codes;
    QxSmartPtr<QxDbXrecord> xrecord = open<QxDbXrecord>(dictionary->getIdAt(QxString(u"ACAD_XREC_ROUNDTRIP")));
    if (!xrecord)
      return codes;
    for (QxResBufPtr item = xrecord->rbChain(db_.get()); item; item = QxResBufPtr(item->next()))
      codes.push_back(item->restype());
    return codes;
  }
};

TEST_F(PlotSettingsTest, FreshObjectWritesEveryGroupWithItsDefault)
{
  QxDbPlotSettingsPtr settings = QxDbPlotSettings::createObject();
  const std::string common = "1\n\n2\nnone_device\n4\n\n6\n\n40\n0.0\n41\n0.0\n42\n0.0\n43\n0.0\n44\n0.0\n45\n0.0\n"
                             "46\n0.0\n47\n0.0\n48\n0.0\n49\n0.0\n140\n0.0\n141\n0.0\n142\n1.0\n143\n1.0\n"
                             "70\n688\n72\n0\n73\n0\n74\n5\n7\n\n75\n16\n";
  const std::string tail = "147\n1.0\n148\n0.0\n149\n0.0\n";
  EXPECT_EQ(dxfGroups(settings.get(), 33, "AcDbPlotSettings"), common + "76\n0\n77\n2\n78\n300\n" + tail);
  EXPECT_EQ(dxfGroups(settings.get(), 23, "AcDbPlotSettings"), common + tail);
}

TEST_F(PlotSettingsTest, NoDeviceReadsAsNone)
{
  const struct {
    const char16_t* stored;
    const char16_t* answered;
  } cases[] = {{u"none_device", u"None"}, {u"NONE_DEVICE", u"None"}, {u"None", u"None"}, {u"DWF6.pc3", u"DWF6.pc3"}};
  QxDbPlotSettingsPtr settings = QxDbPlotSettings::createObject();
  for (const auto& c : cases) {
    settings->plotSettingsImpl()->deviceName = c.stored;
    EXPECT_EQ(settings->deviceName(), QxString(c.answered));
  }
}

TEST_F(PlotSettingsTest, FileReadingRegistersPlotConfigurationsOnly)
{
  const struct {
    const char16_t* device;
    bool registered;
  } cases[] = {{u"Plotter.PC3", true}, {u"plotter.hp", false}, {u"pc3", false}};
  for (const auto& c : cases) {
    QxDbPlotSettingsPtr settings = addSettings();
    dxfRead(settings.get(), "100\nAcDbPlotSettings\n2\n" + std::string(QxString(c.device).ansiText()) + "\n7\nmono.ctb\n");
    EXPECT_EQ(hasDependency(u"Acad:PlotConfig", c.device), c.registered) << QxString(c.device).ansiText();
    EXPECT_TRUE(hasDependency(u"Acad:PlotStyle", u"mono.ctb"));
    EXPECT_EQ(settings->plotSettingsImpl()->deviceDependency.registered, c.registered);
  }
}

TEST_F(PlotSettingsTest, ErasingRemovesTheDeviceDependencyForGood)
{
  QxDbPlotSettingsPtr settings = QxDbPlotSettings::createObject();
  settings->plotSettingsImpl()->deviceDependency.fileName = u"A.pc3";
  db_->addObject(settings.get(), db_->getNamedObjectsDictionaryId());
  const QxDbObjectId id = settings->objectId();
  settings = nullptr;
  ASSERT_TRUE(hasDependency(u"Acad:PlotConfig", u"A.pc3")) << "the close registers a name set before";
  open<QxDbPlotSettings>(id, QxDb::kForWrite)->erase(true);
  EXPECT_FALSE(hasDependency(u"Acad:PlotConfig", u"A.pc3")) << "the close after the erase must not bring it back";
}

TEST_F(PlotSettingsTest, DwgFieldsByVersionAndFilerKind)
{
  QxDbPlotSettingsPtr settings = QxDbPlotSettings::createObject();
  QxDbPlotSettingsImpl* p = settings->plotSettingsImpl();
  p->preferredMediaName = u"A3";
  p->mediaName = u"Letter";
  p->paperWidth = 210.0;
  p->layoutFlags = 0x1234;
  p->shadePlotMode = 3;
  p->shadePlotResLevel = 4;
  p->shadePlotCustomDpi = 150;
  p->plotWindowMax = QxGePoint2d{5.0, 6.0};

  QxDbPlotSettingsPtr copy = dwgCopy(settings.get(), kQxCopyFiler, 33);
  QxDbPlotSettingsImpl* c = copy->plotSettingsImpl();
  EXPECT_EQ(c->preferredMediaName, QxString(u"A3")) << "copies carry the preferred media";
  EXPECT_EQ(c->layoutFlags, 0x1234) << "unknown flag bits pass through";
  EXPECT_EQ(c->shadePlotCustomDpi, 150);
  EXPECT_EQ(c->plotWindowMax.y, 6.0);

  QxDbPlotSettingsPtr file = dwgCopy(settings.get(), kQxFileFiler, 33);
  EXPECT_TRUE(file->plotSettingsImpl()->preferredMediaName.isEmpty()) << "files never carry it";
  EXPECT_EQ(file->plotSettingsImpl()->mediaName, QxString(u"Letter"));

  // AC1015 has no shade plot values: they read back as the defaults.
  QxDbPlotSettingsPtr old = dwgCopy(settings.get(), kQxFileFiler, 23);
  EXPECT_EQ(old->plotSettingsImpl()->shadePlotMode, 0);
  EXPECT_EQ(old->plotSettingsImpl()->shadePlotResLevel, 2);
  EXPECT_EQ(old->plotSettingsImpl()->shadePlotCustomDpi, 300);
  EXPECT_EQ(old->plotSettingsImpl()->paperWidth, 210.0);
}

TEST_F(PlotSettingsTest, OldVersionsCarryThePlotViewByName)
{
  QxDbPlotSettingsPtr settings = QxDbPlotSettings::createObject();
  settings->plotSettingsImpl()->setDatabase(db_.get());
  settings->setPlotViewByName(QxString(u"NoSuchView"));
  EXPECT_TRUE(settings->plotViewId().isNull());
  // A plot view id that names no view record files as an empty name.
  settings->plotSettingsImpl()->plotViewId = db_->getLayerZeroId();
  EXPECT_TRUE(settings->plotViewName().isEmpty());
  QxDbPlotSettingsPtr old = dwgCopy(settings.get(), kQxFileFiler, 23);
  EXPECT_TRUE(old->plotViewId().isNull());
  QxDbPlotSettingsPtr current = dwgCopy(settings.get(), kQxFileFiler, 33);
  EXPECT_EQ(current->plotViewId(), db_->getLayerZeroId());
}

TEST_F(PlotSettingsTest, ShadePlotSetters)
{
  QxDbPlotSettingsPtr settings = QxDbPlotSettings::createObject();
  const QxDbObjectId style = db_->getLayerZeroId();
  const struct {
    std::int16_t mode;
    bool keepsId;
  } withId[] = {{3, false}, {4, true}, {5, true}, {0, false}};
  for (const auto& c : withId) {
    EXPECT_EQ(settings->setShadePlot(c.mode, style), eOk);
    EXPECT_EQ(settings->shadePlotMode(), c.mode);
    EXPECT_EQ(settings->shadePlotId() == style, c.keepsId) << c.mode;
  }
  settings->setShadePlot(4, style);
  EXPECT_EQ(settings->setShadePlot(std::int16_t(5)), eInvalidInput);
  EXPECT_EQ(settings->shadePlotMode(), 4) << "a refused mode changes nothing";
  EXPECT_EQ(settings->setShadePlot(std::int16_t(2)), eOk);
  EXPECT_TRUE(settings->shadePlotId().isNull());
  EXPECT_TRUE(settings->shadePlotIsWireframe()) << "no shade plot object";
}

TEST_F(PlotSettingsTest, ShadePlotIdTravelsInRoundTripDataForOlderFiles)
{
  QxStaticRxObject<QxDbHostAppServices> host;
  db_->dbImpl()->hostServices = &host;
  QxDbPlotSettingsPtr settings = addSettings();
  QxDbPlotSettingsImpl* p = settings->plotSettingsImpl();
  p->composeRoundTripData(settings.get(), 0, 23);
  EXPECT_TRUE(settings->extensionDictionary().isNull()) << "defaults need no round-trip data";

  settings->setShadePlot(4, db_->getLayerZeroId());
  p->shadePlotCustomDpi = 200;
  p->composeRoundTripData(settings.get(), 0, 25);
  EXPECT_EQ(roundTripCodes(settings.get()), (std::vector<int>{102, 330})) << "AC1018 files keep the values";

  QxDbPlotSettingsPtr loaded = dwgCopy(settings.get(), kQxFileFiler, 25);
  EXPECT_TRUE(loaded->shadePlotId().isNull());
  EXPECT_EQ(loaded->shadePlotCustomDpi(), 200);
  p->shadePlotId = QxDbObjectId();
  p->decomposeRoundTripData(settings.get(), 0, 25);
  EXPECT_EQ(settings->shadePlotId(), db_->getLayerZeroId());
  EXPECT_TRUE(settings->extensionDictionary().isNull() || roundTripCodes(settings.get()).empty());

  p->composeRoundTripData(settings.get(), 0, 23);
  EXPECT_EQ(roundTripCodes(settings.get()), (std::vector<int>{102, 330, 102, 70, 102, 70, 102, 70}));
  p->shadePlotId = QxDbObjectId();
  p->shadePlotMode = 0;
  p->shadePlotCustomDpi = 300;
  p->decomposeRoundTripData(settings.get(), 0, 23);
  EXPECT_EQ(settings->shadePlotMode(), 4);
  EXPECT_EQ(settings->shadePlotCustomDpi(), 200);
  EXPECT_EQ(settings->shadePlotId(), db_->getLayerZeroId());

  host.setSAVEROUNDTRIP(false);
  p->composeRoundTripData(settings.get(), 0, 23);
  EXPECT_TRUE(roundTripCodes(settings.get()).empty()) << "the host's setting is off";
  db_->dbImpl()->hostServices = nullptr;
}

TEST_F(PlotSettingsTest, CopyTakesThePlotSettingsPart)
{
  QxDbPlotSettingsPtr source = addSettings();
  source->plotSettingsImpl()->preferredMediaName = u"A2";
  source->plotSettingsImpl()->marginTop = 12.5;
  QxDbLayoutPtr layout = QxDbLayout::createObject();
  layout->layoutImpl()->layoutName = u"Keep";
  layout->copyFrom(source.get());
  EXPECT_EQ(layout->plotSettingsImpl()->preferredMediaName, QxString(u"A2"));
  EXPECT_EQ(layout->marginTop(), 12.5);
  EXPECT_EQ(layout->getLayoutName(), QxString(u"Keep"));

  EXPECT_EQ(voThrownCode([&] { layout->copyFrom(nullptr); }), eNullObjectPointer);
  QxDbDictionaryPtr other = QxDbDictionary::createObject();
  EXPECT_EQ(voThrownCode([&] { layout->copyFrom(other.get()); }), eWrongObjectType);
}

TEST_F(PlotSettingsTest, PlotTransparencyIsKeptAsExtendedData)
{
  QxDbPlotSettingsPtr settings = addSettings();
  EXPECT_FALSE(settings->plotTransparency());
  settings->setPlotTransparency(true);
  EXPECT_TRUE(settings->plotTransparency());
  settings->setPlotTransparency(false);
  EXPECT_FALSE(settings->plotTransparency());
  EXPECT_TRUE(settings->xData(QxString(u"PLOTTRANSPARENCY"))) << "off is kept as 0";
}

} // namespace
