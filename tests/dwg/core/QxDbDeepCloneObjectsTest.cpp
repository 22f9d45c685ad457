#include "dwg/core/QxDbDatabase.h"
#include "dwg/core/QxDbDatabaseImpl.h"
#include "dwg/core/QxDbDeepCloneObjects.h"
#include "dwg/core/QxDbDictionary.h"
#include "dwg/core/QxDbIdMapping.h"
#include "dwg/core/QxDbStub.h"
#include "dwg/core/QxRxEvent.h"
#include "dwg/core/QxRxEventImpl.h"
#include "runtime/core/QxError.h"
#include "runtime/memory/QxArray.h"
#include "runtime/text/QxString.h"
#include "tests/dwg/core/QxDbCloneTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Logs the clone notifications; throws from the translation start when asked.
class CloneListener : public QxRxEventReactor {
public:
  void beginDeepClone(QxDbDatabase*, QxDbIdMapping&) override { log.push_back("begin"); }
  void beginWblockObjects(QxDbDatabase*, QxDbIdMapping&) override { log.push_back("wblock"); }
  void beginDeepCloneXlation(QxDbIdMapping&, QxResult*) override
  {
    log.push_back("translate");
    if (throwOnTranslate)
      throw QxError(eInvalidInput);
  }
  void abortDeepClone(QxDbIdMapping&) override { log.push_back("abort"); }
  void endDeepClone(QxDbIdMapping&) override { log.push_back("end"); }

  std::vector<std::string> log;
  bool throwOnTranslate = false;
};

class QxDbDeepCloneObjectsTest : public QxDbCloneTest {
protected:
  void SetUp() override
  {
    QxDbCloneTest::SetUp();
    listener = QxRxObjectImpl<CloneListener>::createObject();
    qxRxEvent()->addReactor(listener.get());
    space = addNode(1);
    item = addNode(2, space);
    child = addNode(3, item);
    target = addNode(4, space);
    edit(item, [](QxCloneNode& n, const std::vector<QxDbObjectId>& ids) {
      n.children = {ids[0]};
      n.hardPointer = ids[1];
      n.softPointer = ids[1];
    }, {child, target});
  }
  void TearDown() override
  {
    if (QxSmartPtr<QxRxEvent> service = qxRxEvent())
      service->removeReactor(listener.get());
    listener = nullptr;
    QxDbCloneTest::TearDown();
  }

  static QxArray<QxDbObjectId> set(std::initializer_list<QxDbObjectId> ids)
  {
    QxArray<QxDbObjectId> out;
    for (QxDbObjectId id : ids)
      out.append(id);
    return out;
  }

  QxSmartPtr<CloneListener> listener;
  QxDbObjectId space, item, child, target;
};

