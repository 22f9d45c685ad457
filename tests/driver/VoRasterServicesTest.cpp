#include "driver/lib/VoRasterServices.h"

#include "driver/lib/VoText.h"
#include "runtime/io/QxMemoryStream.h"
#include "tests/support/VoKitTestHelpers.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

class RasterServicesTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    module_ = vo::CreateRasterServicesModule(vo::kRasterServicesModuleName);
    module_->initApp();
    raster_ = dynamic_cast<ExRasterModule*>(module_);
    ASSERT_NE(raster_, nullptr);
  }
  void TearDown() override
  {
    module_->uninitApp();
    module_->deleteModule();
  }

  QxString file(const std::string& name) const { return vo::FromUtf8((dir_.path() / name).string()); }

  static void writeBytes(const QxString& path, const Bytes& bytes)
  {
    std::ofstream out(vo::ToUtf8(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static Bytes readBytes(const QxString& path)
  {
    std::ifstream in(vo::ToUtf8(path), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static QxStreamBufPtr streamOf(const Bytes& bytes)
  {
    QxMemoryStreamPtr stream = QxMemoryStream::create();
    if (!bytes.empty())
      stream->putBytes(bytes.data(), std::uint32_t(bytes.size()));
    stream->rewind();
    return QxStreamBufPtr(stream.get());
  }

  // A width x height image whose pixels follow a pattern; 8-bit images get
  // a grey palette.
  QxExGiRasterImagePtr makeImage(std::uint32_t width, std::uint32_t height, std::uint16_t depth) const
  {
    QxExGiRasterImagePtr image = QxExGiRasterImage::create(module_);
    image->setSize(width, height, depth);
    image->setResolution(3780, 3780, 3);
    const std::uint32_t stride = image->scanLineSize();
    Bytes& pixels = image->pixels();
    pixels.assign(std::size_t(stride) * height, 0);
    const std::uint32_t bytesPerPixel = depth / 8;
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width * bytesPerPixel; ++x)
        pixels[y * stride + x] = std::uint8_t((x * 37 + y * 91) & 0xFF);
    if (depth == 8)
      for (int i = 0; i < 256; ++i)
        image->palette().insert(image->palette().end(), {std::uint8_t(i), std::uint8_t(i), std::uint8_t(i), 0});
    return image;
  }

  static Bytes rows(const QxGiRasterImage& image)
  {
    Bytes bytes(std::size_t(image.scanLineSize()) * image.pixelHeight());
    image.scanLines(bytes.data(), 0, image.pixelHeight());
    return bytes;
  }

  votest::TempDir dir_;
  QxRxModule* module_ = nullptr;
  ExRasterModule* raster_ = nullptr;
};

struct RoundTrip {
  const char* type;
  std::uint16_t depth;
  bool lossless;
};

TEST_F(RasterServicesTest, FilesRoundTripThroughEveryWrittenType)
{
  const RoundTrip cases[] = {{"BMP ", 24, true}, {"BMP ", 8, true},   {"BMP ", 32, true}, {"PNG ", 24, true},
                             {"PNG ", 32, true}, {"PNG ", 8, true},   {"TIFF", 24, true}, {"TGA ", 24, true},
                             {"GIF ", 8, true},  {"JPEG", 24, false}};
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.depth));
    const std::uint32_t type = qxFourCC(*reinterpret_cast<const char(*)[5]>(c.type));
    QxExGiRasterImagePtr image = makeImage(7, 5, c.depth);
    const QxString path = file("round." + std::to_string(c.depth) + std::string(c.type, 3));
    ASSERT_TRUE(raster_->saveRasterImage(image.get(), path, type));
    EXPECT_EQ(raster_->imageFormat(path), type);
    QxGiRasterImagePtr loaded = raster_->loadRasterImage(path);
    ASSERT_NE(loaded.get(), nullptr);
    EXPECT_EQ(loaded->pixelWidth(), 7u);
    EXPECT_EQ(loaded->pixelHeight(), 5u);
    EXPECT_EQ(loaded->imageSource(), 0);
    EXPECT_EQ(voText(loaded->sourceFileName()), voText(path));
    if (!c.lossless)
      continue;
    EXPECT_EQ(loaded->colorDepth(), c.depth);
    EXPECT_EQ(rows(*loaded), rows(*image));
    if (c.depth == 8) {
      EXPECT_EQ(loaded->color(200), 0x00C8C8C8u);
    }
  }
}

