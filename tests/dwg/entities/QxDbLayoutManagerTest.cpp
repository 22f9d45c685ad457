#include "dwg/core/QxDbBlockTable.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "dwg/entities/QxDbLayoutManager.h"
#include "dwg/entities/QxDbPlotSettingsValidator.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <string>
#include <vector>

namespace {

// Writes every notification it hears as one line of `log`.
class RecordingReactor : public QxDbLayoutManagerReactor {
public:
  explicit RecordingReactor(std::vector<std::string>& log) : log_(log) {}

  void onLayoutCreated(const QxString& name, QxDbObjectId) override { note("created", name); }
  void onLayoutRemoving(const QxString& name, QxDbObjectId) override { note("removing", name); }
  void onLayoutRemoved(const QxString& name, QxDbObjectId) override { note("removed", name); }
  void onLayoutRemoveAborted(const QxString& name, QxDbObjectId) override { note("removeAborted", name); }
  void onLayoutCopying(const QxString& name, QxDbObjectId) override { note("copying", name); }
  void onLayoutCopied(const QxString&, QxDbObjectId, const QxString& newName, QxDbObjectId) override
  {
    note("copied", newName);
  }
  void onLayoutCopyAborted(const QxString& name, QxDbObjectId) override { note("copyAborted", name); }
  void onLayoutRenaming(const QxString&, const QxString& newName, QxDbObjectId) override { note("renaming", newName); }
  void onLayoutRenamed(const QxString&, const QxString& newName, QxDbObjectId) override { note("renamed", newName); }
  void onLayoutRenameAborted(const QxString&, const QxString& newName, QxDbObjectId) override
  {
    note("renameAborted", newName);
  }
  void onLayoutSwitched(const QxString& name, QxDbObjectId) override { note("switched", name); }
  void onLayoutDeactivating(const QxString& name, QxDbObjectId) override { note("deactivating", name); }

private:
  void note(const char* what, const QxString& name)
  {
    std::string line = what;
    line += ' ';
    for (int i = 0; i < name.length(); ++i)
      line += char(name[i]);
    log_.push_back(line);
  }
  std::vector<std::string>& log_;
};

// A drawing served by host services, so that the layout operations reach
// the layout manager and the plot settings validator.
class LayoutManagerTest : public VoLayoutTest {
protected:
  void SetUp() override
  {
    VoLayoutTest::SetUp();
    db_ = QxDbDatabase::createObject();
    db_->dbImpl()->hostServices = &host_;
    db_->initialize(measurement());
    manager_ = qxDbLayoutManagerOf(db_.get());
    ASSERT_TRUE(manager_);
    reactor_ = QxRxObjectImpl<RecordingReactor>::createObject(log_);
    manager_->addReactor(reactor_.get());
  }
  void TearDown() override
  {
    manager_->removeReactor(reactor_.get());
    reactor_ = nullptr;
    manager_ = nullptr;
    VoLayoutTest::TearDown();
  }

  std::int32_t tabOf(const char16_t* name)
  {
    return open<QxDbLayout>(qxDbFindLayout(db_.get(), QxString(name)))->getTabOrder();
  }
  QxDbObjectId blockOf(const char16_t* name)
  {
    return open<QxDbLayout>(qxDbFindLayout(db_.get(), QxString(name)))->getBlockTableRecordId();
  }

