#include "runtime/gi/QxGiRasterImage.h"

#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiRasterWrappers.h"
#include "tests/runtime/gi/GiTestClasses.h"
#include "tests/runtime/gi/GiTestImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <typeinfo>
#include <vector>

namespace {

class RasterImageTest : public ::testing::Test {
protected:
  ScopedGiClasses classes_{GI_CLASS(QxGiRasterImage), GI_CLASS(QxGiRasterImageParam)};

  template <class T = TestRasterImage>
  static QxSmartPtr<T> makeImage(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                 std::uint32_t alignment = 1)
  {
    auto image = QxRxObjectImpl<T>::createObject();
    image->width = width;
    image->height = height;
    image->depth = depth;
    image->alignment = alignment;
    image->allocate();
    return image;
  }

  static std::vector<std::uint8_t> readLines(const QxGiRasterImage* image, std::uint32_t first, std::uint32_t count,
                                             std::uint8_t fill = 0xEE)
  {
    std::vector<std::uint8_t> bytes(std::size_t(image->scanLineSize()) * count, fill);
    image->scanLines(bytes.data(), first, count);
    return bytes;
  }

  static const QxGiRasterImageCropWrapper* asCrop(const QxGiRasterImagePtr& image)
  {
    return dynamic_cast<const QxGiRasterImageCropWrapper*>(image.get());
  }
};

} // namespace

TEST_F(RasterImageTest, ScanLineSizeRoundsBitsToBytesThenToTheAlignment)
{
  struct Case {
    std::uint32_t width, depth, alignment, expected;
  };
  const Case cases[] = {
      {10, 1, 4, 4},  {3, 24, 4, 12}, {8, 1, 1, 1},  {9, 1, 1, 2},   {16, 1, 1, 2},
      {5, 8, 2, 6},   {4, 32, 4, 16}, {3, 4, 1, 2},  {0, 24, 4, 0},  {5, 8, 0, 5},
      {7, 24, 8, 24}, {1, 16, 4, 4},
  };
  for (const Case& c : cases) {
    auto image = makeImage(c.width, 1, c.depth, c.alignment);
    EXPECT_EQ(image->scanLineSize(), c.expected) << c.width << " x " << c.depth << " bits, alignment " << c.alignment;
  }
  // Widths whose bit count passes 32 bits.
  auto wide = QxRxObjectImpl<TestRasterImage>::createObject();
  wide->width = 0x80000000u;
  wide->depth = 1;
  EXPECT_EQ(wide->scanLineSize(), 0x10000000u);
}

TEST_F(RasterImageTest, DefaultsOfTheOptionalOperations)
{
  auto image = makeImage(4, 4, 8);
  double x = 7.0, y = 7.0;
  EXPECT_EQ(image->defaultResolution(x, y), QxGiRasterImage::kNone);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(image->transparentColor(), -1);
  EXPECT_EQ(image->imageSource(), QxGiRasterImage::kUndefinedSource);
  EXPECT_TRUE(image->sourceFileName().isEmpty());
  EXPECT_EQ(image->transparencyMode(), QxGiRasterImage::kTransparencyDefault);
  EXPECT_EQ(image->nativeImageData(), nullptr);
}

TEST_F(RasterImageTest, CropClampsTheRectangleToTheImage)
{
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    std::uint32_t x, y, width, height;
    std::uint32_t expectedX, expectedY, expectedWidth, expectedHeight;
  };
  const Case cases[] = {
      {90, 40, 30, 30, 90, 40, 10, 10},     {120, 60, 30, 30, 100, 50, 0, 0},  {0, 0, 100, 50, 0, 0, 100, 50},
      {10, 5, 20, 10, 10, 5, 20, 10},       {99, 49, 1, 1, 99, 49, 1, 1},      {0, 0, kMax, kMax, 0, 0, 100, 50},
      {kMax, kMax, kMax, kMax, 100, 50, 0, 0}, {50, 25, 0, 0, 50, 25, 0, 0},
  };
  auto image = makeImage(100, 50, 8);
  for (const Case& c : cases) {
    QxGiRasterImagePtr cropped = image->crop(c.x, c.y, c.width, c.height);
    ASSERT_TRUE(asCrop(cropped));
    EXPECT_EQ(asCrop(cropped)->cropX(), c.expectedX) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    EXPECT_EQ(asCrop(cropped)->cropY(), c.expectedY) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    EXPECT_EQ(cropped->pixelWidth(), c.expectedWidth) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    EXPECT_EQ(cropped->pixelHeight(), c.expectedHeight) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    EXPECT_EQ(asCrop(cropped)->wrappedImage(), image.get());
  }
}