TEST_F(QxDbDeepCloneObjectsTest, DeferredRunNotifiesOnceAndTranslatesAtTheEnd)
{
  QxDbIdMappingImpl mapping;
  const QxDbObjectId lost = addNode(9, space);
  {
    QxDbObjectPtr gone = lost.openObjectOrThrow(QxDb::kForWrite);
    gone->erase(true);
  }
  database_->deepCloneObjects(set({item, lost}), space, mapping, true);
  EXPECT_EQ(listener->log, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(database_->transactionDepth(), 1);
  database_->deepCloneObjects(set({target}), space, mapping);
  EXPECT_EQ(listener->log, (std::vector<std::string>{"begin", "translate", "end"}));
  EXPECT_EQ(database_->transactionDepth(), 0);

  const QxDbObjectId itemClone = mapped(mapping, item), targetClone = mapped(mapping, target);
  ASSERT_FALSE(itemClone.isNull());
  ASSERT_FALSE(targetClone.isNull());
  EXPECT_TRUE(mapped(mapping, lost).isNull()); // skipped
  QxSmartPtr<QxCloneNode> clone = node(itemClone);
  EXPECT_EQ(clone->children[0], mapped(mapping, child));
  EXPECT_EQ(clone->hardPointer, targetClone); // cloned in the same run
  EXPECT_EQ(clone->ownerId(), space);
  EXPECT_EQ(mapped(mapping, child).openObject()->ownerId(), itemClone);
}

TEST_F(QxDbDeepCloneObjectsTest, WblockIntoAnotherDatabase)
{
  const QxDbObjectId otherSpace = addNode(100, QxDbObjectId(), other_.get());
  QxDbIdMappingImpl mapping;
  database_->wblockCloneObjects(set({item}), otherSpace, mapping, QxDb::kDuplicateIgnore);
  EXPECT_EQ(listener->log, (std::vector<std::string>{"begin", "wblock", "translate", "end"}));
  EXPECT_EQ(mapping.cloneContext(), QxDb::kCloneWblockObjects);
  EXPECT_EQ(mapping.sourceDatabase(), database_);
  EXPECT_EQ(mapping.destinationDatabase(), other_.get());

  const QxDbObjectId itemClone = mapped(mapping, item);
  QxSmartPtr<QxCloneNode> clone = node(itemClone);
  ASSERT_TRUE(clone);
  EXPECT_EQ(clone->ownerId(), otherSpace);
  EXPECT_EQ(mapped(mapping, child).openObject()->ownerId(), itemClone);
  // The target came along by its hard pointer; its owner is the source
  // owner of the primary object, which maps onto the given owner.
  EXPECT_EQ(mapped(mapping, space), otherSpace);
  const QxDbObjectId targetClone = mapped(mapping, target);
  ASSERT_FALSE(targetClone.isNull());
  EXPECT_EQ(targetClone.openObject()->ownerId(), otherSpace);
  EXPECT_EQ(clone->hardPointer, targetClone);
  EXPECT_EQ(clone->softPointer, targetClone);
}

TEST_F(QxDbDeepCloneObjectsTest, DiscardedCloneIsPermanentlyErased)
{
  QxDbIdMappingImpl mapping(database_, other_.get(), QxDb::kCloneWblockObjects);
  const QxDbObjectId orphanClone = addNode(7, database_->objectId() /* not in the destination */, other_.get());
  {
    // Owner filed as an id of the source that nothing maps.
    QxDbObjectPtr open = orphanClone.openObjectOrThrow(QxDb::kForWrite);
    open->setOwnerId(target);
  }
  mapping.assign(QxDbIdPair(item, orphanClone, true));
  qxDbTranslateClones(mapping);
  EXPECT_TRUE(orphanClone.stub()->hasFlag(kQxStubPermanentlyErased));
  QxDbIdPair pair(item, QxDbObjectId());
  ASSERT_TRUE(mapping.lookup(pair));
  EXPECT_TRUE(pair.value.isNull());
}

TEST_F(QxDbDeepCloneObjectsTest, EmptyWblockOnAFreshMappingDoesNothing)
{
  QxDbIdMappingImpl mapping;
  database_->wblockCloneObjects(QxArray<QxDbObjectId>(), QxDbObjectId(), mapping, QxDb::kDuplicateNotApplicable);
  EXPECT_TRUE(listener->log.empty());
  EXPECT_EQ(mapping.sourceDatabase(), nullptr);
}

TEST_F(QxDbDeepCloneObjectsTest, RefusedRuns)
{
  const QxDbObjectId otherSpace = addNode(100, QxDbObjectId(), other_.get());
  struct Case {
    const char* name;
    std::function<void(QxDbIdMappingImpl&)> run;
    QxResult code;
  };
  const Case cases[] = {
      {"deep clone without owner", [&](QxDbIdMappingImpl& m) { database_->deepCloneObjects(set({item}), {}, m); },
       eOwnerNotSet},
      {"deep clone into another database",
       [&](QxDbIdMappingImpl& m) { database_->deepCloneObjects(set({item}), otherSpace, m); }, eWrongDatabase},
      {"deep clone on another source's mapping",
       [&](QxDbIdMappingImpl& m) {
         m.source = other_.get();
         database_->deepCloneObjects(set({item}), space, m);
       },
       eWrongDatabase},
      {"wblock without owner",
       [&](QxDbIdMappingImpl& m) { database_->wblockCloneObjects(set({item}), {}, m, QxDb::kDuplicateIgnore); },
       eOwnerNotSet},
      {"wblock to a second destination",
       [&](QxDbIdMappingImpl& m) {
         m.destination = database_;
         database_->wblockCloneObjects(set({item}), otherSpace, m, QxDb::kDuplicateIgnore);
       },
       eWrongDatabase},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxDbIdMappingImpl mapping;
    try {
      c.run(mapping);
      ADD_FAILURE() << "accepted";
    } catch (const QxError& error) {
      EXPECT_EQ(error.code(), c.code);
    }
  }
  for (int rule : {0, 3, 6}) {
    SCOPED_TRACE(rule);
    QxDbIdMappingImpl mapping;
    try {
      database_->wblockCloneObjects(set({item}), otherSpace, mapping,
                                    static_cast<QxDb::DuplicateRecordCloning>(rule));
      ADD_FAILURE() << "accepted";
    } catch (const QxError& error) {
      EXPECT_EQ(error.code(), eInvalidInput);
    }
  }
  EXPECT_TRUE(listener->log.empty());
}

TEST_F(QxDbDeepCloneObjectsTest, FailedTranslationAbortsAndRollsBack)
{
  listener->throwOnTranslate = true;
  QxDbIdMappingImpl mapping;
  EXPECT_THROW(database_->deepCloneObjects(set({item}), space, mapping), QxError);
  // The reactor that threw was told first, so it hears the abort twice:
  // once as a reactor already told, once with everybody.
  EXPECT_EQ(listener->log, (std::vector<std::string>{"begin", "translate", "abort", "abort"}));
  EXPECT_EQ(database_->transactionDepth(), 0);
}

TEST_F(QxDbDeepCloneObjectsTest, PremappingUsesTheDestinationsStandardObjects)
{
  // Layer "0" and the named objects dictionary of both databases.
  QxDbDatabaseImpl* source = QxDbDatabaseImpl::of(database_);
  QxDbDatabaseImpl* destination = QxDbDatabaseImpl::of(other_.get());
  source->idLayerZero = addNode(10);
  destination->idLayerZero = addNode(20, QxDbObjectId(), other_.get());
  QxDbDictionaryPtr sourceRoot = QxDbDictionary::createObject();
  source->idNamedObjectsDictionary = database_->addObject(sourceRoot.get());
  QxDbDictionaryPtr group = QxDbDictionary::createObject();
  const QxDbObjectId sourceGroups = sourceRoot->setAt(QxString(u"ACAD_GROUP"), group.get());
  QxDbDictionaryPtr colours = QxDbDictionary::createObject();
  sourceRoot->setAt(QxString(u"ACAD_COLOR"), colours.get());
  sourceRoot = nullptr;
  group = nullptr;
  colours = nullptr;
  QxDbDictionaryPtr destinationRoot = QxDbDictionary::createObject();
  destination->idNamedObjectsDictionary = other_->addObject(destinationRoot.get());
  destinationRoot = nullptr;
  edit(item, [](QxCloneNode& n, const std::vector<QxDbObjectId>& ids) { n.hardPointer = ids[0]; },
       {source->idLayerZero});

  const QxDbObjectId otherSpace = addNode(100, QxDbObjectId(), other_.get());
  QxDbIdMappingImpl mapping;
  database_->wblockCloneObjects(set({item}), otherSpace, mapping, QxDb::kDuplicateIgnore);

  QxDbIdPair pair;
  ASSERT_TRUE(mapping.lookup(pair = QxDbIdPair(source->idLayerZero, QxDbObjectId())));
  EXPECT_EQ(pair.value, destination->idLayerZero);
  EXPECT_TRUE(pair.ownerTranslated);
  EXPECT_FALSE(pair.cloned);
  EXPECT_EQ(node(mapped(mapping, item))->hardPointer, destination->idLayerZero);
  EXPECT_EQ(mapped(mapping, source->idNamedObjectsDictionary), destination->idNamedObjectsDictionary);
  // "ACAD_GROUP" is made in the destination; "ACAD_COLOR" only maps when
  // both have one.
  QxDbObjectPtr root = destination->idNamedObjectsDictionary.openObject();
  const QxDbObjectId madeGroups = static_cast<QxDbDictionary*>(root.get())->getIdAt(QxString(u"ACAD_GROUP"));
  ASSERT_FALSE(madeGroups.isNull());
  EXPECT_EQ(mapped(mapping, sourceGroups), madeGroups);
  EXPECT_FALSE(static_cast<QxDbDictionary*>(root.get())->has(QxString(u"ACAD_COLOR")));
}

} // namespace

