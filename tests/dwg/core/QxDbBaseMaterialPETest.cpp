// The material and visual-style protocol extensions on their DWG classes:
// the default materials known by id, visual-style names and the
// internal-use flag, and the shared base classes the extensions answer.
#include "dwg/core/QxDbBaseLayerPE.h"
#include "dwg/core/QxDbMaterial.h"
#include "dwg/entities/QxDbVisualStyle.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/entities/QxDbLayoutTestSupport.h"

namespace {

class BaseMaterialPETest : public VoLayoutTest {
protected:
  template <class PE>
  static QxSmartPtr<PE> extensionOf(const QxRxObject* object)
  {
    return QxSmartPtr<PE>(dynamic_cast<PE*>(object->queryProtocol(PE::desc())), kQxAttach);
  }
};

TEST_F(BaseMaterialPETest, DefaultMaterialsAreKnownByIdNotByName)
{
  QxDbObjectPtr global = db_->getMaterialGlobalId().openObject();
  ASSERT_TRUE(global);
  auto pe = extensionOf<QxDbBaseMaterialPE>(global.get());
  ASSERT_TRUE(pe) << "materials carry the extension";
  EXPECT_TRUE(pe->isDefaultMaterial(global.get()));
  EXPECT_EQ(pe->materialName(global.get()), QxString(u"Global"));

  QxDbMaterialPtr loose = QxDbMaterial::createObject();
  EXPECT_FALSE(pe->isDefaultMaterial(loose.get())) << "outside a database";
  QxDbMaterialPtr steel = QxDbMaterial::createObject();
  QxDbDictionaryPtr materials = open<QxDbDictionary>(db_->getMaterialDictionaryId(), QxDb::kForWrite);
  materials->setAt(QxString(u"Steel"), steel.get());
  EXPECT_FALSE(pe->isDefaultMaterial(steel.get()));
  EXPECT_EQ(pe->materialName(steel.get()), QxString(u"Steel"));
  EXPECT_FALSE(pe->isDefaultMaterial(nullptr));
  EXPECT_THROW(pe->materialName(materials.get()), QxError);
}

TEST_F(BaseMaterialPETest, VisualStylesAnswerTheirNameAndInternalFlag)
{
  QxDbVisualStylePtr style = QxDbVisualStyle::createObject();
  QxDbDictionaryPtr styles = open<QxDbDictionary>(db_->getVisualStyleDictionaryId(true), QxDb::kForWrite);
  styles->setAt(QxString(u"Mine"), style.get());
  auto pe = extensionOf<QxDbBaseVisualStylePE>(style.get());
  ASSERT_TRUE(pe) << "visual styles carry the extension";
  EXPECT_EQ(pe->visualStyleName(style.get()), QxString(u"Mine"));
  EXPECT_FALSE(pe->isInternalVisualStyle(style.get()));
  style->setInternalUseOnly(true);
  EXPECT_TRUE(pe->isInternalVisualStyle(style.get()));
  EXPECT_FALSE(pe->isInternalVisualStyle(nullptr));
  EXPECT_THROW(pe->isInternalVisualStyle(styles.get()), QxError);
}

TEST_F(BaseMaterialPETest, TheExtensionsAnswerTheirSharedBases)
{
  const struct {
    QxRxObject* extension;
    QxRxClass* base;
    const char* name;
  } cases[] = {{&QxDbBaseLayerPEImpl::instance(), QxBaseLayerPEImpl::desc(), "layer"},
               {&QxDbBaseMaterialPEImpl::instance(), QxBaseMaterialPEImpl::desc(), "material"},
               {&QxDbBaseVisualStylePEImpl::instance(), QxBaseVisualStylePEImpl::desc(), "visual style"}};
  for (const auto& c : cases) {
    ASSERT_NE(c.base, nullptr);
    QxRxObjectPtr asked(c.extension->queryProtocol(c.base), kQxAttach);
    EXPECT_EQ(asked.get(), c.extension) << c.name;
    EXPECT_EQ(c.extension->classDescriptor(), c.base);
  }
}

} // namespace
