#include "runtime/gi/QxRasterServices.h"

#include "runtime/core/QxRxClass.h"
#include "tests/runtime/gi/GiTestClasses.h"

#include <gtest/gtest.h>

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
