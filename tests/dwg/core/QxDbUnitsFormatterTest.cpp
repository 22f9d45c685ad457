// Units formatters: colour texts both ways, distances, angles and points in
// a drawing's units and UCS, and the text form of header variable values.
#include "../../support/VoKitTestHelpers.h"
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbUnitsFormatter.h"
#include "dwg/core/QxResBuf.h"
#include "geometry/QxGeBasics.h"
#include "runtime/core/QxError.h"
#include "runtime/gi/QxCmEntityColor.h"
#include "tests/dwg/core/QxDbObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;

class UnitsFormatterTest : public QxDbObjectTest {
protected:
  void SetUp() override
  {
    QxDbObjectTest::SetUp();
    QxDbDatabase::rxInit();
    QxResBuf::rxInit();
    db_ = QxDbDatabase::createObject();
    header_ = &db_->dbImpl()->header;
  }
  void TearDown() override
  {
    db_ = nullptr;
    QxResBuf::rxUninit();
    QxDbDatabase::rxUninit();
    QxDbObjectTest::TearDown();
  }
  std::string text(const QxString& s) { return std::string(s.ansiText()); }

  QxSmartPtr<QxDbDatabase> db_;
  QxDbHeaderVars* header_ = nullptr;
  QxDbUnitsFormatterImpl unbound_;
};

