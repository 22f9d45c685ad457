// The system variables kept in the active viewport object: the viewport
// table's "*Active" record in model space, the current viewport of the
// layout in paper space.
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <string>
#include <vector>

namespace {

class ViewportSysVarTest : public VoLayoutSysVarTest {
protected:
  static QxSmartPtr<QxResBuf> point(double x, double y)
  {
    QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5002);
    rb->setPoint3d(QxGePoint3d(x, y, 0));
    return rb;
  }
  static QxSmartPtr<QxResBuf> real(double value)
  {
    QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5001);
    rb->setDouble(value);
    return rb;
  }
  void set(const char16_t* name, const QxSmartPtr<QxResBuf>& value)
  {
    qxDbSetSysVar(db_.get(), QxString(name), value.get());
  }
  QxSmartPtr<QxResBuf> get(const char16_t* name) { return qxDbGetSysVar(db_.get(), QxString(name)); }
  // The bounds a refused value reports ({-1, -1} without bounds).
  std::vector<int> refusal(const char16_t* name, const QxSmartPtr<QxResBuf>& value)
  {
    try {
      set(name, value);
    } catch (const QxError_InvalidSysvarValue& e) {
      QxSmartPtr<QxResBuf> lower = e.lowerLimit();
      QxSmartPtr<QxResBuf> upper = e.upperLimit();
      if (lower && upper)
        return {lower->getInt32(), upper->getInt32()};
      return {-1, -1};
    }
    return {};
  }
  QxSmartPtr<QxDbViewportTableRecord> record()
  {
    QxSmartPtr<QxDbObject> object = qxDbActiveModelViewport(db_.get());
    return QxSmartPtr<QxDbViewportTableRecord>(dynamic_cast<QxDbViewportTableRecord*>(object.get()));
  }
};

TEST_F(ViewportSysVarTest, ModelSpaceSettingsLiveInTheActiveRecord)
{
  ASSERT_TRUE(record());
  set(u"GRIDMODE", int16(1));
  set(u"SNAPMODE", int16(1));
  set(u"SNAPSTYL", int16(1));
  set(u"SNAPBASE", point(2, 3));
  set(u"GRIDUNIT", point(0.25, 0.5));
  set(u"ELEVATION", real(4.5));
  EXPECT_TRUE(record()->isGridOn());
  EXPECT_TRUE(record()->isSnapOn());
  EXPECT_TRUE(record()->isIsoSnapStyle());
  EXPECT_TRUE(record()->snapBase().isEqualTo(QxGePoint2d(2, 3)));
  EXPECT_EQ(record()->gridIncrement().y, 0.5);
  EXPECT_EQ(record()->elevation(), 4.5);
  EXPECT_EQ(get(u"GRIDMODE")->getInt16(), 1);
  EXPECT_TRUE(get(u"SNAPBASE")->getPoint3d().isEqualTo(QxGePoint3d(2, 3, 0)));
  EXPECT_EQ(get(u"ELEVATION")->getDouble(), 4.5);
  EXPECT_EQ(names_.log, (std::vector<std::string>{"GRIDMODE", "SNAPMODE", "SNAPSTYL", "SNAPBASE", "GRIDUNIT",
                                                  "ELEVATION"}));
  // The same value again is no change.
  names_.log.clear();
  set(u"ELEVATION", real(4.5));
  set(u"GRIDMODE", int16(1));
  EXPECT_TRUE(names_.log.empty());
}

TEST_F(ViewportSysVarTest, GridDisplayAndUcsIconSplitIntoFlags)
{
  set(u"GRIDDISPLAY", int16(5));
  EXPECT_FALSE(record()->isGridConfinedToLimits()) << "bit 1 set: beyond the limits";
  EXPECT_FALSE(record()->isGridAdaptive());
  EXPECT_FALSE(record()->isGridSubdivisionRestricted());
  EXPECT_FALSE(record()->isGridFollow());
  EXPECT_EQ(get(u"GRIDDISPLAY")->getInt16(), 5);
  set(u"GRIDDISPLAY", int16(10));
  EXPECT_TRUE(record()->isGridConfinedToLimits());
  EXPECT_TRUE(record()->isGridAdaptive());
  EXPECT_TRUE(record()->isGridSubdivisionRestricted());
  EXPECT_TRUE(record()->isGridFollow());
  EXPECT_EQ(get(u"GRIDDISPLAY")->getInt16(), 10);

  set(u"UCSICON", int16(3));
  EXPECT_TRUE(record()->isUcsIconVisible());
  EXPECT_TRUE(record()->isUcsIconAtUcsOrigin());
  set(u"UCSICON", int16(2));
  EXPECT_FALSE(record()->isUcsIconVisible());
  EXPECT_EQ(get(u"UCSICON")->getInt16(), 2);
}

