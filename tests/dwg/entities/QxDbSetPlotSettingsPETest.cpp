#include "dwg/entities/QxDbSetPlotSettingsPE.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

namespace {

class SetPlotSettingsPETest : public VoLayoutTest {
protected:
  // The extension as a protocol query of `object` finds it.
  static QxSmartPtr<QxDbSetPlotSettingsPE> extensionOf(const QxRxObject* object)
  {
    return QxSmartPtr<QxDbSetPlotSettingsPE>(
        static_cast<QxDbSetPlotSettingsPE*>(object->queryProtocol(QxDbSetPlotSettingsPE::desc())), kQxAttach);
  }
};

TEST_F(SetPlotSettingsPETest, StoresValuesUnchecked)
{
  QxDbLayoutPtr layout = open<QxDbLayout>(addPaperLayout(u"Sheet"), QxDb::kForWrite);
  QxSmartPtr<QxDbSetPlotSettingsPE> pe = extensionOf(layout.get());
  ASSERT_TRUE(pe) << "layouts find the plot settings extension";
  QxDbLayoutImpl* l = layout->layoutImpl();

  EXPECT_EQ(pe->setPlotWindowArea(layout.get(), 10.0, 10.0, 0.0, 0.0), eOk);
  EXPECT_EQ(l->plotWindowMin.x, 10.0) << "not reordered";
  pe->setStandardScaleType(layout.get(), 40);
  EXPECT_EQ(l->standardScaleType, 40) << "out of the table's range, stored all the same";
  EXPECT_EQ(l->standardScale, 1.0) << "nothing goes with it";
  pe->setLayoutFlags(layout.get(), 0);
  EXPECT_EQ(l->layoutFlags, 0);
  pe->setMargins(layout.get(), 1.0, 2.0, 3.0, 4.0);
  EXPECT_EQ(l->marginBottom, 2.0);
  EXPECT_EQ(l->marginTop, 4.0);
  const QxString name = layout->getLayoutName();
  pe->setPaperSize(layout.get(), 100.0, 50.0);
  EXPECT_EQ(layout->getLayoutName(), name) << "the layout part stays";
  EXPECT_EQ(pe->setMediaName(nullptr, QxString(u"x")), eNullPtr);
}

TEST_F(SetPlotSettingsPETest, PlotConfigurationNamesBecomeDependencies)
{
  const struct {
    const char16_t* name;
    bool dependency;
  } cases[] = {{u"Plotter.PC3", true}, {u"plotter.pdf", false}, {u"pc3", false}};
  for (const auto& c : cases) {
    QxDbLayoutPtr layout = open<QxDbLayout>(addPaperLayout(c.name), QxDb::kForWrite);
    extensionOf(layout.get())->setDeviceName(layout.get(), QxString(c.name));
    EXPECT_EQ(layout->layoutImpl()->deviceName, QxString(c.name));
    EXPECT_EQ(layout->layoutImpl()->deviceDependency.fileName == QxString(c.name), c.dependency) << c.dependency;
  }
}

} // namespace
