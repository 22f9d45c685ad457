#include "runtime/gi/QxGiTraits.h"

#include "runtime/core/QxCoreClasses.h"
#include "runtime/core/QxRxClass.h"
#include "runtime/gi/QxGiDefaultGeometry.h"
#include "runtime/gi/QxGiFill.h"
#include "runtime/gi/QxGiMaterial.h"
#include "runtime/gi/QxGiToneOperator.h"
#include "runtime/gi/QxGiVariant.h"
#include "runtime/gi/QxGiVisualStyle.h"

#include <gtest/gtest.h>

namespace {

const QxCoreClassGroup kGroups[] = {QxCoreClassGroup::Kernel,   QxCoreClassGroup::Crypto,
                                    QxCoreClassGroup::Editor,   QxCoreClassGroup::Graphics,
                                    QxCoreClassGroup::Services, QxCoreClassGroup::Properties};

// Registers every core class with its own creation function, and removes
// them again.
class AllCoreClasses {
public:
  AllCoreClasses()
  {
    for (QxCoreClassGroup g : kGroups)
      qxRegisterCoreClassGroup(g, nullptr);
  }
  ~AllCoreClasses()
  {
    for (int g = 5; g >= 0; --g)
      qxRemoveCoreClassGroup(kGroups[g]);
  }
};

} // namespace

TEST(GiClasses, EveryCreatableGraphicsClassMakesObjectsOfItsOwnClass)
{
  AllCoreClasses classes;
  int made = 0;
  for (int i = 0; i < kQxCoreClassCount; ++i) {
    const auto id = static_cast<QxCoreClassId>(i);
    const QxCoreClassInfo& info = qxCoreClassInfo(id);
    if (info.group != QxCoreClassGroup::Graphics || !info.creatable)
      continue;
    SCOPED_TRACE(info.name);
    QxRxObjectPtr object = qxCoreClassSlot(id)->create();
    ASSERT_TRUE(object);
    EXPECT_EQ(object->classDescriptor(), qxCoreClassSlot(id));
    EXPECT_EQ(object->referenceCount(), 1);
    QxRxObjectPtr asked(object->queryProtocol(qxCoreClassSlot(id)), kQxAttach);
    EXPECT_EQ(asked.get(), object.get());
    ++made;
  }
  EXPECT_EQ(made, 12); // variants, two tone operators, six textures, three fills
}

TEST(GiClasses, ObjectsAnswerForTheirWholeClassChain)
{
  AllCoreClasses classes;
  QxRxObjectPtr hatch = QxGiFillHatch::desc()->create();
  for (QxRxClass* d : {QxGiFillHatch::desc(), QxGiHatchPattern::desc(), QxGiFill::desc(), QxRxObject::desc()}) {
    QxRxObjectPtr answer(hatch->queryProtocol(d), kQxAttach);
    EXPECT_EQ(answer.get(), hatch.get());
  }
  EXPECT_EQ(hatch->queryProtocol(QxGiVariant::desc()), nullptr);

  QxRxObjectPtr photo = QxGiPhotographicExposureParameters::desc()->create();
  QxSmartPtr<QxGiToneOperatorParameters> tone(photo);
  EXPECT_EQ(tone.get(), photo.get());
  EXPECT_THROW(QxSmartPtr<QxGiMaterialTexture>{photo}, QxError);

  QxSmartPtr<QxGiVisualStyle> style = QxRxObjectImpl<QxGiVisualStyleDataContainer>::createObject();
  EXPECT_EQ(style->classDescriptor(), QxGiVisualStyle::desc());
  QxRxObjectPtr face(style->faceStyle().queryProtocol(QxGiFaceStyle::desc()), kQxAttach);
  EXPECT_EQ(face.get(), &style->faceStyle());
  EXPECT_TRUE(QxGiVisualStyleTraits::desc()->isDerivedFrom(QxGiDrawableTraits::desc()));
  EXPECT_TRUE(QxGiWorldGeometry::desc()->isDerivedFrom(QxGiGeometry::desc()));
}