  QxStaticRxObject<QxDbHostAppServices2> host_;
  QxSmartPtr<QxDbLayoutManager> manager_;
  std::vector<std::string> log_;
  QxSmartPtr<RecordingReactor> reactor_;
};

TEST_F(LayoutManagerTest, NewDrawingHasModelAndTwoSheets)
{
  EXPECT_EQ(qxDbLayoutCount(db_.get()), 3u);
  EXPECT_EQ(tabOf(u"Model"), 0);
  EXPECT_EQ(tabOf(u"Layout1"), 1);
  EXPECT_EQ(tabOf(u"Layout2"), 2);
  EXPECT_EQ(blockOf(u"Model"), db_->getModelSpaceId());
  EXPECT_EQ(blockOf(u"Layout1"), db_->getPaperSpaceId());
  EXPECT_EQ(open<QxDbBlockTableRecord>(db_->getPaperSpaceId())->layoutId(), qxDbFindLayout(db_.get(), QxString(u"layout1")))
      << "names are found with case ignored; the block points back";

  QxDbLayoutPtr model = open<QxDbLayout>(qxDbFindLayout(db_.get(), QxString(u"Model")));
  EXPECT_TRUE(model->isModelType());
  EXPECT_EQ(model->deviceName(), QxString(u"None"));
  EXPECT_EQ(model->mediaName(), QxString(u"Letter_(8.50_x_11.00_Inches)"));

  EXPECT_EQ(qxDbActiveLayoutName(db_.get(), true), QxString(u"Model")) << "TILEMODE is on";
  EXPECT_EQ(qxDbActiveLayoutName(db_.get(), false), QxString(u"Layout1"));
  EXPECT_EQ(qxDbCurrentLayoutId(db_.get()), qxDbFindLayout(db_.get(), QxString(u"Model")));
  EXPECT_TRUE(qxDbFindLayout(db_.get(), QxString(u"Nothing")).isNull());
}

TEST_F(LayoutManagerTest, MakingLayoutsCurrentSwitchesTilemodeAndThePaperBlock)
{
  const QxDbObjectId second = qxDbFindLayout(db_.get(), QxString(u"Layout2"));
  const QxDbObjectId secondBlock = blockOf(u"Layout2");
  manager_->makeLayoutCurrent(db_.get(), second);
  EXPECT_FALSE(db_->getTILEMODE());
  EXPECT_EQ(db_->getPaperSpaceId(), secondBlock) << "the sheet's block became the paper-space block";
  EXPECT_EQ(qxDbCurrentLayoutId(db_.get()), second);
  EXPECT_EQ(log_, (std::vector<std::string>{"deactivating Model", "switched Layout2"}));
  EXPECT_EQ(open<QxDbLayout>(second)->overallViewportId().isNull(), false)
      << "a sheet without viewports gets its overall viewport";

  log_.clear();
  qxDbMakeLayoutCurrent(db_.get(), second);
  EXPECT_TRUE(log_.empty()) << "the current layout again changes nothing";

  qxDbMakeLayoutCurrent(db_.get(), QxString(u"Model"));
  EXPECT_TRUE(db_->getTILEMODE());
  EXPECT_EQ(voThrownCode([&] { qxDbMakeLayoutCurrent(db_.get(), QxString(u"Nothing")); }), eSetFailed);
}

TEST_F(LayoutManagerTest, ErasingTheCurrentSheetHandsOverToTheLastAdded)
{
  qxDbNewLayout(db_.get(), QxString(u"Third"));
  qxDbMakeLayoutCurrent(db_.get(), QxString(u"Layout1"));
  log_.clear();
  qxDbEraseLayout(db_.get(), QxString(u"Layout1"));
  EXPECT_EQ(log_, (std::vector<std::string>{"removing Layout1", "deactivating Layout1", "switched Third",
                                            "removed Layout1"}));
  EXPECT_EQ(qxDbCurrentLayoutId(db_.get()), qxDbFindLayout(db_.get(), QxString(u"Third")));
  EXPECT_TRUE(qxDbFindLayout(db_.get(), QxString(u"Layout1")).isNull());
  EXPECT_EQ(tabOf(u"Layout2"), 1) << "tabs behind the erased one move up";
  EXPECT_EQ(tabOf(u"Third"), 2);
}

TEST_F(LayoutManagerTest, ErasingWithTilemodeOnMovesThePaperBlockQuietly)
{
  qxDbNewLayout(db_.get(), QxString(u"Third"));
  log_.clear();
  qxDbEraseLayout(db_.get(), QxString(u"Layout1"));
  EXPECT_TRUE(db_->getTILEMODE());
  EXPECT_EQ(db_->getPaperSpaceId(), blockOf(u"Third"));
  EXPECT_EQ(log_, (std::vector<std::string>{"removing Layout1", "switched Model", "removed Layout1"}));

  log_.clear();
  qxDbEraseLayout(db_.get(), QxString(u"Layout2"));
  EXPECT_EQ(log_, (std::vector<std::string>{"removing Layout2", "removed Layout2"})) << "not current: no switch";
}

TEST_F(LayoutManagerTest, ErasingIsRefusedForTheModelAndTheLastSheet)
{
  EXPECT_EQ(voThrownCode([&] { qxDbEraseLayout(db_.get(), QxString(u"Nothing")); }), eInvalidKey);
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(voThrownCode([&] { qxDbEraseLayout(db_.get(), QxString(u"Model")); }), eDelIsModelSpace);
  qxDbEraseLayout(db_.get(), QxString(u"Layout2"));
  log_.clear();
  EXPECT_EQ(voThrownCode([&] { qxDbEraseLayout(db_.get(), QxString(u"Layout1")); }), eDelLastLayout);
  EXPECT_EQ(log_, (std::vector<std::string>{"removing Layout1", "removeAborted Layout1"}));
  EXPECT_EQ(qxDbLayoutCount(db_.get()), 2u);
}

TEST_F(LayoutManagerTest, RenamingAnnouncesItsOutcome)
{
  manager_->renameLayout(db_.get(), QxString(u"Layout1"), QxString(u"Front"));
  EXPECT_FALSE(qxDbFindLayout(db_.get(), QxString(u"Front")).isNull());
  EXPECT_EQ(log_, (std::vector<std::string>{"renaming Front", "renamed Front"}));

  const struct {
    const char16_t* from;
    const char16_t* to;
    int code;
  } refused[] = {
      {u"Model", u"Other", eRenameIsModelSpace},
      {u"Front", u"Bad:Name", eRenameInvalidLayoutName},
      {u"Front", u"Layout2", eRenameLayoutAlreadyExists},
  };
  for (const auto& c : refused) {
    log_.clear();
    EXPECT_EQ(voThrownCode([&] { qxDbRenameLayout(db_.get(), QxString(c.from), QxString(c.to)); }), c.code);
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[1].rfind("renameAborted", 0), 0u) << log_[1];
  }
}

