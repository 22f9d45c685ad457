// Undo and redo of a change of the current layout, and TILEMODE set
// through its setter (a layout switch).
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <string>
#include <vector>

namespace {

// Logs the TILEMODE announcements with the value the database answers.
class TilemodeLog : public QxStaticRxObject<QxDbDatabaseReactor> {
public:
  void onTILEMODEChanging(const QxDbDatabase* db) override { log.push_back("changing " + value(db)); }
  void onTILEMODEChanged(const QxDbDatabase* db) override { log.push_back("changed " + value(db)); }
  std::vector<std::string> log;

private:
  static std::string value(const QxDbDatabase* db) { return db->getTILEMODE() ? "1" : "0"; }
};

class LayoutSwitchUndoTest : public VoLayoutTest {
protected:
  QxDbObjectId layout(const char16_t* name) { return qxDbFindLayout(db_.get(), QxString(name)); }
  QxDbObjectId blockOf(const char16_t* name)
  {
    return open<QxDbLayout>(layout(name))->getBlockTableRecordId();
  }
  QxDbObjectId current() { return qxDbCurrentLayoutId(db_.get()); }
};

TEST_F(LayoutSwitchUndoTest, UndoAndRedoOfASwitchToASheetAndBack)
{
  const QxDbObjectId firstBlock = blockOf(u"Layout1");
  const QxDbObjectId secondBlock = blockOf(u"Layout2");
  db_->openUndoStep();
  qxDbMakeLayoutCurrent(db_.get(), layout(u"Layout2"));
  ASSERT_FALSE(db_->getTILEMODE());
  ASSERT_EQ(db_->getPaperSpaceId(), secondBlock);

  TilemodeLog reactor;
  db_->addReactor(&reactor);
  db_->undoStep();
  EXPECT_TRUE(db_->getTILEMODE());
  EXPECT_EQ(current(), layout(u"Model"));
  EXPECT_EQ(db_->getPaperSpaceId(), firstBlock) << "the paper-space block is handed back";
  EXPECT_EQ(reactor.log, (std::vector<std::string>{"changing 0", "changed 1"}));

  reactor.log.clear();
  db_->redoStep();
  EXPECT_FALSE(db_->getTILEMODE());
  EXPECT_EQ(current(), layout(u"Layout2"));
  EXPECT_EQ(db_->getPaperSpaceId(), secondBlock);
  EXPECT_EQ(reactor.log, (std::vector<std::string>{"changing 1", "changed 0"}));

  // Undone once more: the records the redo wrote lead back again.
  db_->undoStep();
  EXPECT_TRUE(db_->getTILEMODE());
  EXPECT_EQ(db_->getPaperSpaceId(), firstBlock);
  db_->removeReactor(&reactor);
}

TEST_F(LayoutSwitchUndoTest, UndoOfASwitchBetweenSheets)
{
  qxDbMakeLayoutCurrent(db_.get(), layout(u"Layout1"));
  const QxDbObjectId firstBlock = db_->getPaperSpaceId();
  db_->openUndoStep();
  qxDbMakeLayoutCurrent(db_.get(), layout(u"Layout2"));
  ASSERT_EQ(current(), layout(u"Layout2"));
  db_->undoStep();
  EXPECT_FALSE(db_->getTILEMODE());
  EXPECT_EQ(db_->getPaperSpaceId(), firstBlock);
  EXPECT_EQ(current(), layout(u"Layout1"));
}

TEST_F(LayoutSwitchUndoTest, UndoOfErasingTheCurrentSheetBringsItBackAsCurrent)
{
  qxDbMakeLayoutCurrent(db_.get(), layout(u"Layout1"));
  const QxDbObjectId erased = layout(u"Layout1");
  const QxDbObjectId erasedBlock = db_->getPaperSpaceId();
  db_->openUndoStep();
  qxDbEraseLayout(db_.get(), QxString(u"Layout1"));
  ASSERT_EQ(current(), layout(u"Layout2"));
  db_->undoStep();
  EXPECT_FALSE(erased.isErased());
  EXPECT_EQ(db_->getPaperSpaceId(), erasedBlock);
  EXPECT_EQ(current(), erased);
  EXPECT_EQ(layout(u"Layout1"), erased) << "the layout dictionary names it again";
  EXPECT_EQ(open<QxDbLayout>(erased)->getTabOrder(), 1);
  EXPECT_EQ(open<QxDbLayout>(layout(u"Layout2"))->getTabOrder(), 2);
}

TEST_F(LayoutSwitchUndoTest, SwitchesWhileUndoIsNotRecordedLeaveNothingToUndo)
{
  qxDbMakeLayoutCurrent(db_.get(), layout(u"Layout2"));
  EXPECT_FALSE(db_->getTILEMODE());
  db_->openUndoStep();
  db_->undoStep();
  EXPECT_FALSE(db_->getTILEMODE());
  EXPECT_EQ(current(), layout(u"Layout2"));
}

TEST_F(LayoutSwitchUndoTest, TilemodeSetterSwitchesTheLayout)
{
  TilemodeLog reactor;
  db_->addReactor(&reactor);
  db_->setTILEMODE(true);
  EXPECT_TRUE(reactor.log.empty()) << "the current value changes nothing";

  db_->setTILEMODE(false);
  EXPECT_FALSE(db_->getTILEMODE());
  EXPECT_EQ(current(), layout(u"Layout1")) << "the layout of the paper-space block";
  ASSERT_FALSE(reactor.log.empty());
  EXPECT_EQ(reactor.log.front(), "changing 1");

  // By name, through the registry.
  QxSmartPtr<QxResBuf> on = QxResBuf::newRb(5003);
  on->setInt16(1);
  qxDbSetSysVar(db_.get(), QxString(u"tilemode"), on.get());
  EXPECT_TRUE(db_->getTILEMODE());
  EXPECT_EQ(current(), layout(u"Model"));
  db_->removeReactor(&reactor);
}

TEST_F(LayoutSwitchUndoTest, UndoOfTilemodeRestoresTheSpace)
{
  db_->openUndoStep();
  db_->setTILEMODE(false);
  db_->undoStep();
  EXPECT_TRUE(db_->getTILEMODE());
  EXPECT_EQ(current(), layout(u"Model"));
}

} // namespace
