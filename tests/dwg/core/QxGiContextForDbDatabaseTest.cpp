// The drawing context of a DWG database: neutral answers without a
// database, answers from the header, option bits, reactor registration
// across rebinding, plot styles through a stand-in plot style module, and
// the selection-effect highlight styles.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbDrawingContextPlotStyles.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxGiContextForDbDatabase.h"
#include "dwg/entities/QxPsPlotStyleTableImpl.h"
#include "runtime/core/QxRxDynamicLinker.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServices.h"
#include "runtime/gi/QxGiRasterImage.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <algorithm>

namespace {

using Context = QxStaticRxObject<QxGiContextForDbDatabase>;

// Pens 1 and 2 hold lineweight indexes 0 and 3, pen 3 index 9 (past the
// list); style "Thick" is pen 2. The table's lineweights are 0.1 to 0.4.
QxPsPlotStyleTablePtr makeTable()
{
  QxPsPlotStyleTablePtr table = QxPsPlotStyleTableImpl::createObject();
  QxArray<double> lineweights;
  for (double value : {0.1, 0.2, 0.3, 0.4})
    lineweights.append(value);
  table->setLineweights(lineweights);
  const struct {
    const char16_t* name;
    double lineweightIndex;
  } styles[] = {{u"Hair", 0.0}, {u"Thick", 3.0}, {u"Wide", 9.0}};
  for (const auto& each : styles) {
    QxPsPlotStylePtr style = table->addNewPlotStyle(QxString(each.name));
    QxPsPlotStyleData data;
    data.colorPolicy = 7;
    data.lineweight = each.lineweightIndex;
    style->setData(data);
  }
  return table;
}

class FakeServices : public QxPsPlotStyleServices {
public:
  void initApp() override {}
  void uninitApp() override {}
  QxPsPlotStyleTablePtr createPlotStyleTable() override { return makeTable(); }
  QxPsPlotStyleTablePtr loadPlotStyleTable(QxStreamBuf*) override { return makeTable(); }
  void savePlotStyleTable(QxStreamBuf*, const QxPsPlotStyleTable*) override {}
};

// A runtime root that knows one module, "PlotStyleServices".
class FakeRoot : public QxStaticRxObject<QxRxDynamicLinker> {
public:
  void addReactor(QxRxDLinkerReactor*) override {}
  void removeReactor(QxRxDLinkerReactor*) override {}
  QxRxModulePtr loadModule(const QxString& name, bool) override
  {
    return name == QxString(u"PlotStyleServices") ? QxRxModulePtr(&services_) : nullptr;
  }
  bool unloadModule(const QxString&) override { return false; }
  bool unloadUnreferenced() override { return false; }
  QxRxModulePtr loadApplication(const QxString&, bool) override { return nullptr; }
  QxSmartPtr<QxRxSystemServices> systemServices() const override { return nullptr; }
  QxSmartPtr<QxRxDictionary> systemRegistry() const override { return nullptr; }
  QxRxModule* addModule(QxRxModule* module, bool) override { return module; }
  int numModules() const override { return 1; }
  QxRxModulePtr getModule(const QxString&) const override { return nullptr; }
  QxRxModulePtr moduleAt(int, QxString&) const override { return nullptr; }

private:
  QxRxStaticModule<FakeServices> services_{QxString(u"PlotStyleServices")};
};

class DrawingContextTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbDictionary::rxInit();
    qxDbStartDrawingContext();
  }
  void unregisterMore() override
  {
    qxDbStopDrawingContext();
    QxDbDictionary::rxUninit();
  }

  int holdersOf(QxDbDatabase* db) const { return static_cast<int>(db->dbImpl()->reactors.length()); }
};