TEST_F(LayoutManagerTest, NewLayoutsTakeAFreeNameAndTheLastTab)
{
  QxDbObjectId block;
  const QxDbObjectId id = manager_->newLayout(db_.get(), QxString(u"Layout1"), &block);
  QxDbLayoutPtr layout = open<QxDbLayout>(id);
  EXPECT_EQ(layout->getLayoutName(), QxString(u"Layout3")) << "counted from the number of layouts";
  EXPECT_EQ(layout->getTabOrder(), 3);
  EXPECT_EQ(layout->getBlockTableRecordId(), block);
  EXPECT_EQ(open<QxDbBlockTableRecord>(block)->layoutId(), id);
  EXPECT_EQ(log_, (std::vector<std::string>{"created Layout1"}));
  EXPECT_EQ(layout->plotPaperUnits(), 0) << "imperial drawing: the validator is not asked";
  EXPECT_EQ(voThrownCode([&] { qxDbNewLayout(db_.get(), QxString(u"a|b")); }), eRenameInvalidLayoutName);
  EXPECT_EQ(manager_->layoutCount(db_.get()), 4u);
}

TEST_F(LayoutManagerTest, CopyingASheet)
{
  QxDbLayoutPtr source = open<QxDbLayout>(qxDbFindLayout(db_.get(), QxString(u"Layout2")));
  const QxDbObjectId copy = manager_->copyLayout(db_.get(), source.get(), QxString(u"Copy"), 0);
  source = nullptr;
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(qxDbFindLayout(db_.get(), QxString(u"Copy")), copy);
  QxDbLayoutPtr layout = open<QxDbLayout>(copy);
  EXPECT_NE(layout->getBlockTableRecordId(), blockOf(u"Layout2")) << "the copy has a block of its own";
  EXPECT_EQ(open<QxDbBlockTableRecord>(layout->getBlockTableRecordId())->layoutId(), copy);
  EXPECT_EQ(log_, (std::vector<std::string>{"copying Layout2", "copied Copy"}));
  EXPECT_TRUE(manager_->copyLayout(db_.get(), nullptr, QxString(u"None"), 0).isNull());
}

