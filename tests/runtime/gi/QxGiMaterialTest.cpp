#include "runtime/gi/QxGiMaterial.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiTraits.h"
#include "runtime/gi/QxGiVariant.h"
#include "tests/runtime/gi/GiTestClasses.h"
#include "tests/runtime/gi/GiTestImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Textures only hold and compare the image.
using TestImage = TestRasterImage;

class MaterialTest : public ::testing::Test {
protected:
  ScopedGiClasses classes_{GI_CLASS(QxGiVariant),
                           GI_CLASS(QxGiRasterImage),
                           GI_CLASS(QxGiMaterialTexture),
                           GI_CLASS(QxGiImageTexture),
                           GI_CLASS(QxGiImageFileTexture),
                           GI_CLASS(QxGiRasterImageTexture),
                           GI_CLASS(QxGiRasterImageFileTexture),
                           GI_CLASS(QxGiProceduralTexture),
                           GI_CLASS(QxGiGenericTexture),
                           GI_CLASS(QxGiMarbleTexture),
                           GI_CLASS(QxGiWoodTexture)};

  template <class T>
  static QxSmartPtr<T> create()
  {
    return QxSmartPtr<T>(T::desc()->create());
  }
};

} // namespace

TEST_F(MaterialTest, MaterialColourDefaultsAndEquality)
{
  QxGiMaterialColor a, b;
  EXPECT_EQ(a.method(), 0);
  EXPECT_EQ(a.factor(), 1.0);
  EXPECT_EQ(a.color().color(), 0xC2000000u);
  EXPECT_TRUE(a == b);
  b.setFactor(1.0 + 1e-15);
  EXPECT_FALSE(a == b);
  b = a;
  b.setMethod(1);
  EXPECT_FALSE(a == b);
  b = a;
  b.setColor(QxCmEntityColor(0, 0, 1));
  EXPECT_FALSE(a == b);
}

TEST_F(MaterialTest, ProceduralTexturesCompareEveryField)
{
  auto m1 = create<QxGiMarbleTexture>();
  auto m2 = create<QxGiMarbleTexture>();
  EXPECT_EQ(m1->proceduralType(), QxGiProceduralTexture::kMarble);
  EXPECT_TRUE(m1->isEqualTexture(m2.get()));
  m2->setSecondParameter(0.1);
  EXPECT_FALSE(m1->isEqualTexture(m2.get()));
  m1->copyContentsFrom(m2.get());
  EXPECT_TRUE(m1->isEqualTexture(m2.get()));

  auto w1 = create<QxGiWoodTexture>();
  auto w2 = create<QxGiWoodTexture>();
  EXPECT_EQ(w1->proceduralType(), QxGiProceduralTexture::kWood);
  QxGiMaterialColor c;
  c.setFactor(0.5);
  w2->setSecondColor(c);
  w2->setThirdParameter(2.0);
  EXPECT_FALSE(w1->isEqualTexture(w2.get()));
  w1->copyContentsFrom(w2.get());
  EXPECT_TRUE(w1->isEqualTexture(w2.get()));
  EXPECT_EQ(w1->secondColor().factor(), 0.5);
  EXPECT_FALSE(w1->isEqualTexture(m1.get()));
  EXPECT_FALSE(w1->isEqualTexture(nullptr));
}

TEST_F(MaterialTest, CopyingFromAnotherClassIsNotApplicable)
{
  auto wood = create<QxGiWoodTexture>();
  auto marble = create<QxGiMarbleTexture>();
  EXPECT_EQ(thrownCode([&] { wood->copyContentsFrom(marble.get()); }), 4);
  EXPECT_EQ(thrownCode([&] { wood->copyContentsFrom(nullptr); }), 4);
  auto file = create<QxGiImageFileTexture>();
  EXPECT_EQ(thrownCode([&] { file->copyContentsFrom(wood.get()); }), 4);
  // A raster image file texture is an image file texture.
  auto rasterFile = create<QxGiRasterImageFileTexture>();
  rasterFile->setSourceFileName(QxString(u"a.png"));
  file->copyContentsFrom(rasterFile.get());
  EXPECT_EQ(std::u16string(file->sourceFileName().c_str()), u"a.png");
}

