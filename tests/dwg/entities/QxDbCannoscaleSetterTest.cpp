#include "tests/dwg/entities/QxDbAnnotationScaleTestSupport.h"

#include "dwg/core/QxDbAnnotationScaleReactor.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "dwg/entities/QxDbLayout.h"
#include "dwg/entities/QxDbViewport.h"

#include <string>
#include <vector>

namespace {

std::string narrow(const QxString& text)
{
  std::string out;
  for (char16_t c : voText(text))
    out += static_cast<char>(c);
  return out;
}

// The CANNOSCALE announcements of the database and of the annotation
// scale reactors, with the scale the database holds at each.
class CannoscaleLog : public QxStaticRxObject<QxDbDatabaseReactor> {
public:
  void onHeaderVarChanging(const QxDbDatabase* db, const QxString& name) override
  {
    entries.push_back("changing " + narrow(name) + " " + held(db));
  }
  void onHeaderVarChanged(const QxDbDatabase* db, const QxString& name) override
  {
    entries.push_back("changed " + narrow(name) + " " + held(db));
  }
  void onCANNOSCALEChanged(const QxDbDatabase*) override { entries.push_back("CANNOSCALE changed"); }

  static std::string held(const QxDbDatabase* db)
  {
    auto* scale = dynamic_cast<QxDbAnnotationScale*>(db->getCANNOSCALE().get());
    return scale ? narrow(scale->name()) : "none";
  }
  std::vector<std::string> entries;
};

class ScaleReactorLog : public QxStaticRxObject<QxDbAnnotationScaleReactor> {
public:
  void onAnnotationScaleChanged(QxDbDatabase*, QxDbViewport* viewport, QxDbAnnotationScale* scale,
                                bool noPreviousScale) override
  {
    entries.push_back(std::string(viewport ? "viewport " : "database ") + (scale ? narrow(scale->name()) : "none") +
                      (noPreviousScale ? " first" : ""));
  }
  std::vector<std::string> entries;
};

} // namespace

class CannoscaleSetterTest : public VoScaleDrawingTest {
protected:
  void SetUp() override
  {
    VoScaleDrawingTest::SetUp();
    db_->addReactor(&log_);
    qxDbAnnotationScaleReactorMgr()->addReactor(&scaleLog_);
  }
  void TearDown() override
  {
    qxDbAnnotationScaleReactorMgr()->removeReactor(&scaleLog_);
    db_->removeReactor(&log_);
    VoScaleDrawingTest::TearDown();
  }
  QxDbAnnotationScalePtr member(const char16_t* name) const
  {
    return QxDbAnnotationScalePtr(dynamic_cast<QxDbAnnotationScale*>(scales()->getContext(QxString(name)).get()));
  }
  std::string held() const { return CannoscaleLog::held(db_.get()); }

  CannoscaleLog log_;
  ScaleReactorLog scaleLog_;
};

TEST_F(CannoscaleSetterTest, ModelSpaceChangesAreAnnouncedUnlessTheNameStays)
{
  db_->setCANNOSCALE(member(u"1:20"));
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"changing CANNOSCALE 1:1", "changed CANNOSCALE 1:20",
                                                    "CANNOSCALE changed"}));
  EXPECT_EQ(scaleLog_.entries, (std::vector<std::string>{"database 1:20"}));
  EXPECT_EQ(voText(scales()->currentContext()->name()), u"1:20");

  // Another object of the current name replaces the held one quietly.
  log_.entries.clear();
  QxDbAnnotationScalePtr twin = QxDbAnnotationScale::createObject();
  twin->data().name = QxString(u"1:20");
  db_->setCANNOSCALE(twin);
  EXPECT_TRUE(log_.entries.empty());
  EXPECT_EQ(db_->getCANNOSCALE().get(), static_cast<QxRxObject*>(twin.get()));

  // Null is announced each time: names are not compared with nothing.
  db_->setCANNOSCALE(nullptr);
  db_->setCANNOSCALE(nullptr);
  EXPECT_EQ(log_.entries, (std::vector<std::string>{"changing CANNOSCALE 1:20", "changed CANNOSCALE none",
                                                    "CANNOSCALE changed", "changing CANNOSCALE none",
                                                    "changed CANNOSCALE none", "CANNOSCALE changed"}));
  // The first scale after none tells the reactors there was none before.
  scaleLog_.entries.clear();
  db_->setCANNOSCALE(member(u"1:5"));
  EXPECT_EQ(scaleLog_.entries, (std::vector<std::string>{"database 1:5 first"}));
}

