#include "dwg/entities/QxDbViewport.h"
#include "geometry/QxGeExtents.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"

namespace {

class LayoutTest : public VoLayoutTest {};

TEST_F(LayoutTest, FreshLayoutWritesItsGroups)
{
  QxDbLayoutPtr layout = QxDbLayout::createObject();
  EXPECT_EQ(dxfGroups(layout.get(), 33, "AcDbLayout"),
            "1\n\n70\n1\n71\n0\n10\n0.0\n20\n0.0\n11\n0.0\n21\n0.0\n12\n0.0\n22\n0.0\n32\n0.0\n"
            "14\n0.0\n24\n0.0\n34\n0.0\n15\n0.0\n25\n0.0\n35\n0.0\n146\n0.0\n13\n0.0\n23\n0.0\n33\n0.0\n"
            "16\n1.0\n26\n0.0\n36\n0.0\n17\n0.0\n27\n1.0\n37\n0.0\n76\n0\n330\n0\n");
}

TEST_F(LayoutTest, DxfReadingOfTheLayoutGroups)
{
  QxDbLayoutPtr layout = QxDbLayout::createObject();
  dxfRead(layout.get(), "100\nAcDbPlotSettings\n72\n1\n100\nAcDbLayout\n1\nSheet\n71\n-3\n72\n0\n10\n1.5\n20\n2.5\n");
  EXPECT_EQ(layout->getLayoutName(), QxString(u"Sheet"));
  EXPECT_EQ(layout->getTabOrder(), -3) << "a negative 16-bit tab order stays negative";
  EXPECT_EQ(layout->plotPaperUnits(), 0) << "group 72 of the layout data sets the paper units";
  EXPECT_EQ(layout->getLimMin().y, 2.5);

  QxDbLayoutPtr plain = QxDbLayout::createObject();
  plain->layoutImpl()->layoutName = u"Kept";
  dxfRead(plain.get(), "100\nAcDbPlotSettings\n1\nSetup\n");
  EXPECT_EQ(plain->getLayoutName(), QxString(u"Kept")) << "no layout data leaves the fields";
  EXPECT_EQ(plain->pageSetupName(), QxString(u"Setup"));
}

TEST_F(LayoutTest, DwgFilingByVersionAndFilerKind)
{
  // Not resident: a file stream in one piece cannot carry the reactors of
  // the common data.
  const QxDbObjectId blockId = db_->getPaperSpaceId();
  QxDbLayoutPtr layout = QxDbLayout::createObject();
  QxDbLayoutImpl* l = layout->layoutImpl();
  l->setDatabase(db_.get());
  l->layoutName = u"Sheet";
  l->blockTableRecordId = blockId;
  l->tabOrder = 7;
  l->extMax = QxGePoint3d{3.0, 4.0, 5.0};
  l->ucsXAxis = QxGeVector3d{0.0, 1.0, 0.0};
  // Two stand-in viewport ids; the lists then count as in step.
  const QxDbObjectId a = db_->getLayerZeroId();
  const QxDbObjectId b = db_->getTextStyleStandardId();
  l->viewportIds.clear();
  l->viewportIds.append(a);
  l->viewportIds.append(b);
  l->recentViewportIds.clear();
  l->recentViewportIds.append(b);
  l->recentViewportIds.append(a);

  QxDbLayoutPtr copy = dwgCopy(layout.get(), kQxCopyFiler, 33);
  QxDbLayoutImpl* c = copy->layoutImpl();
  EXPECT_EQ(copy->getLayoutName(), QxString(u"Sheet"));
  EXPECT_EQ(copy->getTabOrder(), 7);
  EXPECT_EQ(copy->getBlockTableRecordId(), blockId);
  EXPECT_EQ(c->extMax.z, 5.0);
  EXPECT_EQ(c->ucsXAxis.y, 1.0);
  ASSERT_EQ(c->recentViewportIds.length(), 2u) << "in-memory filers carry both lists";
  EXPECT_EQ(c->recentViewportIds[0], b);

  QxDbLayoutPtr file = dwgCopy(layout.get(), kQxFileFiler, 33);
  ASSERT_EQ(file->layoutImpl()->viewportIds.length(), 2u);
  EXPECT_EQ(file->layoutImpl()->recentViewportIds[0], b) << "the last active viewport goes first";

  // AC1015 keeps no viewport list: the last active viewport waits for the
  // rebuild from the block.
  QxDbLayoutPtr old = dwgCopy(layout.get(), kQxFileFiler, 23);
  EXPECT_TRUE(old->layoutImpl()->viewportIds.isEmpty());
  ASSERT_EQ(old->layoutImpl()->recentViewportIds.length(), 1u);
  EXPECT_EQ(old->layoutImpl()->recentViewportIds[0], b);
}

TEST_F(LayoutTest, RenamingRules)
{
  const QxDbObjectId first = addPaperLayout(u"One");
  addPaperLayout(u"Two");
  QxDbLayoutPtr layout = open<QxDbLayout>(first, QxDb::kForWrite);
  EXPECT_EQ(voThrownCode([&] { layout->setLayoutName(QxString(u"Two")); }), eRenameLayoutAlreadyExists);
  EXPECT_EQ(layout->getLayoutName(), QxString(u"One"));
  for (const char16_t* bad : {u"a<b", u"a/b", u"a\\b", u"a\"b", u"a:b", u"a;b", u"a?b", u"a*b", u"a|b", u"a,b",
                              u"a=b", u"a`b", u"a>b"})
    EXPECT_EQ(voThrownCode([&] { layout->setLayoutName(QxString(bad)); }), eRenameInvalidLayoutName);
  layout->setLayoutName(QxString(u"Three"));
  EXPECT_TRUE(open<QxDbDictionary>(db_->getLayoutDictionaryId())->has(QxString(u"Three")));

  QxDbLayoutPtr model = QxDbLayout::createObject();
  model->setModelType(true);
  EXPECT_EQ(voThrownCode([&] { model->setLayoutName(QxString()); }), eRenameIsModelSpace);
}

TEST_F(LayoutTest, NamesTakenInTheDictionaryBecomeNumbered)
{
  QxDbDictionaryPtr dictionary = open<QxDbDictionary>(db_->getLayoutDictionaryId(true), QxDb::kForWrite);
  while (dictionary->numEntries() < 3)
    dictionary->setAt(QxString(u"Layout") + QxString(char16_t(u'0' + dictionary->numEntries()), 1),
                      QxDbDictionary::createObject().get());
  dictionary->setAt(QxString(u"Layout1"), QxDbDictionary::createObject().get());
  const std::uint32_t before = dictionary->numEntries();
  QxDbLayoutPtr layout = QxDbLayout::createObject();
  layout->layoutImpl()->layoutName = u"Layout1";
  db_->addObject(layout.get());
  layout->addToDictionaryUnique(dictionary.get());
  const QxString expected = QxString(u"Layout") + QxString(char16_t(u'0' + before), 1);
  EXPECT_EQ(layout->getLayoutName(), expected);
  EXPECT_EQ(layout->getTabOrder(), std::int32_t(before));
}

TEST_F(LayoutTest, DefaultPaperOnlyWithoutPaperSize)
{
  QxDbLayoutPtr layout = QxDbLayout::createObject();
  layout->layoutImpl()->paperHeight = 210.0;
  EXPECT_TRUE(layout->setDefaultPaper(db_.get()));
  EXPECT_EQ(layout->mediaName(), QxString(u"Letter_(8.50_x_11.00_Inches)"));
  EXPECT_EQ(db_->getPLIMMAX().x, 10.75);
  EXPECT_FALSE(layout->setDefaultPaper(db_.get()));
}

TEST_F(LayoutTest, PaperAndPrintableRectangles)
{
  QxDbLayoutPtr layout = QxDbLayout::createObject();
  QxDbLayoutImpl* l = layout->layoutImpl();
  l->paperUnits = 1;
  l->paperWidth = 200.0;
  l->paperHeight = 100.0;
  l->marginLeft = 10.0;
  l->marginTop = 5.0;
  QxGePoint3d paper[4];
  QxGePoint3d printable[4];
  layout->paperAndPrintableRects(paper, printable);
  EXPECT_EQ(paper[0].x, -10.0);
  EXPECT_EQ(paper[2].x, 190.0);
  EXPECT_EQ(paper[2].y, 100.0);
  EXPECT_EQ(printable[1].y, 95.0);

  l->plotRotation = 1;
  layout->paperAndPrintableRects(paper, printable);
  EXPECT_EQ(paper[2].x - paper[0].x, 100.0) << "a quarter turn swaps width and height";
  EXPECT_EQ(paper[2].y - paper[0].y, 200.0);

  l->plotRotation = 0;
  l->paperUnits = 0;
  layout->paperAndPrintableRects(paper, printable);
  EXPECT_DOUBLE_EQ(paper[2].x - paper[0].x, 200.0 / 25.4) << "inches";
}

TEST_F(LayoutTest, LimitsOfThePaperSpaceLayoutGoThroughTheHeader)
{
  QxDbLayoutPtr layout = QxDbLayout::createObject();
  db_->addObject(layout.get());
  layout->layoutImpl()->blockTableRecordId = db_->getPaperSpaceId();
  layout->setLimMin(QxGePoint2d{-1.0, -2.0});
  EXPECT_EQ(db_->getPLIMMIN().y, -2.0);
  EXPECT_EQ(layout->getLimMin().y, 0.0) << "the layout follows through the updater";

  QxDbLayoutPtr other = QxDbLayout::createObject();
  other->setLimMin(QxGePoint2d{4.0, 5.0});
  EXPECT_EQ(other->getLimMin().x, 4.0);
}

TEST_F(LayoutTest, ActivatingASheetWithoutViewportsMakesItsOverallViewport)
{
  const QxDbObjectId id = addPaperLayout(u"Sheet");
  QxDbLayoutPtr layout = open<QxDbLayout>(id, QxDb::kForWrite);
  layout->layoutImpl()->activate(layout.get(), db_.get());
  EXPECT_EQ(layout->getViewportArray().length(), 1u) << "exactly one viewport";
  QxSmartPtr<QxDbViewport> viewport = open<QxDbViewport>(layout->overallViewportId());
  ASSERT_TRUE(viewport);
  // The default Letter sheet: limits (-0.25, -0.25)..(10.75, 8.25).
  EXPECT_DOUBLE_EQ(viewport->width(), 11.0 * 1.058);
  EXPECT_DOUBLE_EQ(viewport->height(), 8.5 * 1.058);
  EXPECT_DOUBLE_EQ(viewport->centerPoint().x, 5.25);
  EXPECT_DOUBLE_EQ(viewport->centerPoint().y, 4.0);
  EXPECT_EQ(layout->mediaName(), QxString(u"Letter_(8.50_x_11.00_Inches)"));
}

TEST_F(LayoutTest, SheetExtentsCountTheViewportsThatAreOn)
{
  QxDbObjectId blockId;
  const QxDbObjectId id = addPaperLayout(u"Sheet", &blockId);
  open<QxDbLayout>(id, QxDb::kForWrite)->setLimits(QxGePoint2d{1.0, 2.0}, QxGePoint2d{3.0, 4.0});
  QxGeExtents3d box;
  EXPECT_EQ(open<QxDbLayout>(id)->geometricExtents(box), eOk);
  EXPECT_EQ(box.minPoint().y, 2.0) << "no viewports: the sheet's limits";
  EXPECT_EQ(box.maxPoint().x, 3.0);

  QxSmartPtr<QxDbBlockTableRecord> block = open<QxDbBlockTableRecord>(blockId, QxDb::kForWrite);
  QxDbObjectId off;
  for (int i = 0; i < 2; ++i) {
    QxSmartPtr<QxDbViewport> viewport = QxDbViewport::createObject();
    block->addEntity(viewport.get());
    viewport->setCenterPoint(QxGePoint3d{10.0 * i, 0.0, 0.0});
    viewport->setWidth(2.0);
    viewport->setHeight(2.0);
    off = viewport->objectId();
  }
  block = nullptr;
  open<QxDbViewport>(off, QxDb::kForWrite)->setOff();
  EXPECT_EQ(open<QxDbLayout>(id)->geometricExtents(box), eOk);
  EXPECT_EQ(box.minPoint().x, 0.0) << "the overall viewport and one that is off: the default sheet";
  EXPECT_EQ(box.maxPoint().x, 11.0);
  EXPECT_EQ(box.maxPoint().y, 8.5);
}

} // namespace