TEST_F(RasterImageTest, EmptyCropWritesNothing)
{
  auto image = makeImage(100, 50, 8);
  QxGiRasterImagePtr cropped = image->crop(120, 60, 30, 30);
  std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  cropped->scanLines(bytes, 0, 1);
  const std::uint8_t untouched[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(0, std::memcmp(bytes, untouched, sizeof bytes));
}

TEST_F(RasterImageTest, CropOfWholeBytePixelsCopiesTheRectangle)
{
  // 24 bits per pixel: byte value = 16 * line + pixel column byte.
  auto image = makeImage(5, 4, 24, 4); // lines of 16 bytes
  for (std::uint32_t y = 0; y < 4; ++y)
    for (std::uint32_t i = 0; i < 16; ++i)
      image->line(y)[i] = std::uint8_t(y * 16 + i);
  QxGiRasterImagePtr cropped = image->crop(1, 1, 3, 2);
  ASSERT_EQ(cropped->scanLineSize(), 12u); // 9 bytes aligned to 4
  std::vector<std::uint8_t> bytes = readLines(cropped.get(), 0, 2);
  for (std::uint32_t line = 0; line < 2; ++line)
    for (std::uint32_t i = 0; i < 12; ++i)
      EXPECT_EQ(bytes[line * 12 + i], std::uint8_t((line + 1) * 16 + 3 + i)) << line << ":" << i;

  // The second line of the crop alone.
  bytes = readLines(cropped.get(), 1, 1);
  EXPECT_EQ(bytes[0], std::uint8_t(2 * 16 + 3));
}

TEST_F(RasterImageTest, CropLineBytesPastTheWrappedLineAreLeftAlone)
{
  // 10 pixels of 8 bits, lines of 12 bytes; a crop of the last pixel has
  // lines of 4 bytes of which the wrapped line fills 3.
  auto image = makeImage(10, 2, 8, 4);
  for (std::uint32_t i = 0; i < 12; ++i)
    image->line(1)[i] = std::uint8_t(0xA0 + i);
  QxGiRasterImagePtr cropped = image->crop(9, 1, 1, 1);
  ASSERT_EQ(cropped->scanLineSize(), 4u);
  std::vector<std::uint8_t> bytes = readLines(cropped.get(), 0, 1);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xA9, 0xAA, 0xAB, 0xEE}));
}

TEST_F(RasterImageTest, CropAtABitOffsetShiftsPixelsToTheTop)
{
  // Each destination byte holds the source bits from
  // the crop's first pixel on, the last byte of a line included.
  struct Case {
    std::uint32_t depth, x, width, alignment;
    std::vector<std::uint8_t> source; // one line
    std::vector<std::uint8_t> expected;
  };
  const Case cases[] = {
      // 1 bit, x = 3: bits 3 to 10, then 11 to 15 followed by nothing.
      {1, 3, 8, 1, {0b10110011, 0b01011100}, {0b10011010}},
      {1, 3, 13, 1, {0b10110011, 0b01011100}, {0b10011010, 0b11100000}},
      {1, 3, 8, 4, {0b10110011, 0b01011100, 0xFF, 0x00}, {0b10011010, 0b11100111, 0b11111000, 0}},
      // 4 bits, x = 1: nibbles move up by one.
      {4, 1, 4, 1, {0x12, 0x34, 0x56}, {0x23, 0x45}},
      {4, 1, 5, 1, {0x12, 0x34, 0x56}, {0x23, 0x45, 0x60}},
      // 2 bits, x = 1.
      {2, 1, 4, 1, {0b11011000, 0b01000000}, {0b01100001}},
  };
  for (const Case& c : cases) {
    auto image = makeImage(std::uint32_t(c.source.size() * 8 / c.depth), 1, c.depth, c.alignment);
    ASSERT_EQ(image->scanLineSize(), c.source.size());
    std::copy(c.source.begin(), c.source.end(), image->line(0));
    QxGiRasterImagePtr cropped = image->crop(c.x, 0, c.width, 1);
    ASSERT_EQ(cropped->scanLineSize(), c.expected.size());
    EXPECT_EQ(readLines(cropped.get(), 0, 1), c.expected) << c.depth << " bits at x " << c.x << " width " << c.width;
  }
}