TEST_F(DrawingContextTest, WithoutADatabaseTheNeutralAnswersApply)
{
  Context context;
  EXPECT_EQ(context.database(), nullptr);
  EXPECT_EQ(context.linetypeScale(), 1.0);
  EXPECT_TRUE(context.fillMode());
  EXPECT_FALSE(context.quickTextMode());
  EXPECT_TRUE(context.fillTrueTypeText());
  EXPECT_EQ(context.commonDrawValue(), 4u);
  EXPECT_EQ(context.textQuality(), 50u);
  EXPECT_EQ(context.imageQuality(), 1);
  EXPECT_EQ(context.defaultLineWeight(), 0);
  for (int kind : {0, 1, 2, 3})
    EXPECT_EQ(context.fadingIntensity(kind), 0) << kind;
  EXPECT_EQ(context.plotStyleType(), 0);
  EXPECT_EQ(context.contextFlags(), 0);
  EXPECT_EQ(context.objectIdFromHandle(1), nullptr);
  EXPECT_EQ(context.circleZoomPercent(nullptr), 100u);
  EXPECT_EQ(context.materialIdFromName(nullptr, QxString(u"Global")), nullptr);
  EXPECT_FALSE(context.lineSmoothing());
  EXPECT_FALSE(context.layerOverrideEnabled());
}

TEST_F(DrawingContextTest, AnswersComeFromTheBoundDatabase)
{
  Context context;
  context.setDatabase(db_.get(), false);
  db_->setLTSCALE(2.5);
  db_->setISOLINES(40);
  db_->setFILLMODE(false);
  db_->setQTEXTMODE(true);
  db_->setXREFOVERRIDE(1);
  EXPECT_EQ(context.getDatabase(), db_.get());
  EXPECT_EQ(context.linetypeScale(), 2.5);
  EXPECT_EQ(context.commonDrawValue(), 40u);
  EXPECT_FALSE(context.fillMode());
  EXPECT_TRUE(context.quickTextMode());
  EXPECT_TRUE(context.layerOverrideEnabled());
  // The fading kinds read their application variables; unknown kinds 0.
  EXPECT_EQ(context.fadingIntensity(0), 50);
  EXPECT_EQ(context.fadingIntensity(3), 0);
  EXPECT_EQ(context.fadingIntensity(-1), 0);
  // A handle resolves without making a stub for an unknown one.
  EXPECT_EQ(context.objectIdFromHandle(db_->getLayerTableId().handle().value()), db_->getLayerTableId().stub());
  EXPECT_EQ(context.objectIdFromHandle(0x7777), nullptr);
  EXPECT_TRUE(db_->getObjectId(QxDbHandle(0x7777)).isNull());
}

TEST_F(DrawingContextTest, SilhouettesFollowDispsilhAndOutputGeneration)
{
  Context context;
  context.setDatabase(db_.get(), false);
  EXPECT_EQ(context.contextFlags(), 0);
  db_->setDISPSILH(true);
  EXPECT_EQ(context.contextFlags(), 2);
  context.setPlotGeneration(true);
  EXPECT_EQ(context.contextFlags(), 3);
  context.setPlotGeneration(false);
  context.setSilhouettesForOutput(true);
  EXPECT_EQ(context.contextFlags(), 3);
}

TEST_F(DrawingContextTest, ThreeStateModeAndOptionBits)
{
  Context context;
  context.setThreeStateMode(1);
  EXPECT_EQ(context.threeStateMode(), 1);
  context.setThreeStateMode(2);
  EXPECT_EQ(context.threeStateMode(), 2);
  EXPECT_EQ(context.flags() & QxGiContextForDbDatabase::kThreeStateMode1, 0u);
  context.setThreeStateMode(3);
  EXPECT_EQ(context.threeStateMode(), 0);
  EXPECT_EQ(context.flags(), 0u);

  context.setValueSuppression(true);
  EXPECT_EQ(context.entrySpaceIndex(9), 0);
  context.setValueSuppression(false);
  EXPECT_EQ(context.entrySpaceIndex(9), 9);
  context.setGsModelEnabled(true);
  context.setFlag0800(true);
  context.setLayoutTrackingDisabled(true);
  EXPECT_TRUE(context.gsModelEnabled());
  EXPECT_TRUE(context.flag0800());
  EXPECT_TRUE(context.layoutTrackingDisabled());
  context.setGsModelEnabled(false);
  EXPECT_FALSE(context.gsModelEnabled());
  EXPECT_TRUE(context.flag0800());
}