TEST_F(MaterialTest, ImageTexturesCompareNamesAndImageIdentity)
{
  auto file = create<QxGiImageFileTexture>();
  auto rasterFile = create<QxGiRasterImageFileTexture>();
  file->setSourceFileName(QxString(u"wood.jpg"));
  rasterFile->setSourceFileName(QxString(u"wood.jpg"));
  EXPECT_FALSE(file->isEqualTexture(rasterFile.get())); // different classes
  auto file2 = create<QxGiImageFileTexture>();
  file2->setSourceFileName(QxString(u"Wood.jpg"));
  EXPECT_FALSE(file->isEqualTexture(file2.get()));
  file2->setSourceFileName(QxString(u"wood.jpg"));
  EXPECT_TRUE(file->isEqualTexture(file2.get()));

  QxSmartPtr<QxGiRasterImage> image1 = QxRxObjectImpl<TestImage>::createObject();
  QxSmartPtr<QxGiRasterImage> image2 = QxRxObjectImpl<TestImage>::createObject();
  auto r1 = create<QxGiRasterImageTexture>();
  auto r2 = create<QxGiRasterImageTexture>();
  r1->setRasterImage(image1.get());
  r2->setRasterImage(image2.get());
  EXPECT_FALSE(r1->isEqualTexture(r2.get())); // identical but distinct images
  r2->copyContentsFrom(r1.get());
  EXPECT_EQ(r2->rasterImage(), image1.get()); // shared, not copied
  EXPECT_TRUE(r1->isEqualTexture(r2.get()));
  EXPECT_EQ(image1->referenceCount(), 3);
  r1->setRasterImage(nullptr);
  EXPECT_EQ(image1->referenceCount(), 2);
}

TEST_F(MaterialTest, RasterImageFileTextureKeepsAnInnerTexture)
{
  QxSmartPtr<QxGiRasterImage> image = QxRxObjectImpl<TestImage>::createObject();
  auto t = create<QxGiRasterImageFileTexture>();
  EXPECT_EQ(t->rasterImage(), nullptr);
  EXPECT_EQ(t->rasterImageTexture(), nullptr);
  t->setRasterImage(image.get());
  ASSERT_NE(t->rasterImageTexture(), nullptr);
  EXPECT_EQ(t->rasterImage(), image.get());
  auto copy = create<QxGiRasterImageFileTexture>();
  t->setSourceFileName(QxString(u"x.tif"));
  copy->copyContentsFrom(t.get());
  EXPECT_TRUE(copy->isEqualTexture(t.get()));
  EXPECT_NE(copy->rasterImageTexture(), t->rasterImageTexture());
  t->setRasterImage(nullptr);
  EXPECT_EQ(t->rasterImageTexture(), nullptr);
  EXPECT_FALSE(copy->isEqualTexture(t.get()));
  EXPECT_EQ(image->referenceCount(), 2); // the caller's and the copy's inner texture
}

TEST_F(MaterialTest, GenericTextureDefinitionIsCopied)
{
  auto g = create<QxGiGenericTexture>();
  EXPECT_EQ(g->proceduralType(), QxGiProceduralTexture::kGeneric);
  QxGiVariantPtr out;
  g->definition(out);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->type(), QxGiVariant::kUndefined);
  EXPECT_FALSE(g->definitionPointer());

  auto g2 = create<QxGiGenericTexture>();
  EXPECT_TRUE(g->isEqualTexture(g2.get()));
  QxStaticRxObject<QxGiVariant> definition;
  definition.setTableEntry(QxString(u"scale"), *QxGiVariant::makeVariant(2.0));
  g->setDefinition(definition);
  EXPECT_FALSE(g->isEqualTexture(g2.get())); // only one has a definition
  g->definition(out);
  out->setTableEntry(QxString(u"scale"), *QxGiVariant::makeVariant(3.0));
  EXPECT_EQ(g->definitionPointer()->tableEntry(QxString(u"scale"))->doubleValue(), 2.0);

  g2->copyContentsFrom(g.get());
  EXPECT_TRUE(g->isEqualTexture(g2.get()));
  EXPECT_NE(g2->definitionPointer().get(), g->definitionPointer().get());
  g2->setDefinition(*out);
  EXPECT_FALSE(g->isEqualTexture(g2.get()));
}

TEST_F(MaterialTest, TraitInterfacesAreRegisteredUnderTheirParents)
{
  ScopedGiClasses traits{GI_CLASS(QxGiDrawableTraits), GI_CLASS(QxGiLightTraits),
                         GI_CLASS(QxGiStandardLightTraits), GI_CLASS(QxGiPointLightTraits),
                         GI_CLASS(QxGiWebLightTraits)};
  EXPECT_TRUE(QxGiWebLightTraits::desc()->isDerivedFrom(QxGiLightTraits::desc()));
  EXPECT_FALSE(QxGiLightTraits::desc()->isDerivedFrom(QxGiWebLightTraits::desc()));
  EXPECT_EQ(thrownCode([] { QxGiWebLightTraits::desc()->create(); }), 4);
  EXPECT_EQ(qxCoreClassConstructor(kQxCoreClass_QxGiWebLightTraits), nullptr);
  EXPECT_NE(qxCoreClassConstructor(kQxCoreClass_QxGiWoodTexture), nullptr);
}
