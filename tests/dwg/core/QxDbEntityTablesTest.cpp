// Entity properties that name symbol table records. The registered
// application table stands in for the layer and linetype tables: the
// lookups only ask a table for a record by name.
#include "dwg/core/QxDbAuditInfo.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "runtime/core/QxError.h"
#include "tests/dwg/core/QxDbAuditTestSupport.h"
#include "tests/dwg/core/QxDbSymbolTableTestSupport.h"

namespace {

class QxDbEntityTablesTest : public QxDbSymbolTableTest {
protected:
  void registerMore() override { QxDbEntity::rxInit(); }
  void unregisterMore() override
  {
    entity_ = nullptr;
    QxDbEntity::rxUninit();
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

} // namespace