TEST_F(RasterServicesTest, StreamsRoundTripAndAreDetected)
{
  for (const char* name : {"PNG ", "TIFF", "BMP ", "JPEG", "TGA "}) {
    SCOPED_TRACE(name);
    const std::uint32_t type = qxFourCC(*reinterpret_cast<const char(*)[5]>(name));
    QxExGiRasterImagePtr image = makeImage(6, 4, 24);
    QxStreamBufPtr stream = streamOf({});
    ASSERT_TRUE(raster_->saveRasterImage(image.get(), type, stream.get()));
    stream->rewind();
    EXPECT_EQ(raster_->imageFormat(stream.get()), type);
    EXPECT_EQ(stream->tell(), 0u);
    QxGiRasterImagePtr loaded = raster_->loadRasterImage(stream.get());
    ASSERT_NE(loaded.get(), nullptr);
    EXPECT_EQ(loaded->pixelWidth(), 6u);
    EXPECT_EQ(loaded->pixelHeight(), 4u);
    if (type != qxFourCC("JPEG")) {
      EXPECT_EQ(rows(*loaded), rows(*image));
    }
  }
  EXPECT_FALSE(raster_->saveRasterImage(makeImage(2, 2, 24).get(), qxFourCC("ICO "), streamOf({}).get()));
  EXPECT_FALSE(raster_->saveRasterImage(makeImage(2, 2, 24).get(), qxFourCC("PNG "), nullptr));
  EXPECT_FALSE(raster_->saveRasterImage(nullptr, qxFourCC("PNG "), streamOf({}).get()));
}

TEST_F(RasterServicesTest, ExpectedFormatMustMatch)
{
  QxExGiRasterImagePtr image = makeImage(3, 3, 24);
  const QxString png = file("a.png");
  ASSERT_TRUE(raster_->saveRasterImage(image.get(), png, nullptr));
  const std::uint32_t expectPng[] = {qxFourCC("FMT "), qxFourCC("PNG "), 0, 0};
  const std::uint32_t expectGif[] = {qxFourCC("FMT "), qxFourCC("GIF "), 0, 0};
  EXPECT_NE(raster_->loadRasterImage(png, expectPng).get(), nullptr);
  EXPECT_EQ(raster_->loadRasterImage(png, expectGif).get(), nullptr);

  QxStreamBufPtr bmp = streamOf({});
  ASSERT_TRUE(raster_->saveRasterImage(image.get(), qxFourCC("BMP "), bmp.get()));
  bmp->rewind();
  EXPECT_EQ(raster_->loadRasterImage(bmp.get(), expectPng).get(), nullptr);
  bmp->rewind();
  EXPECT_NE(raster_->loadRasterImage(bmp.get()).get(), nullptr);
}

TEST_F(RasterServicesTest, TypesOfExtensions)
{
  const struct {
    const char16_t* text;
    std::uint32_t type;
  } cases[] = {{u"png", qxFourCC("PNG ")},   {u"x.PNG", qxFourCC("PNG ")}, {u"photo.jpeg", qxFourCC("JPEG")},
               {u"tif", qxFourCC("TIFF")},   {u"gif", qxFourCC("GIF ")},   {u"b.bmp", qxFourCC("BMP ")},
               {u"x.unknown", kNone},        {u"", kNone}};
  for (const auto& c : cases) {
    SCOPED_TRACE(vo::ToUtf8(QxString(c.text)));
    EXPECT_EQ(raster_->extensionToType(QxString(c.text)), c.type);
  }
}