TEST_F(QxDbDeepCloneObjectsTest, PremappingOfDefpointsAndPaperSpace)
{
  database_->initialize(0);
  other_->initialize(0);
  const QxDbObjectId sourceDefpoints = database_->getLayerDefpointsId(true);
  ASSERT_FALSE(sourceDefpoints.isNull());
  ASSERT_TRUE(QxDbDatabaseImpl::of(other_.get())->idLayerDefpoints.isNull());
  struct Case {
    const char* name;
    QxDb::CloneContext context;
    bool paperSpaceMapped;
  };
  const Case cases[] = {
      {"wblock", QxDb::kCloneWblock, true},
      {"wblock of an object set", QxDb::kCloneWblockObjects, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QxDbIdMappingImpl mapping(database_, other_.get(), c.context);
    qxDbPrepareIdMapping(mapping);
    // The destination gets its own "Defpoints" layer for the source's.
    const QxDbObjectId destinationDefpoints = other_->getLayerDefpointsId(false);
    ASSERT_FALSE(destinationDefpoints.isNull());
    EXPECT_NE(destinationDefpoints.database(), database_);
    EXPECT_EQ(mapped(mapping, sourceDefpoints), destinationDefpoints);
    EXPECT_EQ(mapped(mapping, database_->getModelSpaceId()), other_->getModelSpaceId());
    EXPECT_EQ(mapped(mapping, database_->getPaperSpaceId()),
              c.paperSpaceMapped ? other_->getPaperSpaceId() : QxDbObjectId());
  }
}

TEST_F(QxDbDeepCloneObjectsTest, NoDefpointsInTheSourceCreatesNoneInTheDestination)
{
  database_->initialize(0);
  other_->initialize(0);
  QxDbIdMappingImpl mapping(database_, other_.get(), QxDb::kCloneWblock);
  qxDbPrepareIdMapping(mapping);
  EXPECT_TRUE(other_->getLayerDefpointsId(false).isNull());
}