TEST_F(DrawingContextTest, RebindingMovesTheReactorRegistrationCleanly)
{
  QxSmartPtr<QxDbDatabase> other = QxDbDatabase::createObject();
  const int before = holdersOf(db_.get());
  {
    Context context;
    context.setDatabase(db_.get(), true);
    EXPECT_EQ(holdersOf(db_.get()), before + 1);
    EXPECT_NE(context.flags() & QxGiContextForDbDatabase::kReactorAttached, 0u);
    context.setDatabase(other.get(), false);
    EXPECT_EQ(holdersOf(db_.get()), before);
    EXPECT_EQ(holdersOf(other.get()), 0);
    EXPECT_EQ(context.flags() & QxGiContextForDbDatabase::kReactorAttached, 0u);
    context.setDatabase(other.get(), true);
    EXPECT_EQ(holdersOf(other.get()), 1);
  }
  // The destructor removes its registration.
  EXPECT_EQ(holdersOf(other.get()), 0);
}

TEST_F(DrawingContextTest, ContextsAreMadeThroughTheRegisteredClass)
{
  QxRxObjectPtr made = QxGiContextForDbDatabase::desc()->create();
  auto* context = dynamic_cast<QxGiContextForDbDatabase*>(made.get());
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(context->referenceCount(), 1);
  EXPECT_NE(QxGiContextForDbDatabase::desc()->protocolExtension(QxGiRasterImageLoaderPE::desc()), nullptr);
  EXPECT_EQ(voThrownCode([] { QxGiContextForDbDatabase::rxInit(); }), eExtendedError);
}

class PlotStyleContextTest : public DrawingContextTest {
protected:
  void SetUp() override
  {
    DrawingContextTest::SetUp();
    previous_ = qxRuntimeRoot();
    qxSetRuntimeRoot(&root_);
  }
  void TearDown() override
  {
    qxSetRuntimeRoot(previous_);
    DrawingContextTest::TearDown();
  }
  FakeRoot root_;
  QxRxDynamicLinker* previous_ = nullptr;
};

TEST_F(PlotStyleContextTest, LineweightIndexesBecomeTableValues)
{
  Context context;
  QxPsPlotStyleValues values;
  context.plotStyleByPen(1, values);
  EXPECT_EQ(values.colorPolicy, QxPsPlotStyleValues::defaults().colorPolicy); // no table: defaults
  EXPECT_EQ(context.plotStyleType(), 0);

  context.loadPlotStyleTable(nullptr);
  ASSERT_NE(context.plotStyleTable(), nullptr);
  EXPECT_EQ(context.plotStyleType(), 1);
  context.plotStyleByPen(1, values);
  EXPECT_EQ(values.colorPolicy, 7);
  EXPECT_EQ(values.lineweight, -1.0); // index 0
  context.plotStyleByPen(2, values);
  EXPECT_DOUBLE_EQ(values.lineweight, 0.3); // index 3: the third value
  // An index past the table's lineweights keeps the default lineweight.
  context.plotStyleByPen(3, values);
  EXPECT_EQ(values.colorPolicy, 7);
  EXPECT_EQ(values.lineweight, QxPsPlotStyleValues::defaults().lineweight);
  // Pens without a style get the defaults.
  for (int pen : {0, 9, -5}) {
    context.plotStyleByPen(pen, values);
    EXPECT_EQ(values.colorPolicy, QxPsPlotStyleValues::defaults().colorPolicy) << pen;
  }
}

TEST_F(PlotStyleContextTest, PlotStyleTypeFollowsPstylemode)
{
  Context context;
  context.setDatabase(db_.get(), false);
  context.loadPlotStyleTable(nullptr);
  db_->dbImpl()->header.m_PSTYLEMODE = true;
  EXPECT_EQ(context.plotStyleType(), 1);
  db_->dbImpl()->header.m_PSTYLEMODE = false;
  EXPECT_EQ(context.plotStyleType(), 2);
}