TEST_F(RasterImageTest, CropPointerOnlyForTheWholeImage)
{
  auto image = makeImage(10, 10, 8);
  EXPECT_EQ(image->crop(0, 0, 10, 10)->scanLinesPointer(), image->pixels.data());
  EXPECT_EQ(image->crop(0, 0, 100, 100)->scanLinesPointer(), image->pixels.data());
  EXPECT_EQ(image->crop(0, 0, 9, 10)->scanLinesPointer(), nullptr);
  EXPECT_EQ(image->crop(0, 1, 10, 10)->scanLinesPointer(), nullptr);
  EXPECT_EQ(image->crop(1, 0, 10, 10)->scanLinesPointer(), nullptr);
  image->contiguous = false;
  EXPECT_EQ(image->crop(0, 0, 10, 10)->scanLinesPointer(), nullptr);
}

TEST_F(RasterImageTest, CropOfACropIsRelativeToTheCrop)
{
  auto image = makeImage(10, 10, 8);
  for (std::uint32_t y = 0; y < 10; ++y)
    for (std::uint32_t x = 0; x < 10; ++x)
      image->line(y)[x] = std::uint8_t(y * 10 + x);
  QxGiRasterImagePtr outer = image->crop(2, 3, 6, 6);
  QxGiRasterImagePtr inner = outer->crop(1, 1, 10, 10);
  EXPECT_EQ(inner->pixelWidth(), 5u);
  EXPECT_EQ(inner->pixelHeight(), 5u);
  std::vector<std::uint8_t> bytes = readLines(inner.get(), 0, 1);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{43, 44, 45, 46, 47}));
}

TEST_F(RasterImageTest, WrappersPassEveryOtherOperationOn)
{
  auto image = makeImage(6, 3, 8, 4);
  image->palette = {1, 2, 3, 0, 4, 5, 6, 0};
  image->line(2)[0] = 0x77;
  for (QxGiRasterImagePtr wrapper : {QxGiRasterImageSourceWrapper::createObject(image.get(), 3),
                                     QxGiRasterImageSourceWithFileNameWrapper::createObject(image.get(), 3, u"a.png")}) {
    EXPECT_EQ(wrapper->pixelWidth(), 6u);
    EXPECT_EQ(wrapper->pixelHeight(), 3u);
    EXPECT_EQ(wrapper->colorDepth(), 8u);
    EXPECT_EQ(wrapper->scanLineSize(), 8u);
    EXPECT_EQ(wrapper->scanLinesAlignment(), 4u);
    EXPECT_EQ(wrapper->numColors(), 2u);
    EXPECT_EQ(wrapper->color(1), 0x00060504u);
    EXPECT_EQ(wrapper->paletteDataSize(), 8u);
    std::uint8_t palette[8] = {};
    wrapper->paletteData(palette);
    EXPECT_EQ(palette[4], 4);
    EXPECT_EQ(wrapper->scanLinesPointer(), image->pixels.data());
    EXPECT_EQ(readLines(wrapper.get(), 2, 1)[0], 0x77);
    EXPECT_EQ(wrapper->pixelFormat().bitsPerPixel, 8);
    EXPECT_EQ(wrapper->transparencyMode(), QxGiRasterImage::kTransparencyDefault);
    EXPECT_EQ(wrapper->imageSource(), 3);
  }
}

