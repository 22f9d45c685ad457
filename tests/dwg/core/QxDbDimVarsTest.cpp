// Dimension-variable sets: defaults of both systems, exchange of single
// variables by DIMSTYLE group code, and the obsolete DIMFIT and DIMUNIT.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDimVars.h"
#include "dwg/core/QxDbHandle.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/core/QxDbBlockTable.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class DimVars : public testing::Test {
protected:
  void SetUp() override { QxResBuf::rxInit(); }
  void TearDown() override { QxResBuf::rxUninit(); }

  static QxSmartPtr<QxResBuf> rb(int code)
  {
    return QxResBuf::newRb(code);
  }
  static QxSmartPtr<QxResBuf> intRb(int code, int value)
  {
    QxSmartPtr<QxResBuf> b = rb(code);
    if (code == 1071 || code == 5010)
      b->setInt32(value);
    else
      b->setInt16(static_cast<std::int16_t>(value));
    return b;
  }
  static QxSmartPtr<QxResBuf> textRb(const char16_t* text)
  {
    QxSmartPtr<QxResBuf> b = rb(1000);
    b->setString(text);
    return b;
  }
};

bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
template <class T>
bool sameValue(const T& a, const T& b) { return a == b; }

// Names of the variables in which two sets differ.
std::string differences(const QxDbDimVars& a, const QxDbDimVars& b)
{
  std::string names;
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) \
  if (!sameValue(a.m_##Name, b.m_##Name))                                      \
    names += " " #Name;
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  return names;
}

TEST_F(DimVars, DefaultsOfBothSystemsAndBack)
{
  QxDbDimVars set;
  EXPECT_EQ(set.m_leadingByte, 0);
  QxSmartPtr<QxResBuf> txt = set.getByDxfCode(140);
  ASSERT_TRUE(txt);
  EXPECT_EQ(txt->restype(), 1040);
  EXPECT_EQ(txt->getDouble(), 0.18);

  set.m_leadingByte = 7;
  set.setDefaults(true);
  EXPECT_EQ(set.getByDxfCode(140)->getDouble(), 2.5);
  EXPECT_EQ(set.m_DIMDSEP, ',');
  EXPECT_EQ(set.m_DIMTAD, 1);
  EXPECT_EQ(set.m_leadingByte, 7);

  set.setDefaults(false);
  EXPECT_EQ(differences(set, QxDbDimVars()), "");
  EXPECT_EQ(set.m_leadingByte, 7);

  // A copy carries every field and the leading byte.
  set.m_DIMAPOST = u"[]";
  set.m_DIMCLRT.setColorIndex(3);
  QxDbDimVars copy;
  copy = set;
  EXPECT_EQ(differences(copy, set), "");
  EXPECT_EQ(copy.m_leadingByte, 7);
}

TEST_F(DimVars, MeasurementDependentDefaultsMatchTheColumns)
{
  for (bool metric : {false, true}) {
    QxDbDimVars set;
    set.setDefaults(metric);
    EXPECT_EQ(set.m_DIMALTD, qxDimDefaultAltPrecision(metric));
    EXPECT_EQ(set.m_DIMALTTD, qxDimDefaultAltPrecision(metric));
    EXPECT_EQ(set.m_DIMDEC, qxDimDefaultPrecision(metric));
    EXPECT_EQ(set.m_DIMTDEC, qxDimDefaultPrecision(metric));
    EXPECT_EQ(set.m_DIMDSEP, qxDimDefaultDecimalSeparator(metric));
    EXPECT_EQ(set.m_DIMTAD, qxDimDefaultMetricFlag(metric));
    EXPECT_EQ(set.m_DIMTOFL, qxDimDefaultMetricFlag(metric) != 0);
  }
}

TEST_F(DimVars, GetByDxfCodeEncodesEachKind)
{
  QxDbDimVars set;
  set.m_DIMLWD = 0x12345; // cut to 16 bits on the way out
  set.m_DIMTOLJ = -4;
  struct Case {
    int dxf;
    int restype;
    double value; // numbers only
  };
  const Case cases[] = {
      {140, 1040, 0.18},   // DIMTXT, a real
      {50, 1040, 0.7853981633974483}, // DIMJOGANG, an angle in radians
      {179, 1070, 0},      // DIMADEC, int16
      {278, 1070, 46},     // DIMDSEP, a character
      {73, 1070, 1},       // DIMTIH, a bool
      {283, 1070, -4},     // DIMTOLJ, int8
      {176, 1070, 0},      // DIMCLRD, the ByBlock index
      {70, 1070, 0},       // DIMTFILLCLR
      {371, 1070, 0x2345}, // DIMLWD
      {372, 1070, -2},     // DIMLWE
  };
  for (const Case& c : cases) {
    QxSmartPtr<QxResBuf> b = set.getByDxfCode(c.dxf);
    ASSERT_TRUE(b) << c.dxf;
    EXPECT_EQ(b->restype(), c.restype) << c.dxf;
    EXPECT_EQ(c.restype == 1040 ? b->getDouble() : b->getInt16(), c.value) << c.dxf;
  }
  set.m_DIMPOST = u"<> mm";
  EXPECT_EQ(voText(set.getByDxfCode(3)->getString()), u"<> mm");
  EXPECT_EQ(set.getByDxfCode(4)->getString().isEmpty(), true);
  QxSmartPtr<QxResBuf> blk = set.getByDxfCode(342);
  EXPECT_EQ(blk->restype(), 1005);
  EXPECT_EQ(blk->getHandle().value(), 0u);

  for (int unknown : {5, 6, 7, 270, 287, 0, 1005})
    EXPECT_FALSE(set.getByDxfCode(unknown)) << unknown;
}

TEST_F(DimVars, EveryVariableSurvivesGetAndSet)
{
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  QxDbDimVars source;
  source.setDefaults(true);
  source.m_DIMTXSTY = db->getObjectId(QxDbHandle(0x2A), true);
  source.m_DIMCLRE.setColorIndex(5);
  source.m_DIMMZS = u"cm";
  QxDbDimVars target;
#define QX_DIM_VAR(Name, Type, Imperial, Metric, Check, Lo, Hi, Undo, Dxf, Rb) \
  target.setByDxfCode(Dxf, source.getByDxfCode(Dxf).get(), db.get());
#include "dwg/core/QxDbHeaderVars.def"
#undef QX_DIM_VAR
  EXPECT_EQ(differences(target, source), "");
}

TEST_F(DimVars, SetByDxfCodeTakesWhatTheVariableCanHold)
{
  QxDbDimVars set;
  // Colours: indices outside 0..257 mean by block; colour buffers give
  // their colour.
  set.setByDxfCode(176, intRb(1070, 3).get(), nullptr);
  EXPECT_EQ(set.m_DIMCLRD.colorIndex(), 3);
  set.setByDxfCode(176, intRb(1070, 300).get(), nullptr);
  EXPECT_EQ(set.m_DIMCLRD.colorIndex(), 0);
  set.setByDxfCode(177, intRb(1071, -1).get(), nullptr);
  EXPECT_TRUE(set.m_DIMCLRE.isByBlock());
  QxSmartPtr<QxResBuf> color = rb(QxResBuf::kRtColor);
  QxCmColor red;
  red.setRGB(255, 0, 0);
  color->setColor(red);
  set.setByDxfCode(178, color.get(), nullptr);
  EXPECT_EQ(set.m_DIMCLRT, red);

  // Lineweights are read as 16 bits, widened with sign.
  set.setByDxfCode(371, intRb(1070, -3).get(), nullptr);
  EXPECT_EQ(set.m_DIMLWD, -3);

  // Unknown codes change nothing.
  const QxDbDimVars before = set;
  set.setByDxfCode(287, intRb(1070, 1).get(), nullptr);
  EXPECT_EQ(differences(set, before), "");
}

TEST_F(DimVars, SetByDxfCodeRefusesUnsuitableBuffers)
{
  QxSmartPtr<QxResBuf> real = rb(1040);
  real->setDouble(2.0);
  QxSmartPtr<QxResBuf> text = textRb(u"2.5");
  struct Case {
    int dxf;
    QxResBuf* value;
  };
  const Case cases[] = {
      {176, real.get()},               // a colour from a real
      {140, nullptr},                  // no buffer at all
      {140, text.get()},               // a real from text
      {3, real.get()},                 // text from a real
      {179, real.get()},               // an integer from a real
      {287, nullptr},                  // even for a code the set does not know
  };
  QxDbDimVars set;
  for (const Case& c : cases) {
    EXPECT_EQ(voThrownCode([&] { set.setByDxfCode(c.dxf, c.value, nullptr); }), eInvalidResBuf) << c.dxf;
  }
  EXPECT_EQ(differences(set, QxDbDimVars()), "");
}

TEST_F(DimVars, ArrowheadNamesWithoutBlocksGiveTheNullId)
{
  QxSmartPtr<QxDbDatabase> db = QxDbDatabase::createObject();
  QxDbDimVars set;
  set.m_DIMBLK1 = db->getObjectId(QxDbHandle(0x30), true);
  for (const char16_t* name : {u"", u"."}) {
    set.setByDxfCode(6, textRb(name).get(), db.get());
    EXPECT_TRUE(set.m_DIMBLK1.isNull());
  }
}

// A database with a block table holding blocks of chosen names.
class DimVarArrows : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxResBuf::rxInit();
    QxDbBlockTable::rxInit();
  }
  void unregisterMore() override
  {
    QxDbBlockTable::rxUninit();
    QxResBuf::rxUninit();
  }
  // A record of `name` listed in the block table.
  QxDbObjectId addBlock(const char16_t* name)
  {
    QxDbSymbolTablePtr blocks = openTable(db_->getBlockTableId());
    QxDbRegAppTableRecordPtr record = newApp(name);
    const QxDbObjectId id = db_->addObject(record.get(), blocks->objectId());
    std::uint32_t position = 0;
    blocks->tableImpl()->find(QxString(name), false, position);
    blocks->tableImpl()->insertItem(id, position);
    return id;
  }
  QxDbObjectId arrow(const char16_t* name)
  {
    QxDbDimVars set;
    QxSmartPtr<QxResBuf> text = QxResBuf::newRb(1000);
    text->setString(QxString(name));
    set.setByDxfCode(6, text.get(), db_.get());
    return set.m_DIMBLK1;
  }
};

