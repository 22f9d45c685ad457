// Entities bound to colour-book colour objects, the material mapper kept in
// an entity's extended data, and property changes handed to sub-entities.
#include "dwg/core/QxCmColor.h"
#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbMaterialTraits.h"
#include "dwg/core/QxResBuf.h"
#include "dwg/entities/QxDbColor.h"
#include "runtime/core/QxError.h"
#include "tests/dwg/core/QxDbDefaultContentsTestSupport.h"

namespace {

class Entity : public QxDbEntity {};

class QxDbEntityPropertiesTest : public VoInitializedDrawingTest {
protected:
  QxDbObjectId addEntity(QxDbObjectId block = QxDbObjectId())
  {
    QxDbEntityPtr entity(new Entity, kQxAttach);
    return open<QxDbBlockTableRecord>(block.isNull() ? db_->getModelSpaceId() : block, QxDb::kForWrite)
        ->addEntity(entity.get());
  }
  QxDbObjectId colorEntry(const char16_t* key)
  {
    QxDbDictionaryPtr colors = open<QxDbDictionary>(db_->getColorDictionaryId(false));
    return colors ? colors->getIdAt(QxString(key)) : QxDbObjectId();
  }
  static QxCmColor bookColor(std::uint8_t red, const char16_t* name, const char16_t* book)
  {
    QxCmColor color;
    color.setRGB(red, 20, 30);
    color.setNames(QxString(name), QxString(book));
    return color;
  }
};

} // namespace

TEST_F(QxDbEntityPropertiesTest, NamedTrueColourKeepsItsNamesThroughAColourObject)
{
  const QxDbObjectId id = addEntity();
  ASSERT_EQ(open<QxDbEntity>(id, QxDb::kForWrite)->setColor(bookColor(10, u"SKY", u"BOOK")), eOk);
  // The colour object is made under the book key and the entity bound to it.
  const QxDbObjectId made = colorEntry(u"BOOK$SKY");
  ASSERT_FALSE(made.isNull());
  QxDbEntityPtr entity = open<QxDbEntity>(id);
  EXPECT_EQ(entity->entityImpl()->colorId, made);
  EXPECT_EQ(voText(entity->color().colorName()), u"SKY");
  EXPECT_EQ(voText(entity->color().bookName()), u"BOOK");
  EXPECT_EQ(entity->entityColor().color(), bookColor(10, u"SKY", u"BOOK").color());
  entity = nullptr;

  // A second entity with the same colour shares the object; another value
  // under that name does not bind and keeps its plain colour.
  const QxDbObjectId other = addEntity();
  open<QxDbEntity>(other, QxDb::kForWrite)->setColor(bookColor(10, u"SKY", u"BOOK"));
  EXPECT_EQ(open<QxDbEntity>(other)->entityImpl()->colorId, made);
  open<QxDbEntity>(other, QxDb::kForWrite)->setColor(bookColor(99, u"SKY", u"BOOK"));
  EXPECT_TRUE(open<QxDbEntity>(other)->entityImpl()->colorId.isNull());
  EXPECT_TRUE(open<QxDbEntity>(other)->color().colorName().isEmpty());

  // An index colour with a name makes no colour object.
  QxCmColor indexed;
  indexed.setColorIndex(3);
  indexed.setNames(QxString(u"GREEN"), QxString(u"BOOK"));
  open<QxDbEntity>(other, QxDb::kForWrite)->setColor(indexed);
  EXPECT_TRUE(colorEntry(u"BOOK$GREEN").isNull());
}

