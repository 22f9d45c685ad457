#include "runtime/memory/QxStaticObjects.h"

#include "runtime/text/QxAnsiString.h"
#include "runtime/text/QxString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

namespace {

TEST(QxStaticObjects, SchemaVersionNumbers)
{
  const struct {
    std::int16_t major, minor;
    int expected;
  } cases[] = {
      {9, 0, 4},  // first of the two matching rows
      {12, 0, 10},
      {9, 1, 0},
      {12, 6, 0},
      {0, 0, 0},
      {-9, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WQPS::schemaVersionNumber(c.major, c.minor), c.expected) << c.major << "." << c.minor;
  EXPECT_EQ(kQxPsSchemaVersion900, 4);
  EXPECT_EQ(kQxPsSchemaVersion1200, 10);
}

TEST(QxStaticObjects, BrepRenderSettingsStartValues)
{
  QxBrepRenderSettingsRecord record;
  std::memset(&record, 0x5A, sizeof record);
  QxBrepRenderSettingsRecord& same = qxBrepRenderSettingsInit(record);
  EXPECT_EQ(&same, &record);
  for (const QxBrepRenderSettingsRecord* r : {&record, &qxBrepRenderSettings}) {
    EXPECT_EQ(r->value1, 0u);
    EXPECT_EQ(r->value2, 0u);
    EXPECT_EQ(r->value3, 0);
    EXPECT_EQ(r->value4, -1);
    EXPECT_EQ(r->value5, -1);
    EXPECT_EQ(r->deviation, 500.0);
    EXPECT_EQ(r->value6, 0);
  }
}

TEST(QxStaticObjects, DefaultPlotStyles)
{
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QxPsPlotStyleData& d = kQxDefaultPlotStyles[i];
    EXPECT_EQ(d.colour.colorMethod(), QxCmEntityColor::kByColor);
    EXPECT_EQ(d.colour.color(), 0xC2FFFFFFu);
    EXPECT_EQ(d.colorPolicy, i);
    EXPECT_FALSE(d.adaptiveLinetype);
    const std::int16_t shorts[] = {d.screen, d.physicalPenNumber, d.virtualPenNumber, d.linetype,
                                   d.fillStyle, d.endStyle, d.joinStyle};
    const std::int16_t expected[] = {100, -1, -1, 31, 73, 4, 5};
    for (int k = 0; k < 7; ++k)
      EXPECT_EQ(shorts[k], expected[k]) << "field " << k;
    EXPECT_EQ(d.linePatternSize, 0.0);
    EXPECT_EQ(d.lineweight, -1.0);
  }
}

TEST(QxStaticObjects, AcisTextConstants)
{
  const struct {
    const QxAnsiString* constant;
    const char* text;
  } cases[] = {
      {&kQxAcisRefText, "ref"},
      {&kQxAcisHistoryBegin, "Begin-of-ACIS-History-Data"},
      {&kQxAcisDataEnd, "End-of-ACIS-data"},
      {&kQxAcisHistoryEnd, "End-of-ACIS-History-Section"},
      {&kQxAsmDataEnd, "End-of-ASM-data"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(c.constant->c_str(), c.text);
    EXPECT_EQ(c.constant->length(), int(std::strlen(c.text)));
  }
  EXPECT_TRUE(kQxAcisEmptyName.isEmpty());
}

std::string numericLocale()
{
  return std::setlocale(LC_NUMERIC, nullptr);
}

TEST(QxLocaleSwitch, SwitchesOneCategoryAndRestoresNested)
{
  const std::string original = numericLocale();
  const std::string otherCategory = std::setlocale(LC_COLLATE, nullptr);
  {
    QxLocaleSwitch outer(LC_NUMERIC, "C.UTF-8");
    if (!outer.isSwitched())
      GTEST_SKIP() << "no C.UTF-8 locale here";
    EXPECT_EQ(numericLocale(), "C.UTF-8");
    {
      // A nested switch on the same thread takes the lock again.
      QxLocaleSwitch inner(LC_NUMERIC, "C");
      EXPECT_TRUE(inner.isSwitched());
      EXPECT_EQ(numericLocale(), "C");
    }
    EXPECT_EQ(numericLocale(), "C.UTF-8");
    EXPECT_EQ(std::setlocale(LC_COLLATE, nullptr), otherCategory);
  }
  EXPECT_EQ(numericLocale(), original);
}

TEST(QxLocaleSwitch, UnknownLocaleChangesNothing)
{
  const std::string original = numericLocale();
  {
    QxLocaleSwitch bad(LC_NUMERIC, "no_such_locale.nowhere");
    EXPECT_FALSE(bad.isSwitched());
    EXPECT_EQ(numericLocale(), original);
  }
  EXPECT_EQ(numericLocale(), original);
}

} // namespace
