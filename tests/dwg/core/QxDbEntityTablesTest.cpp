// Entity properties that name symbol table records. The registered
// application table stands in for the layer and linetype tables: the
// lookups only ask a table for a record by name.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbHostAppServices.h"
#include "dwg/core/QxDbLayerTable.h"
#include "runtime/core/QxError.h"
#include "tests/dwg/core/QxDbAuditTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

class QxDbEntityTablesTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override
  {
    QxDbEntity::rxInit();
    QxDbLayerTable::rxInit();
  }
  void unregisterMore() override
  {
    entity_ = nullptr;
    QxDbLayerTable::rxUninit();
    QxDbEntity::rxUninit();
  }

  // A new layer named `name` in the layer table.
  QxDbObjectId addLayer(const char16_t* name, bool locked, bool hidden)
  {
    QxDbLayerTableRecordPtr layer = QxDbLayerTableRecord::createObject();
    layer->setName(QxString(name));
    layer->setIsLocked(locked);
    QxDbSymbolTablePtr layers = openTable(db_->getLayerTableId());
    const QxDbObjectId id = layers->add(layer.get());
    if (hidden)
      layer->setIsHidden(true);
    return id;
  }

  class Entity : public QxDbEntity {};

  QxDbEntity* newEntity()
  {
    entity_ = QxSmartPtr<QxDbEntity>(new Entity, kQxAttach);
    db_->addObject(entity_.get(), db_->objectId());
    return entity_.get();
  }

  QxSmartPtr<QxDbEntity> entity_;
};

TEST_F(QxDbEntityTablesTest, LayerAndLinetypeByName)
{
  const QxDbObjectId walls = add(u"WALLS");
  db_->dbImpl()->idLayerTable = db_->getRegAppTableId();
  db_->dbImpl()->idLinetypeTable = db_->getRegAppTableId();
  // The database's default records stand in too, so that it does not look
  // them up in tables of the wrong class.
  db_->dbImpl()->idLayerZero = db_->getRegAppAcadId();
  db_->dbImpl()->idLinetypeByLayer = db_->getRegAppAcadId();
  db_->dbImpl()->idLinetypeByBlock = db_->getRegAppAcadId();
  table_ = nullptr;

  QxDbEntity* entity = newEntity();
  EXPECT_EQ(entity->setLayer(QxString(u"walls")), eOk);
  EXPECT_EQ(entity->layerId(), walls);
  EXPECT_EQ(voText(entity->layer()), u"WALLS");
  EXPECT_EQ(entity->setLayer(QxString(u"doors")), eKeyNotFound);
  EXPECT_EQ(entity->layerId(), walls);

  EXPECT_EQ(entity->setLinetype(QxString(u"Walls")), eOk);
  EXPECT_EQ(voText(entity->linetype()), u"WALLS");
  EXPECT_EQ(voThrownCode([&] { entity->setLinetype(QxString(u"doors")); }), eInvalidSymbolTableName);

  // A name the table knows is taken as it is while reading, unreported.
  QxRecordingAuditInfo info(true);
  entity->entityImpl()->setLinetypeByNameForFiling(QxString(u"WALLS"), &info);
  EXPECT_EQ(entity->entityImpl()->linetypeIdField, walls);
  EXPECT_TRUE(info.lines.empty());
}

TEST_F(QxDbEntityTablesTest, HiddenLayersAreRefusedUnlessAllowed)
{
  const QxDbObjectId plain = addLayer(u"PLAIN", false, false);
  const QxDbObjectId hidden = addLayer(u"SECRET", false, true);
  QxDbEntity* entity = newEntity();
  EXPECT_EQ(entity->setLayer(hidden), eHiddenLayerNotAllowed);
  EXPECT_NE(entity->layerId(), hidden);
  EXPECT_EQ(entity->setLayer(hidden, true, true), eOk);
  // While the current layer is hidden no other layer is taken either.
  EXPECT_EQ(entity->setLayer(plain), eHiddenLayerNotAllowed);
  EXPECT_EQ(entity->layerId(), hidden);
  EXPECT_EQ(entity->setLayer(plain, true, true), eOk);
}

TEST_F(QxDbEntityTablesTest, LockedLayerRefusesWriteOpensWhileTheHostChecks)
{
  QxStaticRxObject<QxDbHostAppServices2> host;
  db_->dbImpl()->hostServices = &host;
  const QxDbObjectId locked = addLayer(u"LOCKED", true, false);
  QxDbEntity* entity = newEntity();
  entity->setLayer(locked);
  const QxDbObjectId id = entity->objectId();
  entity_ = nullptr; // closes it

  QxDbObjectPtr opened;
  EXPECT_EQ(id.open(opened, QxDb::kForWrite), eOk);
  opened = nullptr;
  host.setChecksLockedLayers(true);
  EXPECT_EQ(id.open(opened, QxDb::kForWrite), eOnLockedLayer);
  EXPECT_FALSE(opened);
  EXPECT_EQ(id.open(opened, QxDb::kForRead), eOk);
  opened = nullptr;
  db_->dbImpl()->hostServices = nullptr;
}

} // namespace