TEST_F(DimVarArrows, NamesFindTheirBlockOrTheUnderscoredOne)
{
  const QxDbObjectId archTick = addBlock(u"_ArchTick");
  const QxDbObjectId dot = addBlock(u"Dot");
  const QxDbObjectId underscoredDot = addBlock(u"_Dot");
  EXPECT_EQ(arrow(u"ArchTick"), archTick);
  EXPECT_EQ(arrow(u"dot"), dot);
  EXPECT_EQ(arrow(u"_Dot"), underscoredDot);
  EXPECT_TRUE(arrow(u"").isNull());
  EXPECT_TRUE(arrow(u".").isNull());
  EXPECT_TRUE(arrow(u"_Missing").isNull());
}

TEST_F(DimVars, ObsoleteDimfitAndDimunit)
{
  QxDbDimVars set;
  struct Fit {
    int dimfit;
    int tmove;
    int atfit;
    int readBack;
  };
  const Fit fits[] = {{0, 0, 0, 0}, {3, 0, 3, 3}, {4, 1, 3, 4}, {5, 2, 3, 5}, {9, 0, 3, 3}, {-1, 0, 3, 3}};
  for (const Fit& f : fits) {
    set.setDimfit(f.dimfit);
    EXPECT_EQ(set.m_DIMTMOVE, f.tmove) << f.dimfit;
    EXPECT_EQ(set.m_DIMATFIT, f.atfit) << f.dimfit;
    EXPECT_EQ(set.dimfit(), f.readBack) << f.dimfit;
  }
  // Out-of-range pairs read as 3; negative values count as too large.
  EXPECT_EQ(qxDbDimFitFromAtfitTmove(4, 0), 3);
  EXPECT_EQ(qxDbDimFitFromAtfitTmove(0, 3), 3);
  EXPECT_EQ(qxDbDimFitFromAtfitTmove(-1, 0), 3);
  EXPECT_EQ(qxDbDimFitFromAtfitTmove(2, 1), 4);

  struct Unit {
    int dimunit;
    int frac;
    int lunit;
    int readBack;
  };
  const Unit units[] = {{1, 0, 1, 1}, {5, 0, 5, 5}, {6, 2, 4, 6}, {7, 2, 5, 7}, {8, 0, 6, 8}, {0, 2, 2, 2},
                        {9, 2, 2, 2}};
  for (const Unit& u : units) {
    set.setDimunit(u.dimunit);
    EXPECT_EQ(set.m_DIMFRAC, u.frac) << u.dimunit;
    EXPECT_EQ(set.m_DIMLUNIT, u.lunit) << u.dimunit;
    EXPECT_EQ(set.dimunit(), u.readBack) << u.dimunit;
  }
  EXPECT_EQ(qxDbDimUnitFromLunitFrac(4, 2), 6);
  EXPECT_EQ(qxDbDimUnitFromLunitFrac(4, 0), 4);
  EXPECT_EQ(qxDbDimUnitFromLunitFrac(7, 0), 2);
  EXPECT_EQ(qxDbDimUnitFromLunitFrac(1, 3), 2);
}

TEST_F(DimVars, GroupCodeSets)
{
  const int* xdata = qxDbDimVarXDataGroupCodes();
  const int* plain = qxDbDimVarPlainGroupCodes();
  EXPECT_EQ(std::vector<int>(xdata, xdata + 5), (std::vector<int>{1000, 1005, 1040, 1070, 1090}));
  EXPECT_EQ(std::vector<int>(plain, plain + 5), (std::vector<int>{1, 340, 40, 70, 90}));
}

} // namespace