TEST_F(RasterServicesTest, ExtensionsAndFiltersOfTypes)
{
  QxString filter(u"old");
  EXPECT_EQ(voText(raster_->typeToExtension(qxFourCC("ICO "), &filter)), u"");
  EXPECT_EQ(voText(filter), u"");
  const struct {
    const char* type;
    const char16_t* extension;
  } cases[] = {{"PNG ", u".png"}, {"JPEG", u".jpg"}, {"TIFF", u".tif"}, {"GIF ", u".gif"}, {"BMP ", u".bmp"},
               {"TGA ", u".tga"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(voText(raster_->typeToExtension(qxFourCC(*reinterpret_cast<const char(*)[5]>(c.type)), &filter)),
              c.extension);
    const std::u16string text = voText(filter);
    EXPECT_NE(text.find(std::u16string(u"(*") + c.extension), std::u16string::npos) << vo::ToUtf8(filter);
    EXPECT_EQ(text.back(), u')');
  }
}

TEST_F(RasterServicesTest, SupportedTypesStartWithBmp)
{
  QxArray<std::uint32_t> types = raster_->rasterImageTypes();
  ASSERT_GT(types.length(), 5);
  EXPECT_EQ(types[0], qxFourCC("BMP "));
  for (const char* name : {"PNG ", "JPEG", "TIFF", "GIF ", "TGA "})
    EXPECT_TRUE(raster_->isRasterImageTypeSupported(qxFourCC(*reinterpret_cast<const char(*)[5]>(name)))) << name;
  EXPECT_FALSE(raster_->isRasterImageTypeSupported(qxFourCC("ABCD")));
}

// A BMP file: 14-byte file header, a 40-byte header, the bytes between the
// headers and the pixels, then the pixels.
Bytes bmpFile(std::int32_t width, std::int32_t height, std::uint16_t depth, std::uint32_t compression,
              const Bytes& between, const Bytes& pixels, std::uint32_t fileSize = 0)
{
  Bytes out{'B', 'M'};
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(std::uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
  };
  const std::uint32_t offset = 54 + std::uint32_t(between.size());
  u32(fileSize ? fileSize : offset + std::uint32_t(pixels.size()));
  u32(0);
  u32(offset);
  u32(40);
  u32(std::uint32_t(width));
  u32(std::uint32_t(height));
  u16(1);
  u16(depth);
  u32(compression);
  u32(0);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  out.insert(out.end(), between.begin(), between.end());
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

Bytes le32(std::initializer_list<std::uint32_t> values)
{
  Bytes out;
  for (std::uint32_t v : values)
    for (int i = 0; i < 4; ++i)
      out.push_back(std::uint8_t(v >> (8 * i)));
  return out;
}

TEST_F(RasterServicesTest, BitFieldBmpBecomesThirtyTwoBits)
{
  // 2 x 1 pixels at 16 bits: pure red and pure blue, row padded to 4 bytes.
  const Bytes file = bmpFile(2, 1, 16, 3, le32({0xF800, 0x07E0, 0x001F}), {0x00, 0xF8, 0x1F, 0x00});
  QxGiRasterImagePtr image = raster_->loadRasterImage(streamOf(file).get());
  ASSERT_NE(image.get(), nullptr);
  EXPECT_EQ(image->colorDepth(), 32u);
  EXPECT_EQ(image->transparencyMode(), 2);
  EXPECT_EQ(image->paletteDataSize(), 0u);
  const Bytes expected{0, 0, 248, 255, 248, 0, 0, 255};
  EXPECT_EQ(rows(*image), expected);
  double x = 0, y = 0;
  EXPECT_EQ(image->defaultResolution(x, y), 3);
  EXPECT_EQ(x, 2835.0);
}

TEST_F(RasterServicesTest, RunLengthBmpsAreDecoded)
{
  const Bytes palette(16 * 4, 0x10);
  // 8 bits: row 0 = three 1s then an absolute run 5 6 7 cut at the width;
  // row 1 = two 2s; then end of image.
  const Bytes rle8{3, 1, 0, 3, 5, 6, 7, 0, 0, 0, 2, 2, 0, 1};
  QxGiRasterImagePtr image = raster_->loadRasterImage(streamOf(bmpFile(4, 2, 8, 1, palette, rle8)).get());
  ASSERT_NE(image.get(), nullptr);
  EXPECT_EQ(rows(*image), (Bytes{1, 1, 1, 5, 2, 2, 0, 0}));
  // 4 bits: row 0 = 0x12 0x1 (3 pixels), a move by (0, 1), then 0xA 0xB.
  const Bytes rle4{3, 0x12, 0, 2, 0, 1, 2, 0xAB, 0, 1};
  image = raster_->loadRasterImage(streamOf(bmpFile(4, 2, 4, 2, palette, rle4)).get());
  ASSERT_NE(image.get(), nullptr);
  EXPECT_EQ(rows(*image), (Bytes{0x12, 0x10, 0, 0, 0, 0x0A, 0, 0}));
}

TEST_F(RasterServicesTest, TopDownBmpRowsAreStoredBottomUp)
{
  const Bytes pixels{1, 2, 3, 0, 4, 5, 6, 0};
  QxGiRasterImagePtr image = raster_->loadRasterImage(streamOf(bmpFile(1, -2, 24, 0, {}, pixels)).get());
  ASSERT_NE(image.get(), nullptr);
  EXPECT_EQ(image->pixelHeight(), 2u);
  EXPECT_EQ(rows(*image), (Bytes{4, 5, 6, 0, 1, 2, 3, 0}));
}

TEST_F(RasterServicesTest, ShortBmpIsKeptWhenTheHeaderAllowsIt)
{
  Bytes pixels(4 * 4 * 3, 7);
  const Bytes cut(pixels.begin(), pixels.end() - 6);
  QxGiRasterImagePtr image = raster_->loadRasterImage(streamOf(bmpFile(4, 4, 24, 0, {}, cut)).get());
  ASSERT_NE(image.get(), nullptr);
  Bytes got = rows(*image);
  EXPECT_EQ(got[0], 7);
  EXPECT_EQ(got[got.size() - 1], 0);
  // A header whose file size is smaller than the image cannot be trusted.
  EXPECT_EQ(voThrownCode([&] { raster_->loadRasterImage(streamOf(bmpFile(40, 40, 24, 0, {}, cut, 20)).get()); }),
            eEndOfFile);
}

TEST_F(RasterServicesTest, DamagedFilesGiveNoImage)
{
  QxExGiRasterImagePtr image = makeImage(16, 16, 24);
  const QxString png = file("whole.png");
  const QxString jpg = file("whole.jpg");
  const QxString tif = file("whole.tif");
  ASSERT_TRUE(raster_->saveRasterImage(image.get(), png, nullptr));
  ASSERT_TRUE(raster_->saveRasterImage(image.get(), jpg, nullptr));
  ASSERT_TRUE(raster_->saveRasterImage(image.get(), tif, nullptr));
  auto half = [&](const QxString& path) {
    Bytes bytes = readBytes(path);
    bytes.resize(bytes.size() / 2);
    return bytes;
  };
  Bytes garbage(300);
  for (std::size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = std::uint8_t(i * 131 + 7);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"BM alone", {'B', 'M'}},
      {"garbage", garbage},
      {"half png", half(png)},
      {"half tiff", half(tif)},
      {"png signature only", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}},
      {"bmp compression 5", bmpFile(2, 2, 24, 5, {}, Bytes(16))},
      {"bmp zero width", bmpFile(0, 2, 24, 0, {}, Bytes(16))},
      {"4-bit runs in a 1-bit bmp", bmpFile(100, 2, 1, 2, Bytes(8), Bytes(200, 0xFF))},
      {"8-bit runs in a 4-bit bmp", bmpFile(100, 2, 4, 1, Bytes(64), Bytes(200, 0xFF))},
      {"bit fields at 24 bits", bmpFile(2, 2, 24, 3, le32({0xFF, 0xFF00, 0xFF0000}), Bytes(16))},
      {"bmp huge", bmpFile(0x7FFFFFFF, 0x7FFFFFFF, 32, 0, {}, Bytes(16), 0xFFFFFFFF)},
      {"bmp offset past end", [] {
         Bytes b = bmpFile(2, 2, 24, 0, {}, Bytes(16));
         b[10] = 0xFF;
         b[11] = 0xFF;
         return b;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QxString path = file("damaged.bin");
    writeBytes(path, c.bytes);
    EXPECT_EQ(raster_->loadRasterImage(path).get(), nullptr);
    QxGiRasterImagePtr fromStream;
    try {
      fromStream = raster_->loadRasterImage(streamOf(c.bytes).get());
    } catch (const QxError&) {
    }
    EXPECT_EQ(fromStream.get(), nullptr);
  }
  // A truncated JPEG still decodes to an image of the full size.
  writeBytes(file("half.jpg"), half(jpg));
  QxGiRasterImagePtr partial = raster_->loadRasterImage(file("half.jpg"));
  if (partial) {
    EXPECT_EQ(partial->pixelWidth(), 16u);
  }
  EXPECT_EQ(raster_->loadRasterImage(file("missing.png")).get(), nullptr);
  EXPECT_EQ(raster_->imageFormat(file("missing.png")), kNone);
  EXPECT_EQ(raster_->loadRasterImage(nullptr, 0, nullptr).get(), nullptr);
}

TEST_F(RasterServicesTest, EveryCutOfAFileEndsTheLoad)
{
  for (const char* name : {"GIF ", "PNG ", "TIFF", "JPEG", "TGA "}) {
    SCOPED_TRACE(name);
    QxStreamBufPtr whole = streamOf({});
    ASSERT_TRUE(raster_->saveRasterImage(makeImage(9, 7, 24).get(), qxFourCC(*reinterpret_cast<const char(*)[5]>(name)),
                                         whole.get()));
    Bytes bytes(whole->length());
    whole->rewind();
    whole->getBytes(bytes.data(), std::uint32_t(bytes.size()));
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
      const Bytes part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
      QxGiRasterImagePtr image = raster_->loadRasterImage(streamOf(part).get());
      if (image) {
        EXPECT_EQ(image->pixelWidth(), 9u);
      }
    }
    const QxString path = file("cut.bin");
    writeBytes(path, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() * 2 / 3)));
    QxGiRasterImagePtr image = raster_->loadRasterImage(path);
    if (image) {
      EXPECT_EQ(image->pixelWidth(), 9u);
    }
  }
}

