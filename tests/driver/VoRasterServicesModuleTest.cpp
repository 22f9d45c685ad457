// The raster services as the kit finds them: a row of the static module
// map, loaded by name while the runtime runs.
#include "driver/lib/VoRasterServices.h"

#include "driver/lib/VoText.h"
#include "runtime/core/QxRxInit.h"
#include "runtime/core/QxRxSystemRegistry.h"
#include "runtime/io/QxSystemServicesImpl.h"
#include "runtime/text/QxCodePageMap.h"
#include "tests/support/VoRun.h"

#include <gtest/gtest.h>

namespace {

const QxStaticModuleMapEntry kMap[] = {vo::kRasterServicesModuleRow, {nullptr, nullptr}};

class RasterServicesModuleTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    previous_ = qxStaticModuleMap();
    qxRegisterStaticModuleMap(kMap);
    ASSERT_TRUE(qxInitializeRuntime(QxRxObjectImpl<RxSystemServicesImpl, QxRxSystemServices>::createObject().get()));
  }
  void TearDown() override
  {
    qxUninitializeRuntime();
    // Stopping the runtime empties the code-page map the other tests use.
    QxCodePageMap::init();
    qxRegisterStaticModuleMap(previous_);
  }

  const QxStaticModuleMapEntry* previous_ = nullptr;
};

TEST_F(RasterServicesModuleTest, LoadsByNameAndStaysLockedByItsImages)
{
  votest::TempDir dir;
  const QxString path = vo::FromUtf8((dir.path() / "dot.bmp").string());
  {
    QxRxModulePtr module = qxRuntimeRoot()->loadModule(QxString(u"RxRasterServices"), false);
    ASSERT_NE(module.get(), nullptr);
    EXPECT_EQ(vo::ToUtf8(module->moduleName()).rfind("RxRasterServices", 0), 0u);
    auto* services = dynamic_cast<QxRxRasterServices*>(module.get());
    ASSERT_NE(services, nullptr);

    QxExGiRasterImagePtr image = QxExGiRasterImage::create();
    image->setSize(1, 1, 24);
    image->pixels() = {1, 2, 3, 0};
    ASSERT_TRUE(services->saveRasterImage(image.get(), path, qxFourCC("BMP ")));
    const std::int32_t locks = module->referenceCount();
    QxGiRasterImagePtr loaded = services->loadRasterImage(path);
    ASSERT_NE(loaded.get(), nullptr);
    EXPECT_EQ(module->referenceCount(), locks + 1);
    EXPECT_EQ(services->imageFormat(path), qxFourCC("BMP "));
    loaded = nullptr;
    EXPECT_EQ(module->referenceCount(), locks);
  }
  EXPECT_TRUE(qxRuntimeRoot()->unloadModule(QxString(u"RxRasterServices")));
}

} // namespace