TEST_F(RasterImageTest, SettingTheWrappedImageCountsReferences)
{
  auto first = makeImage(1, 1, 8);
  auto second = makeImage(2, 2, 8);
  QxGiRasterImagePtr wrapper = QxGiRasterImageSourceWrapper::createObject(first.get(), 0);
  auto* itl = static_cast<QxGiRasterImageWrapperItl*>(wrapper.get());
  EXPECT_EQ(first->referenceCount(), 2);
  itl->setWrappedImage(first.get());
  EXPECT_EQ(first->referenceCount(), 2);
  itl->setWrappedImage(second.get());
  EXPECT_EQ(first->referenceCount(), 1);
  EXPECT_EQ(second->referenceCount(), 2);
  EXPECT_EQ(itl->wrappedImage(), second.get());
  EXPECT_EQ(wrapper->pixelWidth(), 2u);
  wrapper = nullptr;
  EXPECT_EQ(second->referenceCount(), 1);
}

TEST_F(RasterImageTest, ChangeImageSourceKeepsAnImageThatAlreadyHasTheLabels)
{
  auto plain = makeImage(2, 2, 8);
  EXPECT_EQ(QxGiRasterImage::changeImageSource(plain.get(), QxGiRasterImage::kUndefinedSource).get(), plain.get());
  const QxString empty;
  EXPECT_EQ(QxGiRasterImage::changeImageSource(plain.get(), QxGiRasterImage::kUndefinedSource, &empty).get(),
            plain.get());

  auto labelled = makeImage<TestParamRasterImage>(2, 2, 8);
  labelled->supported = 0;
  labelled->source = 2;
  labelled->fileName = u"Photo.JPG";
  const QxString same(u"Photo.JPG");
  EXPECT_EQ(QxGiRasterImage::changeImageSource(labelled.get(), 2, &same).get(), labelled.get());
  // File names compare exactly.
  const QxString otherCase(u"photo.jpg");
  QxGiRasterImagePtr changed = QxGiRasterImage::changeImageSource(labelled.get(), 2, &otherCase);
  EXPECT_NE(changed.get(), labelled.get());
  EXPECT_TRUE(changed->sourceFileName() == otherCase);
  EXPECT_TRUE(labelled->fileName == same);
}

TEST_F(RasterImageTest, ChangeImageSourceSetsLabelsOrWraps)
{
  struct Case {
    const char* name;
    bool hasParam;
    std::uint32_t supported;
    bool withFileName;
    bool sameImage;
    std::uint32_t wrapperParams; // when wrapped
  };
  const Case cases[] = {
      {"plain, source only", false, 0, false, false, 1},
      {"plain, with file name", false, 0, true, false, 5},
      {"source settable", true, 1, false, true, 0},
      {"source settable, file name not", true, 1, true, false, 5},
      {"source and file name settable", true, 5, true, true, 0},
      {"file name settable only", true, 4, false, false, 5},
      {"transparency settable only", true, 2, true, false, 7},
  };
  const QxString fileName(u"scan.tif");
  for (const Case& c : cases) {
    QxGiRasterImagePtr image;
    TestParamRasterImage* param = nullptr;
    if (c.hasParam) {
      auto p = makeImage<TestParamRasterImage>(3, 3, 8);
      p->supported = c.supported;
      param = p.get();
      image = p.get();
    } else {
      image = makeImage(3, 3, 8).get();
    }
    QxGiRasterImagePtr result =
        QxGiRasterImage::changeImageSource(image.get(), 7, c.withFileName ? &fileName : nullptr);
    EXPECT_EQ(result->imageSource(), 7) << c.name;
    if (c.withFileName) {
      EXPECT_TRUE(result->sourceFileName() == fileName) << c.name;
    }
    if (c.sameImage) {
      EXPECT_EQ(result.get(), image.get()) << c.name;
      continue;
    }
    auto* wrapper = dynamic_cast<QxGiRasterImageSourceWrapper*>(result.get());
    ASSERT_TRUE(wrapper) << c.name;
    EXPECT_EQ(wrapper->wrappedImage(), image.get()) << c.name;
    EXPECT_EQ(wrapper->supportedParams(), c.wrapperParams) << c.name;
    EXPECT_EQ(c.withFileName, dynamic_cast<QxGiRasterImageSourceWithFileNameWrapper*>(wrapper) != nullptr) << c.name;
    if (param) {
      EXPECT_EQ(param->source, QxGiRasterImage::kUndefinedSource) << c.name;
      EXPECT_TRUE(param->fileName.isEmpty()) << c.name;
    }
  }
}

