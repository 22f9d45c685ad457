// The visual-style system variables: views onto the properties of the
// active viewport's visual style, changed through a private anonymous copy
// of a named style.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabaseReactor.h"
#include "dwg/core/QxDbHeaderVarCallbacks.h"
#include "dwg/core/QxDbHeaderVarErrors.h"
#include "dwg/core/QxDbSysVarNonHeader.h"
#include "dwg/core/QxDbSysVarVisualStyle.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbDatabaseLayouts.h"
#include "dwg/entities/QxDbViewport.h"
#include "dwg/entities/QxDbViewportTableRecord.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxGiVariant.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <string>
#include <vector>

namespace {

class VisualStyleSysVarTest : public VoLayoutSysVarTest {
protected:
  static QxSmartPtr<QxResBuf> text(const char16_t* value)
  {
    QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(5005);
    rb->setString(QxString(value));
    return rb;
  }
  void set(const char16_t* name, const QxSmartPtr<QxResBuf>& value)
  {
    qxDbSetSysVar(db_.get(), QxString(name), value.get());
  }
  int getInt(const char16_t* name) { return qxDbGetSysVar(db_.get(), QxString(name))->getInt16(); }
  std::string getText(const char16_t* name)
  {
    std::string result;
    for (char16_t c : voText(qxDbGetSysVar(db_.get(), QxString(name))->getString()))
      result += static_cast<char>(c);
    return result;
  }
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
  QxSmartPtr<QxDbViewportTableRecord> record(QxDb::OpenMode mode = QxDb::kForRead)
  {
    QxSmartPtr<QxDbObject> object = qxDbActiveModelViewport(db_.get());
    if (mode == QxDb::kForWrite)
      object->upgradeOpen();
    return QxSmartPtr<QxDbViewportTableRecord>(dynamic_cast<QxDbViewportTableRecord*>(object.get()));
  }
  QxDbObjectId namedStyle(const char16_t* name)
  {
    QxDbObjectPtr dictionary = db_->getVisualStyleDictionaryId(true).openObject(QxDb::kForRead);
    return dynamic_cast<QxDbDictionary*>(dictionary.get())->getIdAt(QxString(name));
  }
  void showStyle(const char16_t* name) { record(QxDb::kForWrite)->setVisualStyleId(namedStyle(name)); }
  QxDbVisualStylePtr style(QxDbObjectId id) { return open<QxDbVisualStyle>(id); }
  QxDbVisualStylePtr shown() { return style(record()->visualStyleId()); }
  static int intAt(const QxDbVisualStylePtr& s, int n) { return s->trait(n)->intValue(); }
  static double realAt(const QxDbVisualStylePtr& s, int n) { return s->trait(n)->doubleValue(); }
  static QxCmEntityColor colorAt(const QxDbVisualStylePtr& s, int n) { return s->trait(n)->colorValue(); }
  // Sets properties of the style on show directly.
  void prepare(std::initializer_list<std::pair<int, int>> values)
  {
    QxDbVisualStylePtr s = open<QxDbVisualStyle>(record()->visualStyleId(), QxDb::kForWrite);
    for (const auto& [number, value] : values)
      ASSERT_EQ(s->setTrait(number, std::int32_t(value)), eOk);
  }
};

TEST_F(VisualStyleSysVarTest, TheFirstChangeGivesTheViewportAnAnonymousCopy)
{
  showStyle(u"Realistic");
  const QxDbObjectId realistic = namedStyle(u"Realistic");
  const int realisticEdges = intAt(style(realistic), 7);
  ASSERT_NE(getInt(u"VSFACESTYLE"), 0);
  const int first = realisticEdges == 1 ? 2 : 1;
  set(u"VSEDGES", int16(first));
  const QxDbObjectId copyId = record()->visualStyleId();
  ASSERT_NE(copyId, realistic);
  QxDbVisualStylePtr copy = style(copyId);
  EXPECT_EQ(voText(copy->name()).substr(0, 2), u"*A");
  EXPECT_EQ(voText(copy->description()), u"*");
  EXPECT_EQ(copy->type(), 10);
  EXPECT_EQ(intAt(copy, 7), first);
  EXPECT_EQ(intAt(style(realistic), 7), realisticEdges) << "the named style stays as it was";
  copy = nullptr;

  set(u"VSEDGES", int16(first == 2 ? 1 : 2));
  EXPECT_EQ(record()->visualStyleId(), copyId) << "later changes edit the copy";
  EXPECT_EQ(names_.log, (std::vector<std::string>{"VSEDGES", "VSEDGES"}));
}

TEST_F(VisualStyleSysVarTest, ACopyOfTheTwoDimensionalWireframeShowsShadedFacesWithEdges)
{
  showStyle(u"2dWireframe");
  {
    // Edge colour none, so that the copy must give it one.
    QxDbVisualStylePtr wireframe = open<QxDbVisualStyle>(namedStyle(u"2dWireframe"), QxDb::kForWrite);
    const QxCmColor none(QxCmEntityColor::kNone);
    ASSERT_EQ(wireframe->setTrait(15, &none), eOk);
    ASSERT_EQ(wireframe->type(), 4);
  }
  set(u"VSISOONTOP", int16(getInt(u"VSISOONTOP") ? 0 : 1));
  QxDbVisualStylePtr copy = shown();
  EXPECT_EQ(copy->type(), 10);
  EXPECT_EQ(intAt(copy, 0), 2);
  EXPECT_EQ(intAt(copy, 14) & 8, 8);
  EXPECT_EQ(colorAt(copy, 15).colorMethod(), QxCmEntityColor::kByACI);
  EXPECT_EQ(colorAt(copy, 15).colorIndex(), 7);
  EXPECT_EQ(intAt(copy, 21), 5);
}

TEST_F(VisualStyleSysVarTest, AViewportWithoutStyleShowsTheTwoDimensionalWireframe)
{
  record(QxDb::kForWrite)->setVisualStyleId(QxDbObjectId());
  EXPECT_EQ(qxDbActiveVisualStyle(db_.get())->objectId(), namedStyle(u"2dWireframe"));
}

// Each value is stored in the properties and read back as given.
TEST_F(VisualStyleSysVarTest, ValuesGoToTheirPropertiesAndReadBack)
{
  showStyle(u"Realistic");
  struct Case {
    const char16_t* name;
    int value;
    int property;
    double stored; // the property's value (integers and reals)
    int flagProperty;
    int flagBits;
    bool flagOn;
  };
  const Case cases[] = {
      {u"VSEDGEJITTER", -2, 19, 2, 14, 2, false},
      {u"VSEDGEJITTER", 3, 19, 3, 14, 2, true},
      {u"VSEDGEJITTER", 0, 19, 0, 14, 2, false},
      {u"VSEDGELEX", 40, 18, 40, 14, 1, true},
      {u"VSEDGEOVERHANG", -7, 18, 7, 14, 1, false},
      {u"VSFACEOPACITY", 40, 4, 0.4, 3, 1, true},
      {u"VSFACEOPACITY", -40, 4, 0.4, 3, 1, false},
      {u"VSFACEHIGHLIGHT", 25, 5, 25, 3, 2, true},
      {u"VSHALOGAP", 5, 22, 5, 14, 16, true},
      {u"VSFACESTYLE", 1, 0, 2, -1, 0, false},
      {u"VSFACECOLORMODE", 2, 2, 4, -1, 0, false},
      {u"VSLIGHTINGQUALITY", 0, 1, 1, -1, 0, false},
      {u"VSEDGESMOOTH", 30, 13, 30, -1, 0, false},
      {u"VSSILHWIDTH", 3, 21, 3, -1, 0, false},
      {u"VSINTERSECTIONLTYPE", 4, 12, 4, -1, 0, false},
      {u"VSSHADOWS", 2, 27, 2, -1, 0, false},
      {u"VSBACKGROUNDS", 0, -1, 0, 25, 1, false},
      {u"VSINTERSECTIONEDGES", 1, -1, 0, 8, 8, true},
      {u"VSSILHEDGES", 1, -1, 0, 8, 2, true},
      {u"VSISOONTOP", 1, -1, 0, 14, 64, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    set(c.name, int16(c.value));
    QxDbVisualStylePtr s = shown();
    if (c.property >= 0) {
      const QxSmartPtr<QxGiVariant> v = s->trait(c.property);
      EXPECT_DOUBLE_EQ(v->type() == QxGiVariant::kDouble ? v->doubleValue() : v->intValue(), c.stored);
    }
    if (c.flagProperty >= 0)
      EXPECT_EQ((intAt(s, c.flagProperty) & c.flagBits) == c.flagBits, c.flagOn);
    s = nullptr;
    EXPECT_EQ(getInt(c.name), c.value);
  }
  EXPECT_EQ(getInt(u"VSEDGELEX"), -7) << "VSEDGEOVERHANG is another name of VSEDGELEX";
}

TEST_F(VisualStyleSysVarTest, MaterialModeUsesTwoFlags)
{
  showStyle(u"Realistic");
  set(u"VSMATERIALMODE", int16(1));
  EXPECT_EQ(intAt(shown(), 25) & 12, 4);
  set(u"VSMATERIALMODE", int16(2));
  EXPECT_EQ(intAt(shown(), 25) & 12, 12);
  set(u"VSMATERIALMODE", int16(0));
  EXPECT_EQ(intAt(shown(), 25) & 12, 0);
  prepare({{25, 8}});
  EXPECT_EQ(getInt(u"VSMATERIALMODE"), 0) << "flag 8 alone";
  prepare({{27, 5}});
  EXPECT_EQ(getInt(u"VSSHADOWS"), 2) << "values above 2 read as 2";
}

TEST_F(VisualStyleSysVarTest, RefusedValuesReportTheirBounds)
{
  showStyle(u"Realistic");
  EXPECT_EQ(refusal(u"VSEDGEJITTER", int16(4)), (std::vector<int>{-3, 3}));
  EXPECT_EQ(refusal(u"VSFACEOPACITY", int16(101)), (std::vector<int>{-100, 100}));
  EXPECT_EQ(refusal(u"VSSILHWIDTH", int16(0)), (std::vector<int>{1, 25}));
  EXPECT_EQ(refusal(u"VSSILHWIDTH", int16(26)), (std::vector<int>{1, 25}));
  EXPECT_EQ(refusal(u"VSINTERSECTIONLTYPE", int16(12)), (std::vector<int>{1, 11}));
  EXPECT_EQ(refusal(u"VSHALOGAP", int16(150)), (std::vector<int>{0, 100}));
  EXPECT_EQ(refusal(u"VSBACKGROUNDS", int16(-1)), (std::vector<int>{0, 1}));
  EXPECT_EQ(refusal(u"VSEDGECOLOR", text(u"NOT A COLOUR")), (std::vector<int>{-1, -1}));
  EXPECT_EQ(record()->visualStyleId(), namedStyle(u"Realistic")) << "a refused value makes no copy";
  EXPECT_TRUE(refusal(u"VSMONOCOLOR", text(u"BYLAYER")).empty()) << "by layer by its own name passes";
}

TEST_F(VisualStyleSysVarTest, EdgesAndFacesCannotBothBeOff)
{
  showStyle(u"Realistic");
  set(u"VSEDGES", int16(1));
  set(u"VSFACESTYLE", int16(0));
  EXPECT_EQ(refusal(u"VSEDGES", int16(0)), (std::vector<int>{-1, -1}));
  EXPECT_EQ(refusal(u"VSEDGES", int16(2)), (std::vector<int>{-1, -1})) << "every value";
  set(u"VSFACESTYLE", int16(1));
  set(u"VSEDGES", int16(0));
  EXPECT_EQ(refusal(u"VSFACESTYLE", int16(2)), (std::vector<int>{-1, -1}));
}

TEST_F(VisualStyleSysVarTest, ColoursAreGivenAndReadAsText)
{
  showStyle(u"Realistic");
  set(u"VSEDGECOLOR", text(u"byentity"));
  EXPECT_EQ(intAt(shown(), 14) & 8, 0);
  EXPECT_EQ(getText(u"VSEDGECOLOR"), "BYENTITY");
  set(u"VSEDGECOLOR", text(u"RED"));
  EXPECT_EQ(intAt(shown(), 14) & 8, 8);
  EXPECT_EQ(getText(u"VSEDGECOLOR"), "1");
  set(u"VSINTERSECTIONCOLOR", text(u"\"256\""));
  EXPECT_EQ(colorAt(shown(), 9).colorMethod(), QxCmEntityColor::kByLayer);
  EXPECT_EQ(getText(u"VSINTERSECTIONCOLOR"), "BYLAYER");
  set(u"VSMONOCOLOR", text(u"RGB:1,2,3"));
  EXPECT_EQ(getText(u"VSMONOCOLOR"), "RGB:1,2,3");
  set(u"VSMONOCOLOR", text(u"257"));
  EXPECT_EQ(getText(u"VSMONOCOLOR"), "BYENTITY");
}

TEST_F(VisualStyleSysVarTest, ObscuredEdgesAdjustTheFaces)
{
  showStyle(u"Realistic");
  set(u"VSEDGES", int16(1));
  prepare({{0, 1}, {7, 1}, {8, 0}, {2, 2}});
  set(u"VSOBSCUREDEDGES", int16(1));
  EXPECT_EQ(intAt(shown(), 0), 0);
  EXPECT_EQ(intAt(shown(), 2), 1);
  prepare({{0, 0}, {2, 0}});
  names_.log.clear();
  set(u"VSOCCLUDEDEDGES", int16(0));
  EXPECT_EQ(intAt(shown(), 0), 1);
  EXPECT_EQ(intAt(shown(), 2), 2);
  set(u"VSOCCLUDEDLTYPE", int16(3));
  EXPECT_EQ(intAt(shown(), 11), 3);
  EXPECT_EQ(getInt(u"VSOBSCUREDLTYPE"), 3);
  EXPECT_EQ(names_.log, (std::vector<std::string>{"VSOCCLUDEDEDGES", "VSOCCLUDEDLTYPE"}));
}

TEST_F(VisualStyleSysVarTest, TheSameValueChangesNothing)
{
  showStyle(u"Realistic");
  set(u"VSEDGEJITTER", int16(getInt(u"VSEDGEJITTER")));
  const std::string edge = getText(u"VSEDGECOLOR");
  set(u"VSEDGECOLOR", text(std::u16string(edge.begin(), edge.end()).c_str()));
  EXPECT_TRUE(names_.log.empty());
  EXPECT_EQ(record()->visualStyleId(), namedStyle(u"Realistic")) << "no copy";
}

TEST_F(VisualStyleSysVarTest, UndoBringsTheNamedStyleBack)
{
  showStyle(u"Realistic");
  db_->openUndoStep();
  set(u"VSSILHWIDTH", int16(9));
  db_->undoStep();
  EXPECT_EQ(record()->visualStyleId(), namedStyle(u"Realistic"));
  EXPECT_NE(getInt(u"VSSILHWIDTH"), 9);
}

TEST_F(VisualStyleSysVarTest, PaperSpaceChangesTheLayoutsViewport)
{
  qxDbMakeLayoutCurrent(db_.get(), QxString(u"Layout1"));
  set(u"VSSILHWIDTH", int16(7));
  QxSmartPtr<QxDbObject> object = qxDbActivePaperViewport(db_.get());
  auto* viewport = dynamic_cast<QxDbViewport*>(object.get());
  ASSERT_TRUE(viewport);
  EXPECT_EQ(intAt(style(viewport->visualStyleId()), 21), 7);
  EXPECT_EQ(getInt(u"VSSILHWIDTH"), 7);
}

} // namespace
