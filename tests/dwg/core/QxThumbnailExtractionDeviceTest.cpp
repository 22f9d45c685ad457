// The thumbnail device: its size in doubles and whole pixels, its palette
// and background, and the update that converts the snapshot into the size
// and depth asked for.
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

#include "dwg/core/QxThumbnailExtractionDevice.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxVariant.h"
#include "runtime/gi/QxGiRasterImageDesc.h"
#include "runtime/gi/QxPalette.h"
#include "runtime/gi/QxRasterServices.h"

#include <limits>
#include <vector>

namespace {

struct ConvertCall {
  bool paletteToRgb, flipX, flipY, rotate, align;
  double brightness, contrast, fade;
  std::uint32_t background;
};

// Answers every conversion with a copy of the description asked for.
class DescribingConverter : public QxRasterConvertPE {
public:
  std::vector<ConvertCall> calls;
  QxGiRasterImagePtr convertImage(const QxGiRasterImage*, bool first, double brightness, double contrast, double fade,
                                  std::uint32_t background, bool second, bool third, bool fourth,
                                  const QxGiRasterImage* destination, bool fifth) override
  {
    calls.push_back({first, second, third, fourth, fifth, brightness, contrast, fade, background});
    return QxGiRasterImageDesc::createObject(destination);
  }
};

class ProcessorModule : public QxRasterProcessingServices {
public:
  void initApp() override { QxGiRasterImage::desc()->addProtocolExtension(QxRasterConvertPE::desc(), &converter); }
  void uninitApp() override { QxGiRasterImage::desc()->removeProtocolExtension(QxRasterConvertPE::desc()); }
  QxStaticRxObject<DescribingConverter> converter;
};

class ThumbnailDeviceTest : public VoStartedCoreTest {
protected:
  void SetUp() override
  {
    VoStartedCoreTest::SetUp();
    processor_ = new QxRxStaticModule<ProcessorModule>(QxString(u"RasterProcessor"));
    qxRuntimeRoot()->addModule(processor_, true);
    QxGiRasterImageDescPtr snapshot = QxGiRasterImageDesc::createObject();
    snapshot->setPixelWidth(800);
    snapshot->setPixelHeight(600);
    snapshot->setColorDepth(24);
    device_ = ThumbnailExtractionDevice::createObject(snapshot.get());
  }
  void TearDown() override
  {
    device_ = nullptr;
    VoStartedCoreTest::TearDown();
  }

  QxGiRasterImagePtr result() const
  {
    QxRxObjectPtr image = device_->properties()->getAt(QxString(u"RasterImage"));
    return QxGiRasterImagePtr(dynamic_cast<QxGiRasterImage*>(image.get()));
  }
  void setBitsPerPixel(std::int32_t bits)
  {
    QxRxVariantPtr value = QxRxVariant::createObject();
    value->setInt32(bits);
    device_->properties()->putAt(QxString(u"BitPerPixel"), value.get());
  }

  ProcessorModule* processor_ = nullptr;
  ThumbnailExtractionDevicePtr device_;
};

} // namespace

TEST_F(ThumbnailDeviceTest, UpdateConvertsTheSnapshotToTheSizeAndDepthAskedFor)
{
  device_->setSize(QxThumbnailRectDouble{0, 512, 512, 0});
  device_->setBackgroundColor(0x00FFFFFF);
  struct Case {
    std::int32_t bits; // 0: not set
    std::uint32_t depth;
    std::uint32_t colors;
  };
  const Case cases[] = {{0, 24, 0}, {8, 8, 256}, {24, 24, 0}, {4, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    if (c.bits)
      setBitsPerPixel(c.bits);
    device_->update();
    QxGiRasterImagePtr image = result();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 512u);
    EXPECT_EQ(image->pixelHeight(), 512u);
    EXPECT_EQ(image->colorDepth(), c.depth);
    EXPECT_EQ(image->numColors(), c.colors);
    const QxGiRasterImage::PixelFormatInfo format = image->pixelFormat();
    EXPECT_EQ(format.redOffset, 16);
    EXPECT_EQ(format.alphaOffset, 24);
    EXPECT_EQ(format.bitsPerPixel, 32);
  }
  // The 8-bit palette is the colour-index table, blue in the low byte.
  setBitsPerPixel(8);
  device_->update();
  const std::uint32_t red = qxDarkPalette[1];
  EXPECT_EQ(result()->color(1), ((red & 0xFF) << 16) | (red & 0xFF00) | ((red >> 16) & 0xFF));

  const ConvertCall& call = processor_->converter.calls.back();
  EXPECT_FALSE(call.paletteToRgb || call.flipX || call.flipY || call.rotate || call.align);
  EXPECT_EQ(call.brightness, 50.0);
  EXPECT_EQ(call.contrast, 50.0);
  EXPECT_EQ(call.fade, 0.0);
  EXPECT_EQ(call.background, 0x00FFFFFFu);
}

TEST_F(ThumbnailDeviceTest, BitsPerPixelMustBeAnIntegerVariant)
{
  device_->properties()->putAt(QxString(u"BitPerPixel"), QxGiRasterImageDesc::createObject().get());
  EXPECT_EQ(voThrownCode([&] { device_->update(); }), eNotThatKindOfClass);
  QxRxVariantPtr text = QxRxVariant::createObject();
  text->setString(QxString(u"8"));
  device_->properties()->putAt(QxString(u"BitPerPixel"), text.get());
  EXPECT_NE(voThrownCode([&] { device_->update(); }), -1);
  EXPECT_FALSE(result());
}

TEST_F(ThumbnailDeviceTest, IntegerSizeRoundsHalvesAwayFromZero)
{
  device_->setSize(QxThumbnailRectDouble{0.5, -0.5, 10.5, 20.4});
  const QxThumbnailRectInt size = device_->sizeInt();
  EXPECT_EQ(size.minX, 1);
  EXPECT_EQ(size.minY, -1);
  EXPECT_EQ(size.maxX, 11);
  EXPECT_EQ(size.maxY, 20);

  device_->setSize(QxThumbnailRectDouble{1e12, -1e12, std::numeric_limits<double>::quiet_NaN(), 0});
  const QxThumbnailRectInt limited = device_->sizeInt();
  EXPECT_EQ(limited.minX, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(limited.minY, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(limited.maxX, 0);

  device_->setSize(QxThumbnailRectInt{1, 2, 3, 4});
  EXPECT_EQ(device_->sizeDouble().maxY, 4.0);
  // A size turned the wrong way gives an empty image, not a huge one.
  device_->setSize(QxThumbnailRectDouble{512, 0, 0, 512});
  device_->update();
  EXPECT_EQ(result()->pixelWidth(), 0u);
  EXPECT_EQ(result()->pixelHeight(), 0u);
}

TEST_F(ThumbnailDeviceTest, LogicalPaletteIsACopy)
{
  std::uint32_t colors[3] = {1, 2, 3};
  device_->setLogicalPalette(colors, 3);
  colors[0] = 9;
  std::int32_t count = 0;
  const std::uint32_t* kept = device_->logicalPalette(count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(kept[0], 1u);
  device_->setLogicalPalette(colors, 0);
  EXPECT_EQ(device_->logicalPalette(count), nullptr);
  EXPECT_EQ(count, 0);
}