// A GIF whose blocks run off the end of the file: the decoder ignores the
// failed reads and must still come to an end.
TEST_F(RasterServicesTest, GifWithBlocksPastTheEndFinishes)
{
  const QxString path = vo::FromUtf8(votest::testDataPath("raster/damaged-blocks.gif").string());
  raster_->loadRasterImage(path);
  raster_->loadRasterImage(streamOf(readBytes(path)).get());
  SUCCEED();
}

TEST_F(RasterServicesTest, SavingRescalesAndReducesColours)
{
  QxExGiRasterImagePtr image = makeImage(10, 10, 24);
  const struct {
    const char* name;
    std::vector<std::uint32_t> options;
    const char* file;
    std::uint32_t width, height, depth;
  } cases[] = {
      {"rescale", {qxFourCC("RSCL"), qxFourCC("BLNR"), qxFourCC("WDTH"), 8, qxFourCC("HGHT"), 6, 0, 0},
       "scaled.png", 8, 6, 24},
      {"unknown filter", {qxFourCC("RSCL"), qxFourCC("NONE"), qxFourCC("WDTH"), 8, qxFourCC("HGHT"), 6, 0, 0},
       "unscaled.png", 10, 10, 24},
      {"zero width", {qxFourCC("RSCL"), qxFourCC("BOX "), qxFourCC("WDTH"), 0, qxFourCC("HGHT"), 6, 0, 0},
       "zero.png", 10, 10, 24},
      {"gif quantized", {}, "wu.gif", 10, 10, 8},
      {"gif neuquant", {qxFourCC("NNQ "), 1, 0, 0}, "nnq.gif", 10, 10, 8},
      {"gif to 8 bits", {qxFourCC("CTO8"), 1, 0, 0}, "cto8.gif", 10, 10, 8},
      {"dither", {qxFourCC("DITH"), qxFourCC("BYR4"), 0, 0}, "dither.png", 10, 10, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QxString path = file(c.file);
    ASSERT_TRUE(raster_->saveRasterImage(image.get(), path, c.options.empty() ? nullptr : c.options.data()));
    QxGiRasterImagePtr loaded = raster_->loadRasterImage(path);
    ASSERT_NE(loaded.get(), nullptr);
    EXPECT_EQ(loaded->pixelWidth(), c.width);
    EXPECT_EQ(loaded->pixelHeight(), c.height);
    EXPECT_EQ(loaded->colorDepth(), c.depth);
  }
}

TEST_F(RasterServicesTest, TransparentIndexIsKept)
{
  QxExGiRasterImagePtr image = makeImage(4, 4, 8);
  const std::uint32_t options[] = {qxFourCC("TCLR"), 5, 0, 0};
  ASSERT_TRUE(raster_->saveRasterImage(image.get(), file("t.png"), options));
  QxGiRasterImagePtr loaded = raster_->loadRasterImage(file("t.png"));
  ASSERT_NE(loaded.get(), nullptr);
  EXPECT_EQ(loaded->transparentColor(), 5);
}

TEST_F(RasterServicesTest, JpegQualityChangesTheFile)
{
  QxExGiRasterImagePtr image = makeImage(64, 64, 24);
  const std::uint32_t high[] = {qxFourCC("JQTY"), 85, 0, 0};
  const std::uint32_t low[] = {qxFourCC("JQTY"), 10, 0, 0};
  ASSERT_TRUE(raster_->saveRasterImage(image.get(), file("high.jpg"), qxFourCC("JPEG"), high));
  ASSERT_TRUE(raster_->saveRasterImage(image.get(), file("low.jpg"), qxFourCC("JPEG"), low));
  EXPECT_GT(readBytes(file("high.jpg")).size(), readBytes(file("low.jpg")).size());
}

TEST_F(RasterServicesTest, SavingByExtensionAndUnknownTargets)
{
  QxExGiRasterImagePtr image = makeImage(3, 2, 24);
  EXPECT_TRUE(raster_->saveRasterImage(image.get(), file("upper.BMP"), nullptr));
  EXPECT_EQ(raster_->imageFormat(file("upper.BMP")), qxFourCC("BMP "));
  EXPECT_FALSE(raster_->saveRasterImage(image.get(), file("x.unknown"), nullptr));
  EXPECT_FALSE(raster_->saveRasterImage(image.get(), file("x.ico"), nullptr));
  EXPECT_FALSE(raster_->saveRasterImage(image.get(), file("x.png"), qxFourCC("ABCD")));
  EXPECT_FALSE(raster_->saveRasterImage(nullptr, file("x.png"), nullptr));
}

// An image whose 24-bit pixels are red, green, blue in memory.
class RedFirstImage : public QxExGiRasterImage {
public:
  PixelFormatInfo pixelFormat() const override { return {0, 8, 8, 8, 16, 8, 0, 0, 24}; }
};

TEST_F(RasterServicesTest, RedFirstPixelsAreWrittenBlueFirst)
{
  QxSmartPtr<RedFirstImage> image = QxRxObjectImpl<RedFirstImage>::createObject();
  image->setSize(1, 1, 24);
  image->pixels() = {10, 20, 30, 0};
  const QxString path = file("rgb.bmp");
  ASSERT_TRUE(raster_->saveRasterImage(image.get(), path, qxFourCC("BMP ")));
  const Bytes bytes = readBytes(path);
  ASSERT_EQ(bytes.size(), 58u);
  EXPECT_EQ(Bytes(bytes.begin() + 54, bytes.end()), (Bytes{30, 20, 10, 0}));
  EXPECT_EQ(bytes[2], 58);
  EXPECT_EQ(bytes[10], 54);
}

// A grey TIFF of 2 x 1 pixels (10, 200) with an orientation tag.
Bytes orientedTiff(std::uint16_t orientation)
{
  Bytes out{'I', 'I', 42, 0, 8, 0, 0, 0};
  const std::uint16_t tags[][2] = {{256, 2}, {257, 1}, {258, 8},           {259, 1}, {262, 1},
                                   {273, 0}, {274, orientation}, {277, 1}, {278, 1}, {279, 2}};
  const std::uint32_t count = std::uint32_t(std::size(tags));
  const std::uint32_t dataOffset = 8 + 2 + count * 12 + 4;
  out.push_back(std::uint8_t(count));
  out.push_back(0);
  for (const auto& tag : tags) {
    const std::uint32_t value = tag[0] == 273 ? dataOffset : tag[1];
    const std::uint16_t type = tag[0] == 273 || tag[0] == 279 || tag[0] == 256 || tag[0] == 257 ? 4 : 3;
    for (std::uint32_t v : {std::uint32_t(tag[0]) | std::uint32_t(type) << 16, 1u, value})
      for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
  }
  out.insert(out.end(), {0, 0, 0, 0, 10, 200});
  return out;
}

TEST_F(RasterServicesTest, TiffOrientationIsCorrected)
{
  const struct {
    std::uint16_t orientation;
    bool noCorrection;
    std::uint32_t width;
    std::uint8_t first;
  } cases[] = {{1, false, 2, 10}, {3, false, 2, 200}, {2, false, 2, 200}, {4, false, 2, 10},
               {3, true, 2, 10},  {6, false, 1, 0},   {8, false, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.orientation);
    const Bytes tiff = orientedTiff(c.orientation);
    const std::uint32_t keep[] = {qxFourCC("NTFR"), 0, 0, 0};
    const std::uint32_t* options = c.noCorrection ? keep : nullptr;
    writeBytes(file("o.tif"), tiff);
    for (QxGiRasterImagePtr image :
         {raster_->loadRasterImage(file("o.tif"), options), raster_->loadRasterImage(streamOf(tiff).get(), options)}) {
      ASSERT_NE(image.get(), nullptr);
      EXPECT_EQ(image->pixelWidth(), c.width);
      EXPECT_EQ(image->pixelWidth() * image->pixelHeight(), 2u);
      if (c.width == 2) {
        EXPECT_EQ(rows(*image)[0], c.first);
      }
    }
  }
}

TEST_F(RasterServicesTest, ConvertBetweenStreams)
{
  QxStreamBufPtr png = streamOf({});
  ASSERT_TRUE(raster_->saveRasterImage(makeImage(5, 5, 24).get(), qxFourCC("PNG "), png.get()));
  png->rewind();
  QxStreamBufPtr jpeg = streamOf({});
  ASSERT_TRUE(raster_->convertImage(png.get(), jpeg.get(), qxFourCC("JPEG"), nullptr, nullptr));
  EXPECT_EQ(jpeg->tell(), 0u);
  EXPECT_EQ(raster_->imageFormat(jpeg.get()), qxFourCC("JPEG"));
  png->rewind();
  const std::uint32_t expectGif[] = {qxFourCC("FMT "), qxFourCC("GIF "), 0, 0};
  EXPECT_FALSE(raster_->convertImage(png.get(), streamOf({}).get(), qxFourCC("JPEG"), expectGif, nullptr));
  EXPECT_FALSE(raster_->convertImage(png.get(), streamOf({}).get(), qxFourCC("ICO "), nullptr, nullptr));
  EXPECT_FALSE(raster_->convertImage(streamOf({1, 2, 3}).get(), streamOf({}).get(), qxFourCC("PNG "), nullptr,
                                     nullptr));
  EXPECT_FALSE(raster_->convertImage(nullptr, streamOf({}).get(), qxFourCC("PNG "), nullptr, nullptr));
}

TEST_F(RasterServicesTest, ImageFieldsPaletteAndCopies)
{
  QxExGiRasterImagePtr image = makeImage(3, 2, 8);
  EXPECT_EQ(image->numColors(), 256u);
  EXPECT_EQ(voThrownCode([&] { image->color(256); }), 28);
  image->palette()[4 * 7 + 3] = 0x80;
  EXPECT_EQ(image->color(7), 0x80070707u);
  EXPECT_EQ(image->pixelFormat(), (QxGiRasterImage::PixelFormatInfo{16, 8, 8, 8, 0, 8, 24, 8, 32}));
  EXPECT_EQ(image->imageSource(), -1);
  EXPECT_EQ(image->transparencyMode(), -1);
  EXPECT_EQ(image->transparentColor(), -1);
  EXPECT_EQ(image->supportedParams(), 7u);

  const std::int32_t locks = module_->referenceCount();
  QxRxObjectPtr copy = image->cloneObject();
  auto* clone = dynamic_cast<QxExGiRasterImage*>(copy.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->module(), nullptr);
  EXPECT_EQ(module_->referenceCount(), locks);
  EXPECT_EQ(clone->scanLinesPointer(), image->scanLinesPointer());
  clone->copyContentsFrom(image.get());
  EXPECT_EQ(clone->module(), module_);
  EXPECT_EQ(module_->referenceCount(), locks + 1);

  QxExGiRasterImagePtr plain = QxExGiRasterImage::create();
  const struct {
    std::uint16_t depth;
    QxGiRasterImage::PixelFormatInfo format;
  } formats[] = {{24, {16, 8, 8, 8, 0, 8, 0, 0, 24}}, {16, {10, 5, 5, 5, 0, 5, 0, 0, 16}},
                 {32, {16, 8, 8, 8, 0, 8, 24, 8, 32}}, {4, {}}};
  for (const auto& f : formats) {
    plain->setSize(1, 1, f.depth);
    EXPECT_EQ(plain->pixelFormat(), f.format) << f.depth;
  }
}

TEST_F(RasterServicesTest, SwappedViewExchangesRedAndBlue)
{
  QxExGiRasterImagePtr image = makeImage(2, 1, 24);
  image->pixels() = {1, 2, 3, 4, 5, 6, 0, 0};
  QxGiRasterImagePtr swapped = QxGiSwappedRBImage::create(image.get());
  EXPECT_EQ(rows(*swapped), (Bytes{3, 2, 1, 6, 5, 4, 0, 0}));
  EXPECT_EQ(rows(*image), (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
  EXPECT_EQ(swapped->scanLinesPointer(), nullptr);
  EXPECT_EQ(swapped->pixelFormat(), (QxGiRasterImage::PixelFormatInfo{0, 8, 8, 8, 16, 8, 0, 0, 24}));

  QxExGiRasterImagePtr indexed = makeImage(2, 1, 8);
  indexed->palette().assign({1, 2, 3, 9});
  QxGiRasterImagePtr view = QxGiSwappedRBImage::create(indexed.get());
  EXPECT_EQ(view->paletteDataSize(), 4u);
  Bytes palette(4);
  view->paletteData(palette.data());
  // Palette entries are rebuilt from the packed colours: blue first, no alpha.
  EXPECT_EQ(palette, (Bytes{1, 2, 3, 0}));
  EXPECT_EQ(view->scanLinesPointer(), indexed->scanLinesPointer());
}

} // namespace
