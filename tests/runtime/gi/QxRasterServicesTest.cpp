#include "runtime/gi/QxRasterServices.h"

#include "runtime/core/QxRxClass.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "tests/runtime/core/QxRxRuntimeTestSupport.h"
#include "tests/runtime/gi/GiTestClasses.h"
#include "tests/runtime/gi/GiTestImage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint32_t kBmp = 0x20504D42; // "BMP "
constexpr std::uint32_t kPng = 0x20474E50; // "PNG "
constexpr std::uint32_t kTif = 0x20464954; // "TIF "

// Raster services that know a list of types and nothing else.
class FakeRasterServices : public QxRxRasterServices {
public:
  QxArray<std::uint32_t> types;

  QxGiRasterImagePtr loadRasterImage(QxStreamBuf*, const std::uint32_t*) override { return nullptr; }
  QxGiRasterImagePtr loadRasterImage(const QxString&, const std::uint32_t*) override { return nullptr; }
  QxGiRasterImagePtr loadRasterImage(const std::uint8_t*, std::uint32_t, const std::uint32_t*) override
  {
    return nullptr;
  }
  bool saveRasterImage(const QxGiRasterImage*, const QxString&, std::uint32_t, const std::uint32_t*) override
  {
    return false;
  }
  bool saveRasterImage(const QxGiRasterImage*, const QxString&, const std::uint32_t*) override { return false; }
  bool saveRasterImage(QxStreamBuf*, const QxGiRasterImage*, std::uint32_t, const std::uint32_t*) override
  {
    return false;
  }
  bool saveRasterImage(const QxGiRasterImage*, std::uint32_t, QxStreamBuf*, const std::uint32_t*) override
  {
    return false;
  }
  QxArray<std::uint32_t> rasterImageTypes() const override { return types; }
  QxString typeToExtension(std::uint32_t, QxString*) const override { return QxString(); }
  std::uint32_t extensionToType(const QxString&) const override { return 0; }
  std::uint32_t imageFormat(QxStreamBuf*) const override { return 0; }
  std::uint32_t imageFormat(const QxString&) const override { return 0; }
  void initApp() override {}
  void uninitApp() override {}
};

} // namespace

TEST(RasterServicesTest, TypeIsSupportedWhenTheModuleListsIt)
{
  QxRxStaticModule<FakeRasterServices> services(QxString(u"RxRasterServices"));
  EXPECT_FALSE(services.isRasterImageTypeSupported(kBmp));
  services.types.append(kPng);
  services.types.append(kBmp);
  EXPECT_TRUE(services.isRasterImageTypeSupported(kBmp));
  EXPECT_TRUE(services.isRasterImageTypeSupported(kPng));
  EXPECT_FALSE(services.isRasterImageTypeSupported(kTif));
  EXPECT_FALSE(services.isRasterImageTypeSupported(0));
}

namespace {

// What the fake conversion extension was called with.
struct ConvertCall {
  const QxGiRasterImage* image = nullptr;
  bool first = false, second = false, third = false, fourth = false, fifth = false;
  double brightness = 0, contrast = 0, fade = 0;
  std::uint32_t background = 0;
  const QxGiRasterImage* destination = nullptr;
};

// The processor module's state across a test.
struct FakeProcessor {
  static inline int created = 0;
  static inline bool attachExtension = true;
  static inline std::vector<ConvertCall> calls;
  static inline QxGiRasterImagePtr answer;
};

class FakeConvertPE : public QxRasterConvertPE {
public:
  QxGiRasterImagePtr convertImage(const QxGiRasterImage* image, bool first, double brightness, double contrast,
                                  double fade, std::uint32_t background, bool second, bool third, bool fourth,
                                  const QxGiRasterImage* destination, bool fifth) override
  {
    FakeProcessor::calls.push_back(
        {image, first, second, third, fourth, fifth, brightness, contrast, fade, background, destination});
    return FakeProcessor::answer;
  }
};

// Attaches the conversion extension to raster images while it runs.
class FakeProcessorModule : public QxRasterProcessingServices {
public:
  void initApp() override
  {
    if (FakeProcessor::attachExtension)
      QxGiRasterImage::desc()->addProtocolExtension(QxRasterConvertPE::desc(), &extension_);
  }
  void uninitApp() override
  {
    if (FakeProcessor::attachExtension)
      QxGiRasterImage::desc()->removeProtocolExtension(QxRasterConvertPE::desc());
  }

private:
  QxStaticRxObject<FakeConvertPE> extension_;
};

QxRxModule* createFakeProcessor(const QxString& name)
{
  ++FakeProcessor::created;
  return new QxRxStaticModule<FakeProcessorModule>(name);
}

const QxStaticModuleMapEntry kProcessorMap[] = {{u"RasterProcessor", &createFakeProcessor}, {nullptr, nullptr}};
const QxStaticModuleMapEntry kEmptyMap[] = {{nullptr, nullptr}};

class ConvertImageTest : public QxRuntimeTest {
protected:
  void SetUp() override
  {
    QxRuntimeTest::SetUp();
    qxRegisterStaticModuleMap(kProcessorMap);
    FakeProcessor::created = 0;
    FakeProcessor::attachExtension = true;
    FakeProcessor::calls.clear();
  }
  void TearDown() override
  {
    FakeProcessor::answer = nullptr;
    QxRuntimeTest::TearDown();
  }

