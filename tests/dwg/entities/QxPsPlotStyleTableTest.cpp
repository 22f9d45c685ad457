// Plot style tables in memory: defaults, the name map and the two lists,
// removal, ACI order and copies that share their styles.
#include "dwg/entities/QxPsPlotStyleTableImpl.h"
#include "runtime/core/QxError.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include <string>

namespace {

class PlotStyleTableTest : public VoStartedCoreTest {
protected:
  QxPsPlotStyleTablePtr table_ = QxPsPlotStyleTableImpl::createObject();

  void TearDown() override
  {
    table_ = nullptr;
    VoStartedCoreTest::TearDown();
  }
  // The localized names of the indexed list, joined by ",".
  std::string order(const QxPsPlotStyleTable* table) const
  {
    std::string out;
    for (std::uint32_t i = 0; i < table->plotStyleCount(); ++i)
      out += (i ? "," : "") + std::string(table->plotStyleAt(i)->localizedName().ansiText());
    return out;
  }
  void addStyles(std::initializer_list<const char16_t*> names)
  {
    for (const char16_t* name : names)
      table_->addNewPlotStyle(QxString(name));
  }
};

TEST_F(PlotStyleTableTest, NewTableHasTheDefaults)
{
  ASSERT_EQ(table_->lineweightCount(), 27u);
  EXPECT_EQ(table_->lineweightAt(0), 0.0);
  EXPECT_EQ(table_->lineweightAt(26), 2.11);
  EXPECT_EQ(table_->scaleFactor(), 0.0);
  EXPECT_FALSE(table_->isApplyScaleFactor());
  EXPECT_FALSE(table_->isDisplayCustomLineweightUnits());
  EXPECT_FALSE(table_->isAciTableAvailable());
  EXPECT_EQ(table_->plotStyleCount(), 0u);
  EXPECT_EQ(voThrownCode([&] { table_->plotStyleAt(0); }), eInvalidIndex);
  EXPECT_EQ(voThrownCode([&] { table_->lineweightAt(27); }), eInvalidIndex);
  EXPECT_EQ(voThrownCode([&] { table_->setLineweightAt(0.7, 27); }), eInvalidIndex);
  EXPECT_EQ(table_->lineweightCount(), 27u);
  table_->setLineweightAt(0.7, 26);
  EXPECT_EQ(table_->lineweightAt(26), 0.7);

  // Flags are independent bits.
  table_->setApplyScaleFactor(true);
  table_->setAciTableAvailable(true);
  EXPECT_TRUE(table_->isApplyScaleFactor());
  EXPECT_FALSE(table_->isDisplayCustomLineweightUnits());
  table_->setApplyScaleFactor(false);
  EXPECT_TRUE(table_->isAciTableAvailable());

  QxPsPlotStylePtr style = table_->addNewPlotStyle(QxString(u"A"));
  QxPsPlotStyleData data;
  style->getData(data);
  EXPECT_EQ(data.colour.colorMethod(), QxCmEntityColor::kByColor);
  EXPECT_EQ(data.colour.color() & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(data.screen, 100);
  EXPECT_EQ(data.linetype, 31);
  EXPECT_EQ(data.lineweight, -1.0);
}

TEST_F(PlotStyleTableTest, UnnamedStylesAreNumberedByTheCount)
{
  addStyles({u"A", u"B", u"C"});
  QxPsPlotStylePtr style = table_->addNewPlotStyle(QxString());
  EXPECT_EQ(voText(style->name()), u"Style 3");
  EXPECT_EQ(voText(style->localizedName()), u"Style 3");
  EXPECT_EQ(table_->findPlotStyle(QxString(u"style 3")), style);
}

TEST_F(PlotStyleTableTest, NamesDifferingInCaseKeepTheFirstInTheMapAndBothInTheList)
{
  QxPsPlotStylePtr first = table_->addNewPlotStyle(QxString(u"Thick"));
  QxPsPlotStylePtr second = table_->addNewPlotStyle(QxString(u"THICK"));
  EXPECT_EQ(table_->plotStyleCount(), 2u);
  EXPECT_EQ(table_->nameMap().size(), 1u);
  EXPECT_EQ(table_->findPlotStyle(QxString(u"THICK")), first);
  EXPECT_EQ(table_->findPlotStyle(QxString(u"thick")), first);
  EXPECT_EQ(table_->findPlotStyle(QxString(u"Thin")), nullptr);
  EXPECT_EQ(table_->plotStyleAt(1), second);
}

TEST_F(PlotStyleTableTest, RemovingAnswersThePrecedingStyle)
{
  QxPsPlotStylePtr only = table_->addNewPlotStyle(QxString(u"Only"));
  EXPECT_EQ(table_->removePlotStyle(only.get()), nullptr);
  EXPECT_EQ(table_->plotStyleCount(), 0u);
  EXPECT_TRUE(table_->nameMap().empty());

  addStyles({u"S0", u"S1", u"S2", u"S3", u"S4", u"S5"});
  // Another object of the same localized name stands for the table's own.
  QxPsPlotStylePtr standIn = QxPsPlotStyleImpl::createObject();
  standIn->setLocalizedName(QxString(u"s4"));
  QxPsPlotStylePtr answer = table_->removePlotStyle(standIn.get());
  EXPECT_EQ(voText(answer->localizedName()), u"S3");
  EXPECT_EQ(order(table_.get()), "S0,S1,S2,S3,S5");
  EXPECT_EQ(table_->findPlotStyle(QxString(u"S4")), nullptr);
  // The first style answers the first style.
  EXPECT_EQ(voText(table_->removePlotStyle(table_->plotStyleAt(0).get())->localizedName()), u"S1");
  standIn->setLocalizedName(QxString(u"Missing"));
  EXPECT_EQ(voThrownCode([&] { table_->removePlotStyle(standIn.get()); }), eInvalidInput);
  EXPECT_EQ(table_->plotStyleCount(), 4u);
}

TEST_F(PlotStyleTableTest, AciOrderNeedsEveryName)
{
  addStyles({u"C", u"A", u"B"});
  QxArray<QxString> names;
  for (const char16_t* name : {u"a", u"b", u"c"})
    names.append(QxString(name));
  table_->setAciOrder(names);
  EXPECT_EQ(order(table_.get()), "A,B,C");
  // One name that matches no style (or an empty one) gives the order of
  // adding.
  for (const char16_t* bad : {u"Missing", u""}) {
    names[1] = QxString(bad);
    table_->setAciOrder(names);
    EXPECT_EQ(order(table_.get()), "C,A,B");
  }
  table_->setAciOrder(QxArray<QxString>());
  EXPECT_EQ(order(table_.get()), "C,A,B");
}

TEST_F(PlotStyleTableTest, CopiesShareTheirStyles)
{
  addStyles({u"A", u"B"});
  table_->setDescription(QxString(u"pens"));
  table_->setScaleFactor(2.5);
  table_->setDisplayCustomLineweightUnits(true);
  table_->setLineweightAt(0.33, 3);
  QxRxObjectPtr cloned = table_->cloneObject();
  auto* clone = dynamic_cast<QxPsPlotStyleTable*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(voText(clone->description()), u"pens");
  EXPECT_EQ(clone->scaleFactor(), 2.5);
  EXPECT_TRUE(clone->isDisplayCustomLineweightUnits());
  EXPECT_EQ(clone->lineweightAt(3), 0.33);
  EXPECT_EQ(order(clone), "A,B");

  QxPsPlotStyleData data;
  data.screen = 40;
  clone->findPlotStyle(QxString(u"B"))->setData(data);
  QxPsPlotStyleData seen;
  table_->plotStyleAt(1)->getData(seen);
  EXPECT_EQ(seen.screen, 40);
  // The lists are the clone's own: changing one leaves the other.
  clone->setLineweightAt(0.9, 3);
  EXPECT_EQ(table_->lineweightAt(3), 0.33);
  clone->addNewPlotStyle(QxString(u"C"));
  EXPECT_EQ(table_->plotStyleCount(), 2u);

  QxPsPlotStyleTablePtr other = QxPsPlotStyleTableImpl::createObject();
  other->copyContentsFrom(table_.get());
  EXPECT_EQ(order(other.get()), "A,B");
  QxPsPlotStylePtr notATable = QxPsPlotStyleImpl::createObject();
  EXPECT_EQ(voThrownCode([&] { other->copyContentsFrom(notATable.get()); }), eNotThatKindOfClass);
}

} // namespace