TEST_F(CannoscaleSetterTest, UndoRestoresTheOldScaleByName)
{
  db_->openUndoStep();
  db_->setCANNOSCALE(member(u"1:20"));
  db_->undoStep();
  EXPECT_EQ(held(), "1:1");
  db_->redoStep();
  EXPECT_EQ(held(), "1:20");
}

TEST_F(CannoscaleSetterTest, UndoOfAScaleNoLongerListedSetsNone)
{
  db_->openUndoStep();
  db_->setCANNOSCALE(member(u"1:20"));
  ASSERT_TRUE(scales()->unfileMember(QxString(u"1:1")));
  db_->undoStep();
  EXPECT_EQ(held(), "none");
}

TEST_F(CannoscaleSetterTest, InALayoutOnlyAFloatingViewportTakesTheScale)
{
  db_->dbImpl()->header.m_TILEMODE = false;
  // The new drawing's layout shows only its paper-space viewport.
  EXPECT_EQ(voThrownCode([&] { db_->setCANNOSCALE(member(u"1:20")); }), eInvalidInput);
  EXPECT_EQ(voThrownCode([&] { db_->setCANNOSCALE(member(u"1:1")); }), eInvalidInput);
  EXPECT_EQ(held(), "1:1");
  EXPECT_TRUE(log_.entries.empty());
  // While a DWG file is written the database's own scale is set.
  db_->dbImpl()->writingDwgFile = true;
  db_->setCANNOSCALE(member(u"1:20"));
  EXPECT_EQ(held(), "1:20");
}

TEST_F(CannoscaleSetterTest, InALayoutTheCurrentViewportsOwnScaleIsRead)
{
  qxDbMakeLayoutCurrent(db_.get(), QxString(u"Layout1"));
  const QxDbObjectId layoutId = qxDbCurrentLayoutId(db_.get());
  QxDbObjectId floating;
  {
    QxDbObjectPtr layoutObject = layoutId.openObject(QxDb::kForRead);
    auto* layout = dynamic_cast<QxDbLayout*>(layoutObject.get());
    ASSERT_TRUE(layout);
    ASSERT_FALSE(layout->overallViewportId().isNull()) << "made when the sheet became current";
    QxDbObjectPtr blockObject = layout->getBlockTableRecordId().openObject(QxDb::kForWrite);
    auto* block = dynamic_cast<QxDbBlockTableRecord*>(blockObject.get());
    ASSERT_TRUE(block);
    QxDbViewportPtr viewport = QxDbViewport::createObject();
    floating = block->addEntity(viewport.get());
    viewport = nullptr;
    layout->upgradeOpen();
    layout->setCurrentViewportId(floating);
  }
  // A viewport without a scale of its own shows the drawing's.
  EXPECT_EQ(held(), "1:1");
  log_.entries.clear();
  db_->setCANNOSCALE(member(u"1:20"));
  EXPECT_EQ(held(), "1:20") << "the viewport's scale";
  EXPECT_EQ(voText(db_->cannoscale()->name()), u"1:1") << "the drawing's own scale stays";
  EXPECT_TRUE(log_.entries.empty()) << "no header variable changed";
  // Back in model space the drawing's own scale is read.
  qxDbMakeLayoutCurrent(db_.get(), QxString(u"Model"));
  EXPECT_EQ(held(), "1:1");
}