TEST_F(UnitsFormatterTest, TextToColor)
{
  QxDbUnitsFormatterImpl& f = db_->unitsFormatter();
  struct Case {
    const char16_t* text;
    std::uint8_t method;
    int index; // colour index, or -1
    int red, green, blue;
  };
  const Case cases[] = {
      {u"\"bylayer\"", QxCmEntityColor::kByLayer, -1, 0, 0, 0},
      {u"ByBlock", QxCmEntityColor::kByBlock, -1, 0, 0, 0},
      {u".", QxCmEntityColor::kNone, -1, 0, 0, 0},
      {u"RGB:255,0,0", QxCmEntityColor::kByColor, -1, 255, 0, 0},
      {u"255,0,0", QxCmEntityColor::kByColor, -1, 255, 0, 0},
      {u"\"rgb:255,128,0\"", QxCmEntityColor::kByColor, -1, 255, 128, 0},
      {u"+5,0,0", QxCmEntityColor::kByColor, -1, 5, 0, 0},
      {u"blue", QxCmEntityColor::kByACI, 5, 0, 0, 0},
      {u"Magenta", QxCmEntityColor::kByACI, 6, 0, 0, 0},
      {u"7,8", QxCmEntityColor::kByACI, 7, 0, 0, 0},
      {u"42", QxCmEntityColor::kByACI, 42, 0, 0, 0},
      {u"256", QxCmEntityColor::kByLayer, -1, 0, 0, 0},
      {u"0", QxCmEntityColor::kByBlock, -1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::shared_ptr<QxCmColor> color = f.textToColor(QxString(c.text));
    ASSERT_NE(color, nullptr);
    const std::string name = text(QxString(c.text));
    EXPECT_EQ(color->colorMethod(), c.method) << name;
    if (c.index >= 0) {
      EXPECT_EQ(color->colorIndex(), c.index) << name;
    }
    if (c.method == QxCmEntityColor::kByColor) {
      EXPECT_EQ(color->red(), c.red) << name;
      EXPECT_EQ(color->green(), c.green) << name;
      EXPECT_EQ(color->blue(), c.blue) << name;
    }
  }
  for (const char16_t* bad : {u"RGB:255,0", u"256,0,0", u"1,2,3,4", u"1,2,", u"300", u"-1", u"", u"pink",
                              u"RGB:1,2,x", u"99999999999999999999"})
    EXPECT_EQ(voThrownCode([&] { f.textToColor(QxString(bad)); }), eInvalidInput) << text(QxString(bad));
}

TEST_F(UnitsFormatterTest, ColorToText)
{
  QxDbUnitsFormatterImpl& f = db_->unitsFormatter();
  EXPECT_EQ(text(f.colorToText(QxCmEntityColor(QxCmEntityColor::kByLayer))), "BYLAYER");
  EXPECT_EQ(text(f.colorToText(QxCmEntityColor(QxCmEntityColor::kByBlock))), "BYBLOCK");
  EXPECT_EQ(text(f.colorToText(QxCmEntityColor(10, 20, 30))), "RGB:10,20,30");
  EXPECT_EQ(text(f.colorToText(QxCmEntityColor(QxCmEntityColor::kNone))), "NONE");
  QxCmEntityColor index;
  index.setColorIndex(42);
  EXPECT_EQ(text(f.colorToText(index)), "42");
  QxCmEntityColor pen;
  pen.setColor(std::uint32_t(QxCmEntityColor::kByIndex16) << 24 | 9);
  EXPECT_EQ(text(f.colorToText(pen)), "");
  // Each text reads back as its colour.
  for (const QxCmEntityColor& c : {QxCmEntityColor(QxCmEntityColor::kByBlock), QxCmEntityColor(1, 2, 3), index}) {
    std::shared_ptr<QxCmColor> back = f.textToColor(f.colorToText(c));
    EXPECT_EQ(back->color(), c.color());
  }
  // The base formatter names no colour and reads only true colours.
  QxSmartPtr<QxDbBaseUnitsFormatter> base = QxDbBaseUnitsFormatter::createObject();
  EXPECT_EQ(voThrownCode([&] { base->colorToText(index); }), eNotImplementedYet);
  EXPECT_EQ(base->textToColor(QxString(u"BYLAYER"))->colorMethod(), QxCmEntityColor::kByColor);
  EXPECT_EQ(base->textToColor(QxString(u"1,2,3"))->blue(), 3);
}

TEST_F(UnitsFormatterTest, DistancesAnglesAndPointsFollowTheDrawing)
{
  QxDbUnitsFormatterImpl& f = db_->unitsFormatter();
  header_->m_LUNITS = 2;
  header_->m_LUPREC = 2;
  EXPECT_EQ(text(f.distanceToText(1.5)), "1.50");
  EXPECT_EQ(text(unbound_.distanceToText(1.5)), "1.5000");
  EXPECT_EQ(text(f.pointToText(QxGePoint3d(1, 2.25, -3))), "1.00,2.25,-3.00");
  EXPECT_EQ(f.textToPoint(QxString(u"1,2")), QxGePoint3d(1, 2, 0));
  EXPECT_EQ(f.textToPoint(QxString(u"1,2,3,4")), QxGePoint3d(1, 2, 3));
  EXPECT_EQ(f.textToPoint(QxString()), QxGePoint3d(0, 0, 0));
  header_->m_AUNITS = 0;
  header_->m_AUPREC = 1;
  EXPECT_EQ(text(f.angleToText(kPi / 2)), "90.0");

  header_->m_ANGBASE = kPi / 2;
  header_->m_ANGDIR = true;
  const double user = f.worldAngleToUser(0.0);
  EXPECT_NEAR(user, kPi / 2, 1e-12);
  EXPECT_NEAR(f.userAngleToWorld(user), 0.0, 1e-12);
  header_->m_ANGDIR = false;
  EXPECT_NEAR(f.worldAngleToUser(kPi), kPi / 2, 1e-12);
  EXPECT_EQ(unbound_.worldAngleToUser(1.0), 1.0);

  // A UCS moved and turned a quarter about z.
  header_->m_UCSORG = QxGePoint3d(10, 0, 0);
  header_->m_UCSXDIR = QxGePoint3d(0, 1, 0);
  header_->m_UCSYDIR = QxGePoint3d(-1, 0, 0);
  const QxGePoint3d world = f.ucsToWorld(QxGePoint3d(1, 0, 0));
  EXPECT_TRUE(world.isEqualTo(QxGePoint3d(10, 1, 0))) << world.x << " " << world.y;
  EXPECT_TRUE(f.worldToUcs(world).isEqualTo(QxGePoint3d(1, 0, 0)));
  // Without volume the UCS leaves points alone rather than give NaN.
  header_->m_UCSYDIR = QxGePoint3d(0, 1, 0);
  EXPECT_EQ(f.worldToUcs(QxGePoint3d(4, 5, 6)), QxGePoint3d(4, 5, 6));
}

TEST_F(UnitsFormatterTest, BaseAnglesAreReducedToOneTurn)
{
  QxSmartPtr<QxDbBaseUnitsFormatter> base = QxDbBaseUnitsFormatter::createObject();
  EXPECT_EQ(text(base->angleToText(-kPi / 2)), "270");
  EXPECT_EQ(text(base->angleToText(5 * kPi)), "180");
  EXPECT_EQ(text(base->distanceToText(2)), "2.0000");
  EXPECT_DOUBLE_EQ(base->textToDistance(QxString(u"2.5")), 2.5);
}

TEST_F(UnitsFormatterTest, SysVarValueText)
{
  header_->m_LUNITS = 2;
  header_->m_LUPREC = 1;
  header_->m_AUNITS = 0;
  header_->m_AUPREC = 0;
  header_->m_ANGBASE = kPi / 2;
  struct Case {
    int code;
    double number;
    const char* expected;
  };
  for (const Case& c : {Case{5001, 1.5, "1.5000"}, Case{5003, -3, "-3"}, Case{5010, 70000, "70000"},
                        Case{280, -2, "-2"}, Case{290, 1, "ON"}, Case{290, 0, "OFF"}, Case{160, 1e12, "1000000000000"},
                        Case{5008, kPi, "180"}, Case{5004, kPi, "90"}}) {
    QxSmartPtr<QxResBuf> rb = QxResBuf::newRb(c.code);
    switch (qxDxfCodeType(c.code)) {
    case kDxfReal:
    case kDxfAngle:
      rb->setDouble(c.number);
      break;
    case kDxfBool:
      rb->setBool(c.number != 0);
      break;
    case kDxfInt8:
      rb->setInt8(static_cast<std::int8_t>(c.number));
      break;
    case kDxfInt16:
      rb->setInt16(static_cast<std::int16_t>(c.number));
      break;
    case kDxfInt32:
      rb->setInt32(static_cast<std::int32_t>(c.number));
      break;
    default:
      rb->setInt64(static_cast<std::int64_t>(c.number));
      break;
    }
    EXPECT_EQ(text(qxDbSysVarValueText(db_.get(), rb.get())), c.expected) << c.code;
  }
  QxSmartPtr<QxResBuf> point = QxResBuf::newRb(5002);
  point->setPoint3d(QxGePoint3d(1, 2, 3));
  EXPECT_EQ(text(qxDbSysVarValueText(db_.get(), point.get())), "1.0,2.0");
  point->setRestype(5009);
  EXPECT_EQ(text(qxDbSysVarValueText(db_.get(), point.get())), "1.0,2.0,3.0");
  QxSmartPtr<QxResBuf> colour = QxResBuf::newRb(5011);
  QxCmColor red;
  red.setColorIndex(1);
  colour->setColor(red);
  EXPECT_EQ(text(qxDbSysVarValueText(db_.get(), colour.get())), "1");
  QxSmartPtr<QxResBuf> other = QxResBuf::newRb(1);
  other->setString(QxString(u"x"));
  EXPECT_EQ(text(qxDbSysVarValueText(db_.get(), other.get())), "");
}

} // namespace