TEST_F(PlotStyleContextTest, NamedPlotStylesAreFoundThroughTheNameDictionary)
{
  QxDbDictionaryPtr names = QxDbDictionary::createObject();
  db_->dbImpl()->idPlotStyleNameDictionary = db_->addObject(names.get());
  QxDbDictionaryPtr thick = QxDbDictionary::createObject();
  const QxDbObjectId thickId = names->setAt(QxString(u"Thick"), thick.get());
  QxDbDictionaryPtr thin = QxDbDictionary::createObject();
  const QxDbObjectId thinId = names->setAt(QxString(u"Thin"), thin.get());
  names = nullptr;
  thick = nullptr;
  thin = nullptr;

  Context context;
  context.setDatabase(db_.get(), false);
  context.loadPlotStyleTable(nullptr);
  QxPsPlotStyleValues values;
  context.plotStyleByName(thickId.stub(), values);
  EXPECT_EQ(values.colorPolicy, 7);
  EXPECT_DOUBLE_EQ(values.lineweight, 0.3);
  context.plotStyleByName(thinId.stub(), values); // not in the table
  EXPECT_EQ(values.colorPolicy, QxPsPlotStyleValues::defaults().colorPolicy);
  EXPECT_EQ(values.lineweight, -1.0);
}

TEST(DbHighlightStyles, SelectionEffectColourPaintsTheFlaggedParts)
{
  QxGiHighlightStyle styles[4];
  styles[3].edge.flags = 0x08;
  qxFillDbHighlightStyles(styles, 3);
  EXPECT_EQ(styles[0].edge.flags, 0x11u);
  EXPECT_EQ(styles[1].edge.flags, 0x15u);
  EXPECT_EQ(styles[3].edge.flags, 0x1Du); // entry 3 keeps its 0x08 bit
  EXPECT_EQ(styles[3].face.flags, 0x05u);
  for (int i : {1, 3}) {
    EXPECT_EQ(styles[i].edge.color.colorMethod(), QxCmEntityColor::kByACI) << i;
    EXPECT_EQ(styles[i].edge.color.colorIndex(), 3) << i;
    EXPECT_EQ(styles[i].face.color.colorIndex(), 3) << i;
  }
  for (int i : {0, 2}) {
    EXPECT_EQ(styles[i].edge.color.color(), QxCmEntityColor(0, 0, 0).color()) << i;
    EXPECT_EQ(styles[i].face.color.color(), QxCmEntityColor(0, 0, 0).color()) << i;
  }

  QxGiHighlightStyle plain[4];
  qxFillDbHighlightStyles(plain, 0);
  EXPECT_EQ(plain[1].edge.color.color(), QxCmEntityColor(48, 115, 250).color());
  EXPECT_EQ(plain[1].edge.secondValue, 5u);
  EXPECT_EQ(plain[1].face.value, 140u);
  EXPECT_EQ(voThrownCode([&] { qxFillDbHighlightStyles(plain, 258); }), eInvalidInput);
}

TEST_F(DrawingContextTest, RasterImagePathsOfOtherObjectsAreTakenAsGiven)
{
  const QxString name(u"photo.png");
  EXPECT_EQ(voText(QxGiRasterImageLoaderForDbDatabase::resolvePath(name, nullptr, QxFindFileHint::kDefault)),
            u"photo.png");
  // A drawing without host services finds nothing, and nothing loads.
  EXPECT_TRUE(QxGiRasterImageLoaderForDbDatabase::resolvePath(name, db_.get(), QxFindFileHint::kDefault).isEmpty());
  EXPECT_EQ(QxGiRasterImageLoaderForDbDatabase::instance().loadRasterImage(name, db_.get(), QxFindFileHint::kDefault),
            nullptr);
}

} // namespace