  static QxGiRasterImagePtr makeImage()
  {
    auto image = QxRxObjectImpl<TestRasterImage>::createObject();
    image->width = image->height = 2;
    image->allocate();
    return QxGiRasterImagePtr(image.qxStoreNull(), kQxAttach);
  }
};

} // namespace

TEST_F(ConvertImageTest, LoadsTheProcessorAndPassesTheArgumentsUnchanged)
{
  QxGiRasterImagePtr image = makeImage();
  QxGiRasterImagePtr description = makeImage();
  FakeProcessor::answer = makeImage();
  QxGiRasterImagePtr converted =
      QxGiRasterImage::convertImage(image.get(), false, 50.0, 50.0, 0.0, 0x00FFEEDD, false, true, false,
                                    description.get(), true);
  EXPECT_EQ(converted, FakeProcessor::answer);
  ASSERT_EQ(FakeProcessor::calls.size(), 1u);
  const ConvertCall& call = FakeProcessor::calls[0];
  EXPECT_EQ(call.image, image.get());
  EXPECT_FALSE(call.first);
  EXPECT_EQ(call.brightness, 50.0);
  EXPECT_EQ(call.contrast, 50.0);
  EXPECT_EQ(call.fade, 0.0);
  EXPECT_EQ(call.background, 0x00FFEEDDu);
  EXPECT_FALSE(call.second);
  EXPECT_TRUE(call.third);
  EXPECT_FALSE(call.fourth);
  EXPECT_EQ(call.destination, description.get());
  EXPECT_TRUE(call.fifth);

  // The module stays loaded, unlocked, for the next conversion.
  QxGiRasterImage::convertImage(image.get(), true, 60.0, 40.0, 10.0, 0, true, false, true, nullptr, false);
  EXPECT_EQ(FakeProcessor::created, 1);
  ASSERT_EQ(FakeProcessor::calls.size(), 2u);
  EXPECT_TRUE(FakeProcessor::calls[1].first);
  EXPECT_EQ(FakeProcessor::calls[1].brightness, 60.0);
  EXPECT_EQ(root().getModule(QxString(u"RasterProcessor"))->referenceCount(), 1); // the getModule lock only
}

TEST_F(ConvertImageTest, FailuresOfTheConversionEntry)
{
  QxGiRasterImagePtr image = makeImage();
  const auto convert = [&](const QxGiRasterImage* which) {
    QxGiRasterImage::convertImage(which, false, 50.0, 50.0, 0.0, 0, false, false, false, nullptr, false);
  };
  EXPECT_EQ(thrownCode([&] { convert(nullptr); }), eInvalidInput);

  // A processor that attaches no extension.
  FakeProcessor::attachExtension = false;
  EXPECT_EQ(thrownCode([&] { convert(image.get()); }), eNotThatKindOfClass);
  EXPECT_THROW(convert(image.get()), QxError_NotThatKindOfClass);
  EXPECT_TRUE(root().unloadModule(QxString(u"RasterProcessor")));

  // No processor module at all.
  qxRegisterStaticModuleMap(kEmptyMap);
  EXPECT_EQ(thrownCode([&] { convert(image.get()); }), eFileNotFound);
  EXPECT_TRUE(FakeProcessor::calls.empty());
}

TEST(ConvertImage, NeedsARunningRuntime)
{
  auto image = QxRxObjectImpl<TestRasterImage>::createObject();
  EXPECT_EQ(thrownCode([&] {
              QxGiRasterImage::convertImage(image.get(), false, 50.0, 50.0, 0.0, 0, false, false, false, nullptr,
                                            false);
            }),
            eNotInitializedYet);
}