TEST_F(LayoutManagerTest, ReactorRemovedDuringTheWalkIsNotCalled)
{
  struct Leaving : RecordingReactor {
    Leaving(std::vector<std::string>& log, QxDbLayoutManager* manager, QxDbLayoutManagerReactor* other)
        : RecordingReactor(log), manager_(manager), other_(other)
    {
    }
    void onLayoutCreated(const QxString& name, QxDbObjectId id) override
    {
      RecordingReactor::onLayoutCreated(name, id);
      manager_->removeReactor(this);
      manager_->removeReactor(other_);
    }
    QxDbLayoutManager* manager_;
    QxDbLayoutManagerReactor* other_;
  };
  manager_->removeReactor(reactor_.get());
  std::vector<std::string> first;
  std::vector<std::string> second;
  QxSmartPtr<RecordingReactor> later = QxRxObjectImpl<RecordingReactor>::createObject(second);
  QxSmartPtr<Leaving> leaving = QxRxObjectImpl<Leaving>::createObject(first, manager_.get(), later.get());
  manager_->addReactor(leaving.get());
  manager_->addReactor(leaving.get());
  manager_->addReactor(later.get());
  qxDbNewLayout(db_.get(), QxString(u"Extra"));
  EXPECT_EQ(first.size(), 1u) << "held once, called once";
  EXPECT_TRUE(second.empty()) << "removed before its turn";
  manager_->addReactor(reactor_.get());
  EXPECT_EQ(voThrownCode([&] { manager_->reserved1(); }), eNotImplementedYet);
}

class MetricLayoutManagerTest : public LayoutManagerTest {
protected:
  int measurement() const override { return 1; }
};

TEST_F(MetricLayoutManagerTest, NewLayoutsOfAMetricDrawingPlotInMillimetres)
{
  QxDbLayoutPtr layout = open<QxDbLayout>(qxDbNewLayout(db_.get(), QxString(u"Sheet")));
  EXPECT_EQ(layout->plotPaperUnits(), 1);
}

} // namespace

