// The layout and plot-settings protocol extensions of DWG drawings and the
// layout iterator: values read as stored, class checks, the checked forms
// that turn errors into codes, setters that reopen for write.
#include "dwg/core/QxDbBaseDatabasePE.h"
#include "dwg/core/QxDbBaseLayoutPE.h"
#include "dwg/entities/QxDbPlotSettingsImpl.h"
#include "geometry/QxGeBasics.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"

#include <vector>

namespace {

class BaseLayoutPETest : public VoLayoutTest {
protected:
  static QxSmartPtr<QxDbBaseLayoutPE> readerOf(const QxRxObject* object)
  {
    return QxSmartPtr<QxDbBaseLayoutPE>(
        dynamic_cast<QxDbBaseLayoutPE*>(object->queryProtocol(QxDbBaseLayoutPE::desc())), kQxAttach);
  }
  static QxSmartPtr<QxDbSetBasePlotSettingsPE> writerOf(const QxRxObject* object)
  {
    return QxSmartPtr<QxDbSetBasePlotSettingsPE>(
        dynamic_cast<QxDbSetBasePlotSettingsPE*>(object->queryProtocol(QxDbSetBasePlotSettingsPE::desc())),
        kQxAttach);
  }
  QxDbObjectId modelLayoutId()
  {
    QxDbObjectPtr block = db_->getModelSpaceId().openObject();
    return static_cast<QxDbBlockTableRecord*>(block.get())->layoutId();
  }
};

TEST_F(BaseLayoutPETest, LayoutsAnswerTheirPageSetupAsStored)
{
  QxDbObjectId blockId;
  QxDbLayoutPtr layout = open<QxDbLayout>(addPaperLayout(u"Sheet", &blockId), QxDb::kForWrite);
  QxDbLayoutImpl* l = layout->layoutImpl();
  l->mediaName = QxString(u"ISO_A4");
  l->paperWidth = 297.0;
  l->paperHeight = 210.0;
  l->marginLeft = 1.0;
  l->marginBottom = 2.0;
  l->marginRight = 3.0;
  l->marginTop = 4.0;
  l->plotRotation = 3;
  l->plotType = 4;
  l->standardScaleType = 16;
  l->standardScale = 0.5;
  l->layoutFlags = 0;
  l->layoutOptions = 1;

  QxSmartPtr<QxDbBaseLayoutPE> pe = readerOf(layout.get());
  ASSERT_TRUE(pe);
  EXPECT_EQ(pe->layoutName(layout.get()), QxString(u"Sheet"));
  EXPECT_FALSE(pe->isModelLayout(layout.get()));
  EXPECT_EQ(pe->layoutBlockId(layout.get()), blockId);
  EXPECT_EQ(pe->paperSizeName(layout.get()), QxString(u"ISO_A4"));
  double w = 0, h = 0;
  pe->plotPaperSize(layout.get(), w, h);
  EXPECT_EQ(w, 297.0);
  EXPECT_EQ(h, 210.0);
  EXPECT_EQ(pe->leftMargin(layout.get()), 1.0);
  EXPECT_EQ(pe->bottomMargin(layout.get()), 2.0);
  EXPECT_EQ(pe->rightMargin(layout.get()), 3.0);
  EXPECT_EQ(pe->topMargin(layout.get()), 4.0);
  EXPECT_EQ(pe->plotRotation(layout.get()), 3);
  std::int16_t type = -1;
  EXPECT_EQ(pe->plotTypeChecked(layout.get(), type), eOk);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(pe->standardScaleType(layout.get(), type), eOk);
  EXPECT_EQ(type, 16);
  double factor = 0;
  pe->standardScaleFactor(layout.get(), factor);
  EXPECT_EQ(factor, 0.5);
  EXPECT_TRUE(pe->paperLinetypeScaling(layout.get()));

  // One plot layout flag at a time turns on exactly its own answer.
  const struct {
    std::uint16_t flag;
    bool (QxDbBaseLayoutPE::*query)(const QxRxObject*) const;
  } flags[] = {{0x80, &QxDbBaseLayoutPE::printLineweights},
               {0x02, &QxDbBaseLayoutPE::showPlotStyles},
               {0x10, &QxDbBaseLayoutPE::useStandardScale},
               {0x20, &QxDbBaseLayoutPE::plotWithPlotStyles}};
  for (const auto& set : flags) {
    l->layoutFlags = set.flag;
    for (const auto& asked : flags)
      EXPECT_EQ(((*pe).*asked.query)(layout.get()), asked.flag == set.flag) << set.flag << " " << asked.flag;
  }
  bool on = false;
  EXPECT_EQ(pe->plotWithPlotStylesChecked(layout.get(), on), eOk);
  EXPECT_TRUE(on);
}

TEST_F(BaseLayoutPETest, OtherObjectsAreRefusedAndTheCheckedFormsGiveCodes)
{
  QxDbLayoutPtr layout = open<QxDbLayout>(addPaperLayout(u"Sheet"));
  QxDbBaseLayoutPE& pe = QxDbBaseLayoutPEImpl::instance();
  QxDbObjectPtr block = layout->getBlockTableRecordId().openObject();
  EXPECT_THROW(pe.layoutName(block.get()), QxError);
  EXPECT_THROW(pe.layoutName(nullptr), QxError);
  std::int16_t type = 77;
  EXPECT_EQ(pe.plotTypeChecked(block.get(), type), eNotThatKindOfClass);
  EXPECT_EQ(type, 77) << "left untouched";
  bool on = true;
  EXPECT_EQ(pe.plotWithPlotStylesChecked(nullptr, on), eNotThatKindOfClass);
  EXPECT_TRUE(on);
  EXPECT_FALSE(readerOf(block.get())) << "only layouts carry the extension";
}

TEST_F(BaseLayoutPETest, TheExtensionsAnswerTheirBaseClasses)
{
  QxDbBaseLayoutPEImpl& reader = QxDbBaseLayoutPEImpl::instance();
  QxDbSetBasePlotSettingsPEImpl& writer = QxDbSetBasePlotSettingsPEImpl::instance();
  QxRxObjectPtr asked(reader.queryProtocol(QxBaseLayoutPEImpl::desc()), kQxAttach);
  EXPECT_EQ(asked.get(), &reader);
  asked = QxRxObjectPtr(writer.queryProtocol(QxSetBasePlotSettingsPEImpl::desc()), kQxAttach);
  EXPECT_EQ(asked.get(), &writer);
  EXPECT_EQ(reader.classDescriptor(), QxBaseLayoutPEImpl::desc());
}

TEST_F(BaseLayoutPETest, ALayoutWithoutViewportsHasANullOverallViewport)
{
  QxDbLayoutPtr layout = open<QxDbLayout>(addPaperLayout(u"Empty"));
  EXPECT_TRUE(QxDbBaseLayoutPEImpl::instance().overallViewportIsNull(layout.get()));
}

TEST_F(BaseLayoutPETest, TheModelLayoutTakesTheDrawingExtents)
{
  QxDbLayoutPtr model = open<QxDbLayout>(modelLayoutId());
  ASSERT_TRUE(model);
  QxDbBaseLayoutPE& pe = QxDbBaseLayoutPEImpl::instance();
  EXPECT_TRUE(pe.isModelLayout(model.get()));
  QxGePoint3d lo, hi;
  EXPECT_FALSE(pe.layoutExtents(model.get(), lo, hi)) << "a new drawing's extents are turned the wrong way";
  db_->dbImpl()->header.m_EXTMIN = QxGePoint3d(1.0, 2.0, 0.0);
  db_->dbImpl()->header.m_EXTMAX = QxGePoint3d(5.0, 6.0, 0.0);
  EXPECT_TRUE(pe.layoutExtents(model.get(), lo, hi));
  EXPECT_EQ(lo.y, 2.0);
  EXPECT_EQ(hi.x, 5.0);

  QxDbLayoutPtr sheet = open<QxDbLayout>(addPaperLayout(u"Sheet"), QxDb::kForWrite);
  sheet->setExtents(QxGePoint3d(0.0, 0.0, 0.0), QxGePoint3d(10.0, 10.0, 1.0));
  EXPECT_TRUE(pe.layoutExtents(sheet.get(), lo, hi));
  EXPECT_EQ(hi.z, 1.0) << "a paper layout takes its own extents";
}

TEST_F(BaseLayoutPETest, LayoutsIterateInTabOrder)
{
  const std::vector<std::pair<const char16_t*, int>> added = {{u"C", 12}, {u"A", 10}, {u"B", 11}};
  for (const auto& [name, tab] : added) {
    QxDbLayoutPtr layout = open<QxDbLayout>(addPaperLayout(name), QxDb::kForWrite);
    layout->layoutImpl()->tabOrder = tab;
  }
  QxSmartPtr<QxDbBaseDatabasePE> database = qxBaseDatabasePE(db_.get());
  QxRxIteratorPtr it = database->layoutIterator(db_.get());
  std::vector<int> tabs;
  QxString names;
  for (; !it->done(); it->next()) {
    QxRxObjectPtr object = it->object();
    auto* layout = dynamic_cast<QxDbLayout*>(object.get());
    ASSERT_TRUE(layout);
    tabs.push_back(layout->getTabOrder());
    if (layout->getTabOrder() >= 10)
      names += layout->getLayoutName();
  }
  EXPECT_TRUE(std::is_sorted(tabs.begin(), tabs.end()));
  EXPECT_EQ(names, QxString(u"ABC"));
  EXPECT_GE(tabs.size(), 4u) << "the drawing's own layouts come too";
  EXPECT_FALSE(it->next()) << "past the end it stays there";
  EXPECT_FALSE(it->object());

  it = database->layoutIterator(db_.get());
  for (std::size_t i = 1; i < tabs.size(); ++i)
    EXPECT_TRUE(it->next());
  EXPECT_FALSE(it->next()) << "stepping off the last layout ends the walk";
  EXPECT_TRUE(it->done());
}

TEST_F(BaseLayoutPETest, SettersReopenForWriteAndStoreThroughTheDwgSetters)
{
  QxDbLayoutPtr layout = open<QxDbLayout>(addPaperLayout(u"Sheet"));
  ASSERT_FALSE(layout->isWriteEnabled());
  QxSmartPtr<QxDbSetBasePlotSettingsPE> pe = writerOf(layout.get());
  ASSERT_TRUE(pe);
  EXPECT_EQ(pe->setPaperSize(layout.get(), 100.0, 50.0), eOk);
  EXPECT_TRUE(layout->isWriteEnabled());
  EXPECT_EQ(pe->setCanonicalMediaName(layout.get(), QxString(u"Letter")), eOk);
  EXPECT_EQ(pe->setPlotWindow(layout.get(), 5.0, 6.0, 1.0, 2.0), eOk);
  EXPECT_EQ(pe->setStandardScaleFactor(layout.get(), 4.0), eOk);
  EXPECT_EQ(pe->setPlotConfigurationName(layout.get(), QxString(u"plotter.pc3")), eOk);
  QxDbLayoutImpl* l = layout->layoutImpl();
  EXPECT_EQ(l->paperWidth, 100.0);
  EXPECT_EQ(l->mediaName, QxString(u"Letter"));
  EXPECT_EQ(l->plotWindowMin.x, 5.0) << "corners as given";
  EXPECT_EQ(l->standardScale, 4.0);
  EXPECT_EQ(l->deviceDependency.fileName, QxString(u"plotter.pc3"));

  EXPECT_EQ(pe->setPlotType(nullptr, 1), eNullPtr);
  QxDbObjectPtr block = layout->getBlockTableRecordId().openObject();
  EXPECT_THROW(pe->setPlotType(block.get(), 1), QxError);

  QxDbPlotSettingsPtr pageSetup = QxDbPlotSettings::createObject();
  db_->addObject(pageSetup.get());
  EXPECT_EQ(writerOf(pageSetup.get())->setPlotRotation(pageSetup.get(), 2), eOk) << "page set-ups have it too";
  EXPECT_EQ(pageSetup->plotRotation(), 2);
}

} // namespace
