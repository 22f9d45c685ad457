#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/core/QxDbUndo.h"
#include "runtime/core/QxRxClass.h"
#include "tests/dwg/core/QxDbUndoTestSupport.h"

namespace {

class QxDbEntityUndoTest : public QxDbUndoTest {
protected:
  void SetUp() override
  {
    QxDbUndoTest::SetUp();
    QxDbEntity::rxInit();
    entityClass_ = qxNewRxClass(QxString(u"AcDbUndoEntity"), QxDbEntity::desc());
  }
  void TearDown() override
  {
    db_ = nullptr;
    qxDeleteRxClass(entityClass_);
    QxDbEntity::rxUninit();
    QxDbUndoTest::TearDown();
  }

  class Entity : public QxDbEntity {
  public:
    explicit Entity(QxRxClass* rxClass) : class_(rxClass) {}
    QxRxClass* classDescriptor() const override { return class_; }

  private:
    QxRxClass* class_;
  };

  QxDbObjectId addEntity()
  {
    QxSmartPtr<Entity> entity(new Entity(entityClass_), kQxAttach);
    return db_->addObject(entity.get(), db_->objectId());
  }
  static QxSmartPtr<QxDbEntity> openEntity(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForWrite)
  {
    return QxSmartPtr<QxDbEntity>(static_cast<QxDbEntity*>(id.openObjectOrThrow(mode).get()));
  }

  QxRxClass* entityClass_ = nullptr;
};

TEST_F(QxDbEntityUndoTest, VisibilityChangesAreUndoneAndRedone)
{
  const QxDbObjectId id = addEntity();
  db_->openUndoStep();
  openEntity(id)->setVisibility(QxDb::kInvisible, false);
  EXPECT_EQ(openEntity(id, QxDb::kForRead)->visibility(), QxDb::kInvisible);
  db_->undoStep();
  EXPECT_EQ(openEntity(id, QxDb::kForRead)->visibility(), QxDb::kVisible);
  db_->redoStep();
  EXPECT_EQ(openEntity(id, QxDb::kForRead)->visibility(), QxDb::kInvisible);
}

TEST_F(QxDbEntityUndoTest, SecondInvisibleBitRecordsItsPreviousValue)
{
  const QxDbObjectId id = addEntity();
  db_->openUndoStep();
  {
    QxSmartPtr<QxDbEntity> entity = openEntity(id);
    QxDbUndoFilerPtr bytes = qxCreateUndoRecorder(db_.get());
    bytes->writeInt16(QxDbEntity::kQxEntUndoSecondInvisible);
    bytes->writeBool(true);
    bytes->seek(0, kQxSeekFromStart);
    entity->applyPartialUndo(bytes.get(), QxDbEntity::desc());
    EXPECT_EQ(entity->visibility(), QxDb::kInvisible);
  }
  // Undoing plays the recorded previous bit back.
  db_->undoStep();
  EXPECT_EQ(openEntity(id, QxDb::kForRead)->visibility(), QxDb::kVisible);
  EXPECT_EQ(QxDbEntityImpl::of(openEntity(id, QxDb::kForRead).get())->explicitFlags & kQxEntSecondInvisible, 0);
  db_->redoStep();
  EXPECT_EQ(openEntity(id, QxDb::kForRead)->visibility(), QxDb::kInvisible);
}

} // namespace