TEST_F(RasterImageTest, WrapperLabelsGoToTheWrappedImageWhenTheWrapperHasNoFieldForThem)
{
  auto labelled = makeImage<TestParamRasterImage>(2, 2, 8);
  labelled->supported = QxGiRasterImageParam::kTransparencyMode;
  QxGiRasterImagePtr wrapped = QxGiRasterImageSourceWrapper::createObject(labelled.get(), 1);
  QxGiRasterImageParamPtr param(wrapped);
  EXPECT_EQ(param->supportedParams(), 3u);
  param->setTransparencyMode(2);
  param->setSourceFileName(u"x.bmp");
  param->setImageSource(4);
  EXPECT_EQ(labelled->mode, 2);
  EXPECT_EQ(wrapped->transparencyMode(), 2);
  EXPECT_TRUE(labelled->fileName == u"x.bmp");
  EXPECT_EQ(labelled->source, QxGiRasterImage::kUndefinedSource);
  EXPECT_EQ(wrapped->imageSource(), 4);

  // With a file name of its own the wrapper keeps the name too.
  QxGiRasterImagePtr named = QxGiRasterImageSourceWithFileNameWrapper::createObject(labelled.get(), 1, u"a");
  QxGiRasterImageParamPtr namedParam(named);
  EXPECT_EQ(namedParam->supportedParams(), 7u);
  namedParam->setSourceFileName(u"b");
  EXPECT_TRUE(named->sourceFileName() == u"b");
  EXPECT_TRUE(labelled->fileName == u"x.bmp");

  // Around an image without labels the settings are dropped.
  auto plain = makeImage(2, 2, 8);
  QxGiRasterImageParamPtr plainParam(QxGiRasterImageSourceWrapper::createObject(plain.get(), 1));
  EXPECT_EQ(plainParam->supportedParams(), 1u);
  plainParam->setTransparencyMode(2);
  EXPECT_EQ(plainParam->transparencyMode(), QxGiRasterImage::kTransparencyDefault);

  // A crop passes every label to the wrapped image.
  QxGiRasterImageParamPtr cropParam(labelled->crop(0, 0, 1, 1));
  EXPECT_EQ(cropParam->supportedParams(), QxGiRasterImageParam::kTransparencyMode);
  cropParam->setTransparencyMode(5);
  cropParam->setImageSource(9);
  EXPECT_EQ(labelled->mode, 5);
  EXPECT_EQ(labelled->source, 9);
}

TEST_F(RasterImageTest, ClonesWrapACloneOfTheImageWithTheSameFields)
{
  auto image = makeImage(8, 8, 8);
  image->line(5)[6] = 0x5A;
  const QxGiRasterImagePtr wrappers[] = {
      QxGiRasterImageSourceWrapper::createObject(image.get(), 6),
      QxGiRasterImageSourceWithFileNameWrapper::createObject(image.get(), 6, u"tile.png"),
      image->crop(4, 3, 3, 3),
  };
  for (const QxGiRasterImagePtr& original : wrappers) {
    QxGiRasterImagePtr copy(original->cloneObject());
    ASSERT_TRUE(copy);
    EXPECT_EQ(typeid(*copy), typeid(*original));
    auto* copyItl = dynamic_cast<QxGiRasterImageWrapperItl*>(copy.get());
    ASSERT_TRUE(copyItl);
    EXPECT_NE(copyItl->wrappedImage(), image.get());
    EXPECT_EQ(copy->imageSource(), original->imageSource());
    EXPECT_TRUE(copy->sourceFileName() == original->sourceFileName());
    EXPECT_EQ(copy->pixelWidth(), original->pixelWidth());
    EXPECT_EQ(copy->pixelHeight(), original->pixelHeight());
    EXPECT_EQ(readLines(copy.get(), 0, copy->pixelHeight()), readLines(original.get(), 0, original->pixelHeight()));
  }
  EXPECT_EQ(image->referenceCount(), 4); // the clones hold copies, not the image
}