TEST_F(QxDbEntityPropertiesTest, SetColorIdTakesTheObjectsColour)
{
  const QxCmColor sky = bookColor(40, u"SKY", u"BOOK");
  const QxDbObjectId colorId = qxColorIdForName(db_.get(), QxString(u"BOOK$SKY"), &sky);
  ASSERT_FALSE(colorId.isNull());
  EXPECT_EQ(qxColorIdForName(db_.get(), QxString(u"BOOK$SKY"), nullptr), colorId);
  EXPECT_TRUE(qxColorIdForName(db_.get(), QxString(u"BOOK$NONE"), nullptr).isNull());

  const QxDbObjectId id = addEntity();
  {
    QxDbEntityPtr entity = open<QxDbEntity>(id, QxDb::kForWrite);
    entity->entityImpl()->explicitFlags = 0;
    ASSERT_EQ(entity->setColorId(colorId), eOk);
    EXPECT_EQ(entity->entityImpl()->color, sky.color());
    EXPECT_NE(entity->entityImpl()->explicitFlags & kQxEntColorSet, 0);
    EXPECT_EQ(voText(entity->color().colorName()), u"SKY");
    // Not a colour object: the wrong-class error, nothing changed.
    EXPECT_EQ(voThrownCode([&] { entity->setColorId(db_->getLayerZeroId()); }), eNotThatKindOfClass);
    EXPECT_EQ(entity->entityImpl()->colorId, colorId);
    // A colour id that names something else is reported when read.
    entity->entityImpl()->colorId = db_->getLayerZeroId();
    EXPECT_EQ(voThrownCode([&] { entity->color(); }), eNotThatKindOfClass);
    ASSERT_EQ(entity->setColorId(QxDbObjectId()), eOk);
    EXPECT_EQ(entity->entityImpl()->color, sky.color());
    EXPECT_TRUE(entity->color().colorName().isEmpty());
  }
}

TEST_F(QxDbEntityPropertiesTest, EditingTheColourObjectRecoloursTheEntity)
{
  const QxCmColor sky = bookColor(40, u"SKY", u"BOOK");
  const QxDbObjectId colorId = qxColorIdForName(db_.get(), QxString(u"BOOK$SKY"), &sky);
  const QxDbObjectId id = addEntity();
  ASSERT_EQ(open<QxDbEntity>(id, QxDb::kForWrite)->setColorId(colorId), eOk);
  EXPECT_EQ(voText(open<QxDbEntity>(id)->color().colorName()), u"SKY");

  const QxCmColor sea = bookColor(90, u"SEA", u"BOOK");
  open<QxDbColor>(colorId, QxDb::kForWrite)->setColor(sea);
  QxDbEntityPtr entity = open<QxDbEntity>(id);
  EXPECT_EQ(entity->entityColor().color(), sea.color());
  EXPECT_EQ(entity->color().color(), sea.color());
  EXPECT_EQ(voText(entity->color().colorName()), u"SEA");
}

TEST_F(QxDbEntityPropertiesTest, MaterialMapperIsKeptInExtendedData)
{
  const QxDbObjectId id = addEntity();
  QxDbEntityPtr entity = open<QxDbEntity>(id, QxDb::kForWrite);
  QxGiMapper read;
  EXPECT_FALSE(entity->materialMapper(read));

  QxGiMapper mapper;
  mapper.setProjection(2);
  mapper.setUTiling(2);
  mapper.setVTiling(3);
  ASSERT_EQ(entity->setMaterialMapper(&mapper), eOk);
  EXPECT_TRUE(entity->xData(QxString(u"ACAD_MATERIAL_MAPPER")));
  EXPECT_TRUE(entity->xData(QxString(u"ACAD_MATERIAL_MAPPER_2")));
  ASSERT_TRUE(entity->materialMapper(read));
  EXPECT_EQ(read, mapper);

  // Read again from the extended data once the entity changed.
  entity->entityImpl()->setModified(true);
  ASSERT_TRUE(entity->materialMapper(read));
  EXPECT_EQ(read, mapper);

  // Equal tilings empty the second application.
  mapper.setVTiling(2);
  entity->setMaterialMapper(&mapper);
  EXPECT_FALSE(entity->xData(QxString(u"ACAD_MATERIAL_MAPPER_2")));
  entity->entityImpl()->setModified(true);
  ASSERT_TRUE(entity->materialMapper(read));
  EXPECT_EQ(read.vTiling(), 2);

  ASSERT_EQ(entity->setMaterialMapper(nullptr), eOk);
  EXPECT_FALSE(entity->xData(QxString(u"ACAD_MATERIAL_MAPPER")));
  EXPECT_FALSE(entity->materialMapper(read));
  entity->entityImpl()->setModified(true);
  EXPECT_FALSE(entity->materialMapper(read));
}
