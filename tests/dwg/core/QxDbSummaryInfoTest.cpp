// Summary information of a drawing: the custom property rules, detached
// copies put back into the database, and undo and redo of a put.
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbSummaryInfo.h"
#include "runtime/core/QxError.h"
#include "tests/dwg/core/QxDbUndoTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

namespace {

class SummaryInfoTest : public QxDbUndoTest {
protected:
  void SetUp() override
  {
    QxDbUndoTest::SetUp();
    QxDbDatabaseSummaryInfo::rxInit();
  }
  void TearDown() override
  {
    QxDbDatabaseSummaryInfo::rxUninit();
    QxDbUndoTest::TearDown();
  }
  std::u16string titleOfDatabase() { return voText(qxDbSummaryInfoOf(db_.get())->getTitle()); }
};

TEST_F(SummaryInfoTest, CustomPropertiesByKeyAndIndex)
{
  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(db_.get());
  info->addCustomSummaryInfo(QxString(u"Client"), QxString(u"first"));
  info->addCustomSummaryInfo(QxString(u"Client"), QxString(u"second"));
  EXPECT_EQ(info->numCustomInfo(), 2);
  QxString value;
  ASSERT_TRUE(info->getCustomSummaryInfo(QxString(u"CLIENT"), value)); // any letter case
  EXPECT_EQ(voText(value), u"first");

  info->setCustomSummaryInfo(QxString(u"client"), QxString(u"replaced"));
  QxString key;
  info->getCustomSummaryInfo(0, key, value);
  EXPECT_EQ(voText(key), u"Client");
  EXPECT_EQ(voText(value), u"replaced");
  info->setCustomSummaryInfo(QxString(u"Job"), QxString(u"7")); // appended
  EXPECT_EQ(info->numCustomInfo(), 3);

  EXPECT_TRUE(info->deleteCustomSummaryInfo(QxString(u"CLIENT")));
  info->getCustomSummaryInfo(0, key, value);
  EXPECT_EQ(voText(value), u"second");
  EXPECT_FALSE(info->deleteCustomSummaryInfo(QxString(u"Missing")));
  value = QxString(u"stale");
  EXPECT_FALSE(info->getCustomSummaryInfo(QxString(u"Missing"), value));
  EXPECT_TRUE(value.isEmpty());

  for (int bad : {-1, 2}) {
    EXPECT_EQ(voThrownCode([&] { info->deleteCustomSummaryInfo(bad); }), eInvalidIndex) << bad;
    EXPECT_EQ(voThrownCode([&] { info->getCustomSummaryInfo(bad, key, value); }), eInvalidIndex) << bad;
  }
  EXPECT_EQ(info->numCustomInfo(), 2);
  EXPECT_EQ(voThrownCode([&] { info->setCustomSummaryInfo(-1, key, value); }), eInvalidIndex);
}

TEST_F(SummaryInfoTest, SettingPastTheEndGrowsWithEmptyPairs)
{
  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(db_.get());
  info->setCustomSummaryInfo(5, QxString(u"K"), QxString(u"V"));
  ASSERT_EQ(info->numCustomInfo(), 6);
  QxString key, value;
  info->getCustomSummaryInfo(2, key, value);
  EXPECT_TRUE(key.isEmpty() && value.isEmpty());
  info->getCustomSummaryInfo(5, key, value);
  EXPECT_EQ(voText(key), u"K");
}

TEST_F(SummaryInfoTest, CopiesAreDetachedUntilPutBack)
{
  EXPECT_EQ(db_->dbImpl()->summaryInfo, nullptr);
  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(db_.get());
  EXPECT_EQ(info->database(), db_.get());
  EXPECT_TRUE(info->getTitle().isEmpty());
  EXPECT_EQ(info->numCustomInfo(), 0);
  info->setTitle(QxString(u"Plan"));
  info->setHyperlinkBase(QxString(u"http://x"));
  EXPECT_EQ(titleOfDatabase(), u""); // not yet stored
  qxDbStoreSummaryInfo(info.get());
  EXPECT_NE(db_->dbImpl()->summaryInfo, nullptr);
  EXPECT_EQ(titleOfDatabase(), u"Plan");
  EXPECT_EQ(voText(qxDbSummaryInfoOf(db_.get())->getHyperlinkBase()), u"http://x");

  EXPECT_EQ(voThrownCode([] { qxDbSummaryInfoOf(nullptr); }), eNullObjectPointer);
  EXPECT_EQ(voThrownCode([] { qxDbStoreSummaryInfo(nullptr); }), eNullObjectPointer);
  info->setDatabase(nullptr);
  EXPECT_EQ(voThrownCode([&] { qxDbStoreSummaryInfo(info.get()); }), eNoDatabase);
}

TEST_F(SummaryInfoTest, PuttingBackIsUndoneAndRedone)
{
  QxDbDatabaseSummaryInfoPtr first = qxDbSummaryInfoOf(db_.get());
  first->setTitle(QxString(u"One"));
  first->addCustomSummaryInfo(QxString(u"A"), QxString(u"1"));
  db_->openUndoStep();
  qxDbStoreSummaryInfo(first.get());

  QxDbDatabaseSummaryInfoPtr second = qxDbSummaryInfoOf(db_.get());
  second->setTitle(QxString(u"Two"));
  second->deleteCustomSummaryInfo(0);
  db_->openUndoStep();
  qxDbStoreSummaryInfo(second.get());
  EXPECT_EQ(titleOfDatabase(), u"Two");

  db_->undoStep();
  QxDbDatabaseSummaryInfoPtr now = qxDbSummaryInfoOf(db_.get());
  EXPECT_EQ(voText(now->getTitle()), u"One");
  ASSERT_EQ(now->numCustomInfo(), 1);
  db_->redoStep();
  EXPECT_EQ(titleOfDatabase(), u"Two");
  EXPECT_EQ(qxDbSummaryInfoOf(db_.get())->numCustomInfo(), 0);
}

} // namespace