namespace {

class LayoutUpdaterTest : public VoLayoutTest {};

TEST_F(LayoutUpdaterTest, SpaceHeaderChangesReachTheirLayouts)
{
  const QxDbObjectId sheet2 = qxDbFindLayout(db_.get(), QxString(u"Layout2"));
  db_->setPLIMMIN(QxGePoint2d{3.0, 4.0});
  db_->setPEXTMAX(QxGePoint3d{5.0, 6.0, 7.0});
  db_->setLIMMAX(QxGePoint2d{8.0, 9.0});
  db_->setINSBASE(QxGePoint3d{1.0, 2.0, 3.0});
  QxDbLayoutPtr paper = qxOpenPaperLayoutForWrite(db_.get());
  QxDbLayoutPtr model = qxOpenModelLayoutForWrite(db_.get());
  EXPECT_EQ(paper->getLimMin().y, 4.0);
  EXPECT_EQ(paper->getExtMax().z, 7.0);
  EXPECT_EQ(model->getLimMax().x, 8.0);
  EXPECT_EQ(model->getInsBase().z, 3.0);
  EXPECT_EQ(open<QxDbLayout>(sheet2)->getLimMin().y, 0.0) << "other sheets keep theirs";

  const std::uint16_t modelOptions = model->layoutOptions();
  paper = nullptr;
  model = nullptr;
  db_->setLIMCHECK(true);
  db_->setPSLTSCALE(false);
  db_->setPLIMCHECK(true);
  EXPECT_EQ(qxOpenModelLayoutForWrite(db_.get())->layoutOptions(), modelOptions | QxDbLayout::kLimcheck);
  EXPECT_FALSE(qxOpenPaperLayoutForWrite(db_.get())->psltscale());
  EXPECT_TRUE(qxOpenPaperLayoutForWrite(db_.get())->limcheck());

  open<QxDbLayout>(qxDbFindLayout(db_.get(), QxString(u"Layout1")), QxDb::kForWrite)->setLimMin(QxGePoint2d{-5.0, -6.0});
  EXPECT_EQ(qxOpenPaperLayoutForWrite(db_.get())->getLimMin().x, -5.0) << "round trip through PLIMMIN";
}

class LayoutRepairTest : public VoLayoutTest {
protected:
  std::int32_t tabOf(const char16_t* name)
  {
    return open<QxDbLayout>(qxDbFindLayout(db_.get(), QxString(name)))->getTabOrder();
  }
};

TEST_F(LayoutRepairTest, AnEmptiedDictionaryGetsModelAndLayout1)
{
  {
    QxDbDictionaryPtr dictionary = open<QxDbDictionary>(db_->getLayoutDictionaryId(), QxDb::kForWrite);
    for (const char16_t* name : {u"Model", u"Layout1", u"Layout2"})
      dictionary->remove(QxString(name));
  }
  qxDbRepairLayouts(db_.get());
  EXPECT_EQ(qxDbLayoutCount(db_.get()), 2u);
  EXPECT_EQ(tabOf(u"Model"), 0);
  EXPECT_EQ(tabOf(u"Layout1"), 1);
  EXPECT_EQ(open<QxDbBlockTableRecord>(db_->getPaperSpaceId())->layoutId(), qxDbFindLayout(db_.get(), QxString(u"Layout1")));
  EXPECT_EQ(open<QxDbBlockTableRecord>(db_->getModelSpaceId())->layoutId(), qxDbFindLayout(db_.get(), QxString(u"Model")));
}

TEST_F(LayoutRepairTest, TabsRenumberedAndStrangersRemoved)
{
  open<QxDbLayout>(qxDbFindLayout(db_.get(), QxString(u"Layout1")), QxDb::kForWrite)->setTabOrder(5);
  open<QxDbLayout>(qxDbFindLayout(db_.get(), QxString(u"Layout2")), QxDb::kForWrite)->setTabOrder(2);
  const QxDbObjectId style = db_->getTextStyleStandardId();
  {
    QxDbDictionaryPtr dictionary = open<QxDbDictionary>(db_->getLayoutDictionaryId(), QxDb::kForWrite);
    dictionary->setAt(QxString(u"Stranger"), QxDbDictionary::createObject().get());
  }
  // The model block points elsewhere.
  open<QxDbBlockTableRecord>(db_->getModelSpaceId(), QxDb::kForWrite)->setLayoutId(style);

  qxDbRepairLayouts(db_.get());
  EXPECT_EQ(tabOf(u"Model"), 0);
  EXPECT_EQ(tabOf(u"Layout2"), 1);
  EXPECT_EQ(tabOf(u"Layout1"), 2);
  EXPECT_TRUE(qxDbFindLayout(db_.get(), QxString(u"Stranger")).isNull()) << "an entry that is no layout goes";
  EXPECT_EQ(qxDbLayoutCount(db_.get()), 3u);
  EXPECT_EQ(open<QxDbBlockTableRecord>(db_->getModelSpaceId())->layoutId(), qxDbFindLayout(db_.get(), QxString(u"Model")));
  EXPECT_FALSE(style.isErased());
}

} // namespace
