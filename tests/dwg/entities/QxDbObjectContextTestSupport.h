// A drawing with its default annotation scales, an entity class with a
// context data manager, and helpers for the context data tests.
#pragma once

#include "dwg/core/QxDbBlockTableRecord.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbEntity.h"
#include "dwg/core/QxDbEntityImpl.h"
#include "dwg/entities/QxDbAnnotationScale.h"
#include "dwg/entities/QxDbObjectContextData.h"
#include "dwg/core/QxDbEntityOverrule.h"
#include "dwg/entities/QxDbObjectContextDataManager.h"
#include "dwg/entities/QxDbObjectContextPE.h"
#include "geometry/QxGeBasics.h"
#include "tests/dwg/entities/QxDbAnnotationScaleTestSupport.h"

#include <memory>
#include <vector>

// An entity that keeps context data and notes the data it takes up, as
// (data, default data) x positions (-1 for none).
class VoAnnotativeImpl : public QxDbEntityImpl {
public:
  VoAnnotativeImpl() { createContextDataManager(); }
  void applyContextData(QxDbEntity*, QxDbObjectContextData* data, QxDbObjectContextData* defaultData) override
  {
    applied.push_back({xOf(data), xOf(defaultData)});
  }
  static double xOf(QxDbObjectContextData* data)
  {
    auto* blkRef = dynamic_cast<QxDbBlkRefObjectContextData*>(data);
    return blkRef ? blkRef->position().x : -1.0;
  }
  std::vector<std::pair<double, double>> applied;
};

class VoAnnotativeEntity : public QxDbEntity {
public:
  VoAnnotativeEntity() : QxDbEntity(new VoAnnotativeImpl) {}
  VoAnnotativeImpl* record() const { return static_cast<VoAnnotativeImpl*>(impl()); }
  QxDbObjectContextDataManager* manager() const { return entityImpl()->contextDataManager; }
};

// A context protocol for the test entities: the data it makes sit at
// x = 10, 20, ... in the order made; it notes (context, from) of each.
class VoContextPE : public QxDbObjectContextPE {
public:
  QxSmartPtr<QxDbObjectContextData> createContextData(const QxDbObject*, const QxDbObjectContext* context,
                                                      const QxDbObjectContext* from) const override
  {
    made.push_back({context, from});
    QxDbBlkRefObjectContextDataPtr data = QxDbBlkRefObjectContextData::createObject();
    data->setContext(context);
    data->setPosition(QxGePoint3d{10.0 * double(made.size()), 0, 0});
    return data;
  }
  mutable std::vector<std::pair<const QxDbObjectContext*, const QxDbObjectContext*>> made;
};

// Notes the objects it marks annotative.
class VoAnnotativeMarker : public QxDbAnnotativeObjectPE {
public:
  QxResult setAnnotative(QxDbObject* object, bool annotative) override
  {
    marked.push_back({object, annotative});
    return eOk;
  }
  std::vector<std::pair<QxDbObject*, bool>> marked;
};

// The block reference data of a manager entry.
inline QxDbBlkRefObjectContextData* voBlkRefData(const QxSmartPtr<QxDbObjectContextData>& data)
{
  return dynamic_cast<QxDbBlkRefObjectContextData*>(data.get());
}

class VoContextDrawingTest : public VoScaleDrawingTest {
protected:
  void SetUp() override
  {
    VoScaleDrawingTest::SetUp();
    qxDbLoadScaleList(db_->getScaleListDictionaryId(true));
    for (QxDbObjectContextCollectionIteratorPtr it = scales()->newIterator(); !it->done(); it->next())
      contexts_.push_back(it->getContext());
    ASSERT_GE(contexts_.size(), 4u);
  }
  void TearDown() override
  {
    contexts_.clear();
    VoScaleDrawingTest::TearDown();
  }

  const QxDbObjectContext& context(std::size_t index) const { return *contexts_.at(index); }

  template <class T>
  static QxSmartPtr<T> open(QxDbObjectId id, QxDb::OpenMode mode = QxDb::kForRead, bool erased = false)
  {
    QxDbObjectPtr object = id.openObject(mode, erased);
    return QxSmartPtr<T>(dynamic_cast<T*>(object.get()));
  }

  // Block reference data for `context` at x = `x`, not in the database.
  static QxDbBlkRefObjectContextDataPtr newData(const QxDbObjectContext& context, double x, bool isDefault = false)
  {
    QxDbBlkRefObjectContextDataPtr data = QxDbBlkRefObjectContextData::createObject();
    data->setContext(&context);
    data->setPosition(QxGePoint3d{x, 0, 0});
    data->setIsDefaultContextData(isDefault);
    return data;
  }

  QxDbObjectId addEntity(QxSmartPtr<QxDbEntity> made = nullptr)
  {
    if (!made)
      made = QxSmartPtr<QxDbEntity>(new VoAnnotativeEntity, kQxAttach);
    QxSmartPtr<QxDbBlockTableRecord> space = open<QxDbBlockTableRecord>(db_->getModelSpaceId(), QxDb::kForWrite);
    return space->addEntity(made.get());
  }

  // The ids in the sub-dictionary `collection` under the entity's
  // "AcDbContextDataManager"; empty when it is missing.
  std::vector<QxDbObjectId> storedIds(QxDbObjectId entityId, const char16_t* collection = kQxAnnotationScalesCollection)
  {
    std::vector<QxDbObjectId> ids;
    QxDbObjectPtr entity = open<QxDbObject>(entityId);
    QxDbDictionaryPtr extension = open<QxDbDictionary>(entity->extensionDictionary());
    if (!extension)
      return ids;
    QxDbDictionaryPtr root = open<QxDbDictionary>(extension->getIdAt(QxString(kQxContextDataManagerKey)));
    QxDbDictionaryPtr sub = root ? open<QxDbDictionary>(root->getIdAt(QxString(collection))) : nullptr;
    if (!sub)
      return ids;
    for (QxDbDictionaryIteratorPtr it = sub->newIterator(kQxDictInsertionIter); !it->done(); it->next())
      ids.push_back(it->objectId());
    return ids;
  }

  std::vector<QxDbObjectContextPtr> contexts_;
};