TEST_F(ViewportSysVarTest, RefusedValuesReportTheirBounds)
{
  EXPECT_EQ(refusal(u"GRIDDISPLAY", int16(16)), (std::vector<int>{0, 15}));
  EXPECT_EQ(refusal(u"GRIDDISPLAY", int16(-1)), (std::vector<int>{0, 15}));
  EXPECT_EQ(refusal(u"GRIDMAJOR", int16(0)), (std::vector<int>{1, 100}));
  EXPECT_EQ(refusal(u"GRIDMAJOR", int16(101)), (std::vector<int>{1, 100}));
  EXPECT_EQ(refusal(u"UCSICON", int16(4)), (std::vector<int>{0, 3}));
  EXPECT_EQ(refusal(u"SNAPUNIT", point(1e-13, 5)), (std::vector<int>{-1, -1}));
  EXPECT_EQ(refusal(u"DEFAULTLIGHTING", int16(2)), (std::vector<int>{0, 1}));
  EXPECT_TRUE(refusal(u"GRIDMAJOR", int16(100)).empty());
  EXPECT_EQ(record()->gridMajor(), 100);
  EXPECT_TRUE(refusal(u"SNAPUNIT", point(2e-13, 5)).empty());
  EXPECT_EQ(record()->snapIncrement().y, 5.0);
}

TEST_F(ViewportSysVarTest, PaperSpaceSettingsLiveInTheLayoutsCurrentViewport)
{
  qxDbMakeLayoutCurrent(db_.get(), QxString(u"Layout1"));
  set(u"GRIDMODE", int16(1));
  set(u"UCSICON", int16(1));
  QxSmartPtr<QxDbObject> object = qxDbActivePaperViewport(db_.get());
  auto* viewport = dynamic_cast<QxDbViewport*>(object.get());
  ASSERT_TRUE(viewport);
  EXPECT_TRUE(viewport->isGridOn());
  EXPECT_TRUE(viewport->isUcsIconVisible());
  EXPECT_FALSE(viewport->isUcsIconAtOrigin());
  EXPECT_FALSE(record()->isGridOn()) << "model space keeps its own";
  EXPECT_EQ(get(u"GRIDMODE")->getInt16(), 1);
}

TEST_F(ViewportSysVarTest, UndoOfAViewportSettingRestoresIt)
{
  db_->openUndoStep();
  set(u"SNAPMODE", int16(1));
  db_->undoStep();
  EXPECT_FALSE(record()->isSnapOn());
  EXPECT_EQ(get(u"SNAPMODE")->getInt16(), 0);
}

} // namespace

namespace {

TEST_F(ViewportSysVarTest, PerspectiveTakesWireframeInsteadOfTheTwoDimensionalStyle)
{
  {
    QxSmartPtr<QxDbViewportTableRecord> active = record();
    active->upgradeOpen();
    active->setRenderMode(0);
    QxDbObjectPtr dictionary = db_->getVisualStyleDictionaryId(true).openObject(QxDb::kForRead);
    active->setVisualStyleId(dynamic_cast<QxDbDictionary*>(dictionary.get())->getIdAt(QxString(u"2dWireframe")));
  }
  set(u"PERSPECTIVE", int16(1));
  EXPECT_TRUE(record()->perspectiveEnabled());
  EXPECT_EQ(record()->renderMode(), 1);
  QxDbObjectPtr dictionary = db_->getVisualStyleDictionaryId().openObject(QxDb::kForRead);
  EXPECT_EQ(record()->visualStyleId(), dynamic_cast<QxDbDictionary*>(dictionary.get())->getIdAt(QxString(u"Wireframe")));
  EXPECT_EQ(get(u"PERSPECTIVE")->getInt16(), 1);
  EXPECT_EQ(get(u"VIEWMODE")->getInt32() & 1, 1);
  set(u"PERSPECTIVE", int16(0));
  EXPECT_FALSE(record()->perspectiveEnabled());
  EXPECT_EQ(record()->renderMode(), 1) << "turning it off keeps the mode";
}

TEST_F(ViewportSysVarTest, ThePaperSpaceViewportHasNoPerspective)
{
  qxDbMakeLayoutCurrent(db_.get(), QxString(u"Layout1"));
  names_.log.clear();
  set(u"PERSPECTIVE", int16(1));
  EXPECT_EQ(names_.log, (std::vector<std::string>{"PERSPECTIVE"})) << "announced all the same";
  EXPECT_EQ(get(u"PERSPECTIVE")->getInt16(), 0);
}

TEST_F(ViewportSysVarTest, ViewReadOutsComeFromTheActiveRecord)
{
  {
    QxSmartPtr<QxDbViewportTableRecord> active = record();
    active->upgradeOpen();
    active->setTarget(QxGePoint3d(1, 2, 3));
    active->setHeight(42.0);
    active->setCenterPoint(QxGePoint2d(5, 6));
  }
  EXPECT_TRUE(get(u"TARGET")->getPoint3d().isEqualTo(QxGePoint3d(1, 2, 3)));
  EXPECT_EQ(get(u"VIEWSIZE")->getDouble(), 42.0);
  EXPECT_TRUE(get(u"VIEWCTR")->getPoint3d().isEqualTo(QxGePoint3d(5, 6, 0)));
  EXPECT_TRUE(get(u"VIEWDIR")->getPoint3d().isEqualTo(QxGePoint3d(0, 0, 1)));
  EXPECT_EQ(get(u"VIEWTWIST")->restype(), 5008);
}

} // namespace
