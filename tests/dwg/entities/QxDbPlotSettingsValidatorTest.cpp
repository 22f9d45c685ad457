#include "dwg/entities/QxDbPlotSettingsValidator.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"
#include "tests/support/VoKitTestHelpers.h"

#include <vector>

namespace {

class PlotSettingsValidatorTest : public VoLayoutTest {
protected:
  void SetUp() override
  {
    VoLayoutTest::SetUp();
    validator_ = QxRxObjectImpl<QxDbPlotSettingsValidatorImpl>::createObject();
    validator_->refreshLists(nullptr);
    // A layout of the drawing, open for write, that answers as the model
    // layout (no block, the model flag): its view is the *Active record.
    layout_ = open<QxDbLayout>(addPaperLayout(u"Sheet"), QxDb::kForWrite);
    layout_->layoutImpl()->blockTableRecordId = QxDbObjectId();
    layout_->layoutImpl()->setFlagBit(QxDbPlotSettings::kModelType, true);
  }
  void TearDown() override
  {
    layout_ = nullptr;
    validator_ = nullptr;
    VoLayoutTest::TearDown();
  }

  QxDbLayoutImpl* fields() const { return layout_->layoutImpl(); }

  QxSmartPtr<QxDbPlotSettingsValidatorImpl> validator_;
  QxDbLayoutPtr layout_;
};

TEST_F(PlotSettingsValidatorTest, NoDeviceCatalogue)
{
  std::vector<const char16_t*> devices;
  validator_->deviceList(devices);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(QxString(devices[0]), QxString(u"None"));

  ASSERT_EQ(validator_->setDeviceName(layout_.get(), QxString(u"None"), QxString()), eOk);
  EXPECT_EQ(fields()->deviceName, QxString(u"none_device"));
  EXPECT_EQ(fields()->mediaName, QxString(u"Letter_(8.50_x_11.00_Inches)"));
  EXPECT_DOUBLE_EQ(fields()->paperWidth, 215.9);
  EXPECT_DOUBLE_EQ(fields()->paperHeight, 279.4);
  EXPECT_DOUBLE_EQ(fields()->marginLeft, 6.35);
  EXPECT_DOUBLE_EQ(fields()->marginTop, 0.2500002 * 25.4);

  EXPECT_EQ(validator_->setDeviceName(layout_.get(), QxString(u"none_device"), QxString()), eInvalidInput)
      << "the stored form is no device name";
  EXPECT_EQ(validator_->setDeviceName(layout_.get(), QxString(), QxString()), eInvalidInput);
  EXPECT_EQ(validator_->setDeviceName(nullptr, QxString(u"None"), QxString()), eInvalidInput);

  std::vector<const char16_t*> media;
  ASSERT_EQ(validator_->mediaNameList(layout_.get(), media), eOk);
  ASSERT_EQ(media.size(), 46u);
  EXPECT_EQ(QxString(media[20]), QxString(u"ISO_A4_(210.00_x_297.00_MM)"));
  EXPECT_EQ(validator_->localeMediaNameAt(layout_.get(), 46), QxString());
  EXPECT_EQ(voThrownCode([&] { validator_->localeMediaNameAt(layout_.get(), -1); }), eInvalidIndex);
  EXPECT_EQ(validator_->localeMediaName(layout_.get(), QxString(u"iso_a4_(210.00_x_297.00_mm)")),
            QxString(u"ISO A4 (210.00 x 297.00 MM)"));
}

TEST_F(PlotSettingsValidatorTest, StandardScales)
{
  const struct {
    double factor;
    int index; // -1: refused
  } cases[] = {{1.0, 16}, {0.125, 34}, {0.0625, 22}, {0.3, -1}};
  for (const auto& c : cases) {
    fields()->standardScaleType = 5;
    const QxResult result = validator_->setStandardScale(layout_.get(), c.factor);
    if (c.index < 0) {
      EXPECT_EQ(result, eInvalidInput) << c.factor;
      EXPECT_EQ(fields()->standardScaleType, 5) << "nothing changes";
      continue;
    }
    EXPECT_EQ(fields()->standardScaleType, c.index) << c.factor;
    EXPECT_TRUE(fields()->flag(QxDbPlotSettings::kUseStandardScale));
  }
  validator_->setStandardScaleType(layout_.get(), 8);
  EXPECT_EQ(fields()->customScaleDenominator, 48.0);
  EXPECT_EQ(fields()->standardScale, 0.0208333333333333);
  for (int bad : {35, -1})
    EXPECT_EQ(validator_->setStandardScaleType(layout_.get(), bad), eInvalidInput);
  EXPECT_EQ(validator_->setCustomPrintScale(layout_.get(), 1.0, 0.0), eInvalidInput);
  validator_->setCustomPrintScale(layout_.get(), 1.0, 48.0);
  EXPECT_FALSE(fields()->flag(QxDbPlotSettings::kUseStandardScale));
}

TEST_F(PlotSettingsValidatorTest, RangeChecksOfTypeRotationAndWindow)
{
  for (int bad : {4, -1})
    EXPECT_EQ(validator_->setPlotRotation(layout_.get(), bad), eInvalidInput);
  QxDbLayoutPtr paper = open<QxDbLayout>(addPaperLayout(u"Paper"), QxDb::kForWrite);
  EXPECT_EQ(validator_->setPlotType(paper.get(), 2), eInvalidInput) << "limits only for the model";
  EXPECT_EQ(validator_->setPlotType(layout_.get(), 5), eInvalidInput) << "no layout plot for the model";
  EXPECT_EQ(validator_->setPlotType(layout_.get(), 4), eInvalidInput) << "no window yet";
  validator_->setPlotWindowArea(layout_.get(), 10.0, 10.0, 0.0, 0.0);
  EXPECT_EQ(fields()->plotWindowMin.x, 0.0);
  EXPECT_EQ(fields()->plotWindowMax.y, 10.0);
  EXPECT_EQ(validator_->setPlotType(layout_.get(), 4), eOk);
  EXPECT_EQ(fields()->plotType, 4);
}

TEST_F(PlotSettingsValidatorTest, ClosestMedia)
{
  validator_->setDeviceName(layout_.get(), QxString(u"None"), QxString());
  const struct {
    double width, height;
    int units;
    const char16_t* expected;
    int rotation;
  } cases[] = {
      {8.5, 11.0, 0, u"ANSI_A_(8.50_x_11.00_Inches)", 0}, // a later equal match wins
      {11.0, 8.5, 0, u"ANSI_A_(11.00_x_8.50_Inches)", 0},
      {640.0, 480.0, 2, u"VGA_(480.00_x_640.00_Pixels)", 1}, // turned
  };
  for (const auto& c : cases) {
    fields()->plotRotation = 0;
    EXPECT_EQ(validator_->setClosestMediaName(layout_.get(), c.width, c.height, c.units, false), eOk);
    EXPECT_EQ(fields()->mediaName, QxString(c.expected)) << c.width;
    EXPECT_EQ(fields()->plotRotation, c.rotation) << c.width;
  }
  EXPECT_EQ(validator_->setClosestMediaName(layout_.get(), 1.0, 1.0, 3, false), eInvalidInput);
}

TEST_F(PlotSettingsValidatorTest, PaperUnitsFollowTheMedia)
{
  validator_->setDeviceName(layout_.get(), QxString(u"None"), QxString(u"ISO_A4_(210.00_x_297.00_MM)"));
  EXPECT_EQ(validator_->setPaperUnits(layout_.get(), 2), eInvalidInput) << "paper media refuse pixels";
  EXPECT_EQ(validator_->setPaperUnits(layout_.get(), 1), eOk);
  validator_->setMediaName(layout_.get(), QxString(u"VGA_(480.00_x_640.00_Pixels)"));
  EXPECT_EQ(fields()->paperUnits, 2) << "a pixel media switches to pixels";
  EXPECT_EQ(validator_->setPaperUnits(layout_.get(), 1), eInvalidInput);
  EXPECT_EQ(fields()->preferredMediaName, QxString(u"VGA_(480.00_x_640.00_Pixels)"));
}

TEST_F(PlotSettingsValidatorTest, UserMediaKeepsThePaperSize)
{
  validator_->setDeviceName(layout_.get(), QxString(u"None"), QxString());
  fields()->paperUnits = 0;
  ASSERT_EQ(validator_->setMediaName(layout_.get(), QxString(u"none_user_media")), eOk);
  EXPECT_EQ(validator_->localeMediaNameAt(layout_.get(), 46),
            QxString(u"Previous paper size (8.50 x 11.00 Inches)"));
  EXPECT_DOUBLE_EQ(fields()->paperWidth, 215.9);
}

TEST_F(PlotSettingsValidatorTest, StyleSheetsOnlyFromTheList)
{
  EXPECT_EQ(validator_->setStyleSheetName(layout_.get(), QxString()), eOk);
  EXPECT_EQ(validator_->setStyleSheetName(layout_.get(), QxString(u"mono.ctb")), eInvalidInput);
  validator_->setStyleSheets({QxString(u"monochrome.ctb")});
  EXPECT_EQ(validator_->setStyleSheetName(layout_.get(), QxString(u"MONOCHROME.ctb")), eOk);
  EXPECT_EQ(fields()->styleSheetName, QxString(u"MONOCHROME.ctb"));
}

TEST_F(PlotSettingsValidatorTest, ScaleToFitAndCentring)
{
  QxDbLayoutPtr model = open<QxDbLayout>(addPaperLayout(u"Fit"), QxDb::kForWrite);
  QxDbLayoutImpl* m = model->layoutImpl();
  m->setFlagBit(QxDbPlotSettings::kModelType, true);
  m->blockTableRecordId = QxDbObjectId(); // answered from the model flag
  m->paperUnits = 1;
  m->paperWidth = 279.4;
  m->paperHeight = 215.9;
  m->plotWindowMin = QxGePoint2d{0.0, 0.0};
  m->plotWindowMax = QxGePoint2d{558.8, 215.9};
  m->plotType = 4;
  ASSERT_EQ(validator_->setStandardScaleType(model.get(), 0), eOk);
  EXPECT_DOUBLE_EQ(m->customScaleDenominator, 2.0);
  EXPECT_DOUBLE_EQ(m->standardScale, 0.5);
  m->paperUnits = 0;
  validator_->updatePlotGeometry(model.get());
  EXPECT_DOUBLE_EQ(m->customScaleDenominator, 50.8);

  m->paperUnits = 1;
  m->paperWidth = 200.0;
  m->paperHeight = 100.0;
  m->plotWindowMax = QxGePoint2d{100.0, 50.0};
  validator_->setCustomPrintScale(model.get(), 1.0, 1.0);
  validator_->setPlotCentered(model.get(), true);
  EXPECT_DOUBLE_EQ(m->plotOrigin.x, 50.0);
  EXPECT_DOUBLE_EQ(m->plotOrigin.y, 25.0);
  m->paperWidth = 100.0;
  m->paperHeight = 200.0;
  validator_->setPlotRotation(model.get(), 1);
  EXPECT_DOUBLE_EQ(m->plotOrigin.x, 25.0);
  EXPECT_DOUBLE_EQ(m->plotOrigin.y, 50.0);
}

TEST_F(PlotSettingsValidatorTest, ResetLeavesNoDevice)
{
  validator_->setDeviceName(layout_.get(), QxString(u"None"), QxString());
  validator_->resetPlotConfig(layout_.get());
  EXPECT_EQ(fields()->deviceName, QxString(u"none_device"));
  EXPECT_TRUE(fields()->mediaName.isEmpty());
  EXPECT_EQ(fields()->paperWidth, 0.0);
  EXPECT_EQ(fields()->standardScaleType, 0);
}

} // namespace
