#include "dwg/core/QxDbSummaryInfo.h"
#include "dwg/io/QxDbDieselServiceImpl.h"
#include "dwg/io/QxDieselEvaluator.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <gtest/gtest.h>

namespace {

class QxDbDieselServiceImplTest : public VoInitializedDrawingTest {
protected:
  std::u16string eval(const char16_t* expression)
  {
    QxString out;
    qxDieselEvaluate(QxString(expression), out, db_.get());
    return voText(out);
  }
};

TEST_F(QxDbDieselServiceImplTest, ReadsVariablesUnitsAndProperties)
{
  db_->setLUPREC(2);
  EXPECT_EQ(eval(u"$(getvar,luprec)"), u"2");
  EXPECT_EQ(eval(u"$(getvar,\"clayer\")"), u"0");
  EXPECT_EQ(eval(u"$(getvar,dimzin)"), u"0");
  EXPECT_EQ(eval(u"$(getvar,nosuchvariable)"), u" $(GETVAR,?\?) ");
  EXPECT_EQ(eval(u"$(rtos,1.23456)"), u"1.23");
  EXPECT_EQ(eval(u"$(rtos,1.23456,2,3)"), u"1.235");

  QxDbDatabaseSummaryInfoPtr info = qxDbSummaryInfoOf(db_.get());
  info->setTitle(QxString(u"Ground floor"));
  info->addCustomSummaryInfo(QxString(u"Client"), QxString(u"ACME"));
  qxDbStoreSummaryInfo(info.get());
  EXPECT_EQ(eval(u"$(getprop,title)"), u"Ground floor");
  EXPECT_EQ(eval(u"$(getprop,%Client)"), u"ACME");
  EXPECT_EQ(eval(u"$(getprop,subject)"), u"");
  EXPECT_EQ(eval(u"$(getprop,colour)"), u" $(GETPROP,?\?) ");

  QxDbDieselServiceImpl service(db_.get());
  int units[6] = {-1, -1, -1, -1, -1, -1};
  service.getUnitSettings(&units[0], nullptr, &units[2], &units[3], &units[4], &units[5]);
  EXPECT_EQ(units[1], -1);
  EXPECT_EQ(units[3], 2);
  QxString text;
  EXPECT_FALSE(service.getEnvironmentVariable(QxString(u"VO_DIESEL_NEVER_SET"), text));
  EXPECT_TRUE(text.isEmpty());
}

} // namespace
